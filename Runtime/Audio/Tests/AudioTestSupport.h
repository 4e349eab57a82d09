#pragma once
// The audio manager in tests: started on the kit's memory output (mixed on
// request, silent), with the kit's calls recorded and its faults cleared after.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Math/Vector3.h"
#include "Kits/Sound/SoundTestSeam.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/StreamedResource.h"
#include "Runtime/Testing/TestTempDirectory.h"

class AudioClip;
class GameObject;
class MonoBehaviour;

namespace audiotest
{
// The kit's calls in order, as the test seam names them (main thread only).
class CallRecorder
{
public:
    CallRecorder() { sound::testing::SetCallObserver(&Observe, this); }
    ~CallRecorder() { sound::testing::SetCallObserver(nullptr, nullptr); }
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    std::vector<std::string> Take();
    // The recorded calls whose names start with `prefix`, emptying the record.
    std::vector<std::string> Take(const std::string& prefix);
    int Count(const std::string& call);

private:
    static void Observe(const char* call, void* self);
    std::mutex m_Lock;
    std::vector<std::string> m_Calls;
};

// An audio manager in slot 3, its settings set by `configure` before it loads.
class ScopedAudioManager
{
public:
    explicit ScopedAudioManager(const std::function<void(AudioManager&)>& configure = {});
    ~ScopedAudioManager();
    ScopedAudioManager(const ScopedAudioManager&) = delete;
    ScopedAudioManager& operator=(const ScopedAudioManager&) = delete;

    AudioManager* operator->() const { return m_Manager; }
    AudioManager& operator*() const { return *m_Manager; }
    // Interleaved stereo frames mixed now.
    std::vector<float> Mix(unsigned int frames);

private:
    AudioManager* m_Manager;
};

// Writes the bytes to the path and answers the whole file as a resource.
StreamedResource WriteResourceFile(const std::string& path, const std::vector<uint8_t>& bytes);
// A mono WAV file of `frames` frames at `level` (48 kHz), as a resource.
StreamedResource WriteWavResource(const std::string& path, size_t frames, float level = 0.5f);

// Clears the kit's faults, driver override, observer and the start output.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A started audio manager for each test, its sound layer and a folder for files.
class StartedAudioTest : public AudioTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The left channel of frames mixed now.
    std::vector<float> Left(unsigned int frames);
    // Updates the sound layer until the handle's sound settled (the loader
    // thread opens it).
    void UpdateUntilSettled(const SoundHandle& handle);
    // A clip of a mono 48 kHz WAV resource at `level`, not yet loaded;
    // destroyed after the test.
    AudioClip& NewClip(size_t frames = 48000, float level = 0.5f);

    TestTempDirectory folder;
    std::optional<ScopedAudioManager> manager;
    SoundManager* sounds = nullptr;
    std::vector<AudioClip*> m_Clips;
};

// Game objects with audio components, destroyed after the test.
class AudioComponents : public StartedAudioTest
{
protected:
    void TearDown() override;

    GameObject& NewGameObject(const Vector3f& position = Vector3f(0, 0, 0));
    Component& AddClass(GameObject& gameObject, int classID);
    template <class T>
    T& Add(GameObject& gameObject)
    {
        return static_cast<T&>(AddClass(gameObject, T::kClassID));
    }
    template <class T>
    T& NewComponent(const Vector3f& position = Vector3f(0, 0, 0))
    {
        return Add<T>(NewGameObject(position));
    }
    // A script component of the test assembly's class, on a new game object
    // unless one is given.
    ::MonoBehaviour& NewScript(const char* className, GameObject* gameObject = nullptr);
    static float Parameter(sound::DSP* unit, int index);
    // A mono float sound played on "FX_UseVol", which listener filters reach.
    sound::Channel* PlayUnderListenerFilters(const std::vector<float>& samples,
                                             uint32_t loop = sound::kModeLoopOff);
    void ReleaseSound();
    // Mixes on the kit's mixer thread.
    std::vector<float> Mix(unsigned int frames) { return manager->Mix(frames); }

    std::vector<int> m_GameObjects;
    sound::Sound* m_Sound = nullptr;
};
}  // namespace audiotest
