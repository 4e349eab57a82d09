#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Logging.h"

TAVIX_IMPLEMENT_CLASS(AudioBehaviour);
TAVIX_IMPLEMENT_CLASS(AudioSource);

// Behaviour starts enabled and not added to the manager.
AudioBehaviour::AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

template <class TransferFunction>
void AudioBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(AudioBehaviour);

namespace
{
// Replaces the single key of `curve` by one with the value clamped.
void ClampSingleKey(AnimationCurve& curve, float low, float high)
{
    if (curve.GetKeyCount() != 1)
        return;
    Keyframe key = curve.GetKey(0);
    key.value = std::clamp(key.value, low, high);
    curve.Assign(&key, &key + 1);
}

void SetFirstKeyValue(AnimationCurve& curve, float value)
{
    if (curve.GetKeyCount() == 0)
        return;
    std::vector<Keyframe> keys(curve.GetKeys().begin(), curve.GetKeys().end());
    keys[0].value = value;
    curve.Assign(keys.data(), keys.data() + keys.size());
}

void DefaultKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys)
{
    if (curve.GetKeyCount() == 0)
        curve.Assign(keys.begin(), keys.end());
}

void ClearKeys(AnimationCurve& curve)
{
    if (curve.GetKeyCount() > 0)
        curve.EraseKeys(0, curve.GetKeyCount());
}
}  // namespace

AudioSource::AudioSource(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    ResetSettings();
    m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    m_ReverbZoneMixCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
}

void AudioSource::ResetSettings()
{
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_PlayOnAwake = true;
    m_Loop = m_Mute = false;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_ConeInsideAngle = m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
}

AudioSource::~AudioSource()
{
    // Channels that end later must not reach a destroyed source.
    if (SoundChannelInstance* main = m_Channel.Get())
        main->m_OwningSource = nullptr;
    for (OneShot& shot : m_OneShots)
        if (SoundChannelInstance* instance = shot.channel.Get())
            instance->m_OwningSource = nullptr;
    m_ActiveNode.RemoveFromList();
}

void AudioSource::Reset()
{
    Super::Reset();
    ResetSettings();
    ClearKeys(m_RolloffCustomCurve);
    ClearKeys(m_PanLevelCustomCurve);
    ClearKeys(m_SpreadCustomCurve);
    ClearKeys(m_ReverbZoneMixCustomCurve);
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);

    DefaultKeys(m_RolloffCustomCurve, {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)});
    DefaultKeys(m_PanLevelCustomCurve, {Keyframe(0.0f, 0.0f)});
    DefaultKeys(m_SpreadCustomCurve, {Keyframe(0.0f, 0.0f)});
    DefaultKeys(m_ReverbZoneMixCustomCurve, {Keyframe(0.0f, 1.0f)});
    ClampSingleKey(m_RolloffCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(m_SpreadCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(m_ReverbZoneMixCustomCurve, 0.0f, 1.1f);

    // A 2D clip's source from old data becomes fully 2D with no reverb send.
    AudioClip* clip = GetClip();
    if (m_UpgradedFromOldVersion && clip != nullptr && m_PanLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
    {
        SetFirstKeyValue(m_PanLevelCustomCurve, 0.0f);
        SetFirstKeyValue(m_ReverbZoneMixCustomCurve, 0.0f);
    }
}

template <class TransferFunction>
void AudioSource::TransferFirstVersion(TransferFunction& transfer)
{
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float rolloffFactor = 1.0f;
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(m_Loop, "Loop");

    // The old model's gain by distance, sampled densely near the source.
    const float volume = m_Volume;
    auto gain = [&](float d)
    {
        float divisor = (d - 1.0f) * rolloffFactor + 1.0f;
        float g = divisor > 0.0f ? volume / divisor : volume;
        return std::max(std::min(g, maxVolume), minVolume);
    };
    ClearKeys(m_RolloffCustomCurve);
    m_RolloffCustomCurve.AddKey(Keyframe(0.0f, gain(0.0f)));
    for (float e = 0.1f; m_MaxDistance > e; e *= 2.0f)
    {
        Keyframe key(e, gain(e));
        float step = e / 10.0f;
        key.inSlope = (gain(e) - gain(e - step)) / step;
        key.outSlope = (gain(e + step) - gain(e)) / step;
        m_RolloffCustomCurve.AddKey(key);
    }
    m_RolloffCustomCurve.AddKey(Keyframe(m_MaxDistance, gain(m_MaxDistance)));
    m_RolloffMode = kRolloffCustom;
}

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    bool scaleCurves = false;
    if constexpr (requires { transfer.IsStoredVersion(1); })
    {
        if (!transfer.IsStoredVersion(4))
            m_UpgradedFromOldVersion = true;
        if (transfer.IsStoredVersion(1))
        {
            TransferFirstVersion(transfer);
            return;
        }
        scaleCurves = transfer.IsStoredVersion(2);
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if (scaleCurves && m_MaxDistance != 0.0f)
    {
        // Those versions stored the curves over absolute distances.
        float factor = 1.0f / m_MaxDistance;
        m_RolloffCustomCurve.ScaleTimeAxis(factor);
        m_PanLevelCustomCurve.ScaleTimeAxis(factor);
        m_SpreadCustomCurve.ScaleTimeAxis(factor);
    }
}
TAVIX_IMPLEMENT_TRANSFER(AudioSource);

AudioClip* AudioSource::GetClip() const
{
    return m_AudioClip;
}

template <class Apply>
void AudioSource::ForEachChannel(Apply apply)
{
    if (SoundChannelInstance* main = m_Channel.Get())
        apply(*main, false);
    for (OneShot& shot : m_OneShots)
        if (SoundChannelInstance* instance = shot.channel.Get())
            apply(*instance, true);
}

void AudioSource::SetConeOutsideAngle(float angle)
{
    m_ConeOutsideAngle = angle;
    ForEachChannel([&](SoundChannelInstance& channel, bool)
                   { channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume); });
}

void AudioSource::SetConeInsideAngle(float angle)
{
    m_ConeInsideAngle = angle;
    ForEachChannel([&](SoundChannelInstance& channel, bool)
                   { channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume); });
}

void AudioSource::SetConeOutsideVolume(float volume)
{
    m_ConeOutsideVolume = std::clamp(volume, 0.0f, 1.0f);
    ForEachChannel([&](SoundChannelInstance& channel, bool)
                   { channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachChannel([&](SoundChannelInstance& channel, bool) { channel.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                            GetInstanceID());
        return;
    }
    if (AudioClip* clip = GetClip())
    {
        if (pitch < 0.0f && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
        {
            WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is "
                                "only supported for AudioClips which are stored in an uncompressed format or will be "
                                "decompressed at load time.",
                                GetInstanceID());
            return;
        }
        if (clip->GetLegacyData() != nullptr && clip->GetLegacyData()->queueProducer != nullptr)
            pitch = std::clamp(pitch, 0.0f, 3.0f);
    }
    m_Pitch = pitch;
    ForEachChannel(
        [&](SoundChannelInstance& channel, bool)
        {
            channel.m_Pitch = m_Pitch;
            channel.UpdatePitch();
        });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    ForEachChannel([&](SoundChannelInstance& channel, bool) { channel.setPriority(m_Priority); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ForEachChannel([&](SoundChannelInstance& channel, bool)
                   { channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::max(distance, m_MinDistance);
    ForEachChannel([&](SoundChannelInstance& channel, bool)
                   { channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetPan(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ForEachChannel([&](SoundChannelInstance& channel, bool) { channel.setPan(m_Pan2D); });
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ForEachChannel(
        [&](SoundChannelInstance& channel, bool)
        {
            channel.m_SourceVolume = m_Volume;
            channel.UpdateVolume();
        });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    ForEachChannel([&](SoundChannelInstance& channel, bool oneShot) { channel.SetLoop(oneShot ? false : m_Loop); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([&](SoundChannelInstance& channel, bool) { channel.setMute(m_Mute); });
}

void AudioSource::SetClip(AudioClip* clip)
{
    int instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    if (instanceID == m_AudioClip.GetInstanceID())
        return;
    Stop(true);
    m_AudioClip = clip;
}

void AudioSource::ApplyParameters()
{
    SetConeOutsideAngle(m_ConeOutsideAngle);
    SetConeInsideAngle(m_ConeInsideAngle);
    SetConeOutsideVolume(m_ConeOutsideVolume);
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan2D);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
}

void AudioSource::AddToManager() {}

void AudioSource::RemoveFromManager()
{
    Stop(true);
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStart = false;
    if (SoundChannelInstance* main = m_Channel.Get())
    {
        // Released here, so its end is nobody's business.
        main->m_OwningSource = nullptr;
        main->Stop();
    }
    m_Channel = SoundChannel();
    if (stopOneShots)
    {
        std::vector<SoundChannel> distinct;
        for (const OneShot& shot : m_OneShots)
            if (SoundChannelInstance* instance = shot.channel.Get())
                if (std::none_of(distinct.begin(), distinct.end(),
                                 [&](const SoundChannel& seen) { return seen.Get() == instance; }))
                    distinct.push_back(shot.channel);
        for (SoundChannel& channel : distinct)
            if (SoundChannelInstance* instance = channel.Get())
                instance->Stop();
    }
    if (m_OneShots.empty())
        m_ActiveNode.RemoveFromList();
}

void AudioSource::OnChannelEnded(SoundChannelInstance* channel)
{
    if (m_Channel.Get() == channel)
    {
        m_Channel = SoundChannel();
        m_HasScheduledStart = false;
        return;
    }
    std::erase_if(m_OneShots, [&](const OneShot& shot) { return shot.channel.Get() == channel; });
}

float AudioSource::GetRolloffGain(float distance) const
{
    const float minimum = m_MinDistance;
    const float maximum = m_MaxDistance;
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
        case kRolloffLogarithmic:
        {
            const AudioManager* manager = GetAudioManagerPtr();
            float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
            if (minimum < distance && scale != 1.0f)
                distance = minimum + scale * (distance - minimum);
            gain = minimum / std::max(distance, 0.000001f);
            break;
        }
        case kRolloffLinear:
            gain = maximum - minimum <= 0.0f ? 1.0f : (maximum - distance) / (maximum - minimum);
            break;
        case kRolloffCustom:
            gain = maximum > 0.0f ? m_RolloffCustomCurve.EvaluateUncached(distance / maximum) : 1.0f;
            break;
        default:
            break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}
