/*
 * Holds the class registry in two stages. RegisterClass files each class's callbacks in a table
 * indexed by class ID; InitializeAllClasses then runs the registerInfo callbacks, which create the
 * ClassInfo records through RegisterClassInfo, and computes the derivation bits from the finished
 * base chains. Initialisers, post-initialisers and cleanups run from the same table, which is
 * freed after the cleanups. The record and name maps have a separate lifetime, tied to runtime
 * initialisation and cleanup, and serve the Object lookups.
 */
#include "Runtime/ObjectModel/ClassRegistry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/ObjectTypes/Object.h"

namespace
{
// Orders names by their characters; the default comparison would compare pointer addresses, and a
// lookup with an equal string stored elsewhere would fail.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct ClassRegistryMaps
{
    // Node-based: ClassInfo records never move, so base pointers and the name
    // keys (the records' own names) stay valid.
    std::map<int, ClassInfo, std::less<int>,
             stl_allocator<std::pair<const int, ClassInfo>, kMemBaseObject>>
        classes;
    std::map<const char*, int, CStringLess,
             stl_allocator<std::pair<const char* const, int>, kMemBaseObject>>
        names;
};

using RegistrationTable =
    std::vector<ClassRegistrationEntry, stl_allocator<ClassRegistrationEntry, kMemBaseObject>>;

ClassRegistryMaps* s_Maps = nullptr;
RegistrationTable* s_RegistrationTable = nullptr;

void CreateClassRegistryMaps(void*)
{
    s_Maps = TAVIX_NEW(ClassRegistryMaps, kMemBaseObject)();
}

void DestroyClassRegistryMaps(void*)
{
    TAVIX_DELETE(s_Maps, kMemBaseObject);
    s_Maps = nullptr;
}

InitCleanupRegistration s_ClassRegistryMapsRegistration(&CreateClassRegistryMaps,
                                                        &DestroyClassRegistryMaps, 0);

// The table is a square bit matrix with one row of kClassIDCount bits per derived class, packed
// into 32-bit words. With 303 IDs, derived 2 and base 1 give bit 2 * 303 + 1 = 607, which is bit
// 31 of word 18.
void SetDerivationBit(int derived, int base)
{
    unsigned bit = static_cast<unsigned>(derived) * kClassIDCount + static_cast<unsigned>(base);
    ClassRegistryDetail::g_DerivationBits[bit >> 5] |= 1u << (bit & 31);
}

// Runs one callback of every entry in class-ID order. The table is read again
// after every call: a callback may register further entries.
void CallClassCallbacks(ClassCallback ClassRegistrationEntry::*which)
{
    // Because the size is read afresh, an entry added at a higher ID during the run is still
    // reached, while one added at an ID already passed is not.
    for (size_t i = 0; s_RegistrationTable != nullptr && i < s_RegistrationTable->size(); ++i)
    {
        // Copied out before the call, since a registration made inside it can resize the table and
        // move the entries.
        ClassCallback callback = (*s_RegistrationTable)[i].*which;
        if (callback != nullptr)
            callback();
    }
}
}  // namespace

void RegisterClass(int classID, ClassRegisterInfoFunc registerInfo, ClassCallback init,
                   ClassCallback postInit, ClassCallback cleanup)
{
    // The derivation table has room for class IDs 0..302 only.
    if (classID < 0 || classID >= kClassIDCount)
    {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "ClassID: %d is out of range. ClassID's have to lie between 0 and %d",
                      classID, kClassIDCount - 1);
        LogMessage(text, 0, "", __LINE__, kModeGravestError, 0, 0, 0);
        return;
    }
    if (s_RegistrationTable == nullptr)
        s_RegistrationTable = TAVIX_NEW(RegistrationTable, kMemBaseObject)();
    // Grows the table just far enough to index this ID. Registering ID 5 first makes six entries,
    // and 0 to 4 stay all null, which the loops over the table skip.
    if (s_RegistrationTable->size() < static_cast<size_t>(classID) + 1)
        s_RegistrationTable->resize(static_cast<size_t>(classID) + 1, ClassRegistrationEntry{});

    ClassRegistrationEntry& entry = (*s_RegistrationTable)[classID];
    // An entry counts as taken when at least one of its four callbacks is set.
    if (entry.registerInfo != nullptr || entry.init != nullptr || entry.postInit != nullptr ||
        entry.cleanup != nullptr)
    {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "ClassID: %d is already registered. ClassID's have to be unique", classID);
        LogMessage(text, 0, "", __LINE__, kModeGravestError, 0, 0, 0);
    }
    // Also reached after the duplicate message, so the later registration replaces the earlier
    // one.
    entry = ClassRegistrationEntry{registerInfo, init, postInit, cleanup};
}

void RegisterClassInfo(int classID, int baseClassID, const char* name, int size,
                       ObjectFactory factory, bool isAbstract)
{
    // A record may be requested more than once, because a derived class registers its missing base
    // before itself; the first record stays.
    if (s_Maps->classes.count(classID) != 0)
        return;
    auto baseIt = s_Maps->classes.find(baseClassID);
    // The base must already have its record here, since the link is not filled in later. An
    // unknown base ID leaves it null and ends the chain.
    ClassInfo* base = baseIt != s_Maps->classes.end() ? &baseIt->second : nullptr;
    ClassInfo& info = s_Maps->classes
                          .emplace(classID, ClassInfo{base, factory, classID, EngineString(name),
                                                      size, isAbstract, false})
                          .first->second;
    // The key points into the stored record's name, not at the caller's string, so the record has
    // to be inserted first. If two classes share a name, the first one keeps it.
    s_Maps->names.emplace(info.name.c_str(), classID);
}

void MarkClassInfoFlag3(int classID)
{
    auto it = s_Maps->classes.find(classID);
    // An ID without a record is ignored.
    if (it != s_Maps->classes.end())
        it->second.flag3 = true;
}

void RegisterObjectClassInfo()
{
    // The root of the hierarchy: base ID -1 finds no record, so its base stays null, and being
    // abstract it has no factory.
    RegisterClassInfo(ClassID(Object), -1, "Object", sizeof(Object), nullptr, true);
}

void Object::RegisterClassInfo()
{
    RegisterObjectClassInfo();
}

void InitializeAllClasses()
{
    if (s_RegistrationTable == nullptr)
        return;
    // Records may be created in ID order even when a base has a higher ID than its derived class,
    // because each class makes sure of its base first.
    for (size_t i = 0; i < s_RegistrationTable->size(); ++i)
    {
        ClassRegisterInfoFunc registerInfo = (*s_RegistrationTable)[i].registerInfo;
        if (registerInfo != nullptr)
            registerInfo();
    }

    // A class derives from every record on its chain of bases, itself included.
    std::memset(ClassRegistryDetail::g_DerivationBits, 0,
                sizeof(ClassRegistryDetail::g_DerivationBits));
    // Needs a second pass, as the chains are complete only once all records exist. For a class A
    // based on B based on Object, A's row gets three bits: A, B and Object.
    for (auto& [classID, info] : s_Maps->classes)
    {
        if (classID < 0 || classID >= kClassIDCount)
            continue;
        for (const ClassInfo* ancestor = &info; ancestor != nullptr; ancestor = ancestor->base)
            SetDerivationBit(classID, ancestor->classID);
    }
}

void CallClassInitializers()
{
    CallClassCallbacks(&ClassRegistrationEntry::init);
}

void CallClassPostInitializers()
{
    CallClassCallbacks(&ClassRegistrationEntry::postInit);
}

void CallClassCleanupsAndFreeRegistry()
{
    // The cleanups run while the table still exists. The ClassInfo maps are not touched here, so
    // class lookups keep working until DestroyClassRegistryMaps.
    CallClassCallbacks(&ClassRegistrationEntry::cleanup);
    TAVIX_DELETE(s_RegistrationTable, kMemBaseObject);
    s_RegistrationTable = nullptr;
}

int GetHighestRegisteredClassID()
{
    // The map is sorted by ID, so its last key is the highest; -1 means that there are no records.
    return s_Maps->classes.empty() ? -1 : s_Maps->classes.rbegin()->first;
}

const ClassInfo* Object::FindClassInfo(int classID)
{
    auto it = s_Maps->classes.find(classID);
    return it != s_Maps->classes.end() ? &it->second : nullptr;
}

const char* Object::ClassIDToName(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    // The name belongs to the record and lives as long as the maps; an unknown ID gives an empty
    // string rather than null.
    return info != nullptr ? info->name.c_str() : "";
}

int Object::NameToClassID(const char* name)
{
    auto it = s_Maps->names.find(name);
    return it != s_Maps->names.end() ? it->second : -1;
}

int Object::GetSuperClassID(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    // Returns 0 both for an unknown class and for one without a base.
    return info != nullptr && info->base != nullptr ? info->base->classID : 0;
}

void Object::FindAllDerivedClasses(int classID, dynamic_array<int, alignof(int)>& output,
                                   bool onlyNonAbstract)
{
    // Appends in ascending ID order without clearing the output. The derivation bits must have
    // been computed by InitializeAllClasses, and since they include the class itself, it is listed
    // too unless the abstract filter drops it.
    for (const auto& [id, info] : s_Maps->classes)
    {
        if (id < 0 || id >= kClassIDCount || !IsDerivedFromClassID(id, classID))
            continue;
        if (onlyNonAbstract && info.isAbstract)
            continue;
        output.push_back(id);
    }
}
