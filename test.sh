#!/usr/bin/env bash
# Builds tavelmirdon and runs every test: the unit and end-to-end suites in a
# normal build and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a short bounded time. Installs what is missing.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-deps.sh
install_deps build test

jobs=$(nproc)
run_suite() {  # build directory, extra CMake arguments...
    local dir=$1; shift
    cmake -S . -B "$dir" -DTAVELMIRDON_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== normal build"
run_suite build
echo "== sanitizer build (ASan + UBSan)"
run_suite build-sanitize -DTAVELMIRDON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
if [ -x tests/fuzz/smoke.sh ]; then
    echo "== fuzz targets (bounded)"
    tests/fuzz/smoke.sh build-fuzz
fi
