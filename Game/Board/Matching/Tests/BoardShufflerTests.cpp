/*
 * Tests how the shuffler decides to shuffle, which tiles it moves and what it reports. The fixture
 * builds a small board from letter rows, seeds the shuffler's static generator with a known value
 * and subscribes a recorder to its start and finish events. Tests then read three traces: the
 * arrangement of tile pointers, the recorder's notes and the number of random draws. The
 * generator, events and quitting flag are static, so tests that build several boards in one body
 * must reset what the next round would inherit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Board/Matching/BoardShuffler.h"
#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Kits/ClassLibrary/SystemRandom.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
// One list feeds both the class's member declaration and the registration at the end.
#define SHUFFLE_RECORDER_MEMBERS(X)                                                                \
    X(Field, System::String*, notes, kScriptingFieldPublic)                                        \
    X(Methods, Started, Finished)

// Writes the shuffler's events with its IsShuffling at that moment.
class ShuffleRecorder : public System::Object
{
    // The handlers are bound to this object as System::Action targets, which is why it is a
    // managed class.
    TAVIX_MANAGED_CLASS(ShuffleRecorder, System::Object)

    void Started() { Note("started"); }
    void Finished() { Note("finished"); }
    // Adds the event name plus a space while shuffling, or "(idle) " otherwise. The expected
    // "started finished " therefore also proves that IsShuffling was true during both events; a
    // flag dropped too early would read "started finished(idle) ".
    void Note(const char* what)
    {
        bool shuffling = BoardShuffler::get_Instance()->get_IsShuffling();
        notes = System::String::New((Notes() + what + (shuffling ? " " : "(idle) ")).c_str());
    }
    std::string Notes() { return notes == nullptr ? std::string() : notes->ToUTF8(); }

    TAVIX_MANAGED_MEMBERS(SHUFFLE_RECORDER_MEMBERS)
};

namespace
{
using CellList = System::Collections::Generic::List<BoardCell*>;

// Draws rebuilds a generator from the same seed, so both places must use this constant.
constexpr int32_t kGeneratorSeed = 42;
// Compared with whole log lines, so it must equal the shuffler's text exactly.
constexpr const char* kCheckLine = "BoardShuffler: check done";

// Holds the rules, the controller and the shuffler, wired together in that order, with the
// shuffler started last.
class BoardShufflerTest : public MatchScene
{
protected:
    // A board of the rows with group rules (groups of 3), a controller that
    // knows both, and a started shuffler whose generator is seeded with kGeneratorSeed.
    void NewShuffleBoard(std::initializer_list<const char*> rows)
    {
        NewMatchBoard(rows);
        rules = Rules();
        controller = NewController();
        controller->Board = m_Board;
        controller->set_Rules(rules);
        StartShuffler();
    }
    void StartShuffler()
    {
        shuffler = BoardShuffler::get_Instance();
        Frame();  // Start
        // Replaced after the Start frame, so draws are counted from this point.
        BoardShuffler::Generator = New<System::Random>(kGeneratorSeed);
        recorder = New<ShuffleRecorder>();
        // The events are static and outlive the shuffler; a test that starts a second one has to
        // clear them, or the old recorder keeps listening.
        BoardShuffler::add_ShuffleStarted(
            System::Action::Bind<&ShuffleRecorder::Started>(recorder));
        BoardShuffler::add_ShuffleFinished(
            System::Action::Bind<&ShuffleRecorder::Finished>(recorder));
    }
    GroupMatchRules* Rules() { return NewRules<GroupMatchRules>({NewAction()}); }

    // The draws made from the shuffler's generator since it was seeded.
    static int32_t Draws()
    {
        // Steps a fresh generator one number at a time until its state equals the shuffler's. An
        // untouched generator gives 0, and one shuffle of six cells gives 5.
        auto* reference = New<System::Random>(kGeneratorSeed);
        for (int32_t draws = 0; draws < 1000; ++draws)
        {
            if (SameState(reference, BoardShuffler::Generator))
                return draws;
            reference->Next(1);
        }
        // No match within 1000 steps, for example because the generator was replaced by one with
        // another seed.
        return -1;
    }
    static bool SameState(System::Random* a, System::Random* b)
    {
        // Two generators with the same two indices and the same 56 table entries produce the same
        // numbers from here on.
        return a->inext == b->inext && a->inextp == b->inextp &&
               std::equal(a->SeedArray->Data(), a->SeedArray->Data() + 56, b->SeedArray->Data());
    }
    // The tile of every place, row by row.
    std::vector<DefaultTile*> Arrangement()
    {
        std::vector<DefaultTile*> tiles;
        for (int32_t row = 0; row < m_Board->get_Height(); ++row)
            for (int32_t column = 0; column < m_Board->get_Width(); ++column)
                tiles.push_back(m_Board->GetCell(row, column)->GetTile());
        return tiles;
    }
    // Walks the places in the same order as Arrangement, whose result it expects from a board of
    // the same size.
    void Restore(const std::vector<DefaultTile*>& tiles)
    {
        size_t place = 0;
        for (int32_t row = 0; row < m_Board->get_Height(); ++row)
            for (int32_t column = 0; column < m_Board->get_Width(); ++column)
                m_Board->GetCell(row, column)->SetTile(tiles[place++]);
    }
    // Counts finished checks, including those that changed nothing.
    static size_t CheckLines()
    {
        std::vector<std::string> lines = LogLines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), kCheckLine));
    }

    GroupMatchRules* rules = nullptr;
    BoardShuffler* shuffler = nullptr;
    ShuffleRecorder* recorder = nullptr;
};

TEST_F(BoardShufflerTest, DefaultsAllowFiveAttempts)
{
    NewShuffleBoard({"RWB"});
    // Only the initial values are read; no check has run yet.
    EXPECT_EQ(shuffler->AttemptLimit, 5);
    EXPECT_EQ(shuffler->ForcedShuffleCount, 0);
    EXPECT_FALSE(shuffler->get_IsShuffling());
    EXPECT_EQ(shuffler->ShuffleClip, nullptr);
}

TEST_F(BoardShufflerTest, ABoardWithAMatchIsLeftAloneAndOnlyTheLineIsWritten)
{
    // The three R in the top row already form a group.
    NewShuffleBoard({"RRRW", "BWYC"});
    std::vector<DefaultTile*> before = Arrangement();
    // The log so far is left out of the comparison, so the check must add exactly one line and
    // nothing else.
    size_t lines = LogLines().size();
    shuffler->CheckAndShuffle();
    EXPECT_EQ(Arrangement(), before);
    EXPECT_EQ(recorder->Notes(), "");
    EXPECT_EQ(Draws(), 0);
    std::vector<std::string> after = LogLines();
    EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<long>(lines), after.end()),
              std::vector<std::string>{kCheckLine});
}

TEST_F(BoardShufflerTest, ALockedBusyOrShufflingStateMakesTheCheckDoNothing)
{
    struct Case
    {
        const char* state;
        void (*set)(SwapController* controller, BoardShuffler* shuffler);
    };
    // Each entry switches on one blocking state; the loop clears all three again before the next.
    const Case cases[] = {
        {"input locked", [](SwapController* c, BoardShuffler*) { c->InputLocked = true; }},
        {"busy", [](SwapController* c, BoardShuffler*) { c->SetBusy(true); }},
        {"shuffling", [](SwapController*, BoardShuffler* s) { s->MarkShuffling(); }},
    };
    NewShuffleBoard({"RWB", "YCO"});
    std::vector<DefaultTile*> before = Arrangement();
    for (const Case& c : cases)
    {
        c.set(controller, shuffler);
        // Set to 1 so that a match test would show: it would use the count up and leave 0.
        shuffler->ForcedShuffleCount = 1;
        EXPECT_FALSE(shuffler->NeedsShuffle()) << c.state;
        shuffler->CheckAndShuffle();
        EXPECT_EQ(Arrangement(), before) << c.state;
        EXPECT_EQ(recorder->Notes(), "") << c.state;
        EXPECT_EQ(shuffler->ForcedShuffleCount, 1) << c.state;  // no match test ran
        controller->InputLocked = false;
        controller->SetBusy(false);
        shuffler->ClearShuffling();
    }
    // The line is written once per case even though the check was blocked.
    EXPECT_EQ(CheckLines(), 3u);
    // With the states cleared the same board does need a shuffle, so the earlier refusals came
    // from the states alone.
    EXPECT_TRUE(shuffler->NeedsShuffle());
}

TEST_F(BoardShufflerTest, ForcedShufflesCountAsNoMatchUntilUsedUp)
{
    // One kind everywhere: every arrangement matches.
    NewShuffleBoard({"RRR", "RRR"});
    // The count is spent by match tests, not by shuffles. The first test uses one and starts the
    // process, the next uses the other and causes a shuffle, and the third is real and finds the
    // match. So 2 gives one shuffle.
    shuffler->ForcedShuffleCount = 2;
    shuffler->CheckAndShuffle();
    EXPECT_EQ(recorder->Notes(), "started finished ");
    EXPECT_EQ(Draws(), 5);  // one shuffle of six cells
    EXPECT_EQ(shuffler->ForcedShuffleCount, 0);
    EXPECT_FALSE(shuffler->get_IsShuffling());
}

TEST_F(BoardShufflerTest, WithoutAnyMatchingArrangementItShufflesUpToTheLimit)
{
    struct Case
    {
        int32_t limit;
        int32_t shuffles;
    };
    // Six different kinds can never form a group of 3, so only the limit ends the loop. With limit
    // 0 both events still come, with no draws.
    for (Case c : {Case{5, 5}, Case{2, 2}, Case{0, 0}})
    {
        NewShuffleBoard({"RWB", "YCO"});
        shuffler->AttemptLimit = c.limit;
        shuffler->CheckAndShuffle();
        EXPECT_EQ(recorder->Notes(), "started finished ") << c.limit;
        // Six cells take five draws per shuffle, so limit 5 gives 25 and limit 2 gives 10.
        EXPECT_EQ(Draws(), 5 * c.shuffles) << c.limit;
        EXPECT_FALSE(shuffler->get_IsShuffling()) << c.limit;
        TavixEngine::Object::DestroyImmediate(shuffler->get_gameObject());
        // Destroying the shuffler sets this flag; it is cleared so that the next round can get a
        // new instance.
        SingletonBehaviour<BoardShuffler>::s_Quitting = false;
        BoardShuffler::ShuffleStarted = BoardShuffler::ShuffleFinished = nullptr;
    }
}

TEST_F(BoardShufflerTest, OnlyShuffleableTilesOfRowsUpToTheCurrentRowMove)
{
    // Row 1 is the last in play; (0,3) is an empty cell and (0,4) a hole.
    NewShuffleBoard({"RWB.#", "YCOR.", "WBYCO"});
    m_Board->CurrentRow = 1;
    // Place 6 in row order (1 * 5 + 1), which is why 6 is missing from the eligible places.
    TileAt(1, 1)->set_Shuffleable(false);
    std::vector<DefaultTile*> before = Arrangement();
    const std::vector<size_t> eligible = {0, 1, 2, 5, 7, 8};  // places, row by row
    bool moved = false;
    // A single shuffle may happen to leave every tile where it was, so movement is judged over 20
    // of them.
    for (int i = 0; i < 20; ++i)
    {
        BoardShuffler::Shuffle();
        std::vector<DefaultTile*> now = Arrangement();
        for (size_t place = 0; place < now.size(); ++place)
        {
            bool isEligible = std::find(eligible.begin(), eligible.end(), place) != eligible.end();
            if (!isEligible)
                ASSERT_EQ(now[place], before[place]) << "place " << place;
            else
            {
                // The inner search finds where the tile started, the outer one checks that this
                // place was eligible too. A tile from outside the set may not enter it.
                ASSERT_NE(
                    std::find(eligible.begin(), eligible.end(),
                              std::find(before.begin(), before.end(), now[place]) - before.begin()),
                    eligible.end());
                moved |= now[place] != before[place];
                // The tile's own cell reference must follow the move. Place 7 is row 1, column 2.
                EXPECT_EQ(now[place]->get_Cell(),
                          m_Board->GetCell(static_cast<int32_t>(place) / 5,
                                           static_cast<int32_t>(place) % 5));
            }
        }
    }
    EXPECT_TRUE(moved);
}

TEST_F(BoardShufflerTest, FewerThanTwoCellsAreLeftAloneAndANullListFails)
{
    NewShuffleBoard({"RW"});
    auto* none = New<CellList>();
    auto* one = New<CellList>();
    one->Add(m_Board->GetCell(0, 0));
    TestTile* tile = TileAt(0, 0);
    // An empty list and a list of one cell must return without a draw and without placing the tile
    // again.
    for (CellList* cells : {none, one})
        BoardShuffler::ShuffleTiles(cells);
    EXPECT_EQ(TileAt(0, 0), tile);
    EXPECT_EQ(tile->entering, 2);  // from its placement only
    EXPECT_EQ(Draws(), 0);
    ExpectManagedException([] { BoardShuffler::ShuffleTiles(nullptr); },
                           System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(BoardShufflerTest, TheSameEngineSeedGivesTheSameShuffle)
{
    NewShuffleBoard({"RWBYC", "OWBYC"});
    std::vector<DefaultTile*> before = Arrangement();
    // Clearing the generator makes Shuffle create a new one that depends on the engine's seed.
    // Restoring the board first matters as well, since the result also depends on the starting
    // arrangement.
    auto shuffleFrom = [&](uint32_t seed)
    {
        Restore(before);
        Seed(seed);
        BoardShuffler::Generator = nullptr;
        // Two shuffles in a row, so the generator made by the first must also serve the second
        // repeatably.
        BoardShuffler::Shuffle();
        BoardShuffler::Shuffle();
        return Arrangement();
    };
    std::vector<DefaultTile*> first = shuffleFrom(7);
    // Tiles are compared by pointer, so swapping two of the same kind also counts as a change.
    EXPECT_NE(first, before);
    EXPECT_EQ(shuffleFrom(7), first);
    EXPECT_NE(shuffleFrom(8), first);
}

TEST_F(BoardShufflerTest, TheSettledEventIsSubscribedUnlessTheOptionsSwitchShufflingOff)
{
    struct Case
    {
        const char* options;
        bool hasOptions;
        bool shuffleEnabled;
        bool subscribed;
    };
    const Case cases[] = {
        {"no options", false, false, true},
        {"shuffling on", true, true, true},
        {"shuffling off", true, false, false},
    };
    for (const Case& c : cases)
    {
        // Drops the options of the previous case, so that "no options" really has none.
        BoardOptions::Instance = nullptr;
        // Added before the board, because NewShuffleBoard already starts the shuffler and the
        // subscription is checked right after it.
        if (c.hasOptions)
            AddNew<BoardOptions>("Options")->ShuffleEnabled = c.shuffleEnabled;
        NewShuffleBoard({"RWB", "YCO"});
        EXPECT_EQ(SwapController::get_ShuffleEnabled(), c.subscribed) << c.options;
        EXPECT_EQ(SwapController::BoardSettled != nullptr, c.subscribed) << c.options;
        // A settled board (the activity counter falling to 0) checks on its own.
        Counter()->Increment();
        Counter()->Decrement();
        EXPECT_EQ(recorder->Notes(), c.subscribed ? "started finished " : "") << c.options;
        TavixEngine::Object::DestroyImmediate(shuffler->get_gameObject());
        // Destruction must take the shuffler's handler off the static event, or a later settled
        // board would call a destroyed object.
        EXPECT_EQ(SwapController::BoardSettled, nullptr) << c.options;
        EXPECT_TRUE(SingletonBehaviour<BoardShuffler>::s_Quitting) << c.options;
        SingletonBehaviour<BoardShuffler>::s_Quitting = false;
        BoardShuffler::ShuffleStarted = BoardShuffler::ShuffleFinished = nullptr;
    }
}

TEST_F(BoardShufflerTest, TheDelayedCheckWaitsThreeSecondsThenChecksOnce)
{
    NewShuffleBoard({"RWB", "YCO"});
    shuffler->StartCoroutine(shuffler->DelayedCheck());
    // Taken after the coroutine starts, so a check made at once would not be counted as the
    // delayed one.
    size_t lines = CheckLines();
    for (int frame = 0; frame < 14; ++frame)
        Frame(0.2);  // 2.8 s
    EXPECT_EQ(recorder->Notes(), "");
    // Three more frames bring the total to 3.4 s, past the 3 s mark with room for rounding.
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.2);
    EXPECT_EQ(recorder->Notes(), "started finished ");
    // Another 4 s, enough for a second check to show if the coroutine repeated itself.
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.2);
    EXPECT_EQ(CheckLines(), lines + 1);

    // This enumerator is never started as a coroutine; it is driven by hand to test its own
    // methods. After Dispose it must not move on, and no further check line may appear.
    auto* check = static_cast<DelayedShuffleCheck*>(shuffler->DelayedCheck());
    ExpectManagedException([&] { check->Reset(); },
                           System::NotSupportedException::GetScriptingClassStatic());
    check->Dispose();
    EXPECT_FALSE(check->MoveNext());
    EXPECT_EQ(CheckLines(), lines + 1);
}

TEST_F(BoardShufflerTest, OnABuiltBoardTheRulesSeeTheTilesThatTheBuilderPlaced)
{
    // Every level has its options; the builder adopts its tiles through them.
    BoardOptions* options = AddNew<BoardOptions>("Options");
    options->ShuffleEnabled = true;
    options->DecorateBorders = false;  // no piece set
    // Red is the only kind in the level, so whatever the builder places forms a group.
    NewLevel({{TileKind::Red}}, 3, 3);
    builder->Build();
    // The last cell of the 3 by 3 board; without a tile there the rest of the test would prove
    // nothing.
    ASSERT_TRUE(Live(board->GetCell(2, 2)->GetTile()));
    rules = NewRules<GroupMatchRules>({NewAction()});
    rules->set_Board(board);
    controller->set_Rules(rules);
    // The fixture's helpers read m_Board, so it has to point at the built board. StartShuffler is
    // called directly because NewShuffleBoard would make a different one.
    m_Board = board;
    StartShuffler();
    // The forced count makes the first test fail on a board that matches, so the events come
    // although no tile needs to move.
    shuffler->ForcedShuffleCount = 1;
    Counter()->Increment();
    Counter()->Decrement();
    EXPECT_EQ(recorder->Notes(), "started finished ");
    EXPECT_EQ(Draws(), 0);  // the first real test found the match
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ShuffleRecorder, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "ShuffleRecorder", SHUFFLE_RECORDER_MEMBERS);
