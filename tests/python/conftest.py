"""The Python module against lcg-period itself.

ctest (and test.sh) run these tests with PYTHONPATH at the build tree's
python/ and LCG_PERIOD at the program built beside it; the module must be
imported from there, never from an installed copy.
"""

import json
import os
import re
import subprocess
import sys

import pytest

PROGRAM = os.environ.get("LCG_PERIOD")
EXPECTED_PACKAGE = os.environ.get("LCGPERIOD_PACKAGE_DIR")


def pytest_configure(config):
    if not PROGRAM or not os.access(PROGRAM, os.X_OK):
        raise pytest.UsageError("LCG_PERIOD must name the lcg-period program to compare with")
    import lcgperiod
    where = os.path.dirname(os.path.realpath(lcgperiod.__file__))
    if EXPECTED_PACKAGE and where != os.path.realpath(EXPECTED_PACKAGE):
        raise pytest.UsageError(f"lcgperiod was imported from {where}, not from {EXPECTED_PACKAGE}")


def run(*arguments, check=True):
    """lcg-period's status, output and complaints, in English."""
    environment = dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE="")
    done = subprocess.run([PROGRAM, *map(str, arguments)], capture_output=True, env=environment, timeout=120)
    if check and done.returncode != 0:
        raise AssertionError(f"lcg-period {arguments} failed ({done.returncode}): {done.stderr.decode()}")
    return done.returncode, done.stdout.decode(), done.stderr.decode()


_INTEGER = re.compile(r"-?[0-9]+")


def integers(value):
    """A JSON value with every decimal string as an int."""
    if isinstance(value, str) and _INTEGER.fullmatch(value):
        return int(value)
    if isinstance(value, list):
        return [integers(v) for v in value]
    if isinstance(value, dict):
        return {k: integers(v) for k, v in value.items()}
    return value


def run_json(*arguments):
    """Every JSON line of lcg-period's output, its numbers as ints."""
    _, out, _ = run(*arguments)
    return [integers(json.loads(line)) for line in out.splitlines() if line.strip()]


def complaint(*arguments):
    """The first complaint of a refused command line, without "lcg-period: "."""
    status, _, err = run(*arguments, check=False)
    assert status == 2, (arguments, status, err)
    first = err.splitlines()[0]
    assert first.startswith("lcg-period: ")
    return first[len("lcg-period: "):]


@pytest.fixture(scope="session")
def cli():
    return sys.modules[__name__]
