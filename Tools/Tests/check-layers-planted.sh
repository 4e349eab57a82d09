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
TavixUtilities | Foundation/Utilities | |
TavixThreads | Foundation/Threads | TavixUtilities |
TavixFiles | Foundation/Files | TavixThreads |
TavixGameCode | Runtime/GameCode | TavixFiles | TavixInput
TavixInput | Runtime/Input | TavixGameCode |
TavixAnimationConstants | Runtime/Animation/Constants | TavixGameCode |
TavixAnimationEvaluation | Runtime/Animation/Evaluation | TavixAnimationConstants |
TavixGIKit | Kits/GIKit | TavixUtilities |
TavixGI | Runtime/GI | TavixGIKit TavixGameCode |
TavixOcclusion | Kits/Occlusion | TavixGameCode |
TavixPlayer | Runtime/Player | TavixInput TavixGI TavixOcclusion |
TavixTweening | GameKits/Tweening | TavixPlayer |
TavixGame | Game | TavixTweening |
TavixFrontEnd | Classes | TavixGame |
LAYERS

# file | line that passes
passing=$(cat <<'CASES'
Foundation/Files/File.cpp|#include "Foundation/Utilities/Logging.h"
Runtime/GameCode/PlayerLoop.cpp|#include "Foundation/Threads/Mutex.h"
Runtime/Player/Player.cpp|#include "Runtime/GI/GISceneManager.h"
Runtime/GI/GISceneManager.cpp|#include "Kits/GIKit/GIKit.h"
Runtime/Input/InputManager.cpp|#include <vector>
Runtime/Input/Tests/InputTests.cpp|#include "Classes/FrontEnd/TavixAppController.h"
Game/Board/Tile.cpp|#include "GameKits/Tweening/Tweening.h"
Classes/FrontEnd/Tavix/Frame.cpp|#include "Runtime/GameCode/PlayerLoop.h"
Game/Data/Levels/GroupMapView.cpp|#include "Game/Board/Tile.h"
Foundation/Utilities/Old.cpp|#include "Foundation/Threads/Mutex.h"
CASES
)
# file | planted line
cases=$(cat <<'CASES'
Foundation/Threads/Thread.cpp|#include "Foundation/Files/File.h"
Runtime/GameCode/TimeManager.cpp|#include <Runtime/Input/InputManager.h>
Runtime/Animation/Constants/Blob.cpp|#include "Runtime/Animation/Evaluation/Clip.h"
Foundation/Utilities/Logging.cpp|#include "Classes/FrontEnd/TavixAppController.h"
Foundation/Files/FileSystem.cpp|#include "Game/Board/Tile.h"
Game/Services/JsonFileStore.cpp|#include "Foundation/Utilities/JSONReader.h"
Game/Board/Pieces/DefaultTile.cpp|#include <Runtime/GameCode/PlayerLoop.h>
Runtime/Input/TouchPool.cpp|#include "Runtime/Player/../GameCode/PlayerLoop.h"
Runtime/Player/PlayerMain.cpp|#include <btBulletDynamicsCommon.h>
Runtime/Player/PlayerGI.cpp|#include "Kits/GIKit/GIKit.h"
Runtime/Player/Culling.cpp|#include "Kits/Occlusion/OcclusionKit.h"
Classes/TavixKits.cpp|#include "GameKits/Tweening/Tweening.h"
Runtime/Animation/Evaluation/Pose.cpp|#include "Runtime/GameCode/TimeManager.h"
Foundation/Utilities/Version.cpp|constexpr const char* kVersion = "5.1.3f1";
Runtime/Player/Player.cpp|    Load("mainData");
Runtime/GameCode/LevelLoading.cpp|    FormatString("sharedassets%d.assets", index);
Runtime/Input/Flags.cpp|    SetHideFlags(61);
Runtime/Player/Player.cpp|    return (object.GetHideFlags() & 4) != 0;
Runtime/Input/Queries.cpp|const int kHideFlagHiddenFromQueries = 4;
Runtime/Input/Canvas.cpp|constexpr int kCanvasHideFlags = 61;
Runtime/Player/Pause.cpp|    return GetPlayerPause() == 2;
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
echo "Foundation/Utilities/Old.cpp Foundation/Threads/Mutex.h" >"$tree/Tools/include-knots.txt"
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
    "<- TavixThreads does not stand on TavixFiles (Foundation/Files/File.h)" \
    "<- TavixGameCode does not stand on TavixInput (Runtime/Input/InputManager.h)"; do
    if ! grep -qF -- "$place" <<<"$report"; then
        echo "not reported: $place"
        failed=1
    fi
done

# A listed include that is gone is named.
sed -i '$d' "$tree/Foundation/Utilities/Old.cpp"
if ! "$check" "$tree" | grep -qF "  Foundation/Utilities/Old.cpp Foundation/Threads/Mutex.h"; then
    echo "a gone listed include was not named"
    failed=1
fi
exit $failed
