// Stored LOD groups, occlusion portals, occlusion areas and scene settings
// over untrusted bytes. The first byte picks the reader (value % 3: 0 native,
// 1 byte-swapped, 2 matched against the class's own type tree) and the class
// (value / 3 % 4: LOD group, portal, area, scene settings); the rest is the
// stored form. Whatever the bytes, what the object writes reads back into an
// object that writes the same bytes, a LOD group keeps at most eight levels
// after the consistency check, and a component then joins an active game
// object beside a sprite renderer (a group registers with the scene's LOD
// group manager) and leaves it again; scene settings are destroyed.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/OcclusionComponents.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
template <class T>
void Play(int reader, const uint8_t* data, size_t size)
{
    T* object = FuzzNewObject<T>();
    FuzzReadObject(reader, data, size, *object, &FuzzNewObject<T>);
    // Only objects that name no game object: a copy would name the same one.
    if (object->GetGameObjectPtr() != nullptr)
    {
        object->CheckConsistency();
        DestroyObjectImmediate(object);
        return;
    }
    FuzzCheckRoundTrip(*object);
    object->CheckConsistency();
    if constexpr (std::is_same_v<T, LODGroup>)
    {
        if (object->GetLODCount() > kMaximumLODLevels)
            __builtin_trap();
    }
    const char* components[] = {"Transform", "SpriteRenderer"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Host", true, 0, components, 2);
    gameObject.AttachComponentAndNotify(*object);
    object->OnAfterLoad(kDidLoadFromDisk);
    Renderer::UpdateDirtyRenderers();
    DestroyObjectImmediate(&gameObject);
}
void PlaySceneSettings(int reader, const uint8_t* data, size_t size)
{
    SceneSettings* settings = FuzzNewObject<SceneSettings>();
    FuzzReadObject(reader, data, size, *settings, &FuzzNewObject<SceneSettings>);
    FuzzCheckRoundTrip(*settings);
    DestroySingleObject(settings);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartGameObjects();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    switch (data[0] / 3 % 4)
    {
        case 0:
            Play<LODGroup>(reader, data + 1, size - 1);
            break;
        case 1:
            Play<OcclusionPortal>(reader, data + 1, size - 1);
            break;
        case 2:
            Play<OcclusionArea>(reader, data + 1, size - 1);
            break;
        default:
            PlaySceneSettings(reader, data + 1, size - 1);
            break;
    }
    return 0;
}

// A group of three levels with a fade band, a closed portal, a reset area
// and scene settings naming two renderers and a portal, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartGameObjects();
    LODGroup* group = FuzzNewObject<LODGroup>();
    group->ResetFromContext();
    group->m_FadeMode = 1;
    group->m_LODs[0].fadeTransitionWidth = 0.5f;
    group->m_LODs[1].renderers.push_back(LODRenderer{});
    OcclusionPortal* portal = FuzzNewObject<OcclusionPortal>();
    portal->m_Open = false;
    OcclusionArea* area = FuzzNewObject<OcclusionArea>();
    area->Reset();
    const std::vector<uint8_t> groupBytes = WriteObjectToBytes(*group);
    const std::vector<uint8_t> portalBytes = WriteObjectToBytes(*portal);
    const std::vector<uint8_t> areaBytes = WriteObjectToBytes(*area);
    SceneSettings* settings = FuzzNewObject<SceneSettings>();
    settings->SetPVSObjects(dynamic_array<PPtr<Object>>(2, kMemTempAlloc));
    settings->SetPVSPortals(dynamic_array<PPtr<OcclusionPortal>>(1, kMemTempAlloc));
    const std::vector<uint8_t> settingsBytes = WriteObjectToBytes(*settings);
    DestroySingleObject(settings);
    DestroySingleObject(area);
    DestroySingleObject(portal);
    DestroySingleObject(group);
    return {
        {"group-native", FuzzJoin({0}, groupBytes)},
        {"group-swapped", FuzzJoin({1}, groupBytes)},
        {"group-type-tree", FuzzJoin({2}, groupBytes)},
        {"portal-native", FuzzJoin({3}, portalBytes)},
        {"portal-type-tree", FuzzJoin({5}, portalBytes)},
        {"area-native", FuzzJoin({6}, areaBytes)},
        {"area-type-tree", FuzzJoin({8}, areaBytes)},
        {"settings-native", FuzzJoin({9}, settingsBytes)},
        {"settings-swapped", FuzzJoin({10}, settingsBytes)},
        {"settings-type-tree", FuzzJoin({11}, settingsBytes)},
    };
}
