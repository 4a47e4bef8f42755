#!/usr/bin/env bash
# Runs an lcg-period search as a Slurm job array, one shard a task, then
# merges the shards into the answer of the same search in one process.
#
#   tools/slurm-search.sh [--shards N] [--cpus C] [--dir DIR] [--program PATH]
#                         [--json] [--sbatch "OPTIONS"] -- SEARCH OPTIONS...
#
#   --shards N       array tasks, each `--shard I/N` of the search (default 4)
#   --cpus C         cores a task asks for and uses (--threads; default 1)
#   --dir DIR        where the tasks write shard-I.json and their checkpoints,
#                    and the merge merged.json (default: search-<time>), on a
#                    file system every node sees; the tasks' script and logs go
#                    into a folder of their own there, .shard-job.XXXXXX
#   --program PATH   lcg-period (default: the one on PATH)
#   --json           the merged answer in JSON lines (default: the table)
#   --sbatch "..."   more options for sbatch (partition, time, account...)
#
# Every file is written by lcg-period (--output, --checkpoint): whole or not
# at all, never through a symbolic link, a device or a FIFO found at its name.
# Each task keeps a checkpoint (--checkpoint DIR/shard-I.checkpoint) and is
# submitted with --requeue: a task that is pre-empted gets SIGTERM, saves
# its position and, run again, goes on from there. The script watches the
# queue until no task of the array is left, checks that every task wrote
# its shard, then merges: it prints the answer and writes DIR/merged.json.
# A script that is stopped can leave the array running and merge later:
#   lcg-period --merge DIR/shard-*.json
set -euo pipefail

shards=4 cpus=1 dir="" program="" json=0 extra=""
while [ $# -gt 0 ]; do
    case $1 in
        --shards) shards=$2; shift 2 ;;
        --cpus) cpus=$2; shift 2 ;;
        --dir) dir=$2; shift 2 ;;
        --program) program=$2; shift 2 ;;
        --json) json=1; shift ;;
        --sbatch) extra=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "slurm-search.sh: unknown option $1 (the search's options go after --)" >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] || { echo "slurm-search.sh: no search options after --" >&2; exit 2; }
# The options each task gets from the script: lcg-period takes an option
# once, so they cannot also be among the search's.
for option in "$@"; do
    case $option in
        --shard|--shard=*|--threads|--threads=*|--checkpoint|--checkpoint=*|--output|--output=*|--json)
            echo "slurm-search.sh: $option is set by the script for each task (--shards, --cpus, --dir, --json)" >&2
            exit 2 ;;
    esac
done
case $shards in ''|*[!0-9]*|0) echo "slurm-search.sh: --shards takes a count from 1" >&2; exit 2 ;; esac
case $cpus in ''|*[!0-9]*|0) echo "slurm-search.sh: --cpus takes a count from 1" >&2; exit 2 ;; esac
program=${program:-$(command -v lcg-period || true)}
[ -x "$program" ] || { echo "slurm-search.sh: lcg-period not found (--program PATH)" >&2; exit 2; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
dir=${dir:-search-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# The task: its shard of the search. lcg-period writes every file itself
# (--output, --checkpoint), whole or not at all, through a fresh temporary
# name, and refuses to replace a link, a device or a FIFO: nothing in a
# shared folder is written through a name someone else could plant. The
# task's script goes into a folder of its own (mktemp -d, mode 0700).
private=$(mktemp -d "$dir/.shard-job.XXXXXX")
job=$private/shard-job.sh
{
    echo '#!/usr/bin/env bash'
    echo 'set -euo pipefail'
    echo 'i=$SLURM_ARRAY_TASK_ID'
    printf 'dir=%q\n' "$dir"
    printf '%q' "$program"
    printf ' %q' "$@"
    printf ' --shard "$i/%d" --threads %d --checkpoint "$dir/shard-$i.checkpoint" --json --output "$dir/shard-$i.json"\n' \
        "$shards" "$cpus"
} >"$job"
chmod +x "$job"

# shellcheck disable=SC2086 # $extra is a list of options
job_id=$(sbatch --parsable --requeue --job-name=lcg-search --array="1-$shards" --cpus-per-task="$cpus" \
    --output="$private/shard-%a.log" $extra "$job")
job_id=${job_id%%;*}
# Until no task of the array is pending or running: a look at the queue
# after 0.2 s, then at 1.5 times the interval each time, at most every 30 s.
wait=0.2
while [ -n "$(squeue -h -j "$job_id" -o %i 2>/dev/null)" ]; do
    sleep "$wait"
    wait=$(awk -v w="$wait" 'BEGIN { w *= 1.5; print (w > 30 ? 30 : w) }')
done

# A task that succeeded left its shard-I.json.
for ((i = 1; i <= shards; i++)); do
    if [ ! -s "$dir/shard-$i.json" ]; then
        echo "slurm-search.sh: task $i of job $job_id failed; its log: $private/shard-$i.log" >&2
        exit 1
    fi
done

files=()
for ((i = 1; i <= shards; i++)); do files+=("$dir/shard-$i.json"); done
"$program" --merge --json --output "$dir/merged.json" "${files[@]}"
if [ "$json" = 1 ]; then
    cat "$dir/merged.json"
else
    "$program" --merge "$dir/merged.json"
fi
