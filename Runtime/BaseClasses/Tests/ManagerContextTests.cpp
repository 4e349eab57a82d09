/*
 * Tests the manager context, a table of slots that each hold one manager and are tied to a class
 * ID. The first tests fill slots by hand or through validation and check when a slot ends up
 * empty. The loading tests install persistence hooks over a fake data file, then compare the
 * recorded hook calls, the slots and the returned error text. The rebinding tests start from loose
 * objects and an awake queue. The context outlives each test, so tests that change its class IDs
 * restore it with InitManagerContext.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tests/ManagerTestUtilities.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/BaseClasses/Tests/TestClasses.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
// ID 0 lets the object system assign a run-time ID. An abstract class gives null.
Object* Create(int classID, int instanceID = 0)
{
    return CreateObjectFromClassID(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
}

// Clears the list as well, so the caller keeps no pointers to destroyed objects.
void DestroyAll(std::vector<Object*>& objects)
{
    for (Object* object : objects)
        DestroySingleObject(object);
    objects.clear();
}

// Validation and loading find a slot's manager through managerClassIDs, so a wrong entry here
// would show up as a missing or refused manager in later tests.
TEST(ManagerContext, SlotClassesAreFoundByName)
{
    EXPECT_EQ(Object::NameToClassID("GameManager"), 9);
    EXPECT_EQ(Object::NameToClassID("GlobalGameManager"), 6);
    EXPECT_EQ(Object::NameToClassID("LevelGameManager"), 3);
    // The bases are abstract.
    EXPECT_EQ(Create(ClassID(GameManager)), nullptr);
    EXPECT_EQ(Create(ClassID(GlobalGameManager)), nullptr);

    struct Case
    {
        int slot;
        int classID;
    };
    const Case cases[] = {
        {kInputManagerSlot, 13},
        {kTagManagerSlot, 78},
        {kTimeManagerSlot, 5},
        {kDelayedCallManagerSlot, 98},
        {kMonoManagerSlot, 116},
        // Classes that are not registered leave their slot's class at -1.
        {kPlayerSettingsSlot, -1},
        {kAudioManagerSlot, -1},
        {kRenderSettingsSlot, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetManagerContext().managerClassIDs[c.slot], c.classID) << "slot " << c.slot;
}

// A global manager must exist exactly once. The text gathers one part for each class in breach, in
// the order of the arrays below and each with a leading space; an empty text means success.
TEST(ManagerContext, ValidationReportsMissingAndDuplicateGlobalManagers)
{
    const int slots[] = {kInputManagerSlot, kTagManagerSlot, kMonoManagerSlot, kTimeManagerSlot,
                         kDelayedCallManagerSlot};
    const int classIDs[] = {ClassID(InputManager), ClassID(TagManager), ClassID(MonoManager),
                            ClassID(TimeManager), ClassID(DelayedCallManager)};
    struct Case
    {
        int counts[5];  // input, tag, script, time, delayed call
        const char* text;
    };
    // Counts follow the order of the two arrays above. The row {2, 1, 2, 0, 3} has two input
    // managers, one tag manager, two script managers, no time manager and three delayed call
    // managers, so four parts are reported and only the tag manager is placed.
    const Case cases[] = {
        {{1, 1, 1, 1, 1}, ""},
        {{0, 0, 0, 0, 0},
         " Missing InputManager Missing TagManager Missing MonoManager Missing TimeManager Missing "
         "DelayedCallManager"},
        {{1, 2, 1, 1, 1}, " Too many instances of TagManager"},
        {{1, 0, 1, 0, 1}, " Missing TagManager Missing TimeManager"},
        {{2, 1, 2, 0, 3},
         " Too many instances of InputManager Too many instances of MonoManager Missing "
         "TimeManager Too many instances of DelayedCallManager"},
    };
    for (const Case& c : cases)
    {
        // The objects are loose: none is put in a slot here, so validation itself has to find them
        // and fill the slots.
        std::vector<Object*> created;
        for (int i = 0; i < 5; ++i)
            for (int n = 0; n < c.counts[i]; ++n)
                created.push_back(Create(classIDs[i]));

        EXPECT_EQ(ValidateGlobalManagers(), c.text);
        for (int i = 0; i < 5; ++i)
        {
            Object* manager = GetManagerFromContext(slots[i]);
            // Several instances leave the slot as empty as none does; validation doesn't pick one
            // of them.
            if (c.counts[i] == 1)
                EXPECT_TRUE(manager != nullptr && manager->GetClassID() == classIDs[i]) << c.text;
            else
                EXPECT_EQ(manager, nullptr) << c.text;
        }
        // Must run before the next row, as leftovers would add to its counts. Destruction also
        // empties the slots, which the tag slot shows.
        DestroyAll(created);
        EXPECT_FALSE(IsManagerInContext(kTagManagerSlot));
    }
}

TEST(ManagerContext, LevelManagerSlotsAreFilledAndEmptiedSilently)
{
    ManagerContext& context = GetManagerContext();
    // The render settings class is not registered, so its slot is at -1; lending it the test class
    // gives validation a level manager to look for.
    context.managerClassIDs[kRenderSettingsSlot] = kTestLevelManagerClassID;
    std::vector<Object*> created;
    // One of each global manager, so that any text returned below could only come from the level
    // manager.
    created.push_back(Create(ClassID(InputManager)));
    created.push_back(Create(ClassID(TagManager)));
    created.push_back(Create(ClassID(MonoManager)));
    created.push_back(Create(ClassID(TimeManager)));
    created.push_back(Create(ClassID(DelayedCallManager)));

    EXPECT_EQ(ValidateGlobalManagers(), "");
    // Missing, yet not reported: validation treats a level manager as optional.
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), nullptr);

    Object* level = Create(kTestLevelManagerClassID);
    EXPECT_EQ(ValidateGlobalManagers(), "");
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), level);

    // With two candidates the slot filled a moment ago is emptied again, still without a message.
    Object* second = Create(kTestLevelManagerClassID);
    EXPECT_EQ(ValidateGlobalManagers(), "");
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), nullptr);

    DestroySingleObject(level);
    DestroySingleObject(second);
    DestroyAll(created);
    // Takes the borrowed class ID back out, or later tests would find the test class in this slot.
    InitManagerContext();
}

TEST(ManagerContext, DestroyingAManagerEmptiesEverySlotHoldingIt)
{
    Object* time = Create(ClassID(TimeManager));
    EXPECT_STREQ(time->GetName(), "TimeManager");
    SetManagerInContext(kTimeManagerSlot, time);
    // The same object goes in a second slot, so a cleanup that stopped at the first match would
    // leave a dangling pointer here.
    SetManagerInContext(kNavMeshSettingsSlot, time);
    EXPECT_TRUE(IsManagerInContext(kTimeManagerSlot));
    DestroySingleObject(time);
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerPtrFromContext(kNavMeshSettingsSlot), nullptr);
}

TEST(ManagerContext, LevelManagersAreCollectedInSlotOrderAndDestroyed)
{
    // Halo is made and set first but expected second, so neither creation nor insertion order can
    // give the right list by chance.
    Object* halo = Create(kTestLevelManagerClassID);
    Object* render = Create(kTestLevelManagerClassID);
    // A global manager in the context, there to be left out of the list and to survive the
    // destruction.
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    SetManagerInContext(kHaloManagerSlot, halo);
    SetManagerInContext(kRenderSettingsSlot, render);

    dynamic_array<int> ids;
    CollectLevelManagerIDs(ids);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()),
              (std::vector<int>{render->GetInstanceID(), halo->GetInstanceID()}));

    // Kept as a number, since the object can't be asked for its ID once destroyed.
    int haloID = halo->GetInstanceID();
    DestroyLevelManagers();
    EXPECT_EQ(Object::IDToPointer(haloID), nullptr);
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerFromContext(kHaloManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), time.get());
}

// A main data file as the persistent manager would list it.
struct FakeDataFile
{
    // A row whose classID and loadsAs differ stands for a file whose listing disagrees with its
    // contents.
    struct Entry
    {
        int64_t pathID;
        int classID;  // as listed
        int loadsAs;  // the class of the object the file really holds
    };
    std::vector<Entry> entries;
    // Hook calls in the order made, which lets tests check locking and sequence; mapping a path ID
    // is not recorded.
    std::vector<std::string> steps;
    // IDs of the objects the file has made, so TearDown can find those that never reached a slot.
    std::vector<int> loaded;

    // Path ID 7 gives 2000 + 2 * 7 = 2014. The results are distinct per path ID and positive for
    // the small ones used here, unlike run-time IDs.
    static int InstanceIDOf(int64_t pathID) { return 2000 + 2 * static_cast<int>(pathID); }
};
// The hooks are plain function pointers, so their lambdas can't capture a file and reach it
// through this global instead.
FakeDataFile* g_File = nullptr;

PersistenceHooks FakeDataFileHooks()
{
    // Value-initialised: hooks not assigned below stay null, so a test that comes to need another
    // one has to set it here.
    PersistenceHooks hooks{};
    hooks.loadObject = [](int instanceID) -> Object*
    {
        // Maps each path ID forward and compares; an instance ID that matches no entry gives null
        // at the end.
        for (const FakeDataFile::Entry& e : g_File->entries)
        {
            if (FakeDataFile::InstanceIDOf(e.pathID) != instanceID)
                continue;
            g_File->steps.push_back("load " + std::to_string(instanceID));
            Object* object = CreateObjectFromClassID(e.loadsAs, instanceID, kMemBaseObject,
                                                     kCreateObjectDefault);
            // Creation alone doesn't mark an object as coming from a file, so the fake sets the
            // flag itself.
            object->SetIsPersistent(true);
            g_File->loaded.push_back(instanceID);
            return object;
        }
        return nullptr;
    };
    hooks.lock = [] { g_File->steps.push_back("lock"); };
    hooks.unlock = [] { g_File->steps.push_back("unlock"); };
    hooks.listObjectsInFile =
        [](const char* path, dynamic_array<int64_t>& pathIDs, dynamic_array<int>& classIDs)
    {
        g_File->steps.push_back(std::string("list ") + path);
        for (const FakeDataFile::Entry& e : g_File->entries)
        {
            pathIDs.push_back(e.pathID);
            classIDs.push_back(e.classID);
        }
    };
    hooks.getInstanceIDFromPathAndFileID = [](const char*, int64_t pathID)
    { return FakeDataFile::InstanceIDOf(pathID); };
    hooks.reserveLowInstanceIDs = [] { g_File->steps.push_back("reserve"); };
    return hooks;
}

class GlobalManagerLoading : public ::testing::Test
{
protected:
    // The table is copied on installation, so the local may go out of scope, but m_File is reached
    // through g_File and must outlive the hooks.
    void SetUp() override
    {
        g_File = &m_File;
        PersistenceHooks hooks = FakeDataFileHooks();
        SetPersistenceHooks(&hooks);
    }
    void TearDown() override
    {
        // Removed first, so the destruction below runs without the fake file.
        SetPersistenceHooks(nullptr);
        // A manager held by two slots is destroyed once, because its cleanup empties both. Empty
        // slots pass null.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            DestroySingleObject(GetManagerFromContext(slot));
        // Looks objects up by ID because the slot loop may have destroyed some already; any left
        // were loaded but never placed.
        for (int instanceID : m_File.loaded)
            DestroySingleObject(Object::IDToPointer(instanceID));
        // Undoes the class IDs that tests changed.
        InitManagerContext();
    }

    FakeDataFile m_File;
    ConsoleCapture m_Console;
};

TEST_F(GlobalManagerLoading, LoadsFromTheFileAndCreatesTheRestFromCode)
{
    m_File.entries = {
        {7, ClassID(TagManager), ClassID(TagManager)},
        {3, ClassID(InputManager), ClassID(InputManager)},
        {5, kTestBaseClassID, kTestBaseClassID},  // not a manager: not looked at
    };
    // An empty text means success, even though three managers are absent from the file.
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");

    // Only the listing is done under the lock; objects are read after the unlock. Path IDs 3 and 7
    // load as 2006 and 2014, in the opposite order to the file's entries, and path ID 5 causes no
    // load. The low IDs are reserved last.
    EXPECT_EQ(m_File.steps, (std::vector<std::string>{"lock", "list mainData", "unlock",
                                                      "load 2006", "load 2014", "reserve"}));
    EXPECT_EQ(GetManagerFromContext(kInputManagerSlot)->GetInstanceID(), 2006);
    EXPECT_EQ(GetManagerFromContext(kTagManagerSlot)->GetInstanceID(), 2014);
    Object* time = GetManagerFromContext(kTimeManagerSlot);
    ASSERT_NE(time, nullptr);
    // A negative ID shows that it was made at run time, not read from the file.
    EXPECT_LT(time->GetInstanceID(), 0);
    EXPECT_STREQ(time->GetName(), "TimeManager");
    // The numbers are class IDs: 116 for the script manager, 5 for time and 98 for delayed calls.
    EXPECT_EQ(ConsoleCapture::Texts(),
              (std::vector<std::string>{"Loading manager failed, creating from code 116\n",
                                        "Loading manager failed, creating from code 5\n",
                                        "Loading manager failed, creating from code 98\n"}));
}

TEST_F(GlobalManagerLoading, ADuplicateManagerFailsTheLoad)
{
    m_File.entries = {{1, ClassID(TagManager), ClassID(TagManager)}};
    // Lives outside the file, so the tag manager read from it becomes the second instance.
    Object* stray = Create(ClassID(TagManager));
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"),
              "PlayerLoadGlobalManagers:  Too many instances of TagManager\n");
    EXPECT_EQ(GetManagerFromContext(kTagManagerSlot), nullptr);
    // Nothing is reserved after a failure.
    EXPECT_EQ(m_File.steps.back(), "load 2002");
    // In no slot and not in the file's loaded list, so TearDown would miss it.
    DestroySingleObject(stray);
}

TEST_F(GlobalManagerLoading, PreloadStopsAtTheFirstManagerItCannotPlace)
{
    // No player settings class: the first preload fails.
    EXPECT_EQ(PlayerPreloadGlobalManagers("mainData"),
              "Could..... not preload global game manager #0   i=0");

    // With a tag manager standing in for the player settings, the preload gets as
    // far as the build settings (slot 10, third in the preload order).
    GetManagerContext().managerClassIDs[kPlayerSettingsSlot] = ClassID(TagManager);
    m_File.entries = {
        {1, ClassID(InputManager), ClassID(InputManager)},
        {2, ClassID(TagManager), ClassID(TagManager)},
    };
    // The # number is the slot and i the position in the preload order: player settings (i=0) and
    // input (i=1) were placed, then slot 10 failed at i=2.
    EXPECT_EQ(PlayerPreloadGlobalManagers("mainData"),
              "Could..... not preload global game manager #10   i=2");
    // What was placed before the failure stays in the context.
    EXPECT_EQ(GetManagerFromContext(kPlayerSettingsSlot)->GetInstanceID(), 2004);
    EXPECT_EQ(GetManagerFromContext(kInputManagerSlot)->GetInstanceID(), 2002);
}

TEST_F(GlobalManagerLoading, PreloadRefusesAnObjectOfAnotherClass)
{
    GetManagerContext().managerClassIDs[kPlayerSettingsSlot] = ClassID(TagManager);
    m_File.entries = {
        {1, ClassID(TagManager), ClassID(TagManager)},
        {2, ClassID(InputManager), ClassID(TimeManager)},  // listed as input, holds a time manager
    };
    EXPECT_EQ(PlayerPreloadGlobalManagers("mainData"),
              "Could..... not preload global game manager #1   i=1");
    EXPECT_EQ(GetManagerFromContext(kInputManagerSlot), nullptr);
}

// The context as it stands after a scene load: what it holds is destroyed at the end.
class RebindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetManagerContext().managerClassIDs[kRenderSettingsSlot] = kTestLevelManagerClassID;
    }
    void TearDown() override
    {
        // Every manager the test made or the rebinding created, in the context or not.
        dynamic_array<int> managers;
        Object::FindAllDerivedObjectIDs(ClassID(GameManager), &managers, false);
        for (int instanceID : managers)
            DestroySingleObject(Object::IDToPointer(instanceID));
        InitManagerContext();
    }
    // The persistent flag alone makes an object count as loaded from a file; no hooks are
    // involved.
    Object* Extra(int classID, bool persistent = false)
    {
        Object* object = Create(classID);
        object->SetIsPersistent(persistent);
        return object;
    }

    AwakeFromLoadQueue m_Queue{kMemTempAlloc};
};

TEST_F(RebindTest, MissingManagersAreCreatedFromCodeAndLoadedOnesAwakened)
{
    auto& loaded = NewTestObject<TestRecordingObject<kTestManagerClassID>>(kTestManagerClassID);
    loaded.label = "scene manager";
    // Rebinding is handed this queue and must awaken what is in it, which leaves bucket 0 empty.
    m_Queue.Add(loaded);
    RebindManagerContext(m_Queue);

    EXPECT_EQ(TakeSceneLog(), (std::vector<std::string>{"scene manager awake 3"}));
    EXPECT_EQ(m_Queue.GetBucketSize(0), 0u);
    // None of these was made beforehand, so what the slots hold was created by the rebinding.
    for (int slot : {int(kInputManagerSlot), int(kTagManagerSlot), int(kTimeManagerSlot),
                     int(kDelayedCallManagerSlot), int(kRenderSettingsSlot)})
    {
        Object* manager = GetManagerFromContext(slot);
        ASSERT_NE(manager, nullptr) << slot;
        EXPECT_EQ(manager->GetClassID(), GetManagerContext().managerClassIDs[slot]);
    }
    // A slot whose class is not registered stays empty instead of failing the rebinding.
    EXPECT_EQ(GetManagerFromContext(kPlayerSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerFromContext(kHaloManagerSlot), nullptr);

    // Rebinding again keeps the managers it found.
    Object* render = GetManagerFromContext(kRenderSettingsSlot);
    RebindManagerContext(m_Queue);
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), render);
}

TEST_F(RebindTest, OfSeveralManagersTheChoiceDoesNotDependOnMemory)
{
    // Made at run time: the later one has the lower instance ID.
    Object* first = Extra(ClassID(TimeManager));
    Object* second = Extra(ClassID(TimeManager));
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID());
    TestLog::ExpectError("Multiple managers are loaded of type: TimeManager");
    RebindManagerContext(m_Queue);
    // Between run-time managers the lowest instance ID wins, whatever their addresses.
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), second);

    // One loaded from a file wins over those made at run time.
    Object* fromFile = Extra(kTestLevelManagerClassID, true);
    Extra(kTestLevelManagerClassID);
    // Both time managers are still alive, so this rebinding reports them again.
    TestLog::ExpectError("Multiple managers are loaded of type: TimeManager");
    TestLog::ExpectError("Multiple managers are loaded of type: TestLevelManager");
    RebindManagerContext(m_Queue);
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), fromFile);
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), second);
    // The others stay alive, out of the context.
    EXPECT_EQ(Object::IDToPointer(first->GetInstanceID()), first);
}
}  // namespace
