#!/usr/bin/env bash
# Runs the tests of the Python module lcgperiod against a build tree:
#   tests/python/run_pytest.sh BUILD_DIR [PYTHON]
# Fails when the module was not built, when pytest fails for any reason
# (exit status 5, "no tests collected", included), and when any test was
# skipped or none ran: a test that did not run proves nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
python=${2:-/usr/bin/python3}
package=$build/python/lcgperiod
if ! compgen -G "$package/_lcgperiod*.so" >/dev/null; then
    echo "run_pytest: lcgperiod was not built in $build (python3-dev and pybind11-dev installed?)" >&2
    exit 1
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
(cd "$here" && PYTHONPATH=$build/python${PYTHONPATH:+:$PYTHONPATH} LCG_PERIOD=$build/lcg-period \
    LCGPERIOD_PACKAGE_DIR=$package PYTHONDONTWRITEBYTECODE=1 \
    "$python" -m pytest -p no:cacheprovider -q -ra --junitxml="$report" .) || status=$?
if [ "$status" -ne 0 ]; then
    echo "run_pytest: pytest failed with status $status" >&2
    exit 1
fi
"$python" - "$report" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
suites = [root] if root.tag == "testsuite" else root.findall("testsuite")
count = {k: sum(int(s.get(k, 0)) for s in suites) for k in ("tests", "failures", "errors", "skipped")}
if count["tests"] == 0 or count["failures"] or count["errors"] or count["skipped"]:
    sys.exit(f"run_pytest: {count}: every test must run and pass")
print(f"run_pytest: {count['tests']} tests passed")
PY
