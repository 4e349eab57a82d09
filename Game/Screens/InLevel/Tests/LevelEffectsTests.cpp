// The in-level effects in the in-level display's scene on the virtual clock:
// the straight flight landing once with its sound and callback and its
// object gone the frame after, a launch delay that keeps the piece hidden,
// the bent curve's points, the mascot's limit progress and its animator's
// reactions (a cheer for six and not five, once per cooldown, excitement past
// the threshold, idle variants only while calm), the objective reactor's
// answers to the objective events, the star bar's
// markers and fill (none for a level without star values), and the limit
// variant label.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Audio/SoundSource.h"
#include "Game/Screens/InLevel/LevelEffects.h"
#include "Game/Screens/InLevel/ObjectiveEventReactor.h"
#include "Game/Screens/InLevel/PieceDropObjective.h"
#include "Game/Screens/InLevel/Tests/HudScene.h"
#include "Game/Screens/Widgets/CurvePath.h"
#include "Game/Screens/Widgets/Tests/ScreenScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace DataTests
{
using namespace Game::Audio;
#define LANDING_COUNTER_MEMBERS(X) X(Field, int32_t, count, kScriptingFieldPublic)

class LandingCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(LandingCounter, System::Object)

    void Landed() { ++count; }

    TAVIX_MANAGED_MEMBERS(LANDING_COUNTER_MEMBERS)
};
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::LandingCounter, "Game.Screens.Tests", "DataTests",
                                 "LandingCounter", LANDING_COUNTER_MEMBERS);

namespace DataTests
{
namespace
{
using namespace Game::Screens;
using TavixEngine::Vector2;
using TavixEngine::Vector3;

class LevelEffectsTest : public HudScene
{
protected:
    void SetUp() override
    {
        HudScene::SetUp();
        SingletonBehaviour<GameSoundPlayer>::s_Instance = nullptr;
        SingletonBehaviour<GameSoundPlayer>::s_Quitting = false;
        tile = NewTile();
        swaps->Board->GetCell(0, 0)->SetTile(tile);
        tile->get_transform()->set_position(Vector3{1.0f, 2.0f, 0.0f});
        Frame(0.1);  // the clock steps 0.1 s from here on
    }
    FlyingGoalPiece* NewPiece(bool curve = false)
    {
        GameObject& object = NewGameObject("Piece", false);
        if (curve)
            Add<CurvePath>(object);
        auto* piece = AddScripted<FlyingGoalPiece>(object);
        piece->ArrivalSound = NewClip("Landed");
        landings = New<LandingCounter>();
        piece->OnArrived = System::Action::Bind<&LandingCounter::Landed>(landings);
        return piece;
    }
    bool Flying(FlyingGoalPiece* piece)
    {
        return Game::Board::Live(piece) && piece->get_gameObject()->get_activeSelf();
    }
    SoundSource* LandedSound()
    {
        return GameSoundPlayer::get_Instance()->FindSource(Str("Landed"));
    }

    DefaultTile* tile = nullptr;
    LandingCounter* landings = nullptr;
};

TEST_F(LevelEffectsTest, AStraightFlightLandsOnceWithItsSoundAndIsGoneTheFrameAfter)
{
    FlyingGoalPiece* piece = NewPiece();
    piece->Launch(tile, nullptr, Vector3{4.0f, -2.0f, 7.0f});
    // From the tile seen through the board camera, 10 in front of the
    // interface camera, to the target at the piece's own depth.
    EXPECT_TRUE(ScreenTests::Near(piece->Start, Vector3{1.0f, 2.0f, 0.0f}, 1e-3f));
    EXPECT_TRUE(ScreenTests::Near(piece->End, Vector3{4.0f, -2.0f, 0.0f}));
    EXPECT_TRUE(Flying(piece));
    for (int i = 0; i < 9; ++i)
        Frame(0.1);
    EXPECT_EQ(landings->count, 0);
    EXPECT_EQ(LandedSound(), nullptr);
    EXPECT_FALSE(ScreenTests::Near(piece->get_transform()->get_position(), piece->End, 0.2f));
    // About a second: at the target, and told once.
    int frames = 0;
    while (landings->count == 0 && frames++ < 4)
        Frame(0.1);
    EXPECT_EQ(landings->count, 1);
    EXPECT_TRUE(ScreenTests::Near(piece->get_transform()->get_position(), piece->End, 0.2f));
    EXPECT_NE(LandedSound(), nullptr);
    Frame(0.1);
    EXPECT_FALSE(Game::Board::Live(piece));
    EXPECT_EQ(landings->count, 1);
}

TEST_F(LevelEffectsTest, ALaunchDelayKeepsThePieceHiddenUntilItEnds)
{
    tile->ClearDelay = 0.5f;
    FlyingGoalPiece* piece = NewPiece();
    piece->Launch(tile, nullptr, Vector3{4.0f, -2.0f, 0.0f});
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(Flying(piece)) << i;
        Frame(0.1);
    }
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(Flying(piece));
    EXPECT_TRUE(piece->IsFlying);
}

TEST_F(LevelEffectsTest, ACurvedFlightBendsFromItsStartAndTakesADurationByTileClass)
{
    FlyingGoalPiece* piece = NewPiece(true);
    piece->Straight = false;
    piece->BendXMin = piece->BendXMax = 2.0f;
    piece->BendYMin = piece->BendYMax = 0.5f;
    piece->NormalDurationMin = piece->NormalDurationMax = 0.6f;
    piece->SpecialDurationMin = piece->SpecialDurationMax = 2.0f;
    piece->Launch(tile, nullptr, Vector3{4.0f, -2.0f, 0.0f});
    TavixEngine::Vector3* points = piece->Curve->Points->Data();
    EXPECT_TRUE(ScreenTests::Near(points[0], piece->Start));
    EXPECT_TRUE(ScreenTests::Near(points[1], Vector3{-1.0f, 1.5f, 0.0f}, 1e-3f));
    EXPECT_TRUE(ScreenTests::Near(points[2], Vector3{-2.0f, 2.5f, 0.0f}, 1e-3f));
    EXPECT_TRUE(ScreenTests::Near(points[3], piece->End));
    EXPECT_FLOAT_EQ(piece->CurveDuration, 0.6f);
    for (int i = 0; i < 10 && landings->count == 0; ++i)
        Frame(0.1);
    EXPECT_EQ(landings->count, 1);
}

TEST_F(LevelEffectsTest, TheMascotsLimitProgressIsTheUsedShareOfTheAllowance)
{
    auto* steps = AddNew<StepLimit>("Steps");
    steps->Allowance = 8.0f;
    steps->StepsLeft = 2;
    auto* time = AddNew<TimeLimit>("Time");
    time->LimitSeconds = 60.0f;
    time->TimeLeft = 45.0f;
    struct Case
    {
        LevelLimit* limit;
        float progress;
    } cases[] = {
        {NewMoves(20.0f, 5), 0.75f},
        {steps, 0.75f},
        {time, 0.25f},
        // An allowance of 0 gives no progress rather than a division by it.
        {NewMoves(0.0f, 5), 0.0f},
        {nullptr, 0.0f},
    };
    auto* mascot = AddNew<LevelMascot>("Mascot");
    for (const Case& c : cases)
    {
        mascot->Limit = c.limit;
        EXPECT_FLOAT_EQ(mascot->GetLimitProgress(), c.progress);
    }
    // Without an animator a state changes nothing; the idle timer is renewed.
    mascot->IdleTimer = 0.0f;
    mascot->SetState(1);
    EXPECT_FLOAT_EQ(mascot->CheerTimer, 0.0f);
}

// A character whose animator rests in "Idle" and goes at once to a state
// named after each of its triggers; the test returns it to "Idle".
class AnimatedCharacterTest : public LevelEffectsTest
{
protected:
    void TearDown() override
    {
        LevelEffectsTest::TearDown();
        if (controller != nullptr)
            DestroyObjectImmediate(controller);
    }
    // An inactive object whose animator plays the triggers' controller.
    GameObject& NewCharacter(std::vector<const char*> triggerNames)
    {
        using namespace movira;
        triggers = std::move(triggerNames);
        MachineDesc machine;
        StateDesc idle;
        idle.id = NameHash("Idle");
        std::vector<ParameterDesc> parameters;
        for (uint32_t k = 0; k < triggers.size(); ++k)
        {
            parameters.push_back({NameHash(triggers[k]), kTriggerType});
            idle.transitions.push_back(OnTrigger(k + 1, NameHash(triggers[k]), 0.0f));
        }
        machine.states = {idle};
        for (const char* trigger : triggers)
        {
            StateDesc reaction;
            reaction.id = NameHash(trigger);
            machine.states.push_back(reaction);
        }
        for (const char* value : {"Mood", "Variant"})
            parameters.push_back({NameHash(value), kFloatType});
        controller = static_cast<AnimatorController*>(CreateObjectFromClassID(
            ClassID(AnimatorController), 0, kMemBaseObject, kCreateObjectDefault));
        controller->SetControllerConstant(
            BuildController(SingleMachine(parameters, machine), controller->GetAllocator()), 4096);

        GameObject& object = NewGameObject("Character", false);
        managed = Managed(object)->AddComponent<TavixEngine::Animator>();
        animator = &TavixEngine::EngineSelf<::Animator>(managed);
        animator->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
        animator->OnAfterLoad(kDefaultAwakeFromLoad);
        return object;
    }
    void Passes()
    {
        GetAnimatorManager().UpdatePass1();
        GetAnimatorManager().UpdatePass2();
    }
    // The state the animator went to since the last call ("Idle": none); it
    // is back in "Idle" afterwards unless asked to stay.
    std::string Reaction(bool stay = false)
    {
        Passes();
        for (const char* trigger : triggers)
            if (managed->GetCurrentAnimatorStateInfo(0).MatchesName(Str(trigger)))
            {
                if (!stay)
                {
                    animator->Play(movira::NameHash("Idle"), 0, 0.0f);
                    Passes();
                }
                return trigger;
            }
        return "Idle";
    }

    std::vector<const char*> triggers;
    AnimatorController* controller = nullptr;
    TavixEngine::Animator* managed = nullptr;
    ::Animator* animator = nullptr;
};

class MascotTest : public AnimatedCharacterTest
{
protected:
    void SetUp() override
    {
        AnimatedCharacterTest::SetUp();
        GameObject& object =
            NewCharacter({"Cheer", "Excited", "IdleVariant", "Signal", "Farewell"});
        mascot = Add<LevelMascot>(object);
        Managed(object)->SetActive(true);
        Frame(0.1);  // Start finds the animator and the board's limit
        moves = NewMoves(20.0f, 20);
        mascot->Limit = moves;
        mascot->ExcitedThreshold = 0.5f;
    }
    // The group of that size scored, as the score manager tells it.
    void Scored(int32_t size)
    {
        auto* tiles = New<ScoreEntryList>();
        for (int32_t i = 0; i < size; ++i)
            tiles->Add(New<ScoreEntry>(0, TileKind(1)));
        ScoreManager::PointsAwarded->Invoke(100.0f, tiles);
    }

    LevelMascot* mascot = nullptr;
    MoveLimit* moves = nullptr;
};

TEST_F(MascotTest, ItCheersForAGroupOfSixNotFiveAndOncePerCooldown)
{
    ASSERT_EQ(Reaction(), "Idle");
    ASSERT_TRUE(managed->GetCurrentAnimatorStateInfo(0).MatchesName(Str("Idle")));
    mascot->IdleTimer = 100.0f;  // no idle variant in between
    Scored(5);
    EXPECT_EQ(Reaction(), "Idle");
    Scored(6);
    EXPECT_EQ(Reaction(), "Cheer");
    // Within the 4 s cooldown a second big group does not cheer again.
    Frame(0.1);
    Scored(7);
    EXPECT_EQ(Reaction(), "Idle");
    for (int i = 0; i < 40; ++i)
        Frame(0.1);
    mascot->IdleTimer = 100.0f;
    Scored(6);
    EXPECT_EQ(Reaction(), "Cheer");
}

TEST_F(MascotTest, PastTheThresholdItGetsExcitedAndThenReactsToEveryGroup)
{
    mascot->IdleTimer = 100.0f;
    // The poll every 3 seconds: nothing while no move is used ...
    for (int i = 0; i < 31; ++i)
        Frame(0.1);
    EXPECT_EQ(Reaction(), "Idle");
    // ... and excited at 60% of the moves used.
    moves->MovesLeft = 8;
    for (int i = 0; i < 30; ++i)
        Frame(0.1);
    EXPECT_EQ(Reaction(), "Excited");
    EXPECT_TRUE(mascot->Excited);
    // Excited, a small group excites it again once the cooldown is over,
    // and a big group cheers.
    Scored(2);
    EXPECT_EQ(Reaction(), "Idle");
    for (int i = 0; i < 41; ++i)
        Frame(0.1);
    Scored(2);
    EXPECT_EQ(Reaction(), "Excited");
    Scored(6);
    EXPECT_EQ(Reaction(), "Cheer");
}

TEST_F(MascotTest, TheIdleTimerPlaysAnIdleVariantOnlyWhileCalm)
{
    mascot->IdleMin = mascot->IdleMax = 1.0f;
    mascot->IdleTimer = 1.0f;
    for (int i = 0; i < 11; ++i)
        Frame(0.1);
    EXPECT_EQ(Reaction(), "IdleVariant");
    // Once the mood is up, the timer runs out without a variant.
    mascot->SetState(3);
    EXPECT_TRUE(mascot->Excited);
    for (int i = 0; i < 11; ++i)
        Frame(0.1);
    EXPECT_EQ(Reaction(), "Idle");
    // The record signal plays its own reaction.
    SwapController::RecordSignal->Invoke();
    EXPECT_EQ(Reaction(), "Signal");
}

TEST_F(LevelEffectsTest, TheStarBarPlacesItsMarkersAndFillsStepByStep)
{
    catalog->SelectLevel(1);
    LevelDefinition* level = Level(1);
    level->oneStarScore = 1000.0f;
    level->twoStarScore = 2000.0f;
    level->threeStarScore = 3000.0f;
    level->maxScore = 4000.0f;
    GameObject& object = NewGameObject("Stars", false);
    auto* bar = Add<StarProgressBar>(object);
    bar->Fill = NewImage("Fill");
    bar->Markers = System::ArrayOf<TavixEngine::RectTransform*>::New(3);
    for (int32_t k = 0; k < 3; ++k)
    {
        auto* marker = Managed(NewGameObject("Marker"))->AddComponent<TavixEngine::RectTransform>();
        marker->set_anchorMin(Vector2{0.0f, 0.1f});
        marker->set_anchorMax(Vector2{0.1f, 0.9f});
        (*bar->Markers)[k] = marker;
    }
    bar->Stars = System::ArrayOf<TavixEngine::UI::Image*>::New(3);
    for (int32_t k = 0; k < 3; ++k)
        (*bar->Stars)[k] = NewImage("Star");
    bar->StarFullSprite = NewSprite("Full");
    bar->StarEmptySprite = NewSprite("Empty");
    Managed(object)->SetActive(true);
    Frame(0.1);
    for (int32_t k = 0; k < 3; ++k)
    {
        TavixEngine::RectTransform* marker = (*bar->Markers)[k];
        EXPECT_NEAR(marker->get_anchorMin().x, 0.25f * float(k + 1) - 0.05f, 1e-5f);
        EXPECT_NEAR(marker->get_anchorMax().x, 0.25f * float(k + 1) + 0.05f, 1e-5f);
        EXPECT_FLOAT_EQ(marker->get_anchorMax().y, 0.9f);
    }
    bar->UpdateStars(2100.0f);
    EXPECT_EQ((*bar->Stars)[1]->get_overrideSprite(), bar->StarFullSprite);
    EXPECT_EQ((*bar->Stars)[2]->get_overrideSprite(), bar->StarEmptySprite);
    // 0.005 a frame up to the target; a lower target at once.
    bar->SetTarget(100.0f);
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    EXPECT_NEAR(bar->Fill->get_fillFraction(), 0.02f, 1e-5f);
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    EXPECT_NEAR(bar->Fill->get_fillFraction(), 0.025f, 1e-5f);
    EXPECT_FALSE(bar->Animating);
    bar->SetTarget(40.0f);
    Frame(0.1);
    EXPECT_NEAR(bar->Fill->get_fillFraction(), 0.01f, 1e-6f);
}

TEST_F(LevelEffectsTest, ALevelWithoutStarValuesLeavesTheFillAndMarkersAlone)
{
    catalog->SelectLevel(1);
    LevelDefinition* level = Level(1);
    level->oneStarScore = level->twoStarScore = level->threeStarScore = level->maxScore = 0.0f;
    GameObject& object = NewGameObject("Stars", false);
    auto* bar = Add<StarProgressBar>(object);
    bar->Fill = NewImage("Fill");
    bar->Markers = System::ArrayOf<TavixEngine::RectTransform*>::New(1);
    auto* marker = Managed(NewGameObject("Marker"))->AddComponent<TavixEngine::RectTransform>();
    marker->set_anchorMin(Vector2{0.3f, 0.0f});
    marker->set_anchorMax(Vector2{0.4f, 1.0f});
    (*bar->Markers)[0] = marker;
    Managed(object)->SetActive(true);
    Frame(0.1);
    bar->SetTarget(500.0f);
    Frame(0.1);
    EXPECT_FLOAT_EQ(bar->TargetFill, 0.0f);
    EXPECT_FLOAT_EQ(bar->Fill->get_fillFraction(), 0.0f);
    EXPECT_FLOAT_EQ(marker->get_anchorMin().x, 0.3f);
    // A third star above the maximum raises the maximum to it.
    level->threeStarScore = 3000.0f;
    level->maxScore = 2000.0f;
    auto* raised = AddNew<StarProgressBar>("Raised");
    TestLog::ExpectWarning(kStarBarMaxScoreWarning);
    Frame(0.1);
    EXPECT_FLOAT_EQ(raised->MaxScore, 3000.0f);
}

TEST_F(LevelEffectsTest, TheVariantLabelShowsThePartOfItsRecordByTheLimit)
{
    struct Case
    {
        int32_t kind;
        const char* text;
        bool timed;
        const char* shown;
        bool timedMark, movesMark;
    } cases[] = {
        {6, "25 moves,90 seconds", false, "25 moves", false, true},
        {6, "25 moves,90 seconds", true, "90 seconds", true, false},
        {6, "no comma", true, "before", true, false},
        {5, "25 moves,90 seconds", false, "before", false, false},
    };
    auto* label = AddNew<LimitVariantLabel>("Variant");
    label->Label = NewText("Text");
    label->TimedMark = Managed(NewGameObject("Timed"));
    label->MovesMark = Managed(NewGameObject("Moves"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.text << " " << c.timed);
        swaps->Limit = c.timed ? static_cast<LevelLimit*>(AddNew<TimeLimit>("Time"))
                               : static_cast<LevelLimit*>(NewMoves(25.0f, 25));
        label->Label->set_text(Str("before"));
        auto* record = New<VariantRecord>();
        record->Kind = c.kind;
        record->Text = Str(c.text);
        label->Show(record);
        EXPECT_EQ(TextOf(label->Label), c.shown);
        EXPECT_EQ(label->TimedMark->get_activeSelf(), c.timedMark);
        EXPECT_EQ(label->MovesMark->get_activeSelf(), c.movesMark);
    }
}

// The reactor answers the four objective events with its states: a drop's
// start throws, a placed piece nods only from "Idle", a drop's end
// celebrates, a counted event reacts; disabled it answers nothing.
TEST_F(AnimatedCharacterTest, TheObjectiveReactorAnswersTheFourObjectiveEvents)
{
    GameObject& object = NewCharacter({"Throw", "Nod", "Celebrate", "React"});
    auto* reactor = Add<ObjectiveEventReactor>(object);
    Managed(object)->SetActive(true);
    auto* objective = AddNew<PieceDropObjective>("Objective");
    ASSERT_EQ(Reaction(), "Idle");
    EXPECT_EQ(reactor->Animator, managed);
    EXPECT_GE(reactor->IdleTimer, 4.0f);
    EXPECT_LE(reactor->IdleTimer, 10.0f);

    objective->RaiseDropStarted();
    EXPECT_EQ(Reaction(/*stay*/ true), "Throw");
    objective->RaisePiecePlaced();  // not in "Idle": no nod
    EXPECT_EQ(Reaction(), "Throw");
    const struct
    {
        void (BoardEventObjective::*raise)();
        const char* reaction;
    } cases[] = {{&BoardEventObjective::RaiseDropStarted, "Throw"},
                 {&BoardEventObjective::RaisePiecePlaced, "Nod"},
                 {&BoardEventObjective::RaiseDropFinished, "Celebrate"},
                 {&BoardEventObjective::RaiseEventCounted, "React"}};
    for (const auto& c : cases)
    {
        (objective->*c.raise)();
        EXPECT_EQ(Reaction(), c.reaction);
    }
    reactor->set_enabled(false);
    for (const auto& c : cases)
    {
        (objective->*c.raise)();
        EXPECT_EQ(Reaction(), "Idle") << c.reaction;
    }
}
}  // namespace
}  // namespace DataTests
