/*
 * Tests how a cell starts out, attaches to a builder and picks its colour from its first tile
 * request. The colour follows the request's kind, and a request without a kind draws among the
 * kinds the spawner offers. Picked colours are kept by request id in a map on TileSpawner, so the
 * order in which cells refresh decides which colour an id gets.
 */
#include <gtest/gtest.h>

#include "Game/Board/Spawning/Tests/SpawnScene.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using CellRequestListTest = SpawnScene;

bool SameColour(TavixEngine::Color a, TavixEngine::Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(CellRequestListTest, AFreshCellHasOneDefaultRequestAndAttachResetsItsPlace)
{
    BoardCell* cell = AddNew<BoardCell>("Cell");
    ASSERT_NE(cell->RequestList, nullptr);
    EXPECT_EQ(cell->RequestList->Requests->get_Count(), 1);
    EXPECT_EQ(cell->GetRequestListId(), -1);

    NewLevel({{TileKind::Red}}, 1, 1);
    // A position other than the default, so that the reset to -1, -1 by Attach can be seen.
    cell->Position = {3, 4};
    cell->Attach(builder);
    EXPECT_EQ(cell->Position, (GridPosition{-1, -1}));
    EXPECT_EQ(cell->get_Builder(), builder);
    EXPECT_EQ(cell->get_transform()->get_parent(), builder->get_transform());

    BoardCell* copy = AddNew<BoardCell>("Copy");
    copy->CopyFrom(cell);
    EXPECT_EQ(copy->get_Builder(), builder);
    // The copy holds the same list object, so a change to the requests through one cell shows in
    // the other.
    EXPECT_EQ(copy->RequestList, cell->RequestList);
}

TEST_F(CellRequestListTest, ColoursComeFromTheKindOrAKindOfTheStateAndAreSharedById)
{
    struct Case
    {
        TileKind kind;
        TavixEngine::Color colour;
    };
    const TavixEngine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    for (const Case& c : {Case{TileKind::None, grey},
                          {TileKind::Red, {1.0f, 0.0f, 0.0f, 1.0f}},
                          {TileKind::White, {1.0f, 1.0f, 1.0f, 1.0f}},
                          {TileKind::Blue, {0.0f, 0.0f, 1.0f, 1.0f}},
                          {TileKind::Yellow, {1.0f, 0.921568632f, 0.0156862754f, 1.0f}},
                          {TileKind::Cyan, {0.0f, 1.0f, 1.0f, 1.0f}},
                          {TileKind::Orange, {1.0f, 0.549019635f, 0.0f, 1.0f}},
                          {static_cast<TileKind>(7), grey}})
        EXPECT_TRUE(SameColour(BoardCell::PickColour(New<TileRequest>(0, c.kind, false)), c.colour))
            << static_cast<int32_t>(c.kind);

    // A free kind draws among the kinds of its state: no spawner, no kinds, grey.
    EXPECT_EQ(BoardCell::KindsInState(0)->get_Count(), 0);
    EXPECT_TRUE(SameColour(BoardCell::PickColour(New<TileRequest>()), grey));
    NewLevel({{TileKind::Red}, {TileKind::Blue, 1.0f, -1, -1, 2}, {TileKind::Red}});
    EXPECT_EQ(BoardCell::KindsInState(0)->get_Count(), 2);

    BoardCell* first = AddNew<BoardCell>("First");
    first->RequestList->Requests->set_Item(0, New<TileRequest>(0, TileKind::Blue, false, 6));
    BoardCell* second = AddNew<BoardCell>("Second");
    second->RequestList->Requests->set_Item(0, New<TileRequest>(0, TileKind::Red, false, 6));
    // The order matters: the first cell stores blue under id 6, and the second then takes blue
    // although its own kind is red, leaving its ColourPicked false.
    first->RefreshColour();
    second->RefreshColour();
    EXPECT_TRUE(SameColour(second->Colour, {0.0f, 0.0f, 1.0f, 1.0f}));  // the id's colour
    EXPECT_TRUE(first->ColourPicked);
    EXPECT_FALSE(second->ColourPicked);
    // With id 6 forgotten, the second cell picks from its own kind, red, and the id is stored
    // again.
    BoardCell::ForgetColour(6);
    second->UpdateColour();
    EXPECT_TRUE(SameColour(second->Colour, {1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(TileSpawner::get_SourceColours()->ContainsKey(6));

    BoardCell* empty = AddNew<BoardCell>("Empty");
    // A cell without requests falls back to grey instead of failing on the missing first entry.
    empty->RequestList->Requests->Clear();
    empty->RefreshColour();
    EXPECT_TRUE(SameColour(empty->Colour, grey));
}
}  // namespace
}  // namespace BoardTests
