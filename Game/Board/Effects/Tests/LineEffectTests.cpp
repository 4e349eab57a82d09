#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Effects/LineEffects.h"
#include "Game/Board/Effects/TileFlyer.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Pieces/SpecialTiles.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Game/Board/View/BoardView.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using TileList = System::Collections::Generic::List<DefaultTile*>;

#define SWEPT_PIECE_MEMBERS(X)                                                                     \
    X(Field, float, hiddenAt, kScriptingFieldPublic)                                               \
    X(Method, HideVisual)

// A piece that notes when its picture is hidden.
class SweptPiece : public DefaultTile
{
    TAVIX_MANAGED_CLASS(SweptPiece, DefaultTile)

    void HideVisual() override { hiddenAt = TavixEngine::Time::get_time(); }

    TAVIX_MANAGED_MEMBERS(SWEPT_PIECE_MEMBERS)
};

#define SWEEP_NOTES_MEMBERS(X)                                                                     \
    X(Field, int32_t, calls, kScriptingFieldPublic)                                                \
    X(Field, int32_t, plays, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::AudioClip*, lastClip, kScriptingFieldPublic)                             \
    X(Field, float, calledAt, kScriptingFieldPublic)                                               \
    X(Field, System::Collections::Generic::List<float>*, removals, kScriptingFieldPublic)          \
    X(Methods, Done, Removed, Played)

// Notes the time of an effect's callback and of each removal.
class SweepNotes : public System::Object
{
    TAVIX_MANAGED_CLASS(SweepNotes, System::Object)

    void Done(TileEffect*, DefaultTile*)
    {
        ++calls;
        calledAt = TavixEngine::Time::get_time();
    }
    void Removed(DefaultTile*) { removals->Add(TavixEngine::Time::get_time()); }
    void Played(TavixEngine::AudioClip* clip)
    {
        ++plays;
        lastClip = clip;
    }

    TAVIX_MANAGED_MEMBERS(SWEEP_NOTES_MEMBERS)
};

// A row of swept pieces with a sweep line piece ('s'), a target-kind piece
// ('t', after blue) or a plain piece ('p'); 'B' and 'R' are blue and red
// pieces. Cells stand one unit apart.
class LineEffectTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        AddNew<BoardFrame>("Frame");
        notes = New<SweepNotes>();
        notes->removals = New<System::Collections::Generic::List<float>>();
        DefaultTile::add_TileRemoved(TileHandler::Bind<&SweepNotes::Removed>(notes));
    }
    void TearDown() override
    {
        BoardFrame::Instance = nullptr;
        BoardScene::TearDown();
    }

    DefaultTile* Row(const char* row)
    {
        board = NewBoard({std::string(std::strlen(row), '#').c_str()});
        controller = NewController();
        controller->Board = board;
        DefaultTile* special = nullptr;
        for (int32_t column = 0; row[column] != '\0'; ++column)
        {
            DefaultTile* tile = nullptr;
            switch (row[column])
            {
                case 's':
                    tile = AddNew<SweepLineTile>("Line");
                    break;
                case 't':
                {
                    auto* target = AddNew<TargetKindTile>("Target");
                    target->TargetKind = static_cast<int32_t>(TileKind::Blue);
                    tile = target;
                    break;
                }
                case 'p':
                    tile = AddNew<SweptPiece>("Plain");
                    break;
                default:
                    tile = AddNew<SweptPiece>("Piece");
                    tile->set_Kind(row[column] == 'B' ? TileKind::Blue : TileKind::Red);
                    break;
            }
            if (row[column] == 's' || row[column] == 't' || row[column] == 'p')
                special = tile;
            tile->MoveRoutineOn = false;
            BoardCell* cell = board->GetCell(0, column);
            cell->get_transform()->set_position({static_cast<float>(column), 0.0f, 0.0f});
            cell->SetTile(tile);
            tile->get_transform()->set_position({static_cast<float>(column), 0.0f, 0.0f});
        }
        return special;
    }

    SweptPiece* At(int32_t column)
    {
        return static_cast<SweptPiece*>(board->GetCell(0, column)->get_Tile());
    }

    template <class T>
    T* NewEffect()
    {
        return AddNew<T>("Effect");
    }

    void Run(double seconds, double step = 0.05)
    {
        for (int i = static_cast<int>(seconds / step + 0.5); i > 0; --i)
            Frame(step);
    }

    TileEffectHandler* Callback() { return TileEffectHandler::Bind<&SweepNotes::Done>(notes); }

    Board* board = nullptr;
    SwapController* controller = nullptr;
    SweepNotes* notes = nullptr;
};

// Sides of 3 and 1 with the defaults: one piece per 5 s on each side, nearest
// first, none of them cleared; the call back after 0.1 + 5 x 3 s.
TEST_F(LineEffectTest, ATwoSidedSweepHidesEachSideOutwardAndCallsBackAfterItsSteps)
{
    DefaultTile* line = Row("RRRsR");
    auto* effect = NewEffect<TwoSidedSweepEffect>();
    float start = TavixEngine::Time::get_time();
    effect->Play(line, Callback());
    Run(15.06, 0.02);
    EXPECT_EQ(notes->calls, 0);
    Run(0.1, 0.02);
    EXPECT_EQ(notes->calls, 1);
    EXPECT_NEAR(notes->calledAt - start, 15.1f, 0.03f);
    struct Expected
    {
        int32_t column;
        float hiddenAfter;
    };
    for (Expected e : {Expected{2, 5.0f}, {4, 5.0f}, {1, 10.0f}, {0, 15.0f}})
        EXPECT_NEAR(At(e.column)->hiddenAt - start, e.hiddenAfter, 0.07f) << e.column;
    EXPECT_EQ(notes->removals->get_Count(), 0);  // the sides' pieces stay; their effects show it
    EXPECT_FALSE(Live(effect));
}

// Sides of 2 and 0: the call back at once, a hit per StepTime, one board unit
// held until the update after the second hit; FreezeLine holds the line's
// falls meanwhile.
TEST_F(LineEffectTest, ASteppedSweepHitsOnePieceAStepAndHoldsTheBoardUntilItEnds)
{
    DefaultTile* line = Row("sRR");
    auto* effect = NewEffect<SteppedSweepEffect>();
    effect->StepTime = 1.0f;
    effect->FreezeLine = true;
    At(1)->MoveRoutineOn = true;
    line->MoveRoutineOn = true;
    float start = TavixEngine::Time::get_time();
    effect->Play(line, Callback());
    EXPECT_EQ(notes->calls, 1);
    EXPECT_EQ(Counter()->get_Count(), 1);
    EXPECT_FALSE(At(1)->get_MoveRoutineOn());
    EXPECT_FALSE(At(2)->get_MoveRoutineOn());
    Run(2.2);
    ASSERT_EQ(notes->removals->get_Count(), 2);
    EXPECT_NEAR(notes->removals->get_Item(0) - start, 1.0f, 0.06f);
    EXPECT_NEAR(notes->removals->get_Item(1) - start, 2.0f, 0.06f);
    EXPECT_FALSE(Live(effect));
    EXPECT_TRUE(line->get_MoveRoutineOn());
    Run(1.0);
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// The stepped sweep ends on the update after its last hit, not with it.
TEST_F(LineEffectTest, ASteppedSweepEndsOnTheUpdateAfterItsLastHit)
{
    DefaultTile* line = Row("sR");
    auto* effect = NewEffect<SteppedSweepEffect>();
    effect->StepTime = 0.1f;
    effect->Play(line, Callback());
    while (notes->removals->get_Count() == 0)
        Frame(0.05);
    EXPECT_TRUE(Live(effect));
    EXPECT_TRUE(effect->Running);
    Frame(0.05);
    EXPECT_FALSE(effect->Running);
}

// The hit phase: a locked piece a flyer left is tried every frame and
// cleared once unlocked, then HitInterval later the sweep calls back and goes.
TEST_F(LineEffectTest, TheHitPhaseRetriesALockedPieceEachFrame)
{
    Row("BB");
    auto* effect = NewEffect<FlyerSweepEffect>();
    auto* flyer = AddNew<TileFlyer>("Flyer");
    flyer->replacement = At(0);
    At(0)->Locked = true;
    effect->Flyers->Add(flyer);
    effect->HitTargets(Callback());
    Run(0.5);
    EXPECT_FALSE(At(0)->get_Removed());
    At(0)->Locked = false;
    Frame(0.05);
    EXPECT_TRUE(At(0)->get_Removed());
    EXPECT_EQ(flyer->replacement, nullptr);
    EXPECT_EQ(notes->calls, 0);
    Run(0.35);
    EXPECT_EQ(notes->calls, 1);
    EXPECT_FALSE(Live(effect));
}

// A target-kind piece's flyer sweep: input locked from its start to its end,
// one flyer per piece of the kind, LaunchInterval apart, each clearing its
// piece at its arrival state; the board settles with every unit back.
TEST_F(LineEffectTest, AFlyerSweepLocksInputAndSendsAFlyerAtEachPieceOfTheKind)
{
    auto* hub = AddNew<GestureRouter>("Hub");
    auto* target = static_cast<TargetKindTile*>(Row("BRtBB"));
    TavixEngine::GameObject* effectObject = NewChild(target->get_transform(), "Sweep");
    effectObject->SetActive(false);
    auto* effect = effectObject->AddComponent<FlyerSweepEffect>();
    target->ClearEffect = effect;
    auto* templateFlyer = AddScripted<TileFlyer>(NewGameObject("FlyerTemplate"));
    templateFlyer->minSpeedFactor = templateFlyer->maxSpeedFactor = 4.0f;
    templateFlyer->exitDuration = 0.5f;
    effect->FlyerTemplates = New<System::Collections::Generic::List<TileFlyer*>>();
    effect->FlyerTemplates->Add(templateFlyer);

    target->Clear(false, 0.0f);
    EXPECT_EQ(hub->get_LockCount(), 1);
    ASSERT_EQ(effect->Flyers->get_Count(), 1);  // one launched at once
    Run(0.6);
    ASSERT_EQ(effect->Flyers->get_Count(), 3);
    // The flyers' animators would reach their arrival states now.
    for (int32_t i = 0; i < effect->Flyers->get_Count(); ++i)
    {
        TileFlyer* flyer = effect->Flyers->get_Item(i);
        EXPECT_LT(TavixEngine::Vector3::Distance(flyer->get_transform()->get_position(),
                                                 flyer->TargetPoint()),
                  0.05f);
        flyer->OnArrivalState();
    }
    EXPECT_EQ(hub->get_LockCount(), 1);
    Run(1.0);
    EXPECT_EQ(hub->get_LockCount(), 0);
    EXPECT_FALSE(Live(At(0)));
    EXPECT_TRUE(Live(At(1)));
    EXPECT_FALSE(Live(At(3)));
    EXPECT_FALSE(Live(At(4)));
    EXPECT_FALSE(Live(target));
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// A target-kind piece hands the direction set its variant built to its flyer
// sweep, whose start sound is the second for a set of value 12, the first for
// another, and none without a set; with no flyer templates nothing is
// launched and the sweep ends, giving the input back.
TEST_F(LineEffectTest, ATargetKindPieceHandsItsSetToItsFlyerSweep)
{
    struct Case
    {
        bool variant;
        int32_t value;
        int expected;  // 0 no sound, 1 the first, 2 the second
    };
    auto* hub = AddNew<GestureRouter>("Hub");
    for (Case c : {Case{true, 12, 2}, Case{true, -1, 1}, Case{false, 0, 0}})
    {
        auto* target = static_cast<TargetKindTile*>(Row("tB"));
        TavixEngine::GameObject* effectObject = NewChild(target->get_transform(), "Sweep");
        effectObject->SetActive(false);
        auto* effect = effectObject->AddComponent<FlyerSweepEffect>();
        effect->StartSoundA = NewClip("first");
        effect->StartSoundB = NewClip("second");
        target->ClearEffect = effect;
        if (c.variant)
        {
            target->SetVariant(2);
            target->DirectionSet->Value = c.value;
        }
        notes->plays = 0;
        notes->lastClip = nullptr;
        BoardSounds::Player = ClipHandler::Bind<&SweepNotes::Played>(notes);
        target->Clear(false, 0.0f);
        BoardSounds::Player = nullptr;
        EXPECT_EQ(effect->FlyerConfig, target->DirectionSet) << c.value;
        EXPECT_EQ(notes->plays, c.expected == 0 ? 0 : 1) << c.value;
        EXPECT_EQ(notes->lastClip, c.expected == 2   ? effect->StartSoundB
                                   : c.expected == 1 ? effect->StartSoundA
                                                     : nullptr)
            << c.value;
        Run(0.5);
        EXPECT_EQ(effect->Flyers->get_Count(), 0);
        EXPECT_EQ(hub->get_LockCount(), 0);
        EXPECT_FALSE(Live(target));
    }
}

// On a piece of another kind the flyer sweep is the overlay effect: it calls
// back after its Duration and launches nothing.
TEST_F(LineEffectTest, AFlyerSweepOnAnotherPieceIsTheOverlayEffect)
{
    DefaultTile* plain = Row("pB");
    auto* effect = NewEffect<FlyerSweepEffect>();
    effect->Duration = 0.2f;
    effect->Play(plain, Callback());
    Run(0.1);
    EXPECT_EQ(notes->calls, 0);
    Run(0.2);
    EXPECT_EQ(notes->calls, 1);
    EXPECT_EQ(effect->Flyers->get_Count(), 0);
}

class TileFlyerTest : public LineEffectTest
{
protected:
    TileFlyer* NewFlyer(TavixEngine::Vector3 at, float speed = 2.0f)
    {
        auto* flyer = AddNew<TileFlyer>("Flyer");
        flyer->minSpeedFactor = flyer->maxSpeedFactor = speed;
        flyer->get_transform()->set_position(at);
        return flyer;
    }
};

// speedFactor 2 reaches the target point in about half a second, whatever
// the distance; the flyer faces the way it flies.
TEST_F(TileFlyerTest, AFlightTakesAboutOneOverTheSpeedFactorFacingItsWay)
{
    struct Case
    {
        float startX;
        float yaw;
    };
    for (Case c : {Case{-6.0f, 0.0f}, Case{9.0f, 180.0f}, Case{-1.5f, 0.0f}})
    {
        Row("B");
        TileFlyer* flyer = NewFlyer({c.startX, 2.0f, 0.0f});
        flyer->Launch(At(0), false, nullptr);
        EXPECT_NEAR(flyer->get_transform()->get_rotation().get_eulerAngles().y, c.yaw, 0.01f);
        Run(0.45);
        EXPECT_GT(TavixEngine::Vector3::Distance(flyer->get_transform()->get_position(),
                                                 flyer->TargetPoint()),
                  0.05f)
            << c.startX;
        Run(0.15);
        EXPECT_LT(TavixEngine::Vector3::Distance(flyer->get_transform()->get_position(),
                                                 flyer->TargetPoint()),
                  0.05f)
            << c.startX;
        EXPECT_FALSE(flyer->finished);
    }
}

// The exit heads from the board's centre to the corner the flyer is nearest
// to among the first three; at equal distances it heads to the fourth.
TEST_F(TileFlyerTest, TheExitHeadsToTheCornerTheTableChooses)
{
    struct Case
    {
        TavixEngine::Vector3 at;
        float x, y;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{-1.0f, 1.0f, 0.0f}, -h, h},    // nearest to (0, 0)
        {{3.0f, 1.0f, 0.0f}, h, h},      // (0, W - 1)
        {{-1.0f, -3.0f, 0.0f}, -h, -h},  // (R, 0)
        {{3.0f, -3.0f, 0.0f}, h, -h},    // (R, W - 1)
        {{1.0f, -1.0f, 0.0f}, h, -h},    // equally far from the first three
    };
    board = NewBoard({"###", "###", "###"});
    board->CurrentRow = 2;
    controller = NewController();
    controller->Board = board;
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            board->GetCell(row, column)
                ->get_transform()
                ->set_position({static_cast<float>(column), static_cast<float>(-row), 0.0f});
    for (const Case& c : cases)
    {
        TileFlyer* flyer = NewFlyer(c.at);
        TavixEngine::Vector3 direction = flyer->GetExitDirection();
        EXPECT_NEAR(direction.x, c.x, 1e-5f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(direction.y, c.y, 1e-5f) << c.at.x << "," << c.at.y;
    }
}

// A missing target sends the flyer away finished; outside replace mode the
// arrival state clears the target and the flyer leaves and is destroyed
// after exitDuration.
TEST_F(TileFlyerTest, AFlyerLeavesFinishedWithoutATargetOrOnceItCleared)
{
    Row("BB");
    TileFlyer* idle = NewFlyer({0.0f, 3.0f, 0.0f});
    idle->exitDuration = 0.5f;
    idle->Launch(nullptr, false, nullptr);
    EXPECT_TRUE(idle->finished);

    TileFlyer* flyer = NewFlyer({0.0f, 3.0f, 0.0f}, 10.0f);
    flyer->exitDuration = 0.5f;
    flyer->Launch(At(1), false, nullptr);
    Run(0.2);
    DefaultTile* target = At(1);
    flyer->OnArrivalState();
    EXPECT_TRUE(target->get_Removed());
    EXPECT_TRUE(flyer->finished);
    TavixEngine::Vector3 arrived = flyer->get_transform()->get_position();
    Run(0.2);
    EXPECT_GT(TavixEngine::Vector3::Distance(flyer->get_transform()->get_position(), arrived),
              0.4f);
    Run(0.5);
    EXPECT_FALSE(Live(flyer));
    EXPECT_FALSE(Live(idle));
}

// A target destroyed during the flight sends the flyer away finished.
TEST_F(TileFlyerTest, ATargetGoneDuringTheFlightSendsTheFlyerAway)
{
    Row("B");
    TileFlyer* flyer = NewFlyer({-6.0f, 0.0f, 0.0f}, 0.5f);
    flyer->Launch(At(0), false, nullptr);
    Run(0.2);
    TavixEngine::Object::Destroy(At(0)->get_gameObject());
    Run(0.1);
    EXPECT_TRUE(flyer->finished);
}

// Replace mode: the target leaves its cell as the flyer arrives, hides at the
// arrival state, and goes at the replace state, its cell let go.
TEST_F(TileFlyerTest, AReplacingFlyerTakesItsTargetAwayAtTheReplaceState)
{
    Row("B");
    DefaultTile* target = At(0);
    BoardCell* cell = board->GetCell(0, 0);
    TileFlyer* flyer = NewFlyer({0.0f, 1.0f, 0.0f}, 10.0f);
    flyer->Launch(target, true, nullptr);
    Run(0.4);
    EXPECT_EQ(target->get_HeldCell(), cell);
    flyer->OnArrivalState();
    EXPECT_FALSE(target->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(flyer->finished);
    flyer->OnReplaceState();
    EXPECT_TRUE(flyer->finished);
    Run(0.2);
    EXPECT_FALSE(Live(target));
    EXPECT_FALSE(Live(cell->get_Tile()));
    EXPECT_EQ(Counter()->get_Count(), 0);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::SweptPiece, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "SweptPiece", SWEPT_PIECE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::SweepNotes, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "SweepNotes", SWEEP_NOTES_MEMBERS);
