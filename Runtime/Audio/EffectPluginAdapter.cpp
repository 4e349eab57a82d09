// Effect plug-ins as kit units, and the registry of the registered plug-ins'
// effects.

#include "Runtime/Audio/EffectPluginAdapter.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Audio/AudioHostState.h"
#include "Runtime/Audio/AudioMixerEffects.h"
#include "Runtime/GfxDevice/NativePluginList.h"

namespace
{
// Raised in the adapter's constructor and lowered in its destructor. An adapter can outlive its
// handle, because each effect state holds a reference to it too.
std::atomic<int> s_LiveAdapters{0};

// The state of a unit: none when its user data is gone.
AudioEffectState* StateOf(sound::DSPState* dspState)
{
    void* userData = nullptr;
    // KitRelease clears the user data before it frees the state, so a callback that comes later
    // finds null here and answers with an invalid handle.
    if (!dspState || !dspState->instance ||
        dspState->instance->getUserData(&userData) != sound::kOK)
        return nullptr;
    return static_cast<AudioEffectState*>(userData);
}

// The state's flag word is shared with the main thread, which sets and clears
// the muted bit in it (SetEffectStateMuted): the host's bits go in by a
// compare-exchange, and only when they changed, so neither side loses the
// other's bits.
void CopyFromHost(AudioEffectState* state)
{
    AudioHostState* host = state->hostState;
    const uint32_t hostBits = LoadAudioHostWord(host->flags) & kAudioEffectStateHostFlags;
    std::atomic_ref<uint32_t> flags(state->flags);
    uint32_t old = flags.load(std::memory_order_relaxed);
    // A failed exchange reloads `old`, so a muted bit set in the meantime is merged on the next
    // try. The loop also ends without a write once the host's bits already match. Relaxed order is
    // enough, as no other data is published through this word.
    while ((old & kAudioEffectStateHostFlags) != hostBits &&
           !flags.compare_exchange_weak(old,
                                        (old & ~uint32_t(kAudioEffectStateHostFlags)) | hostBits,
                                        std::memory_order_relaxed))
    {
    }
    state->currentDSPTick = host->tick;
    state->sampleRate = LoadAudioHostWord(host->sampleRate);
}

// Any nonzero plug-in result becomes the same kit error, so the plug-in's own code is not passed
// on. Callers hand in 0 for a callback the plug-in lacks, which counts as success.
sound::Result Answer(int result)
{
    return result == 0 ? sound::kOK : sound::kErrUnsupported;
}

// The list is a ring, so there are no end cases: in A, S, B the neighbours A and B are joined and
// S is linked to itself. That makes a second call harmless, which matters because the handle's
// destructor may unlink a state that FreeState unlinks again later. A state that was never listed
// is linked to itself from the start.
void Unlink(AudioEffectState* state)
{
    state->previousInstance->nextInstance = state->nextInstance;
    state->nextInstance->previousInstance = state->previousInstance;
    state->previousInstance = state->nextInstance = state;
}

void FreeState(AudioEffectState* state)
{
    Unlink(state);
    // Read before the state is deleted. The adapter is released last, since this may be its final
    // reference and would then delete it.
    EffectPluginAdapter* adapter = state->adapter;
    TAVIX_DELETE(state, kMemAudio);
    adapter->Release();
}

sound::Result KitCreate(sound::DSPState* dspState)
{
    AudioEffectState* state = StateOf(dspState);
    if (!state)
        return sound::kErrInvalidHandle;
    // Done before the plug-in's create callback, so that it already sees the current tick and
    // sample rate. The state's unit pointer is not set at this point; CreateInstance stores it
    // after createDSP returns.
    CopyFromHost(state);
    const AudioEffectDefinition& definition = state->adapter->GetDefinition();
    int result = definition.create ? definition.create(state) : 0;
    dspState->pluginData = state;
    return Answer(result);
}

sound::Result KitRelease(sound::DSPState* dspState)
{
    AudioEffectState* state = StateOf(dspState);
    if (!state)
        return sound::kErrInvalidHandle;
    // Cleared first, so that a further call on this unit finds no state instead of freeing it
    // twice. The plug-in's release callback still gets a live state, and only its integer result
    // is used after FreeState.
    dspState->instance->setUserData(nullptr);
    const AudioEffectDefinition& definition = state->adapter->GetDefinition();
    int result = definition.release ? definition.release(state) : 0;
    FreeState(state);
    return Answer(result);
}

// Only the plug-in's callback runs: the side-chain buffer and the record of the previous block
// stay as they are.
sound::Result KitReset(sound::DSPState* dspState)
{
    AudioEffectState* state = StateOf(dspState);
    if (!state)
        return sound::kErrInvalidHandle;
    const AudioEffectDefinition& definition = state->adapter->GetDefinition();
    return Answer(definition.reset ? definition.reset(state) : 0);
}

sound::Result KitRead(sound::DSPState* dspState, float* in, float* out, unsigned int length,
                      int inChannels, int outChannels)
{
    AudioEffectState* state = StateOf(dspState);
    if (!state)
        return sound::kErrInvalidHandle;
    CopyFromHost(state);
    // Senders add into a side-chain buffer between two blocks: it is consumed
    // once, and stale data is dropped after a gap. A block follows the last
    // one when the clock moved by that block's length (blocks differ in length
    // where a mix ends part-way through one). A block longer than the buffer
    // clears only the buffer.
    const bool sideChain = state->sideChainBuffer &&
                           (LoadMixerWord(state->flags) & kAudioEffectStateIsSideChainTarget);
    // If the last block began at tick 4096 with length 512, tick 4608 is consecutive and 5120 is a
    // gap. A previous length of 0 marks a unit that has not processed a block yet, so its first
    // block counts as following a gap.
    const bool consecutive =
        state->previousBlockLength != 0 &&
        state->currentDSPTick - state->previousDSPTick == state->previousBlockLength;
    // Counted in floats, not frames: 512 frames of 2 channels give 1024, cut to the buffer's
    // length. A negative channel count is taken as 0, since converting it to size_t would give a
    // huge number.
    const size_t clearCount =
        std::min(size_t(length) * size_t(std::max(inChannels, 0)), size_t(state->sideChainLength));
    // One clear runs per block for a side-chain target: before processing when a gap made the
    // content stale, or after processing when the content was due and has now been used.
    if (sideChain && !consecutive)
        std::fill(state->sideChainBuffer, state->sideChainBuffer + clearCount, 0.0f);
    const AudioEffectDefinition& definition = state->adapter->GetDefinition();
    int result = definition.process
                     ? definition.process(state, in, out, length, inChannels, outChannels)
                     : 0;
    // Stored after the test for a consecutive block, which needs the old values, and stored
    // whatever the plug-in returned, so a failing block does not look like a gap to the next one.
    state->previousDSPTick = state->currentDSPTick;
    state->previousBlockLength = length;
    if (sideChain && consecutive)
        std::fill(state->sideChainBuffer, state->sideChainBuffer + clearCount, 0.0f);
    return Answer(result);
}

sound::Result KitSetPosition(sound::DSPState* dspState, unsigned int position)
{
    AudioEffectState* state = StateOf(dspState);
    if (!state)
        return sound::kErrInvalidHandle;
    const AudioEffectDefinition& definition = state->adapter->GetDefinition();
    return Answer(definition.setPosition ? definition.setPosition(state, position) : 0);
}

// Index and value go to the plug-in unchanged. If it has no such callback, the value is dropped
// and the call still succeeds.
sound::Result KitSetParameter(sound::DSPState* dspState, int index, float value)
{
    AudioEffectState* state = StateOf(dspState);
    if (!state)
        return sound::kErrInvalidHandle;
    const AudioEffectDefinition& definition = state->adapter->GetDefinition();
    return Answer(definition.setFloatParameter ? definition.setFloatParameter(state, index, value)
                                               : 0);
}

sound::Result KitGetParameter(sound::DSPState* dspState, int index, float* value, char* valueText)
{
    AudioEffectState* state = StateOf(dspState);
    if (!state)
        return sound::kErrInvalidHandle;
    const AudioEffectDefinition& definition = state->adapter->GetDefinition();
    return Answer(definition.getFloatParameter
                      ? definition.getFloatParameter(state, index, value, valueText)
                      : 0);
}
}  // namespace

// Copies the definition, its parameter array and the description texts, so that the adapter does
// not depend on the plug-in's own tables for them. The callbacks are still the plug-in's
// functions, so its code has to stay loaded while units run.
EffectPluginAdapter::EffectPluginAdapter(const AudioEffectDefinition& definition)
    : m_Definition(definition), m_Description{}
{
    s_LiveAdapters.fetch_add(1);
    // A definition without a parameter array counts as having no parameters, whatever number it
    // states.
    const uint32_t count = definition.paramDefs ? definition.numParameters : 0;
    m_Parameters.assign(definition.paramDefs, definition.paramDefs + count);
    m_Definition.paramDefs = m_Parameters.data();
    // The kit descriptions below keep c_str pointers into these strings. Growing the array would
    // move the strings and could leave those pointers dangling, so the full room is reserved
    // first.
    m_DescriptionTexts.reserve(count);
    for (const AudioEffectParameterDefinition& parameter : m_Parameters)
    {
        m_DescriptionTexts.emplace_back(parameter.description ? parameter.description : "");
        sound::DSPParameterDesc description{};
        description.min = parameter.min;
        description.max = parameter.max;
        description.defaultValue = parameter.defaultValue;
        // The kit's field size is copied, so the definition's field must be at least that long.
        // The last byte is then forced to zero: a name that fills the whole field loses its final
        // character but stays terminated. The unit and the effect's name are handled the same way.
        std::memcpy(description.name, parameter.name, sizeof(description.name));
        description.name[sizeof(description.name) - 1] = 0;
        std::memcpy(description.label, parameter.unit, sizeof(description.label));
        description.label[sizeof(description.label) - 1] = 0;
        description.description = m_DescriptionTexts.back().c_str();
        m_ParameterDescriptions.push_back(description);
    }
    std::memcpy(m_Description.name, m_Definition.name, sizeof(m_Description.name));
    m_Description.name[sizeof(m_Description.name) - 1] = 0;
    m_Description.numParameters = static_cast<int>(count);
    // Taken only after the loop, because the array may move while it grows.
    m_Description.paramDesc = m_ParameterDescriptions.data();
    // Every unit of every adapter shares these functions; they find their own effect through the
    // unit's user data.
    m_Description.create = KitCreate;
    m_Description.release = KitRelease;
    m_Description.reset = KitReset;
    m_Description.read = KitRead;
    m_Description.setPosition = KitSetPosition;
    m_Description.setParameter = KitSetParameter;
    m_Description.getParameter = KitGetParameter;
}

EffectPluginAdapter::~EffectPluginAdapter()
{
    s_LiveAdapters.fetch_sub(1);
}

void EffectPluginAdapter::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order lets the deleting thread see what other holders wrote before they
    // let go.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        EffectPluginAdapter* self = this;
        TAVIX_DELETE(self, kMemAudio);
    }
}

void SetEffectStateMuted(AudioEffectState& state, bool muted)
{
    // The atomic operations below touch the muted bit alone, so host bits that the mixer side
    // writes at the same moment survive. This is the counterpart of the exchange loop in
    // CopyFromHost.
    std::atomic_ref<uint32_t> flags(state.flags);
    if (muted)
        flags.fetch_or(kAudioEffectStateMuted, std::memory_order_relaxed);
    else
        flags.fetch_and(~uint32_t(kAudioEffectStateMuted), std::memory_order_relaxed);
}

int EffectPluginAdapter::GetLiveCount()
{
    return s_LiveAdapters.load();
}

EffectPluginHandle::EffectPluginHandle(const AudioEffectDefinition& definition,
                                       bool withInstanceList)
    : m_Adapter(TAVIX_NEW(EffectPluginAdapter, kMemAudio)(definition)),
      m_HasInstanceList(withInstanceList)
{
    // A head linked to itself is the empty list. Listed states store this member's address, so a
    // handle must stay where it is in memory while it has instances.
    m_InstanceList.previousInstance = m_InstanceList.nextInstance = &m_InstanceList;
}

EffectPluginHandle::~EffectPluginHandle()
{
    // Each pass must take the first state off the ring, or the loop would not end. A successful
    // unit release does so through KitRelease; otherwise the state is only unlinked, not freed,
    // and its reference keeps the adapter alive. A handle without a list leaves its units running
    // on their own references.
    if (m_HasInstanceList)
        while (m_InstanceList.nextInstance != &m_InstanceList)
        {
            AudioEffectState* state = m_InstanceList.nextInstance;
            // The release callback frees the state and takes it off the list.
            if (!state->unit || state->unit->release() != sound::kOK)
                Unlink(state);
        }
    m_Adapter->Release();
}

sound::DSP* EffectPluginHandle::CreateInstance(sound::System* system, void* effectData,
                                               float* sideChainBuffer, uint32_t sideChainLength)
{
    sound::DSP* unit = nullptr;
    // A built-in type gets the kit's own unit, with no effect state and no adapter reference; the
    // effect data and side-chain arguments are not used.
    if (m_BuiltInType != 0)
        return system->createDSPByType(m_BuiltInType, &unit) == sound::kOK ? unit : nullptr;
    AudioEffectState* state = TAVIX_NEW(AudioEffectState, kMemAudio)();
    state->structSize = 64;
    state->effectData = effectData;
    state->sideChainBuffer = sideChainBuffer;
    // Without a buffer the length is forced to 0, so the two fields always agree.
    state->sideChainLength = sideChainBuffer != nullptr ? sideChainLength : 0;
    state->hostState = &GetAudioHostState();
    state->adapter = m_Adapter;
    // The state's own reference, dropped in FreeState. It is taken before the unit is created, so
    // the failure path below can use FreeState as well.
    m_Adapter->Retain();
    if (m_Adapter->GetDefinition().flags & kAudioEffectDefinitionIsSideChainTarget)
        state->flags = kAudioEffectStateIsSideChainTarget;
    if (m_HasInstanceList)
    {
        // Inserted just before the head, that is at the tail: head, A becomes head, A, S. The
        // handle's destructor therefore starts with the oldest instance.
        state->previousInstance = m_InstanceList.previousInstance;
        state->nextInstance = &m_InstanceList;
        m_InstanceList.previousInstance->nextInstance = state;
        m_InstanceList.previousInstance = state;
    }
    else
        state->previousInstance = state->nextInstance = state;
    // All units of this adapter are created from one shared description. The user data is put in
    // for this single call and taken out again, so calls on the same handle must not overlap.
    sound::DSPDescription& description = m_Adapter->GetDescription();
    description.userData = state;
    sound::Result result = system->createDSP(&description, &unit);
    description.userData = nullptr;
    if (result != sound::kOK)
    {
        FreeState(state);
        return nullptr;
    }
    // The handle's destructor needs this pointer to release the unit.
    state->unit = unit;
    return unit;
}

namespace
{
dynamic_array<EffectPluginHandle*>& Registry()
{
    // Never destroyed: a static destructor would free it after the memory
    // manager has stopped, where the block is lost.
    static dynamic_array<EffectPluginHandle*>& registry =
        *new dynamic_array<EffectPluginHandle*>(kMemAudio);
    return registry;
}
}  // namespace

// Brings the registry in line with the loaded plug-ins by marking and sweeping: known effects are
// marked, new ones added and unmarked ones deleted. Handles that stay keep their address and their
// running units. The returned pointer refers to the registry's own storage, so the list is good
// only until the registry next changes. With audio disabled the answer is empty and the registry
// is left alone.
EffectPluginList GetRegisteredEffectPlugins(bool audioDisabled)
{
    if (audioDisabled)
        return {nullptr, 0};
    dynamic_array<EffectPluginHandle*>& registry = Registry();
    registry.reserve(1024);
    // Built-in handles start out marked, since no plug-in reports them and the sweep would
    // otherwise delete them.
    for (EffectPluginHandle* handle : registry)
        handle->seen = handle->GetBuiltInType() != 0;
    for (int plugin = 0; plugin < GetNativePluginCount(); ++plugin)
    {
        AudioEffectDefinition** definitions = nullptr;
        int64_t count = CallPluginAudioDefinitions(plugin, &definitions);
        for (int64_t i = 0; i < count && definitions; ++i)
        {
            const AudioEffectDefinition* definition = definitions[i];
            if (!definition)
                continue;
            // Effects are told apart by name only. If two plug-ins offer the same name, the first
            // one registered stays, and a known effect keeps the definition copied when its handle
            // was made.
            auto same = std::find_if(
                registry.begin(), registry.end(),
                [definition](EffectPluginHandle* handle)
                {
                    return std::strncmp(handle->GetAdapter()->GetDefinition().name,
                                        definition->name, sizeof(definition->name)) == 0;
                });
            if (same != registry.end())
                (*same)->seen = true;
            else
                registry.push_back(TAVIX_NEW(EffectPluginHandle, kMemAudio)(*definition, true));
        }
    }
    // The index stands still after a removal, because the last handle has moved into the gap and
    // needs its own test. With A, B, C and B unmarked, C moves to index 1 and is looked at next;
    // the order of the handles is not kept.
    for (size_t i = 0; i < registry.size();)
    {
        if (registry[i]->seen)
        {
            ++i;
            continue;
        }
        TAVIX_DELETE(registry[i], kMemAudio);
        registry[i] = registry.back();
        registry.pop_back();
    }
    return {registry.data(), static_cast<int>(registry.size())};
}

// Deletes built-in handles too, and GetRegisteredEffectPlugins adds back only what plug-ins
// report. Each handle's destructor releases its listed units, so their sound system must still
// exist here. The empty array itself remains for later use.
void ClearRegisteredEffectPlugins()
{
    dynamic_array<EffectPluginHandle*>& registry = Registry();
    for (EffectPluginHandle* handle : registry)
        TAVIX_DELETE(handle, kMemAudio);
    registry.clear();
}
