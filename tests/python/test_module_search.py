"""Where the extension loads its optional modules from: beside itself and in
the installed module directory, and never a file that a group or another
user could have written. Each case copies the package somewhere, plants
the lattice module, and reads from /proc/self/maps which file a lattice
call loaded."""

import glob
import os
import shutil
import subprocess
import sys
import sysconfig

import pytest

import lcgperiod

MODULE = "lcg-period-lattice.so"

PROBE = r"""
import lcgperiod
try:
    lcgperiod.lattice(65539, 2**31)
    print("answered")
except RuntimeError as fault:
    print("RuntimeError", fault)
with open("/proc/self/maps") as maps:
    for path in sorted({line.split()[-1] for line in maps if line.rstrip().endswith("/lcg-period-lattice.so")}):
        print("mapped", path)
"""


def copy_package(directory):
    package = os.path.dirname(lcgperiod.__file__)
    os.makedirs(directory)
    extension = map(os.path.basename, glob.glob(os.path.join(package, "_lcgperiod*.so")))
    for file in ["__init__.py", "_version.py", *extension]:
        shutil.copy(os.path.join(package, file), os.path.join(directory, file))


def plant(directory, directory_mode=0o755, file_mode=0o644, owner=None):
    """A real lattice module in directory, with these modes and owner."""
    os.makedirs(directory, exist_ok=True)
    target = os.path.join(directory, MODULE)
    shutil.copy(os.path.realpath(os.path.join(os.path.dirname(lcgperiod.__file__), MODULE)), target)
    os.chmod(target, file_mode)
    os.chmod(directory, directory_mode)
    if owner is not None:
        os.chown(target, owner, -1)
    return target


def probe(root):
    done = subprocess.run([sys.executable, "-c", PROBE], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, PYTHONPATH=str(root), LC_ALL="C.UTF-8"))
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    return lines[0], [line.split(" ", 1)[1] for line in lines[1:]]


def beside(mode_of_directory, mode_of_file, owner=None):
    def arrange(package, _):
        return [plant(package, mode_of_directory, mode_of_file, owner)]
    return arrange


def up_the_tree(package, top):
    """Where a path from the package to lib/<multiarch>/tavelmirdon, taken
    from a copy, lands: a directory above the copy that anyone may write
    to, as /tmp is."""
    places = [os.path.join(top, "tavelmirdon")]
    multiarch = sysconfig.get_config_var("MULTIARCH")
    if multiarch:
        places.append(os.path.join(top, multiarch, "tavelmirdon"))
    return [plant(place, 0o777) for place in places]


REFUSED = [
    pytest.param(beside(0o777, 0o644), id="beside the extension, in a directory anyone writes to"),
    pytest.param(beside(0o775, 0o644), id="beside the extension, in a directory its group writes to"),
    pytest.param(beside(0o755, 0o666), id="beside the extension, a file anyone writes to"),
    pytest.param(up_the_tree, id="above a copy of the package, in a directory anyone writes to"),
]
if os.geteuid() == 0:
    REFUSED.append(pytest.param(beside(0o755, 0o644, owner=65534),
                                id="beside the extension, a file owned by another user"))


@pytest.mark.parametrize("arrange", REFUSED)
def test_a_module_others_could_have_written_is_not_loaded(tmp_path, arrange):
    top = tmp_path / "top"
    package = top / "a" / "b" / "lcgperiod"
    copy_package(package)
    os.chmod(package, 0o755)
    planted = arrange(str(package), str(top))
    outcome, mapped = probe(top / "a" / "b")
    assert not set(planted) & set(map(os.path.realpath, mapped)), (outcome, mapped)
    # The lattice module installed on this machine may answer instead.
    if outcome != "answered":
        assert outcome.startswith("RuntimeError the lattice section needs lcg-period-lattice.so"), outcome
    for place in planted:
        os.chmod(os.path.dirname(place), 0o755)


def test_a_module_beside_the_extension_is_loaded(tmp_path):
    package = tmp_path / "lcgperiod"
    copy_package(package)
    planted = plant(str(package))
    outcome, mapped = probe(tmp_path)
    assert outcome == "answered"
    assert mapped == [planted]


PLAIN = r"""
import json, lcgperiod
a = lcgperiod.analyse(65539, 0, 2**31, 1, values=100)
json.dumps(a.to_dict()), repr(a), lcgperiod.__version__
with open("/proc/self/maps") as maps:
    print(sorted({line.split()[-1] for line in maps if "pari" in line or "fplll" in line or "lcg-period-" in line}))
"""


def test_the_import_and_a_plain_case_load_no_module():
    done = subprocess.run([sys.executable, "-c", PLAIN], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "[]"


# A catalogue beside a copy of the package: its texts (format strings) are
# taken only from a place that no one else could have written.
CATALOGUE_PROBE = r"""
import locale, lcgperiod
locale.setlocale(locale.LC_ALL, "")
print("planted" if "PLANTED" in lcgperiod.plot(5, 3, 16).svg else "not planted")
"""

PLANTED_PO = r'''msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "Successive pairs (x(n), x(n+1)) / M"
msgstr "PLANTED"
'''


@pytest.mark.parametrize("directory_mode, taken", [(0o755, True), (0o777, False), (0o775, False)])
def test_a_catalogue_is_taken_only_from_a_place_others_cannot_write(tmp_path, directory_mode, taken):
    package = tmp_path / "site" / "lcgperiod"
    copy_package(str(package))
    # The modules beside the extension, as the build tree keeps them.
    built = os.path.dirname(lcgperiod.__file__)
    for module in ("lcg-period-lattice.so", "lcg-period-pari.so"):
        os.symlink(os.path.realpath(os.path.join(built, module)), package / module)
    messages = package / "locale" / "hu" / "LC_MESSAGES"
    messages.mkdir(parents=True)
    (tmp_path / "planted.po").write_text(PLANTED_PO)
    subprocess.run(["msgfmt", "-o", str(messages / "lcg-period.mo"), str(tmp_path / "planted.po")], check=True)
    os.chmod(package / "locale", directory_mode)
    done = subprocess.run([sys.executable, "-c", CATALOGUE_PROBE], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, PYTHONPATH=str(package.parent), LC_ALL="C.UTF-8", LANGUAGE="hu"))
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == ("planted" if taken else "not planted")
