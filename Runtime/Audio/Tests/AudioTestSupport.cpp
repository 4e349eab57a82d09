#include "Runtime/Audio/Tests/AudioTestSupport.h"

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
}  // namespace audiotest
