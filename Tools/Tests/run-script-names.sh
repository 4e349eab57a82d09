#!/usr/bin/env bash
# The run script's choice of sample, before anything is installed or built: a
# first argument that names no folder of Tools/DataBuilder/Samples holding a
# game.yaml (nor a name the script would take) stops it with status 2 and the
# list of every sample, one a line.
set -u
script=$(cd "$(dirname "$0")/.." && pwd)/tavix.sh
samples=$(cd "$(dirname "$0")/../DataBuilder/Samples" && pwd)
failed=0
listed=$(for description in "$samples"/*/game.yaml; do basename "$(dirname "$description")"; done)

# refused WORDS...: the script run with them stops with status 2 and the list.
refused() {
    local report status
    report=$("$script" "$@" 2>&1 >/dev/null)
    status=$?
    if [ "$status" != 2 ] || [ "$(tail -n +2 <<<"$report")" != "$listed" ]; then
        echo "expected status 2 and the samples for '$*', got $status:"
        echo "$report"
        failed=1
    fi
}

refused run no-such-sample
refused run 'physics2d/../game'
refused run BuiltinShaders
TAVIX_SAMPLE=no-such-sample refused run --frames 1
# The list holds the names with digits and the sample of the whole game.
grep -qx physics2d <<<"$listed" && grep -qx game <<<"$listed" || {
    echo "the list misses samples: $listed"
    failed=1
}
exit $failed
