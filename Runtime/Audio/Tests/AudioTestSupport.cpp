/*
 * Runs audio tests against a real audio manager on the memory output, where a test pulls mixed
 * samples and compares them as plain floats. The fixtures stack up: the base one picks the output
 * and zeroes the host state, the next creates the manager, and the last adds game objects and a
 * raw sound. Teardown goes the other way: objects, sounds and clips are destroyed while the
 * manager still lives, and the process-wide settings are put back last.
 */
#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include <chrono>
#include <thread>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/Sound/Tests/SoundFixtures.h"
#include "Kits/Sound/Tests/SoundTestKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioHostState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestCommandLine.h"
#include "Runtime/Testing/TestScriptManager.h"

namespace audiotest
{
namespace
{
// Every class, and a script manager holding the engine's assembly (the audio
// manager tells scripts by class name).
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new EngineScriptsEnvironment);
}  // namespace

void CallRecorder::Observe(const char* call, void* self)
{
    auto* recorder = static_cast<CallRecorder*>(self);
    // Keeps the list whole when a kit call arrives on one thread while another takes or counts.
    std::lock_guard<std::mutex> lock(recorder->m_Lock);
    recorder->m_Calls.push_back(call);
}

std::vector<std::string> CallRecorder::Take()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // A member is not moved from on return by itself, hence the explicit move. It leaves m_Calls
    // empty, and the result is built before the lock is released.
    return std::move(m_Calls);
}

std::vector<std::string> CallRecorder::Take(const std::string& prefix)
{
    std::vector<std::string> matching;
    // Take() locks m_Lock itself, so this overload must not hold that non-recursive mutex. Calls
    // that do not match are dropped with the rest of the record. An empty prefix matches every
    // name.
    for (std::string& call : Take())
        if (call.compare(0, prefix.size(), prefix) == 0)
            matching.push_back(std::move(call));
    return matching;
}

int CallRecorder::Count(const std::string& call)
{
    // Compares whole names and leaves the record as it is, so counts build up until the next Take.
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
    // Reset comes before `configure`, or it could overwrite what the test sets.
    m_Manager->Reset();
    if (configure)
        configure(*m_Manager);
    m_Manager->CheckConsistency();
    // Registered before loading, so that code reached from OnAfterLoad can find this manager
    // through the context.
    SetManagerInContext(kAudioManagerSlot, m_Manager);
    m_Manager->OnAfterLoad(kDefaultAwakeFromLoad);
}

ScopedAudioManager::~ScopedAudioManager()
{
    DestroySingleObject(m_Manager);
}

std::vector<float> ScopedAudioManager::Mix(unsigned int frames)
{
    // Two floats per frame, so 256 frames need 512, while the kit is given the frame count.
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
    return WriteResourceFile(
        path, soundtest::MakeWav(std::vector<float>(frames, level), soundtest::kRate));
}

void AudioTest::SetUp()
{
    // Has to be set before a manager is created, because StartedAudioTest creates and loads one
    // right after this base step.
    AudioManager::SetInitialOutput(sound::kOutputMemory);
    GetAudioHostState() = {0, 0, 0};
}

void AudioTest::TearDown()
{
    // Faults planted with FailCall live outside the fixture object and could otherwise reach the
    // next test.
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
    // `*manager` unwraps the optional, and the wrapper's own arrow then leads to the AudioManager;
    // `manager->` alone stops at the wrapper, as in manager->Mix.
    sounds = (*manager)->GetSoundManager();
    ASSERT_NE(sounds, nullptr);
}

void StartedAudioTest::TearDown()
{
    // Clips go while the manager still exists. After manager.reset() the `sounds` pointer must not
    // be used.
    for (AudioClip* clip : m_Clips)
        DestroySingleObject(clip);
    m_Clips.clear();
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
    // Gives up after 2000 rounds of at least a millisecond each, without reporting a failure, so
    // callers check the state themselves. States ordered at or above Loaded count as settled.
    for (int i = 0;
         i < 2000 && SoundHandleAPI::GetLoadState(handle) < SoundHandle::kLoadStateLoaded; ++i)
    {
        sounds->Update();
        if (SoundHandleAPI::GetLoadState(handle) < SoundHandle::kLoadStateLoaded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
AudioClip& StartedAudioTest::NewClip(size_t frames, float level)
{
    auto* clip = static_cast<AudioClip*>(
        CreateObjectFromClassID(ClassID(AudioClip), 0, kMemBaseObject, kCreateObjectDefault));
    // The number of clips so far names the file (clip0.wav, clip1.wav), which stays unique because
    // the list is emptied only in TearDown.
    clip->m_Resource = WriteWavResource(folder / ("clip" + std::to_string(m_Clips.size()) + ".wav"),
                                        frames, level);
    clip->m_Channels = 1;
    clip->m_Frequency = soundtest::kRate;
    // Length in seconds: 24000 frames at 48 kHz give 0.5. Without the casts the integer division
    // would give 0.
    clip->m_Length = float(frames) / float(soundtest::kRate);
    m_Clips.push_back(clip);
    return *clip;
}

void AudioComponents::TearDown()
{
    // Objects are kept by instance ID and looked up again here, so no pointer is held across the
    // test.
    for (int id : m_GameObjects)
        DestroyObjectImmediate(Object::IDToPointer(id));
    m_GameObjects.clear();
    // The sound was created by the manager's FMOD system, so it is released before the base
    // teardown destroys that manager.
    ReleaseSound();
    StartedAudioTest::TearDown();
}

GameObject& AudioComponents::NewGameObject(const Vector3f& position)
{
    const char* transform = "Transform";
    GameObject& gameObject = CreateGameObjectWithHideFlags("Audio", true, 0, &transform, 1);
    gameObject.GetTransform()->SetPosition(position);
    m_GameObjects.push_back(gameObject.GetInstanceID());
    return gameObject;
}

Component& AudioComponents::AddClass(GameObject& gameObject, int classID)
{
    EngineString error;
    Component* added = AddComponentWithoutChecks(gameObject, classID, &error);
    EXPECT_TRUE(error.empty()) << error;
    return *added;
}

::MonoBehaviour& AudioComponents::NewScript(const char* className, GameObject* gameObject)
{
    ScriptingClassPtr klass =
        ScriptingClassFromImage(ScriptRuntimeFindImage("Assembly-Game"), "Game", className);
    EXPECT_NE(klass, nullptr);
    EngineString error;
    Component* added =
        AddComponentWithoutChecks(gameObject != nullptr ? *gameObject : NewGameObject(),
                                  ClassID(MonoBehaviour), klass, nullptr, &error);
    EXPECT_TRUE(error.empty()) << error;
    return *static_cast<::MonoBehaviour*>(added);
}

float AudioComponents::Parameter(sound::DSP* unit, int index)
{
    // NaN equals no number, so an unwritten value cannot pass a later comparison.
    float value = NAN;
    EXPECT_EQ(unit->getParameter(index, &value, nullptr, 0), sound::kOK);
    return value;
}

sound::Channel* AudioComponents::PlayUnderListenerFilters(const std::vector<float>& samples,
                                                          uint32_t loop)
{
    // Raw data has no header, so rate, channel count and format must be given here. The length is
    // in bytes: 480 samples make 1920.
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = unsigned(samples.size() * sizeof(float));
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = sound::kFormatPCMFloat;
    sound::System* system = (*manager)->GetFMODSystem();
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(samples.data()),
                                  sound::kModeCreateSample | loop | sound::kModeOpenMemory |
                                      sound::kModeOpenRaw | sound::kMode2D,
                                  &info, &m_Sound),
              sound::kOK);
    sound::Channel* channel = nullptr;
    // Started paused, so that no sample is mixed before the channel has joined its group.
    EXPECT_EQ(system->playSound(sound::kChannelFree, m_Sound, true, &channel), sound::kOK);
    channel->setChannelGroup((*manager)->GetChannelGroup_FX_UseVolume());
    channel->setPaused(false);
    return channel;
}

void AudioComponents::ReleaseSound()
{
    // The null check and the reset let a test release the sound early and TearDown call this
    // again.
    if (m_Sound != nullptr)
        m_Sound->release();
    m_Sound = nullptr;
}
}  // namespace audiotest
