// Groups and units: gains through the group tree, silenced subtrees, chains in
// the order added, the reverb unit's place, pass-through callbacks, releasing a
// unit under a running mixer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "Kits/Sound/Tests/SoundTestKit.h"

using namespace soundtest;

namespace
{
// Builds small group trees and plays constant levels into them, so that one sample of the mix
// shows the product or sum of the gains on the way to the master.
class Graph : public SoundKitTest
{
protected:
    // Without a parent the group stays where createChannelGroup put it; with one, addGroup moves
    // it there.
    sound::ChannelGroup* Group(const char* name, sound::ChannelGroup* parent = nullptr)
    {
        sound::ChannelGroup* group = nullptr;
        EXPECT_EQ(system->createChannelGroup(name, &group), sound::kOK);
        if (parent)
        {
            EXPECT_EQ(parent->addGroup(group), sound::kOK);
        }
        return group;
    }
    // The channel starts paused and is moved before it runs, so no frame is mixed through the
    // group it started in. The sound lasts 4800 frames; a test that mixes further sees it end.
    sound::Channel* PlayIn(sound::ChannelGroup* group, float level)
    {
        sound::Channel* channel = Play(MakeSound(std::vector<float>(4800, level), 1, kRate), true);
        channel->setChannelGroup(group);
        channel->setPaused(false);
        return channel;
    }
};

TEST_F(Graph, GroupGainsMultiplyExactly)
{
    sound::ChannelGroup* outer = Group("outer");
    sound::ChannelGroup* inner = Group("inner", outer);
    outer->setVolume(0.5f);
    // The override multiplies with the volume set above instead of replacing it: outer contributes
    // 0.5 * 0.5 = 0.25.
    outer->overrideVolumeFactor(0.5f);
    inner->setVolume(0.75f);
    master->setVolume(0.5f);
    PlayIn(inner, 0.5f);
    // Sound level, inner volume, outer volume, outer override and master volume give 0.046875.
    // Each factor and product is exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(Mix(64).Left(10), 0.5f * 0.75f * 0.5f * 0.5f * 0.5f);
    sound::ChannelGroup* parent = nullptr;
    inner->getParentGroup(&parent);
    EXPECT_EQ(parent, outer);
}

TEST_F(Graph, GroupPitchesMultiplyTheirChannelsFrequencies)
{
    sound::ChannelGroup* outer = Group("outer");
    sound::ChannelGroup* inner = Group("inner", outer);
    outer->setPitch(1.5f);
    inner->setPitch(2.0f);
    sound::Channel* channel = Play(MakeSound(Sine(500.0f, 0.5f, kRate, kRate), 1, kRate), true);
    channel->setChannelGroup(inner);
    channel->setPaused(false);
    // 500 Hz * 1.5 * 2 = 1500 Hz. At triple speed the 9600 mixed frames use 28800 frames of the
    // sound, which is long enough not to end.
    EXPECT_NEAR(ZeroCrossingFrequency(LeftOf(Mix(9600)), kRate), 1500.0, 3.0);
}

// The gain is 10 to the power of level / 2000, so -600 gives 10^-0.3 = 0.501187. From -10000 down,
// silence is expected. It's a plain TEST because the conversion needs no system.
TEST(SoundLevels, HundredthsOfADecibelGiveTheirGain)
{
    const struct
    {
        float level, gain;
    } cases[] = {{0.0f, 1.0f},         {-2000.0f, 0.1f},  {-4000.0f, 0.01f}, {2000.0f, 10.0f},
                 {-600.0f, 0.501187f}, {-10000.0f, 0.0f}, {-12000.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(sound::LevelToGain(c.level), c.gain, 1e-5f) << c.level;
}

TEST_F(Graph, MutedGroupOrInactiveHeadSilencesItsSubtree)
{
    sound::ChannelGroup* outer = Group("outer");
    sound::ChannelGroup* inner = Group("inner", outer);
    sound::ChannelGroup* beside = Group("beside");
    PlayIn(inner, 0.25f);
    PlayIn(beside, 0.125f);
    // Both channels sound: 0.25 + 0.125. Below, 0.125 means that only the group beside is left, so
    // muting outer also reached inner's channel.
    EXPECT_EQ(Mix(64).Left(10), 0.375f);
    outer->setMute(true);
    EXPECT_EQ(Mix(64).Left(10), 0.125f);
    outer->setMute(false);
    sound::DSP* head = nullptr;
    outer->getDSPHead(&head);
    // Switching off the head unit of outer must have the same effect as the mute, though the
    // channel sits one group deeper. The four mixes use 256 of the 4800 frames, so neither channel
    // ends meanwhile.
    head->setActive(false);
    EXPECT_EQ(Mix(64).Left(10), 0.125f);
    head->setActive(true);
    EXPECT_EQ(Mix(64).Left(10), 0.375f);
}

// A group plays while a channel in it or in any group under it plays, paused
// or not; a channel that ran to its end or was stopped no longer counts.
TEST_F(Graph, AGroupPlaysWhileAChannelOfItsTreePlays)
{
    sound::ChannelGroup* outer = Group("outer");
    sound::ChannelGroup* middle = Group("middle", outer);
    sound::ChannelGroup* inner = Group("inner", middle);
    sound::ChannelGroup* beside = Group("beside", outer);
    auto playing = [](sound::ChannelGroup* group)
    {
        // Starts true, so a call that leaves the answer unwritten fails the first check on the
        // empty tree.
        bool answer = true;
        EXPECT_EQ(group->isPlaying(&answer), sound::kOK);
        return answer;
    };
    EXPECT_FALSE(playing(outer));
    sound::Channel* deep = PlayIn(inner, 0.25f);
    for (sound::ChannelGroup* group : {outer, middle, inner})
        EXPECT_TRUE(playing(group));
    EXPECT_FALSE(playing(beside));
    deep->setPaused(true);
    EXPECT_TRUE(playing(outer));
    deep->stop();
    EXPECT_FALSE(playing(outer));
    PlayIn(beside, 0.25f);  // 4800 frames
    EXPECT_TRUE(playing(outer));
    // 64 frames past the end of the sound.
    Mix(4864);
    EXPECT_FALSE(playing(outer));
    EXPECT_EQ(outer->isPlaying(nullptr), sound::kErrInvalidParam);
}

// The answer of every group against a walk of its tree through the public
// calls, while playing channels and whole groups move, end and go.
class GroupPlaying : public Graph
{
protected:
    // Looks at the group's own channels first, then goes down into each child group, and stops at
    // the first playing channel. A channel whose isPlaying call doesn't succeed counts as not
    // playing.
    static bool Walk(sound::ChannelGroup* group)
    {
        int count = 0;
        group->getNumChannels(&count);
        for (int i = 0; i < count; ++i)
        {
            sound::Channel* channel = nullptr;
            bool playing = false;
            if (group->getChannel(i, &channel) == sound::kOK &&
                channel->isPlaying(&playing) == sound::kOK && playing)
                return true;
        }
        group->getNumGroups(&count);
        for (int i = 0; i < count; ++i)
        {
            sound::ChannelGroup* child = nullptr;
            if (group->getGroup(i, &child) == sound::kOK && Walk(child))
                return true;
        }
        return false;
    }
    // Compares isPlaying with Walk for each group in the list. The step and the group's name go
    // into the message, as one check covers many groups.
    void Check(const std::vector<sound::ChannelGroup*>& groups, const std::string& step)
    {
        for (sound::ChannelGroup* group : groups)
        {
            char name[64] = {};
            group->getName(name, sizeof(name));
            bool playing = false;
            EXPECT_EQ(group->isPlaying(&playing), sound::kOK);
            EXPECT_EQ(playing, Walk(group)) << step << ": " << name;
        }
    }
};

TEST_F(GroupPlaying, FollowsChannelsAndGroupsThatMoveEndAndGo)
{
    sound::ChannelGroup* a = Group("a");
    sound::ChannelGroup* b = Group("b", a);
    sound::ChannelGroup* c = Group("c", b);
    sound::ChannelGroup* d = Group("d");
    std::vector<sound::ChannelGroup*> all = {master, a, b, c, d};
    Check(all, "empty");
    sound::Channel* inC = PlayIn(c, 0.25f);
    sound::Channel* inB = PlayIn(b, 0.25f);
    Check(all, "played into c and b");
    bool playing = false;
    c->isPlaying(&playing);
    EXPECT_TRUE(playing);
    // c falls silent and d starts, while a and b go on playing through the channel still in b.
    inC->setChannelGroup(d);
    Check(all, "moved from c to d");
    inC->setChannelGroup(c);
    inB->stop();
    Check(all, "back in c, b stopped");
    // b already has a parent, so this is a move: it takes c and c's playing channel along, d
    // starts playing and a has nothing left.
    EXPECT_EQ(d->addGroup(b), sound::kOK);  // b and c under d now
    Check(all, "b moved under d");
    d->isPlaying(&playing);
    EXPECT_TRUE(playing);
    a->isPlaying(&playing);
    EXPECT_FALSE(playing);
    // The tree is now a, d, b, c from top to bottom, so c's channel makes a play again from three
    // levels down.
    EXPECT_EQ(a->addGroup(d), sound::kOK);
    Check(all, "d moved under a");
    PlayIn(b, 0.25f);
    EXPECT_EQ(b->release(), sound::kOK);  // its channel and c go to the master
    // b is gone and must not be asked again, so it leaves the list. c still has its channel but no
    // longer hangs under d, which is now empty.
    all = {master, a, c, d};
    Check(all, "b released");
    c->isPlaying(&playing);
    EXPECT_TRUE(playing);
    d->isPlaying(&playing);
    EXPECT_FALSE(playing);

    // A channel taken by index ends where it played and starts in the master.
    int index = -1;
    inC->getIndex(&index);
    sound::Channel* reused = nullptr;
    // Playing on an index in use ends the channel there. c must lose its playing channel although
    // no call named c.
    ASSERT_EQ(system->playSound(index, MakeSound(std::vector<float>(480, 0.5f), 1, kRate), false,
                                &reused),
              sound::kOK);
    Check(all, "c's channel taken by index");
    c->isPlaying(&playing);
    EXPECT_FALSE(playing);
    reused->setChannelGroup(c);
    Check(all, "the short sound moved into c");
    // 512 frames are more than the 480 of the sound, so it ends inside the mix without a stop
    // call.
    Mix(512);  // it runs to its end in the mixer
    Check(all, "the short sound ended");
    c->isPlaying(&playing);
    EXPECT_FALSE(playing);

    // A stream plays on one channel: starting it again ends the older one.
    sound::Sound* stream = MakeSound(std::vector<float>(48000, 0.25f), 1, kRate,
                                     sound::kModeCreateStream | sound::kModeLoopOff);
    // Paused, so the stream can only stop playing in d because of the second start, not by
    // reaching its end.
    sound::Channel* first = Play(stream, true);
    ASSERT_NE(first, nullptr);
    first->setChannelGroup(d);
    Check(all, "a stream in d");
    Play(stream, true);
    Check(all, "the stream started again in the master");
    d->isPlaying(&playing);
    EXPECT_FALSE(playing);

    // Closing the kit frees every channel; the groups left list none.
    PlayIn(d, 0.25f);
    EXPECT_EQ(system->close(), sound::kOK);
    for (sound::ChannelGroup* group : {a, c, d})
    {
        // Starts at -1, so a count that is never written can't look like an empty group.
        int count = -1;
        group->getNumChannels(&count);
        EXPECT_EQ(count, 0);
        group->isPlaying(&playing);
        EXPECT_FALSE(playing);
    }
}

// The answer is read without the system lock: a group above both places of
// a channel that moves back and forth keeps playing all along.
TEST_F(GroupPlaying, AGroupAboveAMovingChannelNeverStopsPlaying)
{
    sound::ChannelGroup* above = Group("above");
    sound::ChannelGroup* left = Group("left", above);
    sound::ChannelGroup* right = Group("right", above);
    sound::Channel* channel = PlayIn(left, 0.25f);
    channel->setPaused(true);  // it stays playing while mixes run
    std::atomic<bool> moving{true};
    std::thread mover(
        [&]
        {
            // Even steps go right and odd ones left. The channel starts on the left, so each call
            // really changes its group, and the last step, 99999, leaves it on the left.
            for (int i = 0; i < 100000; ++i)
                channel->setChannelGroup(i % 2 ? left : right);
            moving = false;
        });
    // Counts the wrong answers and checks the sum once, instead of reporting from inside a tight
    // loop.
    int silent = 0;
    while (moving)
    {
        bool playing = false;
        above->isPlaying(&playing);
        silent += playing ? 0 : 1;
    }
    // Joined before Check, because Walk makes several calls in a row and could miss a channel that
    // moves between them.
    mover.join();
    EXPECT_EQ(silent, 0);
    Check({master, above, left, right}, "after the moves");
}

// Collects the names of the units in the order they run; the test that uses it empties it first.
std::string s_Order;
// Notes the name of the unit it runs for and leaves the sound alone.
sound::Result AppendName(sound::DSPState* state, float*, float*, unsigned int, int, int)
{
    char name[32];
    state->instance->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    s_Order += name;
    return sound::kOK;
}
// The buffers are interleaved, so length counts frames and length * channels counts samples: 64
// stereo frames are 128 samples.
sound::Result Doubles(sound::DSPState*, float* in, float* out, unsigned int length, int,
                      int channels)
{
    for (unsigned int i = 0; i < length * channels; ++i)
        out[i] = 2.0f * in[i];
    return sound::kOK;
}
sound::Result WritesNothing(sound::DSPState*, float*, float*, unsigned int, int, int)
{
    return sound::kOK;
}

// Makes a unit with only a name and a read callback; the rest of the description is zero. The unit
// is not yet in any chain.
sound::DSP* MakeUnit(sound::System* system, const char* name, sound::DSPReadCallback read)
{
    sound::DSPDescription description{};
    std::strcpy(description.name, name);
    description.read = read;
    sound::DSP* unit = nullptr;
    EXPECT_EQ(system->createDSP(&description, &unit), sound::kOK);
    return unit;
}

TEST_F(Graph, UnitsRunInTheOrderAdded)
{
    s_Order.clear();
    sound::ChannelGroup* group = Group("chain");
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(group->addDSP(MakeUnit(system, name, AppendName), nullptr), sound::kOK);
    PlayIn(group, 0.1f);
    Mix(16);
    // One round of the chain gives "abc". The 16 frames must be mixed in a single pass, as a
    // second would append the names again.
    EXPECT_EQ(s_Order, "abc");
}

TEST_F(Graph, ReadCallbacksSeeTheirInputInTheirOutput)
{
    sound::ChannelGroup* group = Group("g");
    sound::DSP* doubler = MakeUnit(system, "double", Doubles);
    // This unit leaves its output untouched and comes first, so the doubler gets 0.25 only if the
    // output buffer already held the input. The 0.5 below proves both steps.
    group->addDSP(MakeUnit(system, "nothing", WritesNothing), nullptr);
    group->addDSP(doubler, nullptr);
    PlayIn(group, 0.25f);
    EXPECT_EQ(Mix(64).Left(10), 0.5f);
    doubler->setBypass(true);
    EXPECT_EQ(Mix(64).Left(10), 0.25f);
    doubler->setBypass(false);
    ASSERT_EQ(doubler->release(), sound::kOK);
    EXPECT_EQ(Mix(64).Left(10), 0.25f);  // the chain closes behind a released unit
}

TEST_F(Graph, RerouteWalkMovesTheReverbUnderTheMasterChain)
{
    master->addDSP(MakeUnit(system, "MasterDSP", WritesNothing), nullptr);
    sound::DSP *head = nullptr, *parent = nullptr, *target = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), sound::kOK);
    ASSERT_EQ(head->getOutput(0, &parent, nullptr), sound::kOK);
    ASSERT_EQ(head->getInput(0, &target, nullptr), sound::kOK);
    // The call is made on the old target before the variable is overwritten, so target ends two
    // inputs below the master's head.
    ASSERT_EQ(target->getInput(0, &target, nullptr), sound::kOK);
    int inputs = 0;
    ASSERT_EQ(parent->getNumInputs(&inputs), sound::kOK);
    int moved = 0;
    // The reverb unit is searched by name among the inputs of the unit that the master's head
    // feeds.
    for (int n = 0; n < inputs; ++n)
    {
        sound::DSP* unit = nullptr;
        ASSERT_EQ(parent->getInput(n, &unit, nullptr), sound::kOK);
        char name[32] = {};
        unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        if (std::strcmp(name, "SFX Reverb") == 0)
        {
            // Cut from its output only, so that it can be attached elsewhere with its own inputs
            // kept.
            ASSERT_EQ(unit->disconnectAll(false, true), sound::kOK);
            ASSERT_EQ(target->addInput(unit, nullptr), sound::kOK);
            ++moved;
            // The move has changed the parent's inputs, so the count and indexes of this loop no
            // longer hold.
            break;
        }
    }
    EXPECT_EQ(moved, 1);
    parent->getNumInputs(&inputs);
    EXPECT_EQ(inputs, 1);
    // Still mixing with the reverb in its new place.
    PlayIn(master, 0.25f);
    // The level comes through unchanged: neither the unit that writes nothing nor the moved reverb
    // alters it at this frame.
    EXPECT_EQ(Mix(64).Left(10), 0.25f);
}

// Atomic because the mixer thread counts while the test thread reads.
std::atomic<int> s_BusyReads{0};
sound::Result CountsAndDoubles(sound::DSPState* state, float* in, float* out, unsigned int length,
                               int inChannels, int channels)
{
    s_BusyReads.fetch_add(1);
    return Doubles(state, in, out, length, inChannels, channels);
}

// Polls until `done` holds, for at most ten seconds; answers whether it held.
template <typename Condition>
bool Await(Condition done)
{
    for (int i = 0; i < 20000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    // Asks once more after the loop, so a condition must stay true once it holds. Both uses below
    // compare counters that only grow while they wait.
    return done();
}

TEST_F(Graph, ReleasingAUnitWhileTheMixerRunsIsClean)
{
    // The none output mixes in real time on its own thread.
    system->release();
    ASSERT_EQ(sound::System_Create(&system), sound::kOK);
    ASSERT_EQ(system->setOutput(sound::kOutputNoSound), sound::kOK);
    ASSERT_EQ(system->setDSPBufferSize(64, 2), sound::kOK);
    ASSERT_EQ(system->init(8, 0, nullptr), sound::kOK);
    // The old master went with the old system and has to be fetched again.
    system->getMasterChannelGroup(&master);
    // Looped, so that the mixer has sound to work on however long the rounds take.
    Play(MakeSound(std::vector<float>(kRate, 0.1f), 1, kRate,
                   sound::kModeCreateSample | sound::kModeLoopNormal));
    s_BusyReads = 0;
    for (int i = 0; i < 20; ++i)
    {
        sound::DSP* unit = MakeUnit(system, "busy", CountsAndDoubles);
        // Taken before the unit is added and after the last one was released, so a higher count
        // can only come from this unit.
        const int before = s_BusyReads.load();
        ASSERT_EQ(master->addDSP(unit, nullptr), sound::kOK);
        // Released while the mixer thread keeps reading it.
        ASSERT_TRUE(Await([before] { return s_BusyReads.load() > before; }));
        ASSERT_EQ(unit->release(), sound::kOK);
    }
    // The mixer goes on, and never reads a released unit again.
    const int reads = s_BusyReads.load();
    const uint64_t clock = Clock();
    // Two blocks of 64 frames, 128 in all, must go by before the count is compared; otherwise it
    // might stand still only because nothing was mixed.
    ASSERT_TRUE(Await([&] { return Clock() >= clock + 2 * 64; }));
    EXPECT_EQ(s_BusyReads.load(), reads);
}

TEST_F(Graph, PlayDSPPlaysAUnitsOutput)
{
    // In spite of its variable name, this unit ignores its input and fills the output with 0.125,
    // so it acts as a source.
    sound::DSP* doubler =
        MakeUnit(system, "source",
                 [](sound::DSPState*, float*, float* out, unsigned int length, int, int channels)
                 {
                     for (unsigned int i = 0; i < length * channels; ++i)
                         out[i] = 0.125f;
                     return sound::kOK;
                 });
    sound::Channel* channel = nullptr;
    ASSERT_EQ(system->playDSP(sound::kChannelFree, doubler, false, &channel), sound::kOK);
    channel->setVolume(0.5f);
    // 0.125 from the unit times the channel volume of 0.5: the volume applies to a played unit
    // just as to a sound.
    EXPECT_EQ(Mix(64).Left(10), 0.0625f);
}
}  // namespace
