#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include <chrono>
#include <thread>

#include "Platform/Sound/Tests/SoundFixtures.h"
#include "Platform/Sound/Tests/SoundTestKit.h"
#include "Runtime/Audio/AudioHostState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestScriptManager.h"
#include "Runtime/Testing/TestCommandLine.h"

namespace audiotest
{
namespace
{
// Every class, and a script manager holding the engine's assembly (the audio
// manager tells scripts by class name).
class AudioClassEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        InitializeClassesForTests();
        m_Scripts = static_cast<MonoManager*>(
            CreateObjectFromClassID(ClassID(MonoManager), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kMonoManagerSlot, m_Scripts);
        m_Scripts->GetAssemblyNames() = {"TavixEngine.dll"};
        AwakeTestScriptManager(*m_Scripts);
    }
    void TearDown() override { DestroySingleObject(m_Scripts); }

    MonoManager* m_Scripts = nullptr;
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new AudioClassEnvironment);
}  // namespace

void CallRecorder::Observe(const char* call, void* self)
{
    auto* recorder = static_cast<CallRecorder*>(self);
    std::lock_guard<std::mutex> lock(recorder->m_Lock);
    recorder->m_Calls.push_back(call);
}

std::vector<std::string> CallRecorder::Take()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::move(m_Calls);
}

std::vector<std::string> CallRecorder::Take(const std::string& prefix)
{
    std::vector<std::string> matching;
    for (std::string& call : Take())
        if (call.compare(0, prefix.size(), prefix) == 0)
            matching.push_back(std::move(call));
    return matching;
}

int CallRecorder::Count(const std::string& call)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    int count = 0;
    for (const std::string& c : m_Calls)
        count += c == call;
    return count;
}

ScopedAudioManager::ScopedAudioManager(const std::function<void(AudioManager&)>& configure)
    : m_Manager(static_cast<AudioManager*>(
          CreateObjectFromClassID(ClassID(AudioManager), 0, kMemBaseObject, kCreateObjectDefault)))
{
    m_Manager->Reset();
    if (configure)
        configure(*m_Manager);
    m_Manager->CheckConsistency();
    SetManagerInContext(kAudioManagerSlot, m_Manager);
    m_Manager->OnAfterLoad(kDefaultAwakeFromLoad);
}

ScopedAudioManager::~ScopedAudioManager()
{
    DestroySingleObject(m_Manager);
}

std::vector<float> ScopedAudioManager::Mix(unsigned int frames)
{
    std::vector<float> samples(size_t(frames) * 2);
    EXPECT_EQ(m_Manager->GetFMODSystem()->mixToMemory(samples.data(), frames), sound::kOK);
    return samples;
}

StreamedResource WriteResourceFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    soundtest::WriteFile(path, bytes);
    StreamedResource resource;
    resource.m_Source = path.c_str();
    resource.m_Size = bytes.size();
    return resource;
}

StreamedResource WriteWavResource(const std::string& path, size_t frames, float level)
{
    return WriteResourceFile(path, soundtest::MakeWav(std::vector<float>(frames, level), soundtest::kRate));
}

void AudioTest::SetUp()
{
    AudioManager::SetInitialOutput(sound::kOutputMemory);
    GetAudioHostState() = {0, 0, 0};
}

void AudioTest::TearDown()
{
    sound::testing::ClearFailures();
    sound::testing::OverrideDriverCount(-1);
    sound::testing::SetCallObserver(nullptr, nullptr);
    AudioManager::SetInitialOutput(0);
    SetTestCommandLine({});
}

void StartedAudioTest::SetUp()
{
    AudioTest::SetUp();
    manager.emplace();
    sounds = (*manager)->GetSoundManager();
    ASSERT_NE(sounds, nullptr);
}

void StartedAudioTest::TearDown()
{
    manager.reset();
    SoundManager::SetWatchdogClock(nullptr);
    AudioTest::TearDown();
}

std::vector<float> StartedAudioTest::Left(unsigned int frames)
{
    std::vector<float> mixed = manager->Mix(frames);
    std::vector<float> left;
    for (size_t i = 0; i < mixed.size(); i += 2)
        left.push_back(mixed[i]);
    return left;
}

void StartedAudioTest::UpdateUntilSettled(const SoundHandle& handle)
{
    for (int i = 0; i < 2000 && SoundHandleAPI::GetLoadState(handle) < SoundHandle::kLoadStateLoaded; ++i)
    {
        sounds->Update();
        if (SoundHandleAPI::GetLoadState(handle) < SoundHandle::kLoadStateLoaded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
}  // namespace audiotest
