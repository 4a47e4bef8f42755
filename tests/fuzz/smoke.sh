#!/usr/bin/env bash
# The fuzz stage of CI: builds the fuzz targets with clang in the given build
# directory and runs each one over a scratch copy of its seed corpus with a
# fixed seed and a fixed number of runs (targets.txt), so that one commit
# always gives the same answer (--build-only: the build alone). Exits
# non-zero on any finding; the input that broke a target is kept in
# BUILD_DIR/fuzz-findings, and belongs in the target's corpus once the fault
# is mended. Exploring with random seeds is explore.sh.
set -euo pipefail
build_only=0
if [ "${1:-}" = --build-only ]; then
    build_only=1
    shift
fi
if [ $# -ne 1 ]; then
    echo "usage: $0 [--build-only] BUILD_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/fuzz_common.sh"
build=$(mkdir -p "$1" && cd "$1" && pwd)
build_fuzz_targets "$build"
[ "$build_only" -eq 1 ] && exit 0

# libFuzzer learns from the operands of comparisons, and many of them are
# addresses: with address-space randomisation each run would mutate
# differently. The runs go without it, each from a scratch folder of its
# own, with the same arguments and a bare environment, so that the
# addresses repeat too. A run is one process on one core: as many run at
# once as there are cores, which changes nothing in what each one does.
norandom=(setarch "$(uname -m)" -R)
if ! "${norandom[@]}" true 2>/dev/null; then
    echo "warning: setarch -R is not allowed here; runs may differ between runs" >&2
    norandom=()
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings="$build/fuzz-findings"
mkdir -p "$findings"

run_target() {  # TARGET RUNS FLAGS: its log in $scratch/TARGET.log, status in TARGET.status
    local target=$1 runs=$2 flags=$3 dir=$scratch/$1 status=0
    mkdir -p "$dir"
    cp -r "$here/corpus/$target" "$dir/corpus"
    # -reload=0: the corpus is read once, never again on a timer.
    (cd "$dir" && "${norandom[@]}" env -i PATH=/usr/bin:/bin "$build/tests/fuzz/fuzz_$target" \
        -seed=1 -runs="$runs" $flags -reload=0 -timeout=10 -max_len=4096 -print_final_stats=1 corpus \
        >"$scratch/$target.log" 2>&1) || status=$?
    echo "$status" >"$scratch/$target.status"
}

mapfile -t lines < <(fuzz_targets)
running=0
for line in "${lines[@]}"; do
    read -r target runs flags <<<"$line"
    run_target "$target" "$runs" "$flags" &
    running=$((running + 1))
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

failed=()
for line in "${lines[@]}"; do
    read -r target runs flags <<<"$line"
    echo "== fuzz_$target, $runs runs from seed 1"
    if [ "$(cat "$scratch/$target.status")" -eq 0 ]; then
        # What the run reached, without its timing: the same on every run.
        sed -n 's/^#[0-9]*[[:space:]]*DONE[[:space:]]*\(cov: .* corp: [^ ]*\).*/\1/p' "$scratch/$target.log"
    else
        tail -n 40 "$scratch/$target.log"
        for artifact in "$scratch/$target"/crash-* "$scratch/$target"/timeout-* "$scratch/$target"/oom-* \
                        "$scratch/$target"/leak-*; do
            [ -e "$artifact" ] && cp "$artifact" "$findings/$target-$(basename "$artifact")"
        done
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "FUZZ STAGE FAILED: finding in ${failed[*]} (inputs in $findings)"
    exit 1
fi
echo "FUZZ STAGE PASSED: every target its fixed runs from seed 1, no finding"
