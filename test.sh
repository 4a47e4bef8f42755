#!/usr/bin/env bash
# Builds everything and runs every test, installing what is missing; each
# stage prints its time, and the run ends with a table of them.
#
#   ./test.sh          the whole suite (what CI runs)
#   ./test.sh quick    the build and its tests alone, for the edit-test loop
#
# The stages:
#   install          the Debian packages the stages need (tools/install-deps.sh)
#   build            one build with Debian's hardening flags for /usr: the
#                    package's own build (tools/build-config.sh), tests included
#   tests            its ctest: tavelmirdon's unit and end-to-end suites,
#                    lcg-period's library and command line, the Python
#                    module's pytest
#   package          the Debian packages from that very build, checked with
#                    lintian, installed, used from / and removed
#                    (tools/package.sh)
#   slurm            a search as a Slurm job array on a one-node cluster
#   valgrind         tavelmirdon's end-to-end suite with the program under
#                    valgrind memcheck
#   sanitize build   everything again under AddressSanitizer and
#   sanitize tests   UndefinedBehaviorSanitizer, and every test again
#   fuzz build       each libFuzzer target (clang) for a fixed number of runs
#   fuzz             from a fixed seed (tests/fuzz/smoke.sh)
#
# package, slurm and valgrind need little of the two cores' time; they run
# one after the other beside the sanitizer build and tests.
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-all}
case $mode in
    all|quick) ;;
    *) echo "usage: $0 [quick]" >&2; exit 2 ;;
esac
source tools/stages.sh
source tools/install-deps.sh
source tools/build-config.sh
jobs=$(nproc)

if [ "$mode" = quick ]; then
    stage install install_deps build test python
else
    stage install install_deps build test python package slurm
fi

build_normal() {
    package_arguments
    configure build "${package_args[@]}"
    cmake --build build -j "$jobs"
}
stage build build_normal
stage tests ctest --test-dir build --output-on-failure -j "$jobs"
[ "$mode" = quick ] && exit 0

valgrind_e2e() {
    # Memcheck finds what the sanitizers cannot: reads of uninitialised
    # memory (the sanitizers build has no MemorySanitizer) in the very
    # binary that ships, with no rebuild. The interactive program is the
    # part that runs under it: its end-to-end suite drives it through a
    # terminal, and valgrind's slowdown (about 20 times) is allowed for in
    # the suite's deadlines. lcg-period's runs are left to the sanitizers:
    # under memcheck its brute-force checks would take hours.
    local logs status=0
    logs=$(mktemp -d)
    TAVELMIRDON_E2E_WRAPPER="valgrind -q --error-exitcode=99 --leak-check=no --log-file=$logs/%p.log" \
        TAVELMIRDON_E2E_SLOWDOWN=20 build/tests/tavelmirdon/e2e_tests --gtest_brief=1 || status=$?
    # A test that passes can still have run into a memcheck report: any log
    # with something in it fails the stage.
    if [ -n "$(find "$logs" -type f -size +0)" ]; then
        find "$logs" -type f -size +0 -exec cat {} +
        status=1
    fi
    rm -rf "$logs"
    return "$status"
}
side_stages() {  # each one whatever the one before gave
    set +e
    local failed=0
    stage package tools/package.sh build
    failed=$((failed | $?))
    stage slurm tests/slurm/slurm_search_test.sh build
    failed=$((failed | $?))
    stage valgrind valgrind_e2e
    failed=$((failed | $?))
    return "$failed"
}
stage_in_background side side_stages

build_sanitized() {
    # At -O1: the sanitizers see the same faults, and the brute-force tests
    # run several times as fast as unoptimised.
    configure build-sanitize -DTAVELMIRDON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
    cmake --build build-sanitize -j "$jobs"
}
stage "sanitize build" build_sanitized
sanitized_tests() {
    local log status=0
    log=$(mktemp)
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log" || status=$?
    # LeakSanitizer's own tracer can crash at a process's exit ("Tracer
    # caught signal 11", then "LeakSanitizer has encountered a fatal
    # error") where libraries were loaded with dlopen: a fault of GCC 12's
    # runtime, no leak report. Only then are the failed tests run again,
    # with everything but the leak check; a leak found fails the stage.
    if [ "$status" -ne 0 ] && grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
        ! grep -q 'LeakSanitizer: detected memory leaks' "$log"; then
        echo "== LeakSanitizer's tracer crashed (no leak was reported): the failed tests again without the leak check"
        status=0
        ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-sanitize --output-on-failure --rerun-failed || status=$?
    fi
    rm -f "$log"
    return "$status"
}
stage "sanitize tests" sanitized_tests
stage "fuzz build" tests/fuzz/smoke.sh --build-only build-fuzz
stage fuzz tests/fuzz/smoke.sh build-fuzz
stage_wait side
