#pragma once
// Two registries that map names to assets. The ResourceManager, a global
// manager of the main data file, maps resource paths (stored in lower case) to
// the assets a game loads by path, and lists for each such asset the assets it
// depends on, so that a load by path reads the whole closure. The
// BuiltinResourceManager is the engine's table of its own assets in the
// built-in resource file, asked for by class and name. Main thread only.

#include <utility>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/StoredOrderVector.h"

struct ResourceManagerDependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemResource>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ResourceManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    // Sorted by path (byte order), entries of one path in stored order.
    using Container = StoredOrderMap<EngineString, PPtr<Object>, kMemResource>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    explicit ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode);

    bool IgnoresReferencesInUnusedAssetScan() const override { return true; }

    // The entries whose path equals the path with ASCII A-Z lowered.
    Range GetPathRange(const char* path) const;
    Range GetAll() const { return {m_Container.begin(), m_Container.end()}; }
    // Reads the asset's dependency closure: every script asset of it first,
    // then everything; each asset once, cycles end.
    void PreloadDependencies(int instanceID) const;
    // Appends the asset, then its dependencies depth first, each once.
    void CollectDependencies(int instanceID, dynamic_array<int>& list) const;

    // Puts the two lists in their search order (after reading or filling them).
    void SortEntries();

    Container m_Container;
    std::vector<ResourceManagerDependency, stl_allocator<ResourceManagerDependency, kMemResource>>
        m_DependentAssets;  // sorted by m_Object

protected:
    ~ResourceManager() override = default;

private:
    const ResourceManagerDependency* FindDependencies(int instanceID) const;
};

// The manager in its slot; null before the global managers are loaded.
ResourceManager* GetResourceManagerPtr();

// What a load by path keeps of an asset: the asset itself when it is of the
// requested type, else a game object's component of that type, else null.
using ResourceTypeFilter = Object* (*)(Object* asset, const void* type);
// The filter by engine class; type points to the int class ID.
Object* FilterByEngineClass(Object* asset, const void* classID);

// The first entry of the path that passes the filter (its dependencies read
// first); null when none does.
Object* LoadResource(const ResourceManager& manager, const char* path, ResourceTypeFilter filter,
                     const void* type);
// Every entry below the folder (compared ignoring ASCII case; an empty path is
// every entry) that passes the filter, in container order.
void LoadAllResources(const ResourceManager& manager, const char* folder, ResourceTypeFilter filter,
                      const void* type, dynamic_array<Object*>& out);

class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name;
        int classID;  // -1 for a class the engine does not have
        int64_t localIdentifier;
        int instanceID;
    };

    // Fills the table from the built-in resource file's catalogue.
    void InitializeResources();
    // The instance ID of the entry with exactly that class and name; 0 for none.
    int FindInstanceID(int classID, const char* name) const;
    // The asset, read when needed; null, with an error, when it is missing,
    // unreadable or of another class.
    Object* GetResource(int classID, const char* name);
    // Destroys the built-in objects and empties the table; lookups are then
    // as before InitializeResources.
    void UnloadAllResources();

    const EngineString& GetResourcePath() const { return m_ResourcePath; }
    size_t GetResourceCount() const { return m_Resources.size(); }

private:
    std::vector<Resource> m_Resources;  // by name, then class ID
    EngineString m_ResourcePath;
    bool m_AllowAllResources = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();
