// The System: configuration, start and close, the mixer and loader threads and
// the outputs (memory, none, SDL audio).

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Kits/Sound/SoundInternal.h"

namespace sound
{
namespace
{
// Configures the sound system, starts and stops its threads, and carries calls from the public
// System to the SystemCore behind it. init picks an output, builds the graph and starts the
// threads; close undoes this in reverse, and release also frees the core. All outputs pull sound
// through MixBlock, from SDL's callback or from the mixer thread. Three locks divide the state:
// core->lock for graph and channels, requestMutex for the mixer thread's requests, loaderMutex for
// the load queue. Format and voice settings are refused once init has run, since the graph and
// threads are built from them.
constexpr int kOutputChannels = 2;

bool StartSDLAudio()
{
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// SDL counts in bytes: 8192 bytes are 1024 stereo float frames. SDL may ask for more than
// blockLength, so the request is cut up, and the last piece may be shorter.
void SDLMix(void* userData, Uint8* stream, int length)
{
    SystemCore* core = static_cast<SystemCore*>(userData);
    float* out = reinterpret_cast<float*>(stream);
    unsigned int frames = static_cast<unsigned int>(length) / (sizeof(float) * kOutputChannels);
    while (frames > 0)
    {
        unsigned int n = std::min(frames, core->blockLength);
        core->MixBlock(out, n);
        out += n * kOutputChannels;
        frames -= n;
    }
}

// Runs one of two loops for the life of the thread: on request for memory output, on a timer for
// no output. The SDL output does not use this thread.
void* MixerThreadMain(void* userData)
{
    SystemCore* core = static_cast<SystemCore*>(userData);
    if (core->outputType == kOutputMemory)
    {
        std::unique_lock<std::mutex> lock(core->requestMutex);
        for (;;)
        {
            core->requestCondition.wait(lock,
                                        [core] { return core->quit || core->requestPending; });
            if (core->quit)
                break;
            float* out = core->requestOut;
            unsigned int frames = core->requestFrames;
            // Mixing happens without requestMutex, so MixBlock takes the core lock with no other
            // held here. The buffer stays valid because mixToMemory is blocked until the request
            // is done.
            lock.unlock();
            while (frames > 0)
            {
                unsigned int n = std::min(frames, core->blockLength);
                core->MixBlock(out, n);
                out += n * kOutputChannels;
                frames -= n;
            }
            lock.lock();
            // Cleared under the mutex, which is what mixToMemory waits for.
            core->requestPending = false;
            core->requestCondition.notify_all();
        }
        return nullptr;
    }
    // No output: mixes in real time and drops the blocks.
    UnitBuffer block(core->blockLength * kOutputChannels);
    auto next = std::chrono::steady_clock::now();
    // The length of one block in real time: 1024 frames at 48000 are about 21.3 ms. Mixing at that
    // pace keeps the clock moving and lets channels end with no device present.
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(core->blockLength) / core->sampleRate));
    std::unique_lock<std::mutex> lock(core->requestMutex);
    while (!core->quit)
    {
        lock.unlock();
        core->MixBlock(block.data(), core->blockLength);
        lock.lock();
        // Deadlines add up from the start and not from each wake-up, so mixing time causes no
        // drift; a late block shortens the next wait. Setting quit cuts the wait short.
        next += period;
        core->requestCondition.wait_until(lock, next, [core] { return core->quit; });
    }
    return nullptr;
}

// Opens queued sounds one at a time. The mutex is released while a decoder opens, so QueueLoad
// does not wait on file access.
void* LoaderThreadMain(void* userData)
{
    SystemCore* core = static_cast<SystemCore*>(userData);
    std::unique_lock<std::mutex> lock(core->loaderMutex);
    for (;;)
    {
        core->loaderCondition.wait(lock, [core]
                                   { return core->loaderQuit || !core->loaderQueue.empty(); });
        // Tests the queue and not loaderQuit, so requests still queued at shutdown are opened
        // before the thread leaves.
        if (core->loaderQueue.empty())
            break;
        OpenRequest request = std::move(core->loaderQueue.front());
        core->loaderQueue.pop_front();
        // Set under the same lock as the pop; otherwise WaitForLoad could find the sound neither
        // queued nor loading and return too early.
        core->loading = request.sound;
        lock.unlock();
        Result result = OpenDecoders(request);
        // Written before openState is stored, so a reader that sees the ready or error state also
        // sees the matching result.
        request.sound->openResult = result;
        request.sound->openState.store(result == kOK ? kOpenStateReady : kOpenStateError);
        lock.lock();
        core->loading = nullptr;
        // Wakes WaitForLoad, which shares this condition with the loader itself.
        core->loaderCondition.notify_all();
    }
    return nullptr;
}
}  // namespace

// Guards the calls that need the graph, which exists from init to close. A null core gives the
// same answer as an unstarted one.
Result CheckCore(SystemCore* core)
{
    return core && core->initialized ? kOK : kErrNotReady;
}

Result System_Create(System** system)
{
    SOUND_CALL_SEAM("System_Create");
    if (!system)
        return kErrInvalidParam;
    SystemCore* core = KitNew<SystemCore>();
    if (!core)
        return kErrMemory;
    // The public handle is a member of the core, so the caller's System lives and dies with it,
    // and System::release frees both.
    core->handle.m_Core = core;
    *system = &core->handle;
    return kOK;
}

Result SystemCore::StartThreads()
{
    // Reset here so that init can follow an earlier close, which left the flag set.
    quit = false;
    if (outputType == kOutputSDL)
    {
        SDL_AudioSpec want{}, have{};
        want.freq = sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = kOutputChannels;
        // The device buffer is capped at 8192 frames and must fit in 16 bits; SDLMix copes with a
        // length that differs from blockLength.
        want.samples = static_cast<Uint16>(std::min(blockLength, 8192u));
        want.callback = SDLMix;
        want.userdata = this;
        // No format changes are allowed, so SDL converts for the device if it must and the
        // callback gets stereo floats as asked.
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // Fails before the loader starts, so there is no thread to stop and init just frees the
        // graph.
        if (device == 0)
            return 57;
        // Device numbers from a successful open are not zero, so a null pointer can stand for no
        // device in StopThreads.
        sdlDevice = reinterpret_cast<void*>(static_cast<uintptr_t>(device));
        // SDL opens devices paused; this call starts the callbacks, which may run before
        // StartThreads returns.
        SDL_PauseAudioDevice(device, 0);
    }
    else
    {
        mixerThread.SetName("Sound mixer");
        mixerThread.Run(MixerThreadMain, this);
    }
    loaderQuit = false;
    loaderThread.SetName("Sound loader");
    loaderThread.Run(LoaderThreadMain, this);
    loaderRunning = true;
    return kOK;
}

// Must be called without the core lock: both the SDL close and the thread join wait for a block in
// progress, and MixBlock needs that lock to finish.
void SystemCore::StopThreads()
{
    if (loaderRunning)
    {
        {
            // The flag changes under the mutex, so it cannot slip in between the loader's test and
            // its sleep and leave it waiting.
            std::lock_guard<std::mutex> lock(loaderMutex);
            loaderQuit = true;
        }
        loaderCondition.notify_all();
        loaderThread.WaitForExit(false);
        loaderRunning = false;
    }
    if (sdlDevice)
    {
        SDL_CloseAudioDevice(
            static_cast<SDL_AudioDeviceID>(reinterpret_cast<uintptr_t>(sdlDevice)));
        sdlDevice = nullptr;
    }
    else if (mixerThread.IsRunning())
    {
        {
            std::lock_guard<std::mutex> lock(requestMutex);
            quit = true;
        }
        requestCondition.notify_all();
        mixerThread.WaitForExit(false);
    }
}

void SystemCore::QueueLoad(OpenRequest request)
{
    {
        std::lock_guard<std::mutex> lock(loaderMutex);
        loaderQueue.push_back(std::move(request));
    }
    // Wakes all, because threads in WaitForLoad sleep on the same condition and a single wake-up
    // could go to one of them instead of the loader.
    loaderCondition.notify_all();
}

// Blocks until the sound is neither queued nor being opened, and returns at once if it never was.
// It must not be called on the loader thread, which would wait for itself.
void SystemCore::WaitForLoad(SoundData* sound)
{
    std::unique_lock<std::mutex> lock(loaderMutex);
    auto queued = [this, sound]
    {
        if (loading == sound)
            return true;
        for (const OpenRequest& r : loaderQueue)
            if (r.sound == sound)
                return true;
        return false;
    };
    loaderCondition.wait(lock, [&] { return !queued(); });
}

// Creates the fixed pool of channels, each with its head unit, then the output, master group and
// reverb. It runs before StartThreads, so the threads find a complete graph.
void SystemCore::BuildGraph(int voices)
{
    Mutex::AutoLock guard(lock);
    maxChannels = voices;
    channels.reserve(static_cast<size_t>(voices));
    for (int i = 0; i < voices; ++i)
    {
        ChannelData* channel = KitNew<ChannelData>();
        KitLink::Bind(channel->handle, channel);
        channel->core = this;
        channel->index = i;
        UnitData* head = NewUnit(UnitData::kChannelHead, "Channel");
        // Head and channel point at each other: Render goes from head to channel, MixBlock from
        // channel to head.
        head->channel = channel;
        channel->head = &head->handle;
        channels.push_back(channel);
    }
    // Room for every channel, so MixBlock does not have to grow the list while mixing.
    realVoices.reserve(static_cast<size_t>(voices));
    outputUnit = &NewUnit(UnitData::kOutput, "Output")->handle;
    master = NewGroup("ChannelGroup");
    UnitData* reverb = NewUnit(UnitData::kBuiltIn, "SFX Reverb");
    reverb->type = kDSPTypeSFXReverb;
    reverb->effect = MakeEffect(kDSPTypeSFXReverb);
    reverb->parameters.resize(static_cast<size_t>(reverb->effect->ParameterCount()));
    for (int i = 0; i < reverb->effect->ParameterCount(); ++i)
        reverb->parameters[static_cast<size_t>(i)] = reverb->effect->DefaultParameter(i);
    SetReverbUnitProperties(*reverb->effect, nullptr, sampleRate);
    reverbUnit = &reverb->handle;
    // The two inputs of the output unit: the master group's mix and the shared reverb.
    Connect(master->head, outputUnit);
    Connect(reverbUnit, outputUnit);
    // The clock starts afresh with each init, so delays taken from an earlier run do not carry
    // over.
    clock = 0;
}

void SystemCore::FreeGraph()
{
    Mutex::AutoLock guard(lock);
    // The channels go first: releasing a unit looks through them.
    KitVector<DSP*> heads;
    for (ChannelData* channel : channels)
    {
        // The head is remembered first, as the channel that points to it is about to be deleted.
        heads.push_back(channel->head);
        KitDelete(channel);
    }
    channels.clear();
    realVoices.clear();
    for (DSP* head : heads)
        ReleaseUnit(head->data());
    // Groups and units the caller made stay until released; the built-in ones go.
    for (GroupData* child : master->children)
    {
        // Cut loose before the master goes, so a surviving group does not keep a dangling parent
        // that GroupGain would follow.
        child->parent = nullptr;
        DisconnectUnit(child->head->data(), false, true);
    }
    master->children.clear();
    ReleaseGroup(master);
    master = nullptr;
    ReleaseUnit(reverbUnit->data());
    ReleaseUnit(outputUnit->data());
    // MixBlock tests outputUnit for null and writes silence.
    reverbUnit = outputUnit = nullptr;
}

Result System::release()
{
    SOUND_CALL_SEAM("System::release");
    // Kept in a local because the handle is part of the core, and `this` is gone once the core is
    // deleted.
    SystemCore* core = m_Core;
    // Stops the threads first, so neither mixer nor loader still uses what is freed below.
    close();
    // These loops end because each release takes its entry off the list.
    while (!core->sounds.empty())
        core->ReleaseSound(core->sounds.back());
    while (!core->groups.empty())
        core->ReleaseGroup(core->groups.back());
    while (!core->units.empty())
        core->ReleaseUnit(core->units.back());
    for (ReverbData* reverb : core->reverbs)
        KitDelete(reverb);
    core->reverbs.clear();
    // Balances the one start made in getNumDrivers; SDL counts its users, so audio started
    // elsewhere stays up.
    if (core->sdlAudioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    KitDelete(core);
    return kOK;
}

Result System::setOutput(int output)
{
    SOUND_CALL_SEAM("System::setOutput");
    if (m_Core->initialized)
        return 38;
    if (output != kOutputAutoDetect && output != kOutputNoSound && output != kOutputMemory &&
        output != kOutputSDL)
        return kErrUnsupported;
    m_Core->outputType = output;
    return kOK;
}

Result System::getOutput(int* output)
{
    SOUND_CALL_SEAM("System::getOutput");
    // After an init with auto detection this reports the output that was picked, and close does
    // not reset it.
    return Answer(output, m_Core->outputType);
}

Result System::getNumDrivers(int* count)
{
    SOUND_CALL_SEAM("System::getNumDrivers");
    if (!count)
        return kErrInvalidParam;
    SystemCore* core = m_Core;
    *count = 0;
    // An override beats the rest, the memory output included, and leaves SDL untouched.
    if (testing::DriverCountOverride() >= 0)
        *count = testing::DriverCountOverride();
    else if (core->outputType == kOutputMemory)
        *count = 1;
    else if (core->outputType == kOutputAutoDetect || core->outputType == kOutputSDL)
    {
        // Negative means never asked. The first question starts SDL audio as a side effect, which
        // init relies on; a failed start is stored as 0.
        if (core->lastDriverCount < 0)
        {
            if (!core->sdlAudioStarted)
                core->sdlAudioStarted = StartSDLAudio();
            // SDL returns -1 when it cannot list the devices; that counts as none.
            core->lastDriverCount =
                core->sdlAudioStarted ? std::max(0, SDL_GetNumAudioDevices(0)) : 0;
        }
        else if (SDL_WasInit(SDL_INIT_AUDIO))
            core->lastDriverCount = std::max(0, SDL_GetNumAudioDevices(0));
        *count = core->lastDriverCount;
    }
    return kOK;
}

Result System::getDriver(int* driver)
{
    SOUND_CALL_SEAM("System::getDriver");
    return Answer(driver, 0);
}

Result System::setDriver(int driver)
{
    SOUND_CALL_SEAM("System::setDriver");
    int count = 0;
    getNumDrivers(&count);
    // -1 passes, and so does 0 even with no drivers, since the count is raised to at least 1.
    if (driver < -1 || (driver >= 0 && driver >= std::max(count, 1)))
        return kErrInvalidParam;
    return kOK;
}

Result System::getDriverInfo(int driver, char* name, int nameLength)
{
    SOUND_CALL_SEAM("System::getDriverInfo");
    if (!name || nameLength <= 0)
        return kErrInvalidParam;
    const char* text = m_Core->outputType == kOutputMemory ? "Memory" : nullptr;
    if (!text && SDL_WasInit(SDL_INIT_AUDIO))
        text = SDL_GetAudioDeviceName(driver, 0);
    // Cuts a long name to fit and ends it with a zero; a missing name gives an empty string.
    std::snprintf(name, static_cast<size_t>(nameLength), "%s", text ? text : "");
    return kOK;
}

Result System::getDriverCaps(int, unsigned int* caps, int* controlPanelOutputRate, int* speakerMode)
{
    SOUND_CALL_SEAM("System::getDriverCaps");
    if (caps)
        *caps = 0;
    if (controlPanelOutputRate)
        *controlPanelOutputRate = m_Core->sampleRate;
    if (speakerMode)
        *speakerMode = kSpeakerModeStereo;
    return kOK;
}

Result System::setSpeakerMode(int mode)
{
    SOUND_CALL_SEAM("System::setSpeakerMode");
    if (m_Core->initialized)
        return 38;
    // The mixer mixes stereo only.
    if (mode != kSpeakerModeStereo)
        return kErrUnsupported;
    m_Core->speakerMode = mode;
    return kOK;
}

Result System::getSpeakerMode(int* mode)
{
    SOUND_CALL_SEAM("System::getSpeakerMode");
    return Answer(mode, m_Core->speakerMode);
}

Result System::setDSPBufferSize(unsigned int length, int count)
{
    SOUND_CALL_SEAM("System::setDSPBufferSize");
    if (m_Core->initialized)
        return 38;
    // In frames. This is the longest block passed to MixBlock, and it also sets the pace of the
    // timed mixer loop.
    if (length < 16 || length > 16384 || count < 1)
        return kErrInvalidParam;
    m_Core->blockLength = length;
    m_Core->blockCount = count;
    return kOK;
}

Result System::getDSPBufferSize(unsigned int* length, int* count)
{
    SOUND_CALL_SEAM("System::getDSPBufferSize");
    if (length)
        *length = m_Core->blockLength;
    if (count)
        *count = m_Core->blockCount;
    return kOK;
}

Result System::setSoftwareFormat(int sampleRate, int, int outputChannels, int, int)
{
    SOUND_CALL_SEAM("System::setSoftwareFormat");
    if (m_Core->initialized)
        return 38;
    // An outputChannels of 0 passes as unspecified; any other value must match the stereo mix.
    if (sampleRate < 8000 || sampleRate > 192000 ||
        (outputChannels != 0 && outputChannels != kOutputChannels))
        return kErrInvalidParam;
    m_Core->sampleRate = sampleRate;
    return kOK;
}

Result System::getSoftwareFormat(int* sampleRate, int* format, int* outputChannels,
                                 int* maxInputChannels, int* resampler, int* bits)
{
    SOUND_CALL_SEAM("System::getSoftwareFormat");
    if (sampleRate)
        *sampleRate = m_Core->sampleRate;
    if (format)
        *format = kFormatPCMFloat;
    if (outputChannels)
        *outputChannels = kOutputChannels;
    if (maxInputChannels)
        *maxInputChannels = 8;
    if (resampler)
        *resampler = 1;  // linear
    if (bits)
        *bits = 32;
    return kOK;
}

Result System::setSoftwareChannels(int count)
{
    SOUND_CALL_SEAM("System::setSoftwareChannels");
    if (m_Core->initialized)
        return 38;
    // The number of real voices per block. With 0 every channel still advances but none is heard.
    if (count < 0 || count > 4095)
        return kErrInvalidParam;
    m_Core->softwareChannels = count;
    return kOK;
}

Result System::getSoftwareChannels(int* count)
{
    SOUND_CALL_SEAM("System::getSoftwareChannels");
    return Answer(count, m_Core->softwareChannels);
}

Result System::setFileSystem(FileOpenHook open, FileCloseHook close, FileReadHook read,
                             FileSeekHook seek, int)
{
    SOUND_CALL_SEAM("System::setFileSystem");
    FileHooks hooks{open, close, read, seek};
    // All four hooks or none: a partial set is refused, while four nulls clear the hooks.
    if ((open || close || read || seek) && !hooks.Complete())
        return kErrInvalidParam;
    m_Core->fileHooks = hooks;
    return kOK;
}

Result System::setStreamBufferSize(unsigned int size, uint32_t timeUnit)
{
    SOUND_CALL_SEAM("System::setStreamBufferSize");
    if (size == 0 || timeUnit == 0)
        return kErrInvalidParam;
    return kOK;
}

Result System::init(int maxChannels, uint32_t flags, void*)
{
    SOUND_CALL_SEAM("System::init");
    SystemCore* core = m_Core;
    if (core->initialized)
        return 38;
    if (flags & kInitProfiler)
        return kErrSocket;  // there is no profiler to connect to
    if (maxChannels < 1 || maxChannels > 4095)
        return kErrInvalidParam;
    if (core->outputType == kOutputAutoDetect)
    {
        int drivers = 0;
        getNumDrivers(&drivers);
        // Replaces the auto setting for good, so the code from here on sees a concrete output.
        core->outputType = drivers > 0 ? kOutputSDL : kOutputNoSound;
    }
    if (core->outputType == kOutputSDL)
    {
        // Called for its side effect of starting SDL audio; the count itself is dropped.
        if (core->lastDriverCount < 0)
        {
            int drivers = 0;
            getNumDrivers(&drivers);
        }
        if (!SDL_WasInit(SDL_INIT_AUDIO))
            return 57;
    }
    core->BuildGraph(maxChannels);
    // Outside the lock: SDL's callback takes it under SDL's own.
    Result result = core->StartThreads();
    if (result != kOK)
    {
        // Leaves nothing built behind, so a later init can start over.
        core->FreeGraph();
        return result;
    }
    // Set last, so CheckCore refuses calls until both graph and threads are up.
    core->initialized = true;
    return kOK;
}

Result System::close()
{
    SOUND_CALL_SEAM("System::close");
    SystemCore* core = m_Core;
    // Closing twice, or before init, is no error; release depends on that.
    if (!core->initialized)
        return kOK;
    {
        // This lock ends with the inner block, before StopThreads, which waits for threads that
        // may need it.
        Mutex::AutoLock lock(core->lock);
        for (ChannelData* channel : core->channels)
            if (channel->inUse)
                core->FreeChannel(channel, true);
    }
    core->StopThreads();
    core->FreeGraph();
    core->initialized = false;
    return kOK;
}

// To be called regularly: it refreshes the 3D levels and reverb, reports device changes and
// returns finished channels to the pool. The mixer just marks a channel ended; freeing it happens
// here, on the caller's thread.
Result System::update()
{
    SOUND_CALL_SEAM("System::update");
    SystemCore* core = m_Core;
    Result check = CheckCore(core);
    if (check != kOK)
        return check;
    // SDL is asked outside the lock: its callback takes the lock under SDL's own.
    int drivers = testing::DriverCountOverride();
    if (drivers < 0)
        drivers = core->outputType == kOutputSDL && SDL_WasInit(SDL_INIT_AUDIO)
                      ? std::max(0, SDL_GetNumAudioDevices(0))
                      : core->lastDriverCount;
    Mutex::AutoLock lock(core->lock);
    if (drivers != core->lastDriverCount)
    {
        core->lastDriverCount = drivers;
        // Runs with the core lock held, so a slow callback holds up the mixer.
        if (core->callback)
            core->callback(&core->handle, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    }
    for (ChannelData* channel : core->channels)
        if (channel->inUse && !channel->ended)
            core->Compute3D(channel, true);
    core->BlendReverbs();
    for (ChannelData* channel : core->channels)
        if (channel->inUse && channel->ended)
            core->FreeChannel(channel, true);
    return kOK;
}

Result System::setCallback(SystemCallback callback)
{
    SOUND_CALL_SEAM("System::setCallback");
    m_Core->callback = callback;
    return kOK;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    SOUND_CALL_SEAM("System::set3DRolloffCallback");
    m_Core->rolloff = callback;
    return kOK;
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    SOUND_CALL_SEAM("System::set3DSettings");
    // Written as negated tests so that NaN is refused too. distanceFactor must be above zero
    // because it scales the speed of sound that Compute3D divides by.
    if (!(dopplerScale >= 0) || !(distanceFactor > 0) || !(rolloffScale >= 0))
        return kErrInvalidParam;
    Mutex::AutoLock lock(m_Core->lock);
    m_Core->dopplerScale = dopplerScale;
    m_Core->distanceFactor = distanceFactor;
    m_Core->rolloffScale = rolloffScale;
    return kOK;
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    SOUND_CALL_SEAM("System::get3DSettings");
    if (dopplerScale)
        *dopplerScale = m_Core->dopplerScale;
    if (distanceFactor)
        *distanceFactor = m_Core->distanceFactor;
    if (rolloffScale)
        *rolloffScale = m_Core->rolloffScale;
    return kOK;
}

Result System::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    SOUND_CALL_SEAM("System::set3DListenerAttributes");
    if (listener != 0)
        return kErrInvalidParam;
    // A null vector keeps its old value. The channels feel the change at the next update, when
    // Compute3D runs.
    Mutex::AutoLock lock(m_Core->lock);
    if (position)
        m_Core->listenerPosition = *position;
    if (velocity)
        m_Core->listenerVelocity = *velocity;
    if (forward)
        m_Core->listenerForward = *forward;
    if (up)
        m_Core->listenerUp = *up;
    return kOK;
}

Result System::get3DListenerAttributes(int listener, Vector* position, Vector* velocity,
                                       Vector* forward, Vector* up)
{
    SOUND_CALL_SEAM("System::get3DListenerAttributes");
    if (listener != 0)
        return kErrInvalidParam;
    if (position)
        *position = m_Core->listenerPosition;
    if (velocity)
        *velocity = m_Core->listenerVelocity;
    if (forward)
        *forward = m_Core->listenerForward;
    if (up)
        *up = m_Core->listenerUp;
    return kOK;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    SOUND_CALL_SEAM("System::getMasterChannelGroup");
    if (!group)
        return kErrInvalidParam;
    // The master group is made by init and freed by close, so the pointer handed out does not
    // outlive a close.
    if (Result check = CheckCore(m_Core); check != kOK)
        return check;
    *group = &m_Core->master->handle;
    return kOK;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    SOUND_CALL_SEAM("System::createChannelGroup");
    if (!group)
        return kErrInvalidParam;
    if (Result check = CheckCore(m_Core); check != kOK)
        return check;
    Mutex::AutoLock lock(m_Core->lock);
    GroupData* data = m_Core->NewGroup(name ? name : "");
    // A new group mixes into the master group.
    data->parent = m_Core->master;
    m_Core->master->children.push_back(data);
    m_Core->Connect(data->head, m_Core->master->mixer);
    *group = &data->handle;
    return kOK;
}

Result System::getChannelsPlaying(int* count)
{
    SOUND_CALL_SEAM("System::getChannelsPlaying");
    if (!count)
        return kErrInvalidParam;
    Mutex::AutoLock lock(m_Core->lock);
    *count = 0;
    // Paused channels and those without a real voice count as playing.
    for (ChannelData* channel : m_Core->channels)
        *count += channel->inUse && !channel->ended ? 1 : 0;
    return kOK;
}

Result System::getDSPHead(DSP** dsp)
{
    SOUND_CALL_SEAM("System::getDSPHead");
    if (!dsp)
        return kErrInvalidParam;
    if (Result check = CheckCore(m_Core); check != kOK)
        return check;
    *dsp = m_Core->outputUnit;
    return kOK;
}

Result System::getDSPClock(unsigned int* high, unsigned int* low)
{
    SOUND_CALL_SEAM("System::getDSPClock");
    // Read once and then split, so both halves belong to the same moment: 4294967301 gives high 1
    // and low 5.
    uint64_t clock = m_Core->clock.load();
    if (high)
        *high = static_cast<unsigned int>(clock >> 32);
    if (low)
        *low = static_cast<unsigned int>(clock);
    return kOK;
}

Result System::setUserData(void* userData)
{
    SOUND_CALL_SEAM("System::setUserData");
    m_Core->userData = userData;
    return kOK;
}

Result System::getUserData(void** userData)
{
    SOUND_CALL_SEAM("System::getUserData");
    return Answer(userData, m_Core->userData);
}

// Hands one request to the mixer thread and blocks until it is mixed. `out` needs room for frames
// * 2 floats. Calling it from a callback that runs under the core lock would deadlock, because
// MixBlock waits for that lock.
Result System::mixToMemory(float* out, unsigned int frames)
{
    SOUND_CALL_SEAM("System::mixToMemory");
    SystemCore* core = m_Core;
    if (Result check = CheckCore(core); check != kOK)
        return check;
    if (core->outputType != kOutputMemory)
        return kErrUnsupported;
    // Zero frames with a null buffer is fine: the mixer thread loops zero times and still answers.
    if (!out && frames > 0)
        return kErrInvalidParam;
    std::unique_lock<std::mutex> lock(core->requestMutex);
    core->requestOut = out;
    core->requestFrames = frames;
    core->requestPending = true;
    core->requestCondition.notify_all();
    core->requestCondition.wait(lock, [core] { return !core->requestPending; });
    return kOK;
}
}  // namespace sound
