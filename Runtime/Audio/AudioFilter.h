#pragma once
// The built-in audio filters: components that put one kit effect unit each
// into the chain of the audio source or listener on their game object. The
// base owns the unit (made on the first enable or chain request), keeps it
// bypassed while the component is disabled, and on enable and load has the
// subclass push its settings to the unit (Update). Settings changed in data
// are heard from the next enable or load. Main thread only.

#include <cstdint>

#include "Foundation/Math/AnimationCurve.h"
#include "Kits/Sound/SoundTypes.h"
#include "Runtime/ObjectModel/Behaviour.h"

class AudioFilter : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioFilter, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    // The type of a member that makes no unit.
    static constexpr int kNoUnit = 65536;

    explicit AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    // Registration by state, then the settings reach the unit.
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Makes the unit when missing, pushes the settings, stops bypassing.
    void AddToManager() override;
    // Bypasses the unit.
    void RemoveFromManager() override;

    // Hosts assembling their chains: the unit, made when missing (may be null).
    sound::DSP* GetOrCreateDSP();
    sound::DSP* GetDSP() const { return m_DSP; }
    // Hosts tearing down: the unit goes; the next request makes it again.
    void ReleaseDSP();
    int GetType() const { return m_Type; }
    // The component as a built-in filter, else null.
    static AudioFilter* FromComponent(Component& component);

protected:
    ~AudioFilter() override = default;
    // Nothing with audio disabled, a unit already made or no unit type; a
    // failed creation leaves none.
    void CreateDSP();
    // Sends each value to the unit in order; nothing without a unit.
    void SendParameters(std::initializer_list<std::pair<int, float>> parameters);

    int m_Type = kNoUnit;
    sound::DSP* m_DSP = nullptr;
};

class AudioChorusFilter : public AudioFilter
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3;
    float m_Delay;  // milliseconds
    float m_Rate;   // Hz
    float m_Depth;

protected:
    ~AudioChorusFilter() override = default;
};

class AudioDistortionFilter : public AudioFilter
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DistortionLevel;

protected:
    ~AudioDistortionFilter() override = default;
};

class AudioEchoFilter : public AudioFilter
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    uint32_t m_Delay;  // milliseconds
    float m_DecayRatio;
    float m_DryMix;
    float m_WetMix;

protected:
    ~AudioEchoFilter() override = default;
};

class AudioHighPassFilter : public AudioFilter
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_CutoffFrequency;  // Hz
    float m_HighpassResonanceQ;

protected:
    ~AudioHighPassFilter() override = default;
};

class AudioLowPassFilter : public AudioFilter
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    // Old data next to an audio source: the curve's times become fractions of
    // the source's maximum distance.
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Reset() override;
    // After the clamps, a curve without keys gets (0, 1 − cutoff / 22000).
    void CheckConsistency() override;
    void Update() override;

    float m_CutoffFrequency;  // Hz
    float m_LowpassResonanceQ;
    // The cutoff over the normalised distance to the listener; the audio
    // source drives the cutoff from it when it has two or more keys.
    AnimationCurve m_LowpassLevelCustomCurve;
    // Stored before the curve's times were normalised.
    bool m_NeedsConversion = false;

protected:
    ~AudioLowPassFilter() override = default;
};

class AudioReverbFilter : public AudioFilter
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    // A preset 0..26 first replaces the fields it covers; then the unit gets
    // parameters 0..13.
    void Update() override;

    float m_DryLevel;  // hundredths of a decibel
    float m_Room;
    float m_RoomHF;
    float m_RoomRolloff;  // never sent
    float m_DecayTime;    // seconds
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReflectionsDelay;  // seconds
    float m_ReverbLevel;
    float m_ReverbDelay;  // seconds
    float m_Diffusion;    // percent
    float m_Density;      // percent
    float m_HFReference;  // Hz
    float m_RoomLF;
    float m_LFReference;  // Hz
    int m_ReverbPreset;

protected:
    ~AudioReverbFilter() override = default;
};
