#pragma once
// The audio manager in tests: started on the kit's memory output (mixed on
// request, silent), with the kit's calls recorded and its faults cleared after.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Sound/SoundTestSeam.h"
#include "Runtime/Audio/AudioManager.h"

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

// Clears the kit's faults, driver override, observer and the start output.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
}  // namespace audiotest
