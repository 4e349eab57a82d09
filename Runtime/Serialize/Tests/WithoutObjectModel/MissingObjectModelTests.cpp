// Serialization linked without the object model: nothing installs its calls.

#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Serialize/ObjectModelCalls.h"

namespace
{
// EXPECT_DEATH runs its statement in a child process, so the loop can go on after a call has
// stopped the process it ran in.
TEST(MissingObjectModelDeathTest, EveryCallStopsTheProcessNamingTheCall)
{
    const ObjectModelCalls& calls = GetObjectModelCalls();
    Object* object = nullptr;
    int ids[1] = {0};
    Object& unread = *reinterpret_cast<Object*>(ids);  // never reached
    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    // The lambdas capture the locals by reference and so must run inside this test. The last entry
    // goes in through RegisteredClassName and still expects findClassInfo, the call it ends up
    // making.
    const Case cases[] = {
        {"findClassInfo", [&] { calls.findClassInfo(1); }},
        {"isDerivedFrom", [&] { calls.isDerivedFrom(1, 2); }},
        {"lockObjectMap", [&] { calls.lockObjectMap(); }},
        {"unlockObjectMap", [&] { calls.unlockObjectMap(); }},
        {"idToPointer", [&] { calls.idToPointer(5); }},
        {"registerObject", [&] { calls.registerObject(object); }},
        {"clearLoadedInstanceIDs", [&] { calls.clearLoadedInstanceIDs(ids, 1); }},
        {"skipReservedRuntimeIDs", [&] { calls.skipReservedRuntimeIDs(); }},
        {"createObject", [&] { calls.createObject(1, 5, kMemBaseObject, kCreateObjectDefault); }},
        {"deleteUnregisteredObject", [&] { calls.deleteUnregisteredObject(object); }},
        {"instanceIDToObject", [&] { calls.instanceIDToObject(5); }},
        {"awakeObject", [&] { calls.awakeObject(unread, kDidLoadFromDisk); }},
        {"awakeLoadedObjects",
         [&] { calls.awakeLoadedObjects([](LoadedObjectQueue&, void*) {}, nullptr); }},
        {"findClassInfo", [] { RegisteredClassName(1); }},
    };
    for (const Case& c : cases)
    {
        // Two cases share the name findClassInfo, so this trace alone does not tell them apart.
        SCOPED_TRACE(c.name);
        // The text is a pattern searched for in the child's error output, so other text may
        // surround it.
        EXPECT_DEATH(c.call(), std::string("Assertion failed: object model installed ") + c.name);
    }
}
}  // namespace
