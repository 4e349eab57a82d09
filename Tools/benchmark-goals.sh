#!/usr/bin/env bash
# Checks every goal of the goal table in Benchmarks/README.md: each row's
# benchmarks alone in a process of their own, pinned to the caller's cores, ten
# repetitions in random order; one line a row: the goal, the median, the range,
# the load average before and after, and whether the goal is met.
#   Tools/benchmark-goals.sh --cores LIST [--build DIR] [--filter REGEX]
#                            [--repetitions N] [--min-time SECONDS]
# LIST is a taskset core list (12, 8-11, 3,5); a row that needs more cores than
# LIST names is "not checked". --filter keeps the rows whose line matches.
# Exits 1 when a goal is not met or a row could not run.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVIX_BUILD_DIR:-$root/build}
cores=""
filter=""
repetitions=10
minTime=0.1
while (($# > 0)); do
    case $1 in
    --cores) cores=${2:-} && shift 2 ;;
    --build) build=${2:-} && shift 2 ;;
    --filter) filter=${2:-} && shift 2 ;;
    --repetitions) repetitions=${2:-} && shift 2 ;;
    --min-time) minTime=${2:-} && shift 2 ;;
    *) echo "$0: unknown argument '$1'" >&2 && exit 2 ;;
    esac
done
if [[ -z $cores ]]; then
    echo "usage: $0 --cores LIST [--build DIR] [--filter REGEX] [--repetitions N] [--min-time S]" >&2
    exit 2
fi
for tool in jq taskset awk; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2 && exit 2; }
done

# The cores of LIST, one a line, in its order.
coreList=()
IFS=, read -ra parts <<<"$cores"
for part in "${parts[@]}"; do
    if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
        for ((c = BASH_REMATCH[1]; c <= BASH_REMATCH[2]; ++c)); do coreList+=("$c"); done
    elif [[ $part =~ ^[0-9]+$ ]]; then
        coreList+=("$part")
    else
        echo "$0: bad core list '$cores'" >&2 && exit 2
    fi
done

# The rows of the table under "## Goals": executable, engine, baseline, goal, cores.
rows=$(awk '
    /^## Goals/ { inside = 1; next }
    /^## / { inside = 0 }
    inside && /^\| `Tavix/ {
        n = split($0, f, "|")
        for (i = 2; i <= 7; ++i) { gsub(/^ +| +$/, "", f[i]); gsub(/`/, "", f[i]) }
        printf "%s\t%s\t%s\t%s\t%s\n", f[2], f[3], f[4], f[5], f[7]
    }' "$root/Benchmarks/README.md")
if [[ -z $rows ]]; then
    echo "$0: no goal table in Benchmarks/README.md" >&2
    exit 2
fi

load() { cut -d' ' -f1 /proc/loadavg; }
# A benchmark name as an anchored regular expression.
pattern() { printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g'; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
checked=0
while IFS=$'\t' read -r executable engine baseline goal needed; do
    line="$executable $engine / $baseline: $goal"
    [[ -n $filter && ! $line =~ $filter ]] && continue
    [[ $baseline == "—" ]] && baseline=""
    label="$engine${baseline:+ / $baseline}"
    if ((needed > ${#coreList[@]})); then
        echo "$label: goal $goal, not checked (needs $needed cores, given ${#coreList[@]})"
        continue
    fi
    binary=$build/Benchmarks/$executable
    if [[ ! -x $binary ]]; then
        echo "$label: goal $goal, FAILED to run ($binary is missing)"
        failed=1
        continue
    fi
    pinned=$(IFS=, && echo "${coreList[*]:0:needed}")
    regex="^($(pattern "$engine")${baseline:+|$(pattern "$baseline")})\$"
    before=$(load)
    folder=$(mktemp -d -p "$work")
    (cd "$folder" && taskset -c "$pinned" "$binary" --benchmark_filter="$regex" \
        --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
        --benchmark_min_time="$minTime" --benchmark_out="$work/out.json" \
        --benchmark_out_format=json >"$work/log" 2>&1)
    status=$?
    after=$(load)
    rm -rf "$folder"
    # The figure of each repetition: the ratio, the milliseconds or the counter.
    read -r kind op bound <<<"$(awk '{ if ($1 == "counter") print "counter:" $2, $3, $4;
                                       else print $1, $2, $3 }' <<<"$goal")"
    figures=$(jq -r --arg engine "$engine" --arg baseline "$baseline" --arg kind "$kind" '
        def ns: .real_time * ({"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit]);
        [.benchmarks[] | select(.run_type == "iteration" and (.error_occurred | not))] as $runs
        | ($runs | map(select(.run_name == $engine))) as $a
        | ($runs | map(select(.run_name == $baseline))) as $b
        | if $kind == "ratio" then
              $a[] as $x | $b[] | select(.repetition_index == $x.repetition_index)
              | ($x | ns) / ns
          elif $kind == "ms" then $a[] | ns / 1e6
          else $a[] | .[$kind | ltrimstr("counter:")] // empty end' "$work/out.json" 2>/dev/null)
    count=$(grep -c . <<<"$figures")
    if ((status != 0)) || ((count == 0)); then
        echo "$label: goal $goal, FAILED to run (exit status $status; $(tail -n 1 "$work/log"))"
        failed=1
        continue
    fi
    checked=$((checked + 1))
    sort -g <<<"$figures" | awk -v goal="$goal" -v op="$op" -v bound="$bound" -v label="$label" \
        -v before="$before" -v after="$after" -v count="$count" -v cores="$pinned" '
        { v[NR] = $1 }
        END {
            median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            met = op == "<=" ? median <= bound : median >= bound
            printf "%s: goal %s, median %.3g, range %.3g-%.3g (%d repetitions), " \
                   "cores %s, load %s-%s, %s\n", label, goal, median, v[1], v[NR], count, cores,
                   before, after, met ? "met" : "NOT met"
            exit met ? 0 : 1
        }' || failed=1
done <<<"$rows"
echo "benchmark goals: $checked rows checked on cores $cores"
exit $failed
