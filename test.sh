#!/usr/bin/env bash
# Builds tavelmirdon and runs every test: the unit and end-to-end suites in a
# normal build (with the Python module's pytest, also a stage of its own)
# and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the end-to-end suite once more with the program under valgrind memcheck,
# the Debian package and its manual pages (tools/package.sh), then each fuzz
# target for a fixed number of runs from a fixed seed, and the search as a
# Slurm job array on a one-node cluster. Installs what is missing.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-deps.sh
install_deps build test python package slurm

jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
run_suite() {  # build directory, extra CMake arguments...
    local dir=$1; shift
    cmake -S . -B "$dir" -DTAVELMIRDON_WERROR=ON "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== normal build"
run_suite build
# ./test.sh quick: the normal build and its tests alone, for the edit-test loop.
[ "${1:-}" = quick ] && exit 0
echo "== Python module lcgperiod (pytest; fails when it was not built or a test did not run)"
tests/python/run_pytest.sh build
echo "== sanitizer build (ASan + UBSan)"
run_suite build-sanitize -DTAVELMIRDON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== end-to-end suite, program under valgrind memcheck"
vglogs=$(mktemp -d)
# A test that passes can still have run into a memcheck report: any log
# with something in it fails the run.
if ! TAVELMIRDON_E2E_WRAPPER="valgrind -q --error-exitcode=99 --leak-check=no --log-file=$vglogs/%p.log" \
     TAVELMIRDON_E2E_SLOWDOWN=20 build/tests/tavelmirdon/e2e_tests --gtest_brief=1 ||
   [ -n "$(find "$vglogs" -type f -size +0)" ]; then
    find "$vglogs" -type f -size +0 -exec cat {} +
    exit 1
fi
rm -rf "$vglogs"
echo "== search as a Slurm job array (one-node cluster)"
tests/slurm/slurm_search_test.sh build
echo "== Debian package"
tools/package.sh build-package
if [ -x tests/fuzz/smoke.sh ]; then
    echo "== fuzz targets (fixed seed and runs)"
    tests/fuzz/smoke.sh build-fuzz
fi
