#include "Runtime/Mono/ComponentQuery.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
// An engine class (classID >= 0) or a script class.
struct QueryKind
{
    int classID;
    ScriptingClassPtr klass;
};

// The engine class that a managed class stands for, remembered per class on
// each thread while the script manager's class table stays the same.
int EngineClassIDOf(ScriptingClassPtr klass)
{
    struct Entry
    {
        ScriptingClassPtr klass;
        int classID;
    };
    constexpr size_t kEntryCount = 64;
    static thread_local Entry s_Entries[kEntryCount];
    static thread_local const ScriptingClassPair* s_Table;
    static thread_local size_t s_TableSize;
    const dynamic_array<ScriptingClassPair>& table = GetScriptingManager()->GetClassPairTable();
    if (s_Table != table.data() || s_TableSize != table.size())
    {
        for (Entry& entry : s_Entries)
            entry = Entry{nullptr, -1};
        s_Table = table.data();
        s_TableSize = table.size();
    }
    Entry& entry = s_Entries[(reinterpret_cast<uintptr_t>(klass) >> 4) % kEntryCount];
    if (entry.klass != klass)
        entry = Entry{klass, ScriptingClassToClassID(klass)};
    return entry.classID;
}

QueryKind ResolveComponentQueryType(ScriptingClassPtr klass)
{
    return {klass != nullptr ? EngineClassIDOf(klass) : -1, klass};
}

bool Matches(const ComponentPair& pair, const QueryKind& kind)
{
    if (kind.classID >= 0)
        return IsDerivedFromClassID(pair.classID, kind.classID);
    return IsScriptComponentOf(pair, kind.klass);
}

class Search
{
public:
    Search(const ComponentQuery& query, const QueryKind& kind)
        : m_Query(query), m_Kind(kind), m_Found(kMemTempAlloc)
    {
        // Most searches find a few components: they stay in this buffer, and
        // only a longer answer moves to temporary memory.
        m_Found.assign_external(m_Inline, m_Inline + kInlineCount);
        m_Found.resize_uninitialized(0);
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // False once a single search has its match.
    bool Visit(const GameObject& gameObject)
    {
        if (!m_Query.includeInactive && !gameObject.IsActive())
            return true;
        for (const ComponentPair& pair : gameObject.GetComponentContainer())
            if (Matches(pair, m_Kind))
            {
                m_Found.push_back(pair.component);
                if (m_Query.single)
                    return false;
            }
        return true;
    }

    bool VisitChildren(const GameObject& gameObject)
    {
        if (!Visit(gameObject))
            return false;
        if (Transform* transform = gameObject.GetTransform())
            for (int i = 0; i < transform->GetChildrenCount(); ++i)
                if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                    if (!VisitChildren(*child))
                        return false;
        return true;
    }

    void VisitParents(const GameObject& gameObject)
    {
        for (const GameObject* current = &gameObject; current != nullptr;)
        {
            if (!Visit(*current))
                return;
            Transform* transform = current->GetTransform();
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
    }

    const dynamic_array<Component*>& Found() const { return m_Found; }

private:
    static constexpr size_t kInlineCount = 16;
    const ComponentQuery& m_Query;
    const QueryKind& m_Kind;
    Component* m_Inline[kInlineCount];
    dynamic_array<Component*> m_Found;
};

// Writes the managed objects into the list's item array (a new one of the
// list's own item class and exactly that length when it is too short), clears
// the items the list held beyond them (a list keeps the slots past its size
// empty), sets the size and counts a version.
void FillList(ScriptingObjectPtr list, const dynamic_array<Component*>& found)
{
    // Where a list class keeps its items, remembered for the last list class.
    struct ListLayout
    {
        ScriptingClassPtr klass;
        int32_t itemsOffset;
    };
    static thread_local ListLayout s_Last{nullptr, 0};
    ScriptingClassPtr listClass = ScriptingObjectGetClass(list);
    if (listClass != s_Last.klass)
    {
        ScriptingFieldPtr itemsField = ScriptingGenericListItemsField(listClass);
        if (itemsField == nullptr)
            return;
        s_Last = ListLayout{listClass, ScriptingFieldGetOffset(itemsField)};
    }
    char* fields = reinterpret_cast<char*>(list) + s_Last.itemsOffset;
    ScriptingArrayPtr items;
    std::memcpy(&items, fields, sizeof items);
    int32_t* sizeAndVersion = reinterpret_cast<int32_t*>(fields + sizeof items);
    const int32_t count = int32_t(found.size());
    const int32_t length = ScriptingArrayLength(items);
    int32_t held = std::clamp(sizeAndVersion[0], 0, length);
    if (items == nullptr || length < count)
    {
        // A list of an interface keeps an array of that interface, whatever
        // class the query asked for.
        ScriptingClassPtr itemClass = ScriptingTypeGetClassOrElementClass(
            ScriptingFieldGetType(ScriptingGenericListItemsField(listClass)));
        items = ScriptingArrayNew(itemClass, sizeof(ScriptingObjectPtr), size_t(count));
        std::memcpy(fields, &items, sizeof items);
        held = 0;
    }
    constexpr size_t kSlotSize = sizeof(ScriptingObjectPtr);
    char* slots = static_cast<char*>(ScriptingArrayElementAddress(items, kSlotSize, 0));
    // An array of an interface holds the interface parts of its objects (the
    // setter converts them); any other holds the objects themselves.
    const bool interfaces = ScriptingArrayHoldsInterfaces(items);
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr object = GetOrCreateScriptingObject(found[size_t(i)]);
        if (interfaces)
            ScriptingArraySetReference(items, i, object);
        else
            std::memcpy(slots + size_t(i) * kSlotSize, &object, kSlotSize);
    }
    if (held > count)
        std::memset(slots + size_t(count) * kSlotSize, 0, size_t(held - count) * kSlotSize);
    // The size and the version follow the item array.
    sizeAndVersion[0] = count;
    ++sizeAndVersion[1];
}
}  // namespace

ScriptingObjectPtr GetComponentsImplementation(const ComponentQuery& query)
{
    if (query.type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(query.type);
    const QueryKind kind = ResolveComponentQueryType(klass);

    Search search(query, kind);
    if (!query.recursive)
        search.Visit(*query.gameObject);
    else if (query.direction == 0)
        search.VisitChildren(*query.gameObject);
    else
        search.VisitParents(*query.gameObject);
    const dynamic_array<Component*>& found = search.Found();

    if (query.single)
        return found.empty() ? nullptr : GetOrCreateScriptingObject(found[0]);
    if (query.resultList != nullptr)
    {
        FillList(query.resultList, found);
        return nullptr;
    }
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    ScriptingClassPtr elementClass =
        query.typedArray || common == nullptr ? klass : common->component;
    ScriptingArrayPtr array =
        ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        ScriptingArraySetReference(array, int32_t(i), GetOrCreateScriptingObject(found[i]));
    return reinterpret_cast<ScriptingObjectPtr>(array);
}

ScriptingObjectPtr GetComponentFastPathImpl(GameObject& gameObject,
                                            ScriptingSystemTypeObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    const QueryKind kind = ResolveComponentQueryType(klass);
    if (kind.classID >= 0)
        return GetOrCreateScriptingObject(gameObject.QueryComponentDerivedFrom(kind.classID));
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.type = type;
    query.single = true;
    query.includeInactive = true;
    query.typedArray = true;
    return GetComponentsImplementation(query);
}
