#!/usr/bin/env bash
# Checks that the engine's libraries link only downward: for every archive of
# the layer list below (lowest first) under BUILD, no symbol it leaves
# undefined may be defined only by a higher layer. Prints each such link as
# "lower -> higher: symbol" and exits 1 when there is one. Symbols that no
# listed archive defines (the C++ library, Debian's libraries) are not checked.
# KNOTS (default: Tools/link-knots.txt) lists the back-links still to untangle,
# one "lower higher symbol" a line: they pass, and a listed link that no
# longer exists is named so that it leaves the list.
# With --print instead of KNOTS it prints every back-link in the list's form.
# The libraries' own link lists, as CMake wrote them (TavixLibraryLinks.txt
# under BUILD, "library dependency" a line), must also name only lower
# layers: the higher libraries that install a library's calls are named with
# tavix_installed_by, which links them into the executables instead.
set -u
build=${1:?usage: check-links.sh BUILD [KNOTS | --print]}
knots=${2:-$(cd "$(dirname "$0")" && pwd)/link-knots.txt}
nm=${NM:-nm}

# The layers, lowest first: each library may use the ones before it.
# TAVIX_LAYERS and TAVIX_SUPPORT replace the lists (the check's own test).
layers=(
    TavixHost TavixGLContext TavixMetal TavixMedia TavixSubstanceKit
    TavixCallTable TavixAllocator TavixFoundation TavixThreads TavixFiles TavixMath TavixScriptRuntime TavixClassLibrary TavixSound TavixPhysics3DKit TavixNetworkKit TavixGIKit
    TavixGameCenterService TavixNavMeshRuntime
    TavixObjectTypes TavixSerialize TavixObjectModel TavixCore TavixInput TavixCamera TavixCloudWebService TavixScripting TavixMono
    TavixScriptFields TavixNetwork
    TavixAnimation TavixAnimationEvaluation TavixAnimationController TavixImage TavixStreaming
    TavixGfxDevice TavixGfxGLES TavixGfxMetal TavixMesh TavixShaders TavixGraphics TavixSubstance
    TavixLegacyGUI TavixRenderLoops
    TavixAnimationAssets TavixAnimationBinding TavixAnimationEvents TavixAnimationBehaviours
    TavixAnimationLegacy TavixAnimator TavixAudio TavixParticleSystem TavixTextRendering
    TavixIMGUI TavixGUIWindows TavixWebRequest TavixScriptingAPI TavixManagedGUI TavixUI TavixOcclusion TavixDynamics
    TavixNavMeshCrowd TavixNavMeshCarving TavixNavMesh TavixTerrain TavixTerrainPhysics TavixGI
    TavixPhysics2D TavixPlayer
    TavixConversionTracking TavixKitJson TavixGestures TavixLocalisation TavixSocialKit
    TavixCloudKit TavixStoreKit TavixServiceSdks TavixStoreSupport TavixSupportKit
    TavixTweening TavixGameImageEffects TavixGameBoard TavixGameAudio TavixGameJson
    TavixGameServiceAdapters TavixGameData TavixGameServices TavixGameMap TavixGameOnline
    TavixGameScreens TavixGameDebug TavixGameSamples
    TavixDataBuilder TavixEntryPoints TavixFrontEnd
)
# Test support, linked only into test executables: on top of every layer.
support=(TavixTestMain)
if [ -n "${TAVIX_LAYERS:-}" ]; then
    read -r -a layers <<<"$TAVIX_LAYERS"
    read -r -a support <<<"${TAVIX_SUPPORT:-}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every engine archive under BUILD must have its place, or it would pass unseen
# (a library whose link list names no engine library is in no list of CMake's).
placed=" ${layers[*]} ${support[*]} "
unplaced=$(find "$build" -name 'libTavix*.a' | sed 's#.*/lib##; s#\.a$##' | sort -u |
    while read -r lib; do
        [[ $placed == *" $lib "* ]] || echo "$lib"
    done)
# Test support sits on top, so that no library leans on it either.
checked=("${layers[@]}" "${support[@]}")
missing=0
for ((i = 0; i < ${#checked[@]}; ++i)); do
    lib=${checked[$i]}
    archive=$(find "$build" -name "lib$lib.a" -print -quit)
    if [ -z "$archive" ]; then
        echo "no archive lib$lib.a under $build"
        missing=1
        continue
    fi
    # name type: defined (any kind, weak included) and undefined symbols.
    "$nm" -gP "$archive" 2>/dev/null |
        awk -v i="$i" 'NF >= 2 && $2 != "w" && $2 != "v" { print i, ($2 == "U" ? "U" : "D"), $1 }'
done >"$work/symbols"
[ "$missing" = 0 ] || exit 2

# lower higher symbol, for each symbol a layer needs that only higher ones define.
awk '
    $2 == "D" { if (!($3 in lowest) || $1 < lowest[$3]) lowest[$3] = $1; next }
    { need[$1 " " $3] = 1 }
    END {
        for (key in need) {
            split(key, part, " ")
            if ((part[2] in lowest) && lowest[part[2]] > part[1])
                print part[1], lowest[part[2]], part[2]
        }
    }' "$work/symbols" |
    while read -r low high symbol; do
        echo "${checked[$low]} ${checked[$high]} $symbol"
    done | sort -u >"$work/found"
if [ "$knots" = --print ]; then
    cat "$work/found"
    exit 0
fi

known=$(sed 's/#.*//; /^[[:space:]]*$/d' "$knots" 2>/dev/null | awk '{ print $1, $2, $3 }' | sort -u)
failed=0
report() {
    while read -r low high symbol; do
        echo "$1$low -> $high: $(echo "$symbol" | c++filt)"
    done
}
new=$(comm -23 "$work/found" <(echo "$known" | sed '/^$/d'))
gone=$(comm -13 "$work/found" <(echo "$known" | sed '/^$/d'))
if [ -n "$new" ]; then
    echo "Links that point up the layers:"
    echo "$new" | report "  "
    failed=1
fi
if [ -n "$gone" ]; then
    echo "Untangled links still listed in $knots (remove them):"
    echo "$gone" | report "  "
fi
lists=$build/TavixLibraryLinks.txt
if [ -f "$lists" ]; then
    upward=$(awk -v order="${layers[*]}" '
        BEGIN { n = split(order, layer, " "); for (i = 1; i <= n; ++i) at[layer[i]] = i }
        ($1 in at) && ($2 in at) && at[$2] > at[$1] { print "  " $1 " lists " $2 }' "$lists")
    if [ -n "$upward" ]; then
        echo "Link lists that name a higher layer (name it with tavix_installed_by):"
        echo "$upward"
        failed=1
    fi
    # So would a library that only the link lists name.
    unplaced+=$'\n'$(awk -v order="${layers[*]} ${support[*]}" '
        BEGIN { n = split(order, layer, " "); for (i = 1; i <= n; ++i) at[layer[i]] = 1 }
        { for (f = 1; f <= 2; ++f) if ($f ~ /^Tavix/ && !($f in at)) print $f }' "$lists")
fi
unplaced=$(echo "$unplaced" | sed '/^$/d' | sort -u)
if [ -n "$unplaced" ]; then
    echo "Libraries missing from the layer list of $0:"
    echo "$unplaced" | sed 's/^/  /'
    failed=1
fi
count=$(echo "$known" | sed '/^$/d' | wc -l)
echo "$count known back-links to untangle ($knots)"
exit $failed
