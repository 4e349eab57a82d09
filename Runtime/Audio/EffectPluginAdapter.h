#pragma once
// Effect plug-ins as kit units: an adapter turns an AudioEffectDefinition into a
// kit unit description whose callbacks forward to the definition's; a handle
// makes units from it, each with its AudioEffectState. The registry keeps one
// handle for each effect the registered native plug-ins define.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioEffectDefinition.h"

class EffectPluginAdapter
{
public:
    // Made with one reference.
    explicit EffectPluginAdapter(const AudioEffectDefinition& definition);
    EffectPluginAdapter(const EffectPluginAdapter&) = delete;
    EffectPluginAdapter& operator=(const EffectPluginAdapter&) = delete;

    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Frees the adapter with its last reference.
    void Release();

    const AudioEffectDefinition& GetDefinition() const { return m_Definition; }
    sound::DSPDescription& GetDescription() { return m_Description; }
    int GetReferenceCount() const { return m_References.load(); }

    // Adapters alive in the process (tests).
    static int GetLiveCount();

    // Only Release destroys it.
    ~EffectPluginAdapter();

private:
    std::atomic<int> m_References{1};
    AudioEffectDefinition m_Definition;
    std::vector<AudioEffectParameterDefinition> m_Parameters;
    std::vector<sound::DSPParameterDesc> m_ParameterDescriptions;
    std::vector<std::string> m_DescriptionTexts;
    sound::DSPDescription m_Description;
};

class EffectPluginHandle
{
public:
    EffectPluginHandle(const AudioEffectDefinition& definition, bool withInstanceList);
    // With an instance list, releases every unit made from it (their release
    // callbacks free the states); without one, their owners release them.
    ~EffectPluginHandle();
    EffectPluginHandle(const EffectPluginHandle&) = delete;
    EffectPluginHandle& operator=(const EffectPluginHandle&) = delete;

    // A unit of the kit: by the built-in type when the handle has one, else with
    // a new state on `hostState`; null when the kit refuses it (nothing is left).
    // `sideChainLength` is the floats `sideChainBuffer` holds.
    sound::DSP* CreateInstance(sound::System* system, void* effectData, float* sideChainBuffer,
                               uint32_t sideChainLength = 0);

    EffectPluginAdapter* GetAdapter() const { return m_Adapter; }
    int GetBuiltInType() const { return m_BuiltInType; }
    void SetBuiltInType(int type) { m_BuiltInType = type; }
    bool seen = true;

private:
    EffectPluginAdapter* m_Adapter;
    int m_BuiltInType = 0;
    bool m_HasInstanceList;
    AudioEffectState m_InstanceList{};  // the list head; linked to itself when empty
};

// Sets or clears the muted bit of a unit's state on the main thread while the
// mixer thread may copy the host's bits into the same flag word.
void SetEffectStateMuted(AudioEffectState& state, bool muted);

// The handles of the registered plug-ins' effects, refreshed from the native
// plug-in list: none when audio is disabled.
struct EffectPluginList
{
    EffectPluginHandle** handles;
    int count;
};
EffectPluginList GetRegisteredEffectPlugins(bool audioDisabled);
// Destroys every registered handle (shutdown and tests).
void ClearRegisteredEffectPlugins();
