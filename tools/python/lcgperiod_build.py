"""The build backend (PEP 517) of pyproject.toml: `pip install
--no-build-isolation .` builds lcgperiod with the project's CMake and
Debian's packages only (python3-dev, pybind11-dev; nothing is downloaded)
and installs it as a wheel.

The wheel holds the package as the build tree lays it out: the extension,
the Python files and stubs, and beside them the optional modules
(lcg-period-lattice.so, lcg-period-pari.so) and the catalogues, where the
extension looks first. The build directory is build-wheel/<interpreter>
in the checkout (its tag and a digest of its path: an extension is built
for one python3), or LCGPERIOD_BUILD_DIR; one configured already is built
as it was configured. The interpreter must import numpy (Debian's
python3-numpy; in a venv made with --system-site-packages), which the
module needs: it is checked before anything is built.
"""

import base64
import hashlib
import os
import subprocess
import sys
import sysconfig
import zipfile

NAME = "lcgperiod"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("project(") and " VERSION " in line:
                return line.split(" VERSION ")[1].split()[0].rstrip(")")
    raise RuntimeError("no project version in CMakeLists.txt")


def _tag():
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{python}-{python}-{platform}"


def _metadata(version):
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {version}\n"
            "Summary: exact analysis of linear congruential generators (lcg-period's library)\n"
            "Requires-Python: >=3.9\nRequires-Dist: numpy\n")


def _check_numpy():
    try:
        import numpy  # noqa: F401
    except ImportError:
        raise RuntimeError(f"lcgperiod needs numpy, which {sys.executable} does not import: install Debian's "
                           "python3-numpy and build with /usr/bin/python3, or in a venv made with "
                           "--system-site-packages") from None


def _build_directory():
    interpreter = hashlib.sha256(os.path.realpath(sys.executable).encode()).hexdigest()[:12]
    key = f"cp{sys.version_info.major}{sys.version_info.minor}-{interpreter}"
    return os.environ.get("LCGPERIOD_BUILD_DIR", os.path.join(ROOT, "build-wheel", key))


def _build():
    _check_numpy()
    build = _build_directory()
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True, stdout=sys.stderr)
    subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() or 1), "--target", "lcgperiod_python"],
                   check=True, stdout=sys.stderr)
    return os.path.join(build, "python", NAME)


def _files(package):
    """(path in the wheel, file on disk), the links beside the extension
    followed to the modules and catalogues they name."""
    for directory, _, names in os.walk(package, followlinks=True):
        for name in sorted(names):
            if name.endswith(".pyc"):
                continue
            path = os.path.join(directory, name)
            yield NAME + "/" + os.path.relpath(path, package).replace(os.sep, "/"), os.path.realpath(path)


def _record_line(arcname, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{arcname},sha256={digest},{len(data)}"


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    version = _version()
    package = _build()
    dist_info = f"{NAME}-{version}.dist-info"
    wheel_name = f"{NAME}-{version}-{_tag()}.whl"
    record = []
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w", zipfile.ZIP_DEFLATED) as wheel:
        def add(arcname, data, mode=0o644):
            info = zipfile.ZipInfo(arcname, date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(info, data)
            record.append(_record_line(arcname, data))

        for arcname, path in _files(package):
            with open(path, "rb") as f:
                add(arcname, f.read(), 0o755 if path.endswith(".so") else 0o644)
        add(f"{dist_info}/METADATA", _metadata(version).encode())
        add(f"{dist_info}/WHEEL", f"Wheel-Version: 1.0\nGenerator: {NAME}_build\nRoot-Is-Purelib: false\n"
                                  f"Tag: {_tag()}\n".encode())
        record.append(f"{dist_info}/RECORD,,")
        info = zipfile.ZipInfo(f"{dist_info}/RECORD", date_time=(1980, 1, 1, 0, 0, 0))
        info.external_attr = 0o100644 << 16
        wheel.writestr(info, "\n".join(record) + "\n")
    return wheel_name
