// The countdown counter, the state sound once per relayed enter, and the
// animation steps: the entries fired in order and at random, the first reset
// only, the collector's wait, the sequencer's modes on the virtual clock, the
// group and a disabled animator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Data/Scene/AnimationSteps.h"
#include "Game/Data/Scene/CountdownCounter.h"
#include "Game/Data/Tests/DataScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;

namespace
{
// What the steps fired, in order: "<object>:<entry>".
std::vector<std::string> g_Fired;
}  // namespace

#define COUNTING_STATE_SOUND_MEMBERS(X)                                                            \
    X(Field, int32_t, calls, kScriptingFieldPublic)                                                \
    X(Method, PlayClip)

// Counts each PlayClip call before passing it on, so the count also covers calls that end without
// a sound, such as those with no clip or no sound player.
class CountingStateSound : public StateSoundBehaviour
{
    TAVIX_MANAGED_CLASS(CountingStateSound, StateSoundBehaviour)

    void PlayClip(AnimatedBehaviour* behaviour) override
    {
        ++calls;
        StateSoundBehaviour::PlayClip(behaviour);
    }

    TAVIX_MANAGED_MEMBERS(COUNTING_STATE_SOUND_MEMBERS)
};

// Shared by the three logged classes below. The object's name comes first because several steps
// write to the same list, and the tests compare the order across them. The overrides that call it
// don't call their base, so a fired entry is written down instead of played.
void LogFired(AnimationStep* step, AnimationEntry* entry)
{
    g_Fired.push_back(Utf8(step->get_gameObject()->get_name()) + ":" + Utf8(entry->entryName));
}

#define LOGGED_ANIMATION_STEP_MEMBERS(X) X(Method, PlayEntrySound)

// Steps that write each fired entry through their entry sound.
class LoggedAnimationStep : public AnimationStep
{
    TAVIX_MANAGED_CLASS(LoggedAnimationStep, AnimationStep)

    void PlayEntrySound(AnimationEntry* entry) override { LogFired(this, entry); }

    TAVIX_MANAGED_MEMBERS(LOGGED_ANIMATION_STEP_MEMBERS)
};

#define LOGGED_COLLECTOR_MEMBERS(X) X(Method, PlayEntrySound)

// Repeats the override of LoggedAnimationStep, because the collector has to derive from
// StepCollector to be tested as one.
class LoggedCollector : public StepCollector
{
    TAVIX_MANAGED_CLASS(LoggedCollector, StepCollector)

    void PlayEntrySound(AnimationEntry* entry) override { LogFired(this, entry); }

    TAVIX_MANAGED_MEMBERS(LOGGED_COLLECTOR_MEMBERS)
};

#define LOGGED_SEQUENCER_MEMBERS(X) X(Method, PlayEntrySound)

// The same override again on StepSequencer, so a sequencer's own entries and those of its children
// appear in one log.
class LoggedSequencer : public StepSequencer
{
    TAVIX_MANAGED_CLASS(LoggedSequencer, StepSequencer)

    void PlayEntrySound(AnimationEntry* entry) override { LogFired(this, entry); }

    TAVIX_MANAGED_MEMBERS(LOGGED_SEQUENCER_MEMBERS)
};

// StepPlayed is static and outlives a test's objects. It is cleared before and after each test so
// that a step played in one test can't reach a listener left by another; g_Fired is emptied for
// the same reason.
class AnimationStepTest : public DataScene
{
protected:
    void SetUp() override
    {
        DataScene::SetUp();
        g_Fired.clear();
        AnimationStep::StepPlayed = nullptr;
    }
    void TearDown() override
    {
        AnimationStep::StepPlayed = nullptr;
        DataScene::TearDown();
    }
    // An empty list of names gives an empty entry list, not null; the tests rely on the two being
    // told apart.
    static AnimationEntryList* Entries(std::initializer_list<const char*> names)
    {
        auto* list = New<AnimationEntryList>();
        for (const char* name : names)
        {
            auto* entry = New<AnimationEntry>();
            entry->entryName = Str(name);
            entry->useTrigger = true;
            list->Add(entry);
        }
        return list;
    }
    // A step of class T with an animator below it and these play entries, in order.
    template <class T>
    T* NewStep(const char* name, std::initializer_list<const char*> plays = {"A"})
    {
        // The host starts inactive and is activated last, so the step already has its animator and
        // entries when it wakes. The animator sits on a child, as the step is expected to find it
        // below itself. Random choice is switched off to keep the order of entries predictable;
        // tests that want it switch it on again.
        GameObject& host = NewGameObject(name, false);
        NewChild(Managed(host)->get_transform(), "Picture")->AddComponent<TavixEngine::Animator>();
        T* step = Add<T>(host);
        step->randomPlay = false;
        step->randomIdle = false;
        step->playEntries = Entries(plays);
        Managed(host)->SetActive(true);
        return step;
    }
    // Empties the log as it reads it, so each check sees only what fired since the previous call.
    // A bare call throws away whatever fired during start-up.
    static std::string Fired()
    {
        std::string all;
        for (const std::string& one : g_Fired)
            all += (all.empty() ? "" : " ") + one;
        g_Fired.clear();
        return all;
    }
    // A blank state for calls made straight on a behaviour, where no relay compares the state's
    // name.
    static TavixEngine::AnimatorStateInfo State() { return TavixEngine::AnimatorStateInfo{}; }
    // Fills both the short name's hash and that of the path under "Base.", so the state can be
    // matched by either. "Open" is the name a newly made relay acts on by default.
    static TavixEngine::AnimatorStateInfo Named(const char* name, float normalizedTime)
    {
        TavixEngine::AnimatorStateInfo info{};
        info.nameHash = TavixEngine::Animator::StringToHash(Str(name));
        info.fullPathHash =
            TavixEngine::Animator::StringToHash(Str((std::string("Base.") + name).c_str()));
        info.normalizedTime = normalizedTime;
        info.length = 1.0f;
        return info;
    }
};

TEST_F(AnimationStepTest, TheCountdownCounterStopsAtZeroAndResetsToItsMaximum)
{
    struct Case
    {
        int32_t set;
        int32_t decrements;
        int32_t afterDecrements;
        // Set to 3 and decremented four times, the counter goes 2, 1, 0 and stays at 0, then
        // resets to 3. Set to -2, it reads 0 after a decrement and also resets to 0, so a negative
        // value never becomes the maximum.
        int32_t afterReset;
    } const cases[] = {{3, 4, 0, 3}, {3, 2, 1, 3}, {-2, 1, 0, 0}, {0, 1, 0, 0}};
    for (const Case& c : cases)
    {
        auto* counter = AddNew<CountdownCounter>("Counter");
        counter->Set(c.set);
        counter->Notify();
        for (int32_t i = 0; i < c.decrements; ++i)
            counter->Decrement();
        EXPECT_EQ(counter->current, c.afterDecrements) << c.set;
        counter->Reset();
        EXPECT_EQ(counter->current, c.afterReset) << c.set;
    }
}

TEST_F(AnimationStepTest, TheStateSoundPlaysOncePerRelayedEnterTheFirstIncluded)
{
    auto* sound = AddNew<CountingStateSound>("Sound");
    sound->clip = NewClip("chime");
    for (int i = 0; i < 3; ++i)
        sound->OnAnimatorStateEnter(nullptr, State(), 0);
    // The exit must not add to the three enters counted above.
    sound->OnAnimatorStateExit(nullptr, State(), 0);
    EXPECT_EQ(sound->calls, 3);
    EXPECT_NE(GameSoundPlayer::get_Instance()->FindSource(Str("chime")), nullptr);

    auto* silent = AddNew<CountingStateSound>("Silent");  // no clip: nothing fails
    silent->OnAnimatorStateEnter(nullptr, State(), 0);
    EXPECT_EQ(silent->calls, 1);

    // Once the game quits the sound player is gone: the enter still counts, no sound.
    SingletonBehaviour<GameSoundPlayer>::s_Instance = nullptr;
    SingletonBehaviour<GameSoundPlayer>::s_Quitting = true;
    // The expectation has to be in place before the enter below, which asks for the sound player
    // and so logs the warning.
    TestLog::ExpectWarning(std::string(kSingletonQuitWarningHead) + "Game.Puzzle.GameSoundPlayer" +
                           kSingletonQuitWarningTail);
    sound->OnAnimatorStateEnter(nullptr, State(), 0);
    EXPECT_EQ(sound->calls, 4);
}

// The relays on an animator below their behaviour: each moment the state
// passes is one enter, as is each re-entered state's.
TEST_F(AnimationStepTest, TheRelaysTellTheirBehaviourAtEachMomentOfTheirState)
{
    auto* sound = AddNew<CountingStateSound>("Sound");
    // The animator is a child of the sound's object because the relay searches from the animator's
    // object up through its parents.
    TavixEngine::Animator* soundAnimator =
        NewChild(sound->get_transform(), "Picture")->AddComponent<TavixEngine::Animator>();
    auto* soundRelay = New<StateSoundRelay>();
    soundRelay->eventTimes = New<System::Collections::Generic::List<float>>();
    soundRelay->eventTimes->Add(0.25f);
    soundRelay->eventTimes->Add(0.75f);
    for (int enter = 0; enter < 2; ++enter)
    {
        // Entering again re-arms both times. In each round 0.1 passes neither, 0.5 passes 0.25 and
        // 0.9 passes 0.75, which gives two calls a round and four in all.
        soundRelay->OnStateEnter(soundAnimator, Named("Open", 0), 0);
        for (float time : {0.1f, 0.5f, 0.9f})
            soundRelay->OnStateUpdate(soundAnimator, Named("Open", time), 0);
    }
    EXPECT_EQ(sound->calls, 4);

    auto* step = NewStep<LoggedAnimationStep>("Step", {"A"});
    step->idleEntries = Entries({"Idle"});
    auto* stepRelay = New<AnimationStepRelay>();
    // The exit alone is enough: without any play before it, the first one resets the step and
    // fires its idle entry.
    stepRelay->OnStateExit(step->stepAnimator, Named("Open", 1), 0);
    EXPECT_TRUE(step->resetDone);
    EXPECT_EQ(Fired(), "Step:Idle");
}

TEST_F(AnimationStepTest, PlayFiresTheEntriesInTurnWithAnEmptyTurnAfterTheLast)
{
    auto* step = NewStep<LoggedAnimationStep>("Step", {"A", "B", "C"});
    // With fireOncePerPlay off, plays in a row fire without a rewind between them.
    step->fireOncePerPlay = false;
    std::vector<int32_t> indices;
    for (int i = 0; i < 5; ++i)
    {
        step->Play();
        indices.push_back(step->playIndex);
    }
    EXPECT_EQ(Fired(), "Step:A Step:B Step:C Step:A");
    // The fourth play runs past C, fires nothing and puts the index at -1; the fifth starts again
    // with A at 0.
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, -1, 0}));

    auto* once = NewStep<LoggedAnimationStep>("Once", {"A", "B"});  // fireOncePerPlay by default
    once->Play();
    once->Play();
    EXPECT_EQ(Fired(), "Once:A");
    // Rewind lets the step fire again but keeps its place, so the next play gives B and not A.
    once->Rewind(nullptr);
    once->Play();
    EXPECT_EQ(Fired(), "Once:B");

    auto* random = NewStep<LoggedAnimationStep>("Random", {"Only"});
    random->randomPlay = true;
    random->fireOncePerPlay = false;
    for (int i = 0; i < 3; ++i)
        random->Play();
    // Random play has no empty turn: with a single entry, all three plays fire it.
    EXPECT_EQ(Fired(), "Random:Only Random:Only Random:Only");
}

TEST_F(AnimationStepTest, OnlyTheFirstStateExitResetsTheStep)
{
    auto* step = NewStep<LoggedAnimationStep>("Step", {"A", "B"});
    step->idleEntries = Entries({"Idle"});
    step->oneShot = true;
    step->Play();
    step->Play();  // one shot: finished
    EXPECT_EQ(Fired(), "Step:A");

    // The first exit fires the idle entry, clears played and sets the index back to -1. That frees
    // the finished one-shot step, and the next play starts at A instead of going on to B.
    step->OnAnimatorStateExit(nullptr, State(), 0);
    EXPECT_EQ(Fired(), "Step:Idle");
    EXPECT_FALSE(step->played);
    EXPECT_EQ(step->playIndex, -1);
    step->Play();
    EXPECT_EQ(Fired(), "Step:A");

    step->OnAnimatorStateExit(nullptr, State(), 0);  // later exits change nothing
    EXPECT_TRUE(step->played);
    EXPECT_EQ(step->playIndex, 0);
    EXPECT_EQ(Fired(), "");
}

TEST_F(AnimationStepTest, ADisabledAnimatorLeavesTheIndexAndFiresNothing)
{
    auto* step = NewStep<LoggedAnimationStep>("Step", {"A", "B"});
    step->stepAnimator->set_enabled(false);
    // While the animator is disabled the index comes back as it was passed in, with a filled list
    // as well as with null. The caller's place in the list is therefore not lost.
    EXPECT_EQ(step->FireNextEntry(step->playEntries, 0, false), 0);
    EXPECT_EQ(step->FireNextEntry(nullptr, 1, false), 1);
    step->stepAnimator->set_enabled(true);
    // An empty list on an enabled animator gives -1 whatever the index was, here 5.
    EXPECT_EQ(step->FireNextEntry(Entries({}), 5, false), -1);
    EXPECT_EQ(Fired(), "");
}

TEST_F(AnimationStepTest, ACollectorPlaysOnceEachOfItsStepsPlayedAndWaitsForAllAgain)
{
    auto* a = NewStep<LoggedAnimationStep>("A");
    auto* b = NewStep<LoggedAnimationStep>("B");
    auto* other = NewStep<LoggedAnimationStep>("Other");
    // The sources have to fire on repeated plays without a rewind, since the test plays each of
    // them more than once.
    a->fireOncePerPlay = b->fireOncePerPlay = false;
    a->randomPlay = b->randomPlay = true;  // one entry: fired every time
    auto* collector = NewStep<LoggedCollector>("Collector", {"Done"});
    collector->fireOncePerPlay = false;
    collector->randomPlay = true;
    // Set before the first Frame, because the collector takes up its waiting list when it starts.
    collector->sourceSteps = New<AnimationStepList>();
    collector->sourceSteps->Add(a);
    collector->sourceSteps->Add(b);
    Frame();  // started: waits for A and B
    Fired();

    a->Play();
    a->Play();
    other->Play();
    EXPECT_EQ(Fired(), "A:A A:A Other:A");
    // A's second play doesn't count twice and Other isn't a source, so only B is still awaited.
    EXPECT_EQ(collector->pendingSteps->get_Count(), 1);
    b->Play();
    EXPECT_EQ(Fired(), "B:A Collector:Done");
    // Once B completes the set, the collector fires and waits for both again. The second round
    // plays B before A to show that the order doesn't matter.
    EXPECT_EQ(collector->pendingSteps->get_Count(), 2);
    b->Play();
    a->Play();
    EXPECT_EQ(Fired(), "B:A A:A Collector:Done");
}

TEST_F(AnimationStepTest, TheSequencerPlaysItsChildrenByItsMode)
{
    // Each row follows one sequencer through play, delay, moment callback and rewind. The child's
    // C appears in at most one column: at once for mode 0, after the delay for 1, at the moment
    // callback for 2, at the rewind for 3 and nowhere for 4. The sequencer's own S fires at the
    // play in every mode.
    struct Case
    {
        int32_t mode;
        const char* atPlay;
        const char* afterTwoSeconds;  // 2.1 s of frames later
        const char* atMoment;         // then the next moment callback
        const char* atRewind;
    } const cases[] = {
        {0, "Sequencer:S Child:C", "", "", ""}, {1, "Sequencer:S", "Child:C", "", ""},
        {2, "Sequencer:S", "", "Child:C", ""},  {3, "Sequencer:S", "", "", "Child:C"},
        {4, "Sequencer:S", "", "", ""},
    };
    for (const Case& c : cases)
    {
        auto* child = NewStep<LoggedAnimationStep>("Child", {"C"});
        auto* sequencer = NewStep<LoggedSequencer>("Sequencer", {"S"});
        sequencer->childSteps = New<AnimationStepList>();
        sequencer->childSteps->Add(child);
        // A null among the children must be passed over in every mode.
        sequencer->childSteps->Add(nullptr);
        sequencer->childMode = c.mode;
        sequencer->childDelay = 2.0f;
        Frame();
        Fired();

        sequencer->Play();
        EXPECT_EQ(Fired(), c.atPlay) << c.mode;
        // 21 frames of 0.1 s make 2.1 s, a little past the childDelay of 2 s, so rounding in the
        // summed frame times can't leave the delayed play outstanding.
        for (int i = 0; i < 21; ++i)
            Frame(0.1);
        EXPECT_EQ(Fired(), c.afterTwoSeconds) << c.mode;
        sequencer->OnAnimatorStateEnter(nullptr, State(), 0);
        EXPECT_EQ(Fired(), c.atMoment) << c.mode;
        // Makes the child ready to fire again. An empty result after the rewind then shows that
        // the mode didn't play it, not that the child held back because it had already played.
        child->played = false;
        sequencer->Rewind(nullptr);
        EXPECT_EQ(Fired(), c.atRewind) << c.mode;
    }
}

TEST_F(AnimationStepTest, TheGroupForwardsToTheActiveStepsBelowIt)
{
    GameObject& host = NewGameObject("Group", false);
    auto* group = Add<StepGroup>(host);
    Managed(host)->SetActive(true);
    // groupSteps is still null before Gather, and PlayAll has to cope with that.
    group->PlayAll();  // nothing gathered yet
    auto* first = NewStep<LoggedAnimationStep>("First", {"P"});
    auto* second = NewStep<LoggedAnimationStep>("Second", {"P"});
    first->get_transform()->set_parent(group->get_transform());
    second->get_transform()->set_parent(group->get_transform());
    // Both steps share one list of idle entries; each keeps its own place in it, so both fire I.
    first->idleEntries = second->idleEntries = Entries({"I"});

    group->Gather();
    ASSERT_NE(group->groupSteps, nullptr);
    EXPECT_EQ(group->groupSteps->get_Count(), 3);  // the group is a step too
    group->PlayAll();
    group->IdleAll();
    // The group is among its own three gathered steps, yet each child fires just once, so
    // forwarding doesn't loop back through the group.
    EXPECT_EQ(Fired(), "First:P Second:P First:I Second:I");
    // Both steps go on from the index passed in, 0, so each fires the entry after it, Y. The
    // result is that same 0 and not an index moved on by the steps.
    EXPECT_EQ(group->FireAll(Entries({"X", "Y"}), 0, false), 0);
    EXPECT_EQ(Fired(), "First:Y Second:Y");
}
}  // namespace DataTests

using namespace DataTests;

// The registrations stand outside the namespace, so the using directive above is what lets them
// name the test classes unqualified.
TAVIX_MANAGED_CLASS_REGISTRATION(CountingStateSound, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "CountingStateSound", COUNTING_STATE_SOUND_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(LoggedAnimationStep, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "LoggedAnimationStep", LOGGED_ANIMATION_STEP_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(LoggedCollector, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "LoggedCollector", LOGGED_COLLECTOR_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(LoggedSequencer, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "LoggedSequencer", LOGGED_SEQUENCER_MEMBERS);
