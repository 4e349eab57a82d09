/*
 * Runs TileMover::Swap on a row of three cells and checks what the mover reports, in which frame,
 * and where the tiles end up. A SwapRecorder receives the swap's callback and, where subscribed,
 * the mover's two events, and appends a word for each to one string. One string comparison
 * therefore covers the order, the number of calls, their arguments and the tiles' state at that
 * moment. Time moves on only through Frame, so a test can name the frame in which a swap has to
 * finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Pieces/TileMover.h"

namespace BoardTests
{
using namespace Game::Board;
// One list serves both the class body and the registration at the end of the file, so a member
// added here reaches both.
#define SWAP_RECORDER_MEMBERS(X)                                                                   \
    X(Field, System::String*, notes, kScriptingFieldPublic)                                        \
    X(Field, TileMover*, mover, kScriptingFieldPublic)                                             \
    X(Field, DefaultTile*, tileA, kScriptingFieldPublic)                                           \
    X(Field, DefaultTile*, tileB, kScriptingFieldPublic)                                           \
    X(Field, bool, forward, kScriptingFieldPublic)                                                 \
    X(Methods, Started, Done, Finished)

// Writes what a swap reports, with the tiles' lock and routine state at that moment.
class SwapRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(SwapRecorder, System::Object)

    void Started(TileMover* mover_, DefaultTile* a, DefaultTile* b, bool forward_)
    {
        Note("started", mover_, a, b, forward_);
    }
    void Done(TileMover* mover_, DefaultTile* a, DefaultTile* b, bool forward_)
    {
        // One locked tile is enough to change the word, so a plain "done" proves that both were
        // unlocked before the callback.
        Note(a->get_Locked() || b->get_Locked() ? "done(locked)" : "done", mover_, a, b, forward_);
    }
    void Finished(TileMover* mover_, DefaultTile* a, DefaultTile* b, bool forward_)
    {
        // A plain "finished" means that both movement routines were still off when SwapFinished
        // was raised; the tests then find them on after the frame.
        Note(a->get_MoveRoutineOn() || b->get_MoveRoutineOn() ? "finished(routines on)"
                                                              : "finished",
             mover_, a, b, forward_);
    }
    void Note(const char* what, TileMover* mover_, DefaultTile* a, DefaultTile* b, bool forward_)
    {
        // Compares identities with the expected swap, without reading the tiles, so a null tile
        // can be recorded too.
        bool same = mover_ == mover && a == tileA && b == tileB && forward_ == forward;
        // The space after each word keeps the calls apart: a full swap reads "started done
        // finished ", and a repeated call would add another word.
        notes = System::String::New((Notes() + what + (same ? " " : "(wrong arguments) ")).c_str());
    }
    // The string is null until the first note and reads as empty then, so a test can compare it
    // before anything was reported.
    std::string Notes() { return notes == nullptr ? std::string() : notes->ToUTF8(); }
    SwapHandler* OnDone() { return SwapHandler::Bind<&SwapRecorder::Done>(this); }

    TAVIX_MANAGED_MEMBERS(SWAP_RECORDER_MEMBERS)
};

namespace
{
using TavixEngine::Vector3;

// A frame step that binary fractions hold exactly: 0.2 s passes on the fourth.
constexpr double kStep = 0.0625;

class TileMoverTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        Frame(kStep);  // past the loop's start-up steps
        Frame(kStep);
        mover = AddNew<TileMover>("Mover");
        board = NewBoard({"###"});
        // The columns lie at x = 0, 1.008 and 2.016, so a tile's position tells which cell it
        // reached.
        for (int32_t column = 0; column < 3; ++column)
            board->GetCell(0, column)->SetLocalPosition(
                {1.008f * static_cast<float>(column), 0.0f, 0.0f});
    }

    // A settled tile in the cell, at its position.
    TestTile* TileIn(int32_t column)
    {
        TestTile* tile = NewTile();
        BoardCell* cell = board->GetCell(0, column);
        cell->SetTile(tile);
        cell->SnapTileToCell();
        return tile;
    }
    SwapRecorder* Recorder(DefaultTile* a, DefaultTile* b, bool forward)
    {
        // Subscribes to nothing. With two swaps running, the mover's events would bring each
        // recorder the other swap's tiles, which it would note as wrong arguments.
        auto* recorder = New<SwapRecorder>();
        recorder->mover = mover;
        recorder->tileA = a;
        recorder->tileB = b;
        recorder->forward = forward;
        return recorder;
    }
    // A recorder of the swap's callback and of the mover's events.
    SwapRecorder* Record(DefaultTile* a, DefaultTile* b, bool forward)
    {
        SwapRecorder* recorder = Recorder(a, b, forward);
        // The mover keeps these handlers after the swap, so a test that records in a loop has to
        // clear both events between rounds.
        mover->add_SwapStarted(SwapHandler::Bind<&SwapRecorder::Started>(recorder));
        mover->add_SwapFinished(SwapHandler::Bind<&SwapRecorder::Finished>(recorder));
        return recorder;
    }
    Vector3 CellPosition(int32_t column) { return board->GetCell(0, column)->GetLocalPosition(); }
    static void ExpectAt(DefaultTile* tile, Vector3 position)
    {
        // Compared exactly, so a tween that ended a rounding error away from its target would
        // fail.
        Vector3 now = tile->get_LocalPosition();
        EXPECT_EQ(now.x, position.x);
        EXPECT_EQ(now.y, position.y);
        EXPECT_EQ(now.z, position.z);
    }

    TileMover* mover = nullptr;
    Board* board = nullptr;
};

TEST_F(TileMoverTest, AForwardSwapExchangesPlacesAndFinishesOnceAfterItsDuration)
{
    EXPECT_FLOAT_EQ(mover->Duration, 0.2f);
    TestTile* a = TileIn(0);
    TestTile* b = TileIn(1);
    SwapRecorder* recorder = Record(a, b, true);
    mover->Swap(a, b, true, recorder->OnDone());
    // SwapStarted is raised inside the call; the locks are set and the routines switched off there
    // too, before any frame runs.
    EXPECT_EQ(recorder->Notes(), "started ");
    EXPECT_TRUE(a->get_Locked() && b->get_Locked());
    EXPECT_FALSE(a->get_MoveRoutineOn() || b->get_MoveRoutineOn());
    // Three steps make 0.1875 s, just short of the 0.2 s duration.
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(kStep);
        EXPECT_EQ(recorder->Notes(), "started ") << frame;
    }
    EXPECT_GT(a->get_LocalPosition().x, CellPosition(0).x);
    Frame(kStep);  // 0.25 s: both tweens complete in this update
    // Unlocked before the callback; routines back on only after SwapFinished.
    EXPECT_EQ(recorder->Notes(), "started done finished ");
    ExpectAt(a, CellPosition(1));
    ExpectAt(b, CellPosition(0));
    EXPECT_FALSE(a->get_Locked() || b->get_Locked());
    EXPECT_TRUE(a->get_MoveRoutineOn() && b->get_MoveRoutineOn());
    // The cells still hold their tiles: the caller exchanges them.
    EXPECT_EQ(board->GetCell(0, 0)->GetTile(), a);
    // One more frame shows that a finished swap does not report again.
    Frame(kStep);
    EXPECT_EQ(recorder->Notes(), "started done finished ");
}

TEST_F(TileMoverTest, ATileThatCannotMoveStaysAndTheOtherReturnsToItsOwnCell)
{
    struct Case
    {
        const char* why;
        void (*prepare)(TestTile* b, Board* board);
    };
    // Each entry spoils only b. In the last one b points at cell 2, which does not hold it, while
    // cell 1 still does.
    const Case cases[] = {
        {"held", [](TestTile* b, Board*) { b->Held = true; }},
        {"without a cell", [](TestTile* b, Board*) { b->Cell = nullptr; }},
        {"not its cell's tile", [](TestTile* b, Board* board) { b->Cell = board->GetCell(0, 2); }},
    };
    for (const Case& c : cases)
    {
        TestTile* a = TileIn(0);
        TestTile* b = TileIn(1);
        c.prepare(b, board);
        // Tile a starts away from every cell, so it can only be at cell 0 afterwards if the mover
        // took it there; b has to keep its odd position to the last digit.
        a->set_LocalPosition({0.5f, 0.25f, 0.0f});  // on its way somewhere
        b->set_LocalPosition({9.0f, 9.0f, 0.0f});
        SwapRecorder* recorder = Record(a, b, false);
        mover->Swap(a, b, false, recorder->OnDone());
        // Four steps make 0.25 s, enough for the one tween that runs.
        for (int frame = 0; frame < 4; ++frame)
            Frame(kStep);
        EXPECT_EQ(recorder->Notes(), "started done finished ") << c.why;
        ExpectAt(a, CellPosition(0));
        ExpectAt(b, {9.0f, 9.0f, 0.0f});
        // Drops this case's recorder, which would otherwise hear the next case's swap as well.
        mover->SwapStarted = mover->SwapFinished = nullptr;
    }
}

TEST_F(TileMoverTest, WithNeitherTileMovableTheSwapStillFinishesOnceOnTheNextFrame)
{
    // Neither tile is put in a cell, so no tween runs whose end could finish the swap.
    TestTile* a = NewTile();
    TestTile* b = NewTile();
    b->Held = true;
    SwapRecorder* recorder = Record(a, b, true);
    mover->Swap(a, b, true, recorder->OnDone());
    // Still locked after the call: even with nothing to move, the finish waits for a frame.
    EXPECT_TRUE(a->get_Locked() && b->get_Locked());
    Frame(kStep);
    EXPECT_EQ(recorder->Notes(), "started done finished ");
    EXPECT_FALSE(a->get_Locked() || b->get_Locked());
    EXPECT_TRUE(a->get_MoveRoutineOn() && b->get_MoveRoutineOn());
    Frame(kStep);
    EXPECT_EQ(recorder->Notes(), "started done finished ");
}

TEST_F(TileMoverTest, SwapsInFlightFinishIndependently)
{
    TestTile* a = TileIn(0);
    TestTile* b = TileIn(1);
    TestTile* c = NewTile();
    TestTile* d = NewTile();
    SwapRecorder* first = Recorder(a, b, true);
    SwapRecorder* second = Recorder(c, d, false);
    // At 0.3 s the first swap needs five steps: four make 0.25 s, five 0.3125 s. The second swap
    // is over after one.
    mover->Duration = 0.3f;
    mover->Swap(a, b, true, first->OnDone());
    mover->Swap(c, d, false, second->OnDone());  // no tween: next frame
    Frame(kStep);
    // These recorders hear only their own callback, so no "started" appears.
    EXPECT_EQ(first->Notes(), "");
    EXPECT_EQ(second->Notes(), "done ");
    EXPECT_TRUE(a->get_Locked());
    for (int frame = 0; frame < 4; ++frame)
        Frame(kStep);
    EXPECT_EQ(first->Notes(), "done ");
    EXPECT_EQ(second->Notes(), "done ");
}

TEST_F(TileMoverTest, ANullTileFailsAfterSwapStartedWithTheFirstTileLocked)
{
    TestTile* a = TileIn(0);
    SwapRecorder* recorder = Record(a, nullptr, true);
    // SwapStarted is raised and the first tile locked before the null tile is used. The recorder
    // only compares the pointer, so the exception comes from the mover.
    ExpectManagedException([&] { mover->Swap(a, nullptr, true, recorder->OnDone()); },
                           System::NullReferenceException::GetScriptingClassStatic());
    EXPECT_EQ(recorder->Notes(), "started ");
    EXPECT_TRUE(a->get_Locked());
    Frame(kStep);
    EXPECT_EQ(recorder->Notes(), "started ");
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::SwapRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "SwapRecorder", SWAP_RECORDER_MEMBERS);
