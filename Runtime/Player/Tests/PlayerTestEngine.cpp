#include "Runtime/Player/Tests/PlayerTestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <utility>

#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/Sanitizers.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"

namespace
{
TestTempDirectory* s_Folder = nullptr;
std::string s_DataFolder;
std::vector<std::string> s_StartLines;
bool s_StartResult = false;
double s_VirtualNow = 0.0;
PlayerTestEngine::ShaderTimeAtStart s_ShaderTimeAtStart;
PlayerTestEngine::WarmUpAtStart s_WarmUpAtStart;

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
        if (!s_EngineStarted || BytesInUse() <= s_BytesAfterStart)
            return;
        std::fprintf(stderr, "The engine left %zu bytes in use (%zu after start-up)\n",
                     BytesInUse(), s_BytesAfterStart);
        std::_Exit(1);
    },
    std::numeric_limits<int>::min());

int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The process's threads once at most `most` remain. A joined thread leaves the
// task list a moment after its join returns (the kernel wakes the joiner before
// it removes the task), so the count is read until the exiting threads are gone;
// a thread still running after 30 s is a thread left behind.
int ThreadCountOnceAtMost(int most)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int count = ThreadCount();
    while (count > most && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = ThreadCount();
    }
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
    std::thread other(
        []
        {
            Object::LockObjectMap();
            Object::UnlockObjectMap();
        });
    other.join();
    s_Destroyed.push_back(static_cast<const char*>(name));
}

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
            s_ApplicationMessages.push_back("OnApplicationQuit");
            if (s_CancelQuit)
                GetInputManager().SetShouldQuit(false);
        },
        kMessageParameterNone);
}

class StartGpuProgram : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// A recording OpenGL ES 3 device that makes a program of any "gles3 " text.
class WarmUpStartDevice : public RecordingGfxDevice
{
public:
    WarmUpStartDevice()
    {
        m_Renderer = kGfxRendererOpenGLES3x;
        GetGraphicsCaps().gles.contextLevel = 2;
        GetGraphicsCaps().gles.shaderTagCount = 1;
        GetGraphicsCaps().gles.shaderTags[0] = "gles3 ";
    }
    ~WarmUpStartDevice() override { GetGraphicsCaps() = m_SavedCaps; }

    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* stages,
                                             const Shadron::PropertySheet*, bool, bool) override
    {
        auto* made = TAVIX_NEW(TextureCombiners, kMemGfxDevice)();
        made->count = count;
        made->stages = stages;
        return made;
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        TAVIX_DELETE(combiners, kMemGfxDevice);
        combiners = nullptr;
    }
    GpuProgram* CreateGpuProgram(const char* source, GpuProgramCreateOutput& output) override
    {
        // Recorded, and its channels filled; the program it makes is not the one handed back.
        GfxDevice::DestroyGpuProgram(RecordingGfxDevice::CreateGpuProgram(source, output));
        output.CreateChannels().Bind(kShaderChannelVertex, 0);
        created.push_back(TAVIX_NEW(StartGpuProgram, kMemGfxDevice)());
        return created.back();
    }
    void SetShadersThreadable(GpuProgram* const* programs, GpuProgramParameters* const* params,
                              const uint8_t* const* buffers) override
    {
        RecordingGfxDevice::SetShadersThreadable(programs, params, buffers);
        appliedVertexPrograms.push_back(programs[kShaderVertex]);
    }

    std::vector<GpuProgram*> created;
    std::vector<GpuProgram*> appliedVertexPrograms;

private:
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
};

// The graphics start, with settings that preload a collection listing the
// built-in error shader's one pass; the three are taken down afterwards,
// while their device is still current.
void StartGraphicsWithAWarmUp()
{
    WarmUpStartDevice device;
    SetGfxDevice(&device);
    std::ifstream file(TAVIX_BUILTIN_SHADERS_DIR "/Internal-ErrorShader.shader");
    std::stringstream text;
    text << file.rdbuf();
    auto make = [](int classID)
    { return CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault); };
    auto* errorShader = static_cast<Shader*>(make(ClassID(Shader)));
    errorShader->SetScript(EngineString(text.str().c_str()));
    Shader::SetErrorShader(errorShader);
    auto* collection =
        static_cast<ShaderVariantCollection*>(make(ClassID(ShaderVariantCollection)));
    collection->m_Shaders[PPtr<Shader>(errorShader)].variants.push_back({});
    auto* settings = static_cast<GraphicsSettings*>(make(ClassID(GraphicsSettings)));
    settings->m_PreloadedShaders = {PPtr<Object>(collection->GetInstanceID())};
    SetManagerInContext(kGraphicsSettingsSlot, settings);
    device.ClearCalls();

    EXPECT_TRUE(InitializeEngineGraphics());
    for (const EngineString& call : device.GetCalls())
        s_WarmUpAtStart.calls.emplace_back(call.c_str());
    s_WarmUpAtStart.warmedUp = collection->IsWarmedUp();
    s_WarmUpAtStart.programsMade = int(device.created.size());
    for (GpuProgram* applied : device.appliedVertexPrograms)
        s_WarmUpAtStart.appliedMadePrograms +=
            std::count(device.created.begin(), device.created.end(), applied) != 0;

    SetManagerInContext(kGraphicsSettingsSlot, nullptr);
    DestroySingleObject(settings);
    DestroySingleObject(collection);
    Shader::DeleteDefaultParsedShader();
    Shader::SetErrorShader(nullptr);
    DestroySingleObject(errorShader);
    SetGfxDevice(nullptr);
}

class PlayerEngineEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        s_ThreadsBeforeStart = ThreadCount();
        s_Folder = new TestTempDirectory();
        s_DataFolder = s_Folder->Path() + "/Data";
        std::filesystem::create_directories(s_DataFolder);

        const char* const arguments[] = {"player"};
        InitializeScriptRuntime(s_DataFolder.c_str(), s_DataFolder.c_str(), 1, arguments);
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
            s_StartResult =
                PlayerInitEngineNoGraphics(s_DataFolder.c_str(), s_Folder->Path().c_str());
            s_StartLines = ConsoleCapture::Texts();
        }
        ConsoleCapture quiet;
        StartGraphicsWithAWarmUp();
        // A device only for the rest of the graphics start, which writes the shader time.
        NullGfxDevice device;
        SetGfxDevice(&device);
        device.GetBuiltinVector(kShaderVecTime) = Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
        const bool started = PlayerInitEngineGraphics();
        const TimeManager& time = GetTimeManager();
        s_ShaderTimeAtStart = {device.GetBuiltinVector(kShaderVecTime),
                               float(time.GetFrameTime() + time.GetLevelOffset())};
        SetGfxDevice(nullptr);
        ASSERT_TRUE(started);
    }

    void TearDown() override
    {
        TimeManager::SetRealClock(nullptr);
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
        EXPECT_LE(ThreadCountOnceAtMost(s_ThreadsBeforeStart + 1), s_ThreadsBeforeStart + 1);
#else
        EXPECT_EQ(ThreadCountOnceAtMost(s_ThreadsBeforeStart), s_ThreadsBeforeStart);
#endif
        delete s_Folder;
        s_Folder = nullptr;
    }
};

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
    s_CancelQuit = cancel;
}

std::vector<std::string> TakeApplicationMessages()
{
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

const WarmUpAtStart& WarmUpAtGraphicsStart()
{
    return s_WarmUpAtStart;
}

void UseVirtualClock()
{
    TimeManager::SetRealClock(&VirtualClock);
}

void AdvanceVirtualClock(double seconds)
{
    s_VirtualNow += seconds;
}
}  // namespace PlayerTestEngine
