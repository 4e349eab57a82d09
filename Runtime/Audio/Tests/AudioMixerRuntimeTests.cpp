// The mixer runtime on the kit's memory output: snapshot transitions, exposed
// overrides, group gains, the bypass rule, solo, suspend, and mixers routed
// into mixers (a cycle included).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/Audio/AudioMixerRuntime.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/AudioMixerTestData.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

using namespace audiotest;

namespace
{
// Values: 0 master volume, 1 pitch, 2 "Music" volume, 3 "Effects" volume,
// 4 the send's wet level. Snapshot 0 "Start", snapshot 1 "Quiet".
struct RuntimeShape
{
    float musicStart = -4;
    float musicQuiet = -20;
    uint32_t musicKind = 0;  // Music's volume curve into "Quiet"
    // At -80 dB the send is silent and bypassed, so a test has to raise this to hear it.
    float sendLevel = -80;
    bool soloMusic = false;
    bool withSend = false;  // a Receive on the master, a Send on "Effects" into it
    // Goes into the mixer's head fields, not into the constant that follows them.
    bool enableSuspend = false;
};

// Writes the mixer's binary form field by field, in the order the reader takes it. Each count must
// match the number of records written after it, and Align must follow the single bytes, or all
// later fields are read from the wrong place.
void RuntimeMixer(ByteBuilder& b, const RuntimeShape& shape)
{
    b.String("Mixer").Reference(0, 0).Reference(0, 0).U32(0).Reference(0, 0);
    b.F32(-80).U8(shape.enableSuspend).Align();
    // Each group record starts with its parent (-1 for the master), then the value indices of its
    // volume and its pitch. The three groups share pitch value 1 but have volumes of their own: 0,
    // 2 and 3.
    b.U32(3);
    b.I32(-1).U32(0).U32(1).U8(0).U8(0).U8(0).Align();
    b.I32(0).U32(2).U32(1).U8(0).U8(shape.soloMusic).U8(0).Align();
    b.I32(0).U32(3).U32(1).U8(0).U8(0).U8(0).Align();
    b.U32(3);
    for (uint32_t g = 1; g <= 3; ++g)
        mixertest::Guid(b, g);
    // The effect records, their GUIDs and the side chain count all depend on withSend, so they
    // must change together.
    const uint32_t effects = shape.withSend ? 2 : 0;
    b.U32(effects);
    if (shape.withSend)
    {
        b.I32(kMixerEffectReceive).U32(0).U32(kMixerNoIndex).U32(kMixerNoIndex);
        b.U32(kMixerNoIndex).U8(0).Align().U32(0);
        // The Send sits on group 2, names effect 0 (the Receive) as its target and takes its wet
        // level from value 4.
        b.I32(kMixerEffectSend).U32(2).U32(0).U32(4).U32(kMixerNoIndex).U8(0).Align().U32(0);
    }
    b.U32(effects);
    for (uint32_t e = 0; e < effects; ++e)
        mixertest::Guid(b, 100 + e);
    // One side chain buffer is enough, as the Send and the Receive share it.
    b.U32(shape.withSend ? 1 : 0);
    b.U32(2);
    b.U32(MixerNameHash("Start")).U32(5);
    // The five values stand in index order. The two snapshots differ in value 2 alone, so a
    // transition shows in Music's volume and nowhere else.
    b.F32(0).F32(1).F32(shape.musicStart).F32(0).F32(shape.sendLevel);
    b.U32(0).U32(0);
    b.U32(MixerNameHash("Quiet")).U32(5);
    b.F32(0).F32(1).F32(shape.musicQuiet).F32(0).F32(shape.sendLevel);
    // One transition kind, followed by the one value index it applies to: Music's volume. "Start"
    // has neither, as its two zero counts say.
    b.U32(1).U32(shape.musicKind).U32(1).U32(2);
    b.U32(2);
    mixertest::Guid(b, 50);
    mixertest::Guid(b, 51);
    // The count is in bytes with the terminating zeros: 7 + 6 + 8 = 21 for the groups, and 6 + 6 =
    // 12 for the snapshots below.
    b.U32(21).CString("Master").CString("Music").CString("Effects").Align();
    b.U32(12).CString("Start").CString("Quiet").Align();
    b.U32(0);
    // Exposes value 2 under the hash of "MusicVolume", which is what SetFloat and ClearFloat in
    // the tests reach.
    b.U32(1).U32(MixerNameHash("MusicVolume"));
    b.U32(1).U32(2);
}

GUID GroupGUID(uint32_t group)  // 0 master, 1 "Music", 2 "Effects"
{
    GUID guid;
    // RuntimeMixer stores the groups' GUIDs with first words 1 to 3, so group 0 must become 1
    // here.
    guid.data[0] = group + 1;
    return guid;
}

// Fixture that builds mixers from stored bytes, plays a constant sound into their groups and
// measures the level that comes out. It owns the mixers and the group objects through m_Objects
// and destroys them before the base fixture is torn down.
class AudioMixerRuntimeTest : public AudioComponents
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        AudioComponents::TearDown();
    }

    // A loaded mixer of the shape, its runtime built.
    AudioMixer& NewMixer(const RuntimeShape& shape = {}, const char* name = "Mixer")
    {
        ByteBuilder b;
        RuntimeMixer(b, shape);
        auto* mixer = NewObjectOfClass<AudioMixer>();
        // The name is set after the read because the stream carries its own name, "Mixer", and
        // before OnAfterLoad, so that log messages can tell several mixers apart.
        ReadObjectStream<BinaryReadTransfer>(b.Get(), *mixer);
        mixer->SetName(name);
        mixer->OnAfterLoad(kDidLoadFromDisk);
        m_Objects.insert(m_Objects.begin(), mixer);  // mixers go before their groups
        // An ASSERT macro returns without a value and can't be used in a function that returns a
        // reference, hence the EXPECT.
        EXPECT_TRUE(mixer->EnsureRuntime());
        return *mixer;
    }
    // Makes the object that stands for one group of the mixer. It is tied to the group by GUID
    // alone, so the index must be one RuntimeMixer has stored.
    AudioMixerGroup& NewGroup(AudioMixer& owner, uint32_t group)
    {
        auto* object = NewObjectOfClass<AudioMixerGroup>();
        object->m_AudioMixer = PPtr<AudioMixer>(&owner);
        object->m_GroupID = GroupGUID(group);
        m_Objects.push_back(object);
        return *object;
    }
    // A constant 0.5, looped, playing into the channel group (one at a time).
    sound::Channel* PlayInto(sound::ChannelGroup* group)
    {
        // Static, so the samples stay in memory for as long as any sound might read them.
        static const std::vector<float> samples(4800, 0.5f);
        ReleaseSound();
        sound::Channel* channel = PlayUnderListenerFilters(samples, sound::kModeLoopNormal);
        channel->setChannelGroup(group);
        return channel;
    }
    // The left level once the faders have settled.
    float SettledLevel()
    {
        // A new level is reached by a ramp, so 2048 frames are mixed and dropped first. The last
        // of the next 256 left samples is then the steady level, as the input is constant.
        Mix(2048);
        const std::vector<float> left = Left(256);
        return std::abs(left.back());
    }
    // Reads the state of the head unit of the master group, which is inactive while the mixer is
    // suspended.
    static bool IsActive(AudioMixer& mixer)
    {
        sound::DSP* head = nullptr;
        mixer.GetRuntime()->GetGroup(0)->getDSPHead(&head);
        bool active = false;
        head->getActive(&active);
        return active;
    }

    // Destroyed from front to back. A test that destroys one of the objects itself must take it
    // out first, or it would be destroyed twice.
    std::vector<Object*> m_Objects;
};

TEST_F(AudioMixerRuntimeTest, TransitionsFollowTheirCurvesFromStartToTarget)
{
    struct Case
    {
        uint32_t kind;
        float t;
        float expected;  // Music's volume, from -4 to -20
    };
    // The way from -4 to -20 is -16 long: kind 1 at 0.25 covers 0.15625 of it, giving -6.5, and
    // kind 3 covers the root of 0.25, half, giving -12. Kind 7 has no curve and gives 0.
    const Case cases[] = {
        {0, 0.25f, -8},   {0, 0.5f, -12},  {0, 1, -20},     {1, 0.25f, -6.5f},
        {1, 0.5f, -12},   {2, 0.5f, -8},   {3, 0.25f, -12}, {4, 0, -4},
        {4, 0.001f, -20}, {5, 0.999f, -4}, {5, 1, -20},     {7, 0.5f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.t);
        RuntimeShape shape;
        shape.musicKind = c.kind;
        AudioMixer& mixer = NewMixer(shape);
        AudioMixerRuntime& runtime = *mixer.GetRuntime();
        EXPECT_EQ(runtime.GetOutputValue(2), -4.0f);
        runtime.StartTransition(1, 2.0f);
        // The transition lasts 2 seconds, so an update of 2t seconds lands exactly on t.
        mixer.Update(c.t * 2.0f);
        EXPECT_NEAR(runtime.GetOutputValue(2), c.expected, 1e-4f);
    }
}

TEST_F(AudioMixerRuntimeTest, ATransitionOfNoDurationCompletesAtTheNextUpdate)
{
    AudioMixer& mixer = NewMixer();
    auto* quiet = NewObjectOfClass<AudioMixerSnapshot>();
    // The name is all this object carries, so it is what leads the mixer to snapshot 1.
    quiet->SetName("Quiet");
    m_Objects.push_back(quiet);
    mixer.TransitionToSnapshot(PPtr<AudioMixerSnapshot>(quiet));
    // An update of no time must be enough; dividing the zero step by a zero duration would not
    // give a usable progress.
    mixer.Update(0.0f);
    EXPECT_EQ(mixer.GetRuntime()->GetOutputValue(2), -20.0f);
    EXPECT_EQ(mixer.GetRuntime()->GetCurrentSnapshot(), 1);
}

TEST_F(AudioMixerRuntimeTest, RestartingTheCurrentSnapshotOnlyChangesTheDuration)
{
    AudioMixer& mixer = NewMixer();
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    runtime.StartTransition(1, 2.0f);
    mixer.Update(0.5f);
    EXPECT_FLOAT_EQ(runtime.GetProgress(), 0.25f);
    // Progress stays at 0.25 and the rest runs at the new speed: 0.25 s of 1 s adds another 0.25,
    // and half of the way from -4 to -20 is -12.
    runtime.StartTransition(1, 1.0f);
    EXPECT_FLOAT_EQ(runtime.GetProgress(), 0.25f);
    mixer.Update(0.25f);
    EXPECT_FLOAT_EQ(runtime.GetProgress(), 0.5f);
    EXPECT_NEAR(runtime.GetOutputValue(2), -12.0f, 1e-4f);
}

TEST_F(AudioMixerRuntimeTest, AnExposedOverrideWinsUntilItIsCleared)
{
    AudioMixer& mixer = NewMixer();
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -30.0f));
    runtime.StartTransition(1, 1.0f);
    mixer.Update(0.5f);
    EXPECT_EQ(runtime.GetOutputValue(2), -30.0f);
    // The transition went on beneath the override, so clearing it shows the halfway value -12, not
    // the start value.
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    mixer.Update(0.0f);
    EXPECT_NEAR(runtime.GetOutputValue(2), -12.0f, 1e-4f);

    // Expected messages are registered before the call that logs them.
    TestLog::ExpectWarning("Exposed name does not exist: Nope");
    EXPECT_FALSE(mixer.SetFloat("Nope", 1.0f));
    // Returns to snapshot 0 at once, dropping the half-finished transition.
    mixer.ResetToStartSnapshot();
    mixer.Update(0.0f);
    EXPECT_EQ(runtime.GetCurrentSnapshot(), 0);
    EXPECT_EQ(runtime.GetOutputValue(2), -4.0f);
}

TEST_F(AudioMixerRuntimeTest, AGroupsVolumeScalesWhatPlaysIntoIt)
{
    // The same sound played past the mixer is the reference. Dividing by it leaves the group's
    // gain, whatever else scales the output.
    PlayInto((*manager)->GetChannelGroup_FX_UseVolume());
    const float unmixed = SettledLevel();
    ASSERT_GT(unmixed, 0.1f);

    AudioMixer& mixer = NewMixer();
    PlayInto(mixer.GetGroupChannelGroup(GroupGUID(1)));
    struct Case
    {
        float decibels;
        float ratio;
    };
    // A NaN level silences the group, and the next level is heard again.
    for (const Case& c :
         {Case{0, 1}, Case{NAN, 0}, Case{-6, 0.501f}, Case{-79, 1.122e-4f}, Case{-80, 0}})
    {
        SCOPED_TRACE(c.decibels);
        mixer.SetFloat("MusicVolume", c.decibels);
        mixer.Update(0.016f);
        // One percent of the ratio, but at least 1e-6, so the silent cases do not demand an exact
        // 0.
        EXPECT_NEAR(SettledLevel() / unmixed, c.ratio, std::max(c.ratio * 0.01f, 1e-6f));
    }
    // The loop ended in silence at -80; one decibel more must bring the sound back.
    mixer.SetFloat("MusicVolume", -79);
    mixer.Update(0.016f);
    EXPECT_GT(SettledLevel(), 0.0f);
}

TEST_F(AudioMixerRuntimeTest, ASendAtMinusEightyDecibelsOrANaNLevelIsBypassedAndTheReceiveNever)
{
    for (float level : {-80.0f, -10.0f, NAN})
    {
        SCOPED_TRACE(level);
        const bool silent = level != -10.0f;
        RuntimeShape shape;
        shape.withSend = true;
        shape.sendLevel = level;
        AudioMixer& mixer = NewMixer(shape);
        const AudioMixerRuntime& runtime = *mixer.GetRuntime();
        // Both flags start opposite to what a silent send should report, so a getBypass that wrote
        // nothing would not pass there.
        bool receiveBypassed = true, sendBypassed = false;
        ASSERT_NE(runtime.GetEffect(0).unit, nullptr);
        ASSERT_NE(runtime.GetEffect(1).unit, nullptr);
        runtime.GetEffect(0).unit->getBypass(&receiveBypassed);
        runtime.GetEffect(1).unit->getBypass(&sendBypassed);
        EXPECT_FALSE(receiveBypassed);
        EXPECT_EQ(sendBypassed, silent);
        // The Receive hears the Send just because both work on the same buffer.
        EXPECT_EQ(runtime.GetEffect(1).sideChainBuffer, runtime.GetEffect(0).sideChainBuffer);
    }
}

// What plays into "Effects" reaches the master twice: through the group, and
// through its Send into the master's Receive at the send's level.
TEST_F(AudioMixerRuntimeTest, ASendAddsItsGroupsSignalIntoTheReceiveAtItsLevel)
{
    PlayInto((*manager)->GetChannelGroup_FX_UseVolume());
    const float unmixed = SettledLevel();
    ASSERT_GT(unmixed, 0.1f);
    struct Case
    {
        float sendLevel;
        float ratio;
    };
    // The direct path counts 1 and the send adds its own gain: 1 + 0, 1 + 1 and 1 + 0.501.
    for (const Case& c : {Case{-80, 1}, Case{0, 2}, Case{-6, 1.501f}})
    {
        SCOPED_TRACE(c.sendLevel);
        RuntimeShape shape;
        shape.withSend = true;
        shape.sendLevel = c.sendLevel;
        AudioMixer& mixer = NewMixer(shape);
        PlayInto(mixer.GetGroupChannelGroup(GroupGUID(2)));
        EXPECT_NEAR(SettledLevel() / unmixed, c.ratio, 0.01f);
    }
}

TEST_F(AudioMixerRuntimeTest, SoloOnOneChildMutesTheOthersWhileItStillSounds)
{
    RuntimeShape shape;
    shape.soloMusic = true;
    // Music plays at 0 dB, so its level can't be mistaken for a muted one.
    shape.musicStart = 0;
    AudioMixer& mixer = NewMixer(shape);
    const AudioMixerRuntime& runtime = *mixer.GetRuntime();
    // While Music is soloed, sounds meant for the master itself or for Effects are handed the mute
    // group. The solo group keeps its own.
    EXPECT_EQ(mixer.GetGroupChannelGroup(GroupGUID(0)), runtime.GetMuteGroup());
    EXPECT_EQ(mixer.GetGroupChannelGroup(GroupGUID(2)), runtime.GetMuteGroup());
    EXPECT_EQ(mixer.GetGroupChannelGroup(GroupGUID(1)), runtime.GetGroup(1));
    // A GUID the mixer does not hold gives null, not the mute group, so a caller can tell unknown
    // from muted.
    GUID unknown;
    unknown.data[0] = 99;
    EXPECT_EQ(mixer.GetGroupChannelGroup(unknown), nullptr);

    PlayInto(mixer.GetGroupChannelGroup(GroupGUID(1)));
    EXPECT_GT(SettledLevel(), 0.1f);
    PlayInto(mixer.GetGroupChannelGroup(GroupGUID(0)));
    EXPECT_EQ(SettledLevel(), 0.0f);
}

TEST_F(AudioMixerRuntimeTest, ANewMixerNothingPlaysIntoStartsSuspendedAndWakesForASource)
{
    RuntimeShape shape;
    shape.enableSuspend = true;
    AudioMixer& mixer = NewMixer(shape);
    EXPECT_FALSE(IsActive(mixer));
    // An update alone must not wake a mixer without any sound.
    mixer.Update(0.016f);
    EXPECT_FALSE(IsActive(mixer));

    AudioSource& source = NewComponent<AudioSource>();
    source.m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>(&NewGroup(mixer, 1));
    source.SetClip(&NewClip());
    source.Play(0.0);
    // Play wakes the mixer itself; no update runs between the two.
    EXPECT_TRUE(IsActive(mixer));
    mixer.Update(0.016f);
    EXPECT_TRUE(IsActive(mixer));

    shape.enableSuspend = false;
    AudioMixer& awake = NewMixer(shape, "Awake");
    EXPECT_TRUE(IsActive(awake));
}

// The frame updates move the faders' targets, the send's level and the
// suspend countdown while the mixer's units ramp, meter and count down on the
// mixer thread (the thread sanitizer reports a race between the two otherwise).
TEST_F(AudioMixerRuntimeTest, FrameUpdatesAndTheMixerShareTheFaderStates)
{
    RuntimeShape shape;
    shape.enableSuspend = true;
    shape.withSend = true;
    shape.sendLevel = -10;
    AudioMixer& mixer = NewMixer(shape);
    PlayInto(mixer.GetGroupChannelGroup(GroupGUID(2)));
    PlayInto(mixer.GetGroupChannelGroup(GroupGUID(1)));
    // Atomic, because the mixing thread sets it while this thread reads it in the loop below.
    std::atomic<bool> mixed{false};
    std::thread mixerThread(
        [&]
        {
            for (int block = 0; block < 100; ++block)
                Mix(64);
            mixed = true;
        });
    for (int frame = 0; !mixed; ++frame)
    {
        // Each eighth frame starts a transition, to snapshot 0 at frame 0, 1 at frame 8, 0 at
        // frame 16. At 0.016 s a frame the 0.05 s are over before the next one starts.
        if (frame % 8 == 0)
            mixer.GetRuntime()->StartTransition(uint32_t(frame / 8 % 2), 0.05f);
        mixer.SetFloat("MusicVolume", frame % 3 == 0 ? -6.0f : -3.0f);
        mixer.Update(0.016f);
    }
    // Joined first, as SettledLevel mixes on this thread too and must not run beside the other
    // one.
    mixerThread.join();
    // The override gives Music a known level, whichever snapshot the loop happened to end in.
    mixer.SetFloat("MusicVolume", 0.0f);
    mixer.Update(0.016f);
    EXPECT_TRUE(IsActive(mixer));
    EXPECT_GT(SettledLevel(), 0.1f);
}

TEST_F(AudioMixerRuntimeTest, AMixerFeedsAGroupOfAnotherAndLosesItsConstantWithIt)
{
    AudioMixer& first = NewMixer({}, "First");
    AudioMixer& second = NewMixer({}, "Second");
    first.m_OutputGroup = PPtr<AudioMixerGroup>(&NewGroup(second, 2));
    // Setting m_OutputGroup alone moves nothing; RouteOutput hangs the first mixer's master under
    // the second's group.
    first.RouteOutput();
    sound::ChannelGroup* parent = nullptr;
    first.GetRuntime()->GetGroup(0)->getParentGroup(&parent);
    EXPECT_EQ(parent, second.GetRuntime()->GetGroup(2));

    // Taken out of the list before it is destroyed, or TearDown would destroy it again.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &second));
    DestroySingleObject(&second);
    // Releasing a mixer also releases those that feed it, since their master hangs under one of
    // its groups.
    EXPECT_EQ(first.GetConstant(), nullptr);
    EXPECT_EQ(first.GetRuntime(), nullptr);
    // An update without a runtime logs an error and returns.
    TestLog::ExpectError("Mixer is not initialized");
    first.Update(0.016f);
}

TEST_F(AudioMixerRuntimeTest, ACycleOfTwoMixersRoutesWakesAndReleasesWithoutHanging)
{
    AudioMixer& a = NewMixer({}, "A");
    AudioMixer& b = NewMixer({}, "B");
    // A goes into B's Music and B into A's Music, so following the outputs from either never
    // reaches an end.
    a.m_OutputGroup = PPtr<AudioMixerGroup>(&NewGroup(b, 1));
    b.m_OutputGroup = PPtr<AudioMixerGroup>(&NewGroup(a, 1));
    TestLog::ExpectError(
        "Invalid AudioMixerGroup output for mixer: A, routing directly to device output.");
    TestLog::ExpectError(
        "Invalid AudioMixerGroup output for mixer: B, routing directly to device output.");
    (*manager)->RerouteAll();
    sound::ChannelGroup* parent = nullptr;
    a.GetRuntime()->GetGroup(0)->getParentGroup(&parent);
    // With the cycle refused, the master hangs under the manager's own group, as it does for a
    // mixer without an output.
    EXPECT_EQ(parent, (*manager)->GetChannelGroup_FX_UseVolume());
    // Neither the walk along the outputs nor the release of the feeding mixers may go round the
    // cycle for ever.
    a.WakeOutputChain();
    a.ReleaseRuntimeAndConstant();
    EXPECT_EQ(a.GetConstant(), nullptr);
    // B feeds A, so releasing A takes B's constant as well.
    EXPECT_EQ(b.GetConstant(), nullptr);
}
}  // namespace
