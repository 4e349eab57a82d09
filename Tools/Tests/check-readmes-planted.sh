#!/usr/bin/env bash
# The README check on a small tree with a layer file of its own: the lines
# that --write puts after each title pass (a library without a README of its
# own shares the one above it); a line that differs from the file, a missing
# one and one in another library's README are reported; --write mends a
# differing line in its place.
set -u
check=$(cd "$(dirname "$0")/.." && pwd)/check-readmes.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0
mkdir -p "$tree/Tools" "$tree/Low" "$tree/High/Part" "$tree/High/Inner"
cat >"$tree/Tools/layers.txt" <<'LAYERS'
# library | folders | stands on | installed by
TavixLow | Low | | TavixHigh
TavixHigh | High/Part High | TavixLow |
TavixInner | High/Inner | TavixLow TavixHigh |
LAYERS
printf '# Low\n\nThe lowest library.\n' >"$tree/Low/README.md"
printf '# High\n\nThe libraries over it.\n' >"$tree/High/README.md"

expect() { # expect STATUS TEXT: the check's status, and TEXT in its report
    local report code
    report=$("$check" "$tree")
    code=$?
    if [ "$code" != "$1" ] || ! grep -qF -- "$2" <<<"$report"; then
        echo "expected status $1 and '$2', got $code:"
        echo "$report"
        failed=1
    fi
}

expect 1 "Low/README.md: no line for TavixLow; it should read:"
"$check" --write "$tree"
expect 0 ""
want_low='`TavixLow` stands on nothing; used by `TavixHigh`, `TavixInner`.'
want_inner='`TavixInner` stands on `TavixLow`, `TavixHigh`; used by nothing.'
if [ "$(sed -n 3p "$tree/Low/README.md")" != "$want_low" ] ||
    ! grep -qxF -- "$want_inner" "$tree/High/README.md" ||
    [ "$(tail -1 "$tree/High/README.md")" != "The libraries over it." ]; then
    echo "--write did not put the lines after the titles:"
    cat "$tree/Low/README.md" "$tree/High/README.md"
    failed=1
fi

sed -i 's/used by `TavixHigh`, `TavixInner`/used by `TavixHigh`/' "$tree/Low/README.md"
expect 1 "Low/README.md:3: TavixLow's line differs from Tools/layers.txt"
"$check" --write "$tree"
expect 0 ""
[ "$(sed -n 3p "$tree/Low/README.md")" = "$want_low" ] || {
    echo "--write did not mend the line in its place"
    failed=1
}

printf '\n%s\n' "$want_inner" >>"$tree/Low/README.md"
expect 1 "Low/README.md:7: a line for TavixInner, whose README this is not"
sed -i '$d' "$tree/Low/README.md"
sed -i '/^`TavixInner`/d' "$tree/High/README.md"
expect 1 "High/README.md: no line for TavixInner"
exit $failed
