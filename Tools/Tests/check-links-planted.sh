#!/usr/bin/env bash
# The link check on small archives and a layer file of their own: TavixHigh
# stands on TavixLow, TavixTop on TavixHigh, and TavixHigh installs
# TavixLow's calls. A call to a library stood on, directly or through
# another, or to the C library passes; a call to a library not stood on (an
# installer included) is reported with its object, source line, symbol and
# the defining library; a listed one passes, and once untangled is named for
# removal. A cycle in the file, an archive without a line and a line without
# its library fail.
set -u
check=$(cd "$(dirname "$0")/.." && pwd)/check-links.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree" || exit 2
export TAVIX_LAYER_FILE=$tree/layers.txt
failed=0

layers() {
    printf '%s\n' "# library | folders | stands on | installed by" "$@" >layers.txt
}
# archive LIB SOURCE: libLIB.a from the one source, its object where CMake
# keeps a library's objects.
archive() {
    mkdir -p "src" "CMakeFiles/$1.dir"
    printf '%s\n' "$2" >"src/$1.cpp"
    c++ -g -c "src/$1.cpp" -o "CMakeFiles/$1.dir/$1.cpp.o" &&
        rm -f "lib$1.a" && ar rcs "lib$1.a" "CMakeFiles/$1.dir/$1.cpp.o"
}
expect() { # expect STATUS KNOTS TEXT...: the check's status, and each TEXT in its report
    local status=$1 knots=$2 report code text
    shift 2
    report=$("$check" "$tree" "$knots")
    code=$?
    for text in "$@"; do
        if [ "$code" != "$status" ] || ! grep -qF -- "$text" <<<"$report"; then
            echo "expected status $status and '$text', got $code:"
            echo "$report"
            failed=1
        fi
    done
}

: >none.txt
layers "TavixLow | Low | | TavixHigh" "TavixHigh | High | TavixLow |" "TavixTop | Top | TavixHigh |"
archive TavixLow '#include <cstdio>
int Low() { return std::puts("low"); }'
archive TavixHigh 'int Low(); int High() { return Low(); }'
archive TavixTop 'int Low(); int Top() { return Low() + 1; }'
expect 0 none.txt "0 known undeclared references"

# Up to the library that installs its calls: not stood on.
archive TavixLow 'int High();
int Low() { return High(); }'
expect 1 none.txt "TavixLow: TavixLow.cpp.o (" "src/TavixLow.cpp:2): High() is defined by TavixHigh, which TavixLow does not stand on"
echo "TavixLow TavixHigh _Z4Highv" >known.txt
expect 0 known.txt "1 known undeclared references"
archive TavixLow 'int Low() { return 2; }'
expect 0 known.txt "Untangled references still listed" "TavixLow -> TavixHigh: High()"

# Sideways, to a library of the same height that is not stood on.
archive TavixSide 'int Side() { return 3; }'
layers "TavixLow | Low | |" "TavixHigh | High | TavixLow |" "TavixTop | Top | TavixHigh |" \
    "TavixSide | Side | TavixLow |"
archive TavixTop 'int Side(); int Top() { return Side(); }'
expect 1 none.txt "Side() is defined by TavixSide, which TavixTop does not stand on"
layers "TavixLow | Low | |" "TavixHigh | High | TavixLow |" "TavixTop | Top | TavixHigh TavixSide |" \
    "TavixSide | Side | TavixLow |"
expect 0 none.txt "0 known undeclared references"

# The file itself: a cycle, an archive without a line, a line without its library.
layers "TavixLow | Low | TavixTop |" "TavixHigh | High | TavixLow |" "TavixTop | Top | TavixHigh TavixSide |" \
    "TavixSide | Side | TavixLow |"
expect 1 none.txt "a cycle of libraries that stand on each other: TavixLow -> TavixTop -> TavixHigh -> TavixLow"
layers "TavixLow | Low | |" "TavixHigh | High | TavixLow |" "TavixTop | Top | TavixHigh |"
archive TavixTop 'int Top() { return 4; }'
expect 1 none.txt "Libraries without a line" "  TavixSide"
rm libTavixSide.a
layers "TavixLow | Low | |" "TavixHigh | High | TavixLow |" "TavixTop | Top | TavixHigh |" \
    "TavixGone | Gone | TavixLow |"
expect 1 none.txt "no archive libTavixGone.a nor objects of TavixGone"
exit $failed
