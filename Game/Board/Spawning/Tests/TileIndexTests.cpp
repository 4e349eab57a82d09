/*
 * Checks how TileIndex sorts a flat list of prefabs into one map by kind and one by state, and how
 * MakeTile looks up a prefab there and clones it. Each test creates prefabs through the scene
 * fixture, hands them to NewIndex and calls BuildIndex before it reads a map or makes a tile. The
 * order of the prefabs matters, because the lists in the maps keep it and the first match is the
 * one cloned.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Game/Board/Spawning/TileIndex.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
class TileIndexTest : public SpawnScene
{
protected:
    TileIndex* NewIndex(std::initializer_list<DefaultTile*> tiles)
    {
        TileIndex* index = AddNew<TileIndex>("Index");
        for (DefaultTile* tile : tiles)
            index->Tiles->Add(tile);
        return index;
    }
    static std::vector<DefaultTile*> Listed(TileList* list)
    {
        std::vector<DefaultTile*> tiles;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            tiles.push_back(list->get_Item(i));
        return tiles;
    }
};

TEST_F(TileIndexTest, AnEmptyListLeavesBothMapsEmpty)
{
    TileIndex* index = NewIndex({});
    index->BuildIndex();
    EXPECT_EQ(index->ByKind->get_Count(), 0);
    EXPECT_EQ(index->ByState->get_Count(), 0);
}

TEST_F(TileIndexTest, TilesAreGroupedByKindAndByStateAndABuildAppends)
{
    DefaultTile* plainRed = NewTilePrefab(TileKind::Red, 0);
    DefaultTile* specialRed = NewTilePrefab(TileKind::Red, 2);
    DefaultTile* plainBlue = NewTilePrefab(TileKind::Blue, 0);
    TileIndex* index = NewIndex({plainRed, specialRed, plainBlue});
    index->BuildIndex();
    EXPECT_EQ(index->ByKind->get_Count(), 2);
    EXPECT_EQ(Listed(index->ByKind->get_Item(TileKind::Red)),
              (std::vector<DefaultTile*>{plainRed, specialRed}));
    EXPECT_EQ(Listed(index->ByKind->get_Item(TileKind::Blue)),
              std::vector<DefaultTile*>{plainBlue});
    EXPECT_EQ(index->ByState->get_Count(), 2);
    EXPECT_EQ(Listed(index->ByState->get_Item(0)),
              (std::vector<DefaultTile*>{plainRed, plainBlue}));
    EXPECT_EQ(Listed(index->ByState->get_Item(2)), std::vector<DefaultTile*>{specialRed});

    // A second build does not clear the maps. The one prefab of state 2 is now listed twice, and
    // the two reds become four entries.
    index->BuildIndex();
    EXPECT_EQ(Listed(index->ByState->get_Item(2)),
              (std::vector<DefaultTile*>{specialRed, specialRed}));
    EXPECT_EQ(index->ByKind->get_Item(TileKind::Red)->get_Count(), 4);
}

TEST_F(TileIndexTest, MakeTileClonesTheFirstPrefabOfTheStateAndKind)
{
    DefaultTile* blue = NewTilePrefab(TileKind::Blue, 1);
    DefaultTile* firstRed = NewTilePrefab(TileKind::Red, 1);
    DefaultTile* secondRed = NewTilePrefab(TileKind::Red, 1);
    // Both reds share state and kind, so the Id is what shows which of them was cloned.
    secondRed->set_Id(7);
    TileIndex* index = NewIndex({blue, firstRed, secondRed});
    index->BuildIndex();
    TestTile* made = index->MakeTile<TestTile>(1, TileKind::Red);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, firstRed);
    EXPECT_EQ(made->get_Kind(), TileKind::Red);
    EXPECT_EQ(made->get_State(), 1);
    EXPECT_EQ(made->get_Id(), -1);  // not the second red
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(TileIndexTest, AStateWithOnlyOtherKindsGivesNullAndOneErrorLine)
{
    TileIndex* index =
        NewIndex({NewTilePrefab(TileKind::Red, 0), NewTilePrefab(TileKind::Cyan, 0)});
    index->BuildIndex();
    // State 0 exists here but holds no blue, which is logged with the kind as its number and
    // answered with null.
    TestLog::ExpectError("TileIndex: no prefab of state 0 and kind 3");
    EXPECT_EQ(index->MakeTile(0, TileKind::Blue), nullptr);
    EXPECT_EQ(ErrorLines(), 1);
    // State 4 has no entry in the map at all, so the lookup throws instead of logging. Callers
    // must tell the two failures apart.
    ExpectManagedException(
        [&] { index->MakeTile(4, TileKind::Red); },
        System::Collections::Generic::KeyNotFoundException::GetScriptingClassStatic());
}
}  // namespace
}  // namespace BoardTests
