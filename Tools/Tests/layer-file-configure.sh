#!/usr/bin/env bash
# CMake builds the engine libraries from the layer file: a small project with
# a layer file of its own configures, and stops with the reason on an engine
# library named in DEPS, an engine link that only a CMakeLists.txt names, a
# library without a line, a line naming a library that has none, and a line
# of the wrong form. An executable in a folder read before the libraries' own
# links whole, each once, what the layer file's graph reaches from the
# libraries it names (with their installers, and link groups in place);
# configure stops on an unknown engine library, a second whole link, and a
# link group named after an executable is linked.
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

# The executable Probe, in a folder read before the libraries' folder.
mkdir -p "$tree/Probe" "$tree/Libs" "$tree/Top"
echo 'int main() { return 0; }' >"$tree/Probe/Main.cpp"
echo 'int Top() { return 2; }' >"$tree/Top/Top.cpp"
printf '%s\n' 'tavix_area(TavixLow)' 'tavix_area(TavixHigh)' 'tavix_area(TavixTop)' >"$tree/Libs/CMakeLists.txt"
probe() { # probe LINES...: Probe/CMakeLists.txt, after the executable
    printf '%s\n' 'add_executable(Probe Main.cpp)' "$@" >"$tree/Probe/CMakeLists.txt"
}
# expect_whole ARCHIVES...: configure passes and Probe links these archives
# whole, in this order.
expect_whole() {
    local output whole
    rm -rf "$tree/build"
    if ! output=$(cmake -S "$tree" -B "$tree/build" -G "Unix Makefiles" 2>&1); then
        echo "expected configure to pass:"
        echo "$output"
        failed=1
        return
    fi
    whole=$(grep -o -- '--whole-archive.*--no-whole-archive' \
        "$tree/build/Probe/CMakeFiles/Probe.dir/link.txt" | grep -o 'lib[A-Za-z]*\.a' | xargs)
    if [ "$whole" != "$*" ]; then
        echo "expected Probe to link whole '$*', got '$whole'"
        failed=1
    fi
}
layers "TavixLow | Low | | TavixHigh" "TavixHigh | High | TavixLow |" "TavixTop | Top | TavixHigh |"
project 'add_subdirectory(Probe)' 'add_subdirectory(Libs)'
probe 'tavix_whole(Probe TavixTop)'
expect_whole libTavixTop.a libTavixHigh.a libTavixLow.a
probe 'tavix_whole(Probe TavixLow)'
expect_whole libTavixLow.a libTavixHigh.a
project 'tavix_link_together(TavixLow TavixTop)' 'add_subdirectory(Probe)' 'add_subdirectory(Libs)'
probe 'tavix_whole(Probe TavixTop)'
expect_whole libTavixLow.a libTavixTop.a libTavixHigh.a
probe 'tavix_whole(Probe TavixTop TavixMissing)'
expect 1 "Probe links TavixMissing whole, which has no line in"
probe 'tavix_whole(Probe TavixTop)' 'tavix_whole(Probe TavixLow)'
expect 1 "Probe is linked whole twice"
project 'add_subdirectory(Probe)' 'add_subdirectory(Libs)' 'tavix_link_together(TavixLow TavixTop)'
probe 'tavix_whole(Probe TavixTop)'
expect 1 "tavix_link_together(TavixLow TavixTop) comes after Probe is linked"
exit $failed
