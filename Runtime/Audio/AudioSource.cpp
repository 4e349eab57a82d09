/*
 * Plays a clip, or a custom filter acting as generator, on one main channel plus a list of
 * one-shot channels, and keeps them in step with the component's settings and position. Play and
 * PlayOneShot prepare groups and data, make a channel, then apply filters, parameters and pause
 * state. Channels feed a dry group, which runs through a wet group holding the filter units, or
 * straight to the output when effects are bypassed. Setters store a value and push it to the live
 * channels. Stop undoes a start, while Cleanup also frees the filter units and both groups.
 */
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(AudioBehaviour);
TAVIX_IMPLEMENT_CLASS(AudioSource);

namespace
{
constexpr const char* kSource = "Runtime/Audio/AudioSource";
// GetVelocity finds the body component by this ID, so the body's own type isn't needed here.
constexpr int kRigidbodyClassID = 54;

// The manager when it runs a kit system, else null.
AudioManager* RunningAudioManager()
{
    // Playing code tests this for null first, so that the kit calls after it can use the system
    // pointer without checking again.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr
               ? manager
               : nullptr;
}

// One key gives its value; more, the curve at distance / maximum kept within the keys.
float CurveAtDistance(const AnimationCurve& curve, float distance, float maxDistance)
{
    // An empty curve gives 0, whatever the distance. With one key the distance is not looked at,
    // so the division by the maximum is not reached.
    const int count = curve.GetKeyCount();
    if (count == 0)
        return 0.0f;
    if (count == 1)
        return curve.GetKey(0).value;
    // The curves run over a share of the maximum distance: 100 with a maximum of 500 is evaluated
    // at 0.2. Beyond the last key the value holds, so a distance of 900 with a last key at 1 reads
    // the curve at 1.
    const float t =
        std::clamp(distance / maxDistance, curve.GetKey(0).time, curve.GetKey(count - 1).time);
    return curve.EvaluateUncached(t);
}

// The reverb send level in hundredths of a decibel for a mix of 0..1.1.
int RoomLevel(float mix)
{
    // The part above 1 is a linear boost, so a mix of 1.1 gives 1000.
    if (mix > 1.0f)
        return int((mix - 1.0f) * 10000.0f);
    // Up to 1 the mix is an amplitude turned into decibels: 1 gives 0, 0.5 gives -602 and 0.1
    // gives -2000. Zero must not get here, as its logarithm is minus infinity.
    if (mix > 0.0f)
        return int(std::log10(mix) * 2000.0f);
    return -10000;
}

// A filter added while the source is set up has to join the wet group at once. ApplyFilters
// returns early when there is no wet group yet, so the message may come before the first play.
void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}
}  // namespace

// Behaviour starts enabled and not added to the manager.
AudioBehaviour::AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// A built-in filter is asked first and has its unit made on demand. A script's unit is made only
// when the flag asks for it, so a caller that merely wants to detach units doesn't bring new ones
// into being. Null means the component has no unit to offer.
sound::DSP* AudioBehaviour::FilterUnitOf(Component& component, bool createScriptUnit)
{
    sound::DSP* unit = nullptr;
    if (AudioFilter* filter = AudioFilter::FromComponent(component))
        unit = filter->GetOrCreateDSP();
    if (unit == nullptr)
        if (MonoBehaviour* script = MonoBehaviour::FromObject(&component))
            unit = createScriptUnit ? script->GetOrCreateFilterDSP() : script->GetFilterDSP();
    return unit;
}

// The direction is brought back to length 1, since a scaled transform may stretch it. When it is
// too short to divide by, the result is the zero vector rather than huge or undefined numbers.
Vector3f AudioBehaviour::WorldDirection(const Transform& transform, const Vector3f& axis)
{
    const Vector3f direction = transform.TransformDirection(axis);
    const float length = Magnitude(direction);
    return length > 0.00001f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// This and FixedUpdate both ask UpdatesIn with their own number, so at most one of them drives
// Update3D for a given mode. Moving in both would measure the velocity over mixed time steps.
void AudioBehaviour::Update()
{
    if (UpdatesIn(2))
        Update3D();
}

void AudioBehaviour::FixedUpdate()
{
    if (UpdatesIn(1))
        Update3D();
}

// Visits the built-in filters in component order and passes over script filters. The component
// count is read again on every turn, and without a game object nothing is called.
void AudioBehaviour::ForEachFilter(const std::function<void(AudioFilter&)>& f)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (AudioFilter* filter = AudioFilter::FromComponent(gameObject.GetComponentAtIndex(i)))
            f(*filter);
}

bool AudioBehaviour::UpdatesIn(int pass)
{
    // Mode 0 means undecided. The manager's choice for this game object is stored in the field, so
    // later calls reuse it.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    return m_VelocityUpdateMode == pass;
}

// Distance moved times the inverse frame time: a step of 0.5 at 50 frames a second gives 25 units
// a second. Without a time manager the velocity is zero.
Vector3f AudioBehaviour::MovedVelocity(const Vector3f& position, const Vector3f& lastPosition)
{
    auto* time = static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    return (position - lastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
}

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
    // The key is changed in a copy, and the curve is then rebuilt from that one-element range.
    Keyframe key = curve.GetKey(0);
    key.value = std::clamp(key.value, low, high);
    curve.Assign(&key, &key + 1);
}

void SetFirstKeyValue(AnimationCurve& curve, float value)
{
    if (curve.GetKeyCount() == 0)
        return;
    // Assign replaces the whole list, so the other keys are copied out and handed back along with
    // the changed first one.
    std::vector<Keyframe> keys(curve.GetKeys().begin(), curve.GetKeys().end());
    keys[0].value = value;
    curve.Assign(keys.data(), keys.data() + keys.size());
}

// Fills only an empty curve, so loaded or edited keys are kept.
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
    // A constructed source begins with a pan level of 1, whereas Reset empties the curve and
    // CheckConsistency then fills it with 0. First-version data carries no such curve, so a source
    // loaded from it keeps this single key until the upgrade step in CheckConsistency looks at it.
    m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    m_ReverbZoneMixCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
}

// Shared by the constructor and Reset. The curves are not touched here, because the two callers
// treat them differently.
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

AudioSource::~AudioSource() = default;

void AudioSource::CleanupBeforeDestroy()
{
    // Objects are freed on another thread: the source lets go of its channels
    // and lists here, on the main thread. Channels that end later must not
    // reach a destroyed source.
    if (SoundChannelInstance* main = m_Channel.Get())
        main->m_OwningSource = nullptr;
    // Handles whose channel has already ended give null and need no unlinking.
    for (OneShot& shot : m_OneShots)
        if (SoundChannelInstance* instance = shot.channel.Get())
            instance->m_OwningSource = nullptr;
    m_Channel = SoundChannel();
    m_OneShots.clear();
    m_ActiveNode.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

void AudioSource::InitializeClass()
{
    RegisterMessageHandler(ClassID(AudioSource), kOnDidAddComponent, &OnDidAddComponentMessage, 0);
}

void AudioSource::Reset()
{
    Super::Reset();
    ResetSettings();
    // The curves must be emptied before CheckConsistency, which puts default keys only into empty
    // ones. Otherwise the old curves would outlive the reset.
    ClearKeys(m_RolloffCustomCurve);
    ClearKeys(m_PanLevelCustomCurve);
    ClearKeys(m_SpreadCustomCurve);
    ClearKeys(m_ReverbZoneMixCustomCurve);
    CheckConsistency();
}

// Brings loaded or edited values into range. It changes fields only, so live channels get the
// result when ApplyParameters next runs.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // The maximum depends on the minimum, so the minimum has to be corrected first. A minimum of
    // 10 with a maximum of 5 ends with a maximum of about 10.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);

    // Defaults go in before the clamping below, so that after this block each of the four curves
    // has at least one key.
    DefaultKeys(m_RolloffCustomCurve, {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)});
    DefaultKeys(m_PanLevelCustomCurve, {Keyframe(0.0f, 0.0f)});
    DefaultKeys(m_SpreadCustomCurve, {Keyframe(0.0f, 0.0f)});
    DefaultKeys(m_ReverbZoneMixCustomCurve, {Keyframe(0.0f, 1.0f)});
    ClampSingleKey(m_RolloffCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(m_SpreadCustomCurve, 0.0f, 1.0f);
    // The reverb mix may go up to 1.1, as RoomLevel turns the part above 1 into a boost.
    ClampSingleKey(m_ReverbZoneMixCustomCurve, 0.0f, 1.1f);

    // A 2D clip's source from old data becomes fully 2D with no reverb send.
    AudioClip* clip = GetClip();
    if (m_UpgradedFromOldVersion && clip != nullptr && m_PanLevelCustomCurve.GetKeyCount() == 1 &&
        !clip->m_Legacy3D)
    {
        SetFirstKeyValue(m_PanLevelCustomCurve, 0.0f);
        SetFirstKeyValue(m_ReverbZoneMixCustomCurve, 0.0f);
    }
}

// Reads the oldest layout, which described falloff by a factor and two volume limits instead of a
// curve. Those three values live only in locals and are baked into a custom rolloff curve. The
// maximum distance is not part of this data, so the object's present value is used.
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
        // With a factor and volume of 1, distance 2 gives 0.5 and distance 4 gives 0.25. At
        // distance 0 the divisor is 0, and the plain volume is taken instead of dividing. The
        // limits are applied last, the lower one winning if they cross.
        float divisor = (d - 1.0f) * rolloffFactor + 1.0f;
        float g = divisor > 0.0f ? volume / divisor : volume;
        return std::max(std::min(g, maxVolume), minVolume);
    };
    ClearKeys(m_RolloffCustomCurve);
    m_RolloffCustomCurve.AddKey(Keyframe(0.0f, gain(0.0f)));
    // Key positions double each time: 0.1, 0.2, 0.4 and so on. With a maximum of 500 the last one
    // is near 409.6, giving 13 keys between the first at 0 and the closing one at the maximum.
    for (float e = 0.1f; m_MaxDistance > e; e *= 2.0f)
    {
        Keyframe key(e, gain(e));
        // The slopes on either side are measured over a tenth of the key's position, so a bend
        // where a volume limit sets in keeps different slopes to its left and right.
        float step = e / 10.0f;
        key.inSlope = (gain(e) - gain(e - step)) / step;
        key.outSlope = (gain(e + step) - gain(e)) / step;
        m_RolloffCustomCurve.AddKey(key);
    }
    m_RolloffCustomCurve.AddKey(Keyframe(m_MaxDistance, gain(m_MaxDistance)));
    // The sampled curve is used by GetRolloffGain only in custom mode, so the mode is switched
    // along with it.
    m_RolloffMode = kRolloffCustom;
}

// Field names, their order and the Align calls make up the stored layout. Changing them needs a
// new version number and a branch for the old one.
template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    bool scaleCurves = false;
    // Only transfers that can report a stored version compile this block. For the others there is
    // nothing to upgrade, and the current layout is used directly.
    if constexpr (requires { transfer.IsStoredVersion(1); })
    {
        // Remembered for CheckConsistency, which needs the clip to decide whether the source was
        // 2D.
        if (!transfer.IsStoredVersion(4))
            m_UpgradedFromOldVersion = true;
        if (transfer.IsStoredVersion(1))
        {
            // The first version has its own field list, so the current one must not be read after
            // it.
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
    // The maximum distance has been read by now, which the scaling needs. With a maximum of 500, a
    // key at 250 moves to 0.5. A maximum of zero is left alone, since it can't be divided by.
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

// Visits the main channel first, then the one-shots, and tells the callee which kind it has.
// Channels that have ended are skipped. The callee must not add or remove one-shots, because the
// list is being walked while it runs.
template <class Apply>
void AudioSource::ForEachChannel(Apply apply)
{
    if (SoundChannelInstance* main = m_Channel.Get())
        apply(*main, false);
    for (OneShot& shot : m_OneShots)
        if (SoundChannelInstance* instance = shot.channel.Get())
            apply(*instance, true);
}

// The kit takes the three cone values in one call, so each cone setter sends the two unchanged
// ones along. The field is stored even when nothing plays, and ApplyParameters passes it to
// channels made later.
void AudioSource::SetConeOutsideAngle(float angle)
{
    m_ConeOutsideAngle = angle;
    ForEachChannel(
        [&](SoundChannelInstance& channel, bool)
        { channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume); });
}

void AudioSource::SetConeInsideAngle(float angle)
{
    m_ConeInsideAngle = angle;
    ForEachChannel(
        [&](SoundChannelInstance& channel, bool)
        { channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume); });
}

void AudioSource::SetConeOutsideVolume(float volume)
{
    m_ConeOutsideVolume = std::clamp(volume, 0.0f, 1.0f);
    ForEachChannel(
        [&](SoundChannelInstance& channel, bool)
        { channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachChannel([&](SoundChannelInstance& channel, bool)
                   { channel.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetPitch(float pitch)
{
    // NaN and infinity are refused before anything is stored, so the earlier pitch stays in the
    // field and on the channels.
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!",
                            GetInstanceID());
        return;
    }
    if (std::isinf(pitch))
    {
        WarningStringObject(
            "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
            GetInstanceID());
        return;
    }
    if (AudioClip* clip = GetClip())
    {
        // Both clip values must be nonzero for a refusal; if either is 0, a negative pitch is
        // taken. The check runs against the clip set at the time, and again whenever
        // ApplyParameters passes the stored pitch through here.
        if (pitch < 0.0f && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
        {
            WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch "
                                "ignored! This is "
                                "only supported for AudioClips which are stored in an uncompressed "
                                "format or will be "
                                "decompressed at load time.",
                                GetInstanceID());
            return;
        }
        // A clip fed by a queue producer can't run backwards, so its pitch is held to 0..3: -1
        // becomes 0 with no warning.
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
    // The maximum can't be set below the minimum: asking for 5 with a minimum of 10 stores 10.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ForEachChannel([&](SoundChannelInstance& channel, bool)
                   { channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetPan(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ForEachChannel([&](SoundChannelInstance& channel, bool) { channel.setPan(m_Pan2D); });
}

// The source volume is kept on the channel apart from the one-shot scale, so changing it leaves
// the scale given to PlayOneShot intact.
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
    // One-shots are kept from looping, as a looping one would not end by itself and would stay in
    // the list.
    ForEachChannel([&](SoundChannelInstance& channel, bool oneShot)
                   { channel.SetLoop(oneShot ? false : m_Loop); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([&](SoundChannelInstance& channel, bool) { channel.setMute(m_Mute); });
}

void AudioSource::SetClip(AudioClip* clip)
{
    // Null counts as ID 0, so clearing an already empty clip does nothing. Setting the same clip
    // again returns early too and lets it play on.
    int instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    if (instanceID == m_AudioClip.GetInstanceID())
        return;
    // The old clip's channel is stopped before the reference changes, and the one-shots are
    // stopped as well.
    Stop(true);
    m_AudioClip = clip;
}

// Sends the stored settings to the channels by calling the setters with their own fields. A new
// channel has to be in m_Channel or m_OneShots before this runs, or it is missed.
void AudioSource::ApplyParameters()
{
    UpdateGroupParents();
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

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake)
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
    Cleanup();
}

void AudioSource::OnAfterLoad(AwakeMode awakeMode)
{
    if (IsAddedToManager())
    {
        ApplyParameters();
        // Taking the present position as the last one keeps the next velocity from including the
        // jump to where the object was loaded.
        if ((int(awakeMode) & (0x1 | 0x4 | 0x8)) != 0 && GetGameObjectPtr() != nullptr)
            m_LastPosition = GetGameObject().GetTransform()->GetPosition();
    }
    Super::OnAfterLoad(awakeMode);
}

// --- Playing ---

AudioManager* AudioSource::PrepareToPlay(AudioClip* clip)
{
    AudioManager* manager = RunningAudioManager();
    if (manager == nullptr)
        return nullptr;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return nullptr;
    }
    // The groups must exist before a channel is made, since the channel is put into the dry group
    // right after.
    CreateGroups();
    if (clip != nullptr && clip->GetLoadState() == 0)
        clip->RequestAudioData();
    return manager;
}

// Resumes a paused main channel, or starts it afresh. One-shots already running are not cut off.
void AudioSource::Play(double time)
{
    AudioClip* clip = GetClip();
    AudioManager* manager = PrepareToPlay(clip);
    if (manager == nullptr)
        return;

    if (SoundChannelInstance* main = m_Channel.Get())
    {
        main->setChannelGroup(m_dryGroup);
        // A paused channel goes on from where it was, without a new channel, a rewind or a new
        // schedule. If the manager's pause still holds, UpdatePauseState keeps the channel paused
        // even though the source's own request is dropped.
        if (main->m_Paused)
        {
            ApplyParameters();
            m_PauseRequested = false;
            UpdatePauseState();
            return;
        }
        // Only the main channel is replaced. When no one-shots remain this also detaches the
        // filter units, which is why ApplyFilters has to run again below.
        Stop(false);
    }
    if (!m_Channel.IsValid())
    {
        if (clip != nullptr)
        {
            m_Channel = clip->CreateChannel(true, 0);
            if (!m_Channel.IsValid())
                return;
            // The owner link leads RolloffCallback to this source's distance settings, and without
            // it the gain would stay at 1.
            m_Channel->m_OwningSource = this;
        }
        else if (!PlayFilterAsGenerator())
            return;
    }
    SoundChannelInstance& main = *m_Channel.Get();
    main.setChannelGroup(m_dryGroup);
    ApplyFilters();
    ApplyParameters();
    if (m_Channel.IsValid() && GetGameObjectPtr() != nullptr)
    {
        // The channel is placed before it is let go, so its first sound comes from the right spot.
        // Storing the position makes the next velocity start from here.
        const Vector3f position = GetGameObject().GetTransform()->GetPosition();
        if (UpdateChannel3D(*m_Channel.Get(), position, GetVelocity(position)))
            m_LastPosition = position;
    }
    // A played unit has no position to rewind.
    if (SoundChannelInstance* channel = m_Channel.Get();
        channel != nullptr && m_PlayingDSP == nullptr)
        channel->SetPositionPCM(0);
    // Scheduling waits until group, filters, settings and position are in place. The pause state
    // comes last, because it is what may let the channel run.
    manager->ScheduleSource(*this, time);
    m_PauseRequested = false;
    UpdatePauseState();
}

// Plays the first filter unit on the game object as the sound itself, for a source without a clip.
// Only a unit that carries a custom filter as user data qualifies. On success m_Channel is set and
// the filter knows its source; Stop takes back that link.
bool AudioSource::PlayFilterAsGenerator()
{
    std::vector<sound::DSP*> units;
    if (!CollectFilterDSPs(units, true))
        return false;
    // Only the first unit in component order is tried. Later ones stay effects, which ApplyFilters
    // puts on the wet group.
    sound::DSP* unit = units.front();
    void* userData = nullptr;
    AUDIO_KIT_CHECK(kSource, unit->getUserData(&userData),
                    "m_PlayingDSP->getUserData((void**)&filter)");
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    if (filter == nullptr)
    {
        WarningStringObject(
            FormatString("Only custom filters can be played. Please add a custom filter or an "
                         "audioclip to the audiosource (%s).",
                         GetGameObject().GetName())
                .c_str(),
            GetInstanceID());
        return false;
    }
    if (filter->m_Listener != nullptr)
    {
        WarningStringObject(
            "GameObject has both an AudioSource and an AudioListener attached. While built-in "
            "filters like lowpass are instantiated separately, the custom script DSP filter "
            "components may only be used by either the AudioSource or AudioListener at a time. In "
            "this case it was attached to the AudioListener first, so it remains connected to "
            "this.",
            GetInstanceID());
        return false;
    }
    // From here on ApplyFilters skips this unit. It leaves any chain it was in before being
    // played, as the channel now drives it.
    filter->m_PlayingSource = this;
    m_PlayingDSP = unit;
    AUDIO_KIT_CHECK(kSource, m_PlayingDSP->remove(), "m_PlayingDSP->remove()");

    sound::System* system = GetAudioManager().GetFMODSystem();
    sound::Channel* channel = nullptr;
    // The channel starts paused, so mode, frequency, group and position can be set before anything
    // is heard.
    sound::Result result = system->playDSP(sound::kChannelFree, m_PlayingDSP, true, &channel);
    if (result == sound::kErrNoFreeChannel)
    {
        WarningString("Ran out of virtual channels. Sound will not be played.");
        return false;
    }
    TAVIX_FAIL_IF(
        result != sound::kOK,
        FormatString("Sound could not be played. FMOD Error: %s", sound::ErrorText(result)).c_str(),
        false);
    AUDIO_KIT_CHECK(
        kSource, channel->setMode(sound::kMode3D | sound::kModeLoopNormal | sound::kModeSoftware),
        "fmodChannel->setMode (mode)");
    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    AUDIO_KIT_CHECK(kSource,
                    system->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler, &bits),
                    "GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, "
                    "NULL, NULL, NULL)");
    // The unit makes samples at the mixer's rate, so its channel runs at that same rate: with a
    // 48000 Hz mixer, the base frequency is 48000.
    AUDIO_KIT_CHECK(kSource, channel->setFrequency(float(rate)),
                    "fmodChannel->setFrequency(samplerate)");
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    // The wrapper gives the played unit the same interface as a clip's channel, so setters,
    // pausing and 3D updates treat both alike.
    m_Channel->SetFMODChannel(channel);
    m_Channel->m_OwningSource = this;
    return true;
}

// Gives the clip a channel of its own next to the main one, so several can overlap. The source's
// clip is neither used nor changed.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = PrepareToPlay(&clip);
    if (manager == nullptr)
        return;
    OneShot shot{clip.CreateChannel(true, 0)};
    SoundChannelInstance* channel = shot.channel.Get();
    if (channel == nullptr)
        return;
    channel->m_IsOneShot = true;
    // The scale belongs to this channel alone and is set before UpdateVolume so that it takes part
    // in the result.
    channel->m_OneShotVolumeScale = volumeScale;
    channel->UpdateVolume();
    channel->SetLoop(false);
    channel->m_OwningSource = this;
    ApplyFilters();
    if (m_dryGroup != nullptr)
        channel->setChannelGroup(m_dryGroup);
    if (GetGameObjectPtr() != nullptr)
    {
        const sound::Vector position = ToKit(GetGameObject().GetTransform()->GetPosition());
        // No velocity is passed at the start; the next Update3D supplies one.
        channel->set3DAttributes(&position, nullptr);
    }
    // The shot must be in the list before ApplyParameters and UpdatePauseState, as both reach
    // channels through ForEachChannel.
    m_OneShots.push_back(shot);
    ApplyParameters();
    manager->AddActiveSource(m_ActiveNode);
    // The pause request is shared by the whole source, so starting a one-shot also lets a main
    // channel paused by request go on.
    m_PauseRequested = false;
    UpdatePauseState();
}

// Ends the main channel and, if asked, the one-shots. Filters and manager lists are let go only
// when no one-shot is left. Calling it with nothing playing does no harm to the channel fields, as
// empty handles are skipped.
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
        // The channels are copied out first, because a stopped one may be erased from m_OneShots
        // by OnChannelEnded while a loop over that list runs. The copies also hold each channel
        // once, even if two entries share it.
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
    if (m_PlayingDSP != nullptr)
    {
        AUDIO_KIT_CHECK(kSource, m_PlayingDSP->remove(), "m_PlayingDSP->remove()");
        void* userData = nullptr;
        AUDIO_KIT_CHECK(kSource, m_PlayingDSP->getUserData(&userData),
                        "m_PlayingDSP->getUserData((void**)&filter)");
        // Dropping the link frees the filter to act as an ordinary effect again, and a later
        // ApplyFilters no longer skips its unit.
        if (auto* filter = static_cast<AudioCustomFilter*>(userData))
            filter->m_PlayingSource = nullptr;
        m_PlayingDSP = nullptr;
    }
    // Remaining one-shots still sound through the filters and still need updates, so both stay in
    // place for them. The list is not cleared here: entries leave it through OnChannelEnded.
    if (m_OneShots.empty())
    {
        std::vector<sound::DSP*> units;
        // Script units are not created just to be removed again.
        if (GetGameObjectPtr() != nullptr)
            CollectFilterDSPs(units, false);
        for (sound::DSP* unit : units)
            AUDIO_KIT_CHECK(kSource, unit->remove(), "dsp->remove()");
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveSource(*this);
        else
        {
            m_ActiveNode.RemoveFromList();
            m_ScheduledNode.RemoveFromList();
        }
    }
}

// Looks at the main channel only, so running one-shots don't count.
bool AudioSource::IsPlaying() const
{
    SoundChannelInstance* main = m_Channel.Get();
    bool playing = false;
    if (main == nullptr || main->isPlaying(&playing) != sound::kOK)
        return false;
    // Without a pause request a live main channel counts as playing, even while the manager's own
    // pause holds it.
    if (!m_PauseRequested)
        return true;
    return playing && !main->m_Paused;
}

// Combines two reasons to be silent, the manager's pause and the source's own request. Either is
// enough, and both must be gone before the channels run.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    const bool paused = manager != nullptr && manager->IsPausedFor(false);
    if (paused && !m_PauseStarted)
    {
        m_PauseStartDSPClock = manager->GetDSPClock();
        m_PauseStarted = true;
    }
    else if (!paused && m_PauseStarted)
    {
        // The mixer clock runs on during the pause, so a scheduled start is moved by the time that
        // passed. A pause from clock 1000 to 5000 moves a start at 8000 to 12000.
        if (m_HasScheduledStart)
            AddScheduledDelay(manager->GetDSPClock() - m_PauseStartDSPClock);
        m_PauseStartDSPClock = 0;
        m_PauseStarted = false;
    }
    ForEachChannel(
        [&](SoundChannelInstance& channel, bool)
        {
            channel.m_Paused = paused || m_PauseRequested;
            channel.UpdatePauseState();
        });
}

void AudioSource::AddScheduledDelay(uint64_t ticks)
{
    SoundChannelInstance* main = m_Channel.Get();
    if (main == nullptr || !m_HasScheduledStart)
        return;
    unsigned int high = 0, low = 0;
    main->getDelay(sound::kDelayDSPClockStart, &high, &low);
    // The kit hands the 64-bit clock over in two 32-bit halves. They are joined before adding so
    // that a carry gets through: high 0 and low 0xFFFFFFFF plus 1 tick becomes high 1 and low 0.
    const uint64_t start = ((uint64_t(high) << 32) | low) + ticks;
    main->setDelay(sound::kDelayDSPClockStart, unsigned(start >> 32), unsigned(start));
}

// Forgets a channel that has finished. The pointer is only compared with the held ones, and a
// channel this source doesn't hold changes nothing.
void AudioSource::OnChannelEnded(SoundChannelInstance* channel)
{
    if (m_Channel.Get() == channel)
    {
        m_Channel = SoundChannel();
        m_HasScheduledStart = false;
        m_ScheduledNode.RemoveFromList();
        return;
    }
    std::erase_if(m_OneShots, [&](const OneShot& shot) { return shot.channel.Get() == channel; });
}

// --- The signal chain ---

sound::ChannelGroup* AudioSource::GetOutputGroup() const
{
    if (const AudioMixerGroup* group = m_OutputAudioMixerGroup.Deref())
        if (AudioMixer* mixer = group->m_AudioMixer.Deref())
            if (sound::ChannelGroup* channelGroup = mixer->GetGroupChannelGroup(group->m_GroupID))
                return channelGroup;
    AudioManager& manager = GetAudioManager();
    return m_BypassListenerEffects ? manager.GetChannelGroup_NoFX_UseVolume()
                                   : manager.GetChannelGroup_FX_UseVolume();
}

// Makes only the groups that are missing, so repeated plays reuse them. A failed creation leaves
// null, and the next play tries again.
void AudioSource::CreateGroups()
{
    sound::System* system = GetAudioManager().GetFMODSystem();
    if (m_dryGroup == nullptr &&
        AUDIO_KIT_CHECK(kSource, system->createChannelGroup("ASrcDryGroup", &m_dryGroup),
                        "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", "
                        "&m_dryGroup)") != sound::kOK)
        m_dryGroup = nullptr;
    if (m_wetGroup == nullptr &&
        AUDIO_KIT_CHECK(kSource, system->createChannelGroup("ASrcWetGroup", &m_wetGroup),
                        "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", "
                        "&m_wetGroup)") != sound::kOK)
        m_wetGroup = nullptr;
    UpdateGroupParents();
    if (const AudioMixerGroup* group = m_OutputAudioMixerGroup.Deref())
        if (AudioMixer* mixer = group->m_AudioMixer.Deref())
            mixer->WakeOutputChain();
}

// Wires dry to wet to output, or dry straight to output when effects are bypassed. Channels stay
// in the dry group either way, so switching needs no change to them. Both groups must exist,
// otherwise nothing is wired.
void AudioSource::UpdateGroupParents()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    sound::ChannelGroup* target = GetOutputGroup();
    sound::ChannelGroup* parent = nullptr;
    if (m_BypassEffects)
    {
        AUDIO_KIT_CHECK(kSource, m_dryGroup->getParentGroup(&parent),
                        "m_dryGroup->getParentGroup(&parentGroup)");
        // The present parent is compared first, so a group already in the right place is not added
        // again.
        if (parent != target)
            AUDIO_KIT_CHECK(kSource, target->addGroup(m_dryGroup),
                            "newParentGroup->addGroup(m_dryGroup)");
    }
    else
    {
        AUDIO_KIT_CHECK(kSource, m_dryGroup->getParentGroup(&parent),
                        "m_dryGroup->getParentGroup(&parentGroup)");
        if (parent != m_wetGroup)
            AUDIO_KIT_CHECK(kSource, m_wetGroup->addGroup(m_dryGroup),
                            "m_wetGroup->addGroup(m_dryGroup)");
        parent = nullptr;
        AUDIO_KIT_CHECK(kSource, m_wetGroup->getParentGroup(&parent),
                        "m_wetGroup->getParentGroup(&parentGroup)");
        if (parent != target)
            AUDIO_KIT_CHECK(kSource, target->addGroup(m_wetGroup),
                            "newParentGroup->addGroup(m_wetGroup)");
    }
    ForEachFilter(
        [&](AudioFilter& filter)
        {
            // Built-in filter units are switched along with the route. Script filters are not
            // visited here; bypassing takes sound past them because their units sit on the wet
            // group.
            if (sound::DSP* unit = filter.GetOrCreateDSP())
                unit->setActive(!m_BypassEffects);
        });
}

// Adds to the list in component order without clearing it, and tells whether the list holds
// anything afterwards. The source must be attached to a game object.
bool AudioSource::CollectFilterDSPs(std::vector<sound::DSP*>& units, bool createScriptUnits)
{
    GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (sound::DSP* unit = FilterUnitOf(gameObject.GetComponentAtIndex(i), createScriptUnits))
            units.push_back(unit);
    return !units.empty();
}

void AudioSource::ApplyFilters()
{
    if (m_wetGroup == nullptr || GetGameObjectPtr() == nullptr)
        return;
    std::vector<sound::DSP*> units;
    CollectFilterDSPs(units, true);
    for (sound::DSP* unit : units)
    {
        // The generator's unit is already driven by its own channel, and adding it to the wet
        // group would tear it away from there.
        if (unit == m_PlayingDSP)
            continue;
        // Each unit is taken out before it is added, so calling this again rebuilds the chain in
        // component order instead of adding a unit twice.
        AUDIO_KIT_CHECK(kSource, unit->remove(), "dsp->remove()");
        AUDIO_KIT_CHECK(kSource, m_wetGroup->addDSP(unit, nullptr), "m_wetGroup->addDSP(dsp, 0)");
    }
}

// Channels stop first, then the filter units are released, and the groups that carried them go
// last. Both pointers end up null, so CreateGroups can build new groups if the source is played
// again.
void AudioSource::Cleanup()
{
    Stop(true);
    if (GetGameObjectPtr() != nullptr)
    {
        GameObject& gameObject = GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component& component = gameObject.GetComponentAtIndex(i);
            if (AudioFilter* filter = AudioFilter::FromComponent(component))
                filter->ReleaseDSP();
            else if (MonoBehaviour* script = MonoBehaviour::FromObject(&component))
                if (AudioCustomFilter* filter = script->GetAudioCustomFilter())
                    filter->ReleaseDSP();
        }
    }
    if (m_dryGroup != nullptr)
        AUDIO_KIT_CHECK(kSource, m_dryGroup->release(), "m_dryGroup->release()");
    m_dryGroup = nullptr;
    if (m_wetGroup != nullptr)
        AUDIO_KIT_CHECK(kSource, m_wetGroup->release(), "m_wetGroup->release()");
    m_wetGroup = nullptr;
}

// --- 3D ---

Vector3f AudioSource::GetVelocity(const Vector3f& position) const
{
    // A rigid body's own velocity is preferred to one worked out from positions. The fallback
    // serves objects without a body, or when there is no physics module.
    if (Component* body = GetGameObject().QueryComponentExactClass(kRigidbodyClassID))
        if (IPhysics* physics = GetIPhysics())
            return physics->GetRigidbodyVelocity(*body);
    return MovedVelocity(position, m_LastPosition);
}

void AudioSource::Update3D()
{
    if (!IsAddedToManager() || GetGameObjectPtr() == nullptr)
        return;
    const Vector3f position = GetGameObject().GetTransform()->GetPosition();
    const Vector3f velocity = GetVelocity(position);
    bool placed = false;
    // The call stands to the left of the "or" on purpose: with placed first, a true value would
    // skip the remaining channels and leave them at their old position.
    for (size_t i = 0; i < m_OneShots.size(); ++i)
        if (SoundChannelInstance* channel = m_OneShots[i].channel.Get())
            placed = UpdateChannel3D(*channel, position, velocity) || placed;
    if (SoundChannelInstance* main = m_Channel.Get())
        placed = UpdateChannel3D(*main, position, velocity) || placed;
    // The last position moves only when some channel took the new one, so the velocity is measured
    // between positions that were really used.
    if (placed)
        m_LastPosition = position;
}

// Passes position and velocity to one channel and derives its distance-based settings. False means
// the kit no longer knows the channel; true is returned even without a listener, since the
// position itself was set.
bool AudioSource::UpdateChannel3D(SoundChannelInstance& channel, const Vector3f& position,
                                  const Vector3f& velocity)
{
    bool playing = false;
    if (channel.isPlaying(&playing) == sound::kErrInvalidHandle)
        return false;
    const Transform& transform = *GetGameObject().GetTransform();
    const sound::Vector orientation = ToKit(WorldDirection(transform, Vector3f(0.0f, 0.0f, 1.0f)));
    channel.set3DConeOrientation(&orientation);
    const sound::Vector kitPosition = ToKit(position), kitVelocity = ToKit(velocity);
    channel.set3DAttributes(&kitPosition, &kitVelocity);

    AudioManager* manager = GetAudioManagerPtr();
    // The settings below depend on the distance to the listener. Without one, they keep their
    // earlier values.
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    if (listener == nullptr)
        return true;
    const float distance = Magnitude(position - listener->m_LastPosition);
    channel.set3DPanLevel(CurveAtDistance(m_PanLevelCustomCurve, distance, m_MaxDistance));

    const float mix = m_BypassReverbZones
                          ? 0.0f
                          : CurveAtDistance(m_ReverbZoneMixCustomCurve, distance, m_MaxDistance);
    sound::ReverbChannelProperties reverb{};
    // The present properties are read first so that only the room level changes and the others are
    // written back as they were.
    channel.getReverbProperties(&reverb);
    reverb.room = RoomLevel(mix);
    channel.setReverbProperties(&reverb);

    // The curve holds the spread as a share of a full circle: 0.25 becomes 90 degrees. It is not
    // applied when a filter unit plays in place of a clip.
    if (GetClip() != nullptr)
        channel.set3DSpread(CurveAtDistance(m_SpreadCustomCurve, distance, m_MaxDistance) * 360.0f);

    if (auto* lowPass = static_cast<AudioLowPassFilter*>(
            GetGameObject().QueryComponentDerivedFrom(ClassID(AudioLowPassFilter))))
        if (lowPass->m_LowpassLevelCustomCurve.GetKeyCount() >= 2)
        {
            // Curve value 0 gives 22000, 0.5 gives 11005 and 1 gives 10, so higher values muffle
            // more. Update then has to run for the new field value to take effect.
            lowPass->m_CutoffFrequency =
                CurveAtDistance(lowPass->m_LowpassLevelCustomCurve, distance, m_MaxDistance) *
                    -21990.0f +
                22000.0f;
            lowPass->Update();
        }
    return true;
}

// The share of volume left at a distance, kept within 0..1 whatever the mode works out. A mode
// outside the three known ones leaves the gain at 1.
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
            // The scale stretches only the part beyond the minimum distance. With minimum 1 and
            // distance 4 the gain is 1/4; a scale of 2 turns the distance into 7 and the gain into
            // 1/7.
            if (minimum < distance && scale != 1.0f)
                distance = minimum + scale * (distance - minimum);
            // Nearer than the minimum the quotient exceeds 1 and is cut to 1 at the end. The tiny
            // lower bound keeps a distance of zero from dividing by zero.
            gain = minimum / std::max(distance, 0.000001f);
            break;
        }
        case kRolloffLinear:
            // With minimum 1 and maximum 5, a distance of 2 gives 0.75. An empty or reversed range
            // gives full gain instead of a division by zero or a negative span.
            gain = maximum - minimum <= 0.0f ? 1.0f : (maximum - distance) / (maximum - minimum);
            break;
        case kRolloffCustom:
            // The curve runs over distance as a share of the maximum, so 250 of 500 reads it at
            // 0.5.
            gain =
                maximum > 0.0f ? m_RolloffCustomCurve.EvaluateUncached(distance / maximum) : 1.0f;
            break;
        default:
            break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

// Finds its way from the kit's channel through the user data to the wrapper and on to the owning
// source. The owner may be null, as Stop and CleanupBeforeDestroy cut that link while the channel
// can still exist; the gain is then 1.
float AudioSource::RolloffCallback(sound::Channel* channel, float distance)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != sound::kOK)
        return 1.0f;
    SoundChannelInstance* instance = SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(userData);
    if (instance == nullptr || instance->m_OwningSource == nullptr)
        return 1.0f;
    return instance->m_OwningSource->GetRolloffGain(distance);
}
