/*
 * Tests the life of an Object: how it gets an instance ID and enters the global ID map, how its
 * flags share one word between threads, what destruction does and in which order, and how lookups
 * by ID or class find it. The tests make objects through the Create helper and mostly destroy them
 * themselves, because the map and the runtime ID counter belong to the whole process and carry
 * over between tests. The scripting hooks are global as well: tests that install doubles first
 * point g_ScriptingTrace at their own trace, and they empty the hooks before that trace goes away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/ScriptingHooks.h"
#include "Runtime/ObjectModel/Tests/TestClasses.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/FileReferences.h"

namespace
{
// The cast is unchecked, so T has to fit classID. An instanceID of 0 asks for a fresh runtime ID.
template <class T = TestBase>
T* Create(int classID, int instanceID = 0, ObjectCreationMode mode = kCreateObjectDefault)
{
    return static_cast<T*>(CreateObjectFromClassID(classID, instanceID, kMemBaseObject, mode));
}

TEST(Object, RuntimeIDsStartAtMinus12AndStepDownBy2)
{
    EXPECT_EQ(FirstRuntimeInstanceID(), -12);
    TestBase* a = Create(kTestBaseClassID);
    TestBase* b = Create(kTestBaseClassID);
    // Other tests may have taken IDs already, so only an upper bound and the step between two
    // neighbours can be checked.
    EXPECT_LT(a->GetInstanceID(), -12);
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    DestroySingleObject(a);
    DestroySingleObject(b);
}

// The skip moves the counter to -10000, and the next IDs are -10002 and -10004. A second skip must
// not raise it back, or c would repeat -10002 instead of getting -10006. The threadsafe style runs
// the test binary anew for the child, so the counter starts fresh there, and the exit code carries
// the result out.
TEST(Object, SkipReservedRuntimeIDs)
{
    // The counter only moves down, once per process (loading the global managers
    // moves it too): run in a fresh child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Object::SkipReservedRuntimeIDs();
            Object* a = Create(kTestBaseClassID);
            Object* b = Create(kTestBaseClassID);
            Object::SkipReservedRuntimeIDs();  // the counter is past -10000: no change
            Object* c = Create(kTestBaseClassID);
            bool ok = a->GetInstanceID() == -10002 && b->GetInstanceID() == -10004 &&
                      c->GetInstanceID() == -10006;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Object, CreationFromClassIDAndTheMapByMode)
{
    // Classes without a usable factory give nothing.
    EXPECT_EQ(CreateObjectFromClassID(ClassID(Object), 0, kMemBaseObject, kCreateObjectDefault),
              nullptr);
    EXPECT_EQ(
        CreateObjectFromClassID(ClassID(NamedObject), 0, kMemBaseObject, kCreateObjectDefault),
        nullptr);
    EXPECT_EQ(CreateObjectFromClassID(ClassID(Skybox), 0, kMemBaseObject, kCreateObjectDefault),
              nullptr);
    EXPECT_EQ(
        CreateObjectFromClassID(kTestAbstractClassID, 0, kMemBaseObject, kCreateObjectDefault),
        nullptr);
    EXPECT_EQ(
        CreateObjectFromClassID(kTestNoInstanceClassID, 0, kMemBaseObject, kCreateObjectDefault),
        nullptr);

    TestBase* runtime = Create<TestDerived>(kTestDerivedClassID);
    EXPECT_EQ(runtime->GetClassID(), kTestDerivedClassID);
    EXPECT_EQ(runtime->GetMemoryLabel(), kMemBaseObject);
    EXPECT_STREQ(runtime->GetClassName(), "TestDerived");
    EXPECT_EQ(Object::IDToPointer(runtime->GetInstanceID()), runtime);

    TestBase* given = Create(kTestBaseClassID, 1001);
    EXPECT_EQ(given->GetInstanceID(), 1001);
    EXPECT_EQ(Object::IDToPointer(1001), given);

    // Read on a loading thread: named, but not found until registered.
    TestBase* loaded = Create(kTestBaseClassID, 1003, kCreateObjectFromNonMainThread);
    EXPECT_EQ(loaded->GetClassID(), kTestBaseClassID);
    EXPECT_EQ(Object::IDToPointer(1003), nullptr);
    Object::RegisterInObjectMap(loaded);
    EXPECT_EQ(Object::IDToPointer(1003), loaded);

    // For callers that hold the lock already.
    Object::LockObjectMap();
    TestBase* locked = Create(kTestBaseClassID, 0, kCreateObjectDefaultNoLock);
    TestBase* lockedGiven = Create(kTestBaseClassID, 1005, kCreateObjectDefaultNoLock);
    Object::UnlockObjectMap();
    // The objects made in between were given their IDs (1001, 1003) and took none from the
    // counter, so this one follows runtime directly.
    EXPECT_EQ(locked->GetInstanceID(), runtime->GetInstanceID() - 2);
    EXPECT_EQ(Object::IDToPointer(locked->GetInstanceID()), locked);
    EXPECT_EQ(Object::IDToPointer(1005), lockedGiven);

    for (Object* o : std::vector<Object*>{runtime, given, loaded, locked, lockedGiven})
        DestroySingleObject(o);
    EXPECT_EQ(Object::IDToPointer(1001), nullptr);
}

// Hide flags, temporary flags, the persistent bit, the class ID and the memory label are packed
// together. Writing 0xff to the hide flags must leave 0x3f and not spill into the neighbouring
// fields.
TEST(Object, FlagsWordKeepsItsFieldsApart)
{
    TestBase* o = Create(kTestSiblingClassID);
    o->SetHideFlags(0xff);  // only the low 6 bits are kept
    o->SetTemporaryFlags(2);
    o->SetIsPersistent(true);
    EXPECT_EQ(o->GetHideFlags(), 0x3f);
    EXPECT_EQ(o->GetTemporaryFlags(), 2);
    EXPECT_TRUE(o->IsPersistent());
    EXPECT_EQ(o->GetClassID(), kTestSiblingClassID);
    EXPECT_EQ(o->GetMemoryLabel(), kMemBaseObject);
    o->SetIsPersistent(false);
    DestroySingleObject(o);
}

// The fields share a word, so a plain read, change and write by one thread could undo what another
// wrote in between.
TEST(Object, FlagFieldsWrittenFromTwoThreadsKeepEveryWrite)
{
    // As during a load: one thread sets the persistent bit while another
    // writes hide flags and re-caches the class ID, and a third reads the class ID.
    std::vector<TestBase*> objects;
    for (int i = 0; i < 64; ++i)
        objects.push_back(Create(kTestSiblingClassID));
    std::atomic<bool> stop{false};
    std::atomic<int> wrongClassIDs{0};
    // Catches a class ID that is wrong for a moment, as would happen if SetCachedClassID cleared
    // the field before filling it.
    std::thread reader(
        [&]
        {
            while (!stop.load())
                for (TestBase* o : objects)
                    if (o->GetClassID() != kTestSiblingClassID)
                        ++wrongClassIDs;
        });
    std::thread loader(
        [&]
        {
            for (int round = 0; round < 500; ++round)
                for (TestBase* o : objects)
                    o->SetIsPersistent(round % 2 == 0);
        });
    for (int round = 0; round < 500; ++round)
        for (TestBase* o : objects)
        {
            o->SetHideFlags(round % 64);
            o->SetTemporaryFlags(round % 4);
            Object::SetCachedClassID(o);
        }
    // The reader is stopped last, so that it watches until both writers are done.
    loader.join();
    stop = true;
    reader.join();

    EXPECT_EQ(wrongClassIDs.load(), 0);
    for (TestBase* o : objects)
    {
        EXPECT_FALSE(o->IsPersistent());  // the last round (499) cleared it
        // 499 % 64 is 51 and, below, 499 % 4 is 3.
        EXPECT_EQ(o->GetHideFlags(), 499 % 64);
        EXPECT_EQ(o->GetTemporaryFlags(), 499 % 4);
        EXPECT_EQ(o->GetMemoryLabel(), kMemBaseObject);
        DestroySingleObject(o);
    }
}

struct Trace
{
    std::vector<std::string> steps;
    // The first handle given out is 42 and the next 43, which lets the steps tell them apart.
    uint32_t nextHandle = 42;
};

// Scripting doubles: record what happens to the wrapper and its handle.
Trace* g_ScriptingTrace = nullptr;
struct FakeWrapper
{
    // Starts at a value other than 0, so that the reset during destruction is visible.
    int instanceID = 7;
    Object* object = nullptr;
};

// The lambdas capture nothing and find the trace through g_ScriptingTrace, which therefore has to
// be set before a hook runs. Entries are matched to the members of ScriptingHooks by position.
const ScriptingHooks kScriptingDoubles = {
    [](ScriptingObject*) -> uint32_t { return g_ScriptingTrace->nextHandle++; },
    [](uint32_t handle)
    { g_ScriptingTrace->steps.push_back("free handle " + std::to_string(handle)); },
    [](ScriptingObject* w, int id)
    {
        reinterpret_cast<FakeWrapper*>(w)->instanceID = id;
        g_ScriptingTrace->steps.push_back("wrapper id " + std::to_string(id));
    },
    [](ScriptingObject* w, Object* o)
    {
        reinterpret_cast<FakeWrapper*>(w)->object = o;
        g_ScriptingTrace->steps.push_back(o == nullptr ? "wrapper object null"
                                                       : "wrapper object set");
    },
};

void RecordEvent(void* trace, Object*, int type)
{
    static_cast<Trace*>(trace)->steps.push_back("event " + std::to_string(type));
}

// Listeners hear of the end first. Then cleanup runs with the ID already out of the map, so it can
// no longer look the object up, although the object still knows its own ID. After that the wrapper
// is cut off and its handle freed, and by the time the destructor runs the ID is 0.
TEST(Object, DestructionRunsInOrder)
{
    Trace trace;
    g_ScriptingTrace = &trace;
    g_ScriptingHooks.EntriesForTests() = kScriptingDoubles;

    TestBase* o = Create(kTestBaseClassID);
    const int id = o->GetInstanceID();
    FakeWrapper wrapper;
    o->SetCachedScriptingObject(reinterpret_cast<ScriptingObject*>(&wrapper));
    EXPECT_EQ(o->GetScriptingObjectHandle(), 42u);
    o->AddEvent(&RecordEvent, &trace);
    o->onCleanup = [&](TestBase& self)
    {
        trace.steps.push_back(std::string("cleanup, in map: ") +
                              (Object::IDToPointer(id) ? "yes" : "no") +
                              ", id kept: " + (self.GetInstanceID() == id ? "yes" : "no"));
    };
    o->onDestruct = [&](TestBase& self)
    { trace.steps.push_back("destructor, id " + std::to_string(self.GetInstanceID())); };

    DestroySingleObject(o);
    g_ScriptingHooks.EntriesForTests() = {};

    EXPECT_EQ(trace.steps, (std::vector<std::string>{
                               "event 2",
                               "cleanup, in map: no, id kept: yes",
                               "wrapper id 0",
                               "wrapper object null",
                               "free handle 42",
                               "destructor, id 0",
                           }));
    EXPECT_EQ(wrapper.instanceID, 0);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    DestroySingleObject(nullptr);
    Object::DeleteObjectInternal(nullptr);
}

// Replacing frees handle 42 but leaves the first wrapper alone: the ID and object resets appear
// once, for the second wrapper, when the object is destroyed.
TEST(Object, ReplacingTheCachedWrapperFreesTheOldHandle)
{
    Trace trace;
    g_ScriptingTrace = &trace;
    g_ScriptingHooks.EntriesForTests() = kScriptingDoubles;
    TestBase* o = Create(kTestBaseClassID);
    FakeWrapper first, second;
    o->SetCachedScriptingObject(reinterpret_cast<ScriptingObject*>(&first));
    o->SetCachedScriptingObject(reinterpret_cast<ScriptingObject*>(&second));
    EXPECT_EQ(o->GetScriptingObjectHandle(), 43u);
    EXPECT_EQ(o->GetCachedScriptingObject(), reinterpret_cast<ScriptingObject*>(&second));
    DestroySingleObject(o);
    g_ScriptingHooks.EntriesForTests() = {};
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"free handle 42", "wrapper id 0",
                                                     "wrapper object null", "free handle 43"}));
}

// Clearing an empty cache must not free a handle that was never made, and destruction then has no
// wrapper to reset either.
TEST(Object, ClearingAWrapperThatIsNotCachedDoesNothing)
{
    Trace trace;
    g_ScriptingTrace = &trace;
    g_ScriptingHooks.EntriesForTests() = kScriptingDoubles;
    TestBase* o = Create(kTestBaseClassID);
    o->SetCachedScriptingObject(nullptr);
    DestroySingleObject(o);
    g_ScriptingHooks.EntriesForTests() = {};
    EXPECT_TRUE(trace.steps.empty());
}

void Listener(void* trace, Object*, int type)
{
    static_cast<Trace*>(trace)->steps.push_back("listener " + std::to_string(type));
}

// Removes its own entry while InvokeEvent is walking the list, so the walk must not depend on the
// entry just called.
void SelfRemovingListener(void* trace, Object* object, int type)
{
    static_cast<Trace*>(trace)->steps.push_back("self-removing " + std::to_string(type));
    object->RemoveEvent(&SelfRemovingListener, trace);
}

// New listeners go to the front, so the calls run in reverse order of adding: Listener with
// second, SelfRemovingListener, Listener with first. An entry is the pair of function and trace,
// which is why the same Listener can be added for both traces and removed for one.
TEST(Object, EventListeners)
{
    Trace first, second;
    TestBase* o = Create(kTestBaseClassID);
    o->AddEvent(&Listener, &first);
    o->AddEvent(&SelfRemovingListener, &second);  // pushed at the front: called first
    o->AddEvent(&Listener, &second);
    EXPECT_TRUE(o->HasEvent(&Listener, &first));
    EXPECT_FALSE(o->HasEvent(&SelfRemovingListener, &first));

    o->InvokeEvent(kObjectEventBecameVisible);
    EXPECT_EQ(second.steps, (std::vector<std::string>{"listener 0", "self-removing 0"}));
    EXPECT_EQ(first.steps, (std::vector<std::string>{"listener 0"}));
    EXPECT_FALSE(o->HasEvent(&SelfRemovingListener, &second));

    o->RemoveEvent(&Listener, &first);
    o->RemoveEvent(&Listener, &first);  // absent: nothing
    o->InvokeEvent(kObjectEventBecameInvisible);
    EXPECT_EQ(first.steps.size(), 1u);
    EXPECT_EQ(second.steps.back(), "listener 1");
    DestroySingleObject(o);  // tells the last listener and returns its node
    EXPECT_EQ(second.steps.back(), "listener 2");
}

TEST(Object, FindAllDerivedObjects)
{
    // TestSibling objects exist only in this test.
    TestBase* a = Create<TestSibling>(kTestSiblingClassID, 2001);
    TestBase* b = Create<TestSibling>(kTestSiblingClassID);
    TestBase* c = Create<TestSibling>(kTestSiblingClassID, 2003);
    TestBase* other = Create<TestDerived>(kTestDerivedClassID);

    // Without an output array the objects are just counted.
    EXPECT_EQ(Object::FindAllDerivedObjectIDs(kTestSiblingClassID, nullptr, false), 3);
    dynamic_array<int> ids;
    ids.push_back(99);  // results are appended
    EXPECT_EQ(Object::FindAllDerivedObjectIDs(kTestSiblingClassID, &ids, true), 3);
    // Only the appended part is sorted: 99 stays in front although b has a negative runtime ID,
    // which in turn comes before 2001 and 2003.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()),
              (std::vector<int>{99, b->GetInstanceID(), 2001, 2003}));

    dynamic_array<Object*> objects;
    // At least 4, because the search covers derived classes and other objects of these classes may
    // still exist.
    EXPECT_GE(Object::FindAllDerivedObjects(kTestBaseClassID, &objects, true), 4);
    for (size_t i = 1; i < objects.size(); ++i)
        EXPECT_LT(objects[i - 1]->GetInstanceID(), objects[i]->GetInstanceID());

    for (Object* o : std::vector<Object*>{a, b, c, other})
        DestroySingleObject(o);
}

// With a persistent manager these also reach files (its own tests show that).
TEST(Object, LookupsWithoutAPersistentManager)
{
    // IDs of 0 or less never load from a file; without a manager nothing does.
    EXPECT_EQ(LoadObjectByInstanceID(0), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(-20), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(3001), nullptr);
    EXPECT_EQ(InstanceIDToObjectThreadSafe(3003, 0), nullptr);
    EXPECT_EQ(InstanceIDToObjectThreadSafe(0, 0), nullptr);

    // An object created for the loading thread is found once it is registered.
    TestBase* pending = Create(kTestBaseClassID, 3005, kCreateObjectFromNonMainThread);
    // Existing is not enough: the lookup goes by the map, and the object is not in it yet.
    EXPECT_EQ(InstanceIDToObjectThreadSafe(3005, kInstanceIDLookupThreadSafe), nullptr);
    EXPECT_FALSE(IsObjectAvailable(3005));
    Object::RegisterInObjectMap(pending);
    EXPECT_EQ(InstanceIDToObjectThreadSafe(3005, kInstanceIDLookupThreadSafe), pending);
    EXPECT_TRUE(IsObjectAvailable(3005));

    // Set to 7 so that the zeros below prove the outputs were written.
    int32_t fileID = 7;
    int64_t pathID = 7;
    InstanceIDToFileID(3005, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0);
    EXPECT_EQ(FileIDToInstanceID(0, 1), 0);

    pending->SetIsPersistent(true);
    DestroySingleObject(pending);
    EXPECT_EQ(Object::IDToPointer(3005), nullptr);
}

TEST(Object, ClearLoadedInstanceIDs)
{
    TestBase* live = Create(kTestBaseClassID, 4001);
    // A live ID turns to 0 wherever it occurs, here in the first and the last entry; 4003 belongs
    // to no object and is kept.
    int ids[] = {4001, 4003, 0, live->GetInstanceID()};
    // ClearLoadedInstanceIDs is called with the map lock held by the caller.
    Object::LockObjectMap();
    ClearLoadedInstanceIDs(ids, 4);
    Object::UnlockObjectMap();
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 4003);
    EXPECT_EQ(ids[3], 0);
    DestroySingleObject(live);
}

TEST(Object, IDsAreFoundFromAnyThreadWhileTheMapChanges)
{
    // Objects the readers look for stay alive; the main thread meanwhile
    // creates and destroys others, which grows and shrinks the map.
    std::vector<TestBase*> stable;
    for (int i = 0; i < 200; ++i)
        stable.push_back(Create(kTestBaseClassID));

    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
    {
        readers.emplace_back(
            [&]
            {
                // Each lookup must give exactly the object asked for, also while the map is being
                // resized; null or another pointer counts as a miss.
                while (!stop.load())
                    for (TestBase* o : stable)
                        if (InstanceIDToObjectThreadSafe(o->GetInstanceID(),
                                                         kInstanceIDLookupThreadSafe) != o)
                            ++misses;
            });
    }
    for (int round = 0; round < 20; ++round)
    {
        std::vector<Object*> churn;
        for (int i = 0; i < 2000; ++i)
            churn.push_back(Create(kTestDerivedClassID));
        for (Object* o : churn)
            DestroySingleObject(o);
    }
    // The readers are joined before the stable objects are destroyed, because they read the IDs
    // from the objects themselves.
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(misses.load(), 0);
    for (TestBase* o : stable)
        DestroySingleObject(o);
}
}  // namespace
