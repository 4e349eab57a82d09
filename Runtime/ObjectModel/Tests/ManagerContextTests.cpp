#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Tests/TestClasses.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestScriptManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
Object* NewObject(int classID, int instanceID = 0)
{
    return CreateObjectFromClassID(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
}

void DestroyAll(std::vector<Object*>& objects)
{
    for (Object* object : objects)
        DestroySingleObject(object);
    objects.clear();
}

// The global slots whose class is registered, other than the ones a test counts.
std::vector<int> OtherGlobalSlots(std::initializer_list<int> counted)
{
    std::vector<int> slots;
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        if (GetManagerContext().managerClassIDs[slot] != -1 &&
            std::find(counted.begin(), counted.end(), slot) == counted.end())
            slots.push_back(slot);
    return slots;
}

// One manager of each registered global class that the test does not count.
std::vector<Object*> CreateOtherGlobalManagers(std::initializer_list<int> counted)
{
    std::vector<Object*> created;
    for (int slot : OtherGlobalSlots(counted))
        created.push_back(NewObject(GetManagerContext().managerClassIDs[slot]));
    return created;
}

const std::initializer_list<int> kCountedSlots = {kInputManagerSlot, kTagManagerSlot,
                                                  kMonoManagerSlot, kTimeManagerSlot,
                                                  kDelayedCallManagerSlot};

TEST(ManagerContext, SlotClassesAreFoundByName)
{
    EXPECT_EQ(Object::NameToClassID("GameManager"), 9);
    EXPECT_EQ(Object::NameToClassID("GlobalGameManager"), 6);
    EXPECT_EQ(Object::NameToClassID("LevelGameManager"), 3);
    // The bases are abstract.
    EXPECT_EQ(NewObject(ClassID(GameManager)), nullptr);
    EXPECT_EQ(NewObject(ClassID(GlobalGameManager)), nullptr);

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
    std::vector<Object*> others = CreateOtherGlobalManagers(kCountedSlots);
    for (const Case& c : cases)
    {
        std::vector<Object*> created;
        for (int i = 0; i < 5; ++i)
            for (int n = 0; n < c.counts[i]; ++n)
                created.push_back(NewObject(classIDs[i]));

        EXPECT_EQ(ValidateGlobalManagers(), c.text);
        for (int i = 0; i < 5; ++i)
        {
            Object* manager = GetManagerFromContext(slots[i]);
            if (c.counts[i] == 1)
                EXPECT_TRUE(manager != nullptr && manager->GetClassID() == classIDs[i]) << c.text;
            else
                EXPECT_EQ(manager, nullptr) << c.text;
        }
        DestroyAll(created);
        EXPECT_FALSE(IsManagerInContext(kTagManagerSlot));
    }
    DestroyAll(others);
}

TEST(ManagerContext, LevelManagerSlotsAreFilledAndEmptiedSilently)
{
    ManagerContext& context = GetManagerContext();
    context.managerClassIDs[kRenderSettingsSlot] = kTestLevelManagerClassID;
    std::vector<Object*> created = CreateOtherGlobalManagers(kCountedSlots);
    created.push_back(NewObject(ClassID(InputManager)));
    created.push_back(NewObject(ClassID(TagManager)));
    created.push_back(NewObject(ClassID(MonoManager)));
    created.push_back(NewObject(ClassID(TimeManager)));
    created.push_back(NewObject(ClassID(DelayedCallManager)));

    EXPECT_EQ(ValidateGlobalManagers(), "");
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), nullptr);

    Object* level = NewObject(kTestLevelManagerClassID);
    EXPECT_EQ(ValidateGlobalManagers(), "");
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), level);

    Object* second = NewObject(kTestLevelManagerClassID);
    EXPECT_EQ(ValidateGlobalManagers(), "");
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), nullptr);

    DestroySingleObject(level);
    DestroySingleObject(second);
    DestroyAll(created);
    InitManagerContext();
}

TEST(ManagerContext, DestroyingAManagerEmptiesEverySlotHoldingIt)
{
    Object* time = NewObject(ClassID(TimeManager));
    EXPECT_STREQ(time->GetName(), "TimeManager");
    SetManagerInContext(kTimeManagerSlot, time);
    SetManagerInContext(kNavMeshSettingsSlot, time);
    EXPECT_TRUE(IsManagerInContext(kTimeManagerSlot));
    DestroySingleObject(time);
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerPtrFromContext(kNavMeshSettingsSlot), nullptr);
}

TEST(ManagerContext, LevelManagersAreCollectedInSlotOrderAndDestroyed)
{
    Object* halo = NewObject(kTestLevelManagerClassID);
    Object* render = NewObject(kTestLevelManagerClassID);
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    SetManagerInContext(kHaloManagerSlot, halo);
    SetManagerInContext(kRenderSettingsSlot, render);

    dynamic_array<int> ids;
    CollectLevelManagerIDs(ids);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()),
              (std::vector<int>{render->GetInstanceID(), halo->GetInstanceID()}));

    int haloID = halo->GetInstanceID();
    DestroyLevelManagers();
    EXPECT_EQ(Object::IDToPointer(haloID), nullptr);
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerFromContext(kHaloManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), time.get());
}

// A main data file written into a scratch folder and read through the
// persistent manager.
class GlobalManagerLoading : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            DestroySingleObject(GetManagerFromContext(slot));
        InitManagerContext();
    }

    // Objects of the classes at the path IDs; the objects made for writing are destroyed.
    void WriteMainData(const std::vector<std::pair<int64_t, int>>& entries)
    {
        SerializedFileContents file{m_MainData, {}};
        for (const auto& [pathID, classID] : entries)
            file.objects.push_back({pathID, NewObject(classID)});
        ASSERT_TRUE(WriteSerializedFiles(&file, 1, false));
        for (const SerializedFileWriteEntry& entry : file.objects)
            DestroySingleObject(entry.object);
    }

    TestPersistentManager m_Manager;
    TestTempDirectory m_Folder;
    std::string m_MainData = m_Folder / "mainData";
    ConsoleCapture m_Console;
};

TEST_F(GlobalManagerLoading, LoadsFromTheFileAndCreatesTheRestFromCode)
{
    WriteMainData({
        {7, ClassID(TagManager)},
        {3, ClassID(InputManager)},
        {5, kTestBaseClassID},  // not a manager: not looked at
    });
    ExpectCommonClassLookupReports();  // by the script manager created from code
    EXPECT_EQ(PlayerLoadGlobalManagers(m_MainData.c_str()), "");

    // IDs in the order the file lists its managers; the object that is none is not loaded.
    EXPECT_EQ(GetManagerFromContext(kInputManagerSlot)->GetInstanceID(), 2);
    EXPECT_EQ(GetManagerFromContext(kTagManagerSlot)->GetInstanceID(), 4);
    EXPECT_TRUE(GetManagerFromContext(kTagManagerSlot)->IsPersistent());
    Object* time = GetManagerFromContext(kTimeManagerSlot);
    ASSERT_NE(time, nullptr);
    EXPECT_LT(time->GetInstanceID(), 0);
    EXPECT_STREQ(time->GetName(), "TimeManager");
    // Every other registered manager is created from code, in slot order
    // (beside the log entries of the script manager's lookups).
    std::vector<std::string> expected, created;
    for (int slot : OtherGlobalSlots({kInputManagerSlot, kTagManagerSlot}))
        expected.push_back("Loading manager failed, creating from code " +
                           std::to_string(GetManagerContext().managerClassIDs[slot]) + "\n");
    for (const std::string& line : ConsoleCapture::Texts())
        if (line.rfind("Loading manager", 0) == 0)
            created.push_back(line);
    EXPECT_EQ(created, expected);
    EXPECT_EQ(created.front(), "Loading manager failed, creating from code 116\n");
    // The low IDs are reserved afterwards (path 5 was never given an ID).
    EXPECT_EQ(GetPersistentManager().PathIDToInstanceID(m_MainData, 5), 10002);
    Object* runtime = NewObject(kTestBaseClassID);
    EXPECT_LE(runtime->GetInstanceID(), -10002);
    DestroySingleObject(runtime);
}

TEST_F(GlobalManagerLoading, ADuplicateManagerFailsTheLoad)
{
    WriteMainData({{1, ClassID(TagManager)}});
    Object* stray = NewObject(ClassID(TagManager));
    ExpectCommonClassLookupReports();
    EXPECT_EQ(PlayerLoadGlobalManagers(m_MainData.c_str()),
              "PlayerLoadGlobalManagers:  Too many instances of TagManager\n");
    EXPECT_EQ(GetManagerFromContext(kTagManagerSlot), nullptr);
    // Nothing is reserved after a failure.
    EXPECT_EQ(GetPersistentManager().PathIDToInstanceID(m_MainData, 2), 4);
    DestroySingleObject(stray);
}

TEST_F(GlobalManagerLoading, PreloadStopsAtTheFirstManagerItCannotPlace)
{
    // No player settings class: the first preload fails.
    EXPECT_EQ(PlayerPreloadGlobalManagers(m_MainData.c_str()),
              "Could..... not preload global game manager #0   i=0");

    // With a tag manager standing in for the player settings, the preload gets as
    // far as the build settings (slot 10, third in the preload order), here a
    // time manager that the file does not hold.
    GetManagerContext().managerClassIDs[kPlayerSettingsSlot] = ClassID(TagManager);
    GetManagerContext().managerClassIDs[kBuildSettingsSlot] = ClassID(TimeManager);
    WriteMainData({{1, ClassID(InputManager)}, {2, ClassID(TagManager)}});
    EXPECT_EQ(PlayerPreloadGlobalManagers(m_MainData.c_str()),
              "Could..... not preload global game manager #10   i=2");
    EXPECT_EQ(GetManagerFromContext(kPlayerSettingsSlot)->GetInstanceID(), 4);
    EXPECT_EQ(GetManagerFromContext(kInputManagerSlot)->GetInstanceID(), 2);
    // Each failure names the file and why, on a line of its own.
    EXPECT_EQ(ConsoleCapture::Texts(),
              (std::vector<std::string>{"The file '" + m_MainData +
                                            "' cannot give global game manager #0: no class is "
                                            "registered for it.\n",
                                        "The file '" + m_MainData + "' holds no TimeManager.\n"}));
}

// The context as it stands after a scene load: what it holds is destroyed at the end.
class RebindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetManagerContext().managerClassIDs[kRenderSettingsSlot] = kTestLevelManagerClassID;
        // Each test has the script manager created from code and awakened.
        ExpectCommonClassLookupReports();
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
    Object* Extra(int classID, bool persistent = false)
    {
        Object* object = NewObject(classID);
        object->SetIsPersistent(persistent);
        return object;
    }

    AwakeFromLoadQueue m_Queue{kMemTempAlloc};
};

TEST_F(RebindTest, MissingManagersAreCreatedFromCodeAndLoadedOnesAwakened)
{
    auto& loaded = NewTestObject<TestRecordingObject<kTestManagerClassID>>(kTestManagerClassID);
    loaded.label = "scene manager";
    m_Queue.Add(loaded);
    RebindManagerContext(m_Queue);

    EXPECT_EQ(TakeSceneLog(), (std::vector<std::string>{"scene manager awake 3"}));
    EXPECT_EQ(m_Queue.GetBucketSize(0), 0u);
    for (int slot : {int(kInputManagerSlot), int(kTagManagerSlot), int(kTimeManagerSlot),
                     int(kDelayedCallManagerSlot), int(kRenderSettingsSlot)})
    {
        Object* manager = GetManagerFromContext(slot);
        ASSERT_NE(manager, nullptr) << slot;
        EXPECT_EQ(manager->GetClassID(), GetManagerContext().managerClassIDs[slot]);
    }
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
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), second);

    // One loaded from a file wins over those made at run time.
    Object* fromFile = Extra(kTestLevelManagerClassID, true);
    Extra(kTestLevelManagerClassID);
    TestLog::ExpectError("Multiple managers are loaded of type: TimeManager");
    TestLog::ExpectError("Multiple managers are loaded of type: TestLevelManager");
    RebindManagerContext(m_Queue);
    EXPECT_EQ(GetManagerFromContext(kRenderSettingsSlot), fromFile);
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), second);
    // The others stay alive, out of the context.
    EXPECT_EQ(Object::IDToPointer(first->GetInstanceID()), first);
}
}  // namespace
