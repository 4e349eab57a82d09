/*
 * Connects script audio callbacks to the kit's mixer. Each AudioCustomFilter creates one kit unit
 * and registers itself as its user data, which is how the static ReadCallback gets from a mixer
 * block back to the filter and its owner. ReadCallback then borrows a managed array from the
 * manager's ScriptFilterBuffers, holds the filter mutex until the samples are copied back, and
 * calls the script through InvokeScriptFromKit. Unit creation and buffer allocation both depend on
 * RunningAudio, so without working audio the objects exist but stay empty.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"
#include "Runtime/Scripting/ScriptingThreads.h"

namespace
{
constexpr const char* kSource = "Runtime/Audio/AudioCustomFilter";

// Null unless the manager exists, audio is enabled and the kit system has been made, so callers
// need one check before they use GetFMODSystem().
AudioManager* RunningAudio()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr
               ? manager
               : nullptr;
}
}  // namespace

// Automatic logging is turned off so that the exception comes back here and can be logged against
// the object. A null method counts as success: ReadCallback then copies its untouched array to the
// output, and the block passes through unchanged.
bool InvokeScriptFromKit(ScriptingInvocation& invocation, int instanceID)
{
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    if (invocation.method != nullptr)
        invocation.InvokeWithException(&exception);
    if (exception == nullptr)
        return true;
    LogScriptingException(exception, instanceID, "");
    return false;
}

// --- AudioCustomFilter ---

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* owner) : m_Behaviour(owner)
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
}

// Can be called again: an existing unit is kept and only the script domain is refreshed. A failed
// creation leaves m_DSP null, so the next GetOrCreateDSP tries once more.
void AudioCustomFilter::Init()
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
        return;
    if (m_DSP == nullptr)
    {
        sound::DSPDescription description{};
        description.read = &ReadCallback;
        // The kit keeps this raw address, so the filter has to outlive the unit; the destructor
        // releases the unit for that reason.
        description.userData = this;
        if (AUDIO_KIT_CHECK(kSource, manager->GetFMODSystem()->createDSP(&description, &m_DSP),
                            "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)") !=
            sound::kOK)
            m_DSP = nullptr;
        else
            m_DSP->setBypass(true);
    }
    m_ScriptDomain = ScriptingDomainGet();
}

sound::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    // A source that plays this unit as its sound stops first.
    if (AudioSource* source = m_PlayingSource)
        source->Stop(true);
    m_PlayingSource = nullptr;
    AUDIO_KIT_CHECK(kSource, m_DSP->release(), "m_DSP->release()");
    m_DSP = nullptr;
}

sound::Result AudioCustomFilter::ReadCallback(sound::DSPState* state, float* in, float* out,
                                              unsigned int length, int inChannels, int)
{
    void* userData = nullptr;
    state->instance->getUserData(&userData);
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    MonoBehaviour* owner = filter != nullptr ? filter->m_Behaviour : nullptr;
    if (owner == nullptr || !owner->GetEnabledFromAnyThread())
        return sound::kOK;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return sound::kOK;
    // Managed arrays and script calls need a thread attached to the domain. The scope is declared
    // before the lock, so the mutex is released before the scope ends.
    ScriptThreadAttachScope attach(filter->m_ScriptDomain);
    ScriptFilterBuffers& buffers = manager->GetScriptFilterBuffers();
    // Filters can share one stored array, so the lock covers the whole trip: copy in, script call,
    // copy out.
    std::lock_guard<std::mutex> lock(buffers.GetFilterMutex());
    // Samples are interleaved floats: 1024 frames of 2 channels give n = 2048, or 8192 bytes to
    // copy.
    const size_t n = size_t(length) * size_t(inChannels);
    ScriptingArrayPtr array = buffers.GetFilterArray(n);
    if (array == nullptr)
        return sound::kOK;
    auto* data = static_cast<float*>(ScriptingArrayElementAddress(array, sizeof(float), 0));
    std::memcpy(data, in, n * sizeof(float));
    ScriptingObjectPtr instance = owner->GetInstance();
    if (instance == nullptr)
        return sound::kOK;
    ScriptingInvocation invocation(owner->GetAudioFilterReadMethod());
    invocation.object = instance;
    invocation.AddArray(array);
    invocation.AddInt(inChannels);
    // The output is written only after a call without an exception, so a half-processed array is
    // never copied out.
    if (InvokeScriptFromKit(invocation, owner->GetInstanceID()))
        std::memcpy(out, data, n * sizeof(float));
    return sound::kOK;
}

// --- ScriptFilterBuffers ---

ScriptFilterBuffers::ScriptFilterBuffers()
{
    Allocate();
}

ScriptFilterBuffers::~ScriptFilterBuffers()
{
    if (m_ReaderHandle != 0)
        ScriptingGCHandleFree(m_ReaderHandle);
    if (m_FilterHandle != 0)
        ScriptingGCHandleFree(m_FilterHandle);
}

ScriptingArrayPtr ScriptFilterBuffers::NewFloatArray(size_t n)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (common == nullptr || common->floatSingle == nullptr)
        return nullptr;
    return ScriptingArrayNew(common->floatSingle, sizeof(float), n);
}

void ScriptFilterBuffers::Allocate()
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
        return;
    // The kit is asked before the mutexes are taken: a filter callback holds
    // the kit's lock when it waits for the filter mutex.
    unsigned int bufferLength = 0;
    int bufferCount = 0;
    manager->GetFMODSystem()->getDSPBufferSize(&bufferLength, &bufferCount);
    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    manager->GetFMODSystem()->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler,
                                                &bits);
    std::lock_guard<std::mutex> filterLock(m_FilterMutex);
    std::lock_guard<std::mutex> readerLock(m_ReaderMutex);
    m_ReaderArray = NewFloatArray(kReaderLength);
    if (m_ReaderArray != nullptr)
    {
        m_ReaderLength = kReaderLength;
        // The pinned handle keeps the array alive and at a fixed address while only this native
        // object refers to it; the destructor frees it.
        m_ReaderHandle = ScriptingGCHandleNewPinned(m_ReaderArray);
    }
    // Sized for the larger channel count: 1024 frames with 2 outputs and 1 input give 2048 floats.
    const size_t filterLength = size_t(bufferLength) * size_t(std::max(outputs, inputs));
    m_FilterArray = NewFloatArray(filterLength);
    if (m_FilterArray != nullptr)
    {
        m_FilterLength = filterLength;
        m_FilterHandle = ScriptingGCHandleNewPinned(m_FilterArray);
    }
}

// The length must match exactly, because the script receives the whole array and would see
// leftover samples at the end of a longer one. Call it with the filter mutex held.
ScriptingArrayPtr ScriptFilterBuffers::GetFilterArray(size_t n)
{
    return m_FilterArray != nullptr && m_FilterLength == n ? m_FilterArray : NewFloatArray(n);
}

ScriptingArrayPtr ScriptFilterBuffers::GetReaderArray(size_t n)
{
    return m_ReaderArray != nullptr && m_ReaderLength == n ? m_ReaderArray : NewFloatArray(n);
}
