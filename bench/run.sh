#!/usr/bin/env bash
# Builds the program in Release, lcg-period as the package ships it, and
# the benchmark tools, then prints the figures as Markdown tables, after the
# machine they were taken on.
#   bench/run.sh [RUNS]     (RUNS: alternating runs for each timed figure, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-deps.sh
install_deps build bench python

build=build-bench
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target tavelmirdon >/dev/null
cmake -S bench -B "$build/tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/tools" -j "$jobs" >/dev/null

model=$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)
echo "Machine: ${model:-unknown}, $(nproc) cores, Linux $(uname -r)"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
"$build/tools/tavelmirdon_bench" "$build/tavelmirdon" "$build/tools/one_line" "${1:-15}"

# lcg-period as the package ships it: Release with Debian's flags for /usr,
# as tools/package.sh builds it, installed stripped into a staging tree;
# and the C++ hello world it is measured against, with the same flags.
# LCG_PERIOD_BASELINE may name an earlier lcg-period for the cases above
# 2^64.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
shipped=$build-shipped
cmake -S . -B "$shipped" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$shipped" -j "$jobs" >/dev/null
rm -rf "$shipped/stage"
cmake --install "$shipped" --prefix "$shipped/stage/usr" --strip >/dev/null
cmake -S bench/hello -B "$shipped/hello" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$shipped/hello" >/dev/null
strip "$shipped/hello/hello_world"
echo
echo "lcg-period as packaged (Debian's flags, stripped, installed in a staging tree), against PARI/GP $(gp --version-short):"
echo
"$build/tools/lcg_period_bench" "$shipped/stage/usr/bin/lcg-period" "$(command -v gp)" "$shipped/hello/hello_world" \
    10000 21 51 "${LCG_PERIOD_BASELINE:-}"
echo
echo "lcg-period --lattice and --search as packaged, against PARI/GP $(gp --version-short):"
echo
"$build/tools/lcg_lattice_bench" "$shipped/stage/usr/bin/lcg-period" "$(command -v gp)"
echo
echo "The own exact reduction up to t = 8 against fplll's, in process (and, with LCG_PERIOD_BASELINE, whole process against that lcg-period):"
echo
"$build/tools/lcg_small_reduction_bench" 1000 ${LCG_PERIOD_BASELINE:+"$shipped/stage/usr/bin/lcg-period" "$LCG_PERIOD_BASELINE"}
echo
echo "lcg-period --search at other moduli (the library in process, and the command as packaged):"
echo
"$build/tools/lcg_search_bench" "$shipped/stage/usr/bin/lcg-period"
echo
echo "lcg-period --window and --plot as packaged:"
echo
"$build/tools/lcg_picture_bench" "$shipped/stage/usr/bin/lcg-period"
if compgen -G "$shipped/stage/usr/lib/python3/dist-packages/lcgperiod/_lcgperiod*.so" >/dev/null; then
    echo
    echo "lcgperiod for Python as packaged, against lcg-period --batch of the same cases:"
    echo
    /usr/bin/python3 bench/python/lcgperiod_bench.py "$shipped/stage/usr/bin/lcg-period" \
        "$shipped/stage/usr/lib/python3/dist-packages"
fi
echo
echo "lcg-period --jump, --distance and --seeds as packaged:"
echo
"$build/tools/lcg_streams_bench" "$shipped/stage/usr/bin/lcg-period"
echo
echo "The generator families (MRGs, combinations), the library in process:"
echo
"$build/tools/lcg_families_bench"
echo
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
