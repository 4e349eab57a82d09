#pragma once
// The audio manager in tests: started on the kit's memory output (mixed on
// request, silent), with the kit's calls recorded and its faults cleared after.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Sound/SoundTestSeam.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Testing/TestTempDirectory.h"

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

    TestTempDirectory folder;
    std::optional<ScopedAudioManager> manager;
    SoundManager* sounds = nullptr;
};
}  // namespace audiotest
