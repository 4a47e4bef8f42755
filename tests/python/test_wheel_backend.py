"""pip's build backend refuses an interpreter without numpy before it builds
anything, and keys its build folder by the interpreter."""

import os
import subprocess
import sys

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "python")


def test_an_interpreter_without_numpy_is_refused_before_building(tmp_path):
    # -S leaves out the site directories, where Debian's numpy is.
    script = ("import sys; sys.path.insert(0, sys.argv[1]); import lcgperiod_build as b; "
              "print(b._build_directory()); b._build()")
    environment = dict(os.environ, LCGPERIOD_BUILD_DIR=str(tmp_path / "build"))
    done = subprocess.run([sys.executable, "-S", "-c", script, TOOLS], capture_output=True, text=True,
                          env=environment, timeout=60)
    assert done.returncode != 0
    assert "lcgperiod needs numpy" in done.stderr and sys.executable in done.stderr
    assert not (tmp_path / "build").exists()


def test_the_build_folder_names_the_interpreter():
    script = "import sys; sys.path.insert(0, sys.argv[1]); import lcgperiod_build as b; print(b._build_directory())"
    environment = {k: v for k, v in os.environ.items() if k != "LCGPERIOD_BUILD_DIR"}
    folder = subprocess.run([sys.executable, "-c", script, TOOLS], capture_output=True, text=True, check=True,
                            env=environment, timeout=60).stdout.strip()
    tag = f"cp{sys.version_info.major}{sys.version_info.minor}-"
    assert os.path.basename(os.path.dirname(folder)) == "build-wheel"
    assert os.path.basename(folder).startswith(tag)
