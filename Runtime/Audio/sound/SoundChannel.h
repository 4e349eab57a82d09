#pragma once
// One play of a sound: a SoundChannelInstance wraps a kit channel, or stands in
// for it while the sound loads or the kit's streaming is busy. Values set
// meanwhile wait in its parameter buffer and reach the kit, in a fixed order,
// when a channel is attached. The instance deletes itself when the kit reports
// the channel's end; SoundChannel references then yield nothing.

#include <cstdint>

#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioList.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/sound/SoundUserData.h"

class AudioSource;
class SoundChannelInstance;

template <>
struct SoundUserDataText<SoundChannelInstance>
{
    static constexpr const char* kText =
        "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
};

// A counted weak reference to a channel instance.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other) = default;
    SoundChannel& operator=(const SoundChannel& other)
    {
        m_Reference.Assign(other.m_Reference);
        return *this;
    }

    // A new instance playing `handle` (empty for a DSP play).
    static SoundChannel Create(const SoundHandle& handle, bool paused);

    // The instance, or null once it ended.
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }

    // The instance's setters and queries; kErrInvalidHandle once it ended.
    sound::Result set3DAttributes(const sound::Vector* position,
                                  const sound::Vector* velocity) const;
    sound::Result set3DConeOrientation(const sound::Vector* orientation) const;
    sound::Result set3DConeSettings(float inside, float outside, float outsideVolume) const;
    sound::Result set3DDopplerLevel(float level) const;
    sound::Result set3DMinMaxDistance(float minimum, float maximum) const;
    sound::Result set3DPanLevel(float level) const;
    sound::Result set3DSpread(float spread) const;
    sound::Result setChannelGroup(sound::ChannelGroup* group) const;
    sound::Result setDelay(int type, unsigned int high, unsigned int low) const;
    sound::Result setMute(bool mute) const;
    sound::Result setPan(float pan) const;
    sound::Result setPriority(int priority) const;
    sound::Result setReverbProperties(const sound::ReverbChannelProperties* properties) const;
    sound::Result SetPositionPCM(unsigned int samples) const;
    sound::Result SetLoop(bool loop) const;
    sound::Result getDelay(int type, unsigned int* high, unsigned int* low) const;

private:
    template <class Call>
    sound::Result Forward(Call call) const;

    SoundWeakReference<SoundChannelInstance> m_Reference;
};

class SoundChannelInstance
{
public:
    enum Mark : uint32_t
    {
        kMarkPosition = 1 << 0,
        kMarkVelocity = 1 << 1,
        kMarkConeOrientation = 1 << 2,
        kMarkConeSettings = 1 << 3,
        kMarkDopplerLevel = 1 << 4,
        kMarkMinMaxDistance = 1 << 5,
        kMarkPanLevel = 1 << 6,
        kMarkSpread = 1 << 7,
        kMarkChannelGroup = 1 << 8,
        kMarkDelayStart = 1 << 9,
        kMarkDelayEnd = 1 << 10,
        kMarkDelayPause = 1 << 11,
        kMarkPan = 1 << 12,
        kMarkPositionPCM = 1 << 13,
        kMarkPriority = 1 << 14,
        kMarkReverb = 1 << 15,
        kMarkMute = 1 << 16,
        kMarkLoop = 1 << 17,
        kPending = 1u << 31,
    };

    struct ParameterBuffer
    {
        sound::Vector position{}, velocity{}, coneOrientation{};
        float insideConeAngle = 0, outsideConeAngle = 0, outsideVolume = 0;
        float dopplerLevel = 0, minDistance = 0, maxDistance = 0, panLevel = 0, spread = 0;
        sound::ChannelGroup* group = nullptr;
        unsigned int delayHigh[4] = {}, delayLow[4] = {};
        float pan = 0;
        unsigned int positionPCM = 0;
        int priority = 0;
        sound::ReverbChannelProperties reverbProperties{};
        bool mute = false;
        bool loop = false;
        uint32_t marks = 0;

        // The line the refusals of Apply are reported with.
        static const int kApplyReportLine;

        void Set(uint32_t mark) { marks |= mark | kPending; }
        bool Has(uint32_t mark) const { return (marks & mark) != 0; }
        void Apply(sound::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& handle, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    void SetFMODChannel(sound::Channel* channel);
    void ApplyBufferedParameters();
    sound::Channel* GetFMODChannel() const { return m_FMODChannel; }

    sound::Result set3DAttributes(const sound::Vector* position, const sound::Vector* velocity);
    sound::Result set3DConeOrientation(const sound::Vector* orientation);
    sound::Result set3DConeSettings(float inside, float outside, float outsideVolume);
    sound::Result set3DDopplerLevel(float level);
    sound::Result set3DMinMaxDistance(float minimum, float maximum);
    sound::Result set3DPanLevel(float level);
    sound::Result set3DSpread(float spread);
    sound::Result setChannelGroup(sound::ChannelGroup* group);
    sound::Result setDelay(int type, unsigned int high, unsigned int low);
    sound::Result setMute(bool mute);
    sound::Result setPan(float pan);
    sound::Result setPriority(int priority);
    sound::Result setReverbProperties(const sound::ReverbChannelProperties* properties);
    sound::Result SetPositionPCM(unsigned int samples);
    sound::Result SetLoop(bool loop);

    sound::Result getDelay(int type, unsigned int* high, unsigned int* low) const;
    sound::Result getReverbProperties(sound::ReverbChannelProperties* properties) const;
    bool isPlaying() const;
    // The kit's answer; kOK and false while no kit channel is attached.
    sound::Result isPlaying(bool* playing) const;

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    void Update();

    static sound::Result FMODChannelCallback(sound::Channel* channel, int type, void* data1,
                                             void* data2);

    // What the owning source sets before pushing the composed values.
    float m_SourceVolume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    bool m_IsOneShot = false;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused;
    bool m_StoppedWhilePending = false;
    AudioSource* m_OwningSource = nullptr;

    const ParameterBuffer& GetBuffer() const { return m_Buffer; }
    const SoundHandle& GetSoundHandle() const { return m_Handle; }
    bool IsPending() const { return m_PendingNode.IsInList(); }

private:
    friend class SoundChannel;
    friend class SoundManager;
    friend class SoundHandle;

    // The setter pattern: store (done by the caller), then mark or call the kit.
    template <class Call>
    sound::Result Push(uint32_t mark, Call call, const char* callText);

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    sound::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Handle;
    AudioListNode<SoundChannelInstance> m_SoundNode{this};
    AudioListNode<SoundChannelInstance> m_PendingNode{this};
    AudioListNode<SoundChannelInstance> m_ManagerNode{this};
    SoundWeakTarget<SoundChannelInstance>* m_Shared;
};
