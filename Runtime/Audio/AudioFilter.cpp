/*
 * Implements the built-in audio effects as components that each drive one kit unit. The base class
 * owns the unit: it creates it on demand, bypasses it while the component is out of the manager
 * and releases it before destruction. Each effect picks its unit type in the constructor, sets
 * defaults in Reset, limits its fields in CheckConsistency and stores them in Transfer. Update
 * sends the fields to the unit by parameter index through SendParameters, which does nothing until
 * a unit exists, so values can be set or loaded before audio runs.
 */
#include "Runtime/Audio/AudioFilter.h"

#include <algorithm>

#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(AudioFilter);
TAVIX_IMPLEMENT_CLASS(AudioChorusFilter);
TAVIX_IMPLEMENT_CLASS(AudioDistortionFilter);
TAVIX_IMPLEMENT_CLASS(AudioEchoFilter);
TAVIX_IMPLEMENT_CLASS(AudioHighPassFilter);
TAVIX_IMPLEMENT_CLASS(AudioLowPassFilter);
TAVIX_IMPLEMENT_CLASS(AudioReverbFilter);

namespace
{
// The cutoff and resonance of the high- and low-pass filters.
void ClampCutoffAndResonance(float& cutoff, float& resonance)
{
    // The lower cutoff bound stays above zero, and 22000 is also the divisor AudioLowPassFilter
    // uses to turn a cutoff into a curve value.
    cutoff = std::clamp(cutoff, 10.0f, 22000.0f);
    resonance = std::clamp(resonance, 1.0f, 10.0f);
}

// A missing manager or kit system counts as disabled too, so a false result means
// GetAudioManager().GetFMODSystem() can be used.
bool AudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr;
}
}  // namespace

// --- The base ---

AudioFilter::AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

template <class TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(AudioFilter);

// Leaves an existing unit alone and needs m_Type, which the derived constructors set. Parameters
// are not sent here; AddToManager calls Update right after it.
void AudioFilter::CreateDSP()
{
    if (m_DSP != nullptr || m_Type == kNoUnit || AudioDisabled())
        return;
    if (GetAudioManager().GetFMODSystem()->createDSPByType(m_Type, &m_DSP) != sound::kOK)
    {
        // Null marks the unit as missing, so a later GetOrCreateDSP or AddToManager tries again.
        m_DSP = nullptr;
        return;
    }
    // A unit requested while the component is disabled starts bypassed and doesn't affect the
    // sound.
    m_DSP->setBypass(!GetEnabled());
}

sound::DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

// The class ID is checked before the static_cast, which has no check of its own; other components
// give null.
AudioFilter* AudioFilter::FromComponent(Component& component)
{
    return IsDerivedFromClassID(component.GetClassID(), ClassID(AudioFilter))
               ? static_cast<AudioFilter*>(&component)
               : nullptr;
}

// Clearing the pointer makes a second call harmless and lets CreateDSP make a new unit later.
void AudioFilter::ReleaseDSP()
{
    if (m_DSP != nullptr)
        m_DSP->release();
    m_DSP = nullptr;
}

void AudioFilter::CleanupBeforeDestroy()
{
    ReleaseDSP();
    Super::CleanupBeforeDestroy();
}

// Loaded values reach a unit that already exists. Without one, AddToManager sends them when it
// creates the unit.
void AudioFilter::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    Update();
}

// Bypass is lifted last, after the parameters are sent, so the effect doesn't start with the kit's
// defaults. The explicit call is needed because CreateDSP doesn't touch the bypass of a unit made
// earlier.
void AudioFilter::AddToManager()
{
    if (AudioDisabled())
        return;
    CreateDSP();
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

// The unit is kept and only bypassed, so adding the component again reuses it.
void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

// Each pair is a kit parameter index and its value. Values are not stored for later when the unit
// is missing; the fields keep them until the next Update.
void AudioFilter::SendParameters(std::initializer_list<std::pair<int, float>> parameters)
{
    if (m_DSP == nullptr)
        return;
    for (const auto& [index, value] : parameters)
        m_DSP->setParameter(index, value);
}

// --- Chorus ---

AudioChorusFilter::AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = sound::kDSPTypeChorus;
    // The qualified name calls this class's own Reset without virtual dispatch, as a constructor
    // would anyway. Each effect's constructor does the same.
    AudioChorusFilter::Reset();
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The depth shares the 0 to 1 range of the mixes, so it is limited in the same loop.
    for (float* mix : {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Depth})
        *mix = std::clamp(*mix, 0.0f, 1.0f);
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
}

void AudioChorusFilter::Update()
{
    // The numbers are the unit's own parameter indices. Reordering the fields is harmless, but
    // changing a number sends the value to another parameter.
    SendParameters({{0, m_DryMix},
                    {1, m_WetMix1},
                    {2, m_WetMix2},
                    {3, m_WetMix3},
                    {4, m_Delay},
                    {5, m_Rate},
                    {6, m_Depth}});
}

template <class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}
TAVIX_IMPLEMENT_TRANSFER(AudioChorusFilter);

// --- Distortion ---

AudioDistortionFilter::AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = sound::kDSPTypeDistortion;
    AudioDistortionFilter::Reset();
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update()
{
    SendParameters({{0, m_DistortionLevel}});
}

template <class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}
TAVIX_IMPLEMENT_TRANSFER(AudioDistortionFilter);

// --- Echo ---

AudioEchoFilter::AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = sound::kDSPTypeEcho;
    AudioEchoFilter::Reset();
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

// The cast to signed comes before the clamp: a stored 4294967295 becomes -1 and ends at 10, while
// 6000 ends at 5000.
void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored values above the signed range count as negative.
    m_Delay = uint32_t(std::clamp(int32_t(m_Delay), 10, 5000));
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0f, 1.0f);
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix = std::clamp(m_WetMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    // Parameter 2 keeps the kit's default.
    SendParameters({{0, float(m_Delay)}, {1, m_DecayRatio}, {3, m_DryMix}, {4, m_WetMix}});
}

// Wet is transferred before dry, while Update numbers dry first; the two orders are independent.
template <class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}
TAVIX_IMPLEMENT_TRANSFER(AudioEchoFilter);

// --- High-pass ---

AudioHighPassFilter::AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = sound::kDSPTypeHighPass;
    AudioHighPassFilter::Reset();
}

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    ClampCutoffAndResonance(m_CutoffFrequency, m_HighpassResonanceQ);
}

void AudioHighPassFilter::Update()
{
    SendParameters({{0, m_CutoffFrequency}, {1, m_HighpassResonanceQ}});
}

template <class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}
TAVIX_IMPLEMENT_TRANSFER(AudioHighPassFilter);

// --- Low-pass ---

AudioLowPassFilter::AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = sound::kDSPTypeLowPass;
    AudioLowPassFilter::Reset();
}

// The cutoff is set and the old keys are erased before CheckConsistency runs, because it adds a
// default key only to an empty curve. The result is one key at time 0 with value 1 - 5000 / 22000,
// about 0.77.
void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    m_NeedsConversion = false;
    if (m_LowpassLevelCustomCurve.GetKeyCount() > 0)
        m_LowpassLevelCustomCurve.EraseKeys(0, m_LowpassLevelCustomCurve.GetKeyCount());
    AudioLowPassFilter::CheckConsistency();
}

// The curve never stays empty. The cutoff is clamped first, so the default key lies between 0 (at
// 22000) and just under 1 (at 10). Existing keys are left alone, even when the cutoff changes.
void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    ClampCutoffAndResonance(m_CutoffFrequency, m_LowpassResonanceQ);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

// Finishes the upgrade that Transfer flagged: key times stored as distances become fractions of
// the source's maximum distance, so a key at 250 with a maximum of 500 moves to 0.5. This waits
// until here because it needs the AudioSource on the same game object.
void AudioLowPassFilter::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (!m_NeedsConversion || GetGameObjectPtr() == nullptr)
        return;
    auto* source =
        static_cast<AudioSource*>(GetGameObject().QueryComponentDerivedFrom(ClassID(AudioSource)));
    // Without a source, or with a zero distance to divide by, the flag stays set and a later load
    // can still convert the curve.
    if (source == nullptr || source->GetMaxDistance() == 0.0f)
        return;
    m_LowpassLevelCustomCurve.ScaleTimeAxis(1.0f / source->GetMaxDistance());
    // Cleared so that another OnAfterLoad doesn't scale the same keys twice.
    m_NeedsConversion = false;
}

void AudioLowPassFilter::Update()
{
    SendParameters({{0, m_CutoffFrequency}, {1, m_LowpassResonanceQ}});
}

template <class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Only transfer types that offer IsStoredVersionAtMost compile this check. The curve can't be
    // converted here, so the flag passes the work to OnAfterLoad.
    if constexpr (requires { transfer.IsStoredVersionAtMost(2); })
        if (transfer.IsStoredVersionAtMost(2))
            m_NeedsConversion = true;
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    // The stored name has no m_ prefix, unlike the others; it is part of the stored form and can't
    // follow a rename of the field.
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}
TAVIX_IMPLEMENT_TRANSFER(AudioLowPassFilter);

// --- Reverb ---

AudioReverbFilter::AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = sound::kDSPTypeSFXReverb;
    AudioReverbFilter::Reset();
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    // The user preset makes Update send the values set above instead of replacing them.
    m_ReverbPreset = kReverbPresetUser;
}

// The four levels in the loop can only attenuate, with 0 as their top. The reflection and reverb
// levels may go above it, to 1000 and 2000.
void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    for (float* level : {&m_DryLevel, &m_Room, &m_RoomHF, &m_RoomLF})
        *level = std::clamp(*level, -10000.0f, 0.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

// A preset overwrites the fields themselves, not just what is sent, so edits to them last only
// until the next Update. Going back to the user preset keeps the last preset's values as a
// starting point. m_DryLevel is not taken from the preset.
void AudioReverbFilter::Update()
{
    if (IsReverbPreset(m_ReverbPreset))
    {
        const sound::ReverbProperties& p = GetReverbPreset(m_ReverbPreset);
        m_Room = float(p.room);
        m_RoomHF = float(p.roomHF);
        m_RoomLF = float(p.roomLF);
        m_DecayTime = p.decayTime;
        m_DecayHFRatio = p.decayHFRatio;
        m_ReflectionsLevel = float(p.reflections);
        m_ReverbLevel = float(p.reverb);
        m_ReverbDelay = p.reverbDelay;
        m_HFReference = p.hfReference;
        m_LFReference = p.lfReference;
        m_Diffusion = p.diffusion;
        m_Density = p.density;
    }
    // Indices follow the unit's numbering: m_RoomLF is 12, far from m_Room and m_RoomHF at 1 and
    // 2.
    SendParameters({{0, m_DryLevel},
                    {1, m_Room},
                    {2, m_RoomHF},
                    {3, m_DecayTime},
                    {4, m_DecayHFRatio},
                    {5, m_ReflectionsLevel},
                    {6, m_ReflectionsDelay},
                    {7, m_ReverbLevel},
                    {8, m_ReverbDelay},
                    {9, m_Diffusion},
                    {10, m_Density},
                    {11, m_HFReference},
                    {12, m_RoomLF},
                    {13, m_LFReference}});
}

template <class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    // The preset is stored beside the values; if it names a real preset, the Update in OnAfterLoad
    // fills those values from the table again.
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}
TAVIX_IMPLEMENT_TRANSFER(AudioReverbFilter);
