/*
 * Checks how native objects and records are tied to managed objects, and how threads attach to the
 * scripting domain. An engine object caches its wrapper, and the wrapper holds the engine pointer
 * and instance id; the tests follow this link in both directions until destruction of the object
 * cuts it. Plain native records hold a garbage collector handle instead. Worker threads attach
 * before they ask for managed objects and detach before they end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using TestWorld::EngineClass;

// The caller owns the result and ends it with DestroySingleObject.
Object* Create(int classID)
{
    return CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
}

TEST(ManagedWrappers, OneWrapperPerObjectLinkedBothWays)
{
    Object* asset = Create(ClassID(TextAsset));
    // The first request makes the wrapper and links it; the later requests in this test, by object
    // or by id, have to find this same one.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(asset);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), EngineClass("TextAsset"));
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), asset->GetInstanceID());
    EXPECT_EQ(ScriptingObjectGetEnginePtr(wrapper), asset);
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(asset->GetCachedScriptingObject()), wrapper);
    EXPECT_EQ(GetOrCreateScriptingObject(asset), wrapper);
    EXPECT_EQ(InstanceIDToScriptingObject(asset->GetInstanceID()), wrapper);
    EXPECT_EQ(ScriptingObjectFromInstanceID(asset->GetInstanceID(), 0), wrapper);
    // For an object already in memory, 0 and 1 as second argument give the same answer.
    EXPECT_EQ(ScriptingObjectFromInstanceID(asset->GetInstanceID(), 1), wrapper);

    // A script asset has no managed class of its own: its base's.
    Object* script = Create(ClassID(MonoScript));
    EXPECT_EQ(ScriptingObjectGetClass(GetOrCreateScriptingObject(script)),
              EngineClass("TextAsset"));

    // Destroying the object unlinks the wrapper, which stays a valid managed object.
    int32_t id = asset->GetInstanceID();
    // The id was read beforehand because asset may not be touched after this call. The wrapper is
    // a separate managed object and can still be queried.
    DestroySingleObject(asset);
    EXPECT_EQ(ScriptingObjectGetEnginePtr(wrapper), nullptr);
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), 0);
    // A lookup by the id of a destroyed object answers null and makes no new wrapper.
    EXPECT_EQ(InstanceIDToScriptingObject(id), nullptr);
    DestroySingleObject(script);
}

TEST(ManagedWrappers, NoWrapperWhereNoneMayBeMade)
{
    EXPECT_EQ(GetOrCreateScriptingObject(nullptr), nullptr);
    EXPECT_EQ(InstanceIDToScriptingObject(0), nullptr);
    EXPECT_EQ(ScriptingObjectFromInstanceID(0, 1), nullptr);
    // A script component gets its managed object with its script instance only.
    Object* behaviour = Create(ClassID(MonoBehaviour));
    EXPECT_EQ(GetOrCreateScriptingObject(behaviour), nullptr);
    // No managed class on the way to Object.
    Object* manager = Create(ClassID(TagManager));
    EXPECT_EQ(GetOrCreateScriptingObject(manager), nullptr);
    // The refused request leaves nothing in the object's cache.
    EXPECT_EQ(manager->GetCachedScriptingObject(), nullptr);
    DestroySingleObject(behaviour);
    DestroySingleObject(manager);
}

TEST(ManagedWrappers, AWrapperMadeByTheCallerIsLinkedOnlyWhenNoneIs)
{
    Object* asset = Create(ClassID(TextAsset));
    ScriptingObjectPtr mine = ScriptingObjectNew(EngineClass("TextAsset"));
    // Returns the wrapper that is linked after the call, which need not be the one passed in.
    // Callers have to go on with the returned object, as the second call shows: it is given late
    // and answers mine.
    EXPECT_EQ(ConnectScriptingObject(mine, asset), mine);
    ScriptingObjectPtr late = ScriptingObjectNew(EngineClass("TextAsset"));
    EXPECT_EQ(ConnectScriptingObject(late, asset), mine);
    EXPECT_EQ(ScriptingObjectGetEnginePtr(late), nullptr);  // left unlinked
    DestroySingleObject(asset);
}

TEST(ManagedWrappers, EightThreadsAskingAtOnceGetOneWrapper)
{
    // A race may stay hidden in a single attempt, so it is repeated with a new, still unwrapped
    // object each round.
    for (int round = 0; round < 20; ++round)
    {
        Object* asset = Create(ClassID(TextAsset));
        constexpr int kThreads = 8;
        std::atomic<int> ready{0};
        // Each thread writes its own element and the array is read after the joins, so it needs no
        // lock.
        ScriptingObjectPtr answers[kThreads] = {};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back(
                [&, i]
                {
                    ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingDomainGet());
                    // Holds the threads until all eight are attached, so that their requests fall
                    // as close together as possible. Without it the first could finish before the
                    // last had started.
                    ready.fetch_add(1);
                    while (ready.load() < kThreads)
                        std::this_thread::yield();
                    answers[i] = GetOrCreateScriptingObject(asset);
                    ScriptingThreadDetach(thread);
                });
        for (std::thread& t : threads)
            t.join();
        // Whichever thread won, its wrapper is the cached one, and the other seven must have been
        // given it too.
        ScriptingObjectPtr linked =
            reinterpret_cast<ScriptingObjectPtr>(asset->GetCachedScriptingObject());
        ASSERT_NE(linked, nullptr);
        for (ScriptingObjectPtr answer : answers)
            EXPECT_EQ(answer, linked);
        EXPECT_EQ(ScriptingObjectGetEnginePtr(linked), asset);
        DestroySingleObject(asset);
    }
}

// A native record with a managed counterpart: its handle comes first.
struct Record
{
    ScriptingGCHandle handle;
    int32_t value;
};

TEST(ManagedWrappers, NativeRecordsKeepOneManagedObjectUntilItDies)
{
    // A handle of 0 means that no managed object has been made yet.
    Record record = {0, 5};
    ScriptingClassPtr klass = EngineClass("Collision");
    EXPECT_EQ(GetOrCreateRecordScriptingObject(nullptr, klass), nullptr);
    ScriptingObjectPtr first = GetOrCreateRecordScriptingObject(&record, klass);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(record.handle, 0u);
    void* address;
    // The record's address is expected 16 bytes into the managed object, so a change to the object
    // layout has to be matched here.
    std::memcpy(&address, reinterpret_cast<char*>(first) + 16, sizeof address);
    EXPECT_EQ(address, &record);
    EXPECT_EQ(GetOrCreateRecordScriptingObject(&record, klass), first);

    // A handle whose target is gone is freed and replaced.
    ScriptingGCHandleFree(record.handle);
    // The record still holds the number of the freed handle. The call has to notice that it no
    // longer leads to an object, and must not take a nonzero handle as proof of one.
    ScriptingObjectPtr second = GetOrCreateRecordScriptingObject(&record, klass);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(record.handle, 0u);
    EXPECT_EQ(ScriptingGCHandleGetTarget(record.handle), second);
    // Record has no destructor, so the last handle is released by hand.
    ScriptingGCHandleFree(record.handle);
}

TEST(ManagedWrappers, ObjectArraysHoldTheObjectsInOrder)
{
    ScriptingClassPtr klass = EngineClass("Object");
    // The null in the middle has to keep its place and must not shift the third object.
    ScriptingObjectPtr objects[3] = {ScriptingObjectNew(klass), nullptr, ScriptingObjectNew(klass)};
    ScriptingArrayPtr array = CreateObjectArray(objects, 3, klass);
    ASSERT_EQ(ScriptingArrayLength(array), 3);
    EXPECT_EQ(ScriptingObjectGetClass(array), ScriptingArrayClassGet(klass, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ScriptingArrayGetReference(array, i), objects[i]);
    // No objects give an array of length 0, not a null array.
    EXPECT_EQ(ScriptingArrayLength(CreateObjectArray(nullptr, 0, klass)), 0);
}

TEST(ManagedWrappers, ConstructingRunsTheDefaultConstructorAndLogsItsException)
{
    // A null object is accepted and nothing is run.
    ScriptingObjectConstruct(nullptr);
    TestWorld::LogEntries log;
    TestLog::ExpectError("IndexOutOfRangeException: constructor failed");
    // ScriptingObjectNew only allocates; the throwing constructor runs in
    // ScriptingObjectConstruct, which logs the exception and returns normally.
    ScriptingObjectConstruct(ScriptingObjectNew(TestWorld::GameClass("Failing")));
    ASSERT_EQ(log.Get().size(), 1u);
    EXPECT_EQ(log.Get()[0].instanceID, 0);
}

TEST(ScriptThreadSlots, AThreadAttachedTwiceIsDetachedByTheSecondDetach)
{
    // Runs on a new thread because the first detach must find a thread that was never attached.
    std::thread worker(
        []
        {
            EXPECT_FALSE(DetachCurrentThreadFromScripts());
            ScriptingThreadPtr first = AttachCurrentThreadToScripts(ScriptingDomainGet());
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(AttachCurrentThreadToScripts(ScriptingDomainGet()), first);
            // Attachments are counted: after two attaches this detach leaves one, so the thread
            // stays current, and the next brings the count to zero. A detach with nothing to give
            // back answers false.
            EXPECT_TRUE(DetachCurrentThreadFromScripts());
            EXPECT_EQ(ScriptingThreadCurrent(), first);
            EXPECT_TRUE(DetachCurrentThreadFromScripts());
            EXPECT_EQ(ScriptingThreadCurrent(), nullptr);
            EXPECT_FALSE(DetachCurrentThreadFromScripts());
        });
    worker.join();
}

TEST(ScriptThreadSlots, AFifthThreadWaitsForAFreeSlot)
{
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> holders;
    // One holder for each slot, kept attached until release is set.
    for (int i = 0; i < kScriptThreadSlotCount; ++i)
        holders.emplace_back(
            [&]
            {
                AttachCurrentThreadToScripts(ScriptingDomainGet());
                holding.fetch_add(1);
                while (!release.load())
                    std::this_thread::yield();
                DetachCurrentThreadFromScripts();
            });
    // The fifth thread may start only when all slots are taken, or it could get a free one at
    // once.
    while (holding.load() < kScriptThreadSlotCount)
        std::this_thread::yield();

    std::atomic<bool> attached{false};
    std::thread fifth(
        [&]
        {
            // Blocks here until a holder detaches, then has to come back with a thread that is
            // current.
            ScriptingThreadPtr thread = AttachCurrentThreadToScripts(ScriptingDomainGet());
            attached.store(thread != nullptr && ScriptingThreadCurrent() == thread);
            DetachCurrentThreadFromScripts();
        });
    // Gives the fifth thread time to reach its attach, so that one that failed to wait would have
    // set attached.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(attached.load());  // all four slots are taken
    release.store(true);
    // Joined before attached is read, so the result is final.
    fifth.join();
    EXPECT_TRUE(attached.load());
    for (std::thread& t : holders)
        t.join();
}
}  // namespace
