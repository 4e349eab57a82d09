/*
 * Holds values for one playing sound until a kit channel exists, then keeps the two in step.
 * SoundChannel is the caller's weak reference and passes calls on to a SoundChannelInstance. A
 * setter stores its value in the parameter buffer, then either marks it for later or calls the kit
 * at once. SetFMODChannel attaches the channel and sends the marked values, followed by volume,
 * pitch and pause state, which are kept in plain fields. When the kit reports the channel's end,
 * FMODChannelCallback deletes the instance, and the references to it turn null. Apart from the
 * callback and object construction and destruction, the instance's work here is checked to run on
 * the main thread.
 */
#include "Runtime/Audio/sound/SoundChannel.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioSource.h"

// A macro rather than a function, so that __PRETTY_FUNCTION__ expands inside the caller and the
// check receives the caller's name.
#define SOUND_MAIN_THREAD_CHECK() CheckSoundMainThread(__PRETTY_FUNCTION__)

namespace
{
constexpr const char* kSource = "Runtime/Audio/sound/SoundChannel";
}

// --- References ---

SoundChannel::SoundChannel(SoundChannelInstance* instance)
    : m_Reference(instance != nullptr ? instance->m_Shared : nullptr)
{
}

// The result refers to the instance without owning it: dropping the SoundChannel neither stops the
// sound nor frees the instance, which lives until its end callback or another delete.
SoundChannel SoundChannel::Create(const SoundHandle& handle, bool paused)
{
    SOUND_MAIN_THREAD_CHECK();
    return SoundChannel(TAVIX_NEW(SoundChannelInstance, kMemAudio)(handle, paused));
}

SoundChannelInstance* SoundChannel::Get() const
{
    SOUND_MAIN_THREAD_CHECK();
    return m_Reference.GetTarget();
}

// Does not test for null. Code that uses the arrow must know the instance is still alive, whereas
// the forwarded methods called with a dot answer kErrInvalidHandle after the end.
SoundChannelInstance* SoundChannel::operator->() const
{
    return Get();
}

// Looks the instance up once per call and runs the call on it directly, so a result from the
// instance comes back unchanged and an ended one gives kErrInvalidHandle without reaching any
// setter.
template <class Call>
sound::Result SoundChannel::Forward(Call call) const
{
    SoundChannelInstance* instance = Get();
    return instance != nullptr ? call(*instance) : sound::kErrInvalidHandle;
}

// Parameters and arguments are passed in their own parentheses, so the commas inside them do not
// split the macro's arguments. For setPan the body becomes instance.setPan(pan). A new forwarded
// setter needs a matching declaration in both classes.
#define SOUND_CHANNEL_FORWARD(name, parameters, arguments)                                         \
    sound::Result SoundChannel::name parameters const                                              \
    {                                                                                              \
        return Forward([&](SoundChannelInstance& instance) { return instance.name arguments; });   \
    }
SOUND_CHANNEL_FORWARD(set3DAttributes,
                      (const sound::Vector* position, const sound::Vector* velocity),
                      (position, velocity))
SOUND_CHANNEL_FORWARD(set3DConeOrientation, (const sound::Vector* orientation), (orientation))
SOUND_CHANNEL_FORWARD(set3DConeSettings, (float inside, float outside, float outsideVolume),
                      (inside, outside, outsideVolume))
SOUND_CHANNEL_FORWARD(set3DDopplerLevel, (float level), (level))
SOUND_CHANNEL_FORWARD(set3DMinMaxDistance, (float minimum, float maximum), (minimum, maximum))
SOUND_CHANNEL_FORWARD(set3DPanLevel, (float level), (level))
SOUND_CHANNEL_FORWARD(set3DSpread, (float spread), (spread))
SOUND_CHANNEL_FORWARD(setChannelGroup, (sound::ChannelGroup * group), (group))
SOUND_CHANNEL_FORWARD(setDelay, (int type, unsigned int high, unsigned int low), (type, high, low))
SOUND_CHANNEL_FORWARD(setMute, (bool mute), (mute))
SOUND_CHANNEL_FORWARD(setPan, (float pan), (pan))
SOUND_CHANNEL_FORWARD(setPriority, (int priority), (priority))
SOUND_CHANNEL_FORWARD(setReverbProperties, (const sound::ReverbChannelProperties* properties),
                      (properties))
SOUND_CHANNEL_FORWARD(SetPositionPCM, (unsigned int samples), (samples))
SOUND_CHANNEL_FORWARD(SetLoop, (bool loop), (loop))
SOUND_CHANNEL_FORWARD(getDelay, (int type, unsigned int* high, unsigned int* low),
                      (type, high, low))
#undef SOUND_CHANNEL_FORWARD

// --- The instance ---

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_Paused(paused), m_UserData(SoundUserDataGeneric::For(this)), m_Handle(handle),
      m_Shared(TAVIX_NEW(SoundWeakTarget<SoundChannelInstance>, kMemAudio)(this))
{
    // Without a manager the instance still works but is in no manager list.
    if (SoundManager* manager = GetSoundManager())
        manager->m_Channels.push_back(m_ManagerNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    // Comes first, while the handle, list nodes and weak target are still intact, because the
    // source is handed this instance.
    if (m_OwningSource != nullptr)
        m_OwningSource->OnChannelEnded(this);
    // Skipped when the end callback is deleting the instance, since it has already set
    // m_FMODChannel to null.
    if (m_FMODChannel != nullptr)
    {
        // A channel deleted before its end must not lead the kit's callback here.
        void* userData = nullptr;
        // The comparison limits the clearing to a channel that still carries this instance's user
        // data; one that now carries another owner's data keeps it.
        if (m_FMODChannel->getUserData(&userData) == sound::kOK && userData == &m_UserData)
            m_FMODChannel->setUserData(nullptr);
    }
    // The nodes are members of this object, so a list that kept one would point into freed memory.
    m_SoundNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // The target is cleared before the count is released: remaining references share this object
    // and must read null from it, and after Release it may no longer exist.
    m_Shared->target = nullptr;
    m_Shared->Release();
    m_Handle.Release();
}

// Attaches a kit channel, or detaches with null. After a detach, setters go back to storing and
// marking, and the marks wait for the next attach.
void SoundChannelInstance::SetFMODChannel(sound::Channel* channel)
{
    SOUND_MAIN_THREAD_CHECK();
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    // User data goes in before the callback is installed, so the callback can find its owner from
    // the first event on.
    AUDIO_KIT_CHECK(kSource, channel->setUserData(&m_UserData),
                    "fmodchannel->setUserData(&m_UserData)");
    AUDIO_KIT_CHECK(kSource, channel->setCallback(&FMODChannelCallback),
                    "fmodchannel->setCallback(FMODChannelCallback)");
    // Must be read before the buffered parameters are applied, because UpdatePitch multiplies the
    // pitch by this frequency.
    AUDIO_KIT_CHECK(kSource, channel->getFrequency(&m_BaseFrequency),
                    "fmodchannel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    SOUND_MAIN_THREAD_CHECK();
    // The pause state goes last, so a channel that was held paused starts to sound only after its
    // volume, pitch and buffered values are in place.
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

// __LINE__ is taken here, so refusals sent through Apply's helper share this one number; the call
// text tells them apart.
const int SoundChannelInstance::ParameterBuffer::kApplyReportLine = __LINE__;

// Sends only marked values, in the order written here and not in the order they were set. If pan
// was set twice before the attach, the kit gets one setPan with the later value.
void SoundChannelInstance::ParameterBuffer::Apply(sound::Channel* channel)
{
    // With no channel the marks stay as they are, so nothing that was set is lost before an
    // attach.
    if (channel == nullptr || !Has(kPending))
        return;
    // kPending is the quick test for having anything to send. Set raises it together with a
    // value's mark: pan gives 0x1000 | 0x80000000 = 0x80001000.
    marks &= ~uint32_t(kPending);
    // Sends a marked value and clears its mark, whatever the kit answers.
    auto send = [&](uint32_t mark, auto call, const char* text)
    {
        if (!Has(mark))
            return;
        marks &= ~mark;
        ReportKitResult(call(), kSource, kApplyReportLine, text);
    };
    send(
        kMarkMute, [&] { return channel->setMute(mute); }, "channel->setMute(mute)");
    if (Has(kMarkLoop))
    {
        marks &= ~uint32_t(kMarkLoop);
        channel->setMode(loop ? sound::kModeLoopNormal : sound::kModeLoopOff);
    }
    send(
        kMarkPositionPCM, [&] { return channel->setPosition(positionPCM, sound::kTimeUnitPCM); },
        "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
    send(
        kMarkChannelGroup, [&] { return channel->setChannelGroup(group); },
        "channel->setChannelGroup(group)");
    send(
        kMarkPriority, [&] { return channel->setPriority(priority); },
        "channel->setPriority(priority)");
    send(
        kMarkReverb, [&] { return channel->setReverbProperties(&reverbProperties); },
        "channel->setReverbProperties(&reverbproperties)");
    // The high and low words make up one DSP clock value, so a single mark covers both and they
    // are sent together.
    send(
        kMarkDelayStart,
        [&]
        {
            return channel->setDelay(sound::kDelayDSPClockStart,
                                     delayHigh[sound::kDelayDSPClockStart],
                                     delayLow[sound::kDelayDSPClockStart]);
        },
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])");
    send(
        kMarkDelayEnd,
        [&]
        {
            return channel->setDelay(sound::kDelayDSPClockEnd, delayHigh[sound::kDelayDSPClockEnd],
                                     delayLow[sound::kDelayDSPClockEnd]);
        },
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])");
    send(
        kMarkDelayPause,
        [&]
        {
            return channel->setDelay(sound::kDelayDSPClockPause,
                                     delayHigh[sound::kDelayDSPClockPause],
                                     delayLow[sound::kDelayDSPClockPause]);
        },
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])");
    send(
        kMarkPan, [&] { return channel->setPan(pan); }, "channel->setPan(pan)");
    // One kit call carries both vectors, so the velocity mark is cleared along with the
    // position's. If no velocity was ever stored, the zero vector goes out.
    if (Has(kMarkPosition))
    {
        marks &= ~uint32_t(kMarkVelocity);
        send(
            kMarkPosition, [&] { return channel->set3DAttributes(&position, &velocity); },
            "channel->set3DAttributes(&pos, &vel)");
    }
    send(
        kMarkConeOrientation, [&] { return channel->set3DConeOrientation(&coneOrientation); },
        "channel->set3DConeOrientation(&orientation)");
    send(
        kMarkConeSettings,
        [&]
        { return channel->set3DConeSettings(insideConeAngle, outsideConeAngle, outsideVolume); },
        "channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)");
    send(
        kMarkDopplerLevel, [&] { return channel->set3DDopplerLevel(dopplerLevel); },
        "channel->set3DDopplerLevel(dopplerlevel)");
    send(
        kMarkMinMaxDistance, [&] { return channel->set3DMinMaxDistance(minDistance, maxDistance); },
        "channel->set3DMinMaxDistance(minDist, maxDist)");
    send(
        kMarkPanLevel, [&] { return channel->set3DPanLevel(panLevel); },
        "channel->set3DPanLevel(panlevel)");
    send(
        kMarkSpread, [&] { return channel->set3DSpread(spread); }, "channel->set3DSpread(spread)");
}

// The common second half of the setters; the value must already be in the buffer. Without a
// channel it answers kOK, which means stored, not accepted by the kit. The line reported is this
// function's for every setter that comes through here, so callText has to identify the call.
template <class Call>
sound::Result SoundChannelInstance::Push(uint32_t mark, Call call, const char* callText)
{
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Set(mark);
        return sound::kOK;
    }
    // The direct call replaces any value still waiting, so its mark is dropped to keep it from
    // being sent again later.
    m_Buffer.marks &= ~mark;
    return ReportKitResult(call(m_FMODChannel), kSource, __LINE__, callText);
}

// A null pointer leaves the stored vector and its mark alone. With both given, the mark is 1 | 2 =
// 3, and Push sets or clears the two bits together.
sound::Result SoundChannelInstance::set3DAttributes(const sound::Vector* position,
                                                    const sound::Vector* velocity)
{
    SOUND_MAIN_THREAD_CHECK();
    uint32_t mark = 0;
    if (position != nullptr)
    {
        m_Buffer.position = *position;
        mark |= kMarkPosition;
    }
    if (velocity != nullptr)
    {
        m_Buffer.velocity = *velocity;
        mark |= kMarkVelocity;
    }
    return Push(
        mark, [&](sound::Channel* c) { return c->set3DAttributes(position, velocity); },
        "m_FMODChannel->set3DAttributes(pos, vel)");
}

sound::Result SoundChannelInstance::set3DConeOrientation(const sound::Vector* orientation)
{
    SOUND_MAIN_THREAD_CHECK();
    if (orientation != nullptr)
        m_Buffer.coneOrientation = *orientation;
    return Push(
        kMarkConeOrientation,
        [&](sound::Channel* c) { return c->set3DConeOrientation(orientation); },
        "m_FMODChannel->set3DConeOrientation(orientation)");
}

sound::Result SoundChannelInstance::set3DConeSettings(float inside, float outside,
                                                      float outsideVolume)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.insideConeAngle = inside;
    m_Buffer.outsideConeAngle = outside;
    m_Buffer.outsideVolume = outsideVolume;
    return Push(
        kMarkConeSettings,
        [&](sound::Channel* c) { return c->set3DConeSettings(inside, outside, outsideVolume); },
        "m_FMODChannel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)");
}

sound::Result SoundChannelInstance::set3DDopplerLevel(float level)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.dopplerLevel = level;
    return Push(
        kMarkDopplerLevel, [&](sound::Channel* c) { return c->set3DDopplerLevel(level); },
        "m_FMODChannel->set3DDopplerLevel(level)");
}

sound::Result SoundChannelInstance::set3DMinMaxDistance(float minimum, float maximum)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.minDistance = minimum;
    m_Buffer.maxDistance = maximum;
    return Push(
        kMarkMinMaxDistance,
        [&](sound::Channel* c) { return c->set3DMinMaxDistance(minimum, maximum); },
        "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)");
}

sound::Result SoundChannelInstance::set3DPanLevel(float level)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.panLevel = level;
    return Push(
        kMarkPanLevel,
        [&](sound::Channel* c) { return c->set3DPanLevel(std::clamp(level, 0.0f, 1.0f)); },
        "m_FMODChannel->set3DPanLevel(clamp(panlevel, 0.0f, 1.0f))");
}

sound::Result SoundChannelInstance::set3DSpread(float spread)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.spread = spread;
    return Push(
        kMarkSpread, [&](sound::Channel* c) { return c->set3DSpread(spread); },
        "m_FMODChannel->set3DSpread(spread)");
}

// Only the pointer is stored, so a group set before the attach must still exist when Apply sends
// it.
sound::Result SoundChannelInstance::setChannelGroup(sound::ChannelGroup* group)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.group = group;
    return Push(
        kMarkChannelGroup, [&](sound::Channel* c) { return c->setChannelGroup(group); },
        "m_FMODChannel->setChannelGroup(group)");
}

sound::Result SoundChannelInstance::setDelay(int type, unsigned int high, unsigned int low)
{
    SOUND_MAIN_THREAD_CHECK();
    // The type indexes the delay arrays, so it is checked before anything is stored; a refused
    // type changes neither values nor marks.
    if (type < sound::kDelayDSPClockStart || type > sound::kDelayDSPClockPause)
        return sound::kErrInvalidParam;
    m_Buffer.delayHigh[type] = high;
    m_Buffer.delayLow[type] = low;
    uint32_t mark = type == sound::kDelayDSPClockStart ? kMarkDelayStart
                    : type == sound::kDelayDSPClockEnd ? kMarkDelayEnd
                                                       : kMarkDelayPause;
    return Push(
        mark, [&](sound::Channel* c) { return c->setDelay(type, high, low); },
        "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)");
}

sound::Result SoundChannelInstance::setMute(bool mute)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.mute = mute;
    return Push(
        kMarkMute, [&](sound::Channel* c) { return c->setMute(mute); },
        "m_FMODChannel->setMute(mute)");
}

sound::Result SoundChannelInstance::setPan(float pan)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.pan = pan;
    return Push(
        kMarkPan, [&](sound::Channel* c) { return c->setPan(pan); }, "m_FMODChannel->setPan(pan)");
}

sound::Result SoundChannelInstance::setPriority(int priority)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.priority = priority;
    return Push(
        kMarkPriority, [&](sound::Channel* c) { return c->setPriority(priority); },
        "m_FMODChannel->setPriority(priority)");
}

sound::Result
SoundChannelInstance::setReverbProperties(const sound::ReverbChannelProperties* properties)
{
    SOUND_MAIN_THREAD_CHECK();
    // Copied by value, so the caller's struct need not outlive the call while the values wait for
    // a channel.
    if (properties != nullptr)
        m_Buffer.reverbProperties = *properties;
    return Push(
        kMarkReverb, [&](sound::Channel* c) { return c->setReverbProperties(properties); },
        "m_FMODChannel->setReverbProperties(prop)");
}

// Does not use Push, because a channel that is not ready is an expected answer here and not an
// error to report. The caller gets kOK in either case.
sound::Result SoundChannelInstance::SetPositionPCM(unsigned int samples)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.positionPCM = samples;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Set(kMarkPositionPCM);
        return sound::kOK;
    }
    m_Buffer.marks &= ~uint32_t(kMarkPositionPCM);
    sound::Result result = m_FMODChannel->setPosition(samples, sound::kTimeUnitPCM);
    // The mark is set again so that Update can retry. Seeking to 44100 on a channel that is not
    // ready leaves marks with 0x80002000 added, and the position is sent again on later updates
    // until the kit accepts it.
    if (result == sound::kErrNotReady)
        m_Buffer.Set(kMarkPositionPCM);
    else
        ReportKitResult(result, kSource, __LINE__, "result");
    return sound::kOK;
}

sound::Result SoundChannelInstance::SetLoop(bool loop)
{
    SOUND_MAIN_THREAD_CHECK();
    m_Buffer.loop = loop;
    return Push(
        kMarkLoop,
        [&](sound::Channel* c)
        { return c->setMode(loop ? sound::kModeLoopNormal : sound::kModeLoopOff); },
        "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
}

// Answers from the buffer without asking the kit. That works with a channel attached too, since
// setDelay stores before it calls; a delay never set reads as zero. For a refused type the outputs
// are not written.
sound::Result SoundChannelInstance::getDelay(int type, unsigned int* high, unsigned int* low) const
{
    SOUND_MAIN_THREAD_CHECK();
    if (type < sound::kDelayDSPClockStart || type > sound::kDelayDSPClockPause)
        return sound::kErrInvalidParam;
    *high = m_Buffer.delayHigh[type];
    *low = m_Buffer.delayLow[type];
    return sound::kOK;
}

// The buffered values are written first, so they are the answer when there is no channel, and the
// kit's call then works on the same struct.
sound::Result
SoundChannelInstance::getReverbProperties(sound::ReverbChannelProperties* properties) const
{
    SOUND_MAIN_THREAD_CHECK();
    *properties = m_Buffer.reverbProperties;
    return m_FMODChannel != nullptr ? m_FMODChannel->getReverbProperties(properties) : sound::kOK;
}

// A kit error counts as not playing, and so does an instance still waiting for its channel.
bool SoundChannelInstance::isPlaying() const
{
    bool playing = false;
    return isPlaying(&playing) == sound::kOK && playing;
}

sound::Result SoundChannelInstance::isPlaying(bool* playing) const
{
    SOUND_MAIN_THREAD_CHECK();
    *playing = false;
    return m_FMODChannel != nullptr ? m_FMODChannel->isPlaying(playing) : sound::kOK;
}

// Needs no mark: the factors stay in fields, and attaching a channel calls this again. A source
// volume of 0.8 with a one-shot scale of 0.5 sends 0.4; when the play is not a one-shot the scale
// is ignored and 0.8 is sent.
void SoundChannelInstance::UpdateVolume()
{
    SOUND_MAIN_THREAD_CHECK();
    if (m_FMODChannel == nullptr)
        return;
    float mixVolume = m_IsOneShot ? m_SourceVolume * m_OneShotVolumeScale : m_SourceVolume;
    ReportKitResult(m_FMODChannel->setVolume(mixVolume), kSource, __LINE__,
                    "m_FMODChannel->setVolume(mixVolume)");
}

// The pitch is a factor on the sound's own rate: 1.5 on a base of 44100 sets 66150. Before an
// attach the base is only the placeholder 1.0, and nothing is sent.
void SoundChannelInstance::UpdatePitch()
{
    SOUND_MAIN_THREAD_CHECK();
    if (m_FMODChannel == nullptr)
        return;
    ReportKitResult(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency), kSource, __LINE__,
                    "m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    SOUND_MAIN_THREAD_CHECK();
    if (m_FMODChannel == nullptr)
        return;
    ReportKitResult(m_FMODChannel->setPaused(m_Paused), kSource, __LINE__,
                    "m_FMODChannel->setPaused(paused)");
}

// While the play is pending there may be no channel to stop, so the request is remembered in a
// flag. The kit's stop must remain the last step, since no member may be touched after it.
void SoundChannelInstance::Stop()
{
    SOUND_MAIN_THREAD_CHECK();
    if (IsPending())
        m_StoppedWhilePending = true;
    if (m_FMODChannel != nullptr)
        // The end callback deletes this instance before stop returns.
        ReportKitResult(m_FMODChannel->stop(), kSource, __LINE__, "m_FMODChannel->stop()");
}

// Retries a position the kit has not yet accepted. A failure is not reported and keeps the mark
// for the next call; success clears only the position's mark and leaves kPending set, which at
// most costs a later Apply a pass with nothing to send.
void SoundChannelInstance::Update()
{
    SOUND_MAIN_THREAD_CHECK();
    if (m_FMODChannel != nullptr && m_Buffer.Has(kMarkPositionPCM) &&
        m_FMODChannel->setPosition(m_Buffer.positionPCM, sound::kTimeUnitPCM) == sound::kOK)
        m_Buffer.marks &= ~uint32_t(kMarkPositionPCM);
}

// The kit calls this for several kinds of event, but only the end acts on the instance. Each path
// answers kOK, so trouble here is reported and not passed back to the kit.
sound::Result SoundChannelInstance::FMODChannelCallback(sound::Channel* channel, int type, void*,
                                                        void*)
{
    void* userData = nullptr;
    if (ReportKitResult(channel->getUserData(&userData), kSource, __LINE__,
                        "fmodchannel->getUserData ((void**)&userData)") != sound::kOK)
        return sound::kOK;
    SoundChannelInstance* owner = SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(userData);
    if (owner == nullptr || type != sound::kChannelCallbackEnd)
        return sound::kOK;
    // Both links are cut before the delete: the channel no longer leads to the instance, and with
    // m_FMODChannel null the destructor leaves the ended channel alone.
    ReportKitResult(channel->setUserData(nullptr), kSource, __LINE__,
                    "fmodchannel->setUserData(NULL)");
    owner->m_FMODChannel = nullptr;
    TAVIX_DELETE(owner, kMemAudio);
    return sound::kOK;
}
