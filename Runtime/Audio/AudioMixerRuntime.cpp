/*
 * Builds the sound kit's channel groups and DSP units from a mixer constant, then keeps them in
 * step with the current snapshot. Build creates and wires the whole tree with its units bypassed,
 * fills the shared states, lets the units run and makes the first update. From then on Update
 * blends the snapshot values, lays the exposed overrides over them and passes on just the values
 * that differ from the last update. Gains reach the mixer thread through the fader states and
 * effect records, so Release frees those only after the units are gone.
 */
#include "Runtime/Audio/AudioMixerRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Foundation/Utilities/Logging.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/Audio/AudioMixerMath.h"
#include "Runtime/Audio/EffectPluginAdapter.h"

namespace
{
// Marks an empty slot in two arrays: an override that is not set, and a last value that was not
// yet sent, which makes a finite value count as changed. An override of minus infinity therefore
// counts as none.
constexpr float kNotSet = -std::numeric_limits<float>::infinity();

// Kit failures are printed and processing goes on.
sound::Result Kit(sound::Result result, int line)
{
    // The result is handed back unchanged, so a caller can report a failure and still branch on
    // it.
    if (result != sound::kOK)
        PrintfConsole("FMOD error in %s line %d: code=%s (%d)\n",
                      "Runtime/Audio/mixer/audiomixerruntime", line, sound::ErrorText(result),
                      int(result));
    return result;
}
// A macro, so that __LINE__ is the line of the failing call and not one inside Kit.
#define MIXER_KIT(call) Kit((call), __LINE__)

// count zeroed Ts from the allocator; null for 0.
template <class T>
T* Zeroed(movira::memory::Allocator& allocator, size_t count)
{
    if (count == 0)
        return nullptr;
    // Even byte arrays are aligned to at least 4. A failed allocation gives null, just as a count
    // of 0 does.
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T) < 4 ? 4 : alignof(T));
    if (memory != nullptr)
        std::memset(memory, 0, sizeof(T) * count);
    return static_cast<T*>(memory);
}

void Free(movira::memory::Allocator& allocator, void* memory)
{
    if (memory != nullptr)
        allocator.Deallocate(memory);
}

// Type 0 also takes the plug-in path, where FindPlugin has nothing for it, so Build reports it as
// an effect that could not be found.
bool IsPluginType(int32_t type)
{
    return type == 0 || type >= kMixerEffectFirstPlugin;
}

// The registered plug-in of the effect, or null; type 0 names none.
EffectPluginHandle* FindPlugin(const AudioMixerConstant& constant, int32_t type, const char** name)
{
    *name = type >= kMixerEffectFirstPlugin ? MixerNameAt(constant.pluginEffectNameBuffer.Get(),
                                                          constant.pluginEffectNameBufferSize,
                                                          uint32_t(type - kMixerEffectFirstPlugin))
                                            : nullptr;
    // An empty string instead of null lets Build print the name in its error message.
    if (*name == nullptr)
    {
        *name = "";
        return nullptr;
    }
    const EffectPluginList plugins = GetRegisteredEffectPlugins(false);
    // The match is by exact name and the first one wins. If none matches, name still holds the
    // wanted name for the caller's message.
    for (int i = 0; i < plugins.count; ++i)
        if (std::strcmp(plugins.handles[i]->GetAdapter()->GetDefinition().name, *name) == 0)
            return plugins.handles[i];
    return nullptr;
}
}  // namespace

// Makes the handle at its first use, so a mixer without ducking or sends creates none for them.
// The handle lives in the mixer's allocator and is shared by all of the mixer's instances of that
// effect, until Release destroys it.
EffectPluginHandle& AudioMixerRuntime::Internal(InternalEffect effect,
                                                movira::memory::Allocator& allocator)
{
    if (m_Internal[effect] == nullptr)
    {
        // Indexed by InternalEffect, so the order must be that of the enumerators.
        static const AudioEffectDefinition& (*const kDefinitions[kInternalEffectCount])() = {
            &EmbeddedFaderDefinition, &VUFaderDefinition, &DuckVolumeDefinition,
            &SendDefinition,          &ReceiveDefinition,
        };
        void* memory = allocator.Allocate(sizeof(EffectPluginHandle), alignof(EffectPluginHandle));
        m_Internal[effect] = new (memory) EffectPluginHandle(kDefinitions[effect](), false);
    }
    return *m_Internal[effect];
}

// Gives null without a group, a snapshot or a system. The constant is kept by pointer and must
// outlive the runtime. The passes below run in a fixed order: slices before units, units before
// the wet and dry paths, and the states before the bypass is lifted.
AudioMixerRuntime* AudioMixerRuntime::Build(const AudioMixerConstant& constant,
                                            sound::System* system,
                                            movira::memory::Allocator& allocator, int startSnapshot,
                                            bool enableSuspend)
{
    if (constant.groupCount == 0 || constant.snapshotCount == 0 || system == nullptr)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(AudioMixerRuntime), alignof(AudioMixerRuntime));
    if (memory == nullptr)
        return nullptr;
    auto* r = new (memory) AudioMixerRuntime();
    r->m_Constant = &constant;
    r->m_GroupCount = constant.groupCount;
    r->m_EffectCount = constant.effectCount;
    // Forced into range: with 3 snapshots, -1 becomes 0 and 7 becomes 2.
    r->m_CurrentSnapshot =
        startSnapshot < 0 ? 0 : std::min(startSnapshot, int(constant.snapshotCount) - 1);
    // The first snapshot's count sizes the value arrays and is used to read the others, so all
    // snapshots must hold as many values.
    r->m_ValueCount = constant.snapshots[0].valueCount;

    const uint32_t groups = r->m_GroupCount;
    r->m_GroupChannelGroups = Zeroed<sound::ChannelGroup*>(allocator, groups);
    r->m_GroupVUFaders = Zeroed<sound::DSP*>(allocator, groups);
    r->m_EmbeddedFaderStates = Zeroed<MixerFaderState>(allocator, groups);
    r->m_VUFaderStates = Zeroed<MixerFaderState>(allocator, groups);
    r->m_GroupMuted = Zeroed<uint8_t>(allocator, groups);
    r->m_Effects = Zeroed<MixerEffectRecord>(allocator, r->m_EffectCount);
    r->m_StartValues = Zeroed<float>(allocator, r->m_ValueCount);
    r->m_OutputValues = Zeroed<float>(allocator, r->m_ValueCount);
    r->m_LastValues = Zeroed<float>(allocator, r->m_ValueCount);
    r->m_Changed = Zeroed<uint8_t>(allocator, r->m_ValueCount);
    r->m_ExposedOverrides = Zeroed<float>(allocator, constant.exposedParameterCount);

    // A muted group with two uses: it is the parent of group 0 until ConnectOutput moves that
    // elsewhere, and it is what GetGroupChannelGroup returns for a muted group.
    MIXER_KIT(system->createChannelGroup("MuteGroup", &r->m_MuteGroup));
    if (r->m_MuteGroup == nullptr)
    {
        // The arrays were zeroed and the handles are still null, so Release can take down this
        // half-built runtime.
        Release(r, system, allocator);
        return nullptr;
    }
    MIXER_KIT(r->m_MuteGroup->setMute(true));

    int sampleRate = 48000, outputChannels = 8;
    if (system->getSoftwareFormat(&sampleRate, nullptr, &outputChannels, nullptr, nullptr,
                                  nullptr) != sound::kOK)
    {
        // Set again, as the failed call may have written to them.
        sampleRate = 48000;
        outputChannels = 8;
    }
    unsigned int bufferLength = 0;
    int bufferCount = 0;
    // A buffer length of 0 makes the slices empty: no side-chain storage is allocated, and the
    // sends are dropped further down.
    if (system->getDSPBufferSize(&bufferLength, &bufferCount) != sound::kOK)
        bufferLength = 0;

    for (uint32_t g = 0; g < groups; ++g)
    {
        // Each group's gain starts out with its VU fader; an embedded fader among the effects
        // takes it over below.
        r->m_VUFaderStates[g].flags = kMixerFaderApplyGain;
        r->m_EmbeddedFaderStates[g].averagingCoefficient =
            1.0f - std::pow(0.01f, 1.0f / (0.3f * float(sampleRate)));
        const char* name =
            MixerNameAt(constant.groupNameBuffer.Get(), constant.groupNameBufferSize, g);
        MIXER_KIT(system->createChannelGroup(name, &r->m_GroupChannelGroups[g]));
    }
    // A second pass, since a group's parent may come later in the list. Group 0 is the master, and
    // its parent index is not read.
    for (uint32_t g = 0; g < groups; ++g)
    {
        sound::ChannelGroup* parent =
            g == 0 ? r->m_MuteGroup
                   : r->m_GroupChannelGroups[constant.groups[g].parentConstantIndex];
        if (parent != nullptr && r->m_GroupChannelGroups[g] != nullptr)
            MIXER_KIT(parent->addGroup(r->m_GroupChannelGroups[g]));
    }

    // Side-chain slices for every effect that reads one.
    const uint32_t sliceLength = uint32_t(std::max(outputChannels, 0)) * bufferLength;
    r->m_SideChainStorage =
        Zeroed<float>(allocator, size_t(constant.numSideChainBuffers) * sliceLength);
    // Counts the slices still free. It starts at 0 without storage, which skips the loop.
    uint32_t slices = r->m_SideChainStorage != nullptr ? constant.numSideChainBuffers : 0;
    for (uint32_t e = 0; e < r->m_EffectCount && slices != 0; ++e)
    {
        const int32_t type = constant.effects[e].type;
        bool target = type == kMixerEffectDuckVolume || type == kMixerEffectReceive;
        if (IsPluginType(type))
        {
            const char* name;
            const EffectPluginHandle* plugin = FindPlugin(constant, type, &name);
            target = plugin != nullptr && (plugin->GetAdapter()->GetDefinition().flags &
                                           kAudioEffectDefinitionIsSideChainTarget) != 0;
        }
        if (!target)
            continue;
        // The decrement comes after the subtraction: with 3 buffers the slices are 3 - 3 = 0, then
        // 1, then 2. A target that comes after the last slice is taken gets none.
        const uint32_t slice = constant.numSideChainBuffers - slices--;
        r->m_Effects[e].sideChainBuffer = r->m_SideChainStorage + size_t(slice) * sliceLength;
        r->m_Effects[e].sideChainLength = sliceLength;
    }

    // Runs after all slices are dealt out, because a send may point at an effect further down the
    // list. An effect that fails here keeps a null unit, and the later loops skip it.
    for (uint32_t e = 0; e < r->m_EffectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectRecord& record = r->m_Effects[e];
        const uint32_t group = effect.groupConstantIndex;
        sound::DSP* unit = nullptr;
        int kitType = 0;
        switch (effect.type)
        {
            // The record itself is passed as the effect's data; DuckCreate reads the slice length
            // from it, so that must be set already.
            case kMixerEffectDuckVolume:
                unit = r->Internal(kDuckVolume, allocator)
                           .CreateInstance(system, &record, record.sideChainBuffer,
                                           record.sideChainLength);
                break;
            case kMixerEffectReceive:
                unit = r->Internal(kReceive, allocator)
                           .CreateInstance(system, &record, record.sideChainBuffer,
                                           record.sideChainLength);
                break;
            case kMixerEffectSend:
            {
                const uint32_t target = effect.sendTargetEffectIndex;
                if (target == kMixerNoIndex || r->m_Effects[target].sideChainBuffer == nullptr)
                    continue;  // no receiver: dropped without a word
                record.sideChainBuffer = r->m_Effects[target].sideChainBuffer;
                record.sideChainLength = r->m_Effects[target].sideChainLength;
                // The unit adds into the target's slice (it is not a target, so
                // the adapter never clears it).
                unit = r->Internal(kSend, allocator)
                           .CreateInstance(system, &record, record.sideChainBuffer,
                                           record.sideChainLength);
                break;
            }
            case kMixerEffectEmbeddedFader:
                // Hands the group's gain from the VU fader to this unit. If both kept the flag,
                // the volume would be applied twice.
                r->m_EmbeddedFaderStates[group].flags |= kMixerFaderApplyGain;
                r->m_VUFaderStates[group].flags &= ~kMixerFaderApplyGain;
                unit = r->Internal(kEmbeddedFader, allocator)
                           .CreateInstance(system, &r->m_EmbeddedFaderStates[group], nullptr);
                break;
            default:
                if (IsPluginType(effect.type))
                {
                    const char* name;
                    EffectPluginHandle* plugin = FindPlugin(constant, effect.type, &name);
                    if (plugin != nullptr)
                        unit = plugin->CreateInstance(system, nullptr, record.sideChainBuffer,
                                                      record.sideChainLength);
                    // Covers both a plug-in that is not registered and one that made no unit. The
                    // continue keeps the general message below from being printed as well.
                    if (unit == nullptr)
                    {
                        ErrorString(
                            FormatString("Audio effect %s could not be found. Check that the "
                                         "project contains the correct native audio plugin "
                                         "libraries and that the importer settings are set up "
                                         "correctly.",
                                         plugin != nullptr
                                             ? plugin->GetAdapter()->GetDefinition().name
                                             : name)
                                .c_str());
                        continue;
                    }
                }
                else
                {
                    // A negative type that no case above took is created as kit type 1; other
                    // types go to the kit unchanged.
                    kitType = effect.type < 0 ? 1 : effect.type;
                    if (system->createDSPByType(kitType, &unit) != sound::kOK)
                        ErrorString("Could not initialise internal audio effect");
                }
                break;
        }
        if (unit == nullptr)
        {
            ErrorString(FormatString("AudioMixer: Instantiation of DSP effect of type %d failed. "
                                     "The target platform does not seem to support it.\n",
                                     kitType)
                            .c_str());
            continue;
        }
        record.unit = unit;
        // Bypassed before it joins the group, so that it does not process while its state is still
        // being filled.
        MIXER_KIT(unit->setBypass(true));
        if (sound::ChannelGroup* channelGroup = r->m_GroupChannelGroups[group])
            MIXER_KIT(channelGroup->addDSP(unit, nullptr));
    }

    for (uint32_t g = 0; g < groups; ++g)
    {
        MixerFaderState& state = r->m_VUFaderStates[g];
        // A group whose gain went to an embedded fader and that is not metered needs no VU fader.
        if ((state.flags & (kMixerFaderApplyGain | kMixerFaderMetering)) == 0)
            continue;
        sound::DSP* fader =
            r->Internal(kVUFader, allocator).CreateInstance(system, &state, nullptr);
        r->m_GroupVUFaders[g] = fader;
        if (fader == nullptr)
            continue;
        MIXER_KIT(fader->setBypass(true));
        if (r->m_GroupChannelGroups[g] != nullptr)
            MIXER_KIT(r->m_GroupChannelGroups[g]->addDSP(fader, nullptr));
    }

    // Wet/dry paths: the unit's input is also connected straight to its output.
    for (uint32_t e = 0; e < r->m_EffectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectRecord& record = r->m_Effects[e];
        // Ducking, receive and send get no dry path: their connections stay null, and Update then
        // changes only the record's level, which a send uses as its amount.
        if (effect.type == kMixerEffectDuckVolume || effect.type == kMixerEffectReceive ||
            effect.type == kMixerEffectSend || record.unit == nullptr ||
            effect.wetMixLevelIndex == kMixerNoIndex)
            continue;
        sound::DSP* input = nullptr;
        sound::DSP* output = nullptr;
        // Looked up once all units are in the chain, so that these are the unit's final
        // neighbours. On a failure the dry connection stays null, which Update checks for.
        if (MIXER_KIT(record.unit->getInput(0, &input, nullptr)) != sound::kOK ||
            MIXER_KIT(record.unit->getOutput(0, &output, &record.wetConnection)) != sound::kOK)
            continue;
        MIXER_KIT(output->addInput(input, &record.dryConnection));
    }
    // An effect without a wet level keeps this value, so a send without one adds its input at full
    // strength.
    for (uint32_t e = 0; e < r->m_EffectCount; ++e)
        r->m_Effects[e].level = r->m_Effects[e].unit != nullptr ? 1.0f : 0.0f;

    std::copy_n(constant.snapshots[0].values.Get(), r->m_ValueCount, r->m_StartValues);
    // Makes the first update send every finite value to the kit, although nothing has changed yet.
    std::fill_n(r->m_LastValues, r->m_ValueCount, kNotSet);
    r->ClearAllExposedOverrides();
    // A finished transition with no duration: the first update goes straight to the start
    // snapshot's values.
    r->m_Progress = 1.0f;
    r->m_Duration = 0.0f;

    // The mixer thread reads the fader states once their units stop being
    // bypassed: every plain write to them comes before that.
    if (enableSuspend)
        r->m_VUFaderStates[0].flags |= kMixerFaderSuspendDetection;
    for (uint32_t e = 0; e < r->m_EffectCount; ++e)
        if (r->m_Effects[e].unit != nullptr)
            MIXER_KIT(r->m_Effects[e].unit->setBypass(false));
    for (uint32_t g = 0; g < groups; ++g)
        if (r->m_GroupVUFaders[g] != nullptr)
            MIXER_KIT(r->m_GroupVUFaders[g]->setBypass(false));
    // The threshold of 10000 lies far above the zeroed level and the countdown is still 0, so with
    // suspending enabled a mixer in which nothing plays starts out suspended.
    r->Update(system, 0.0f, 10000.0f);
    return r;
}

// The order matters. Units and channel groups go first and the kit gets an update; only then are
// the handles, states and slices freed, as the units' callbacks work on them. Null is accepted,
// and so is a runtime that Build gave up on.
void AudioMixerRuntime::Release(AudioMixerRuntime* r, sound::System* system,
                                movira::memory::Allocator& allocator)
{
    if (r == nullptr)
        return;
    for (uint32_t e = 0; e < r->m_EffectCount && r->m_Effects != nullptr; ++e)
        if (r->m_Effects[e].unit != nullptr)
            MIXER_KIT(r->m_Effects[e].unit->release());
    for (uint32_t g = 0; g < r->m_GroupCount; ++g)
    {
        if (r->m_GroupVUFaders != nullptr && r->m_GroupVUFaders[g] != nullptr)
            MIXER_KIT(r->m_GroupVUFaders[g]->release());
        if (r->m_GroupChannelGroups != nullptr && r->m_GroupChannelGroups[g] != nullptr)
            MIXER_KIT(r->m_GroupChannelGroups[g]->release());
    }
    if (r->m_MuteGroup != nullptr)
        MIXER_KIT(r->m_MuteGroup->release());
    if (system != nullptr)
        MIXER_KIT(system->update());
    for (EffectPluginHandle*& handle : r->m_Internal)
        if (handle != nullptr)
        {
            // Made with placement new in the allocator's memory, so the destructor is called by
            // hand before the memory is returned; the runtime itself is treated the same way
            // below.
            handle->~EffectPluginHandle();
            Free(allocator, handle);
        }
    for (void* array :
         {static_cast<void*>(r->m_GroupChannelGroups), static_cast<void*>(r->m_GroupVUFaders),
          static_cast<void*>(r->m_EmbeddedFaderStates), static_cast<void*>(r->m_VUFaderStates),
          static_cast<void*>(r->m_GroupMuted), static_cast<void*>(r->m_Effects),
          static_cast<void*>(r->m_StartValues), static_cast<void*>(r->m_OutputValues),
          static_cast<void*>(r->m_LastValues), static_cast<void*>(r->m_Changed),
          static_cast<void*>(r->m_ExposedOverrides), static_cast<void*>(r->m_SideChainStorage)})
        Free(allocator, array);
    r->~AudioMixerRuntime();
    Free(allocator, r);
}

// Works in stages: advance the transition, blend all values, apply the overrides, mark what
// changed, send it on, and last decide on suspending. The stages must stay in this order, as each
// one reads what the one before it wrote.
void AudioMixerRuntime::Update(sound::System* system, float deltaTime, float suspendThreshold)
{
    (void)system;
    const AudioMixerConstant& constant = *m_Constant;
    // With a duration of 2 s and steps of 0.5 s the progress grows by 0.25 and ends at the fourth
    // update. The cut at 1 keeps the blend from running past its target.
    m_Progress = m_Duration <= 0.0f ? 1.0f : m_Progress + deltaTime / m_Duration;
    m_Progress = std::min(m_Progress, 1.0f);

    const SnapshotConstant& snapshot = constant.snapshots[m_CurrentSnapshot];
    const float* target = snapshot.values.Get();
    // At progress 0.25, -20 to 0 gives -15. Equal ends skip the arithmetic, which keeps a steady
    // value bit for bit the same and so unchanged.
    for (uint32_t i = 0; i < m_ValueCount; ++i)  // linear unless listed below
        m_OutputValues[i] = m_StartValues[i] == target[i]
                                ? target[i]
                                : m_StartValues[i] + m_Progress * (target[i] - m_StartValues[i]);
    // Replaces the linear result for the listed values only. The test for equal ends is repeated
    // so that a steady value stays exact on these curves too.
    for (uint32_t k = 0; k < snapshot.transitionCount; ++k)
    {
        const uint32_t i = snapshot.transitionIndices[k];
        if (m_StartValues[i] != target[i])
            m_OutputValues[i] = MixerTransitionValue(snapshot.transitionTypes[k], m_Progress,
                                                     m_StartValues[i], target[i]);
    }
    // Applied after both blends, so an override wins over the snapshot until it is cleared, even
    // during a transition.
    for (uint32_t i = 0; i < constant.exposedParameterCount; ++i)
        if (m_ExposedOverrides[i] != kNotSet)
            m_OutputValues[constant.exposedParameterIndices[i]] = m_ExposedOverrides[i];
    for (uint32_t i = 0; i < m_ValueCount; ++i)
        m_Changed[i] = m_OutputValues[i] != m_LastValues[i];

    // The gains of the changed group volumes, worked out a batch at a time (the
    // conversions are independent, so they overlap), then handed to the
    // faders. The fader applies the gain; the channel group's volume factor is
    // left at 1, as the kit would apply it to the group's signal again.
    constexpr uint32_t kBatch = 32;
    float decibels[kBatch];
    float gains[kBatch];
    uint32_t changedGroups[kBatch];
    for (uint32_t first = 0; first < m_GroupCount; first += kBatch)
    {
        // 70 groups go in batches of 32, 32 and 6. Only changed volumes are packed into the
        // arrays, so changedGroups is needed to get from a packed position back to the group.
        const uint32_t end = std::min(first + kBatch, m_GroupCount);
        uint32_t count = 0;
        for (uint32_t g = first; g < end; ++g)
        {
            const uint32_t volume = constant.groups[g].volumeIndex;
            if (m_Changed[volume])
            {
                decibels[count] = m_OutputValues[volume];
                changedGroups[count++] = g;
            }
        }
        MixerGainsOfDecibels(decibels, gains, count);
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t g = changedGroups[k];
            // Both states are tried because either fader may hold the group's gain. FaderProcess
            // ramps to the new target, so nothing has to be smoothed here.
            for (MixerFaderState* state : {&m_EmbeddedFaderStates[g], &m_VUFaderStates[g]})
                if ((LoadMixerWord(state->flags) & kMixerFaderApplyGain) != 0)
                    StoreMixerWord(state->targetGain, gains[k]);
        }
    }
    for (uint32_t g = 0; g < m_GroupCount; ++g)
    {
        const GroupConstant& group = constant.groups[g];
        if (m_Changed[group.pitchIndex] && m_GroupChannelGroups[g] != nullptr)
            MIXER_KIT(m_GroupChannelGroups[g]->setPitch(m_OutputValues[group.pitchIndex]));
    }

    for (uint32_t e = 0; e < m_EffectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectRecord& record = m_Effects[e];
        if (record.unit == nullptr)
            continue;
        if (effect.wetMixLevelIndex != kMixerNoIndex && m_Changed[effect.wetMixLevelIndex])
        {
            const float level = MixerGainOfDecibels(m_OutputValues[effect.wetMixLevelIndex]);
            // Stored as a mixer word because a send's callback reads the level on the mixer
            // thread.
            StoreMixerWord(record.level, level);
            if (record.wetConnection != nullptr)
            {
                MIXER_KIT(record.wetConnection->setMix(level));
                if (record.dryConnection != nullptr)
                {
                    // The preceding effect's linear level read as if in dB.
                    float p = 1.0f;
                    if (effect.prevEffectIndex != kMixerNoIndex &&
                        m_Effects[effect.prevEffectIndex].dryConnection != nullptr)
                        p = MixerGainOfDecibels(m_Effects[effect.prevEffectIndex].level);
                    MIXER_KIT(record.dryConnection->setMix((1.0f - level) * p));
                }
            }
            // The bypass depends on the level, so it is decided again whenever the level changes.
            ApplyBypass(e);
        }
        // The position in the effect's own list is the unit's parameter number; the entry says
        // which mixer value feeds it.
        for (uint32_t j = 0; j < effect.parameterCount; ++j)
        {
            const uint32_t index = effect.parameterIndices[j];
            if (m_Changed[index])
                MIXER_KIT(record.unit->setParameter(int(j), m_OutputValues[index]));
        }
    }
    // Only now, after all changed values have been passed on, do they become the ones to compare
    // with next time.
    std::copy_n(m_OutputValues, m_ValueCount, m_LastValues);

    // Without suspend detection the mixer is never suspended and the countdown
    // is never read, so there is nothing to wake and the tree need not be walked.
    MixerFaderState& master = m_VUFaderStates[0];
    if ((LoadMixerWord(master.flags) & kMixerFaderSuspendDetection) == 0)
        return;
    // While something plays, each update sets the countdown back to a full second in SetSuspended.
    // After the last sound FaderProcess counts it down, and the mixer is suspended once it is 0
    // and the level is under the threshold, which leaves room for effect tails.
    if (IsAnythingPlaying(m_GroupChannelGroups[0]))
        SetSuspended(false);
    else if (LoadMixerWord(master.level) < suspendThreshold && LoadMixerWord(master.countdown) == 0)
    {
        // -1 differs from the 0 tested above, so a suspended mixer is not suspended again at each
        // update.
        StoreMixerWord(master.countdown, -1);
        SetSuspended(true);
    }
}

// The unit must exist; both callers check that. Level 0, the group's switch or the effect's own
// switch bypasses an effect of type 0 or above. For a negative type the switches count for
// nothing, and only a send at level 0 is bypassed.
void AudioMixerRuntime::ApplyBypass(uint32_t e)
{
    const EffectConstant& effect = m_Constant->effects[e];
    const MixerEffectRecord& record = m_Effects[e];
    const float level = record.level;
    const bool wanted =
        (level == 0.0f || m_Constant->groups[effect.groupConstantIndex].bypassEffects ||
         effect.bypass) &&
        (effect.type >= 0 || (level == 0.0f && effect.type == kMixerEffectSend));
    bool bypassed = false;
    // Asks first, so the kit is not called for a state it already has.
    if (MIXER_KIT(record.unit->getBypass(&bypassed)) == sound::kOK && bypassed != wanted)
        MIXER_KIT(record.unit->setBypass(wanted));
}

// For a change of the bypass switches, which Update would not notice: it looks at the bypass only
// when a wet level changes.
void AudioMixerRuntime::ApplyEffectBypass()
{
    for (uint32_t e = 0; e < m_EffectCount; ++e)
        if (m_Effects[e].unit != nullptr)
            ApplyBypass(e);
}

// A new snapshot starts from the values last sent out, overrides included, so a transition cut
// short goes on from where it stood. For the snapshot already current only the duration changes:
// halfway through, a new duration of 4 s leaves 2 s to go. The index is not checked here and must
// be valid, as Update reads that snapshot.
void AudioMixerRuntime::StartTransition(int snapshot, float duration)
{
    if (snapshot != m_CurrentSnapshot)
    {
        std::copy_n(m_OutputValues, m_ValueCount, m_StartValues);
        m_Progress = 0.0f;
        m_CurrentSnapshot = snapshot;
    }
    m_Duration = duration;
}

void AudioMixerRuntime::ClearExposedOverride(int index)
{
    // Takes effect at the next Update, which goes back to the snapshot's value at once, without a
    // blend.
    m_ExposedOverrides[index] = kNotSet;
}

void AudioMixerRuntime::ClearAllExposedOverrides()
{
    std::fill_n(m_ExposedOverrides, m_Constant->exposedParameterCount, kNotSet);
}

// Null if the mixer has no such group. For a muted group the answer is the mute group, so a caller
// that keeps the result has to ask again after the muting changes.
sound::ChannelGroup* AudioMixerRuntime::GetGroupChannelGroup(const GUID& guid) const
{
    const int group = FindMixerGroupByGUID(*m_Constant, guid);
    if (group < 0)
        return nullptr;
    return m_GroupMuted[group] != 0 ? m_MuteGroup : m_GroupChannelGroups[group];
}

void AudioMixerRuntime::ConnectOutput(sound::ChannelGroup* target)
{
    // Takes the master group out of the mute group in which Build placed it; until then the mixer
    // is silent.
    if (target != nullptr && m_GroupChannelGroups[0] != nullptr)
        MIXER_KIT(target->addGroup(m_GroupChannelGroups[0]));
}

// Leaves the kit's channel group alone: the stored byte changes what GetGroupChannelGroup answers,
// and the group's plug-in effects are told through their states.
void AudioMixerRuntime::SetGroupMuted(uint32_t group, bool muted)
{
    m_GroupMuted[group] = muted;
    for (uint32_t e = 0; e < m_EffectCount; ++e)
    {
        const EffectConstant& effect = m_Constant->effects[e];
        // Only plug-in units are let through, as the cast below relies on their user data being an
        // AudioEffectState.
        if (effect.groupConstantIndex != group || !IsPluginType(effect.type) ||
            m_Effects[e].unit == nullptr)
            continue;
        void* userData = nullptr;
        if (m_Effects[e].unit->getUserData(&userData) != sound::kOK || userData == nullptr)
            continue;
        SetEffectStateMuted(*static_cast<AudioEffectState*>(userData), muted);
    }
}

// Switches the master group's head unit on or off. Does nothing if the group or its head is not
// available.
void AudioMixerRuntime::SetSuspended(bool suspend)
{
    sound::ChannelGroup* master = m_GroupChannelGroups[0];
    sound::DSP* head = nullptr;
    if (master == nullptr || master->getDSPHead(&head) != sound::kOK || head == nullptr)
        return;
    bool active = false;
    // Only a head that is already active gets its countdown renewed; one just being woken gets it
    // at the next update, if something still plays.
    if (MIXER_KIT(head->getActive(&active)) == sound::kOK && active && !suspend)
    {
        sound::System* system = nullptr;
        int sampleRate = 48000;
        if (head->getSystemObject(&system) == sound::kOK && system != nullptr)
            MIXER_KIT(system->getSoftwareFormat(&sampleRate, nullptr, nullptr, nullptr, nullptr,
                                                nullptr));
        // One second in sample frames, the unit in which FaderProcess counts down; 48000 stands in
        // if the kit gives no rate.
        StoreMixerWord(m_VUFaderStates[0].countdown, int32_t(sampleRate));
    }
    MIXER_KIT(head->setActive(!suspend));
}

bool AudioMixerRuntime::IsAnythingPlaying(sound::ChannelGroup* group)
{
    // The kit keeps a count of the channels playing in each group's tree, so
    // one call answers for the whole tree, however many groups it holds.
    bool playing = false;
    // A null group or a failed call counts as not playing.
    return group != nullptr && group->isPlaying(&playing) == sound::kOK && playing;
}
