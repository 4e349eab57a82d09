/*
 * Maps engine classes to managed classes and back, and creates managed objects from those
 * mappings. RebuildClassIDToScriptingClass matches the classes by name and fills two tables: one
 * indexed by class ID, in which a class may inherit its base's entry, and one of exact pairs
 * sorted by class pointer for binary search. The free functions below reach both through the
 * manager in the manager context, so the tables must be rebuilt before they give useful answers.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/Scripting.h"

ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ClassIDToClass(kMemScriptManager),
      m_ClassPairs(kMemScriptManager)
{
}

ScriptingManager::~ScriptingManager() = default;

ScriptingObjectPtr ScriptingManager::NewObjectOfClass(ScriptingClassPtr klass) const
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

ScriptingManager* GetScriptingManager()
{
    return static_cast<ScriptingManager*>(GetManagerFromContext(kMonoManagerSlot));
}

ScriptingClassPtr ScriptingClassFromName(const char*, const char* nameSpace, const char* name)
{
    if (ScriptingManager* manager = GetScriptingManager())
        return manager->FindClassInAssemblies(nameSpace, name);
    // Before a manager exists, just the core library can be searched.
    return ScriptingClassFromImage(ScriptingCorlibImage(), nameSpace, name);
}

// Class tables

ScriptingClassPtr FindManagedClassForEngineClass(int32_t classID, ScriptingClassPtr objectClass)
{
    const char* name = Object::ClassIDToName(classID);
    if (name == nullptr || name[0] == '\0' || objectClass == nullptr)
        return nullptr;
    ScriptingClassPtr klass = ScriptingClassFromName("TavixEngine.dll", "TavixEngine", name);
    if (klass == nullptr)
        klass = ScriptingClassFromName("TavixEngine.dll", "TavixEngine.Audio", name);
    // A matching name is not enough: a class that does not derive from objectClass is rejected,
    // which keeps unrelated classes out of the tables.
    if (klass == nullptr || !ScriptingClassIsSubclassOf(klass, objectClass))
        return nullptr;
    return klass;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    dynamic_array<int, alignof(int)> classIDs(kMemTempAlloc);
    Object::FindAllDerivedClasses(ClassID(Object), classIDs, false);
    // Takes the last ID as the highest, so the list must be in ascending order. A last ID of 114
    // gives 115 entries; an empty list gives one null entry.
    size_t length = classIDs.empty() ? 1 : size_t(classIDs.back()) + 1;
    m_ClassIDToClass.clear();
    m_ClassIDToClass.resize_initialized(length, nullptr);
    m_ClassPairs.clear();

    ScriptingClassPtr objectClass =
        ScriptingClassFromName("TavixEngine.dll", "TavixEngine", "Object");
    for (int classID : classIDs)
    {
        // The class's own managed class, else its bases' up to (not including) Object.
        ScriptingClassPtr klass = FindManagedClassForEngineClass(classID, objectClass);
        // Recorded before the base search below, so a class that merely borrows its base's managed
        // class gets no pair and the reverse lookup cannot answer with it.
        if (klass != nullptr)
            m_ClassPairs.push_back(ScriptingClassPair{klass, classID});
        for (int id = Object::GetSuperClassID(classID); klass == nullptr && id > 0;
             id = Object::GetSuperClassID(id))
            klass = FindManagedClassForEngineClass(id, objectClass);
        m_ClassIDToClass[size_t(classID)] = klass;
    }

    // Among engine classes that share a managed class, the lowest class ID stays.
    std::stable_sort(m_ClassPairs.begin(), m_ClassPairs.end(),
                     [](const ScriptingClassPair& a, const ScriptingClassPair& b)
                     { return std::less<ScriptingClassPtr>()(a.klass, b.klass); });
    // Unique keeps the first of each equal run. The IDs were added in ascending order and the
    // stable sort preserved that, so the first is the lowest.
    auto end = std::unique(m_ClassPairs.begin(), m_ClassPairs.end(),
                           [](const ScriptingClassPair& a, const ScriptingClassPair& b)
                           { return a.klass == b.klass; });
    m_ClassPairs.resize_uninitialized(size_t(end - m_ClassPairs.begin()));
}

ScriptingClassPtr ClassIDToScriptingClass(int32_t classID)
{
    return GetScriptingManager()->GetClassTable()[size_t(classID)];
}

int32_t ScriptingClassToClassID(ScriptingClassPtr klass)
{
    const dynamic_array<ScriptingClassPair>& pairs = GetScriptingManager()->GetClassPairTable();
    // The comparison must match the sort order used in RebuildClassIDToScriptingClass. The search
    // yields the first pair not below klass, which may be another class or the end, hence the test
    // that follows.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), klass,
                               [](const ScriptingClassPair& pair, ScriptingClassPtr k)
                               { return std::less<ScriptingClassPtr>()(pair.klass, k); });
    return it != pairs.end() && it->klass == klass ? it->classID : -1;
}

int32_t ClassIDForScriptingType(ScriptingClassPtr klass)
{
    const CommonScriptingClasses& common = GetScriptingManager()->GetCommonClasses();
    ScriptingClassPtr objectClass = common.engineObject;
    if (klass == nullptr || objectClass == nullptr)
        return -1;
    auto derives = [](ScriptingClassPtr k, ScriptingClassPtr base)
    { return base != nullptr && ScriptingClassIsSubclassOf(k, base); };
    // Climbs from the class towards its bases until a name belongs to a fitting engine class. A
    // script class Player has no engine class of that name, so the walk moves on to its parent
    // MonoBehaviour and answers 114.
    for (ScriptingClassPtr c = klass; c != nullptr && derives(c, objectClass);
         c = ScriptingClassGetParent(c))
    {
        const char* name = ScriptingClassGetName(c);
        // Script objects are engine MonoBehaviour instances.
        if (std::strcmp(name, "ScriptableObject") == 0 &&
            std::strcmp(ScriptingClassGetNamespace(c), "TavixEngine") == 0)
            name = "MonoBehaviour";
        int32_t classID = Object::NameToClassID(name);
        if (classID == -1)
            continue;
        bool isScriptClass =
            derives(c, common.monoBehaviour) || derives(c, common.scriptableObject);
        // Guards against name clashes. If a script class is called Camera like an engine class,
        // the name yields an ID outside the MonoBehaviour branch, so it is skipped and the walk
        // continues to the parent.
        if (IsDerivedFromClassID(classID, ClassID(MonoBehaviour)) != isScriptClass)
            continue;
        return classID;
    }
    return -1;
}

ScriptingObjectPtr ScriptingObjectNewForClassID(int32_t classID)
{
    const dynamic_array<ScriptingClassPtr>& table = GetScriptingManager()->GetClassTable();
    // Treats an ID outside the table as having no class. Table entries already include the base
    // search, so the walk below chiefly helps IDs past the table's end.
    auto classOf = [&table](int32_t id)
    { return id >= 0 && size_t(id) < table.size() ? table[size_t(id)] : nullptr; };
    ScriptingClassPtr klass = classOf(classID);
    for (int32_t id = Object::GetSuperClassID(classID); klass == nullptr && id > 0;
         id = Object::GetSuperClassID(id))
        klass = classOf(id);
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}
