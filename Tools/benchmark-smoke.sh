#!/usr/bin/env bash
# Runs every benchmark of every benchmark executable of a build once, for the
# shortest time, so that a benchmark cannot break unseen: fails on a crash, a
# non-zero exit or a "FAILED:" line. The figures mean nothing here.
#   Tools/benchmark-smoke.sh [build folder]   (default: build/ in the checkout)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-${TAVIX_BUILD_DIR:-$root/build}}" && pwd)
# As the tests run Mesa's software renderer: no rasteriser threads of its own (so
# none can still be signalling a fence the driver frees), no shader cache on disk.
export MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=0

ran=0
failed=()
for executable in "$build"/Benchmarks/Tavix*Benchmarks; do
    [[ -x $executable ]] || continue
    name=$(basename "$executable")
    ran=$((ran + 1))
    started=$(date +%s%N)
    # Each in an empty folder of its own, which goes with what it left.
    folder=$(mktemp -d)
    output=$(cd "$folder" && "$executable" --benchmark_min_time=0.001 \
        --benchmark_repetitions=1 2>&1)
    status=$?
    rm -rf "$folder"
    seconds=$(awk -v n=$(($(date +%s%N) - started)) 'BEGIN { printf "%.1f", n / 1e9 }')
    if ((status != 0)) || grep -q '^FAILED:' <<<"$output"; then
        tail -n 40 <<<"$output"
        echo "benchmark smoke run: $name FAILED (exit status $status, ${seconds} s)"
        failed+=("$name")
    else
        echo "benchmark smoke run: $name ran every benchmark (${seconds} s)"
    fi
done
if ((ran == 0)); then
    echo "benchmark smoke run: no benchmark executable in $build/Benchmarks" >&2
    exit 1
fi
if ((${#failed[@]} > 0)); then
    echo "benchmark smoke run: ${#failed[@]} of $ran executables failed: ${failed[*]}"
    exit 1
fi
echo "benchmark smoke run: all $ran executables ran every benchmark"
