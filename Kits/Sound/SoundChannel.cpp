// Sounds and channels: creating sounds, playing them, and the channel calls.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/Sound/SoundInternal.h"

namespace sound
{
// --- System: sounds and playing ---

Result System::createSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info,
                           Sound** sound)
{
    SOUND_CALL_SEAM("System::createSound");
    SystemCore* core = m_Core;
    if (Result check = CheckCore(core); check != kOK)
        return check;
    if (!sound)
        return kErrInvalidParam;
    *sound = nullptr;
    // The size field must match this build's struct before any other field of info is read.
    if (info && info->size != static_cast<int>(sizeof(CreateSoundInfo)))
        return kErrInvalidParam;
    bool user = (mode & kModeOpenUser) != 0;
    bool memory = (mode & kModeOpenMemory) != 0;
    // A user sound takes its layout from info: 1 to 8 channels, a positive rate and a format with
    // a known sample size.
    if (user && (!info || info->numChannels < 1 || info->numChannels > 8 ||
                 info->defaultFrequency <= 0 || BytesPerSample(info->format) == 0))
        return kErrInvalidParam;
    if (!user && !nameOrData)
        return kErrInvalidParam;
    // The pointer alone doesn't tell how many bytes there are, so info must give the length.
    if (memory && (!info || info->length == 0))
        return kErrInvalidParam;

    SoundData* data = KitNew<SoundData>();
    if (!data)
        return kErrMemory;
    KitLink::Bind(data->handle, data);
    data->core = core;
    data->mode = mode;
    data->stream = (mode & kModeCreateStream) != 0;
    if (info)
    {
        // The struct is copied, so later users of data->info don't depend on the caller's copy.
        // Pointers inside it are copied as pointers.
        data->info = *info;
        data->hasInfo = true;
        data->userData = info->userData;
    }
    OpenRequest request;
    request.sound = data;
    request.outputRate = core->sampleRate;
    // At most one source is set. Memory wins over a name, and a user sound without memory gets
    // neither, even when a name was passed.
    if (memory)
        request.memory = nameOrData;
    else if (nameOrData && !user)
        request.name = nameOrData;
    // The hooks in info are taken as a set of four or not at all: when Complete() refuses them,
    // the system's own set is used, so the two are not mixed.
    request.hooks =
        info && FileHooks{info->userOpen, info->userClose, info->userRead, info->userSeek}
                    .Complete()
            ? FileHooks{info->userOpen, info->userClose, info->userRead, info->userSeek}
            : core->fileHooks;
    {
        // The sound is listed before it is opened, so the failure path below can hand it to
        // ReleaseSound like any other. The block ends the lock here, so opening doesn't hold up
        // other calls.
        Mutex::AutoLock lock(core->lock);
        core->sounds.push_back(data);
    }
    if (mode & kModeNonBlocking)
    {
        // Memory is read on the loader thread: keep a copy.
        if (memory)
        {
            // The name string doubles as the byte buffer. The explicit length keeps zero bytes
            // inside the data, and kModeOpenMemory on the sound marks that these are bytes and not
            // a name.
            request.name.assign(static_cast<const char*>(nameOrData), info->length);
            request.memory = nullptr;
            request.sound->info.length = info->length;
            request.sound->mode |= kModeOpenMemory;
        }
        *sound = &data->handle;
        // kOK here means queued, not opened. The caller already has its handle and must watch
        // getOpenState; until the state is ready, playSound answers kErrNotReady, or the open
        // error if loading failed.
        core->QueueLoad(std::move(request));
        return kOK;
    }
    // Without kModeNonBlocking the opening runs on the caller's thread. If it fails, the sound is
    // released and *sound stays null.
    Result result = OpenDecoders(request);
    if (result != kOK)
    {
        Mutex::AutoLock lock(core->lock);
        core->ReleaseSound(data);
        return result;
    }
    // Stored after the decoders are open, because other methods take the ready state as leave to
    // read the format, length and defaults.
    data->openState.store(kOpenStateReady);
    *sound = &data->handle;
    return kOK;
}

// Differs from createSound by the one flag, which sets data->stream and so makes playSound tie the
// sound to a single channel.
Result System::createStream(const char* nameOrData, uint32_t mode, CreateSoundInfo* info,
                            Sound** sound)
{
    return createSound(nameOrData, mode | kModeCreateStream, info, sound);
}

namespace
{
// An index of 0 or more asks for that very channel and cuts off whatever it is playing; a negative
// one takes the first channel not in use. Null means out of range or none free, and both callers
// report that as kErrNoFreeChannel. The channel isn't marked as taken here, so the caller must
// hold core->lock from this call through StartChannel.
ChannelData* FindChannel(SystemCore* core, int channelIndex)
{
    if (channelIndex >= 0)
    {
        if (channelIndex >= static_cast<int>(core->channels.size()))
            return nullptr;
        ChannelData* channel = core->channels[static_cast<size_t>(channelIndex)];
        if (channel->inUse)
            core->FreeChannel(channel, true);
        return channel;
    }
    for (ChannelData* channel : core->channels)
        if (!channel->inUse)
            return channel;
    return nullptr;
}

// The last step of playSound and playDSP, run under core->lock after they have set the channel's
// source, mode and frequency. It claims the channel, puts it in the master group and connects its
// reverb send.
void StartChannel(SystemCore* core, ChannelData* channel, bool paused)
{
    channel->inUse = true;
    // The counter goes up with each start, so a channel started later has the higher number.
    channel->sequence = ++core->channelSequence;
    channel->paused = paused;
    core->AttachChannel(channel, core->master);
    core->RecountChannel(channel);
    // The connection is kept because setReverbProperties changes its mix later; until then it
    // sends at 1.0.
    channel->reverbSend = core->Connect(channel->head, core->reverbUnit, 1.0f);
    core->Compute3D(channel, true);
}
}  // namespace

Result System::playSound(int channelIndex, Sound* sound, bool paused, Channel** channel)
{
    SOUND_CALL_SEAM("System::playSound");
    SystemCore* core = m_Core;
    if (Result check = CheckCore(core); check != kOK)
        return check;
    if (!sound)
        return kErrInvalidParam;
    SoundData* data = sound->data();
    int state = data->openState.load();
    // A failed load reports its own error when one was recorded, and kErrFormat otherwise.
    if (state == kOpenStateError)
        return data->openResult != kOK ? data->openResult : kErrFormat;
    if (state != kOpenStateReady)
        return kErrNotReady;
    if (data->channels == 0)
        return kErrUnsupported;  // a container plays its sub-sounds
    Mutex::AutoLock lock(core->lock);
    // A stream has one decoder with one read position, which can't feed two channels at once.
    if (data->stream && data->streamChannel)
    {
        // One channel plays a stream: the older one ends, its callback in update.
        ChannelData* old = data->streamChannel;
        core->EndChannel(old);
        data->streamChannel = nullptr;
    }
    // Comes after the older stream channel was ended, so a failure here still leaves that one
    // stopped.
    ChannelData* c = FindChannel(core, channelIndex);
    if (!c)
        return kErrNoFreeChannel;
    // The sound's mode and defaults are copied into the channel. Later Channel calls change this
    // copy alone, and later changes to the sound's defaults show from the next play.
    c->sound = data;
    c->mode = data->mode;
    c->frequency = data->defaultFrequency;
    c->volume = data->defaultVolume;
    c->pan = data->defaultPan;
    c->priority = data->defaultPriority;
    c->position = 0;
    if (data->stream)
    {
        // Window, decoder position and the decoder itself all go back to frame 0 together. If one
        // kept its old place, a replayed stream would start with data from the last run.
        data->streamChannel = c;
        c->windowFrames = 0;
        c->windowStart = 0;
        c->decoderPosition = 0;
        c->decoderEnded = false;
        if (data->decoder)
            data->decoder->Seek(0);
    }
    StartChannel(core, c, paused);
    if (channel)
        *channel = &c->handle;
    return kOK;
}

Result System::playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel)
{
    SOUND_CALL_SEAM("System::playDSP");
    SystemCore* core = m_Core;
    if (Result check = CheckCore(core); check != kOK)
        return check;
    if (!dsp)
        return kErrInvalidParam;
    Mutex::AutoLock lock(core->lock);
    UnitData* unit = dsp->data();
    // A unit can be the source of one channel at a time, and channel heads and the output can't be
    // a source at all. This is checked before FindChannel, so a refused call doesn't cut off the
    // channel it asked for.
    if (unit->sourceOfChannel || unit->kind == UnitData::kChannelHead ||
        unit->kind == UnitData::kOutput)
        return kErrInvalidParam;
    ChannelData* c = FindChannel(core, channelIndex);
    if (!c)
        return kErrNoFreeChannel;
    c->sourceUnit = dsp;
    unit->sourceOfChannel = true;
    c->mode = kModeLoopNormal;
    // A unit brings no default frequency as a sound does, so the channel runs at the system's own
    // rate.
    c->frequency = static_cast<float>(core->sampleRate);
    StartChannel(core, c, paused);
    if (channel)
        *channel = &c->handle;
    return kOK;
}

// --- Sound ---

#define SOUND_OBJECT_CALL(name)                                                                    \
    SOUND_CALL_SEAM("Sound::" name);                                                               \
    SoundData* s = m_Data;

// Needs `s` from SOUND_OBJECT_CALL and returns from the calling method itself. The braces keep
// state_ local. Methods that read what opening fills in use it before touching those fields.
#define SOUND_READY()                                                                              \
    {                                                                                              \
        int state_ = s->openState.load();                                                          \
        if (state_ == kOpenStateError)                                                             \
            return s->openResult != kOK ? s->openResult : kErrFormat;                              \
        if (state_ != kOpenStateReady)                                                             \
            return kErrNotReady;                                                                   \
    }

Result Sound::release()
{
    SOUND_OBJECT_CALL("release");
    SystemCore* core = s->core;
    // A load still under way works on this object, so it must finish first. Loading belongs to the
    // parent, so a sub-sound waits for that. The wait comes before the lock so that it isn't spent
    // holding it.
    core->WaitForLoad(s->parent ? s->parent : s);
    Mutex::AutoLock lock(core->lock);
    core->ReleaseSound(s);
    return kOK;
}

Result Sound::getSystemObject(System** system)
{
    SOUND_OBJECT_CALL("getSystemObject");
    return Answer(system, &s->core->handle);
}

Result Sound::getOpenState(int* state, unsigned int* percentBuffered, bool* starving)
{
    // Has no SOUND_READY, since callers need an answer while the sound loads and after it failed.
    SOUND_OBJECT_CALL("getOpenState");
    if (!state)
        return kErrInvalidParam;
    *state = s->openState.load();
    // There is no partial progress: the figure is 100 once ready and 0 in all other states.
    if (percentBuffered)
        *percentBuffered = *state == kOpenStateReady ? 100 : 0;
    if (starving)
        *starving = false;
    return kOK;
}

Result Sound::getNumSubSounds(int* count)
{
    SOUND_OBJECT_CALL("getNumSubSounds");
    SOUND_READY();
    return Answer(count, static_cast<int>(s->subSounds.size()));
}

Result Sound::getSubSound(int index, Sound** subSound)
{
    SOUND_OBJECT_CALL("getSubSound");
    SOUND_READY();
    // The index runs from 0 to getNumSubSounds() - 1, so a sound without sub-sounds refuses each
    // index.
    if (!subSound || index < 0 || index >= static_cast<int>(s->subSounds.size()))
        return kErrInvalidParam;
    *subSound = &s->subSounds[static_cast<size_t>(index)]->handle;
    return kOK;
}

Result Sound::getMode(uint32_t* mode)
{
    SOUND_OBJECT_CALL("getMode");
    return Answer(mode, s->mode);
}

Result Sound::setMode(uint32_t mode)
{
    SOUND_OBJECT_CALL("setMode");
    Mutex::AutoLock lock(s->core->lock);
    // Only the loop and 2D/3D bits change after opening.
    if (mode & kModeLoopMask)
        s->mode = (s->mode & ~kModeLoopMask) | (mode & kModeLoopMask);
    // The two groups of bits are handled apart, and a group with no bit in `mode` keeps its
    // setting: passing just kMode3D switches to 3D and leaves the looping alone.
    if (mode & (kMode2D | kMode3D))
        s->mode = (s->mode & ~(kMode2D | kMode3D)) | (mode & (kMode2D | kMode3D));
    return kOK;
}

Result Sound::getLength(unsigned int* length, uint32_t timeUnit)
{
    SOUND_OBJECT_CALL("getLength");
    SOUND_READY();
    Mutex::AutoLock lock(s->core->lock);  // a stream learns its length as it plays
    if (!length)
        return kErrInvalidParam;
    // A negative length means it isn't known. That is answered with all ones and kOK, whatever the
    // unit, so callers must test for 0xffffffff before using the number.
    if (s->length < 0)
    {
        *length = 0xffffffffu;
        return kOK;
    }
    uint64_t frames = static_cast<uint64_t>(s->length);
    // At 48000 Hz, 72000 frames are 1500 ms, and in 16-bit stereo 72000 * 2 * 2 = 288000 bytes.
    // The 64-bit `frames` keeps the products from overflowing before the cast.
    switch (timeUnit)
    {
        case kTimeUnitPCM:
            *length = static_cast<unsigned int>(frames);
            break;
        case kTimeUnitMS:
            *length = s->rate ? static_cast<unsigned int>(frames * 1000 / s->rate) : 0;
            break;
        case kTimeUnitPCMBytes:
            *length = static_cast<unsigned int>(frames * s->channels * BytesPerSample(s->format));
            break;
        default:
            return kErrInvalidParam;
    }
    return kOK;
}

Result Sound::getFormat(int* type, int* format, int* channels, int* bits)
{
    SOUND_OBJECT_CALL("getFormat");
    SOUND_READY();
    if (type)
        *type = s->type;
    if (format)
        *format = s->format;
    if (channels)
        *channels = s->channels;
    if (bits)
        *bits = BytesPerSample(s->format) * 8;
    return kOK;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    SOUND_OBJECT_CALL("getDefaults");
    SOUND_READY();
    if (frequency)
        *frequency = s->defaultFrequency;
    if (volume)
        *volume = s->defaultVolume;
    if (pan)
        *pan = s->defaultPan;
    if (priority)
        *priority = s->defaultPriority;
    return kOK;
}

Result Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    SOUND_OBJECT_CALL("setDefaults");
    SOUND_READY();
    // Written as a negated test so that NaN is refused too. Priorities run from 0 to 256, both
    // included.
    if (!(frequency >= 0) || priority < 0 || priority > 256)
        return kErrInvalidParam;
    s->defaultFrequency = frequency;
    s->defaultVolume = std::clamp(volume, 0.0f, 1.0f);
    s->defaultPan = std::clamp(pan, -1.0f, 1.0f);
    s->defaultPriority = priority;
    return kOK;
}

namespace
{
// Turns a value in the given unit into whole frames, rounding down: 1500 ms at 44100 Hz is 66150.
// A unit it doesn't know is taken as frames, so a caller that wants to refuse those must check
// first, as setPosition does.
uint64_t ToFrames(const SoundData* s, unsigned int value, uint32_t unit)
{
    switch (unit)
    {
        case kTimeUnitMS:
            return uint64_t(value) * uint64_t(s->rate) / 1000;
        case kTimeUnitPCMBytes:
        {
            int frameBytes = s->channels * BytesPerSample(s->format);
            // A format without a fixed sample size gives 0 bytes per frame, and the test avoids
            // dividing by it.
            return frameBytes ? value / uint64_t(frameBytes) : 0;
        }
        default:
            return value;
    }
}
}  // namespace

Result Sound::setLoopPoints(unsigned int start, uint32_t startUnit, unsigned int end,
                            uint32_t endUnit)
{
    SOUND_OBJECT_CALL("setLoopPoints");
    SOUND_READY();
    uint64_t first = ToFrames(s, start, startUnit);
    uint64_t last = ToFrames(s, end, endUnit);
    // The end must name a frame of the sound: with 48000 frames, 0 to 47999 passes and 0 to 48000
    // is refused. With an unknown length just the order is checked.
    if (first >= last || (s->length >= 0 && last >= static_cast<uint64_t>(s->length)))
        return kErrInvalidParam;
    Mutex::AutoLock lock(s->core->lock);
    s->loopStart = first;
    s->loopEnd = last;
    return kOK;
}

Result Sound::getLoopPoints(unsigned int* start, uint32_t startUnit, unsigned int* end,
                            uint32_t endUnit)
{
    SOUND_OBJECT_CALL("getLoopPoints");
    SOUND_READY();
    // The reverse of ToFrames, also rounding down, so a round trip can lose a unit: at 44100 Hz, 1
    // ms is stored as 44 frames and reads back as 0 ms.
    auto from = [s](uint64_t frames, uint32_t unit) -> unsigned int
    {
        if (unit == kTimeUnitMS)
            return s->rate ? static_cast<unsigned int>(frames * 1000 / s->rate) : 0;
        if (unit == kTimeUnitPCMBytes)
            return static_cast<unsigned int>(frames * s->channels * BytesPerSample(s->format));
        return static_cast<unsigned int>(frames);
    };
    if (start)
        *start = from(s->loopStart, startUnit);
    if (end)
        *end = from(s->loopEnd, endUnit);
    return kOK;
}

Result Sound::setUserData(void* userData)
{
    SOUND_OBJECT_CALL("setUserData");
    s->userData = userData;
    return kOK;
}

Result Sound::getUserData(void** userData)
{
    SOUND_OBJECT_CALL("getUserData");
    return Answer(userData, s->userData);
}

// --- Channel ---

#define CHANNEL_CALL(name)                                                                         \
    SOUND_CALL_SEAM("Channel::" name);                                                             \
    ChannelData* c = m_Data;                                                                       \
    Mutex::AutoLock lock_(c->core->lock);                                                          \
    if (!c->inUse)                                                                                 \
        return kErrInvalidHandle;

Result Channel::stop()
{
    // CHANNEL_CALL leaves `c` and the held lock in scope until the method returns, so FreeChannel
    // runs under core->lock. A channel no longer in use has already returned kErrInvalidHandle.
    CHANNEL_CALL("stop");
    c->core->FreeChannel(c, true);
    return kOK;
}

Result Channel::setPaused(bool paused)
{
    CHANNEL_CALL("setPaused");
    c->paused = paused;
    // Runs after the new value is stored and under the same lock, so the result is worked out from
    // the new state. The setters for volume, mode, 3D position and distances follow the same
    // order.
    c->core->Compute3D(c, true);
    return kOK;
}

Result Channel::getPaused(bool* paused)
{
    CHANNEL_CALL("getPaused");
    return Answer(paused, c->paused);
}

Result Channel::setVolume(float volume)
{
    CHANNEL_CALL("setVolume");
    c->volume = std::clamp(volume, 0.0f, 1.0f);
    c->core->Compute3D(c, true);
    return kOK;
}

Result Channel::getVolume(float* volume)
{
    CHANNEL_CALL("getVolume");
    return Answer(volume, c->volume);
}

Result Channel::setFrequency(float frequency)
{
    CHANNEL_CALL("setFrequency");
    // Zero is allowed and 1e6 is the top; the negated test also refuses NaN.
    if (!(frequency >= 0.0f) || frequency > 1e6f)
        return kErrInvalidParam;
    c->frequency = frequency;
    return kOK;
}

Result Channel::getFrequency(float* frequency)
{
    CHANNEL_CALL("getFrequency");
    return Answer(frequency, c->frequency);
}

Result Channel::setPan(float pan)
{
    CHANNEL_CALL("setPan");
    // Clamping would let NaN through, since each of its comparisons with NaN is false.
    if (std::isnan(pan))
        return kErrInvalidParam;
    c->pan = std::clamp(pan, -1.0f, 1.0f);
    return kOK;
}

Result Channel::getPan(float* pan)
{
    CHANNEL_CALL("getPan");
    return Answer(pan, c->pan);
}

Result Channel::setDelay(int type, unsigned int high, unsigned int low)
{
    CHANNEL_CALL("setDelay");
    // The two halves form one 64-bit clock: high 1 and low 0 is 4294967296.
    uint64_t clock = (uint64_t(high) << 32) | low;
    switch (type)
    {
        case kDelayDSPClockStart:
            c->delayStart = clock;
            // A clock of 0 switches this delay off, so 0 can't be set as a real time. The end and
            // pause cases work alike, and each type leaves the other two as they are.
            c->hasStart = clock != 0;
            break;
        case kDelayDSPClockEnd:
            c->delayEnd = clock;
            c->hasEnd = clock != 0;
            break;
        case kDelayDSPClockPause:
            c->delayPause = clock;
            c->hasPause = clock != 0;
            break;
        default:
            return kErrInvalidParam;
    }
    return kOK;
}

Result Channel::getDelay(int type, unsigned int* high, unsigned int* low)
{
    CHANNEL_CALL("getDelay");
    // Stays unset in the default case, which returns before it is read. A result of 0 means that
    // the delay is off.
    uint64_t clock;
    switch (type)
    {
        case kDelayDSPClockStart:
            clock = c->delayStart;
            break;
        case kDelayDSPClockEnd:
            clock = c->delayEnd;
            break;
        case kDelayDSPClockPause:
            clock = c->delayPause;
            break;
        default:
            return kErrInvalidParam;
    }
    if (high)
        *high = static_cast<unsigned int>(clock >> 32);
    if (low)
        *low = static_cast<unsigned int>(clock);
    return kOK;
}

Result Channel::setMute(bool mute)
{
    CHANNEL_CALL("setMute");
    c->mute = mute;
    return kOK;
}

Result Channel::getMute(bool* mute)
{
    CHANNEL_CALL("getMute");
    return Answer(mute, c->mute);
}

Result Channel::setPriority(int priority)
{
    CHANNEL_CALL("setPriority");
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    c->priority = priority;
    return kOK;
}

Result Channel::getPriority(int* priority)
{
    CHANNEL_CALL("getPriority");
    return Answer(priority, c->priority);
}

Result Channel::setPosition(unsigned int position, uint32_t timeUnit)
{
    CHANNEL_CALL("setPosition");
    SoundData* s = c->sound;
    // playDSP gives its channel no sound, so there is nothing to seek in.
    if (!s)
        return kErrInvalidParam;
    // ToFrames would read an unknown unit as frames, so it is refused here.
    if (timeUnit != kTimeUnitPCM && timeUnit != kTimeUnitMS && timeUnit != kTimeUnitPCMBytes)
        return kErrInvalidParam;
    uint64_t frame = ToFrames(s, position, timeUnit);
    // With 48000 frames, 47999 is the last valid position. The minimum of 1 lets position 0 pass
    // for an empty sound.
    if (s->length >= 0 && frame >= static_cast<uint64_t>(std::max<int64_t>(s->length, 1)))
        return kErrInvalidParam;
    if (s->stream)
    {
        if (!s->decoder)
            return kErrNotReady;
        // The seek comes before any channel field changes, so when it fails the channel keeps its
        // old position and window.
        Result result = s->decoder->Seek(frame);
        if (result != kOK)
            return result;
        // The buffered frames belong to the old place. Emptying the window and moving its start
        // along with the decoder makes the next data come from `frame`.
        c->windowFrames = 0;
        c->windowStart = frame;
        c->decoderPosition = frame;
        c->decoderEnded = false;
    }
    c->position = static_cast<double>(frame);
    return kOK;
}

Result Channel::getPosition(unsigned int* position, uint32_t timeUnit)
{
    CHANNEL_CALL("getPosition");
    if (!position)
        return kErrInvalidParam;
    // The position is kept as a double and may lie between frames; the cast drops the fraction, so
    // 100.75 reads as 100.
    uint64_t frame = static_cast<uint64_t>(c->position);
    const SoundData* s = c->sound;
    // Milliseconds and bytes need the sound's rate and format, so without a sound they read 0. Any
    // other unit gives frames, where setPosition would refuse an unknown one.
    if (timeUnit == kTimeUnitMS)
        *position = s && s->rate ? static_cast<unsigned int>(frame * 1000 / s->rate) : 0;
    else if (timeUnit == kTimeUnitPCMBytes)
        *position =
            s ? static_cast<unsigned int>(frame * s->channels * BytesPerSample(s->format)) : 0;
    else
        *position = static_cast<unsigned int>(frame);
    return kOK;
}

Result Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    CHANNEL_CALL("setReverbProperties");
    if (!properties)
        return kErrInvalidParam;
    c->reverb = *properties;
    // The properties are stored even without a send. With one, the gain worked out from `room`
    // replaces the 1.0 that StartChannel gave it.
    if (c->reverbSend)
        c->reverbSend->m_Mix = LevelToGain(static_cast<float>(properties->room));
    return kOK;
}

Result Channel::getReverbProperties(ReverbChannelProperties* properties)
{
    CHANNEL_CALL("getReverbProperties");
    return Answer(properties, c->reverb);
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    CHANNEL_CALL("setChannelGroup");
    // Leaves the old group before joining the new one, so the channel isn't a member of both. A
    // null group means back to the master, and the recount comes last, as in StartChannel.
    c->core->DetachChannel(c);
    c->core->AttachChannel(c, group ? group->data() : c->core->master);
    c->core->RecountChannel(c);
    return kOK;
}

Result Channel::getChannelGroup(ChannelGroup** group)
{
    CHANNEL_CALL("getChannelGroup");
    return Answer(group, c->group ? &c->group->handle : nullptr);
}

Result Channel::setCallback(ChannelCallback callback)
{
    CHANNEL_CALL("setCallback");
    c->callback = callback;
    return kOK;
}

Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    CHANNEL_CALL("set3DAttributes");
    // A null pointer leaves that value as it was, so position and velocity can be set separately.
    if (position)
        c->position3D = *position;
    if (velocity)
        c->velocity3D = *velocity;
    c->core->Compute3D(c, true);
    return kOK;
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity)
{
    CHANNEL_CALL("get3DAttributes");
    if (position)
        *position = c->position3D;
    if (velocity)
        *velocity = c->velocity3D;
    return kOK;
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    CHANNEL_CALL("set3DMinMaxDistance");
    // The two distances may be equal, but the maximum can't be the smaller one. NaN in either
    // fails the negated tests.
    if (!(minDistance >= 0) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    c->minDistance = minDistance;
    c->maxDistance = maxDistance;
    c->core->Compute3D(c, true);
    return kOK;
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    CHANNEL_CALL("get3DMinMaxDistance");
    if (minDistance)
        *minDistance = c->minDistance;
    if (maxDistance)
        *maxDistance = c->maxDistance;
    return kOK;
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    CHANNEL_CALL("set3DConeSettings");
    // The outer angle can't be smaller than the inner: 90 and 180 pass, 180 and 90 don't. With the
    // outer capped at 360, the inner is capped as well. The volume must lie in 0 to 1 and isn't
    // clamped, unlike in setVolume.
    if (!(insideAngle >= 0) || !(outsideAngle >= insideAngle) || outsideAngle > 360 ||
        !(outsideVolume >= 0) || outsideVolume > 1)
        return kErrInvalidParam;
    c->coneInside = insideAngle;
    c->coneOutside = outsideAngle;
    c->coneOutsideVolume = outsideVolume;
    return kOK;
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    CHANNEL_CALL("set3DConeOrientation");
    if (!orientation)
        return kErrInvalidParam;
    c->coneOrientation = *orientation;
    return kOK;
}

Result Channel::set3DSpread(float angle)
{
    CHANNEL_CALL("set3DSpread");
    // Angles from 0 to 360 pass, both ends included; NaN is refused.
    if (!(angle >= 0) || angle > 360)
        return kErrInvalidParam;
    c->spread = angle;
    return kOK;
}

Result Channel::set3DPanLevel(float level)
{
    CHANNEL_CALL("set3DPanLevel");
    if (!(level >= 0) || level > 1)
        return kErrInvalidParam;
    c->panLevel = level;
    return kOK;
}

Result Channel::set3DDopplerLevel(float level)
{
    CHANNEL_CALL("set3DDopplerLevel");
    // The range is 0 to 5, wider than the 0 to 1 of the pan level.
    if (!(level >= 0) || level > 5)
        return kErrInvalidParam;
    c->dopplerLevel = level;
    return kOK;
}

Result Channel::isPlaying(bool* playing)
{
    CHANNEL_CALL("isPlaying");
    // A channel that has ended but is still in use answers false. Once it is freed, CHANNEL_CALL
    // returns kErrInvalidHandle instead, so callers must take that error as "not playing" too.
    return Answer(playing, !c->ended);
}

Result Channel::isVirtual(bool* isVirtual)
{
    CHANNEL_CALL("isVirtual");
    return Answer(isVirtual, !c->real);
}

Result Channel::setMode(uint32_t mode)
{
    CHANNEL_CALL("setMode");
    // Changes the copy of the mode that playSound took, so the sound and its later plays keep
    // theirs. As in Sound::setMode, a group of bits that isn't passed stays as it is.
    if (mode & kModeLoopMask)
        c->mode = (c->mode & ~kModeLoopMask) | (mode & kModeLoopMask);
    if (mode & (kMode2D | kMode3D))
        c->mode = (c->mode & ~(kMode2D | kMode3D)) | (mode & (kMode2D | kMode3D));
    c->core->Compute3D(c, true);
    return kOK;
}

Result Channel::getMode(uint32_t* mode)
{
    CHANNEL_CALL("getMode");
    return Answer(mode, c->mode);
}

Result Channel::getCurrentSound(Sound** sound)
{
    CHANNEL_CALL("getCurrentSound");
    // Null for a channel started by playDSP, which has no sound to take a handle from.
    return Answer(sound, c->sound ? &c->sound->handle : nullptr);
}

Result Channel::getIndex(int* index)
{
    CHANNEL_CALL("getIndex");
    return Answer(index, c->index);
}

Result Channel::setUserData(void* userData)
{
    CHANNEL_CALL("setUserData");
    // Separate from the sound's own user data, which playSound doesn't copy into the channel.
    c->userData = userData;
    return kOK;
}

Result Channel::getUserData(void** userData)
{
    CHANNEL_CALL("getUserData");
    return Answer(userData, c->userData);
}
}  // namespace sound
