// Navigation through the player's scene loads: a level's navigation settings
// load its data under the level's name, an additive load merges its data into
// the current settings and destroys its own, a second additive load of the
// same level loads nothing more, and the next single load unloads all of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Player/Tests/LevelLoadingFixture.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace
{
using namespace LevelTests;

// A level file holding navigation settings and the data they name: one tile
// of 4 x 4 units at cell (tx, 0).
void WriteNavigationLevel(const char* file, int tx)
{
    auto* data = static_cast<NavMeshData*>(
        CreateObjectFromClassID(ClassID(NavMeshData), 0, kMemBaseObject, kCreateObjectDefault));
    data->m_NavMeshParams = NavMeshParams{4.0f, 2.0f, 0.5f, 0.4f, 0.3f};
    const std::vector<unsigned char> block =
        WriteNavTile(NavTileParams(tx, 0, 4.0f), {NavQuad(tx * 4.0f, 0, tx * 4.0f + 4.0f, 4.0f)});
    data->m_NavMeshTiles.resize(1);
    data->m_NavMeshTiles[0].m_MeshData.assign(block.data(), block.data() + block.size());
    auto* settings = static_cast<NavMeshSettings*>(
        CreateObjectFromClassID(ClassID(NavMeshSettings), 0, kMemBaseObject, kCreateObjectDefault));
    settings->SetNavMeshData(PPtr<NavMeshData>(data));
    SerializedFileContents contents{PlayerTestEngine::DataFolder() + "/" + file,
                                    {{1, settings}, {2, data}}};
    ASSERT_TRUE(WriteSerializedFiles(&contents, 1, false));
    DestroySingleObject(settings);
    DestroySingleObject(data);
}

class NavigationLevelLoadingTest : public LevelLoadingTest
{
protected:
    void SetUp() override
    {
        LevelLoadingTest::SetUp();
        WriteNavigationLevel("level0", 0);
        WriteNavigationLevel("level1", 1);
    }

    void TearDown() override
    {
        LevelLoadingTest::TearDown();
        GetNavMeshManager()->Cleanup();
    }

    static std::vector<std::string> LoadedSceneNames()
    {
        std::vector<std::string> names;
        if (NavMeshSettings* settings = GetNavMeshSettings())
            for (const auto& [name, surfaceID] : settings->GetLoadedSurfaces())
                names.push_back(name.c_str());
        return names;
    }
};

TEST_F(NavigationLevelLoadingTest, AdditiveLevelsMergeTheirDataAndTheNextSingleLoadUnloadsIt)
{
    NavMeshManager& manager = *GetNavMeshManager();
    Load(0, kSceneLoadSingle);
    ASSERT_NE(GetNavMeshSettings(), nullptr);
    EXPECT_EQ(manager.GetSurfaceCount(), 1);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{GetCurrentSceneName().c_str()});

    Load(1, kSceneLoadAdditive);
    EXPECT_EQ(manager.GetSurfaceCount(), 2);
    EXPECT_EQ(NavMeshSettings::GetLiveCount(), 1);
    EXPECT_EQ(LoadedSceneNames().size(), 2u);
    EXPECT_EQ(manager.GetNavMesh()->getTileCount(), 2);

    Load(1, kSceneLoadAdditive);
    EXPECT_EQ(manager.GetSurfaceCount(), 2);
    EXPECT_EQ(NavMeshSettings::GetLiveCount(), 1);

    Load(1, kSceneLoadSingle);
    EXPECT_EQ(manager.GetSurfaceCount(), 1);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{GetCurrentSceneName().c_str()});
    EXPECT_NE(manager.GetNavMesh()->getTileAt(1, 1, 0), nullptr);
}
}  // namespace
