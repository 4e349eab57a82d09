// The board census and the overlays' events on the spawning tests' board.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Game/Debug/BoardOverlays.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ManagedGUI/Tests/ScopedGUIClicks.h"

using namespace Game::Debug;

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// Helpers over the spawn scene. NameTiles walks the board that NewBoardOf has built, so it comes
// after it.
class BoardOverlayTest : public SpawnScene
{
protected:
    // A built board of the kinds, every cell filled.
    void NewBoardOf(std::initializer_list<CandidateRow> rows, int32_t size)
    {
        // Options still live are kept, so a test that builds two boards does not add a second set.
        if (!Live(BoardOptions::get_Instance()))
            AddNew<BoardOptions>("Options")->DecorateBorders = false;
        NewLevel(rows, size, size);
        builder->Build();
        Frame();
    }
    static void RaisePlayStarted()
    {
        // An event without subscribers is null, as after its only listener is gone, so it is
        // checked before the call.
        if (SwapController::PlayStarted != nullptr)
            SwapController::PlayStarted->Invoke();
    }
    // Every live tile of the board gets the name.
    void NameTiles(const char* name)
    {
        // The census counts tiles by name, so one shared name makes its tile line predictable.
        for (int32_t row = 0; row < board->get_Height(); ++row)
            for (int32_t column = 0; column < board->get_Width(); ++column)
                if (DefaultTile* tile = board->GetCell(row, column)->get_Tile(); Live(tile))
                    tile->set_name(System::String::New(name));
    }
    static int Count(const std::string& line)
    {
        const std::vector<std::string> lines = LogLines();
        return int(std::count(lines.begin(), lines.end(), line));
    }
    template <class T>
    T* AddStarted(const char* name)
    {
        T* component = AddNew<T>(name);
        Frame();
        return component;
    }
};

std::string CellLine(const char* kind, int count)
{
    // The whole message for a board with a single kind of cell: head, kind, separator, count and
    // line end.
    return std::string(kCellCensusHead) + kind + kCensusSeparator + std::to_string(count) +
           kCensusLineEnd;
}

TEST_F(BoardOverlayTest, TheCensusCountsCellsByKindAndTilesByNameAtPlayStart)
{
    NewBoardOf({{TileKind::Red}}, 8);
    BoardCensus* census = AddStarted<BoardCensus>("Census");
    // Two cells of the other kind, and one of them empty.
    board->GetCell(0, 0)->CellType = BoardCellType::Hidden;
    // Kinds count cells and names count tiles, so this cell still adds to the 2 Hidden of 64 but
    // leaves 63 tiles.
    board->GetCell(0, 1)->CellType = BoardCellType::Hidden;
    TavixEngine::Object::Destroy(board->GetCell(0, 1)->get_Tile()->get_gameObject());
    // Destroy takes effect by the end of the frame; the tile has to be gone before the count and
    // the naming.
    Frame();
    const int filled = [&]
    {
        int n = 0;
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 8; ++column)
                n += Live(board->GetCell(row, column)->get_Tile());
        return n;
    }();
    // Stops here if the gap was filled again, since the expected tile count below would then be
    // wrong.
    ASSERT_EQ(filled, 63);
    NameTiles("Piece");
    // The census logs as errors, so both messages are announced before the event that produces
    // them.
    TestLog::ExpectError(std::string(kCellCensusHead) + "Hidden 2\nNormal 62\n");
    TestLog::ExpectError(std::string(kTileCensusHead) + "Piece 63\n");
    RaisePlayStarted();
    EXPECT_EQ(census->CellCounts->get_Item(System::String::New("Normal")), 62);
    EXPECT_EQ(census->CellCounts->get_Item(System::String::New("Hidden")), 2);
    int tiles = 0;
    for (auto entry : *census->TileCounts)
        tiles += entry.value;
    EXPECT_EQ(tiles, 63);
}

TEST_F(BoardOverlayTest, AnEightByEightBoardOfOneKindGivesOneLineOfSixtyFour)
{
    NewBoardOf({{TileKind::Red}}, 8);
    AddStarted<BoardCensus>("Census");
    NameTiles("Piece");
    TestLog::ExpectError(CellLine("Normal", 64));
    TestLog::ExpectError(std::string(kTileCensusHead) + "Piece 64\n");
    RaisePlayStarted();
    // ExpectError allows for the line; this count shows that it came exactly once.
    EXPECT_EQ(Count(CellLine("Normal", 64)), 1);
}

TEST_F(BoardOverlayTest, ADestroyedCensusCountsNoLaterLevel)
{
    NewBoardOf({{TileKind::Red}}, 4);
    BoardCensus* census = AddStarted<BoardCensus>("Census");
    TavixEngine::Object::Destroy(census->get_gameObject());
    Frame();
    RaisePlayStarted();
    // No error is announced here, so a census still listening would show as an error line.
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(BoardOverlayTest, WithoutASwapControllerTheCensusEndsWithANullReference)
{
    NewBoardOf({{TileKind::Red}}, 4);
    BoardCensus* census = AddStarted<BoardCensus>("Census");
    SwapController::Current = nullptr;
    // Count is called directly, without the event, so the exception comes straight to the check.
    ExpectManagedException([&] { census->Count(); },
                           System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(BoardOverlayTest, TheGoalLimitOverlayLogsMovesOnlyForAMoveLimit)
{
    struct Case
    {
        bool moves;
        const char* name;
    };
    for (Case c : {Case{false, "time"}, Case{true, "moves"}})
    {
        NewBoardOf({{TileKind::Red}}, 4);
        LevelLimit* limit = c.moves ? static_cast<LevelLimit*>(AddNew<MoveLimit>("Limit"))
                                    : static_cast<LevelLimit*>(AddNew<TimeLimit>("Limit"));
        // Limit and goal are in place before the overlay is added, so they are there when it
        // starts.
        controller->Limit = limit;
        controller->Goal = AddNew<LevelGoal>("Goal");
        // Lines logged so far are cut off below, so the second pass does not count those of the
        // first.
        const size_t before = LogLines().size();
        GoalLimitOverlay* overlay = AddStarted<GoalLimitOverlay>("Overlay");
        // As gives null for the time limit, so moves are set in the second pass alone. Setting
        // them must log no change: the two expected lines belong to the two NotifyChanged calls.
        if (auto* moves = As<MoveLimit>(limit))
            moves->set_MovesLeft(7);
        limit->NotifyChanged();
        limit->NotifyChanged();
        limit->NotifyReached();
        controller->Goal->ForceComplete();
        std::vector<std::string> lines = LogLines();
        lines.erase(lines.begin(), lines.begin() + long(before));
        auto count = [&](const std::string& text)
        { return std::count(lines.begin(), lines.end(), text); };
        EXPECT_EQ(count("GoalLimitOverlay: limit changed"), 2) << c.name;
        EXPECT_EQ(count("GoalLimitOverlay: moves left 7"), c.moves ? 2 : 0) << c.name;
        EXPECT_EQ(count("GoalLimitOverlay: limit reached"), 1) << c.name;
        EXPECT_EQ(count("GoalLimitOverlay: goal reached"), 1) << c.name;
        EXPECT_TRUE(overlay->LimitReached && overlay->GoalReached) << c.name;
        // Gone, it hears nothing more.
        TavixEngine::Object::Destroy(overlay->get_gameObject());
        Frame();
        // Taken after the overlay is destroyed; even one line from the next NotifyChanged would
        // make the sizes differ.
        const size_t after = LogLines().size();
        limit->NotifyChanged();
        EXPECT_EQ(LogLines().size(), after) << c.name;
        // The next pass sets up its own limit and level, so this pass's go now.
        TavixEngine::Object::Destroy(limit->get_gameObject());
        TavixEngine::Object::Destroy(Managed(*level));
        Frame();
    }
}

TEST_F(BoardOverlayTest, ThePanelListsTheSpawnerKindsOnceInFirstSeenOrder)
{
    // Blue comes twice: the variants shrink to Blue, Red, while the table keeps three rows
    // numbered 0 to 2.
    NewBoardOf({{TileKind::Blue}, {TileKind::Red}, {TileKind::Blue}}, 4);
    BoardDebugPanel* panel = AddStarted<BoardDebugPanel>("Panel");
    // The panel takes its board at play start, not when it is added.
    EXPECT_FALSE(Live(panel->Board));
    RaisePlayStarted();
    EXPECT_EQ(panel->Board, board);
    ASSERT_EQ(panel->Variants->get_Count(), 2);
    EXPECT_EQ(panel->Variants->get_Item(0), TileKind::Blue);
    EXPECT_EQ(panel->Variants->get_Item(1), TileKind::Red);
    EXPECT_EQ(panel->VariantsText()->ToUTF8(), std::string("Kinds:\nBlue\nRed\n"));
    EXPECT_EQ(panel->SpawnerTableText()->ToUTF8(),
              std::string("Templates:\n 0 Blue\n 1 Red\n 2 Blue\n"));
}

TEST_F(BoardOverlayTest, ThePanelsButtonShowsNothingBeforePlayAndThenTogglesThePanel)
{
    // A screen manager that was already there is not this test's to free, so just one created here
    // is released at the end.
    const bool ownsScreen = GetScreenManagerPtr() == nullptr;
    if (ownsScreen)
        CreateScreenManager();
    {
        // The inner block ends the click scope before the screen manager is released.
        ScopedGUIClicks gui;
        NewBoardOf({{TileKind::Red}}, 4);
        BoardDebugPanel* panel = AddStarted<BoardDebugPanel>("Panel");
        // A click inside the button's place, (0, 0) to (120, 20).
        auto click = [] { ScopedGUIClicks::Click(60.0f, 10.0f); };
        click();
        RaisePlayStarted();
        EXPECT_FALSE(panel->Visible);  // no button was there to press
        click();
        EXPECT_TRUE(panel->Visible);
        click();
        EXPECT_FALSE(panel->Visible);
    }
    if (ownsScreen)
        ReleaseScreenManager();
}

TEST_F(BoardOverlayTest, TheTransformCountTakesTheTargetAndItsActiveChildren)
{
    TavixEngine::GameObject* target = Managed(NewGameObject("Target"));
    NewChild(target->get_transform(), "A");
    NewChild(target->get_transform(), "B");
    NewChild(target->get_transform(), "C")->SetActive(false);
    auto* overlay = AddNew<TransformCountOverlay>("Overlay");
    overlay->Target = target;
    Frame();
    // The target itself, A and B; C is inactive and left out.
    EXPECT_EQ(overlay->Count, 3);
}
}  // namespace
}  // namespace BoardTests
