/*
 * Ties a scene's baked navigation data to the manager's surfaces. Settings that awaken as the only
 * live ones load their data under the current scene's name and remember the surface ID, which
 * UnloadAll later gives back. In an additive load, MergeAdditiveSceneNavMeshSettings passes the
 * new scene's data to the current settings and destroys the loaded object. The class hooks create
 * and destroy the manager, so the methods here check for a null one.
 */
#include "Runtime/NavMesh/NavMeshSettings.h"

#include <set>
#include <type_traits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(NavMeshSettings);
TAVIX_IMPLEMENT_TRANSFER(NavMeshSettings);
TAVIX_IMPLEMENT_CLASS(NavMeshObsolete);
TAVIX_IMPLEMENT_TRANSFER(NavMeshObsolete);

namespace
{
// Raised in the constructor and lowered once per object; OnAfterLoad touches the manager only
// while it is exactly 1.
int s_LiveSettings = 0;

// The reference walk of the unused-asset unloading sets this option: every
// data the manager holds then counts as referenced by the settings.
constexpr uint32_t kCollectLoadedNavMeshData = 1u << 25;

// Additive scene loads.
bool IsAdditiveLoad(int loadMode)
{
    return loadMode == kSceneLoadAdditive || loadMode == 5;
}
}  // namespace

NavMeshSettings::NavMeshSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_Counted(true)
{
    ++s_LiveSettings;
}

NavMeshSettings::~NavMeshSettings()
{
    // CleanupBeforeDestroy may already have lowered the count; m_Counted prevents doing it twice.
    if (m_Counted)
        --s_LiveSettings;
}

int NavMeshSettings::GetLiveCount()
{
    return s_LiveSettings;
}

void NavMeshSettings::InitializeClass()
{
    InitializeNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    CleanupNavMeshManager();
}

template <class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NavMeshData, "m_NavMeshData");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        if (transfer.IsStoredVersionAtMost(1))
        {
            // The old reference is read only to detect that one was stored. Nothing is converted,
            // so the user is told to rebake.
            PPtr<NavMeshObsolete> old;
            transfer.Transfer(old, "m_NavMesh");
            if (!old.IsNull())
                ErrorString("NavMesh asset format has changed. Please rebake the NavMesh data.");
        }
    if constexpr (TransferFunction::IsRemapping())
        if ((transfer.GetOptions() & kCollectLoadedNavMeshData) != 0)
            if (NavMeshManager* manager = GetNavMeshManager())
            {
                // Merged scenes leave only surface IDs in m_LoadedSurfaces, not asset references.
                // Passing temporary references to the walk lets it reach that data as well.
                std::set<int> loaded;
                manager->CollectLoadedData(loaded);
                for (int instanceID : loaded)
                {
                    PPtr<Object> reference(instanceID);
                    transfer.Transfer(reference, "");
                }
            }
}

template <class TransferFunction>
void NavMeshObsolete::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void NavMeshSettings::CleanupBeforeDestroy()
{
    // Surfaces are released while the settings are still whole. The count drops here and not first
    // in the destructor, so settings loaded in between can already be the only live ones.
    UnloadAll();
    if (m_Counted)
    {
        m_Counted = false;
        --s_LiveSettings;
    }
    Super::CleanupBeforeDestroy();
}

void NavMeshSettings::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // While an additive scene is set up its settings are the second ones;
    // its data arrives through MergeLoadedSettings.
    if (s_LiveSettings != 1)
        return;
    // A scene without data empties the whole manager, including surfaces that were loaded from
    // elsewhere.
    if (m_NavMeshData.Deref() == nullptr)
    {
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->Cleanup();
        return;
    }
    AddNavMeshData(GetCurrentSceneName(), m_NavMeshData);
}

bool NavMeshSettings::HasSceneData() const
{
    return m_NavMeshData.Deref() != nullptr;
}

void NavMeshSettings::AddNavMeshData(const EngineString& sceneName, const PPtr<NavMeshData>& data)
{
    // One surface per scene name: a repeated name is ignored, even with different data, until
    // UnloadAll clears the map.
    if (m_LoadedSurfaces.count(sceneName) != 0)
        return;
    NavMeshManager* manager = GetNavMeshManager();
    NavMeshData* asset = data.Deref();
    if (manager == nullptr || asset == nullptr)
        return;
    // An ID of 0 means nothing was loaded; it is not recorded, so a later call with the same name
    // can try again.
    if (const int surfaceID = manager->LoadData(*asset))
        m_LoadedSurfaces[sceneName] = surfaceID;
}

void NavMeshSettings::MergeLoadedSettings(const EngineString& sceneName, NavMeshSettings& other)
{
    if (other.m_NavMeshData.Deref() == nullptr)
        return;
    AddNavMeshData(sceneName, other.m_NavMeshData);
    // Dropped whether or not the load succeeded; from here on this object's map tracks the
    // surface.
    other.m_NavMeshData = PPtr<NavMeshData>();
}

void NavMeshSettings::UnloadAll()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        for (const auto& [name, surfaceID] : m_LoadedSurfaces)
            manager->UnloadData(surfaceID);
    // Cleared even when the manager is already gone, so no stale IDs remain and the same names can
    // be loaded again.
    m_LoadedSurfaces.clear();
    m_NavMeshData = PPtr<NavMeshData>();
}

NavMeshSettings* GetNavMeshSettings()
{
    return static_cast<NavMeshSettings*>(GetManagerPtrFromContext(kNavMeshSettingsSlot));
}

void MergeAdditiveSceneNavMeshSettings(const char* sceneName, AwakeFromLoadQueue& queue,
                                       int loadMode)
{
    if (!IsAdditiveLoad(loadMode))
        return;
    for (size_t i = 0; i < queue.GetBucketSize(0); ++i)
    {
        // Bucket entries that do not resolve to settings are skipped, and the function returns
        // after the first one that does.
        PPtr<NavMeshSettings> loaded(queue.GetInstanceIDInBucket(0, i));
        NavMeshSettings* settings = loaded.Deref();
        if (settings == nullptr)
            continue;
        if (NavMeshSettings* current = GetNavMeshSettings();
            current != nullptr && current != settings)
            current->MergeLoadedSettings(EngineString(sceneName != nullptr ? sceneName : ""),
                                         *settings);
        // Must follow the merge, which still reads the data reference from this object.
        DestroyObjectImmediate(settings);
        return;
    }
}
