// A scene's look over untrusted bytes: stored render settings, halos,
// projectors, flares, lens flares and reflection probes. The first byte picks
// the reader (value % 3: 0 native, 1 byte-swapped, 2 matched against the
// class's own type tree) and the class (value / 3 % 7: render settings, halo,
// projector, flare, lens flare, reflection probe, skybox); the rest is the stored form. Whatever
// the bytes, what the object writes reads back into an object that writes the same bytes; render
// settings then repair themselves, load (ambient probe, fog, halo texture, default reflection) and
// answer a fog factor in [0, 1]; a halo joins an active game object, registers with the scene's
// halo manager, is drawn by a camera and leaves again; a repaired projector draws for a camera and
// leaves the render registry with its object; a flare draws its elements for a source (whatever its
// layout and image indices), and a lens flare takes a slot while on an active object and frees it
// when destroyed; a reflection probe queues its render, is blended for a renderer and leaves the
// probes manager with its object.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Halo.h"
#include "Runtime/Graphics/Projector.h"
#include "Runtime/Graphics/ReflectionProbe.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
void Setup()
{
    static const bool s_Ready = []
    {
        FuzzStartClassesWithNullDevice();
        CreateMessageHandler();
        ResolveMessageHandlers();
        if (GetManagerPtrFromContext(kHaloManagerSlot) == nullptr)
            SetManagerInContext(kHaloManagerSlot, FuzzNewObject<HaloManager>());
        return true;
    }();
    (void)s_Ready;
}

void PlaySettings(int reader, const uint8_t* data, size_t size)
{
    RenderSettings* settings = FuzzNewObject<RenderSettings>();
    FuzzReadObject(reader, data, size, *settings, &FuzzNewObject<RenderSettings>);
    FuzzCheckRoundTrip(*settings);
    settings->CheckConsistency();
    settings->OnAfterLoad(kDefaultAwakeFromLoad);
    const float fog = settings->CalcFogFactor(100.0f);
    if (!(fog >= 0.0f && fog <= 1.0f))
        __builtin_trap();
    DestroySingleObject(settings);
}

void PlayHalo(int reader, const uint8_t* data, size_t size)
{
    Halo* halo = FuzzNewObject<Halo>();
    FuzzReadObject(reader, data, size, *halo, &FuzzNewObject<Halo>);
    // Only halos that name no game object: a copy would name the same one.
    if (halo->GetGameObjectPtr() != nullptr)
    {
        DestroyObjectImmediate(halo);
        return;
    }
    FuzzCheckRoundTrip(*halo);
    const char* components[] = {"Transform", "Camera"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Host", true, 0, components, 2);
    gameObject.AttachComponentAndNotify(*halo);
    halo->OnAfterLoad(kDefaultAwakeFromLoad);
    auto* manager = static_cast<HaloManager*>(GetManagerPtrFromContext(kHaloManagerSlot));
    if (halo->GetEnabled() && manager->GetHalos().empty())
        __builtin_trap();
    auto* camera = static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
    GetRenderRegistry().SetCurrentCamera(camera);
    CullResults results;
    manager->RenderRenderable(results, GetShaderGlobalState());
    GetRenderRegistry().SetCurrentCamera(nullptr);
    DestroyObjectImmediate(&gameObject);
    if (!manager->GetHalos().empty())
        __builtin_trap();
}
void PlayProjector(int reader, const uint8_t* data, size_t size)
{
    Projector* projector = FuzzNewObject<Projector>();
    FuzzReadObject(reader, data, size, *projector, &FuzzNewObject<Projector>);
    if (projector->GetGameObjectPtr() != nullptr)
    {
        DestroyObjectImmediate(projector);
        return;
    }
    FuzzCheckRoundTrip(*projector);
    projector->CheckConsistency();
    const char* components[] = {"Transform", "Camera"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Host", true, 0, components, 2);
    gameObject.AttachComponentAndNotify(*projector);
    projector->OnAfterLoad(kDefaultAwakeFromLoad);
    auto* camera = static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
    GetRenderRegistry().SetCurrentCamera(camera);
    CullResults results;
    projector->RenderRenderable(results, GetShaderGlobalState());
    GetRenderRegistry().SetCurrentCamera(nullptr);
    DestroyObjectImmediate(&gameObject);
    for (const auto& [order, renderable] : GetRenderRegistry().GetRenderCallbacks())
        if (renderable == static_cast<Renderable*>(projector))
            __builtin_trap();
}
void PlayFlare(int reader, const uint8_t* data, size_t size)
{
    Flare* flare = FuzzNewObject<Flare>();
    FuzzReadObject(reader, data, size, *flare, &FuzzNewObject<Flare>);
    FuzzCheckRoundTrip(*flare);
    flare->OnAfterLoad(kDefaultAwakeFromLoad);
    FlareSlot slot{};
    slot.color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    ChannelAssigns channels;
    flare->Render(Vector3f(1.0f, 2.0f, -10.0f), slot, channels, 0.5f);
    DestroySingleObject(flare);
}

void PlayLensFlare(int reader, const uint8_t* data, size_t size)
{
    LensFlare* lens = FuzzNewObject<LensFlare>();
    FuzzReadObject(reader, data, size, *lens, &FuzzNewObject<LensFlare>);
    if (lens->GetGameObjectPtr() != nullptr)
    {
        DestroyObjectImmediate(lens);
        return;
    }
    FuzzCheckRoundTrip(*lens);
    const char* components[] = {"Transform"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Host", true, 0, components, 1);
    gameObject.AttachComponentAndNotify(*lens);
    lens->OnAfterLoad(kDefaultAwakeFromLoad);
    const int slot = lens->GetSlot();
    if (lens->GetEnabled() != (slot != -1))
        __builtin_trap();
    DestroyObjectImmediate(&gameObject);
    if (slot != -1 && GetFlareManager().GetSlots()[size_t(slot)].used != 0)
        __builtin_trap();
}
// A probe read from the bytes is registered, updated and blended for one
// frame, and leaves no trace in the manager once its game object is gone.
void PlayReflectionProbe(int reader, const uint8_t* data, size_t size)
{
    ReflectionProbe* probe = FuzzNewObject<ReflectionProbe>();
    FuzzReadObject(reader, data, size, *probe, &FuzzNewObject<ReflectionProbe>);
    if (probe->GetGameObjectPtr() != nullptr)
    {
        DestroyObjectImmediate(probe);
        return;
    }
    FuzzCheckRoundTrip(*probe);
    probe->CheckConsistency();
    probe->m_HDR = false;
    const char* components[] = {"Transform"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Probe", true, 0, components, 1);
    gameObject.AttachComponentAndNotify(*probe);
    ReflectionProbes& manager = GetReflectionProbes();
    probe->RenderProbe(probe->m_TimeSlicingMode);
    manager.StartEveryFrameRenders();
    manager.RebuildProbeData();
    ReflectionBlendData blend;
    manager.GetBlendInfo(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)),
                         gameObject.GetTransform(), 2, blend);
    (void)probe->GetTexture();
    DestroyObjectImmediate(&gameObject);
    manager.RebuildProbeData();
    if (!manager.GetActiveProbes().empty() || !manager.GetImmediateSteps().empty() ||
        !manager.GetTimeSlicedSteps().empty())
        __builtin_trap();
}
// A skybox read from the bytes gives its camera a material or none.
void PlaySkybox(int reader, const uint8_t* data, size_t size)
{
    Skybox* skybox = FuzzNewObject<Skybox>();
    FuzzReadObject(reader, data, size, *skybox, &FuzzNewObject<Skybox>);
    if (skybox->GetGameObjectPtr() != nullptr)
    {
        DestroyObjectImmediate(skybox);
        return;
    }
    FuzzCheckRoundTrip(*skybox);
    const char* components[] = {"Transform", "Camera"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Sky", true, 0, components, 2);
    gameObject.AttachComponentAndNotify(*skybox);
    auto* camera = static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
    Skybox::RenderSkybox(camera->GetSkyboxMaterial(), *camera);
    DestroyObjectImmediate(&gameObject);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    switch (data[0] / 3 % 7)
    {
        case 0:
            PlaySettings(reader, data + 1, size - 1);
            break;
        case 1:
            PlayHalo(reader, data + 1, size - 1);
            break;
        case 2:
            PlayProjector(reader, data + 1, size - 1);
            break;
        case 3:
            PlayFlare(reader, data + 1, size - 1);
            break;
        case 4:
            PlayLensFlare(reader, data + 1, size - 1);
            break;
        case 5:
            PlayReflectionProbe(reader, data + 1, size - 1);
            break;
        default:
            PlaySkybox(reader, data + 1, size - 1);
            break;
    }
    return 0;
}

// Render settings with fog and a gradient, a halo, an orthographic
// projector, a flare of two elements and a directional lens flare, in each
// reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    RenderSettings* settings = FuzzNewObject<RenderSettings>();
    settings->Reset();
    settings->m_Fog = true;
    settings->m_FogMode = RenderSettings::kFogLinear;
    settings->m_AmbientMode = RenderSettings::kAmbientTrilight;
    Halo* halo = FuzzNewObject<Halo>();
    halo->Reset();
    const std::vector<uint8_t> settingsBytes = WriteObjectToBytes(*settings);
    const std::vector<uint8_t> haloBytes = WriteObjectToBytes(*halo);
    Projector* projector = FuzzNewObject<Projector>();
    projector->Reset();
    projector->m_Orthographic = true;
    projector->m_IgnoreLayers = 1u << 8;
    const std::vector<uint8_t> projectorBytes = WriteObjectToBytes(*projector);
    Flare* flare = FuzzNewObject<Flare>();
    flare->Reset();
    flare->m_TextureLayout = 1;
    flare->m_Elements.push_back(FlareElement{});
    flare->m_Elements.back().m_ImageIndex = 5;
    const std::vector<uint8_t> flareBytes = WriteObjectToBytes(*flare);
    LensFlare* lens = FuzzNewObject<LensFlare>();
    lens->Reset();
    lens->m_Directional = true;
    const std::vector<uint8_t> lensBytes = WriteObjectToBytes(*lens);
    ReflectionProbe* probe = FuzzNewObject<ReflectionProbe>();
    probe->Reset();
    probe->m_Mode = kReflectionProbeRealtime;
    probe->m_TimeSlicingMode = kReflectionProbeIndividualFaces;
    probe->m_BoxProjection = true;
    const std::vector<uint8_t> probeBytes = WriteObjectToBytes(*probe);
    DestroySingleObject(probe);
    Skybox* skybox = FuzzNewObject<Skybox>();
    skybox->m_CustomSkybox.SetInstanceID(3);
    const std::vector<uint8_t> skyboxBytes = WriteObjectToBytes(*skybox);
    DestroySingleObject(skybox);
    DestroySingleObject(lens);
    DestroySingleObject(flare);
    DestroySingleObject(projector);
    DestroySingleObject(halo);
    DestroySingleObject(settings);
    return {
        {"settings-native", FuzzJoin({0}, settingsBytes)},
        {"settings-swapped", FuzzJoin({1}, settingsBytes)},
        {"settings-type-tree", FuzzJoin({2}, settingsBytes)},
        {"halo-native", FuzzJoin({3}, haloBytes)},
        {"halo-swapped", FuzzJoin({4}, haloBytes)},
        {"halo-type-tree", FuzzJoin({5}, haloBytes)},
        {"projector-native", FuzzJoin({6}, projectorBytes)},
        {"projector-type-tree", FuzzJoin({8}, projectorBytes)},
        {"flare-native", FuzzJoin({9}, flareBytes)},
        {"flare-swapped", FuzzJoin({10}, flareBytes)},
        {"flare-type-tree", FuzzJoin({11}, flareBytes)},
        {"lens-native", FuzzJoin({12}, lensBytes)},
        {"lens-type-tree", FuzzJoin({14}, lensBytes)},
        {"probe-native", FuzzJoin({15}, probeBytes)},
        {"probe-swapped", FuzzJoin({16}, probeBytes)},
        {"probe-type-tree", FuzzJoin({17}, probeBytes)},
        {"skybox-native", FuzzJoin({18}, skyboxBytes)},
        {"skybox-type-tree", FuzzJoin({20}, skyboxBytes)},
    };
}
