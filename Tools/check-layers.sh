#!/usr/bin/env bash
# Checks the source tree under ROOT (default: this script's repository) for
#  - includes that point the wrong way between layers, and
#  - facts written outside their one place.
# Prints every violation as "file:line: text  <- rule" and exits 1 when there
# is one. Test folders (Tests/) may wire layers together and restate facts as
# expected values; only engine and front-end code is checked.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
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

# forbid RULE PATTERN [--except "FILE..."] -- DIR...: no line matching the
# extended regular expression in the files of the folders (but the FILEs).
forbid() {
    local rule=$1 pattern=$2 except=
    shift 2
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
    if [ -n "$hits" ]; then
        echo "$hits" | sed "s|\$|  <- $rule|"
        failed=1
    fi
}

foundation="Runtime/Allocator Runtime/Threads Runtime/Utilities Runtime/Files Runtime/Math"
# The stand-ins below the whole engine.
host="Platform/Host Platform/GLContext Platform/Metal Platform/Media"
inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]'
# Every engine folder over the foundation, as an alternation: a folder added
# to Runtime/ later is counted without being listed here.
over_foundation=$(for dir in Runtime/*/; do
    dir=${dir%/}
    case " $foundation " in *" $dir "*) ;; *) echo "${dir#Runtime/}" ;; esac
done | paste -sd '|')
# Every engine folder over the object types.
over_object_types=$(echo "$over_foundation" | tr '|' '\n' | grep -vx ObjectTypes | paste -sd '|')
# The engine without its test support.
engine=$(for dir in Runtime/*/; do
    [ "$dir" = Runtime/Testing/ ] || echo "${dir%/}"
done)

# Include directions. A path that climbs (../) would pass by the rules below.
# shellcheck disable=SC2086
{
forbid "includes name their file from the top of the tree" "${inc}([^\">]*/)?\.\./" \
    -- Runtime Platform Classes Game
forbid "the engine never includes the front end" "${inc}Classes/" -- Runtime Platform Game
forbid "the host stand-ins sit below the whole engine" "${inc}(Runtime|Classes|Game)/" \
    -- $host
forbid "nothing below the script runtime includes it" \
    "${inc}Platform/(ScriptRuntime|ClassLibrary)/" -- $host $foundation
forbid "nothing below the sound kit includes it" "${inc}Platform/Sound/" \
    -- $host Platform/ScriptRuntime Platform/ClassLibrary $foundation
forbid "the sound kit stands on the foundation only" \
    "${inc}(Runtime/($over_foundation)|Platform/(ScriptRuntime|ClassLibrary))/" -- Platform/Sound
forbid "the physics kit stands on the foundation only" \
    "${inc}(Runtime/($over_foundation)|Platform/(ScriptRuntime|ClassLibrary|Sound))/" -- Platform/Physics3D
forbid "only the physics kit includes Bullet" "${inc}(bt[A-Z][A-Za-z]*\.h|(Bullet[A-Za-z0-9]*|LinearMath)/)" \
    -- Runtime Classes Game $host Platform/ScriptRuntime Platform/ClassLibrary Platform/Sound \
    Platform/GameCenter Platform/Kits
forbid "nothing below the physics kit includes it" "${inc}Platform/Physics3D/" \
    -- $host Platform/ScriptRuntime Platform/ClassLibrary Platform/Sound $foundation
forbid "the networking kit stands on the foundation only" \
    "${inc}(Runtime/($over_foundation)|Platform/(ScriptRuntime|ClassLibrary|Sound|Physics3D))/" \
    -- Platform/Network
forbid "nothing below the networking kit includes it" "${inc}Platform/Network/" \
    -- $host Platform/ScriptRuntime Platform/ClassLibrary Platform/Sound Platform/Physics3D $foundation
forbid "the GI kit stands on the foundation only" \
    "${inc}(Runtime/($over_foundation)|Platform/(ScriptRuntime|ClassLibrary|Sound|Physics3D|Network))/" \
    -- Platform/GI
forbid "only the GI runtime includes the GI kit" "${inc}Platform/GI/" \
    -- $host Platform/ScriptRuntime Platform/ClassLibrary Platform/Sound Platform/Physics3D \
    Platform/Network $foundation Runtime/Camera Runtime/Graphics Runtime/BaseClasses Classes Game
forbid "the game service stands on the foundation only" \
    "${inc}(Runtime/($over_foundation)|Platform/(ScriptRuntime|ClassLibrary|Sound))/" \
    -- Platform/GameCenter
forbid "the script runtime stands on the foundation only" \
    "${inc}Runtime/($over_foundation)/" -- Platform/ScriptRuntime Platform/ClassLibrary
forbid "the game's kits know nothing of the game" "${inc}Game/" -- Platform/Kits
forbid "only the game includes the game's kits (and the launch hook its conversion kit, and the player the social and store kits' state files and the game-center report entry)" \
    "${inc}Platform/Kits/" --except "Classes/TavixAppControllerDFC.cpp Classes/PlayerMain.cpp" \
    -- Runtime Classes $host Platform/ScriptRuntime Platform/ClassLibrary \
    Platform/Sound Platform/GameCenter Platform/Occlusion
forbid "the engine reaches the occlusion kit through IUmbra" "${inc}Platform/Occlusion/" \
    -- Runtime Classes Game $host Platform/ScriptRuntime Platform/ClassLibrary Platform/Sound \
    Platform/GameCenter Platform/Kits
forbid "only tests include the test support" "${inc}Runtime/Testing/" \
    -- $engine Platform Classes Game
forbid "memory reaches the utilities over it through its allocator calls" "${inc}Runtime/Utilities/" \
    -- Runtime/Allocator
forbid "memory and utilities do not include threads over them" "${inc}Runtime/Threads/" \
    -- Runtime/Allocator Runtime/Utilities
forbid "memory, threads and utilities do not include file access over them" "${inc}Runtime/Files/" \
    -- Runtime/Allocator Runtime/Threads Runtime/Utilities
forbid "the foundation does not include serialization over it" "${inc}Runtime/Serialize/" \
    -- $foundation
forbid "the object types stand on the foundation only" \
    "${inc}(Runtime/($over_object_types)|Platform|Classes|Game)/" -- Runtime/ObjectTypes
forbid "serialization reaches the object model through its calls" "${inc}Runtime/BaseClasses/" \
    --except "$(files Runtime/Serialize/ScriptFields)" -- Runtime/Serialize
forbid "the object model does not include the game code over it" "${inc}Runtime/GameCode/" \
    -- Runtime/BaseClasses
forbid "the player loop reaches input through its frame calls" "${inc}Runtime/Input/" \
    -- Runtime/GameCode
forbid "the game code reaches cameras through its frame calls" "${inc}Runtime/Camera/" \
    -- Runtime/GameCode
forbid "script hosting does not include the script components over it" "${inc}Runtime/Mono/" \
    -- Runtime/Scripting
forbid "the GUI engine reaches the windows through its window calls" \
    "${inc}Runtime/IMGUI/GUIWindows/" -- Runtime/IMGUI/Engine
forbid "the graphics library reaches a camera's drawing members through its render calls" \
    "${inc}Runtime/Camera/RenderLoops/" -- Runtime/Graphics Runtime/Shaders Runtime/IMGUI/LegacyGUI
forbid "the graphics library reaches the procedural materials through the shaders' calls" \
    "${inc}Runtime/Shaders/Substance/" -- Runtime/Graphics
forbid "the graphics library and the shaders do not include the legacy GUI over them" \
    "${inc}Runtime/IMGUI/LegacyGUI/" -- Runtime/Graphics Runtime/Shaders
forbid "the web request includes nothing of the front end around it" \
    "${inc}Classes/([A-Za-z]+\.h|UI/|Tavix/[A-Za-z]+\.h)" -- Classes/Tavix/WebRequest
forbid "animation stands on serialization and the object model" "${inc}Runtime/Animation/" \
    -- $foundation Runtime/BaseClasses Runtime/Serialize
forbid "the animation kernels know no engine object" \
    "${inc}Runtime/(BaseClasses|GameCode|Serialize/(PersistentManager|SerializedFile)|Scripting|Mono|ScriptingAPI|Graphics|GfxDevice)" \
    -- Runtime/Animation/Evaluation Runtime/Animation/Controller
forbid "the compiled animation data does not include the kernels over it" \
    "${inc}Runtime/Animation/(Evaluation|Controller)/" -- Runtime/Animation/Constants
forbid "the kernels do not include the controller step over them" \
    "${inc}Runtime/Animation/Controller/" -- Runtime/Animation/Evaluation
forbid "script-field serialization asks script hosting through its own interface" \
    "${inc}Runtime/Mono/" -- Runtime/Serialize/ScriptFields
forbid "serialization stores the GUI style's values, never the GUI over it" "${inc}Runtime/IMGUI/" \
    -- Runtime/Serialize
forbid "the game's data and services reach the level map through its calls" \
    "${inc}Game/Screens/" --except "$(files Game/Services/Debug)" -- Game/Data Game/Services Game/Audio
forbid "the game's sounds reach the saved switches through their calls" \
    "${inc}Game/(Data|Services|Screens|Online)/" -- Game/Audio
forbid "the game's JSON library stands on the class library alone" \
    "${inc}Game/(Board|Audio|Services|Screens|Online|Data/(Records|Levels|Achievements|Content|Scene|Level|Services))/" \
    -- Game/Data/Json
forbid "the service adapters reach the remote settings through their calls" \
    "${inc}Game/(Audio|Services|Screens|Online|Data/(Records|Levels|Achievements|Content|Scene|Level))/" \
    -- Game/Data/Services
forbid "the game's data reaches the services through their calls" "${inc}Game/Services/" \
    -- Game/Data
}

# One place for each fact.
code="Runtime Platform Classes Game Tools"
# shellcheck disable=SC2086
{
forbid "the engine version is written in Runtime/Utilities/EngineVersion.h" '5\.1\.3f1' \
    --except Runtime/Utilities/EngineVersion.h -- $code
forbid "the data folder's file names are written in Runtime/Serialize/DataFolderFiles.h" \
    '"mainData"|sharedassets' --except Runtime/Serialize/DataFolderFiles.h -- $code
forbid "hide flags are named in Runtime/ObjectTypes/HideFlags.h" \
    'HideFlags\([[:space:]]*(0x)?[0-9]|GetHideFlags\(\)[[:space:]]*&[[:space:]]*(0x)?[0-9]|(kHideFlag[A-Z][A-Za-z]*|[A-Za-z_]*HideFlags?)[[:space:]]*=[[:space:]]*(0x)?[0-9]' \
    --except Runtime/ObjectTypes/HideFlags.h -- $code
forbid "field meta flags are named in Runtime/Utilities/TransferOptions.h" \
    'FieldMetaFlags\([[:space:]]*(0x)?[0-9]|[Mm]etaFlags[[:space:]]*&[[:space:]]*(0x)?[0-9]|k[A-Za-z]*Animatable[A-Za-z]*[[:space:]]*=' \
    --except Runtime/Utilities/TransferOptions.h -- $code
forbid "pause states are named in Runtime/Misc/Player.h" \
    'GetPlayerPause\(\)[[:space:]]*[!=]=[[:space:]]*[0-9]|PlayerSetPauseState\([[:space:]]*[0-9]' -- $code
}

exit $failed
