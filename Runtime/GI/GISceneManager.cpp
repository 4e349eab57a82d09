/*
 * Passes scene-load, clean-up and frame calls on to the clients in m_Clients, which stays sorted
 * so that a plain walk gives the calling order. Create connects the three hook functions, and each
 * hook looks the instance up again on every call. Update compares what a client last stored with
 * the present lights and environment, and the client's own OnLightsChanged and
 * OnEnvironmentChanged store the new state that ends the difference. The manager holds plain
 * pointers and does not own the clients.
 */
#include "Runtime/GI/GISceneManager.h"

#include <algorithm>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/LevelLoading.h"

GISceneManager* GISceneManager::s_Instance = nullptr;

namespace
{
bool IsSuspended()
{
    // Without lightmap settings the answer is false, so GI keeps running.
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr &&
           settings->GetRuntimeGIMode() == LightmapSettings::kGIModeSuspended;
}

void UpdateHook()
{
    if (GISceneManager* manager = GISceneManager::Get())
        manager->Update();
}

void SceneLoadedHook(const char* scenePath)
{
    if (GISceneManager* manager = GISceneManager::Get())
        manager->OnSceneLoaded(EngineString(scenePath));
}

void ReleaseAllClientsHook()
{
    if (GISceneManager* manager = GISceneManager::Get())
        manager->ReleaseAllClients();
}
}  // namespace

void GISceneManagerClient::OnLightsChanged(const GILightSetDiff& diff)
{
    // Removing first means that a key standing in both lists ends up with its added entry.
    for (const GILightEntry& entry : diff.removed)
        m_LightSet.Remove(entry.key);
    for (const GILightEntry& entry : diff.added)
        m_LightSet.Append(entry);
}

void GISceneManagerClient::Clear()
{
    // After this the next Update reports the wanted lights as added again, and a non-zero
    // environment hash as changed.
    m_LightSet.Clear();
    m_EnvironmentHash = Hash128();
}

void GISceneManager::Create()
{
    if (s_Instance != nullptr)
        return;
    void* memory = TAVIX_MALLOC_ALIGNED(kMemGI, sizeof(GISceneManager), 16);
    s_Instance = new (memory) GISceneManager();
    InstallFrameStep(FrameStep::GIUpdate, "TavixGI", UpdateHook);
    g_GISceneLoadHooks.Install("TavixGI", {SceneLoadedHook, ReleaseAllClientsHook});
}

void GISceneManager::Destroy()
{
    if (s_Instance == nullptr)
        return;
    // The hooks go first, so no frame step or scene load can reach the manager while it is being
    // deleted.
    RemoveFrameStep(FrameStep::GIUpdate, "TavixGI");
    g_GISceneLoadHooks.Install("TavixGI", {});
    TavixDelete(s_Instance, kMemGI);
    s_Instance = nullptr;
}

void GISceneManager::AddClient(GISceneManagerClient* client)
{
    m_Clients.push_back(client);
    // The stable sort keeps clients of equal order as they were added: orders 10, 5, 10 become 5,
    // first 10, second 10. GetSortOrder is read only here, so a later change shows at the next
    // AddClient.
    std::stable_sort(m_Clients.data(), m_Clients.data() + m_Clients.size(),
                     [](GISceneManagerClient* a, GISceneManagerClient* b)
                     {
                         // Two nulls must compare as equal, or the sort would lack a valid
                         // ordering.
                         if (a == nullptr || b == nullptr)
                             return a != nullptr && b == nullptr;
                         return a->GetSortOrder() < b->GetSortOrder();
                     });
}

void GISceneManager::RemoveClient(GISceneManagerClient* client)
{
    GISceneManagerClient** first = m_Clients.data();
    GISceneManagerClient** last = first + m_Clients.size();
    GISceneManagerClient** found = std::find(first, last, client);
    if (found != last)
        m_Clients.erase(found);
}

void GISceneManager::OnSceneLoaded(const EngineString& scenePath)
{
    if (IsSuspended())
        return;
    // This walks m_Clients itself, so a client must not add or remove clients from inside the
    // call.
    for (GISceneManagerClient* client : m_Clients)
        if (client != nullptr)
            client->OnSceneLoaded(scenePath);
}

void GISceneManager::ReleaseAllClients()
{
    for (GISceneManagerClient* client : m_Clients)
        if (client != nullptr)
            client->Clear();
}

void GISceneManager::Update()
{
    if (IsSuspended())
        return;
    // The copy lets clients be added or removed during a phase, but a removed one is still called
    // this frame and must stay alive until Update returns.
    dynamic_array<GISceneManagerClient*> active(kMemTempAlloc);
    for (GISceneManagerClient* client : m_Clients)
        if (client != nullptr && client->IsActive())
            active.push_back(client);
    if (active.size() == 0)
        return;

    // Phases are asked anew per phase, from the clients active at the start.
    auto inPhase = [](GISceneManagerClient* client, int32_t phase)
    { return (client->GetUpdatePhases() & phase) == phase; };
    for (GISceneManagerClient* client : active)
        if (inPhase(client, kGIPhasePreUpdate))
            client->PreUpdate();

    for (GISceneManagerClient* client : active)
    {
        if (!inPhase(client, kGIPhaseLights))
            continue;
        // With no light registry this stays empty, and the lights the client holds come out as
        // removed.
        GILightSet wanted(kMemTempAlloc);
        if (const LightRegistry* registry = GetLightRegistryPtr())
            BuildGILightSet(*registry, client->GetLightSelection(), wanted);
        GILightSetDiff diff;
        // An override that does not update m_LightSet gets the same difference again next frame.
        if (ComputeGILightSetDiff(client->m_LightSet, wanted, diff) > 0)
            client->OnLightsChanged(diff);
    }

    for (GISceneManagerClient* client : active)
    {
        if (!inPhase(client, kGIPhaseEnvironment))
            continue;
        const Hash128 hash = client->GetEnvironmentHash();
        // The base handler stores the hash; an override that does not is called every frame.
        if (!(hash == client->m_EnvironmentHash))
            client->OnEnvironmentChanged(hash);
    }

    // Runs last and without any change being needed, so clients work with the lights and
    // environment settled above.
    for (GISceneManagerClient* client : active)
        if (inPhase(client, kGIPhaseUpdate))
            client->Update();
}
