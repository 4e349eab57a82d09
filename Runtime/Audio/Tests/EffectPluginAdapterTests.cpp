// Effect plug-ins as kit units: the records' layout, processing in the mix,
// side chains, the registry's refresh and the adapter's lifetime.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Kits/Sound/Tests/SoundTestKit.h"
#include "Runtime/Audio/AudioHostState.h"
#include "Runtime/Audio/EffectPluginAdapter.h"
#include "Runtime/GfxDevice/NativePluginList.h"

using namespace soundtest;

namespace
{
static_assert(sizeof(AudioEffectDefinition) == 136);
static_assert(sizeof(AudioEffectParameterDefinition) == 64);
static_assert(offsetof(AudioEffectDefinition, flags) == 24 &&
              offsetof(AudioEffectDefinition, name) == 32);
static_assert(offsetof(AudioEffectState, sampleRate) == 4 &&
              offsetof(AudioEffectState, currentDSPTick) == 8 &&
              offsetof(AudioEffectState, sideChainBuffer) == 24 &&
              offsetof(AudioEffectState, flags) == 40 &&
              offsetof(AudioEffectState, hostState) == 48);
static_assert(offsetof(AudioHostState, flags) == 8 && offsetof(AudioHostState, sampleRate) == 12);

AudioEffectDefinition Definition(const char* name)
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.paramStructSize = sizeof(AudioEffectParameterDefinition);
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    return definition;
}

int DoubleIt(AudioEffectState*, float* in, float* out, unsigned int length, int inChannels, int)
{
    for (unsigned int i = 0; i < length * unsigned(inChannels); ++i)
        out[i] = 2.0f * in[i];
    return 0;
}

// The audio manager's master unit: counts the mixed frames on the host state.
int CountTicks(AudioEffectState* state, float*, float*, unsigned int length, int, int)
{
    state->hostState->tick += length;
    return 0;
}

class EffectPlugins : public SoundKitTest
{
protected:
    void SetUp() override
    {
        SoundKitTest::SetUp();
        GetAudioHostState() = {0, 0, uint32_t(kRate)};
    }
    void TearDown() override
    {
        ClearRegisteredEffectPlugins();
        ClearNativePlugins();
        SoundKitTest::TearDown();
        EXPECT_EQ(EffectPluginAdapter::GetLiveCount(), 0);
    }
};

TEST_F(EffectPlugins, AProcessThatDoublesItsInputDoublesTheMix)
{
    AudioEffectDefinition definition = Definition("Doubler");
    definition.process = DoubleIt;
    EffectPluginHandle handle(definition, true);
    sound::DSP* unit = handle.CreateInstance(system, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    master->addDSP(unit, nullptr);
    Play(MakeSound(std::vector<float>(256, 0.125f), 1, kRate));
    EXPECT_EQ(Mix(64).Left(10), 0.25f);
    char name[32];
    unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "Doubler");
}

int s_CreatedFlags = -1;
uint64_t s_CreatedTick = 0;
int NoteCreate(AudioEffectState* state)
{
    s_CreatedFlags = static_cast<int>(state->flags);
    s_CreatedTick = state->currentDSPTick;
    return 0;
}
int Fails(AudioEffectState*)
{
    return 5;
}

TEST_F(EffectPlugins, CallbacksAnswerForTheDefinition)
{
    GetAudioHostState() = {777, kAudioHostStateUpdated | kAudioHostStatePaused | 0x10,
                           uint32_t(kRate)};
    AudioEffectDefinition definition = Definition("Flags");
    definition.flags = kAudioEffectDefinitionIsSideChainTarget;
    definition.create = NoteCreate;
    definition.reset = Fails;
    EffectPluginHandle handle(definition, true);
    sound::DSP* unit = handle.CreateInstance(system, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(s_CreatedFlags, kAudioEffectStateIsSideChainTarget | 3);
    EXPECT_EQ(s_CreatedTick, 777u);
    // A failing definition callback is unsupported, an absent one succeeds.
    EXPECT_EQ(unit->reset(), sound::kErrUnsupported);
    EXPECT_EQ(unit->setParameter(0, 1.0f), sound::kErrInvalidParam);  // no parameters
    // Without user data every callback answers an invalid handle.
    void* state = nullptr;
    unit->getUserData(&state);
    unit->setUserData(nullptr);
    EXPECT_EQ(unit->reset(), sound::kErrInvalidHandle);
    unit->setUserData(state);

    definition.create = Fails;
    EffectPluginHandle refused(definition, true);
    EXPECT_EQ(refused.CreateInstance(system, nullptr, nullptr), nullptr);
    EXPECT_EQ(refused.GetAdapter()->GetReferenceCount(), 1);  // no state left behind
}

float s_SideChain[2048];
std::vector<float> s_Seen;
int SendToSideChain(AudioEffectState*, float* in, float*, unsigned int length, int inChannels, int)
{
    for (unsigned int i = 0; i < length * unsigned(inChannels); ++i)
        s_SideChain[i] += in[i];
    return 0;
}
int ReadSideChain(AudioEffectState* state, float*, float*, unsigned int, int, int)
{
    s_Seen.push_back(state->sideChainBuffer[0]);
    return 0;
}

TEST_F(EffectPlugins, ASideChainTargetSeesItsSendersSumOnceAndClearedAfterAGap)
{
    std::fill(std::begin(s_SideChain), std::end(s_SideChain), 0.0f);
    s_Seen.clear();
    AudioEffectDefinition masterUnit = Definition("MasterDSP");
    masterUnit.process = CountTicks;
    AudioEffectDefinition sender = Definition("Sender");
    sender.process = SendToSideChain;
    AudioEffectDefinition target = Definition("Target");
    target.flags = kAudioEffectDefinitionIsSideChainTarget;
    target.process = ReadSideChain;
    EffectPluginHandle masterHandle(masterUnit, false), senderHandle(sender, true),
        targetHandle(target, true);
    // The counting unit runs last in each block, as the manager's master unit
    // does: every other unit sees the clock at its block's start.
    sound::DSP* targetUnit = targetHandle.CreateInstance(system, nullptr, s_SideChain, 2048);
    master->addDSP(targetUnit, nullptr);
    sound::DSP* counting = masterHandle.CreateInstance(system, nullptr, nullptr);
    master->addDSP(counting, nullptr);
    sound::ChannelGroup *a = nullptr, *b = nullptr;
    system->createChannelGroup("a", &a);
    system->createChannelGroup("b", &b);
    a->addDSP(senderHandle.CreateInstance(system, nullptr, nullptr), nullptr);
    b->addDSP(senderHandle.CreateInstance(system, nullptr, nullptr), nullptr);
    sound::Sound* level = MakeSound(std::vector<float>(kRate, 0.25f), 1, kRate);
    for (sound::ChannelGroup* group : {a, b})
    {
        sound::Channel* channel = Play(level, true);
        channel->setChannelGroup(group);
        channel->setPaused(false);
    }
    Mix(256);
    Mix(256);
    Mix(256);
    targetUnit->setBypass(true);
    Mix(256);  // the target skips a block: its senders' data goes stale
    targetUnit->setBypass(false);
    Mix(256);
    Mix(256);
    // The first block, like the one after the gap, starts from a cleared buffer.
    EXPECT_EQ(s_Seen, (std::vector<float>{0.0f, 0.5f, 0.5f, 0.0f, 0.5f}));
    // Blocks of unequal lengths (a mix that ends part-way through a block)
    // still follow one another: nothing sent is dropped.
    s_Seen.clear();
    Mix(100);
    Mix(256);
    Mix(7);
    Mix(256);
    EXPECT_EQ(s_Seen, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    counting->release();
}

// A block longer than the side-chain buffer (here 256 frames of the kit's
// channels against 8 floats) clears the buffer and nothing past it.
TEST_F(EffectPlugins, ASideChainTargetClearsOnlyItsBuffer)
{
    std::vector<float> storage(16, 1.0f);
    AudioEffectDefinition target = Definition("Target");
    target.flags = kAudioEffectDefinitionIsSideChainTarget;
    EffectPluginHandle handle(target, true);
    master->addDSP(handle.CreateInstance(system, nullptr, storage.data(), 8), nullptr);
    Mix(256);
    Mix(256);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(storage[i], i < 8 ? 0.0f : 1.0f) << i;
}

AudioEffectDefinition s_PluginA[3], s_PluginB[1];
AudioEffectDefinition* s_ListA[3] = {&s_PluginA[0], &s_PluginA[1], &s_PluginA[2]};
AudioEffectDefinition* s_ListB[1] = {&s_PluginB[0]};
int DefinitionsA(void* out)
{
    *static_cast<AudioEffectDefinition***>(out) = s_ListA;
    return 3;
}
int DefinitionsB(void* out)
{
    *static_cast<AudioEffectDefinition***>(out) = s_ListB;
    return 1;
}

std::vector<std::string> Names(EffectPluginList list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.count; ++i)
        names.push_back(list.handles[i]->GetAdapter()->GetDefinition().name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(EffectPlugins, TheRegistryFollowsTheRegisteredPlugins)
{
    s_PluginA[0] = Definition("Shared");
    s_PluginA[1] = Definition("OnlyA");
    s_PluginA[2] = Definition("BuiltIn");
    s_PluginB[0] = Definition("Shared");
    RegisterNativePlugin({{1, 1}, nullptr, DefinitionsA});
    RegisterNativePlugin({{2, 2}, nullptr, DefinitionsB});
    EffectPluginList first = GetRegisteredEffectPlugins(false);
    // Two definitions of one name share a handle.
    EXPECT_EQ(Names(first), (std::vector<std::string>{"BuiltIn", "OnlyA", "Shared"}));
    std::vector<EffectPluginHandle*> kept(first.handles, first.handles + first.count);
    for (EffectPluginHandle* handle : kept)
        if (std::string(handle->GetAdapter()->GetDefinition().name) == "BuiltIn")
            handle->SetBuiltInType(sound::kDSPTypeEcho);

    EffectPluginList again = GetRegisteredEffectPlugins(false);
    EXPECT_EQ(std::vector<EffectPluginHandle*>(again.handles, again.handles + again.count), kept);

    // Plug-in A goes: its own effect loses its handle, a built-in one stays.
    ClearNativePlugins();
    RegisterNativePlugin({{2, 2}, nullptr, DefinitionsB});
    EXPECT_EQ(Names(GetRegisteredEffectPlugins(false)),
              (std::vector<std::string>{"BuiltIn", "Shared"}));
    EXPECT_EQ(GetRegisteredEffectPlugins(true).count, 0);
}

TEST_F(EffectPlugins, TheLastUnitFreesTheAdapterAfterItsHandleWent)
{
    AudioEffectParameterDefinition parameter{};
    std::strcpy(parameter.name, "Gain");
    std::strcpy(parameter.unit, "dB");
    std::string text = "How loud";
    parameter.description = text.c_str();
    parameter.max = 1.0f;
    parameter.defaultValue = 0.5f;
    AudioEffectDefinition definition = Definition("Outlives");
    definition.numParameters = 1;
    definition.paramDefs = &parameter;
    auto* handle = new EffectPluginHandle(definition, false);
    text = "changed";  // the adapter owns its copy
    EXPECT_STREQ(handle->GetAdapter()->GetDescription().paramDesc[0].description, "How loud");
    sound::DSP* unit = handle->CreateInstance(system, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    float value = 0;
    unit->getParameter(0, &value, nullptr, 0);
    delete handle;
    EXPECT_EQ(EffectPluginAdapter::GetLiveCount(), 1);
    EXPECT_EQ(unit->release(), sound::kOK);
    EXPECT_EQ(EffectPluginAdapter::GetLiveCount(), 0);
}

TEST_F(EffectPlugins, AHandleWithAnInstanceListReleasesItsUnits)
{
    AudioEffectDefinition definition = Definition("Listed");
    auto* handle = new EffectPluginHandle(definition, true);
    for (int i = 0; i < 3; ++i)
        master->addDSP(handle->CreateInstance(system, nullptr, nullptr), nullptr);
    delete handle;
    EXPECT_EQ(EffectPluginAdapter::GetLiveCount(), 0);
    sound::DSP* head = nullptr;
    master->getDSPHead(&head);
    int inputs = 0;
    head->getNumInputs(&inputs);
    EXPECT_EQ(inputs, 1);
}

// The mixer thread copies the host's bits into a unit's flag word on every
// block while the main thread sets and clears the muted bit in the same word
// (a group muted or soloed): neither may lose the other's change.
TEST_F(EffectPlugins, TheMutedBitAndTheHostBitsSurviveEachOther)
{
    AudioEffectDefinition definition = Definition("Muted");
    definition.process = DoubleIt;
    EffectPluginHandle handle(definition, true);
    sound::DSP* unit = handle.CreateInstance(system, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    master->addDSP(unit, nullptr);
    Play(MakeSound(std::vector<float>(4096, 0.125f), 1, kRate,
                   sound::kModeCreateSample | sound::kModeLoopNormal));
    void* userData = nullptr;
    unit->getUserData(&userData);
    AudioEffectState& state = *static_cast<AudioEffectState*>(userData);
    auto muted = [&state]
    { return (std::atomic_ref<uint32_t>(state.flags).load() & kAudioEffectStateMuted) != 0; };

    // The main thread toggles until the mixer thread has mixed its blocks.
    constexpr int kBlocks = 3000;
    std::atomic<int> mixed{0};
    std::thread mixer(
        [&]
        {
            for (int block = 0; block < kBlocks; ++block)
            {
                StoreAudioHostWord(GetAudioHostState().flags,
                                   block % 2 != 0 ? kAudioHostStatePaused : kAudioHostStateUpdated);
                Mix(16);
                mixed.store(block + 1, std::memory_order_relaxed);
            }
        });
    int lost = 0;
    bool last = false;
    for (int i = 0; mixed.load(std::memory_order_relaxed) < kBlocks; ++i)
    {
        if (muted() != last)
            ++lost;
        last = i % 2 == 0;
        SetEffectStateMuted(state, last);
    }
    mixer.join();
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(muted(), last);

    // The host's bits of the last block reach the word beside the muted bit.
    StoreAudioHostWord(GetAudioHostState().flags, uint32_t(kAudioHostStatePaused));
    Mix(16);
    EXPECT_EQ(state.flags & (kAudioEffectStateHostFlags | kAudioEffectStateMuted),
              kAudioHostStatePaused | (last ? kAudioEffectStateMuted : 0u));
}
}  // namespace
