# Shared by smoke.sh and explore.sh: the target list and the build.
fuzz_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fuzz_root=$(cd "$fuzz_here/../.." && pwd)

# "NAME RUNS" for each target of targets.txt.
fuzz_targets() {
    grep -v -E '^[[:space:]]*(#|$)' "$fuzz_here/targets.txt"
}

# Builds every fuzz target into BUILD_DIR (clang, sanitizers, coverage).
# Through ccache where it is installed, as every build (tools/build-config.sh).
build_fuzz_targets() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$fuzz_root" -B "$1" -DCMAKE_CXX_COMPILER=clang++ -DTAVELMIRDON_FUZZ=ON \
        -DTAVELMIRDON_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
    cmake --build "$1" -j "$(nproc)" --target fuzz_targets
}
