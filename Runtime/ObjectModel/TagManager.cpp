/*
 * Keeps the name tables for tags, layers and sorting layers, stores them, and finds active game
 * objects by tag. Tags are mapped in both directions, layers by an array plus a name map, and
 * sorting layers by a list whose order gives their value. A read collects the stored lists in
 * temporaries and hands them to ApplyStoredNames, which resets everything to the defaults before
 * adding the user's names. The search functions use none of these tables: they share one walk over
 * the list of active tagged game objects.
 */
#include "Runtime/ObjectModel/TagManager.h"

#include <cstdio>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(TagManager);

TagManager::TagManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerIndex(0)
{
}

TagManager& GetTagManager()
{
    return *static_cast<TagManager*>(GetManagerFromContext(kTagManagerSlot));
}

void TagManager::AddTag(int number, const char* name)
{
    // The two maps are filled independently, and emplace keeps an existing entry. After "Enemy" is
    // added as 20000 and again as 20001, the name still finds 20000 while 20001 also reads
    // "Enemy", with one message logged.
    if (!m_TagNumbersByName.emplace(name, number).second && name[0] != '\0')
    {
        EngineString text = EngineString("Default GameObject Tag: ") + name + " already registered";
        LogMessage(text.c_str(), 0, "", __LINE__, kModeLog, GetInstanceID(), 0, 0);
    }
    if (!m_TagNamesByNumber.emplace(number, name).second)
    {
        EngineString text =
            EngineString("Default GameObject Tag for name: ") + name + " already registered";
        LogMessage(text.c_str(), 0, "", __LINE__, kModeLog, GetInstanceID(), 0, 0);
    }
}

void TagManager::AddLayer(int index, const char* name)
{
    // Unnamed layers all arrive with an empty name, so that repeat is not logged.
    if (!m_LayerNumbersByName.emplace(name, index).second && name[0] != '\0')
    {
        EngineString text =
            EngineString("Default GameObject BitMask: ") + name + " already registered";
        LogMessage(text.c_str(), 0, "", __LINE__, kModeLog, GetInstanceID(), 0, 0);
    }
    if (!m_LayerNames[index].empty())
    {
        EngineString text =
            EngineString("Default GameObject BitMask for name: ") + name + " already registered";
        LogMessage(text.c_str(), 0, "", __LINE__, kModeLog, GetInstanceID(), 0, 0);
        return;
    }
    m_LayerNames[index] = name;
}

void TagManager::SetDefaults()
{
    // The tables must be emptied first: AddTag and AddLayer keep earlier entries, so old names
    // would otherwise survive and the built-in ones be logged as repeats.
    m_TagNumbersByName.clear();
    m_TagNamesByNumber.clear();
    m_LayerNumbersByName.clear();
    for (EngineString& name : m_LayerNames)
        name.clear();
    m_SortingLayers.assign(1, SortingLayerEntry{EngineString("Default"), 0});
    m_DefaultSortingLayerIndex = 0;

    AddTag(kUntagged, "Untagged");
    AddTag(kRespawnTag, "Respawn");
    AddTag(kFinishTag, "Finish");
    AddTag(kEditorOnlyTag, "EditorOnly");
    AddTag(kMainCameraTag, "MainCamera");
    AddTag(kGameControllerTag, "GameController");
    AddTag(kPlayerTag, "Player");

    // Layers 3, 6 and 7 are below the first user layer but stay unnamed.
    AddLayer(0, "Default");
    AddLayer(1, "TransparentFX");
    AddLayer(2, "Ignore Raycast");
    AddLayer(4, "Water");
    AddLayer(5, "UI");
}

int TagManager::FindTagNumber(const char* name) const
{
    auto it = m_TagNumbersByName.find(name);
    return it != m_TagNumbersByName.end() ? it->second : -1;
}

int TagManager::FindLayerNumber(const char* name) const
{
    auto it = m_LayerNumbersByName.find(name);
    return it != m_LayerNumbersByName.end() ? it->second : -1;
}

const char* TagManager::GetLayerName(int index) const
{
    // The cast turns a negative index into a huge unsigned number, so one comparison covers both
    // ends of the range.
    TAVIX_FAIL_IF(static_cast<unsigned>(index) >= kLayerCount, "Layer index out of bounds", "");
    return m_LayerNames[index].c_str();
}

const char* TagManager::GetSortingLayerName(uint32_t uniqueID) const
{
    // Answered without the list, so the default layer reads "Default" whatever name its stored
    // entry carries.
    if (uniqueID == 0)
        return "Default";
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == uniqueID)
            return entry.name.c_str();
    return "<unknown layer>";
}

uint32_t TagManager::GetSortingLayerIDByName(const char* name) const
{
    // An empty or unknown name gives the default layer's ID, so a caller cannot tell it from a
    // real match. Of entries sharing a name, the first wins.
    if (name[0] == '\0')
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.name == name)
            return entry.uniqueID;
    return 0;
}

int TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int>(i) - m_DefaultSortingLayerIndex;
    return 0;
}

void TagManager::EnsureDefaultSortingLayer()
{
    // An entry found here leaves the default index as it was; ApplyStoredNames sets it afterwards.
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == 0)
            return;
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{EngineString("Default"), 0});
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::ApplyStoredNames(const NameList& tags, const NameList& layers,
                                  const SortingLayerList& sortingLayers)
{
    SetDefaults();

    // The number advances only for names that are kept: "Enemy", "", "Boss" become 20000 and
    // 20001.
    int number = kFirstUserTag;
    for (const EngineString& name : tags)
        if (!name.empty())
            AddTag(number++, name.c_str());

    // Built-in layers keep their defaults whatever is stored.
    for (size_t i = kFirstUserLayer; i < kLayerCount && i < layers.size(); ++i)
        AddLayer(static_cast<int>(i), layers[i].c_str());

    // This replaces the default entry made by SetDefaults, so it has to be ensured again before
    // the loop looks for its index.
    m_SortingLayers = sortingLayers;
    EnsureDefaultSortingLayer();
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int>(i);
            break;
        }
    }
}

namespace
{
// The first active tagged game object, oldest first, that the predicate accepts.
template <typename Accepts>
GameObject* FindOldestTagged(Accepts accepts)
{
    // The list is circular and head is only its end marker, so an empty list ends the loop at
    // once. The previous link is read after the predicate has run, so a predicate must not unlink
    // the node.
    ActiveGameObjectNode& head = GetActiveGameObjectLists().tagged;
    for (ActiveGameObjectNode* node = head.prev; node != &head; node = node->prev)
        if (accepts(*node->owner))
            return node->owner;
    return nullptr;
}
}  // namespace

GameObject* FindActiveGameObjectWithTag(int tag)
{
    return FindOldestTagged([tag](GameObject& gameObject) { return gameObject.GetTag() == tag; });
}

void FindActiveGameObjectsWithTag(int tag, dynamic_array<GameObject*>& found)
{
    FindOldestTagged(
        [tag, &found](GameObject& gameObject)
        {
            if (gameObject.GetTag() == tag)
                found.push_back(&gameObject);
            // Refusing each object keeps the walk going to the end of the list; the returned null
            // is not used.
            return false;
        });
}

Behaviour* FindMainCamera()
{
    Behaviour* camera = nullptr;
    FindOldestTagged(
        [&camera](GameObject& gameObject)
        {
            if (gameObject.GetTag() != kMainCameraTag)
                return false;
            auto* component =
                static_cast<Behaviour*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
            // A tagged object without an enabled camera does not end the search; the next oldest
            // one is tried.
            if (component == nullptr || !component->GetEnabled())
                return false;
            camera = component;
            return true;
        });
    return camera;
}

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // No object references: the remapping form visits nothing.
    if constexpr (TransferFunction::IsRemapping())
        return;

    // Temporaries serve both directions: a write fills them from the tables first, a read leaves
    // the tables untouched until all three lists have arrived.
    NameList tags;
    NameList layers;
    SortingLayerList sortingLayers;
    if constexpr (!TransferFunction::IsReading())
    {
        // Built-in tags are left out. Only names are written, in number order, and a read numbers
        // them afresh from 20000, so a gap closes: 20000 and 20002 come back as 20000 and 20001.
        for (auto it = m_TagNamesByNumber.lower_bound(kFirstUserTag);
             it != m_TagNamesByNumber.end() && it->first <= kLastUserTag; ++it)
            tags.push_back(it->second);
        layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
        sortingLayers = m_SortingLayers;
    }

    transfer.Transfer(tags, "tags", 0x800);
    bool layersAsFields = false;
    // Transfer types without IsStoredVersion compile to the current list form only.
    if constexpr (requires { transfer.IsStoredVersion(1); })
        layersAsFields = transfer.IsStoredVersion(1);
    if (layersAsFields)
    {
        // The first stored form: one field per layer; a missing one keeps the name.
        layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
        char field[32];
        for (int i = 0; i < kLayerCount; ++i)
        {
            std::snprintf(field, sizeof(field),
                          i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], field);
        }
    }
    else
    {
        transfer.Transfer(layers, "layers", 0x800);
    }
    transfer.Transfer(sortingLayers, "m_SortingLayers");

    if constexpr (TransferFunction::IsReading())
        ApplyStoredNames(tags, layers, sortingLayers);
}
TAVIX_IMPLEMENT_TRANSFER(TagManager);
