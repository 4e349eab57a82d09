#!/usr/bin/env bash
# Checks the source tree under ROOT (default: this script's repository) for
#  - includes of a header of a library that the including file's library does
#    not stand on in the layer file (ROOT's Tools/layers.txt, or
#    TAVIX_LAYER_FILE), and the few include rules that the layers do not
#    express,
#  - game folders named as another with something added, and
#  - facts written outside their one place.
# Prints every violation as "file:line: text  <- rule" (a folder as "folder:
# ...") and exits 1 when there is one. Test folders (Tests/) may wire layers together and restate facts as
# expected values; only engine and front-end code is checked.
set -u
tools=$(cd "$(dirname "$0")" && pwd)
root=${1:-$(cd "$tools/.." && pwd)}
layer_file=${TAVIX_LAYER_FILE:-$root/Tools/layers.txt}
cd "$root" || exit 2
failed=0

# files DIR...: the code files under the folders that exist, outside Tests/.
files() {
    local dirs=()
    for dir in "$@"; do
        [ -d "$dir" ] && dirs+=("$dir")
    done
    [ ${#dirs[@]} -eq 0 ] && return
    find "${dirs[@]}" -type d -name Tests -prune -o -type f \
        \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.def' \) -print | sort
}

# report RULE PATTERN ALLOWED [--except "FILE..."] -- DIR...: every line of the
# files of the folders (but the FILEs) that matches the extended regular
# expression PATTERN and not ALLOWED (when given), as a violation of the rule.
report() {
    local rule=$1 pattern=$2 allowed=$3 except=
    shift 3
    if [ "${1:-}" = --except ]; then
        except=$(printf '%s\n' $2)
        shift 2
    fi
    [ "${1:-}" = -- ] && shift
    local list
    list=$(files "$@" | grep -vxF "${except:-/}")
    [ -z "$list" ] && return
    local hits
    hits=$(echo "$list" | xargs grep -nE -- "$pattern" /dev/null)
    [ -n "$allowed" ] && hits=$(echo "$hits" | grep -vE -- "^[^:]*:[0-9]+:${allowed#^}")
    if [ -n "$hits" ]; then
        echo "$hits" | sed "s|\$|  <- $rule|"
        failed=1
    fi
}

# forbid RULE PATTERN [--except "FILE..."] -- DIR...: no line matching the
# pattern in the files of the folders (but the FILEs).
forbid() {
    report "$1" "$2" "" "${@:3}"
}

# only RULE PATTERN [--except "FILE..."] -- DIR...: every include of a file of
# the tree (a path under a top folder) in the files of the folders (but the
# FILEs) matches the pattern.
only() {
    report "$1" "${inc}[A-Z][A-Za-z0-9]*/" "$2" "${@:3}"
}

inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]'

# Include directions: a file may include the headers of its own library and
# of the libraries it stands on, directly or through others, in the layer
# file (LAYERS, default: Tools/layers.txt). A file belongs to the library of
# the longest of the libraries' folders that holds it; a header in no
# library's folder is not checked.
layers=$(awk -f "$tools/layer-closure.awk" "$layer_file")
if grep -q '^error ' <<<"$layers"; then
    echo "$layers" | sed -n "s|^error |$layer_file: |p"
    failed=1
fi
lib_folders=$(awk '$1 == "folder" { print $3 }' <<<"$layers")
# shellcheck disable=SC2086
climbing=$(files $(echo "$lib_folders" | sed 's|/.*||' | sort -u) |
    xargs grep -nE -- "$inc" /dev/null |
    awk '
        NR == FNR {
            if ($1 == "folder") owner[$3] = $2
            else if ($1 == "reach") reach[$2, $3] = 1
            next
        }
        # library PATH: the library of the longest folder holding PATH.
        function library(path,    dir) {
            dir = path
            while (sub(/\/[^\/]*$/, "", dir))
                if (dir in owner)
                    return owner[dir]
            return ""
        }
        {
            split($0, part, ":")
            file = part[1]
            header = $0
            sub(/^[^"<]*["<]/, "", header)
            sub(/[">].*$/, "", header)
            from = library(file)
            to = library(header)
            if (from != "" && to != "" && from != to && !((from, to) in reach))
                print $0 "  <- " from " does not stand on " to " (" header ")"
        }' <(echo "$layers") -)
# The includes still to untangle, "FILE HEADER" a line: they pass, and a
# listed one that is gone is named so that it leaves the list.
knots=${TAVIX_INCLUDE_KNOTS:-$root/Tools/include-knots.txt}
known=$(sed 's/#.*//; /^[[:space:]]*$/d' "$knots" 2>/dev/null | awk '{ print $1, $2 }' | sort -u)
found=$(sed -nE 's/^([^:]*):.* \(([^ ]*)\)$/\1 \2/p' <<<"$climbing" | sort -u)
new=$(comm -23 <(echo "$found" | sed '/^$/d') <(echo "$known" | sed '/^$/d'))
if [ -n "$new" ]; then
    echo "$climbing" | while IFS= read -r line; do
        grep -qxF -- "$(sed -nE 's/^([^:]*):.* \(([^ ]*)\)$/\1 \2/p' <<<"$line")" <<<"$new" &&
            echo "$line"
    done
    failed=1
fi
gone=$(comm -13 <(echo "$found" | sed '/^$/d') <(echo "$known" | sed '/^$/d'))
if [ -n "$gone" ]; then
    echo "Untangled includes still listed in $knots (remove them):"
    echo "$gone" | sed 's/^/  /'
fi

# Rules that the layers do not express.
# shellcheck disable=SC2086
{
forbid "includes name their file from the top of the tree" "${inc}([^\">]*/)?\.\./" \
    -- Platform Foundation Kits Runtime ScriptInterface GameKits Game Classes
forbid "only the physics kit includes Bullet" "${inc}(bt[A-Z][A-Za-z]*\.h|(Bullet[A-Za-z0-9]*|LinearMath)/)" \
    -- Platform Foundation Runtime ScriptInterface GameKits Game Classes Kits/ScriptRuntime \
    Kits/ClassLibrary Kits/Sound Kits/NetworkKit Kits/GIKit Kits/GameCenterService Kits/SubstanceKit \
    Kits/Occlusion
forbid "only the GI runtime includes the GI kit" "${inc}Kits/GIKit/" \
    -- Runtime/Camera Runtime/Graphics Runtime/ObjectModel Runtime/Player ScriptInterface Classes Game
forbid "only the game includes the game's kits (and the launch hook its conversion kit, and the player the social and store kits' state files and the game-center report entry)" \
    "${inc}GameKits/" --except "Classes/FrontEnd/TavixAppControllerDFC.cpp Classes/FrontEnd/PlayerMain.cpp" \
    -- Foundation Kits Runtime ScriptInterface Classes
forbid "the engine reaches the occlusion kit through IUmbra" "${inc}Kits/Occlusion/" \
    -- Foundation Runtime ScriptInterface Classes Game GameKits
forbid "the animation kernels know no engine object" \
    "${inc}(Runtime/(ObjectModel|GameCode|Serialize/(PersistentManager|SerializedFile)|Scripting|Mono|Graphics|GfxDevice)|ScriptInterface/ScriptingAPI)" \
    -- Runtime/Animation/Evaluation Runtime/Animation/Controller
only "the game includes the script interface (with the physics modules' script classes), the managed libraries, the class library, the script runtime, the kits, the call table form and itself" \
    "${inc}(Game|GameKits|ScriptInterface|Foundation/CallTable|Runtime/Dynamics/(ColliderScripting|PhysicsScriptClasses|PhysicsScripting)\.h|Runtime/Physics2D/(Collision2DScripting|Physics2DScriptClasses|Physics2DScripting)\.h|Kits/(ClassLibrary|ScriptRuntime))[/\">]" \
    -- Game
}

# One name per unit: no game folder is named as another with something added
# (a plural, a suffix), so that a name tells one library or one part of it.
game_folders=$([ -d Game ] && find Game -type d -name Tests -prune -o -type d -print | sed 1d)
for folder in $game_folders; do
    for other in $game_folders; do
        case ${other##*/} in
            "${folder##*/}"?*)
                echo "$other: named as $folder with more  <- game folders have names of their own"
                failed=1
                ;;
        esac
    done
done

# One place for each fact.
code="Platform Foundation Kits Runtime ScriptInterface GameKits Game Classes Tools"
# shellcheck disable=SC2086
{
forbid "the engine version is written in Foundation/Utilities/EngineVersion.h" '5\.1\.3f1' \
    --except Foundation/Utilities/EngineVersion.h -- $code
forbid "the data folder's file names are written in Runtime/Serialize/DataFolderFiles.h" \
    '"mainData"|sharedassets' --except Runtime/Serialize/DataFolderFiles.h -- $code
forbid "hide flags are named in Runtime/ObjectTypes/HideFlags.h" \
    'HideFlags\([[:space:]]*(0x)?[0-9]|GetHideFlags\(\)[[:space:]]*&[[:space:]]*(0x)?[0-9]|(kHideFlag[A-Z][A-Za-z]*|[A-Za-z_]*HideFlags?)[[:space:]]*=[[:space:]]*(0x)?[0-9]' \
    --except Runtime/ObjectTypes/HideFlags.h -- $code
forbid "field meta flags are named in Foundation/Utilities/TransferOptions.h" \
    'FieldMetaFlags\([[:space:]]*(0x)?[0-9]|[Mm]etaFlags[[:space:]]*&[[:space:]]*(0x)?[0-9]|k[A-Za-z]*Animatable[A-Za-z]*[[:space:]]*=' \
    --except Foundation/Utilities/TransferOptions.h -- $code
forbid "pause states are named in Runtime/Player/Player.h" \
    'GetPlayerPause\(\)[[:space:]]*[!=]=[[:space:]]*[0-9]|PlayerSetPauseState\([[:space:]]*[0-9]' -- $code
}

exit $failed
