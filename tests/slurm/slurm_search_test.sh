#!/usr/bin/env bash
# tools/slurm-search.sh against a real Slurm: starts a one-node cluster
# (munge, slurmctld, slurmd) in a temporary folder, runs a search as a job
# array of 4 shards, checks that the merged answer equals the same search in
# one process, that a failed task fails the script, and stops the daemons
# it started, by their process ids, on every way out.
#   tests/slurm/slurm_search_test.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build}" && pwd)
program=$build/lcg-period

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP slurm_search_test: starting munged, slurmctld and slurmd needs root"
    exit 0
fi
for command in munged munge slurmctld slurmd sbatch sinfo; do
    if ! command -v "$command" >/dev/null; then
        echo "SKIP slurm_search_test: $command is missing (tools/install-deps.sh: install_deps slurm)"
        exit 0
    fi
done
[ -x "$program" ] || { echo "slurm_search_test: no $program" >&2; exit 1; }

D=$(mktemp -d /tmp/slurm-search-test.XXXXXX)
chmod 755 "$D"
munged_pid=""
stop() {
    local pid
    for file in "$D/slurmd.pid" "$D/slurmctld.pid"; do
        if [ -s "$file" ]; then
            pid=$(cat "$file")
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        fi
    done
    if [ -n "$munged_pid" ]; then kill "$munged_pid" 2>/dev/null || true; fi
    rm -rf "$D"
}
trap stop EXIT
trap 'exit 1' INT TERM

# Until a command succeeds, or fail after $1 tenths of a second.
poll() {
    local tenths=$1; shift
    for _ in $(seq "$tenths"); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# munge: reuse one that answers, else start one.
if ! munge -n </dev/null 2>/dev/null | unmunge >/dev/null 2>&1; then
    mkdir -p /run/munge && chown munge:munge /run/munge
    [ -s /etc/munge/munge.key ] || { echo "slurm_search_test: no /etc/munge/munge.key" >&2; exit 1; }
    munged --force --pid-file="$D/munged.pid" 2>/dev/null || munged --force
    poll 50 sh -c 'munge -n </dev/null | unmunge' || { echo "slurm_search_test: munged does not answer" >&2; exit 1; }
    if [ -s "$D/munged.pid" ]; then munged_pid=$(cat "$D/munged.pid"); else munged_pid=$(cat /run/munge/munged.pid); fi
fi

host=$(hostname -s)
memory=$(awk '/MemTotal/ { print int($2 / 1024 * 0.9) }' /proc/meminfo)
# Ports of our own, so that no other Slurm on the machine is in the way.
port=$((20000 + RANDOM % 20000))
mkdir -p "$D/state" "$D/spool"
cat >"$D/slurm.conf" <<CONF
ClusterName=onenode
SlurmctldHost=$host
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$D/state
SlurmdSpoolDir=$D/spool
SlurmctldPidFile=$D/slurmctld.pid
SlurmdPidFile=$D/slurmd.pid
SlurmctldLogFile=$D/slurmctld.log
SlurmdLogFile=$D/slurmd.log
ReturnToService=2
MpiDefault=none
NodeName=$host CPUs=$(nproc) RealMemory=$memory State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$D/slurm.conf
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF"
idle() { sinfo -h -o %t | grep -qx idle; }
if ! poll 300 idle; then
    echo "slurm_search_test: the node did not come up" >&2
    tail -n 20 "$D/slurmctld.log" "$D/slurmd.log" >&2 || true
    exit 1
fi

search=(--search mcg --modulus 2^20 --top 6 --score harmonic)
"$program" "${search[@]}" --json >"$D/single.json"
# Links planted at every name in the shared folder that someone could
# guess: nothing is written through them.
mkdir -p "$D/run"
echo "not yours" >"$D/victim"
for name in shard-1.json.new shard-2.json.new shard-job.sh shard-1.log merged.json.new; do
    ln -s "$D/victim" "$D/run/$name"
done
started=$SECONDS
tools/slurm-search.sh --shards 4 --dir "$D/run" --program "$program" --json -- "${search[@]}" >"$D/array.json"
if ! cmp -s "$D/single.json" "$D/array.json"; then
    echo "slurm_search_test: the job array's merged answer differs from one process:" >&2
    diff "$D/single.json" "$D/array.json" >&2 || true
    exit 1
fi
for i in 1 2 3 4; do
    grep -q "\"shard\":\"$i/4\"" "$D/run/shard-$i.json" || { echo "slurm_search_test: shard $i missing" >&2; exit 1; }
done
[ "$(cat "$D/victim")" = "not yours" ] || { echo "slurm_search_test: a file was written through a planted link" >&2; exit 1; }
# A link planted at a shard's own name is refused, not followed: that task
# fails, and so does the script.
mkdir -p "$D/planted"
ln -s "$D/victim" "$D/planted/shard-2.json"
if tools/slurm-search.sh --shards 2 --dir "$D/planted" --program "$program" -- "${search[@]}" \
        >"$D/planted.out" 2>"$D/planted.err"; then
    echo "slurm_search_test: a shard behind a planted link was reported as a success" >&2
    exit 1
fi
[ "$(cat "$D/victim")" = "not yours" ] || { echo "slurm_search_test: a shard was written through a planted link" >&2; exit 1; }
[ -L "$D/planted/shard-2.json" ] || { echo "slurm_search_test: the planted link was replaced" >&2; exit 1; }
# A task that fails (here every one: a bad option) fails the script, which
# names the task's log, and nothing is merged.
if tools/slurm-search.sh --shards 2 --dir "$D/bad" --program "$program" -- "${search[@]}" --multiplier-bits 3 \
        >"$D/bad.out" 2>"$D/bad.err"; then
    echo "slurm_search_test: an array whose tasks failed was reported as a success" >&2
    exit 1
fi
log=$(sed -n 's/.*its log: \(.*shard-1\.log\)$/\1/p' "$D/bad.err")
[ -n "$log" ] || { echo "slurm_search_test: no word of the failed task:" >&2; cat "$D/bad.err" >&2; exit 1; }
grep -q -- "--multiplier-bits takes" "$log" || { echo "slurm_search_test: the task's log lacks its error" >&2; exit 1; }
[ ! -e "$D/bad/merged.json" ] || { echo "slurm_search_test: a failed array was merged" >&2; exit 1; }
# The options the script gives each task itself are refused before any job.
if tools/slurm-search.sh --shards 2 --dir "$D/own" --program "$program" -- "${search[@]}" --threads=2 \
        >"$D/own.out" 2>"$D/own.err"; then
    echo "slurm_search_test: a task's own option was accepted" >&2
    exit 1
fi
grep -q -- "--threads=2" "$D/own.err" || { echo "slurm_search_test: no word of --threads:" >&2; cat "$D/own.err" >&2; exit 1; }
echo "PASS slurm_search_test: 4 array tasks on a one-node Slurm ($((SECONDS - started)) s), merged answer equal to one process"
