// Navigation data assets in files made by the serialized-file writer, with and
// without type trees, loaded back through the persistent manager: the blocks
// and their padding come back as written, and the loaded asset's automatic
// links are one-way for directions 0 and 2 and two-way for 1 and 3.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
using Block = std::vector<unsigned char>;

Block BytesOf(const NavMeshTileData& tile)
{
    return Block(tile.m_MeshData.begin(), tile.m_MeshData.end());
}

class NavMeshDataFileTest : public NavMeshSceneTest
{
protected:
    // The asset written into a file of its own and loaded back from it.
    NavMeshData* WrittenAndLoaded(NavMeshData& data, bool typeTrees, const std::string& name)
    {
        const std::string path = m_Folder / name;
        SerializedFileContents file{path, {{1, &data}}};
        EXPECT_TRUE(WriteSerializedFiles(&file, 1, typeTrees));
        return PPtr<NavMeshData>(GetPersistentManager().PathIDToInstanceID(path, 1)).Deref();
    }

    // Off-mesh connections that a polygon at (x, z) is linked to.
    int ConnectionsLinkedAt(float x, float z) const
    {
        const dtNavMesh& mesh = *Manager().GetNavMesh();
        const float centre[3] = {x, 0, z}, extents[3] = {0.1f, 1, 0.1f};
        const dtPolyRef poly = mesh.findNearestPoly(centre, extents, nullptr);
        int count = 0;
        for (const dtLink* link = mesh.getFirstLink(poly); link != nullptr;
             link = mesh.getNextLink(link))
            if (mesh.getOffMeshConnectionByRef(link->ref) != nullptr)
                ++count;
        return count;
    }

    TestTempDirectory m_Folder;
    TestPersistentManager m_Persistent;
};

TEST_F(NavMeshDataFileTest, BlocksComeBackFromFilesWithAndWithoutTypeTrees)
{
    Block odd(70);
    for (size_t i = 0; i < odd.size(); ++i)
        odd[i] = uint8_t(i + 1);
    NavMeshData& data = NewData({Block(), odd, FloorTile(0)});
    data.SetName("Floor");
    for (bool typeTrees : {false, true})
    {
        SCOPED_TRACE(typeTrees ? "type trees" : "no type trees");
        NavMeshData* loaded =
            WrittenAndLoaded(data, typeTrees, typeTrees ? "withTrees" : "withoutTrees");
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(loaded->GetName(), "Floor");
        ASSERT_EQ(loaded->m_NavMeshTiles.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(BytesOf(loaded->m_NavMeshTiles[i]), BytesOf(data.m_NavMeshTiles[i])) << i;
        EXPECT_EQ(loaded->m_NavMeshParams.walkableClimb, FloorParams().walkableClimb);
    }
}

TEST_F(NavMeshDataFileTest, LinkDirectionsZeroAndTwoAreOneWayOneAndThreeTwoWay)
{
    NavMeshData& data = NewFloor();
    // The floor's eight squares: link d starts on square d of the near row and
    // ends on square 3 - d of the far row, so each square has one end.
    for (uint8_t direction = 0; direction < 4; ++direction)
        data.m_OffMeshLinks.push_back(AutoOffMeshLinkData{
            {1.0f + 2 * direction, 0, 1}, {7.0f - 2 * direction, 0, 3}, 0.4f, 0, 0, direction});
    NavMeshData* loaded = WrittenAndLoaded(data, true, "links");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(Manager().LoadData(*loaded), 1);
    for (int direction = 0; direction < 4; ++direction)
    {
        EXPECT_EQ(ConnectionsLinkedAt(1.0f + 2 * direction, 1), 1) << direction;
        EXPECT_EQ(ConnectionsLinkedAt(7.0f - 2 * direction, 3), direction % 2) << direction;
    }
}
}  // namespace
