/*
 * Keeps the GI kit's update manager in step with the open scene and moves its results into atlas
 * textures. Loading fills the data store; the Repair methods compare the store's hash sets with
 * what the kit holds and add or remove the difference. Update runs in a fixed order: repair,
 * redraw of changed albedo, parameter uploads, the kit's own update, then texture upload and
 * release. The store is keyed by input hash and the kit by guid, and m_GuidToInputHash joins them.
 * Many kit calls are queued, so Flush stands where a removal or copy must be finished first.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Foundation/Utilities/SpookyHash.h"
#include "Kits/GIKit/GIKitAllocator.h"
#include "Platform/Host/HostProcessor.h"
#include "Runtime/Camera/GISceneMapping.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/GI/GIGuid.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectTypes/PPtr.h"

namespace
{
const int kGIUsagePlain = 0;
const int kGIUsageRGBM = 2;
const float kEmissionRange = 97.0f;
const Hash128 kAllOnes(~0ull, ~0ull);

EnlightenRuntimeManager* s_Manager = nullptr;
Enlighten::AnsiAllocator* s_KitAllocator = nullptr;

const GISettings* GetGISettings()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->m_GISettings : nullptr;
}

// A scene without lightmap settings has no realtime GI.
bool RealtimeLightmapsOn()
{
    const GISettings* settings = GetGISettings();
    return settings != nullptr && settings->m_EnableRealtimeLightmaps;
}

const GISceneMapping* GetMapping()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->GetGISceneMapping() : nullptr;
}

Texture2D* ResolveTexture(int32_t id)
{
    // Id 0 means no texture, but a nonzero id can still resolve to null, so callers test the
    // result and not the id.
    return id != 0 ? PPtr<Texture2D>(id).Deref() : nullptr;
}

// Keeps a sorted list without duplicates.
void InsertSorted(dynamic_array<Hash128>& list, const Hash128& value)
{
    Hash128* first = list.data();
    Hash128* last = first + list.size();
    Hash128* at = std::lower_bound(first, last, value);
    if (at != last && *at == value)
        return;
    // The index is taken before push_back, which may move the storage and leave the pointers
    // stale. Inserting B into {A, C} appends it as {A, C, B}, and the rotate from index 1 gives
    // {A, B, C}.
    const size_t index = size_t(at - first);
    list.push_back(value);
    std::rotate(list.data() + index, list.data() + list.size() - 1, list.data() + list.size());
}

// A kit record read from the data store's bytes; deleted with the holder.
template <class T, T* (*Read)(const void*, size_t), void (*Delete)(T*)>
struct KitRecord
{
    T* value;
    explicit KitRecord(const GIKitData* data)
        : value(data != nullptr ? Read(data->bytes.data(), data->bytes.size()) : nullptr)
    {
    }
    // Runs for a null value as well, so the Delete function passed in has to accept null. Copies
    // are ruled out because two holders would delete the same record.
    ~KitRecord() { Delete(value); }
    KitRecord(const KitRecord&) = delete;
    KitRecord& operator=(const KitRecord&) = delete;
};
using SystemCoreRecord =
    KitRecord<Enlighten::SystemCore, Enlighten::ReadSystemCore, Enlighten::DeleteSystemCore>;
using InputWorkspaceRecord = KitRecord<Enlighten::InputWorkspace, Enlighten::ReadInputWorkspace,
                                       Enlighten::DeleteInputWorkspace>;
using VisibilityRecord = KitRecord<Enlighten::VisibilityData, Enlighten::ReadVisibilityData,
                                   Enlighten::DeleteVisibilityData>;
using ProbeSetRecord =
    KitRecord<Enlighten::ProbeSetCore, Enlighten::ReadProbeSetCore, Enlighten::DeleteProbeSetCore>;

void LogManagerError(const char* text)
{
    ErrorString(text);
}
}  // namespace

// The scene's light probes as the runtime reaches them.
class SceneLightProbes final : public GILightProbesSource
{
public:
    // Set by GetLightProbes before the object is handed out; the methods below use it without a
    // null test.
    LightProbes* probes = nullptr;

    size_t GetProbeSetCount() const override { return probes->GetData().m_ProbeSets.size(); }
    Hash128 GetProbeSetHash(size_t index) const override
    {
        return probes->GetData().m_ProbeSets[index].m_Hash;
    }
    bool FindProbeSet(const Hash128& hash, uint32_t& firstProbe) const override
    {
        const LightProbes::ProbeSetEntries& index = probes->GetProbeSetIndex();
        const LightProbes::ProbeSetEntry* entry = probes->FindProbeSetByHash(hash);
        // A set counts as found only with an entry and an offset of 0 or more; otherwise
        // firstProbe is left untouched.
        if (entry == nullptr || entry == index.end() || entry->value.m_Offset < 0)
            return false;
        firstProbe = uint32_t(entry->value.m_Offset);
        return true;
    }
    int32_t GetProbeCount() const override { return probes->GetProbeCount(); }
    void RebuildProbeSetIndex() override { probes->RebuildProbeSetIndex(); }
    void SetDynamicCoefficients(const float* coefficients, int32_t probeCount) override
    {
        probes->SetDynamicCoefficients(coefficients, probeCount);
    }
};

// The override wins over the scene's probes. The scene adapter is allocated once and then pointed
// at the current LightProbes whenever it is returned, so a caller should not keep the pointer
// across a scene change.
GILightProbesSource* EnlightenRuntimeManager::GetLightProbes()
{
    if (m_LightProbesOverride != nullptr)
        return m_LightProbesOverride;
    LightProbes* probes = GetSceneLightProbes();
    if (probes == nullptr)
        return nullptr;
    if (m_SceneLightProbes == nullptr)
        m_SceneLightProbes = TAVIX_NEW(SceneLightProbes, kMemGI)();
    m_SceneLightProbes->probes = probes;
    return m_SceneLightProbes;
}

// --- The module --------------------------------------------------------------

void InitializeEnlightenRuntime()
{
    if (s_Manager != nullptr)
        return;
    // The allocator is installed before the kit is used, and the scene manager is created before
    // the runtime manager because the constructor registers with it. The interface is published
    // last, when the manager is fully built.
    s_KitAllocator = TAVIX_NEW(Enlighten::AnsiAllocator, kMemGI)();
    Enlighten::SetMemoryAllocator(s_KitAllocator);
    GISceneManager::Create();
    void* memory = TAVIX_MALLOC_ALIGNED(kMemGI, sizeof(EnlightenRuntimeManager), 16);
    s_Manager = new (memory) EnlightenRuntimeManager();
    SetIEnlighten(s_Manager);
}

void CleanupEnlightenRuntime()
{
    if (s_Manager == nullptr)
        return;
    // Undoes the setup in reverse. The manager's destructor still reaches the scene manager and
    // releases kit objects, so both the scene manager and the kit allocator have to outlive it.
    SetIEnlighten(nullptr);
    // The object was built with placement new on aligned memory, so destruction and freeing are
    // two separate steps.
    s_Manager->~EnlightenRuntimeManager();
    TAVIX_FREE(kMemGI, s_Manager);
    s_Manager = nullptr;
    GISceneManager::Destroy();
    Enlighten::SetMemoryAllocator(nullptr);
    TAVIX_DELETE(s_KitAllocator, kMemGI);
    s_KitAllocator = nullptr;
}

bool IsEnlightenRuntimeAvailable()
{
    return s_Manager != nullptr;
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return s_Manager;
}

namespace
{
const InitCleanupRegistration s_Registration([](void*) { InitializeEnlightenRuntime(); },
                                             [](void*) { CleanupEnlightenRuntime(); }, 0);
}  // namespace

// --- Life -------------------------------------------------------------------

EnlightenRuntimeManager::EnlightenRuntimeManager()
{
    if (GISceneManager* scene = GISceneManager::Get())
        scene->AddClient(this);
    m_ProcessorCount = GetProcessorCount();
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    if (GISceneManager* scene = GISceneManager::Get())
        scene->RemoveClient(this);
    if (m_UpdateManager != nullptr)
    {
        // Queued work ends and the workers stop before the manager is released. The atlases follow
        // later, because ReleaseAtlasTextures keeps records whose systems still count as users.
        m_UpdateManager->Flush();
        m_UpdateManager->ShutdownWorkers();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The probes were given m_ProbeCoefficients, which dies with this object, so they now get null
    // and a count of 0.
    if (GILightProbesSource* probes = GetLightProbes())
        probes->SetDynamicCoefficients(nullptr, 0);
    ReleaseAtlasTextures();
    TAVIX_DELETE(m_SceneLightProbes, kMemGI);
}

// With realtime lightmaps off, or without lightmap settings, the mask is 0 and this client asks
// for no phases.
int32_t EnlightenRuntimeManager::GetUpdatePhases()
{
    return RealtimeLightmapsOn()
               ? kGIPhaseLights | kGIPhaseEnvironment | kGIPhasePreUpdate | kGIPhaseUpdate
               : 0;
}

// Baked lightmaps being off gives 7 whatever the realtime switch says. With them on, the realtime
// switch decides between 4 and 0, and a scene without settings gets 0.
int32_t EnlightenRuntimeManager::GetLightSelection()
{
    const GISettings* settings = GetGISettings();
    if (settings != nullptr && !settings->m_EnableBakedLightmaps)
        return 7;
    return RealtimeLightmapsOn() ? 4 : 0;
}

// Uses the base class's hash unless baked lightmaps are on and either realtime is off or the
// environment lighting mode is nonzero; those cases get a default hash.
Hash128 EnlightenRuntimeManager::GetEnvironmentHash()
{
    const GISettings* settings = GetGISettings();
    if (settings == nullptr || !settings->m_EnableBakedLightmaps ||
        (settings->m_EnvironmentLightingMode == 0 && settings->m_EnableRealtimeLightmaps))
        return GISceneManagerClient::GetEnvironmentHash();
    return Hash128();
}

void EnlightenRuntimeManager::OnSceneLoaded(const EngineString& scenePath)
{
    // A scene at Levels/Town.scene gets its data from the folder Levels/GI/Town.
    const EngineString directory = DeleteLastPathNameComponent(scenePath);
    const EngineString name = DeletePathNameExtension(GetLastPathNameComponent(scenePath));
    LoadSceneGIData(AppendPathName(AppendPathName(directory, "GI"), name));
}

void EnlightenRuntimeManager::ReleaseInputBuffers()
{
    GISceneManagerClient::ReleaseInputBuffers();
    m_DataStore.ReleaseInputBuffers();
}

int32_t EnlightenRuntimeManager::ComputeWorkerThreadCount(int32_t processorCount) const
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const int32_t percent = settings != nullptr
                                ? settings->m_RuntimeCPUUsage
                                : int32_t(LightmapSettings::kDefaultRuntimeCPUUsage);
    // The share is clamped to 0 to 1 and the product rounded down, with at least one worker: 25
    // percent of 8 processors gives 2, while 10 percent of 4 gives 0.4, then 0, and finally 1.
    const float usage = std::clamp(float(percent) / 100.0f, 0.0f, 1.0f);
    const int32_t n = std::min(int32_t(float(processorCount) * usage), processorCount);
    return std::max(n, 1);
}

// Creates the manager on first use. Creation empties the object maps, so take the manager before
// relying on their contents. Null means it could not be created.
HLRTManager* EnlightenRuntimeManager::GetUpdateManager()
{
    if (m_UpdateManager == nullptr)
        CreateUpdateManager();
    return m_UpdateManager;
}

void EnlightenRuntimeManager::ClearObjectMaps()
{
    // Only forgets the pointers. The kit objects are not released here, so the caller must have
    // removed them or released the update manager before.
    m_GuidToInputHash.clear();
    m_Systems.clear();
    m_ProbeSets.clear();
    m_CurrentSystems.Clear();
    m_CurrentProbeSets.Clear();
}

bool EnlightenRuntimeManager::CreateUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->ShutdownWorkers();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The new manager starts without systems or probe sets, so the sets that say what the kit
    // holds are emptied too, and the next repair adds everything again from the data store. The
    // base Clear is called by name because this class's own Clear would also drop that store.
    ClearObjectMaps();
    GISceneManagerClient::Clear();

    m_WorkerThreadCount = ComputeWorkerThreadCount(m_ProcessorCount);
    Enlighten::UpdateManagerProperties properties;
    properties.textureAllocator = &m_TextureAllocator;
    properties.threadGroup = HLRTThreadGroup::Create(m_WorkerThreadCount);
    m_UpdateManager = CreateHLRTManager(properties);
    if (m_UpdateManager == nullptr)
    {
        // Without a manager nothing takes over the thread group, so it is released here.
        properties.threadGroup->Release();
        return false;
    }
    return ApplyWorkerProperties(true);
}

// Sends the two scales and the threshold to the kit when one of them has changed or when forced,
// using 1.0 for each if the scene has no settings. A successful send invalidates everything,
// because existing results were made with the old values.
bool EnlightenRuntimeManager::ApplyWorkerProperties(bool force)
{
    const GISettings* settings = GetGISettings();
    const float bounce = settings != nullptr ? settings->m_BounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->m_IndirectOutputScale : 1.0f;
    const float coherence = settings != nullptr ? settings->m_TemporalCoherenceThreshold : 1.0f;
    if (!force && bounce == m_WorkerProperties.bounceScale &&
        indirect == m_WorkerProperties.indirectOutputScale &&
        coherence == m_WorkerProperties.temporalCoherenceThreshold)
        return true;
    m_WorkerProperties.bounceScale = bounce;
    m_WorkerProperties.indirectOutputScale = indirect;
    m_WorkerProperties.temporalCoherenceThreshold = coherence;
    m_WorkerProperties.reserved20 = 0.2f;
    m_WorkerProperties.flags[0] = 0;  // byte 28
    m_WorkerProperties.flags[5] = 0;  // byte 33
    // When CreateUpdateManager calls in, m_UpdateManager is already set, so this does not start a
    // second creation.
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr || !manager->SetWorkerProperties(&m_WorkerProperties))
        return false;
    manager->EnqueueInvalidateAll(-1);
    return true;
}

void EnlightenRuntimeManager::Update()
{
    if (m_UpdateManager == nullptr && (!CreateUpdateManager() || m_UpdateManager == nullptr))
        return;
    // The CPU usage setting can change the thread count at run time. The thread group is handed
    // over only at creation, so a new count means a new manager.
    if (m_WorkerThreadCount != ComputeWorkerThreadCount(m_ProcessorCount) && !CreateUpdateManager())
        return;
    RepairSystemState();
    if (GILightProbesSource* probes = GetLightProbes())
        RepairProbeSetState(*probes);

    dynamic_array<Hash128> changed(kMemTempAlloc);
    // Swapping takes the whole list at once, so a system marked while the loop runs lands in the
    // emptied member list and waits for the next Update.
    changed.swap(m_ChangedSystems);
    for (const Hash128& guid : changed)
        UpdateSystemAlbedo(guid);

    if (!ApplyWorkerProperties(false))
        LogManagerError("EnlightenRuntimeManager: Failed to set worker properties.\n");

    // Uploads come after the repairs and the redraw, which both add to this list, and before the
    // kit's update, so new albedo is queued ahead of the step about to run.
    if (!m_PendingAlbedoUploads.empty())
    {
        for (const Hash128& guid : m_PendingAlbedoUploads)
            UploadSystemAlbedo(guid);
        ++m_AlbedoVersion;
        m_PendingAlbedoUploads.clear();
    }

    m_UpdateManager->Update();
    ++m_UpdateCount;

    // The version moves only when a texture was marked modified, so GetGIDebugTextureVersion gives
    // the same answer for an output over idle updates.
    if (UploadModifiedAtlasTextures())
        ++m_OutputVersion;
    ReleaseUnusedAtlasTextures();
}

// --- Loading ----------------------------------------------------------------

void EnlightenRuntimeManager::LoadSceneGIData(const EngineString& folder)
{
    const GISceneMapping* mapping = GetMapping();
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    GIHashSet systems(kMemTempAlloc);
    // The list keeps the mapping's order for loading, while the set serves only the hash
    // comparison below.
    if (mapping != nullptr)
        for (const EnlightenSystemInformation& system : mapping->m_Systems)
        {
            hashes.push_back(system.inputSystemHash);
            systems.Append({system.inputSystemHash});
        }
    GIHashSet probeSets(kMemTempAlloc);
    GILightProbesSource* lightProbes = GetLightProbes();
    if (lightProbes != nullptr)
        for (size_t i = 0; i < lightProbes->GetProbeSetCount(); ++i)
            probeSets.Append({lightProbes->GetProbeSetHash(i)});

    // Loading the same data again keeps the kit's systems, since equal set hashes mean the store
    // already holds it. The folder plays no part in the comparison.
    const bool same = systems.GetHash() == m_DataStore.GetLoadedSystems().GetHash() &&
                      probeSets.GetHash() == m_DataStore.GetLoadedProbeSets().GetHash();
    if (!same && RealtimeLightmapsOn())
    {
        // The order matters: the store is cleared, systems are loaded and added, and the
        // coefficient buffer gets its final size before RepairProbeSetState, because probe sets
        // are given raw pointers into that buffer.
        Clear();
        LoadSystemData(folder, hashes);
        RepairSystemState();
        if (lightProbes != nullptr)
        {
            lightProbes->RebuildProbeSetIndex();
            for (size_t i = 0; i < lightProbes->GetProbeSetCount(); ++i)
                m_DataStore.LoadProbeSet(folder, lightProbes->GetProbeSetHash(i));
            ResizeProbeCoefficients(size_t(std::max(lightProbes->GetProbeCount(), 0)));
            m_DataStore.CommitProbeSets();
            RepairProbeSetState(*lightProbes);
        }
    }
    // A probe takes 12 floats, so a buffer of 60 is handed over as 5 probes. This also runs when
    // nothing was reloaded.
    if (lightProbes != nullptr)
        lightProbes->SetDynamicCoefficients(m_ProbeCoefficients.data(),
                                            int32_t(m_ProbeCoefficients.size() / 12));
    m_EnvironmentHash = Hash128();
    // The redraw only queues uploads; they reach the kit with the next Update.
    RenderAllSystemAlbedo();
    SetOutputsToLightmapSettings();
}

void EnlightenRuntimeManager::LoadSystemData(const EngineString& folder,
                                             const dynamic_array<Hash128>& hashes)
{
    for (const Hash128& hash : hashes)
    {
        // The &= form runs the remaining loads after one has failed, and a hash logs a single
        // error however many of its four parts failed.
        bool ok = m_DataStore.LoadSystemInputWorkspace(folder, hash);
        ok &= m_DataStore.LoadSystemVisibility(folder, hash);
        ok &= m_DataStore.LoadSystemCore(folder, hash);
        ok &= m_DataStore.LoadSystemAlbedoWorkspace(folder, hash);
        if (!ok)
            LogManagerError(FormatString("Failed loading system data for hash: 0x%s",
                                         GIHashToString(hash).c_str())
                                .c_str());
    }
}

void EnlightenRuntimeManager::ResizeProbeCoefficients(size_t probeCount)
{
    // Probe sets hold pointers into this buffer and a resize may move it, so they are removed
    // first.
    if (m_UpdateManager != nullptr)
        RemoveAllProbeSets();
    m_ProbeCoefficients.resize_initialized(probeCount * 12, 0.0f);
    // Elements that were already in the buffer have to be zeroed too, not just those the resize
    // adds.
    std::fill(m_ProbeCoefficients.begin(), m_ProbeCoefficients.end(), 0.0f);
}

void EnlightenRuntimeManager::Clear()
{
    // Returns to an empty scene in an order that depends on the manager's own state. Systems and
    // probe sets leave the kit and are flushed before the data store and the atlas records go, and
    // the object maps are emptied last because the removals walk the current sets.
    GISceneManagerClient::Clear();
    m_ChangedSystems.clear();
    m_PendingAlbedoUploads.clear();
    m_AlbedoVersion = 0;
    m_OutputVersion = 0;
    if (m_UpdateManager != nullptr)
    {
        for (const GISystemEntry& entry : m_CurrentSystems)
            m_UpdateManager->EnqueueRemoveSystem(entry.guid, 0);
        RemoveAllProbeSets();
        m_UpdateManager->Flush();
        m_UpdateManager->ResetAfterRemovals();
    }
    m_DataStore.ClearAll();
    m_WorkerProperties = Enlighten::UpdateManagerWorkerProperties();
    ReleaseAtlasTextures();
    m_EnvironmentResolution = Enlighten::kEnvironmentResolution;
    m_EnvironmentBuffer.clear_dealloc();
    m_EnvironmentGuid = kAllOnes;
    m_UpdateCount = 0;
    ClearObjectMaps();
}

// --- Kit synchronisation ----------------------------------------------------

void EnlightenRuntimeManager::RemoveSystemNow(const Hash128& guid)
{
    // Needs an existing update manager. The flush finishes the removal at once, so a system with
    // the same guid can be added directly afterwards.
    m_UpdateManager->EnqueueRemoveSystem(guid, 0);
    m_UpdateManager->Flush();
    m_GuidToInputHash.erase(guid);
    m_Systems.erase(guid);
}

void EnlightenRuntimeManager::RepairSystemState()
{
    // Makes the kit's systems match the store's loaded set; with realtime lightmaps off the wanted
    // set is empty, so the current ones are removed. Wanted entries carry a blank guid, because
    // the real one is read from the core record when the system is added.
    GISystemSet wanted(kMemTempAlloc);
    if (RealtimeLightmapsOn())
        for (const GIHashEntry& entry : m_DataStore.GetLoadedSystems())
            wanted.Append({entry.key, Hash128()});
    if (wanted.GetHash() == m_CurrentSystems.GetHash())
        return;
    HashedKeySetDiff<GISystemEntry> diff;
    const size_t changes = ComputeHashedKeySetDiff(m_CurrentSystems, wanted, diff);
    // A system that fails to be added stays out of m_CurrentSystems, so the hashes still differ
    // and the next Update tries it again.
    if (changes > 0 && !AddRemoveSystems(diff))
        LogManagerError(
            "EnlightenRuntimeManager::RepairSystemState - Failed to update GI systems.");
    if (changes > 0)
        if (HLRTManager* manager = GetUpdateManager())
            manager->EnqueueInvalidateAll(-1);
}

bool EnlightenRuntimeManager::AddRemoveSystems(const HashedKeySetDiff<GISystemEntry>& diff)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return false;
    const GISceneMapping* mapping = GetMapping();
    auto mapped = [mapping](const Hash128& hash)
    { return mapping != nullptr && mapping->FindSystemByHash(hash) != nullptr; };

    bool result = true;
    // Removals come first, so a system rebuilt under the same guid with a new input hash finds the
    // guid free.
    for (const GISystemEntry& entry : diff.removed)
    {
        if (mapped(entry.key) && m_CurrentSystems.Find(entry.key) != nullptr)
        {
            // The guid may by now belong to another input hash. Only the removal of its present
            // owner may take the system out of the kit.
            auto it = m_GuidToInputHash.find(entry.guid);
            if (it != m_GuidToInputHash.end() && it->second == entry.key)
                RemoveSystemNow(entry.guid);
        }
        m_CurrentSystems.Remove(entry.key);
    }
    for (const GISystemEntry& entry : diff.added)
    {
        const Hash128& hash = entry.key;
        RadiosityData* data = m_DataStore.FindSystemData(hash);
        const SystemCoreRecord core(data != nullptr ? data->systemCore : nullptr);
        if (core.value == nullptr)
        {
            LogManagerError("Error adding system: No precomputed data present.");
            result = false;
            continue;
        }
        const Hash128 guid = core.value->guid;
        // A loaded system outside the scene mapping gets no kit object, yet it is recorded so that
        // the wanted and current sets agree and the repair does not run for it again.
        if (!mapped(hash))
        {
            m_CurrentSystems.Append({hash, guid});
            continue;
        }
        // Clear sets the resolution of the captured environment to this same constant, and a
        // system has to agree with it.
        if (core.value->environmentResolution != Enlighten::kEnvironmentResolution)
        {
            LogManagerError("Error adding system: Environment resolution is not matching.");
            result = false;
            continue;
        }
        if (manager->HasSystem(guid))
            RemoveSystemNow(guid);
        // data is not null here: without it the core record would have been null and the loop
        // would have moved on. The three records are deleted when this pass of the loop ends.
        const InputWorkspaceRecord workspace(data->inputWorkspace);
        const VisibilityRecord visibility(data->visibility);
        Enlighten::CpuSystem* system =
            manager->AllocateSystem(core.value, workspace.value, visibility.value, 1);
        if (system == nullptr)
        {
            LogManagerError("Error adding system: Failed to allocate system.");
            result = false;
            continue;
        }
        // A refused system still belongs to this code, so it is deleted here.
        if (!manager->AddSystem(system))
        {
            Enlighten::KitDelete(system);
            manager->EnqueueRemoveSystem(guid, 0);
            LogManagerError("Error adding system: Failed to add system to manager.");
            result = false;
            continue;
        }
        manager->EnqueueSetParameter(guid, &Enlighten::CpuSystem::SetEnvironmentGuid,
                                     m_EnvironmentGuid);
        m_CurrentSystems.Append({hash, guid});
        // The maps are filled before the albedo is drawn, because the later upload finds the
        // store's data through m_GuidToInputHash.
        m_Systems[guid] = system;
        m_GuidToInputHash[guid] = hash;
        UpdateSystemAlbedo(guid);
    }
    return result;
}

void EnlightenRuntimeManager::RepairProbeSetState(const GILightProbesSource& probes)
{
    GISystemSet wanted(kMemTempAlloc);
    for (const GIHashEntry& entry : m_DataStore.GetLoadedProbeSets())
        wanted.Append({entry.key, Hash128()});
    if (wanted.GetHash() == m_CurrentProbeSets.GetHash())
        return;
    uint32_t first = 0;
    // The whole change waits until the scene's index knows every wanted set, since AddProbeSet
    // needs the first probe to find its place in the buffer. The number itself is not used here.
    for (const GISystemEntry& entry : wanted)
        if (!probes.FindProbeSet(entry.key, first))
            return;
    HashedKeySetDiff<GISystemEntry> diff;
    const size_t changes = ComputeHashedKeySetDiff(m_CurrentProbeSets, wanted, diff);
    if (changes > 0 && !AddRemoveProbeSets(diff, probes))
        LogManagerError(
            "EnlightenRuntimeManager::RepairProbeSetState - Failed to update light probes.");
    if (changes > 0)
        if (HLRTManager* manager = GetUpdateManager())
            manager->EnqueueInvalidateAll(-1);
}

bool EnlightenRuntimeManager::AddRemoveProbeSets(const HashedKeySetDiff<GISystemEntry>& diff,
                                                 const GILightProbesSource& probes)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return false;
    bool result = true;
    for (const GISystemEntry& entry : diff.removed)
    {
        auto it = m_GuidToInputHash.find(entry.guid);
        // As with systems, a guid taken over by another hash is left alone. The flush completes
        // the removal before the adding loop can use the guid again.
        if (it != m_GuidToInputHash.end() && it->second == entry.key)
        {
            manager->EnqueueRemoveProbeSet(entry.guid, 0);
            manager->Flush();
            m_GuidToInputHash.erase(entry.guid);
            m_ProbeSets.erase(entry.guid);
        }
        m_CurrentProbeSets.Remove(entry.key);
    }
    for (const GISystemEntry& entry : diff.added)
    {
        const GIKitData* data = m_DataStore.FindProbeSet(entry.key);
        if (data == nullptr)
        {
            LogManagerError("Error adding probeSet: No precomputed data present.");
            result = false;
            continue;
        }
        const Hash128 guid = data->GetGuid();
        if (manager->HasProbeSet(guid))
        {
            manager->EnqueueRemoveProbeSet(guid, 0);
            manager->Flush();
        }
        if (AddProbeSet(entry.key, *data, probes))
            m_CurrentProbeSets.Append({entry.key, guid});
    }
    return result;
}

bool EnlightenRuntimeManager::AddProbeSet(const Hash128& hash, const GIKitData& data,
                                          const GILightProbesSource& probes)
{
    HLRTManager* manager = GetUpdateManager();
    uint32_t first = 0;
    const ProbeSetRecord core(&data);
    if (manager == nullptr || !probes.FindProbeSet(hash, first))
        return false;
    // The set's probes must lie inside the coefficient buffer.
    const size_t probeCount = core.value != nullptr ? core.value->positions.size() / 3 : 0;
    Enlighten::ProbeSet* probeSet = nullptr;
    // With first = 10 and 5 probes the set needs (10 + 5) * 12 = 180 floats and starts at float
    // 120. A core that could not be read leaves probeSet null and takes the same error path.
    if (core.value != nullptr && (size_t(first) + probeCount) * 12 <= m_ProbeCoefficients.size())
        probeSet = manager->AllocateProbeSet(core.value, 0, 0, 4,
                                             m_ProbeCoefficients.data() + size_t(first) * 12);
    if (probeSet == nullptr)
    {
        LogManagerError("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    // The set exists by now, so the failures from here on have to release it.
    if (core.value->environmentResolution != Enlighten::kEnvironmentResolution)
    {
        probeSet->Release();
        LogManagerError("Error adding probe set: Environment resolution is not matching.");
        return false;
    }
    if (!manager->AddProbeSet(probeSet))
    {
        probeSet->Release();
        LogManagerError("Error adding probe set: Failed to add probe set to manager.");
        return false;
    }
    const Hash128 guid = probeSet->GetGuid();
    manager->EnqueueSetParameter(guid, &Enlighten::ProbeSet::SetEnvironmentGuid, m_EnvironmentGuid);
    // Only an accepted set enters the maps; the caller adds it to m_CurrentProbeSets once this
    // returns true.
    m_ProbeSets[guid] = probeSet;
    m_GuidToInputHash[guid] = hash;
    return true;
}

void EnlightenRuntimeManager::RemoveAllProbeSets()
{
    if (m_UpdateManager == nullptr)
        return;
    // m_CurrentProbeSets itself stays filled, as the loop is walking it; Clear empties it
    // afterwards through ClearObjectMaps.
    for (const GISystemEntry& entry : m_CurrentProbeSets)
    {
        m_UpdateManager->EnqueueRemoveProbeSet(entry.guid, 0);
        m_GuidToInputHash.erase(entry.guid);
        m_ProbeSets.erase(entry.guid);
    }
    m_UpdateManager->Flush();
}

void EnlightenRuntimeManager::OnLightsChanged(const GILightSetDiff& diff)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return;
    size_t changes = 0;
    // Removed lights go first, so a key that occurs in both lists ends up present in the set.
    for (const GILightEntry& entry : diff.removed)
    {
        manager->EnqueueRemoveLight(entry.key);
        m_LightSet.Remove(entry.key);
        ++changes;
    }
    for (const GILightEntry& entry : diff.added)
    {
        // The entry joins the set even when its light is gone or cannot be converted, but then
        // nothing is sent and it does not count as a change.
        m_LightSet.Append(entry);
        const Light* light = PPtr<Light>(entry.lightID).Deref();
        GIInputLight record;
        record.type = -1;
        record.preset = 1;
        if (light != nullptr && ConvertLightForGI(*light, record))
        {
            manager->EnqueueUpdateLight(entry.key, record, 1, 0, 0, 1);
            ++changes;
        }
    }
    if (changes > 0)
        manager->EnqueueInvalidateAll(-1);
}

void EnlightenRuntimeManager::OnEnvironmentChanged(const Hash128& hash)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager != nullptr)
    {
        if (hash.IsValid())
        {
            // A resolution of 8 would need 8 * 8 * 24 = 1536 floats. The buffer is kept between
            // calls and resized only when this number changes.
            const size_t floats = size_t(m_EnvironmentResolution) * m_EnvironmentResolution * 24;
            if (m_EnvironmentBuffer.size() != floats)
                m_EnvironmentBuffer.resize_initialized(floats, 0.0f);
            // When the capture fails the environment is removed, so the kit does not go on
            // lighting with the previous one.
            if (CaptureGIEnvironment(int(m_EnvironmentResolution), m_EnvironmentBuffer.data()))
                manager->EnqueueUpdateEnvironment(m_EnvironmentGuid, m_EnvironmentResolution,
                                                  m_EnvironmentBuffer.data());
            else
                manager->EnqueueRemoveEnvironment(m_EnvironmentGuid);
            manager->EnqueueEnvironmentChanged();
            manager->EnqueueInvalidateAll(-1);
        }
        else
        {
            // An invalid hash stands for no environment, so there is nothing to capture and the
            // kit only hears of the removal.
            manager->EnqueueRemoveEnvironment(m_EnvironmentGuid);
            manager->EnqueueEnvironmentChanged();
        }
    }
    GISceneManagerClient::OnEnvironmentChanged(hash);
}

bool EnlightenRuntimeManager::UpdateSystemAlbedo(const Hash128& guid)
{
    const GISettings* settings = GetGISettings();
    // A scene without settings counts as having baked lightmaps off.
    const bool bakedOff = settings == nullptr || !settings->m_EnableBakedLightmaps;
    if (!UpdateSystemAlbedoAndEmission(guid, RealtimeLightmapsOn(), bakedOff))
        return false;
    // Only a successful redraw queues an upload. Drawing a system twice before the next Update
    // still uploads it once, because the list drops duplicates.
    InsertSorted(m_PendingAlbedoUploads, guid);
    return true;
}

bool EnlightenRuntimeManager::RenderAllSystemAlbedo()
{
    bool all = true;
    // The call stands on the right of &=, so the remaining systems are redrawn even after one has
    // failed.
    for (const auto& [guid, system] : m_Systems)
        all &= UpdateSystemAlbedo(guid);
    return all;
}

bool EnlightenRuntimeManager::UploadSystemAlbedo(const Hash128& guid)
{
    RadiosityData* data = m_DataStore.FindSystemData(FindInputHashForGuid(guid));
    HLRTManager* manager = GetUpdateManager();
    if (data == nullptr || manager == nullptr)
        return false;
    Enlighten::SystemAlbedoData albedo;
    albedo.albedo = data->GetAlbedoBuffer();
    albedo.emission = data->GetEmissionBuffer();
    albedo.emissionRange = kEmissionRange;
    manager->EnqueueSetParameter(guid, &Enlighten::CpuSystem::SetAlbedoData, albedo);
    return true;
}

// The way from the kit's key to the store's key. An unknown guid gives a default hash and no
// error, so callers must test what they find with it.
Hash128 EnlightenRuntimeManager::FindInputHashForGuid(const Hash128& guid) const
{
    auto it = m_GuidToInputHash.find(guid);
    return it != m_GuidToInputHash.end() ? it->second : Hash128();
}

// --- The IEnlighten side ----------------------------------------------------

void EnlightenRuntimeManager::UpdateDynamicEmission(Renderer& renderer, const ColorRGBA& color)
{
    UpdateRendererEmission(&renderer, color);
}

bool EnlightenRuntimeManager::UpdateRendererEmission(const Renderer* renderer,
                                                     const ColorRGBA& color)
{
    const GISceneMapping* mapping = GetMapping();
    const int id = renderer != nullptr ? renderer->GetInstanceID() : 0;
    const EnlightenRendererInformation* entry =
        mapping != nullptr ? mapping->FindRendererEntry(id) : nullptr;
    // The system id is read from the mapping, so it is checked against the list before it serves
    // as an index.
    const EnlightenSystemInformation* system =
        entry != nullptr && entry->systemId >= 0 &&
                size_t(entry->systemId) < mapping->m_Systems.size()
            ? &mapping->m_Systems[size_t(entry->systemId)]
            : nullptr;
    if (system == nullptr)
        return false;
    RadiosityData* data = m_DataStore.FindSystemData(system->inputSystemHash);
    // Changes the emission already held in the store and queues an upload. The albedo is not drawn
    // again, unlike after MarkRendererSystemDirty.
    if (data == nullptr || !UpdateEmissionInAlbedoData(entry->instanceHash, *data, color))
        return false;
    InsertSorted(m_PendingAlbedoUploads, system->radiositySystemHash);
    return true;
}

bool EnlightenRuntimeManager::MarkRendererSystemDirty(int rendererInstanceID)
{
    const GISceneMapping* mapping = GetMapping();
    const EnlightenRendererInformation* entry =
        mapping != nullptr ? mapping->FindRendererEntry(rendererInstanceID) : nullptr;
    if (entry == nullptr || entry->systemId < 0 ||
        size_t(entry->systemId) >= mapping->m_Systems.size())
        return false;
    const Hash128 guid = mapping->m_Systems[size_t(entry->systemId)].radiositySystemHash;
    if (!guid.IsValid())
        return false;
    // Only records the guid. The drawing happens in the next Update, once per system however many
    // of its renderers were marked.
    InsertSorted(m_ChangedSystems, guid);
    return true;
}

// --- Atlases ----------------------------------------------------------------

const EnlightenSystemInformation*
EnlightenRuntimeManager::FindMappingSystemByGuid(const Hash128& guid) const
{
    const GISceneMapping* mapping = GetMapping();
    if (mapping == nullptr)
        return nullptr;
    // A linear search that returns the first match. The pointer leads into the mapping's own list
    // and holds only while that list is unchanged. A non-null result also proves that the mapping
    // exists, which callers rely on.
    for (const EnlightenSystemInformation& system : mapping->m_Systems)
        if (system.radiositySystemHash == guid)
            return &system;
    return nullptr;
}

int32_t EnlightenRuntimeManager::GetAtlasRowBytes(const Hash128& guid) const
{
    const GISceneMapping* mapping = GetMapping();
    const EnlightenSystemInformation* system = FindMappingSystemByGuid(guid);
    const EnlightenSystemAtlasInformation* atlas =
        system != nullptr ? mapping->GetSystemLightmapRecord(system) : nullptr;
    // A texel of the RGBA32 atlas takes four bytes, so a size of 512 gives rows of 2048 bytes.
    // This is the pitch of the whole atlas, not of the system's rectangle.
    return atlas != nullptr && atlas->atlasSize > 0 ? atlas->atlasSize * 4 : 0;
}

uint8_t* EnlightenRuntimeManager::AcquireAtlasOutput(const Hash128& guid, uint32_t kind,
                                                     int32_t width, int32_t height,
                                                     GIAtlasTextures*& record)
{
    // Stays null on the early exits, where no user was counted. AtlasedSystem takes a non-null
    // record as a count it has to give back.
    record = nullptr;
    const int slot = kind < 2 ? int(kind) : 0;
    const GISceneMapping* mapping = GetMapping();
    const EnlightenSystemInformation* system = FindMappingSystemByGuid(guid);
    const EnlightenSystemAtlasInformation* atlas =
        system != nullptr ? mapping->GetSystemLightmapRecord(system) : nullptr;
    if (atlas == nullptr)
        return nullptr;
    // A system whose rectangle leaves its atlas gets no place to write.
    const int64_t size = atlas->atlasSize;
    // The sums below are done in 64 bits so that large offsets cannot wrap. With size 128, x = 100
    // and width 32 the right edge is 132, and the system is refused.
    const int64_t x = system->atlasOffsetX, y = system->atlasOffsetY;
    if (size <= 0 || x < 0 || y < 0 || width < 0 || height < 0 || x + width > size ||
        y + height > size)
        return nullptr;

    GIAtlasTextures*& entry = m_AtlasTextures[atlas->atlasHash];
    // A new record is not incremented, so its starting count has to stand for this first user.
    if (entry == nullptr)
        entry = TAVIX_NEW(GIAtlasTextures, kMemGI)();
    else
        entry->users.fetch_add(1);
    GIAtlasTextures& textures = *entry;

    // Tests the texture and not just its id, so one that no longer resolves is made again.
    if (ResolveTexture(textures.textures[slot]) == nullptr)
    {
        Texture2D* texture = CreateGITexture2D(int(size), int(size), kTexFormatRGBA32, kGIUsageRGBM,
                                               "Tavix GI SystemTex RGBM");
        textures.textures[slot] = texture != nullptr ? texture->GetInstanceID() : 0;
        // Marked at creation so that the next upload includes the texture even if no system has
        // written to it yet.
        textures.modified[slot] = true;
    }
    // The directionality texture has no output of its own. It is made along with slot 1 and filled
    // from the store's normal texture.
    if (slot == 1)
    {
        if (ResolveTexture(textures.textures[GIAtlasTextures::kDirectionality]) == nullptr)
        {
            Texture2D* texture =
                CreateGITexture2D(int(size), int(size), kTexFormatRGBA32, kGIUsagePlain,
                                  "Tavix GI SystemTex Directionality");
            textures.textures[GIAtlasTextures::kDirectionality] =
                texture != nullptr ? texture->GetInstanceID() : 0;
        }
        Texture2D* directionality =
            ResolveTexture(textures.textures[GIAtlasTextures::kDirectionality]);
        const RadiosityData* data = m_DataStore.FindSystemData(system->inputSystemHash);
        if (directionality != nullptr && data != nullptr && data->normalTexture != nullptr)
        {
            // The pixels are written in place, so the texture must own its data first.
            directionality->UnshareTextureData();
            uint8_t* pixels = directionality->GetPixelData()->GetImageData(0);
            const RadiosityNormalTexture& normals = *data->normalTexture;
            // Clipped to the atlas like the output.
            const int64_t w = std::min<int64_t>(normals.width, size - x);
            const int64_t h = std::min<int64_t>(normals.height, size - y);
            // Source rows are packed at normals.width, while target rows lie a whole atlas row
            // apart. With size 64, x = 16 and y = 2 the first row starts at (2 * 64 + 16) * 4 =
            // 576 bytes.
            for (int64_t row = 0; row < h; ++row)
                std::memcpy(pixels + ((y + row) * size + x) * 4,
                            normals.texels + row * int64_t(normals.width) * 4, size_t(w) * 4);
            textures.modified[GIAtlasTextures::kDirectionality] = true;
        }
    }
    Texture2D* texture = ResolveTexture(textures.textures[slot]);
    // Set before the texture test, because the user is counted even if there is no texture to
    // write to.
    record = entry;
    if (texture == nullptr)
        return nullptr;
    texture->UnshareTextureData();
    return texture->GetPixelData()->GetImageData(0) + (y * size + x) * 4;
}

Texture2D* EnlightenRuntimeManager::GetSystemOutputTexture(const Hash128& inputHash,
                                                           int index) const
{
    if (index < 0 || index >= GIAtlasTextures::kTextureCount)
        return nullptr;
    // The way leads from input hash to guid, to kit system, to its atlas, and ends in null as soon
    // as one step finds nothing.
    const GISystemEntry* entry = const_cast<GISystemSet&>(m_CurrentSystems).Find(inputHash);
    if (entry == nullptr)
        return nullptr;
    auto it = m_Systems.find(entry->guid);
    if (it == m_Systems.end())
        return nullptr;
    // The cast relies on the kit allocating its systems as AtlasedSystem.
    const GIAtlasTextures* atlas = static_cast<AtlasedSystem*>(it->second)->GetAtlas();
    return atlas != nullptr ? ResolveTexture(atlas->textures[index]) : nullptr;
}

void EnlightenRuntimeManager::SetOutputsToLightmapSettings()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const GISceneMapping& mapping = settings->GetGISceneMapping();
    dynamic_array<LightmapSettings::RealtimeLightmapEntry> entries(kMemTempAlloc);
    // An entry is added for each atlas, even one without textures, so entry i belongs to atlas i.
    // The atlas's first system speaks for the rest, since systems of one atlas share its record.
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        const EnlightenSystemInformation* system =
            atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size()
                ? &mapping.m_Systems[size_t(atlas.firstSystemId)]
                : nullptr;
        Texture2D* t[3] = {};
        if (system != nullptr)
            for (int i = 0; i < 3; ++i)
                t[i] = GetSystemOutputTexture(system->inputSystemHash, i);
        if (t[0] == nullptr && system != nullptr)
            WarningString(FormatString("GI output for inputsystem: %s (%s) is missing.",
                                       GIHashToString(system->radiositySystemHash).c_str(),
                                       GIHashToString(system->inputSystemHash).c_str())
                              .c_str());
        // Black takes the place of an absent texture; the warning above concerns only the first of
        // the three.
        auto id = [](Texture2D* texture)
        { return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID(); };
        entries.push_back({id(t[0]), id(t[1]), id(t[2])});
    }
    settings->SetRealtimeLightmapEntries(entries.data(), int(entries.size()));
}

bool EnlightenRuntimeManager::UploadModifiedAtlasTextures()
{
    bool any = false;
    for (auto& [hash, record] : m_AtlasTextures)
        for (int i = 0; i < GIAtlasTextures::kTextureCount; ++i)
        {
            if (!record->modified[i])
                continue;
            // The flag is cleared and counted even if the texture no longer resolves; only the
            // upload is skipped.
            record->modified[i] = false;
            any = true;
            if (Texture2D* texture = ResolveTexture(record->textures[i]))
                texture->ApplyFromScript(false, false);
        }
    return any;
}

void EnlightenRuntimeManager::ReleaseAtlasRecord(GIAtlasTextures& record)
{
    // Systems hold pointers into these pixels, so the textures stay until the last user is gone.
    if (record.users.load() > 0)
    {
        LogManagerError(
            "Attempting to release atlas texture that is in use. Cannot release texture.");
        return;
    }
    for (int32_t& id : record.textures)
    {
        if (Texture2D* texture = ResolveTexture(id))
            DestroySingleObject(texture);
        id = 0;
    }
}

void EnlightenRuntimeManager::ReleaseUnusedAtlasTextures()
{
    for (auto it = m_AtlasTextures.begin(); it != m_AtlasTextures.end();)
    {
        GIAtlasTextures* record = it->second;
        // Both counts must be 0. The textures are destroyed before the record that holds their
        // ids, and erase supplies the next iterator.
        if (record->users.load() != 0 || record->reservedCount.load() != 0)
        {
            ++it;
            continue;
        }
        ReleaseAtlasRecord(*record);
        TAVIX_DELETE(record, kMemGI);
        it = m_AtlasTextures.erase(it);
    }
}

void EnlightenRuntimeManager::ReleaseAtlasTextures()
{
    // Records still used by kit systems (only before the systems are removed)
    // keep their textures, and are destroyed once the count reaches 0 in a
    // later ReleaseUnusedAtlasTextures.
    for (auto it = m_AtlasTextures.begin(); it != m_AtlasTextures.end();)
    {
        GIAtlasTextures* record = it->second;
        ReleaseAtlasRecord(*record);
        if (record->users.load() > 0)
        {
            ++it;
            continue;
        }
        TAVIX_DELETE(record, kMemGI);
        it = m_AtlasTextures.erase(it);
    }
}

// --- Debug textures ---------------------------------------------------------

namespace
{
// The values enter the version hash and the texture's name, so changing one changes both. A kind
// not listed here gets no size and therefore no texture.
enum
{
    kDebugAlbedo = 1,
    kDebugEmission = 2,
    kDebugFirstOutput = 3,
    kDebugSecondOutput = 4,
    kDebugLitPoints = 7,
};
}  // namespace

bool EnlightenRuntimeManager::GetDebugTextureSize(const EnlightenSystemInformation& system,
                                                  int32_t kind, int32_t& width,
                                                  int32_t& height) const
{
    const RadiosityData* data = m_DataStore.FindSystemData(system.inputSystemHash);
    if (data == nullptr)
        return false;
    if (kind == kDebugLitPoints)
    {
        const InputWorkspaceRecord workspace(data->inputWorkspace);
        const int32_t n = Enlighten::GetNumberOfPointsInInputWorkspace(workspace.value);
        if (n < 1)
            return false;
        // A nearly square image with room for all points: n = 10 gives width 3 and height 10 / 3 +
        // 1 = 4, so 12 texels. When n divides evenly a spare row remains, as with 9 points in 3 by
        // 4.
        width = std::max(int32_t(std::sqrt(double(n))), 1);
        height = n / width + 1;
        return true;
    }
    const SystemCoreRecord core(data->systemCore);
    if (core.value == nullptr)
        return false;
    switch (kind)
    {
        case kDebugAlbedo:
        case kDebugEmission:
            width = core.value->albedoWidth;
            height = core.value->albedoHeight;
            return true;
        case kDebugFirstOutput:
        case kDebugSecondOutput:
            // The size of one system's output; CreateGIDebugTexture enlarges it for terrain.
            width = core.value->outputWidth;
            height = core.value->outputHeight;
            return true;
        default:
            return false;
    }
}

bool EnlightenRuntimeManager::FillDebugImage(const EnlightenSystemInformation& system, int32_t kind,
                                             int32_t width, int32_t height, ColorRGBA32* image)
{
    RadiosityData* data = m_DataStore.FindSystemData(system.inputSystemHash);
    const size_t texels = size_t(width) * size_t(height);
    if (data == nullptr)
        return false;
    if (kind == kDebugAlbedo || kind == kDebugEmission)
    {
        // The albedo buffer is tested for both kinds, so emission is used only when albedo exists
        // too.
        const uint8_t* buffer =
            data->albedoBuffer != nullptr
                ? (kind == kDebugAlbedo ? data->albedoBuffer : data->emissionBuffer)
                : nullptr;
        int32_t w = 0, h = 0;
        // The copy trusts width and height, so a size other than the store's would run past one of
        // the two buffers.
        if (buffer == nullptr || !data->GetAlbedoSize(w, h) || w != width || h != height)
            return false;
        std::memcpy(image, buffer, texels * 4);
        return true;
    }
    if (kind != kDebugLitPoints)
        return false;
    const InputWorkspaceRecord workspace(data->inputWorkspace);
    HLRTManager* manager = GetUpdateManager();
    if (workspace.value == nullptr || manager == nullptr)
        return false;
    Enlighten::InputLightingBuffer* lighting = nullptr;
    // The copy is queued, so lighting may be read only after the flush.
    manager->EnqueueCopyInputLighting(system.radiositySystemHash, &lighting);
    manager->Flush();
    std::fill(image, image + texels, ColorRGBA32(0, 0, 0, 0));
    const int32_t n = Enlighten::GetNumberOfPointsInInputWorkspace(workspace.value);
    // Stops at the end of the image as well. Without lighting the points come out opaque black,
    // while texels after the last point stay transparent.
    for (int32_t i = 0; i < n && size_t(i) < texels; ++i)
    {
        float rgba[4] = {0, 0, 0, 1};
        if (lighting != nullptr)
            Enlighten::GetInputWorkspaceLitDebugPoint(*workspace.value, i, *lighting, rgba);
        image[i] = ColorRGBA32(Enlighten::UnitToByte(rgba[0]), Enlighten::UnitToByte(rgba[1]),
                               Enlighten::UnitToByte(rgba[2]), 255);
    }
    Enlighten::DeleteInputLightingBuffer(lighting);
    return true;
}

Texture2D* EnlightenRuntimeManager::CreateGIDebugTexture(const Hash128& guid, int32_t kind)
{
    const GISceneMapping* mapping = GetMapping();
    const EnlightenSystemInformation* system = FindMappingSystemByGuid(guid);
    int32_t w = 0, h = 0;
    if (system == nullptr || !GetDebugTextureSize(*system, kind, w, h) || w <= 0 || h <= 0)
        return nullptr;
    int across = 1, down = 1;
    const bool terrain = mapping->FindTerrainRecordByHash(system->inputSystemHash, across, down) &&
                         across > 0 && down > 0;
    int32_t width = w, height = h;
    dynamic_array<ColorRGBA32> image(kMemTempAlloc);
    if (kind == kDebugFirstOutput || kind == kDebugSecondOutput)
    {
        Texture2D* output =
            GetSystemOutputTexture(system->inputSystemHash, kind == kDebugFirstOutput ? 0 : 1);
        if (output == nullptr)
            return nullptr;
        // Chunks share their border texels in the atlas.
        if (terrain)
        {
            // Two chunks of 33 texels share one column, which gives 2 * 32 + 1 = 65.
            width = across * (w - 1) + 1;
            height = down * (h - 1) + 1;
        }
        image.resize_uninitialized(size_t(width) * size_t(height));
        if (!output->GetPixels32(system->atlasOffsetX, system->atlasOffsetY, width, height, 0,
                                 image.data(), 0))
            return nullptr;
    }
    else if (terrain)
    {
        // These kinds are laid side by side without a shared border, so two chunks of 33 take 66
        // texels.
        width = across * w;
        height = down * h;
        image.resize_initialized(size_t(width) * size_t(height), ColorRGBA32(0, 0, 0, 0));
        dynamic_array<ColorRGBA32> chunk(size_t(w) * size_t(h), kMemTempAlloc);
        // system points into m_Systems, so the subtraction gives its index. The loop below expects
        // the terrain's chunks to follow from there in the list and gives them all this system's w
        // and h.
        const size_t first = size_t(system - mapping->m_Systems.data());
        const int terrainID =
            mapping->GetRendererEntryByIndex(int(first)) != nullptr
                ? mapping->GetRendererEntryByIndex(int(first))->renderer.GetInstanceID()
                : 0;
        for (size_t j = 0; j < size_t(across) * size_t(down); ++j)
        {
            if (first + j >= mapping->m_Systems.size())
                return nullptr;
            const EnlightenSystemInformation& part = mapping->m_Systems[first + j];
            Vector4f st;
            if (!FillDebugImage(part, kind, w, h, chunk.data()) ||
                !mapping->GetTerrainChunkScaleOffset(st, terrainID, part.inputSystemHash))
                return nullptr;
            // Offset over scale is the chunk's place in the grid, and adding 0.5 rounds it: a
            // scale of 0.25 with an offset of 0.5 gives 2.5, cut to column 2.
            const int column = int(st.z / st.x + 0.5f), row = int(st.w / st.y + 0.5f);
            // Clipped to the texture like the atlas output.
            for (int y = 0; y < h && row * h + y < height; ++y)
                for (int x = 0; x < w && column * w + x < width; ++x)
                    image[size_t(row * h + y) * size_t(width) + size_t(column * w + x)] =
                        chunk[size_t(y) * size_t(w) + size_t(x)];
        }
    }
    else
    {
        image.resize_uninitialized(size_t(w) * size_t(h));
        if (!FillDebugImage(*system, kind, w, h, image.data()))
            return nullptr;
    }

    // Emission and the first output keep their RGBM encoding; the other kinds are created as plain
    // and get a stored color space below.
    const bool rgbm = kind == kDebugEmission || kind == kDebugFirstOutput;
    Texture2D* texture =
        CreateGITexture2D(width, height, kTexFormatRGBA32, rgbm ? kGIUsageRGBM : kGIUsagePlain,
                          FormatString("Tavix GI textype:%d (%dx%d)", kind, width, height).c_str());
    if (texture == nullptr)
        return nullptr;
    if (!rgbm)
        texture->SetStoredColorSpace(1);
    texture->SetPixels32(0, image.data(), int(image.size()));
    texture->UploadWithoutMipRebuild();
    if (kind == kDebugAlbedo || kind == kDebugEmission || kind == kDebugLitPoints)
        texture->SetFilterMode(0);
    return texture;
}

Hash128 EnlightenRuntimeManager::GetGIDebugTextureVersion(const Hash128& guid, int32_t kind) const
{
    // The hash starts from the guid, mixes in the kind, then the counter that Update raises for
    // that kind of data; lit points follow the output counter. A changed result tells a caller
    // that its texture is out of date.
    uint64_t h1 = guid.u64[0], h2 = guid.u64[1];
    SpookyHash::Hash128(&kind, sizeof(kind), &h1, &h2);
    if (kind == kDebugAlbedo || kind == kDebugEmission)
        SpookyHash::Hash128(&m_AlbedoVersion, sizeof(m_AlbedoVersion), &h1, &h2);
    else if (kind == kDebugFirstOutput || kind == kDebugSecondOutput || kind == kDebugLitPoints)
        SpookyHash::Hash128(&m_OutputVersion, sizeof(m_OutputVersion), &h1, &h2);
    return Hash128(h1, h2);
}
