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
# The sample that run plays, a folder of Tools/DataBuilder/Samples holding a
# game.yaml: run's first argument unless it starts with '-' (a name that is no
# sample stops with status 2 and the list of samples), else TAVIX_SAMPLE
# (default: game, the whole game; the README lists the others). The screen and
# kit state files of a sample's player-options.txt come before the player
# arguments; an option given there replaces the sample's.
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

# Every folder of Tools/DataBuilder/Samples that holds a game.yaml, one a line.
list_samples() {
    local description
    for description in "$samples"/*/game.yaml; do
        basename "$(dirname "$description")"
    done
}

# Appends a sample's player-options.txt to options: "--option value" a line,
# '#' starting a comment; the kit state files' paths are the sample folder's.
read_sample_options() {
    local folder=$1 file=$2 option value
    while read -r option value; do
        [[ -z $option || $option == \#* ]] && continue
        case $option in
            --size | --orientation | --scale | --dpi) ;;
            --store | --social | --game-center) [[ $value == /* ]] || value=$folder/$value ;;
            *) echo "$0: $file: unknown option $option" >&2; exit 2 ;;
        esac
        options+=("$option" "$value")
    done <"$file"
}

# Whether the option (its first argument) is among the others.
given_by_user() {
    local option=$1 argument
    shift
    for argument in "$@"; do
        [[ $argument == "$option" ]] && return 0
    done
    return 1
}

# run's sample is chosen before the build, so that a wrong name stops at once.
samples=$root/Tools/DataBuilder/Samples
if [[ $command == run ]]; then
    name=${TAVIX_SAMPLE:-game}
    if [[ $# -gt 0 && $1 != -* ]]; then
        name=$1
        shift
    fi
    if [[ ! $name =~ ^[A-Za-z0-9_-]+$ || ! -f $samples/$name/game.yaml ]]; then
        echo "$0: no sample '$name' in Tools/DataBuilder/Samples; the samples are:" >&2
        list_samples >&2
        exit 2
    fi
elif [[ ! $command =~ ^(test|build|benchmarks)$ ]]; then
    echo "usage: $0 run|test|build|benchmarks" >&2
    exit 2
fi

install_missing_packages
build_all
case "$command" in
    run)
        # The sample's data folder, made again when a file of its folder (the
        # description, those it includes, its pictures and sounds) or the
        # builder is newer; the player opens a window when a display is present.
        sample=$samples/$name/game.yaml
        bundle=$build/SampleBundle
        [[ $name == hello ]] || bundle=$build/SampleBundle-$name
        data=$bundle/Data
        if [[ ! -f $data/mainData || $build/Tools/DataBuilder -nt $data/mainData ||
            -n $(find "$(dirname "$sample")" -newer "$data/mainData" -print -quit) ]]; then
            "$build/Tools/DataBuilder" "$sample" "$data"
        fi
        # A sample's store and social kit states (the game's) are the default
        # --store and --social; its player-options.txt gives its screen and
        # kit states. An option the user gives replaces the sample's.
        options=()
        [[ -f $data/store.json ]] && options+=(--store "$data/store.json")
        [[ -f $data/social.json ]] && options+=(--social "$data/social.json")
        if [[ -f $samples/$name/player-options.txt ]]; then
            read_sample_options "$samples/$name" "$samples/$name/player-options.txt"
        fi
        kept=()
        for ((i = 0; i < ${#options[@]}; i += 2)); do
            given_by_user "${options[i]}" "$@" || kept+=("${options[i]}" "${options[i + 1]}")
        done
        exec "$build/Classes/Tavix" --bundle "$bundle" "${kept[@]}" "$@"
        ;;
    test)
        ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 600 "$@"
        ;;
    build) ;;
    benchmarks) cmake --build "$build" --target TavixBenchmarks ;;
esac
