#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the player or the tests.
#   Tools/tavix.sh run [sample] [player arguments]
#                                           build, make a sample's data, play it
#   Tools/tavix.sh test [ctest arguments]   build and run every test
#   Tools/tavix.sh build                    build only
#   Tools/tavix.sh benchmarks               build, and build the benchmarks too
# TAVIX_BUILD_DIR chooses the build folder (default: build/ in the checkout);
# TAVIX_CMAKE_ARGS adds configure options (e.g. -DTAVIX_SANITIZE=ON); with
# CXX=clang++ (and CC=clang) clang is installed too.
# The sample that run plays, a folder of Tools/DataBuilder/Samples: run's
# first argument when it names one, else TAVIX_SAMPLE (default: game, the whole
# game; hello is the engine's first sample, level the game's board, map its
# level map, gui the immediate-mode GUI's, physics has tiles on rigid bodies
# fall and stack, terrain a hillside).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVIX_BUILD_DIR:-$root/build}
command=${1:-test}
shift || true

install_missing_packages() {
    local wanted=() missing=() p
    read -r -a wanted <<<"$(sed 's/#.*//' "$root/Tools/packages.txt" | tr '\n' ' ')"
    # Clang and its sanitizer and libFuzzer runtimes, for CXX=clang++ only.
    if [[ ${CXX:-} == *clang* ]]; then wanted+=(clang libclang-rt-14-dev); fi
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_all() {
    # Let a fresh clone elsewhere reuse this machine's compiler cache.
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$build" -G Ninja ${TAVIX_CMAKE_ARGS:-} >/dev/null
    cmake --build "$build"
}

install_missing_packages
build_all
case "$command" in
    run)
        # The sample's data folder, made again when a file of its folder (the
        # description, those it includes, its pictures and sounds) or the
        # builder is newer; the player opens a window when a display is present.
        name=${TAVIX_SAMPLE:-game}
        if [[ ${1:-} =~ ^[a-z]+$ && -f $root/Tools/DataBuilder/Samples/${1:-}/game.yaml ]]; then
            name=$1
            shift
        fi
        sample=$root/Tools/DataBuilder/Samples/$name/game.yaml
        if [[ ! $name =~ ^[a-z]+$ || ! -f $sample ]]; then
            echo "$0: no sample '$name' in Tools/DataBuilder/Samples" >&2
            exit 2
        fi
        bundle=$build/SampleBundle
        [[ $name == hello ]] || bundle=$build/SampleBundle-$name
        data=$bundle/Data
        if [[ ! -f $data/mainData || $build/Tools/DataBuilder -nt $data/mainData ||
            -n $(find "$(dirname "$sample")" -newer "$data/mainData" -print -quit) ]]; then
            "$build/Tools/DataBuilder" "$sample" "$data"
        fi
        # A sample's store and social kit states (the game's) are the default
        # --store and --social; ones given on the command line come later and win.
        kits=()
        [[ -f $data/store.json ]] && kits+=(--store "$data/store.json")
        [[ -f $data/social.json ]] && kits+=(--social "$data/social.json")
        exec "$build/Classes/Tavix" --bundle "$bundle" "${kits[@]}" "$@"
        ;;
    test)
        ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 600 "$@"
        ;;
    build) ;;
    benchmarks) cmake --build "$build" --target TavixBenchmarks ;;
    *) echo "usage: $0 run|test|build|benchmarks" >&2; exit 2 ;;
esac
