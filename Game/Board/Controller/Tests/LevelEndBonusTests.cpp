#include <gtest/gtest.h>

#include <cmath>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/LevelEndSequence.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace BoardTests
{
using namespace Game::Board;
#define SEQUENCE_END_MEMBERS(X)                                                                    \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, float, at, kScriptingFieldPublic)                                                     \
    X(Method, Finished)

// Counts the end of a sequence and notes the time it came.
class SequenceEnd : public System::Object
{
    TAVIX_MANAGED_CLASS(SequenceEnd, System::Object)

    void Finished(LevelEndSequence*)
    {
        ++count;
        at = TavixEngine::Time::get_time();
    }

    TAVIX_MANAGED_MEMBERS(SEQUENCE_END_MEMBERS)
};

#define BONUS_AWARDS_MEMBERS(X)                                                                    \
    X(Field, int32_t, total, kScriptingFieldPublic)                                                \
    X(Field, int32_t, popups, kScriptingFieldPublic) /* each right one counts 1, any other 1000 */ \
    X(Field, int32_t, voices, kScriptingFieldPublic)                                               \
    X(Field, int32_t, loops, kScriptingFieldPublic)

// What the bonus awards and plays: the points, the popups and the sounds.
class BonusAwards : public System::Object
{
    TAVIX_MANAGED_CLASS(BonusAwards, System::Object)

    void Points(int32_t points) { total += points; }
    void Popup(int32_t count, TavixEngine::Component* anchor, bool usePoints)
    {
        popups += count == 100 && Live(anchor) && !usePoints ? 1 : 1000;
    }
    void Registered(TavixEngine::AudioClip*, int32_t voices_) { voices = voices_; }
    void Looped(TavixEngine::AudioClip*) { ++loops; }

    TAVIX_MANAGED_MEMBERS(BONUS_AWARDS_MEMBERS)
};

namespace
{
constexpr double kBonusStep = 0.0625;

class LevelEndBonusTest : public SpawnScene
{
protected:
    void SetUp() override
    {
        SpawnScene::SetUp();
        SwapController::BoardSettled = nullptr;
        Frame(kBonusStep);
        Frame(kBonusStep);
        NewBonusLevel();
    }

    // A built 8 x 8 level with a hub, a bonus and its requests.
    void NewBonusLevel()
    {
        NewLevel({{TileKind::Red},
                  {TileKind::Blue},
                  {TileKind::Cyan},
                  {TileKind::Yellow},
                  {TileKind::Red, 1.0f, -1, -1, 1}});
        builder->Build();
        // The board starts with one special piece, at (7, 7).
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 8; ++column)
                board->GetCell(row, column)->get_Tile()->State = row == 7 && column == 7 ? 2 : 0;
        hub = AddNew<GestureRouter>("Hub");
        bonus = AddNew<LevelEndBonus>("Bonus");
        bonus->BonusRequests = New<TileRequestList>();
        bonus->BonusRequests->Requests->Clear();
        auto* request = New<TileRequest>(1, TileKind::Red, false);
        request->AnyState = false;
        bonus->BonusRequests->Requests->Add(request);
        end = New<SequenceEnd>();
    }

    template <class T>
    T* NewLimit()
    {
        T* limit = AddNew<T>("Limit");
        controller->Limit = limit;
        return limit;
    }
    // The pieces in play in a special state, and how many were set off (cleared).
    int32_t CountState(int32_t state)
    {
        int32_t count = 0;
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 8; ++column)
                if (board->GetCell(row, column)->get_Tile()->State == state)
                    ++count;
        return count;
    }
    int32_t SetOff()
    {
        int32_t count = 0;
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 8; ++column)
            {
                auto* tile = static_cast<TestTile*>(board->GetCell(row, column)->get_Tile());
                if (tile->State != 0)
                    count += tile->cleared;
            }
        return count;
    }
    // Runs the sequence to its end, checking that input stays locked until then.
    void RunToEnd()
    {
        bonus->Begin(EndSequenceHandler::Bind<&SequenceEnd::Finished>(end));
        for (int frame = 0; frame < 400 && end->count == 0; ++frame)
        {
            EXPECT_EQ(hub->get_LockCount(), 1) << frame;
            Frame(kBonusStep);
        }
        EXPECT_EQ(end->count, 1);
        EXPECT_EQ(hub->get_LockCount(), 0);
    }

    GestureRouter* hub = nullptr;
    LevelEndBonus* bonus = nullptr;
    SequenceEnd* end = nullptr;
};

// Moves left turn into bonus pieces (moves left − 1 + 1 of them, none for the
// last move), fewer when the ordinary pieces run out; then every special piece
// goes off once.
TEST_F(LevelEndBonusTest, TheMovesLeftBecomeBonusPiecesThatGoOff)
{
    struct Case
    {
        int32_t movesLeft;
        bool twoCandidates;  // only (0, 0) and (4, 4) stay matchable
        int32_t converted;
        int32_t movesAfter;
    };
    const Case cases[] = {{5, false, 5, 0}, {1, false, 0, 1}, {4, true, 2, 2}};
    bool first = true;
    for (const Case& c : cases)
    {
        if (!first)
            NewBonusLevel();
        first = false;
        if (c.twoCandidates)
            for (int32_t row = 0; row < 8; ++row)
                for (int32_t column = 0; column < 8; ++column)
                    if (DefaultTile* tile = board->GetCell(row, column)->get_Tile();
                        tile->State == 0 && (row != column || (row != 0 && row != 4)))
                        tile->set_Matchable(false);
        auto* limit = NewLimit<MoveLimit>();
        limit->set_MovesLeft(c.movesLeft);
        auto* awards = New<BonusAwards>();
        BoardReports::PointsAdder = CountHandler::Bind<&BonusAwards::Points>(awards);
        BoardPopups::NumberShower = NumberAtHandler::Bind<&BonusAwards::Popup>(awards);
        RunToEnd();
        EXPECT_EQ(awards->total, 100 * c.converted) << c.movesLeft;
        EXPECT_EQ(awards->popups, c.converted) << c.movesLeft;
        BoardReports::PointsAdder = nullptr;
        EXPECT_EQ(CountState(1), c.converted) << c.movesLeft;
        EXPECT_EQ(limit->get_MovesLeft(), c.movesAfter) << c.movesLeft;
        EXPECT_EQ(SetOff(), c.converted + 1) << c.movesLeft;
    }
}

// The clip of each converted piece is registered with 5 voices, and the loop
// starts as the bonus is set up.
TEST_F(LevelEndBonusTest, TheBonusRegistersItsClipAndStartsItsLoop)
{
    auto* awards = New<BonusAwards>();
    BoardSounds::Registrar = ClipVoicesHandler::Bind<&BonusAwards::Registered>(awards);
    BoardSounds::LoopPlayer = ClipHandler::Bind<&BonusAwards::Looped>(awards);
    bonus->ConvertClip = NewClip("convert");
    bonus->LoopClip = NewClip("loop");
    bonus->Setup();
    EXPECT_EQ(awards->voices, 5);
    EXPECT_EQ(awards->loops, 1);
    BoardSounds::Registrar = nullptr;
    BoardSounds::LoopPlayer = nullptr;
}

TEST_F(LevelEndBonusTest, SecondsLeftConvertTheirWholeNumberAndOneMore)
{
    auto* limit = NewLimit<TimeLimit>();
    limit->set_TimeLeft(3.7f);
    RunToEnd();
    EXPECT_EQ(CountState(1), 4);
    EXPECT_NEAR(limit->get_TimeLeft(), -0.3f, 1e-5f);
}

// With nothing converted and no specials to set off, the sequence ends after
// its start delay, the phase delay and its end delay.
TEST_F(LevelEndBonusTest, NothingToSetOffFinishesAfterThePhaseDelay)
{
    bonus->SetOffSpecials = false;
    auto* limit = NewLimit<MoveLimit>();
    limit->set_MovesLeft(1);
    float start = TavixEngine::Time::get_time();
    RunToEnd();
    EXPECT_EQ(SetOff(), 0);
    float expected = bonus->StartDelay + bonus->PhaseDelay + bonus->EndDelay;
    EXPECT_NEAR(end->at - start, expected, 2.5 * kBonusStep);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::BonusAwards, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "BonusAwards", BONUS_AWARDS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::SequenceEnd, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "SequenceEnd", SEQUENCE_END_MEMBERS);
