#!/usr/bin/env bash
# Builds the program in Release and the benchmark tools, then prints the
# figures as a Markdown table, after the machine they were taken on.
#   bench/run.sh [RUNS]     (RUNS: alternating runs for each timed figure, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-deps.sh
install_deps build bench

build=build-bench
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target tavelmirdon lcg-period >/dev/null
cmake -S bench -B "$build/tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/tools" -j "$jobs" >/dev/null

model=$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)
echo "Machine: ${model:-unknown}, $(nproc) cores, Linux $(uname -r)"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
"$build/tools/tavelmirdon_bench" "$build/tavelmirdon" "$build/tools/one_line" "${1:-15}"
echo
echo "lcg-period (Debian's shared PARI), against PARI/GP $(gp --version-short):"
echo
"$build/tools/lcg_period_bench" "$build/lcg-period" "$(command -v gp)"
# The same with PARI's static library linked in (see src/lcg/CMakeLists.txt).
cmake -S . -B "$build-static-pari" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DLCG_PERIOD_STATIC_PARI=ON >/dev/null
cmake --build "$build-static-pari" -j "$jobs" --target lcg-period >/dev/null
echo
echo "lcg-period with PARI's static library (-DLCG_PERIOD_STATIC_PARI=ON):"
echo
"$build/tools/lcg_period_bench" "$build-static-pari/lcg-period" "$(command -v gp)"
echo
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
