/*
 * Drives the state relays by hand with made-up animator states and checks what reaches the objects
 * above the animator. In the threshold tests Play turns each step into an AnimatorStateInfo and
 * calls the relay; the piece or cell it finds raises its event, a StateLog handler appends a word
 * to g_Told, and the test compares the whole string. The sweep and flyer tests leave the log aside
 * and look at the objects after a single OnStateEnter. g_Told is shared by the whole program, so
 * SetUp empties it, and the threshold table empties it again before each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/Effects/LineEffects.h"
#include "Game/Board/Effects/TileFlyer.h"
#include "Game/Board/Pieces/SweepTile.h"
#include "Game/Board/View/BoardView.h"
#include "Game/Data/Scene/AnimatedBehaviour.h"
#include "Game/Data/Scene/AnimatorStateRelays.h"
#include "Game/Data/Tests/DataScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
// What the log below was told, in order.
std::string g_Told;

// One list feeds both TAVIX_MANAGED_MEMBERS inside the class and the registration at the end of
// the file, so the two cannot drift apart. The plain helpers Enter, Exit and Write are not in it.
#define STATE_LOG_MEMBERS(X)                                                                       \
    X(Field, DefaultTile*, lastTile, kScriptingFieldPublic)                                        \
    X(Methods, OnTile, OnTileExit, OnCell, OnCellExit, OnBehaviour, OnBehaviourExit, OnceEnter,    \
      OnceExit)

// Writes what the relays tell the pieces and cells: "enter@r" for an enter
// at the update's ratio r, "exit" for an exit.
class StateLog : public System::Object
{
    TAVIX_MANAGED_CLASS(StateLog, System::Object)

    void OnTile(DefaultTile* tile, TavixEngine::Animator*, TavixEngine::AnimatorStateInfo state,
                int32_t)
    {
        // The words in the log do not tell pieces apart, so the piece is kept here for the test
        // that asks which of two was told.
        lastTile = tile;
        Enter(state);
    }
    void OnTileExit(DefaultTile*, TavixEngine::Animator*, TavixEngine::AnimatorStateInfo, int32_t)
    {
        Exit();
    }
    // Writes the same words as the piece handler, so one table of expected strings serves both
    // relays.
    void OnCell(BoardCell*, TavixEngine::Animator*, TavixEngine::AnimatorStateInfo state, int32_t)
    {
        Enter(state);
    }
    void OnCellExit(BoardCell*, TavixEngine::Animator*, TavixEngine::AnimatorStateInfo, int32_t)
    {
        Exit();
    }
    // Writes a fixed word instead of a ratio: the callback test passes a default state, whose
    // length 0 would make Enter divide 0 by 0.
    void OnBehaviour(AnimatedBehaviour*, TavixEngine::Animator*, TavixEngine::AnimatorStateInfo,
                     int32_t)
    {
        Write("entered");
    }
    void OnBehaviourExit(AnimatedBehaviour*, TavixEngine::Animator*, TavixEngine::AnimatorStateInfo,
                         int32_t)
    {
        Write("exited");
    }
    void OnceEnter(AnimatedBehaviour*) { Write("once-enter"); }
    void OnceExit(AnimatedBehaviour*) { Write("once-exit"); }

    void Enter(TavixEngine::AnimatorStateInfo state)
    {
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.1f", state.normalizedTime / state.length);
        Write(std::string("enter@") + ratio);
    }
    void Exit() { Write("exit"); }
    // The space goes in only between words, so a single word compares equal without trimming and
    // silence is the empty string.
    void Write(const std::string& word) { g_Told += (g_Told.empty() ? "" : " ") + word; }

    TAVIX_MANAGED_MEMBERS(STATE_LOG_MEMBERS)
};

// One step of an animator's layer: a state entered, updated at a normalized
// time, or left.
struct Step
{
    char what;  // 'E' enter, 'U' update, 'X' exit
    const char* state;
    float normalizedTime;
    // With length 1 the ratio equals the normalized time, so table rows can leave it out unless
    // they test the division.
    float length = 1.0f;
};

// Fills both hashes, the bare name ("Idle") and the path ("Base.Idle"), so the state can be
// recognized by either. The other fields stay zero.
TavixEngine::AnimatorStateInfo StateNamed(const char* name, float normalizedTime, float length)
{
    TavixEngine::AnimatorStateInfo info{};
    info.nameHash = TavixEngine::Animator::StringToHash(Str(name));
    info.fullPathHash =
        TavixEngine::Animator::StringToHash(Str((std::string("Base.") + name).c_str()));
    info.normalizedTime = normalizedTime;
    info.length = length;
    return info;
}

// Takes any relay type that has the three OnState calls. Steps run in table order on layer 0, and
// any letter other than 'E' or 'U' counts as an exit.
template <class Relay>
void Play(Relay* relay, TavixEngine::Animator* animator, const std::vector<Step>& steps)
{
    for (const Step& step : steps)
    {
        TavixEngine::AnimatorStateInfo info =
            StateNamed(step.state, step.normalizedTime, step.length);
        if (step.what == 'E')
            relay->OnStateEnter(animator, info, 0);
        else if (step.what == 'U')
            relay->OnStateUpdate(animator, info, 0);
        else
            relay->OnStateExit(animator, info, 0);
    }
}

// No values give an empty list, not null; the threshold table tests those two separately.
System::Collections::Generic::List<float>* Floats(std::initializer_list<float> values)
{
    auto* list = New<System::Collections::Generic::List<float>>();
    for (float value : values)
        list->Add(value);
    return list;
}

class AnimatorStateRelayTest : public DataScene
{
protected:
    void SetUp() override
    {
        DataScene::SetUp();
        g_Told.clear();
        log = New<StateLog>();
        // The events belong to the classes, not to single objects, so pieces and cells made later
        // in a test are heard without subscribing to each one.
        DefaultTile::add_AnimatorStateEntered(
            TileAnimatorStateHandler::Bind<&StateLog::OnTile>(log));
        DefaultTile::add_AnimatorStateExited(
            TileAnimatorStateHandler::Bind<&StateLog::OnTileExit>(log));
        BoardCell::add_AnimatorStateEntered(CellAnimatorStateHandler::Bind<&StateLog::OnCell>(log));
        BoardCell::add_AnimatorStateExited(
            CellAnimatorStateHandler::Bind<&StateLog::OnCellExit>(log));
    }

    // An animator on a child of a new object that carries a T.
    template <class T>
    TavixEngine::Animator* AnimatorUnder(const char* name)
    {
        // The animator sits one level below the target, so a relay reaches the target only by
        // searching the animator's parents.
        T* target = AddNew<T>(name);
        TavixEngine::GameObject* child = NewChild(target->get_transform(), "Picture");
        return child->AddComponent<TavixEngine::Animator>();
    }

    StateLog* log = nullptr;
};

// The twins on the scripted states of one layer: the name filter, the
// thresholds against the ratio of normalized time to length, once per enter.
TEST_F(AnimatorStateRelayTest, TheThresholdRelaysTellTheirTargetAtEachThresholdOncePerEnter)
{
    struct Case
    {
        const char* name;
        bool cell;  // CellStateRelay (defaults: any state), else TileStateRelay (only "Reached")
        // The list only refers to an array that lives as long as the table it is written in. A
        // Case copied out of the table must not outlive it.
        std::initializer_list<float> thresholds;
        // An initializer list cannot be null, so this flag asks for a null thresholds field
        // instead of an empty list.
        bool noThresholds;
        std::vector<Step> steps;
        const char* told;
    };
    // The row with 0.2 and 0.5, traced: 0.1 passes neither, 0.3 passes 0.2, 0.4 is short of 0.5,
    // 0.6 passes 0.5, and 0.9 finds nothing left. The second enter brings both back, so 0.25
    // passes 0.2 once more. An exit is told whatever the thresholds are, provided the state passes
    // the name filter.
    const Case cases[] = {
        {"a cell relay acts in any state",
         true,
         {0.5f},
         false,
         {{'E', "Idle", 0}, {'U', "Idle", 0.4f}, {'U', "Idle", 0.6f}, {'X', "Idle", 1}},
         "enter@0.6 exit"},
        {"a piece relay by default only in its named state",
         false,
         {0.5f},
         false,
         {{'E', "Idle", 0}, {'U', "Idle", 0.6f}, {'X', "Idle", 1}},
         ""},
        {"0.2 and 0.5 at those moments, again after the next enter",
         false,
         {0.2f, 0.5f},
         false,
         {{'E', "Reached", 0},
          {'U', "Reached", 0.1f},
          {'U', "Reached", 0.3f},
          {'U', "Reached", 0.4f},
          {'U', "Reached", 0.6f},
          {'U', "Reached", 0.9f},
          {'X', "Reached", 1},
          {'E', "Reached", 0},
          {'U', "Reached", 0.25f}},
         "enter@0.3 enter@0.6 exit enter@0.2"},
        {"one update passing both values tells once",
         false,
         {0.2f, 0.5f},
         false,
         {{'E', "Reached", 0}, {'U', "Reached", 0.7f}, {'U', "Reached", 0.8f}},
         "enter@0.7"},
        {"a threshold 0 fires on the first update",
         true,
         {0.0f},
         false,
         {{'E', "Idle", 0}, {'U', "Idle", 0.0f}, {'U', "Idle", 0.1f}},
         "enter@0.0"},
        {"empty thresholds: only the exit",
         false,
         {},
         false,
         {{'E', "Reached", 0}, {'U', "Reached", 0.5f}, {'X', "Reached", 1}},
         "exit"},
        {"no thresholds at all: only the exit",
         true,
         {},
         true,
         {{'E', "Idle", 0}, {'U', "Idle", 0.5f}, {'X', "Idle", 1}},
         "exit"},
        // Normalized time 0.6 of a 2 s state is a ratio of 0.3: divided, not multiplied.
        {"the ratio divides by the length",
         false,
         {0.5f},
         false,
         {{'E', "Reached", 0, 2}, {'U', "Reached", 0.6f, 2}, {'U', "Reached", 1.2f, 2}},
         "enter@0.6"},
        {"an update before any enter tells nothing",
         true,
         {0.0f},
         false,
         {{'U', "Idle", 0.5f}},
         ""},
    };
    for (const Case& c : cases)
    {
        // All rows run in one test, so the words of the row before must go first.
        g_Told.clear();
        if (c.cell)
        {
            auto* relay = TavixEngine::ScriptableObject::CreateInstance<CellStateRelay>();
            // The rows lean on these defaults: the cell relay carries the same state name but does
            // not check it, so "Idle" gets through to a cell and not to a piece.
            EXPECT_FALSE(relay->checkStateName);
            EXPECT_EQ(Utf8(relay->stateName), "Reached");
            relay->thresholds = c.noThresholds ? nullptr : Floats(c.thresholds);
            Play(relay, AnimatorUnder<BoardCell>("Cell"), c.steps);
            // A ScriptableObject hangs on no game object, so nothing in the scene takes it along;
            // each row destroys its own relay.
            TavixEngine::Object::DestroyImmediate(relay);
        }
        else
        {
            auto* relay = TavixEngine::ScriptableObject::CreateInstance<TileStateRelay>();
            EXPECT_TRUE(relay->checkStateName);
            EXPECT_EQ(Utf8(relay->stateName), "Reached");
            relay->thresholds = c.noThresholds ? nullptr : Floats(c.thresholds);
            Play(relay, AnimatorUnder<DefaultTile>("Piece"), c.steps);
            TavixEngine::Object::DestroyImmediate(relay);
        }
        EXPECT_EQ(g_Told, c.told) << c.name;
    }
}

// Without a target among the animator's parents, or without an animator, the
// relay still prunes what is due and tells nobody.
TEST_F(AnimatorStateRelayTest, ARelayWithoutATargetStillPrunesItsThresholds)
{
    GameObject& bare = NewGameObject("Bare");
    // The cast gives both entries the same pointer type, without which the braced list would have
    // no element type to deduce.
    for (TavixEngine::Animator* animator : {Managed(bare)->AddComponent<TavixEngine::Animator>(),
                                            static_cast<TavixEngine::Animator*>(nullptr)})
    {
        auto* relay = TavixEngine::ScriptableObject::CreateInstance<TileStateRelay>();
        relay->thresholds = Floats({0.2f, 0.5f, 0.8f});
        // The ratio 0.6 passes 0.2 and 0.5, so both are dropped although there is nobody to tell,
        // and 0.8 alone stays pending.
        Play(relay, animator, {{'E', "Reached", 0}, {'U', "Reached", 0.6f}});
        // Asserted rather than expected, because the next lines read through the list.
        ASSERT_NE(relay->pendingThresholds, nullptr);
        ASSERT_EQ(relay->pendingThresholds->get_Count(), 1);
        EXPECT_EQ(relay->pendingThresholds->get_Item(0), 0.8f);
        // The exit has to cope with the missing target as well, and must add nothing to the log.
        Play(relay, animator, {{'X', "Reached", 1}});
        TavixEngine::Object::DestroyImmediate(relay);
    }
    EXPECT_EQ(g_Told, "");
}

// The nearest piece among the parents is told, not one further up.
TEST_F(AnimatorStateRelayTest, TheTargetIsTheNearestPieceAmongTheParents)
{
    // Outer and Inner both carry a piece, and the animator hangs below Inner. A search that began
    // at the top would report Outer.
    auto* outer = AddNew<DefaultTile>("Outer");
    TavixEngine::GameObject* innerObject = NewChild(outer->get_transform(), "Inner");
    auto* inner = innerObject->AddComponent<DefaultTile>();
    TavixEngine::GameObject* picture = NewChild(innerObject->get_transform(), "Picture");
    auto* relay = TavixEngine::ScriptableObject::CreateInstance<TileStateRelay>();
    // Threshold 0 is reached by the first update, at time 0, so one enter and one update are
    // enough for the piece to be told.
    relay->thresholds = Floats({0.0f});
    Play(relay, picture->AddComponent<TavixEngine::Animator>(),
         {{'E', "Reached", 0}, {'U', "Reached", 0}});
    EXPECT_EQ(log->lastTile, inner);
    TavixEngine::Object::DestroyImmediate(relay);
}

// The sweep start relay starts the sweep of a piece that waits for it, in the
// named state only, and then its animated effect's particles.
TEST_F(AnimatorStateRelayTest, TheSweepStartRelayStartsAWaitingSweepInItsState)
{
    struct Case
    {
        const char* state;
        bool waits;  // SweepFlagA
        bool started;
    };
    // The first row meets both conditions; each of the others breaks one, the state's name or the
    // waiting flag.
    const Case cases[] = {{"Sweep", true, true}, {"Idle", true, false}, {"Sweep", false, false}};
    AddNew<BoardFrame>("Frame");
    for (const Case& c : cases)
    {
        Board* board = NewBoard({"#"});
        SwapController* controller = NewController();
        controller->Board = board;
        auto* sweep = AddNew<SweepTile>("Sweep");
        sweep->SweepFlagA = c.waits;
        sweep->MoveRoutineOn = false;
        board->GetCell(0, 0)->SetTile(sweep);
        auto* effect =
            NewChild(sweep->get_transform(), "Effect")->AddComponent<AnimatedTileEffect>();
        // The particle object starts switched off and is not assigned to the effect here. The
        // check below expects effect->Particles to be live only in the row that starts the sweep.
        NewChild(effect->get_transform(), "Particles")
            ->AddComponent<TavixEngine::ParticleSystem>()
            ->get_gameObject()
            ->SetActive(false);
        sweep->ClearEffect = effect;
        TavixEngine::GameObject* picture = NewChild(sweep->get_transform(), "Picture");
        auto* relay = TavixEngine::ScriptableObject::CreateInstance<SweepStartRelay>();
        // No update follows: this relay acts on the enter itself, not on a threshold.
        relay->OnStateEnter(picture->AddComponent<TavixEngine::Animator>(),
                            StateNamed(c.state, 0, 1), 0);
        EXPECT_EQ(sweep->SweepRoutine != nullptr, c.started) << c.state << c.waits;
        EXPECT_EQ(Live(effect->Particles), c.started) << c.state << c.waits;
        EXPECT_EQ(controller->get_GravityOn(), !c.started);
        // The row that starts a sweep leaves gravity off, so it is switched on again before the
        // next row.
        controller->set_GravityOn(true);
        TavixEngine::Object::DestroyImmediate(relay);
    }
    // The pointer is static and outlasts the test, so it is cleared rather than left on this
    // test's frame.
    BoardFrame::Instance = nullptr;
}

// The flyer relay: its two arrival states and its replace state reach the
// flyer among the animator's parents; other states do nothing.
TEST_F(AnimatorStateRelayTest, TheFlyerRelayTellsTheFlyerOfItsStates)
{
    struct Case
    {
        const char* state;
        bool hidden;     // the replacing flyer's arrival hides the target
        bool destroyed;  // the replace state takes it away
    };
    const Case cases[] = {{"Arrive", true, false},
                          {"ArriveReplace", true, false},
                          {"Replace", false, true},
                          {"Idle", false, false}};
    NewController()->Board = NewBoard({"#"});  // the flyers leave across it
    for (const Case& c : cases)
    {
        auto* target = AddNew<DefaultTile>("Target");
        auto* flyer = AddNew<TileFlyer>("Flyer");
        flyer->replaceMode = true;
        flyer->target = target;
        TavixEngine::GameObject* body = NewChild(flyer->get_transform(), "Body");
        auto* relay = TavixEngine::ScriptableObject::CreateInstance<FlyerStateRelay>();
        relay->OnStateEnter(body->AddComponent<TavixEngine::Animator>(), StateNamed(c.state, 0, 1),
                            0);
        // One frame goes by before the checks, so that a destroy put off to the frame's end has
        // happened.
        Frame(0.02);
        // Live comes first because a destroyed target has no object left to ask. It also keeps the
        // two outcomes apart: a target taken away does not count as hidden.
        EXPECT_EQ(Live(target) && !target->get_gameObject()->get_activeSelf(), c.hidden) << c.state;
        EXPECT_EQ(!Live(target), c.destroyed) << c.state;
        flyer->Dismiss();
        TavixEngine::Object::DestroyImmediate(relay);
    }
}

// nextEnterCallback runs at the first enter only, AnimatorStateEntered at
// every enter; the exit side likewise.
TEST_F(AnimatorStateRelayTest, TheOneShotCallbacksRunOnceAndTheEventsEveryTime)
{
    // The behaviour is called directly, without a relay, so a null animator and a default state
    // are enough.
    auto* behaviour = AddNew<AnimatedBehaviour>("Animated");
    behaviour->nextEnterCallback = AnimatedBehaviourCallback::Bind<&StateLog::OnceEnter>(log);
    behaviour->nextExitCallback = AnimatedBehaviourCallback::Bind<&StateLog::OnceExit>(log);
    behaviour->add_AnimatorStateEntered(AnimatedStateHandler::Bind<&StateLog::OnBehaviour>(log));
    behaviour->add_AnimatorStateExited(AnimatedStateHandler::Bind<&StateLog::OnBehaviourExit>(log));
    // The first round runs the one-shot callbacks and the events, the second the events alone. In
    // the expected string each one-shot word stands before its event's word, so that order is
    // tested too.
    for (int i = 0; i < 2; ++i)
    {
        behaviour->OnAnimatorStateEnter(nullptr, {}, 0);
        behaviour->OnAnimatorStateExit(nullptr, {}, 0);
    }
    EXPECT_EQ(g_Told, "once-enter entered once-exit exited entered exited");
    // The fields must end up null: a callback left in place would run again at the next enter or
    // exit.
    EXPECT_EQ(behaviour->nextEnterCallback, nullptr);
    EXPECT_EQ(behaviour->nextExitCallback, nullptr);
}
}  // namespace
}  // namespace DataTests

// Stands outside the namespaces, so the class is named in full. Names in an unnamed namespace are
// visible in the one around it, which is why DataTests::StateLog finds the class.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::StateLog, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "StateLog", STATE_LOG_MEMBERS);
