/*
 * Carries baked occlusion data between the serialized scene, the occlusion module and the renderer
 * scene. Transfer reads the bytes into a tome through LoadOcclusionData, or copies the tome back
 * out. OnAfterLoad then installs a table of callbacks and marks the scene's binding stale, and the
 * scene pulls the tome, its objects, renderers and gates through that table. The scene may hold
 * the same tome pointer as these settings, so CleanupBeforeDestroy invalidates that binding before
 * it frees the tome.
 */
#include "Runtime/Camera/SceneSettings.h"

#include <cstring>
#include <type_traits>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/OcclusionComponents.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferClassReference.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferHelpers.h"

TAVIX_IMPLEMENT_CLASS(SceneSettings);

namespace
{
const UmbraTome* AsTome(const void* data)
{
    return static_cast<const UmbraTome*>(data);
}

// The renderer scene reaches the scene settings and the module through these.
// A scene still bound when the module is gone (at shutdown) sees no objects.
const RendererSceneOcclusionHooks kSceneSettingsHooks = []
{
    RendererSceneOcclusionHooks hooks{};
    hooks.getOcclusionData = []() -> const void*
    {
        const SceneSettings* settings = GetSceneSettingsPtr();
        // Without the module the tome is withheld, so the scene sees null both for no data and for
        // no module.
        return settings != nullptr && GetIUmbra() != nullptr ? settings->GetUmbraTome() : nullptr;
    };
    hooks.getObjectCount = [](const void* data)
    {
        IUmbra* umbra = GetIUmbra();
        return umbra != nullptr ? umbra->GetStaticObjectCount(AsTome(data)) : 0;
    };
    hooks.getRendererIndex = [](const void* data, int object)
    {
        IUmbra* umbra = GetIUmbra();
        return umbra != nullptr ? umbra->GetStaticObjectUserID(AsTome(data), object) : -1;
    };
    // The index is not checked here: it must be below getRendererCount, and the settings must
    // exist.
    hooks.getRendererInstanceID = [](int index)
    { return GetSceneSettings().GetPVSObjects()[size_t(index)].GetInstanceID(); };
    hooks.getRendererCount = [] { return int(GetSceneSettings().GetPVSObjects().size()); };
    hooks.findRenderer = [](int instanceID, SceneHandle& handle) -> BaseRenderer*
    {
        Object* object = PPtr<Object>(instanceID).Deref();
        // The class check rejects an ID that now resolves to some other kind of object. The handle
        // is written only when a renderer is returned.
        if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Renderer)))
            return nullptr;
        auto* renderer = dynamic_cast<BaseRenderer*>(object);
        if (renderer != nullptr)
            handle = renderer->GetSceneHandle();
        return renderer;
    };
    hooks.getGateCount = [](const void* data)
    {
        IUmbra* umbra = GetIUmbra();
        return umbra != nullptr ? umbra->GetGateCount(AsTome(data)) : 0;
    };
    hooks.createGateStates = [](const void*) -> uint32_t*
    {
        IUmbra* umbra = GetIUmbra();
        return umbra != nullptr ? umbra->CreateGateStates() : nullptr;
    };
    return hooks;
}();
}  // namespace

SceneSettings::SceneSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_Tome(nullptr), m_PVSObjectsArray(label),
      m_PVSPortalsArray(label)
{
}

SceneSettings::~SceneSettings()
{
    ReleaseOcclusionData();
}

template <class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        TransferAlignedBytes(transfer, bytes, "m_PVSData");
        bool stored = true;
        // A type tree read may find no such field, and then the current tome stays. A field that
        // is present but empty still drops it.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            stored = transfer.DidReadLastField();
        if (stored)
            LoadOcclusionData(bytes.data(), bytes.size());
    }
    else if constexpr (!TransferFunction::IsRemapping())
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // With no tome or module the array stays empty but is still written, so the field sequence
        // does not change.
        if (IUmbra* umbra = GetIUmbra(); umbra != nullptr && m_Tome != nullptr)
        {
            // The tome's bytes start at its handle.
            bytes.resize_uninitialized(umbra->GetTomeSize(m_Tome));
            if (!bytes.empty())
                std::memcpy(bytes.data(), m_Tome, bytes.size());
        }
        TransferAlignedBytes(transfer, bytes, "m_PVSData");
    }
    TransferReferencesOfClass(transfer, m_PVSObjectsArray, ClassID(Renderer), "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}
TAVIX_IMPLEMENT_TRANSFER(SceneSettings);

void SceneSettings::LoadOcclusionData(const uint8_t* bytes, size_t size)
{
    // Releasing first means that empty or refused bytes leave no tome instead of the old one.
    // Transfer passes a temporary buffer, so the bytes need not outlive this call.
    ReleaseOcclusionData();
    IUmbra* umbra = GetIUmbra();
    if (umbra != nullptr && size != 0)
        m_Tome = umbra->LoadTome(bytes, size);
}

void SceneSettings::ReleaseOcclusionData()
{
    // The null test lets the destructor call this again after CleanupBeforeDestroy.
    if (m_Tome == nullptr)
        return;
    if (IUmbra* umbra = GetIUmbra())
        umbra->UnloadTome(m_Tome);
    m_Tome = nullptr;
}

void SceneSettings::CleanupBeforeDestroy()
{
    RendererScene& scene = GetRendererScene();
    // A scene bound to other data keeps its binding.
    if (m_Tome != nullptr && scene.GetOcclusionData() == m_Tome)
        scene.InvalidateOcclusion();
    ReleaseOcclusionData();
    Super::CleanupBeforeDestroy();
}

void SceneSettings::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    RendererScene& scene = GetRendererScene();
    scene.SetOcclusionHooks(&kSceneSettingsHooks);
    // This runs even when no tome was loaded, so a binding to earlier data is looked at again.
    scene.InvalidateOcclusion();
}

SceneSettings& GetSceneSettings()
{
    return *GetSceneSettingsPtr();
}

SceneSettings* GetSceneSettingsPtr()
{
    return static_cast<SceneSettings*>(GetManagerPtrFromContext(kSceneSettingsSlot));
}

uint32_t* CreateSceneGateStates(int gateCount, int (*gateUserID)(const UmbraTome* tome, int gate))
{
    const SceneSettings* settings = GetSceneSettingsPtr();
    if (settings == nullptr || gateCount <= 0 || settings->GetPVSPortals().empty())
        return nullptr;
    // Rounds up to whole words: 33 gates give (33 + 31) / 32 = 2.
    const size_t words = (size_t(gateCount) + 31) / 32;
    auto* states = static_cast<uint32_t*>(TAVIX_MALLOC(kMemCulling, words * sizeof(uint32_t)));
    std::memset(states, 0, words * sizeof(uint32_t));
    const int rendererCount = int(settings->GetPVSObjects().size());
    const int portalCount = int(settings->GetPVSPortals().size());
    for (int gate = 0; gate < gateCount; ++gate)
    {
        // Portal IDs follow the renderer IDs: with 100 renderers, user ID 103 is portal 3, while
        // 99 gives -1 and its gate stays closed.
        const int index = gateUserID(settings->GetUmbraTome(), gate) - rendererCount;
        if (index < 0 || index >= portalCount)
            continue;
        OcclusionPortal* portal = settings->GetPVSPortals()[size_t(index)].Deref();
        if (portal == nullptr)
            continue;
        // A closed portal gets its gate number too, since RendererScene::SetGateState addresses
        // gates by it.
        portal->SetPortalIndex(gate);
        if (portal->IsOpen())
            states[gate / 32] |= 1u << (gate % 32);
    }
    return states;
}
