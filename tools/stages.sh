# Stages of a long script, each timed, and a table of them at the end.
# Sourced by test.sh:
#
#   stage NAME COMMAND...          runs COMMAND as the stage NAME: prints
#                                  "== NAME" before and its time after, and
#                                  returns COMMAND's status
#   stage_in_background GROUP FUNCTION
#                                  runs FUNCTION (which calls `stage`, never
#                                  as `stage ... || ...`) beside the script,
#                                  its output kept aside
#   stage_wait GROUP               waits for it, prints its output, and fails
#                                  when one of its stages failed
#
# On every way out the table of the stages run so far is printed: when each
# started, how long it took, and whether it passed. A group still running
# when the script fails is waited for first, so that nothing is left
# behind half done (a package installed, a daemon running).

stages_start=$(date +%s)
stages_dir=$(mktemp -d)
declare -A stages_pids=()

stage() {  # NAME COMMAND...
    local name=$1; shift
    local start status errexit=0
    start=$(date +%s)
    echo "== $name"
    # The command runs in a subshell with -e of its own: called as
    # `cmd || ...`, a function would run with -e ignored throughout.
    [[ $- == *e* ]] && errexit=1
    set +e
    ( set -e; "$@" )
    status=$?
    [ "$errexit" -eq 1 ] && set -e
    local end
    end=$(date +%s)
    printf '%s\t%d\t%d\t%d\n' "$name" $((start - stages_start)) $((end - start)) "$status" >>"$stages_dir/table"
    if [ "$status" -eq 0 ]; then
        echo "== $name: $((end - start)) s"
    else
        echo "== $name: FAILED (status $status) after $((end - start)) s"
    fi
    return "$status"
}

stage_in_background() {  # GROUP FUNCTION
    local group=$1 function=$2
    echo "== $group: started beside the next stages (its output follows when it ends)"
    "$function" >"$stages_dir/$group.log" 2>&1 &
    stages_pids[$group]=$!
}

stage_wait() {  # GROUP
    local group=$1 status=0
    wait "${stages_pids[$group]}" || status=$?
    unset 'stages_pids[$group]'
    echo "== output of $group:"
    cat "$stages_dir/$group.log"
    return "$status"
}

stages_table() {
    local status=$? group
    trap - EXIT
    for group in "${!stages_pids[@]}"; do
        echo "== waiting for $group to end"
        stage_wait "$group" || true
    done
    echo
    echo "Stages (times in seconds; the side group ran beside the others):"
    printf '%-16s %8s %8s  %s\n' stage started seconds result
    local name start seconds result
    while IFS=$'\t' read -r name start seconds result; do
        [ "$result" -eq 0 ] && result=passed || result="FAILED ($result)"
        printf '%-16s %5d:%02d %8d  %s\n' "$name" $((start / 60)) $((start % 60)) "$seconds" "$result"
    done < <(sort -t$'\t' -k2,2n "$stages_dir/table" 2>/dev/null)
    local total=$(($(date +%s) - stages_start))
    printf '%-16s %8s %8d  %s\n' total "" "$total" "$([ "$status" -eq 0 ] && echo passed || echo FAILED)"
    printf '(%d min %02d s on %d cores, load average %s at the end)\n' $((total / 60)) $((total % 60)) \
        "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
    rm -rf "$stages_dir"
    exit "$status"
}
trap stages_table EXIT
