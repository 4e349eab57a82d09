/*
 * Hands out the table of object-model functions that serialization calls. Before installation the
 * caller gets a table with the same entries, each of which stops the process with its own name, so
 * no caller has to test for a missing function.
 */
#include "Runtime/Serialize/ObjectModelCalls.h"

#include "Foundation/Utilities/Assert.h"
#include "Runtime/ObjectTypes/ClassInfo.h"

namespace
{
// Without the object model, serialization could neither make nor keep what it
// reads: a call before the object model installed its calls stops the
// process, in every build, naming the call.
[[noreturn]] void NotInstalled(const char* call)
{
    TavixAssertionFailed(call, __FILE__, __LINE__);
}

// Entries are matched to the fields of ObjectModelCalls by position, so a new field needs its
// entry at the same place here.
constexpr ObjectModelCalls kNotInstalled = {
    [](int) -> const ClassInfo* { NotInstalled("object model installed findClassInfo"); },
    [](int, int) -> bool { NotInstalled("object model installed isDerivedFrom"); },
    [] { NotInstalled("object model installed lockObjectMap"); },
    [] { NotInstalled("object model installed unlockObjectMap"); },
    [](int) -> Object* { NotInstalled("object model installed idToPointer"); },
    [](Object*) { NotInstalled("object model installed registerObject"); },
    [](int*, int) { NotInstalled("object model installed clearLoadedInstanceIDs"); },
    [] { NotInstalled("object model installed skipReservedRuntimeIDs"); },
    [](int, int, MemLabelIdentifier, ObjectCreationMode) -> Object*
    { NotInstalled("object model installed createObject"); },
    [](Object*) { NotInstalled("object model installed deleteUnregisteredObject"); },
    [](int) -> Object* { NotInstalled("object model installed instanceIDToObject"); },
    [](Object&, AwakeMode) { NotInstalled("object model installed awakeObject"); },
    [](void (*)(LoadedObjectQueue&, void*), void*)
    { NotInstalled("object model installed awakeLoadedObjects"); },
};
}  // namespace

constinit CallTable<ObjectModelCalls> g_ObjectModelCalls{"ObjectModelCalls",
                                                         CallTableEntries::kAllRequired};

// The choice is made at each call, so a reference taken before installation keeps pointing at the
// stopping calls; ask again rather than store it.
const ObjectModelCalls& GetObjectModelCalls()
{
    return g_ObjectModelCalls.IsInstalled() ? g_ObjectModelCalls.Get() : kNotInstalled;
}

// The pointer refers to the class record's own string, so it is good only while that record and
// its name stay unchanged.
const char* RegisteredClassName(int classID)
{
    const ClassInfo* info = GetObjectModelCalls().findClassInfo(classID);
    return info != nullptr ? info->name.c_str() : "";
}
