#pragma once
// The live form of one audio mixer: a kit channel group per mixer group
// (nested like the groups), the units of every effect in the group chains, a
// fader per group, and the table of float values that snapshots fill. Each
// frame it advances the snapshot transition, lays exposed overrides over the
// result, pushes only the values that changed to the kit and suspends the
// mixer while nothing plays into it. Everything is allocated once, at build,
// from the mixer's allocator. Main thread only; the fader states and effect
// records are shared with the units on the kit's mixer thread.

#include <cstdint>

#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Audio/AudioMixerEffects.h"

struct AudioMixerConstant;
class EffectPluginHandle;
struct GUID;
namespace sound
{
class ChannelGroup;
class System;
}  // namespace sound

class AudioMixerRuntime
{
public:
    // Null for a constant without groups or without snapshots, or when the
    // kit gives no channel group for the mute group.
    static AudioMixerRuntime* Build(const AudioMixerConstant& constant, sound::System* system,
                                    movira::memory::Allocator& allocator, int startSnapshot,
                                    bool enableSuspend);
    static void Release(AudioMixerRuntime* runtime, sound::System* system,
                        movira::memory::Allocator& allocator);

    // suspendThreshold is a power ratio; 0 never suspends.
    void Update(sound::System* system, float deltaTime, float suspendThreshold);
    void StartTransition(int snapshot, float duration);

    void SetExposedOverride(int index, float value) { m_ExposedOverrides[index] = value; }
    void ClearExposedOverride(int index);
    void ClearAllExposedOverrides();

    // Null for a GUID the constant does not hold; the mute group for a muted group.
    sound::ChannelGroup* GetGroupChannelGroup(const GUID& guid) const;
    void ConnectOutput(sound::ChannelGroup* target);
    void SetGroupMuted(uint32_t group, bool muted);
    // The bypass rule for every effect with a unit, changed or not.
    void ApplyEffectBypass();
    void SetSuspended(bool suspend);
    static bool IsAnythingPlaying(sound::ChannelGroup* group);

    sound::ChannelGroup* GetMuteGroup() const { return m_MuteGroup; }
    sound::ChannelGroup* GetGroup(uint32_t group) const { return m_GroupChannelGroups[group]; }
    const MixerEffectRecord& GetEffect(uint32_t effect) const { return m_Effects[effect]; }
    const MixerFaderState& GetVUFaderState(uint32_t group) const { return m_VUFaderStates[group]; }
    float GetOutputValue(uint32_t index) const { return m_OutputValues[index]; }
    int GetCurrentSnapshot() const { return m_CurrentSnapshot; }
    float GetProgress() const { return m_Progress; }
    float GetDuration() const { return m_Duration; }

private:
    // The internal effects' unit makers, made on first need.
    enum InternalEffect
    {
        kEmbeddedFader,
        kVUFader,
        kDuckVolume,
        kSend,
        kReceive,
        kInternalEffectCount
    };
    EffectPluginHandle& Internal(InternalEffect effect, movira::memory::Allocator& allocator);
    void ApplyBypass(uint32_t effect);

    const AudioMixerConstant* m_Constant = nullptr;
    uint32_t m_GroupCount = 0;
    uint32_t m_EffectCount = 0;
    uint32_t m_ValueCount = 0;
    sound::ChannelGroup** m_GroupChannelGroups = nullptr;
    sound::DSP** m_GroupVUFaders = nullptr;
    MixerFaderState* m_EmbeddedFaderStates = nullptr;
    MixerFaderState* m_VUFaderStates = nullptr;
    MixerEffectRecord* m_Effects = nullptr;
    float* m_StartValues = nullptr;
    float* m_OutputValues = nullptr;
    float* m_LastValues = nullptr;
    uint8_t* m_Changed = nullptr;
    float* m_ExposedOverrides = nullptr;
    float m_Progress = 1.0f;
    float m_Duration = 0.0f;
    int m_CurrentSnapshot = 0;
    uint8_t* m_GroupMuted = nullptr;
    sound::ChannelGroup* m_MuteGroup = nullptr;
    float* m_SideChainStorage = nullptr;
    EffectPluginHandle* m_Internal[kInternalEffectCount] = {};
};
