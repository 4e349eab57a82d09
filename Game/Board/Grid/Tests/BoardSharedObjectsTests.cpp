/*
 * Checks that the layer info is built once and keeps the layer number found then, and that a
 * waking tile pool makes a list only when it has none but fills in its root.
 */
#include <gtest/gtest.h>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using BoardSharedObjectsTest = BoardScene;

TEST_F(BoardSharedObjectsTest, LayerInfoLooksItsLayerUpOnce)
{
    ScopedManager<TagManager> tags{kTagManagerSlot};
    BoardLayerInfo* info = BoardLayerInfo::get_Instance();
    EXPECT_EQ(info->BoardLayer, -1);
    EXPECT_NE(info->EndOfFrame, nullptr);
    tags->AddLayer(9, kBoardLayerName);
    EXPECT_EQ(BoardLayerInfo::get_Instance(), info);
    EXPECT_EQ(info->BoardLayer, -1);

    // Dropping the shared object forces a fresh lookup, which now finds layer 9.
    BoardLayerInfo::s_Instance = nullptr;
    EXPECT_EQ(BoardLayerInfo::get_Instance()->BoardLayer, 9);
}

TEST_F(BoardSharedObjectsTest, TilePoolKeepsItsSceneListAndRefreshesItsRoot)
{
    // Made inactive so that the list is assigned before Awake runs; an active object would wake as
    // the pool is added and make its own list.
    GameObject& scenePool = NewGameObject("Pool", false);
    TilePool* pool = Add<TilePool>(scenePool);
    auto* sceneTiles = New<System::Collections::Generic::List<DefaultTile*>>();
    pool->Tiles = sceneTiles;
    scenePool.Activate();
    EXPECT_EQ(pool->Tiles, sceneTiles);
    EXPECT_EQ(pool->Root, pool->get_transform());
    pool->Root = nullptr;
    pool->Awake();
    EXPECT_EQ(pool->Tiles, sceneTiles);
    EXPECT_EQ(pool->Root, pool->get_transform());

    TilePool* fresh = AddNew<TilePool>("Fresh");
    ASSERT_NE(fresh->Tiles, nullptr);
    EXPECT_EQ(fresh->Tiles->get_Count(), 0);
    EXPECT_EQ(fresh->Tiles->get_Capacity(), 12);
}
}  // namespace
}  // namespace BoardTests
