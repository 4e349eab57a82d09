/*
 * Starts one engine for the whole test process in a global test environment and shuts it down
 * after the last test, checking that nothing is left behind. The set-up writes a main data file
 * without managers, starts the engine first without and then with graphics, and keeps the results
 * in variables of this file, which the PlayerTestEngine functions hand to the tests. The tear-down
 * checks the order of destruction and the object and thread counts; the memory check follows when
 * the runtime's registrations clean up. The listener's messages, its cancel flag and the virtual
 * clock are also shared by all tests of the process.
 */
#include "Runtime/Misc/Tests/PlayerTestEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>
#include <utility>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManagerClass.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/ScriptingAPI/ScriptRuntimeStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/Sanitizers.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
// A pointer, so that the tear-down decides when the folder goes: after the engine's clean-up, not
// at static destruction.
TestTempDirectory* s_Folder = nullptr;
std::string s_DataFolder;
std::vector<std::string> s_StartLines;
bool s_StartResult = false;
// Carries on from test to test, so a test should rely on differences in time and not on a start at
// 0.
double s_VirtualNow = 0.0;
PlayerTestEngine::ShaderTimeAtStart s_ShaderTimeAtStart;

size_t BytesInUse()
{
    MemoryManager& memory = GetMemoryManager();
    size_t total = 0;
    for (int i = 0; i < memory.GetAllocatorCount(); ++i)
        total += memory.GetAllocatorAt(i)->AllocatedBytes();
    return total;
}

// Bytes in use once the runtime and the script runtime (whose internal-call
// table lives as long as the process) have started, and again when the runtime
// is taken down: the engine's run must leave nothing behind. The first
// registration to start is the last to clean up.
bool s_EngineStarted = false;
size_t s_BytesAfterStart = 0;
InitCleanupRegistration s_MemoryWatch(
    nullptr,
    [](void*)
    {
        // Without a completed baseline there is nothing to compare with, for example when the
        // environment was never set up. Ending below the baseline is fine; only growth counts as a
        // leak.
        if (!s_EngineStarted || BytesInUse() <= s_BytesAfterStart)
            return;
        std::fprintf(stderr, "The engine left %zu bytes in use (%zu after start-up)\n",
                     BytesInUse(), s_BytesAfterStart);
        // Ends the process at once with a failing status, without running static destructors or
        // exit handlers.
        std::_Exit(1);
    },
    std::numeric_limits<int>::min());

// Linux lists one directory entry per thread of the process, the calling one included, so a
// process with a single thread gives 1.
int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

int s_ThreadsBeforeStart = 0;

// Objects that record their destruction; each record is made after another
// thread took and released the object-map lock, which it could not while the
// destroying thread held it.
std::vector<std::string> s_Destroyed;

void RecordDestruction(void* name, Object*, int eventType)
{
    if (eventType != kObjectEventWillDestroy)
        return;
    // If the destroying thread held the lock, the join would never return: a broken rule shows as
    // a hanging test, not as a failed expectation.
    std::thread other(
        []
        {
            Object::LockObjectMap();
            Object::UnlockObjectMap();
        });
    other.join();
    s_Destroyed.push_back(static_cast<const char*>(name));
}

// The name is kept as a bare pointer until the object dies, so it must live that long; the callers
// pass string literals. The cast only fits the event's untyped argument, and the recorder just
// reads the text.
void WatchDestruction(Object& object, const char* name)
{
    object.AddEvent(&RecordDestruction, const_cast<char*>(name));
}

std::vector<std::string> s_ApplicationMessages;
bool s_CancelQuit = false;

// A component that records the application messages it receives.
class TestPlayerListener : public Component
{
public:
    explicit TestPlayerListener(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestPlayerListenerClassID; }

protected:
    ~TestPlayerListener() override = default;
};

void RegisterTestPlayerListener()
{
    RegisterClassInfo(kTestPlayerListenerClassID, ClassID(Component), "TestPlayerListener",
                      sizeof(TestPlayerListener),
                      &ClassRegistrationDetail::ProduceObject<TestPlayerListener>, false);
}

void InitializeTestPlayerListener()
{
    RegisterMessageHandler(
        kTestPlayerListenerClassID, kOnApplicationFocus,
        [](Object*, int, MessageData& data)
        {
            s_ApplicationMessages.push_back(data.GetData<bool>() ? "OnApplicationFocus true"
                                                                 : "OnApplicationFocus false");
        },
        kMessageParameterBool);
    RegisterMessageHandler(
        kTestPlayerListenerClassID, kOnApplicationQuit,
        [](Object*, int, MessageData&)
        {
            // Recorded before the quit may be withdrawn, so a cancelled quit leaves its message as
            // well.
            s_ApplicationMessages.push_back("OnApplicationQuit");
            if (s_CancelQuit)
                GetInputManager().SetShouldQuit(false);
        },
        kMessageParameterNone);
}

class PlayerEngineEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        // Must come first: threads started by the script runtime or the engine would otherwise
        // count as present before the start and escape the check at the end.
        s_ThreadsBeforeStart = ThreadCount();
        s_Folder = new TestTempDirectory();
        s_DataFolder = s_Folder->Path() + "/Data";
        std::filesystem::create_directories(s_DataFolder);

        const char* const arguments[] = {"player"};
        InitializeScriptRuntime(s_DataFolder.c_str(), s_DataFolder.c_str(), 1, arguments);
        // Taken after the script runtime's start but before the persistent manager is made, so
        // that manager and whatever the engine allocates later must be freed again.
        s_BytesAfterStart = BytesInUse();
        s_EngineStarted = true;
        // A main data file without managers: the engine starts, the preload fails.
        CreatePersistentManager();
        SerializedFileContents mainData{s_DataFolder + "/mainData", {}};
        ASSERT_TRUE(WriteSerializedFiles(&mainData, 1, false));
        RegisterClass(kTestPlayerListenerClassID, &RegisterTestPlayerListener,
                      &InitializeTestPlayerListener, nullptr, nullptr);
        {
            ConsoleCapture console;
            // The result is only stored, not asserted: this start is expected to fail at the
            // preload, and a test checks that. The set-up goes on to the graphics start all the
            // same.
            s_StartResult =
                PlayerInitEngineNoGraphics(s_DataFolder.c_str(), s_Folder->Path().c_str());
            s_StartLines = ConsoleCapture::Texts();
        }
        ConsoleCapture quiet;
        // A device only for the graphics start, which writes the shader time.
        NullGfxDevice device;
        SetGfxDevice(&device);
        // Marks the vector with -1 in every component, so that a start that doesn't write the time
        // can be told from one that does.
        device.GetBuiltinVector(kShaderVecTime) = Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
        const bool started = PlayerInitEngineGraphics();
        const TimeManager& time = GetTimeManager();
        // Copied while the device still exists. The time is rounded to float here because the test
        // compares it exactly with float components.
        s_ShaderTimeAtStart = {device.GetBuiltinVector(kShaderVecTime),
                               float(time.GetFrameTime() + time.GetLevelOffset())};
        // The device is a local object, so the global pointer must be cleared before this function
        // ends. It is cleared ahead of the assertion because a failing ASSERT_TRUE returns at
        // once.
        SetGfxDevice(nullptr);
        ASSERT_TRUE(started);
    }

    void TearDown() override
    {
        // A test may have left the virtual clock installed.
        TimeManager::SetRealClock(nullptr);
        // Flagged is made and watched before Plain but expected after it, so the order checked
        // below can't come from the order of creation.
        GameObject& flagged = CreateGameObjectWithComponents("Flagged", nullptr, 0);
        flagged.SetHideFlags(4);
        WatchDestruction(flagged, "flagged game object");
        WatchDestruction(CreateGameObjectWithComponents("Plain", nullptr, 0), "plain game object");
        WatchDestruction(*GetManagerPtrFromContext(kTimeManagerSlot), "time manager");
        {
            ConsoleCapture quiet;
            EXPECT_TRUE(PlayerCleanup(true));
        }
        // Game objects first, those with hide flag 4 last among them, managers at the end.
        EXPECT_EQ(s_Destroyed, (std::vector<std::string>{"plain game object", "flagged game object",
                                                         "time manager"}));
        EXPECT_EQ(Object::GetLoadedObjectCount(), 0);
#if TAVIX_THREAD_SANITIZER
        // The thread sanitizer starts a background thread of its own.
        EXPECT_LE(ThreadCount(), s_ThreadsBeforeStart + 1);
#else
        EXPECT_EQ(ThreadCount(), s_ThreadsBeforeStart);
#endif
        // The data folder is removed only now that the engine that was started on it is down.
        delete s_Folder;
        s_Folder = nullptr;
    }
};

// The initializer registers the environment before main runs the tests; the variable itself isn't
// needed. GoogleTest owns the environment and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new PlayerEngineEnvironment);

double VirtualClock()
{
    return s_VirtualNow;
}
}  // namespace

namespace PlayerTestEngine
{
void SetListenerCancelsQuit(bool cancel)
{
    // Stays set for later tests until it is switched back.
    s_CancelQuit = cancel;
}

std::vector<std::string> TakeApplicationMessages()
{
    // Hands over the messages and leaves the list empty, so each call returns only what arrived
    // since the one before.
    return std::exchange(s_ApplicationMessages, {});
}

const std::string& DataFolder()
{
    return s_DataFolder;
}

const std::vector<std::string>& NoGraphicsStartLines()
{
    return s_StartLines;
}

bool NoGraphicsStartResult()
{
    return s_StartResult;
}

const ShaderTimeAtStart& ShaderTimeAtGraphicsStart()
{
    return s_ShaderTimeAtStart;
}

void UseVirtualClock()
{
    TimeManager::SetRealClock(&VirtualClock);
}

void AdvanceVirtualClock(double seconds)
{
    // Adds to the time and does not set it: two calls with 0.5 move the clock on by 1 second. The
    // engine sees this only while the virtual clock is installed.
    s_VirtualNow += seconds;
}
}  // namespace PlayerTestEngine
