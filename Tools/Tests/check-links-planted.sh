#!/usr/bin/env bash
# The link check on two small archives, TavixLow below TavixHigh: a call down
# or to the C library passes; a call up is reported with both libraries; a
# listed back-link passes, and once untangled is named for removal. A link
# list that names a higher library, a library the layers do not place (named
# by a link list or only present as an archive), and a call into the test
# support are reported too.
set -u
check=$(cd "$(dirname "$0")/.." && pwd)/check-links.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree" || exit 2
export TAVIX_LAYERS="TavixLow TavixHigh"
failed=0

# archive LIB SOURCE: libLIB.a from the one source.
archive() {
    printf '%s\n' "$2" >"$1.cpp"
    c++ -c "$1.cpp" -o "$1.o" && rm -f "lib$1.a" && ar rcs "lib$1.a" "$1.o"
}
expect() {  # expect STATUS TEXT KNOTS: the check's status, and TEXT in its report
    local report status
    report=$("$check" "$tree" "$3")
    status=$?
    if [ "$status" != "$1" ] || ! grep -qF -- "$2" <<<"$report"; then
        echo "expected status $1 and '$2', got $status:"
        echo "$report"
        failed=1
    fi
}

: >none.txt
archive TavixHigh 'int High() { return 1; } int Low(); int Both() { return Low(); }'
archive TavixLow '#include <cstdio>
int Low() { return std::puts("low"); }'
expect 0 "0 known back-links" none.txt

archive TavixLow 'int High(); int Low() { return High(); }'
expect 1 "TavixLow -> TavixHigh: High()" none.txt
echo "TavixLow TavixHigh _Z4Highv" >known.txt
expect 0 "1 known back-links" known.txt

archive TavixLow 'int Low() { return 2; }'
expect 0 "Untangled links still listed" known.txt

echo "TavixHigh TavixLow" >TavixLibraryLinks.txt
expect 0 "0 known back-links" none.txt
printf 'TavixHigh TavixLow\nTavixLow TavixHigh\n' >TavixLibraryLinks.txt
expect 1 "TavixLow lists TavixHigh" none.txt
printf 'TavixHigh TavixLow\nTavixNew TavixHigh\n' >TavixLibraryLinks.txt
expect 1 "  TavixNew" none.txt

# An archive that no link list names, left out of the layers.
printf 'TavixHigh TavixLow\n' >TavixLibraryLinks.txt
archive TavixLone 'int Lone() { return 3; }'
expect 1 "  TavixLone" none.txt
rm libTavixLone.a
expect 0 "0 known back-links" none.txt

# Test support is above every layer: a library may not call into it.
export TAVIX_SUPPORT="TavixSupport"
archive TavixSupport 'int Help() { return 4; }'
expect 0 "0 known back-links" none.txt
archive TavixLow 'int Help(); int Low() { return Help(); }'
expect 1 "TavixLow -> TavixSupport: Help()" none.txt
exit $failed
