#pragma once
// TagManager: the global manager that names tags, the 32 layers and the sorting
// layers. Game objects keep only a tag number and a layer index.

#include <cstdint>
#include <map>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/GameManager.h"

struct SortingLayerEntry
{
    EngineString name;
    uint32_t uniqueID;  // 0 is the default layer "Default"

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
    }
};

enum BuiltinTag
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
};

enum
{
    kLayerCount = 32,
    kFirstUserLayer = 8,
};

class TagManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    using NameList = std::vector<EngineString, stl_allocator<EngineString, kMemManager>>;
    using SortingLayerList =
        std::vector<SortingLayerEntry, stl_allocator<SortingLayerEntry, kMemManager>>;

    explicit TagManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Register a pair; a name or number registered before keeps its first pair
    // and the repeat is logged.
    void AddTag(int number, const char* name);
    void AddLayer(int index, const char* name);  // index 0..31
    // Empties every table and registers the built-in tags and layers.
    void SetDefaults();

    int FindTagNumber(const char* name) const;    // -1 when unknown
    int FindLayerNumber(const char* name) const;  // -1 when unknown
    // Empty for an unnamed layer; an index outside 0..31 is reported.
    const char* GetLayerName(int index) const;

    const char* GetSortingLayerName(uint32_t uniqueID) const;
    uint32_t GetSortingLayerIDByName(const char* name) const;
    // The layer's position relative to the default layer; 0 for an unknown ID.
    int GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    void EnsureDefaultSortingLayer();
    const SortingLayerList& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    // What a read does with the stored lists: defaults first, then the user tags
    // numbered from 20000 (empty names skipped), the user layers 8..31 of the
    // stored 32 and the sorting layers with the default one ensured.
    void ApplyStoredNames(const NameList& tags, const NameList& layers,
                          const SortingLayerList& sortingLayers);

    bool IgnoresReferencesInUnusedAssetScan() const override { return true; }

protected:
    ~TagManager() override = default;

private:
    template <typename Key, typename Value>
    using Map =
        std::map<Key, Value, std::less<>, stl_allocator<std::pair<const Key, Value>, kMemManager>>;

    Map<EngineString, int> m_TagNumbersByName;
    Map<int, EngineString> m_TagNamesByNumber;
    Map<EngineString, int> m_LayerNumbersByName;
    EngineString m_LayerNames[kLayerCount];
    SortingLayerList m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

TagManager& GetTagManager();

class Behaviour;
class GameObject;

// The oldest active game object with the tag, or null. Untagged game objects
// (tag 0) are never found.
GameObject* FindActiveGameObjectWithTag(int tag);
// Every active game object with the tag, oldest first, appended to found.
void FindActiveGameObjectsWithTag(int tag, dynamic_array<GameObject*>& found);
// The enabled camera (a component of class exactly Camera) of the oldest active
// game object tagged "MainCamera" that has one, or null.
Behaviour* FindMainCamera();
