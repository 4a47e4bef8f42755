"""Without the optional modules: the import, the analysis below 2^64 and a
plot's lattice (t = 3, the library's own reduction) need none, and what
needs one raises RuntimeError naming it."""

import glob
import os
import shutil
import subprocess
import sys

import lcgperiod

PROBE = r"""
import lcgperiod, sys
print(lcgperiod.analyse(5, 3, 16, 1).period)
for name, call in [("lattice", lambda: lcgperiod.lattice(65539, 2**31)),
                   ("search", lambda: lcgperiod.search("lcg", 2**16, multiplier_bits=6)),
                   ("plot", lambda: lcgperiod.plot(5, 3, 16)),
                   ("wide", lambda: lcgperiod.analyse(2, 0, 2**127 - 1, 5))]:
    try:
        call()
        print(name, "answered")
    except RuntimeError as fault:
        print(name, "RuntimeError", fault)
"""


def test_missing_modules_raise_runtime_error(tmp_path):
    package = os.path.dirname(lcgperiod.__file__)
    copy = tmp_path / "lcgperiod"
    copy.mkdir()
    extension = map(os.path.basename, glob.glob(os.path.join(package, "_lcgperiod*.so")))
    for file in ["__init__.py", "_version.py", *extension]:
        shutil.copy(os.path.join(package, file), copy / file)
    done = subprocess.run([sys.executable, "-c", PROBE], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, PYTHONPATH=str(tmp_path), LC_ALL="C.UTF-8"))
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0] == "16"
    results = dict(line.split(" ", 1) for line in lines[1:])
    assert results["lattice"].startswith("RuntimeError the lattice section needs lcg-period-lattice.so"), results
    assert results["plot"] == "answered", results
    assert results["search"].startswith("RuntimeError --search scores the multipliers with lcg-period-lattice.so"), \
        results
    assert results["wide"].startswith("RuntimeError numbers above 2^64 are factored by the PARI module "
                                      "lcg-period-pari.so, which was not found"), results
