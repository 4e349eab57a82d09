#!/usr/bin/env bash
# The layer check on a small tree with a layer file of its own: clean, and
# with includes of what each library stands on (directly or through others,
# and its tests anything), it passes; with one line planted for each rule,
# every planted line is reported at its place, an undeclared include with the
# libraries and the header named. A listed include passes, and once gone is
# named for removal.
set -u
check=$(cd "$(dirname "$0")/.." && pwd)/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

mkdir -p "$tree/Tools"
cat >"$tree/Tools/layers.txt" <<'LAYERS'
# library | folders | stands on | installed by
TavixFoundation | Runtime/Utilities | |
TavixThreads | Runtime/Threads | TavixFoundation |
TavixFiles | Runtime/Files | TavixThreads |
TavixCore | Runtime/GameCode | TavixFiles | TavixInput
TavixInput | Runtime/Input | TavixCore |
TavixAnimation | Runtime/Animation/Constants | TavixCore |
TavixAnimationEvaluation | Runtime/Animation/Evaluation | TavixAnimation |
TavixGIKit | Platform/GI | TavixFoundation |
TavixGI | Runtime/GI | TavixGIKit TavixCore |
TavixOcclusion | Platform/Occlusion | TavixCore |
TavixPlayer | Runtime/Misc | TavixInput TavixGI TavixOcclusion |
TavixTweening | Platform/Kits/Tweening | TavixPlayer |
TavixGame | Game | TavixTweening |
TavixFrontEnd | Classes | TavixGame |
LAYERS

# file | line that passes
passing=$(cat <<'CASES'
Runtime/Files/File.cpp|#include "Runtime/Utilities/Logging.h"
Runtime/GameCode/PlayerLoop.cpp|#include "Runtime/Threads/Mutex.h"
Runtime/Misc/Player.cpp|#include "Runtime/GI/GISceneManager.h"
Runtime/GI/GISceneManager.cpp|#include "Platform/GI/GIKit.h"
Runtime/Input/InputManager.cpp|#include <vector>
Runtime/Input/Tests/InputTests.cpp|#include "Classes/TavixAppController.h"
Game/Board/Tile.cpp|#include "Platform/Kits/Tweening/Tweening.h"
Classes/Tavix/Frame.cpp|#include "Runtime/GameCode/PlayerLoop.h"
Game/Data/Levels/GroupMapView.cpp|#include "Game/Board/Tile.h"
Runtime/Utilities/Old.cpp|#include "Runtime/Threads/Mutex.h"
CASES
)
# file | planted line
cases=$(cat <<'CASES'
Runtime/Threads/Thread.cpp|#include "Runtime/Files/File.h"
Runtime/GameCode/TimeManager.cpp|#include <Runtime/Input/InputManager.h>
Runtime/Animation/Constants/Blob.cpp|#include "Runtime/Animation/Evaluation/Clip.h"
Runtime/Utilities/Logging.cpp|#include "Classes/TavixAppController.h"
Runtime/Files/FileSystem.cpp|#include "Game/Board/Tile.h"
Game/Services/JsonFileStore.cpp|#include "Runtime/Utilities/JSONReader.h"
Game/Board/Pieces/DefaultTile.cpp|#include <Runtime/GameCode/PlayerLoop.h>
Runtime/Input/TouchPool.cpp|#include "Runtime/Misc/../GameCode/PlayerLoop.h"
Runtime/Misc/PlayerMain.cpp|#include <btBulletDynamicsCommon.h>
Runtime/Misc/PlayerGI.cpp|#include "Platform/GI/GIKit.h"
Runtime/Misc/Culling.cpp|#include "Platform/Occlusion/OcclusionKit.h"
Classes/TavixKits.cpp|#include "Platform/Kits/Tweening/Tweening.h"
Runtime/Animation/Evaluation/Pose.cpp|#include "Runtime/GameCode/TimeManager.h"
Runtime/Utilities/Version.cpp|constexpr const char* kVersion = "5.1.3f1";
Runtime/Misc/Player.cpp|    Load("mainData");
Runtime/GameCode/LevelLoading.cpp|    FormatString("sharedassets%d.assets", index);
Runtime/Input/Flags.cpp|    SetHideFlags(61);
Runtime/Misc/Player.cpp|    return (object.GetHideFlags() & 4) != 0;
Runtime/Input/Queries.cpp|const int kHideFlagHiddenFromQueries = 4;
Runtime/Input/Canvas.cpp|constexpr int kCanvasHideFlags = 61;
Runtime/Misc/Pause.cpp|    return GetPlayerPause() == 2;
Runtime/Animation/Constants/Speed.cpp|    transfer.Transfer(m_Speed, "m_Speed", FieldMetaFlags(0x800000u));
Runtime/Animation/Constants/Binding.cpp|    if ((record.metaFlags & 0x800000u) != 0)
Runtime/Animation/Constants/Curve.cpp|constexpr uint32_t kNotAnimatable = 0x800000u;
CASES
)

while IFS='|' read -r file line; do
    mkdir -p "$tree/$(dirname "$file")"
    printf '#include <cstdint>\n' >"$tree/$file"
done <<<"$cases"$'\n'"$passing"
while IFS='|' read -r file line; do
    printf '%s\n' "$line" >>"$tree/$file"
done <<<"$passing"
echo "Runtime/Utilities/Old.cpp Runtime/Threads/Mutex.h" >"$tree/Tools/include-knots.txt"
report=$("$check" "$tree")
if [ $? != 0 ] || [ -n "$report" ]; then
    echo "the clean tree was reported:"
    echo "$report"
    failed=1
fi

expected=()
while IFS='|' read -r file line; do
    printf '%s\n' "$line" >>"$tree/$file"
    expected+=("$file:$(wc -l <"$tree/$file"):")
done <<<"$cases"
# A game folder named as another with a plural.
mkdir -p "$tree/Game/Screens/Level"
expected+=("Game/Data/Levels: named as Game/Screens/Level")
report=$("$check" "$tree")
for place in "${expected[@]}" \
    "<- TavixThreads does not stand on TavixFiles (Runtime/Files/File.h)" \
    "<- TavixCore does not stand on TavixInput (Runtime/Input/InputManager.h)"; do
    if ! grep -qF -- "$place" <<<"$report"; then
        echo "not reported: $place"
        failed=1
    fi
done

# A listed include that is gone is named.
sed -i '$d' "$tree/Runtime/Utilities/Old.cpp"
if ! "$check" "$tree" | grep -qF "  Runtime/Utilities/Old.cpp Runtime/Threads/Mutex.h"; then
    echo "a gone listed include was not named"
    failed=1
fi
exit $failed
