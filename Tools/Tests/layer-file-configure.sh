#!/usr/bin/env bash
# CMake builds the engine libraries from the layer file: a small project with
# a layer file of its own configures, and stops with the reason on an engine
# library named in DEPS, an engine link that only a CMakeLists.txt names, a
# library without a line, a line naming a library that has none, and a line
# of the wrong form.
set -u
targets=$(cd "$(dirname "$0")/../.." && pwd)/cmake/TavixTargets.cmake
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0
mkdir -p "$tree/Tools" "$tree/Low" "$tree/High"
echo 'int Low() { return 1; }' >"$tree/Low/Low.cpp"
echo 'int Low(); int High() { return Low(); }' >"$tree/High/High.cpp"

layers() {
    printf '%s\n' "# library | folders | stands on | installed by" "$@" >"$tree/Tools/layers.txt"
}
# project LINES...: the project's CMakeLists.txt, the given lines after the set-up.
project() {
    {
        echo 'cmake_minimum_required(VERSION 3.25)'
        echo 'project(LayerFile LANGUAGES CXX)'
        echo 'find_package(Threads REQUIRED)'
        echo 'include(GoogleTest)'
        echo "include($targets)"
        printf '%s\n' "$@"
    } >"$tree/CMakeLists.txt"
}
expect() { # expect STATUS TEXT: configure's status (0 or not), and TEXT in its output
    local output code
    rm -rf "$tree/build"
    output=$(cmake -S "$tree" -B "$tree/build" 2>&1)
    code=$?
    # CMake wraps its messages: compared as one line.
    output=$(tr -s ' \n' '  ' <<<"$output")
    if { [ "$1" = 0 ] && [ "$code" != 0 ]; } || { [ "$1" != 0 ] && [ "$code" = 0 ]; } ||
        ! grep -qF -- "$2" <<<"$output"; then
        echo "expected status $1 and '$2', got $code:"
        echo "$output"
        failed=1
    fi
}

layers "TavixLow | Low | |" "TavixHigh | High | TavixLow |"
project 'tavix_area(TavixLow)' 'tavix_area(TavixHigh DEPS Threads::Threads)'
expect 0 "Generating done"
project 'tavix_area(TavixLow)' 'tavix_area(TavixHigh DEPS TavixLow)'
expect 1 "TavixHigh names the engine library TavixLow in DEPS"
layers "TavixLow | Low | |" "TavixHigh | High | |"
project 'tavix_area(TavixLow)' 'tavix_area(TavixHigh)' \
    'target_link_libraries(TavixHigh PUBLIC TavixLow)'
expect 1 "TavixHigh links TavixLow in a CMakeLists.txt"
project 'tavix_area(TavixLow)' 'tavix_area(TavixHigh)' \
    'add_library(TavixStray STATIC High/High.cpp)'
expect 1 "TavixStray has no line in"
layers "TavixLow | Low | |" "TavixHigh | High | TavixMiddle |"
project 'tavix_area(TavixLow)' 'tavix_area(TavixHigh)'
expect 1 "TavixHigh names TavixMiddle, which has no line"
layers "TavixLow | Low" "TavixHigh | High | TavixLow |"
expect 1 "not \"library | folders | stands on | installed by\": TavixLow | Low"
exit $failed
