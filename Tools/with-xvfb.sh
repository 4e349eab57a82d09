#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARGS...]: runs the command against a private virtual X
# display. The server picks a free display number itself (-displayfd), so runs
# started side by side never race for the same one; it does not reset when a
# client disconnects, and it is stopped when the command ends.
set -euo pipefail
fifo=$(mktemp -u "${TMPDIR:-/tmp}/xvfb-fd.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 640x480x24 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
if ! read -r -t 30 display <"$fifo"; then
    echo "with-xvfb.sh: the virtual display server did not start" >&2
    exit 1
fi
DISPLAY=":$display" "$@"
