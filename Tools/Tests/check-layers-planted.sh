#!/usr/bin/env bash
# The layer check on a small tree: clean, it passes; with one line planted for
# each rule, every planted line is reported at its place.
set -u
check=$(cd "$(dirname "$0")/.." && pwd)/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

# file | planted line
cases=$(cat <<'CASES'
Runtime/Platform/iPhone/EngineUtilities.cpp|#include "Classes/DeviceIdentification.h"
Platform/Host/HostTime.cpp|#include "Runtime/Threads/Mutex.h"
Runtime/Threads/Thread.cpp|#include "Platform/ScriptRuntime/ScriptRuntime.h"
Platform/ScriptRuntime/ScriptRuntime.cpp|#include "Runtime/BaseClasses/GameObject.h"
Platform/Kits/Tweening/Tweening.cpp|#include "Game/Board/Pieces/DefaultTile.h"
Runtime/ScriptingAPI/Transform.cpp|#include "Platform/Kits/Tweening/Tweening.h"
Runtime/Utilities/Logging.cpp|#include "Runtime/Files/FileSystem.h"
Runtime/Allocator/MemoryManager.cpp|#include "Runtime/Threads/Mutex.h"
Runtime/Allocator/TLSFPool.cpp|#include "Runtime/Utilities/Logging.h"
Runtime/Math/AnimationCurve.cpp|#include "Runtime/Serialize/SerializeTraits.h"
Runtime/ObjectTypes/ObjectDefines.cpp|#include "Runtime/Serialize/SerializeTraits.h"
Runtime/Serialize/SerializedFile.cpp|#include "Runtime/BaseClasses/GameObject.h"
Runtime/BaseClasses/GameObject.cpp|#include "Runtime/GameCode/UnloadUnusedAssets.h"
Runtime/BaseClasses/Component.cpp|#include <Runtime/GameCode/TimeManager.h>
Runtime/BaseClasses/Transform.cpp|#include "../GameCode/TimeManager.h"
Classes/PlayerMain.cpp|#include "Runtime/Misc/../GameCode/PlayerLoop.h"
Runtime/Serialize/ScriptFields/SerializationCommands.cpp|  #include "Runtime/Mono/MonoManager.h"
Runtime/Serialize/ScriptFields/ScriptBuiltinValues.h|#include "Runtime/IMGUI/GUIStyle.h"
Game/Data/Levels/GroupMapView.cpp|#include "Game/Screens/Map/LevelMapNode.h"
Game/Audio/SoundSource.cpp|#include "Game/Services/ProgressManager.h"
Game/Data/Json/JsonNode.cpp|#include "Game/Board/Shared/GameLog.h"
Game/Data/Services/ServiceAdapters.cpp|#include "Game/Services/JsonFileStore.h"
Game/Data/Scene/MenuWidgets.cpp|#include "Game/Services/ProgressManager.h"
Runtime/Shaders/ShaderLab.cpp|#include "Runtime/IMGUI/LegacyGUI/GUIElement.h"
Platform/Metal/MetalDevice.cpp|#include "Runtime/GfxDevice/GfxDevice.h"
Platform/Media/VideoBuffers.cpp|#include "Platform/ScriptRuntime/ScriptRuntime.h"
Platform/Sound/SoundMixer.cpp|#include "Runtime/UI/Canvas.h"
Runtime/Camera/CameraCulling.cpp|#include "Platform/Occlusion/OcclusionKit.h"
Runtime/GameCode/PlayerLoop.cpp|#include "Runtime/Testing/LogCapture.h"
Runtime/ScriptingAPI/Application.cpp|constexpr const char* kVersion = "5.1.3f1";
Runtime/Misc/Player.cpp|    Load("mainData");
Runtime/GameCode/LevelLoading.cpp|    FormatString("sharedassets%d.assets", index);
Runtime/Streaming/AssetBundleManifest.cpp|    SetHideFlags(61);
Runtime/Misc/Player.cpp|    return (object.GetHideFlags() & 4) != 0;
Runtime/Mono/ScriptObjectQueries.cpp|const int kHideFlagHiddenFromQueries = 4;
Runtime/UI/CanvasDrawing.cpp|constexpr int kCanvasHideFlags = 61;
Runtime/Platform/iPhone/FrontEndEntryPoints.cpp|    return GetPlayerPause() == 2;
Runtime/Animation/Animator/Animator.cpp|    transfer.Transfer(m_Speed, "m_Speed", FieldMetaFlags(0x800000u));
Runtime/Animation/Binding/AnimationBinding.cpp|    if ((record.metaFlags & 0x800000u) != 0)
Runtime/Animation/Legacy/LegacyCurveBinding.cpp|constexpr uint32_t kNotAnimatable = 0x800000u;
CASES
)

while IFS='|' read -r file line; do
    mkdir -p "$tree/$(dirname "$file")"
    printf '#include <cstdint>\n' >"$tree/$file"
done <<<"$cases"
if ! "$check" "$tree"; then
    echo "the clean tree was reported"
    failed=1
fi

expected=()
while IFS='|' read -r file line; do
    printf '%s\n' "$line" >>"$tree/$file"
    expected+=("$file:$(wc -l <"$tree/$file"):")
done <<<"$cases"
report=$("$check" "$tree")
for place in "${expected[@]}"; do
    if ! grep -qF -- "$place" <<<"$report"; then
        echo "not reported: $place"
        failed=1
    fi
done
exit $failed
