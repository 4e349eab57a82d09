#pragma once
// Script filters: the companion of a script component whose class handles
// OnAudioFilterRead. It owns a kit unit whose read callback runs on the
// mixer thread, copies each block into a managed float array, calls the
// script with it and the channel count, and copies the array back as the
// block's output. A new unit starts bypassed; the component's enable state
// drives the bypass.
//
// ScriptFilterBuffers holds the arrays that script filters and the clips' PCM
// reader share, each under its own mutex (filter mutex before reader mutex).

#include <mutex>

#include "Kits/Sound/SoundTypes.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class AudioListener;
class AudioSource;
class MonoBehaviour;
class ScriptingInvocation;

// Calls a script from a kit callback: an exception is logged with the
// object's instance ID; whether none was thrown.
bool InvokeScriptFromKit(ScriptingInvocation& invocation, int instanceID);

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the unit when missing (bypassed); nothing with audio disabled.
    void Init();
    sound::DSP* GetOrCreateDSP();
    sound::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();

    static sound::Result ReadCallback(sound::DSPState* state, float* in, float* out,
                                      unsigned int length, int inChannels, int outChannels);

    ScriptingDomainPtr m_ScriptDomain = nullptr;
    sound::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Behaviour;
    bool m_SavedBypassState = false;  // across kit restarts
    AudioSource* m_PlayingSource = nullptr;
    AudioListener* m_Listener = nullptr;
};

class ScriptFilterBuffers
{
public:
    ScriptFilterBuffers();
    ~ScriptFilterBuffers();
    ScriptFilterBuffers(const ScriptFilterBuffers&) = delete;
    ScriptFilterBuffers& operator=(const ScriptFilterBuffers&) = delete;

    // The stored array when its length is n, else a new one for this call.
    ScriptingArrayPtr GetFilterArray(size_t n);
    ScriptingArrayPtr GetReaderArray(size_t n);
    std::mutex& GetFilterMutex() { return m_FilterMutex; }
    std::mutex& GetReaderMutex() { return m_ReaderMutex; }

    static constexpr size_t kReaderLength = 4096;

private:
    void Allocate();
    static ScriptingArrayPtr NewFloatArray(size_t n);

    ScriptingArrayPtr m_ReaderArray = nullptr;
    size_t m_ReaderLength = 0;
    ScriptingGCHandle m_ReaderHandle = 0;
    ScriptingArrayPtr m_FilterArray = nullptr;
    size_t m_FilterLength = 0;
    ScriptingGCHandle m_FilterHandle = 0;
    std::mutex m_FilterMutex;
    std::mutex m_ReaderMutex;
};
