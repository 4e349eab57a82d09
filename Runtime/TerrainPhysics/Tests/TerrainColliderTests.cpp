// The terrain collider in a physics world: rays meet the ground where the
// heightmap interpolates it, flags release the shape only for a destroyed
// terrain data, and tree prefabs' colliders land in a grid of cells.

#include <gtest/gtest.h>

#include <cstdint>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Runtime/TerrainPhysics/TerrainPhysicsModule.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
// Heights with no symmetry, so that a swapped axis or diagonal shows.
int16_t Uneven(int x, int y)
{
    // Swapped arguments give another height: (1, 2) yields 37 + 262 + 106 = 405, while (2, 1)
    // yields 148 + 131 + 106 = 385. The remainder keeps heights between 0 and 2999 for the
    // non-negative coordinates of a heightmap.
    return int16_t((x * x * 37 + y * 131 + x * y * 53) % 3000);
}

// Holds the terrain data by instance ID and makes terrain objects through a module object of its
// own. CreateTerrainCollider uses no module state, so these tests need no ModuleStartup call.
class TerrainColliderTest : public PhysicsModuleTest
{
protected:
    // The data goes while the physics module that made its height field is in place.
    void TearDown() override
    {
        // Looked up by ID because a test may already have destroyed the data itself; a stored
        // pointer would then dangle.
        if (Object* data = Object::IDToPointer(m_DataID))
            DestroySingleObject(data);
        PhysicsModuleTest::TearDown();
    }

    TerrainData& MakeData(const Vector3f& scale)
    {
        TerrainData* data = terraintest::ReadTerrainData(
            terraintest::TerrainBytes(terraintest::MakeHeightmap(0, &Uneven, scale)));
        // Only the latest data is remembered, so a test that makes several has to destroy the
        // earlier ones itself.
        m_DataID = data->GetInstanceID();
        return *data;
    }

    // A terrain object with its collider over the data, made the way the
    // terrain manager makes one.
    TerrainCollider& MakeTerrain(TerrainData& data, const Vector3f& position)
    {
        GameObject& gameObject = Make("Terrain", position, {});
        data.AddUser(&gameObject);
        auto* collider =
            static_cast<TerrainCollider*>(m_Physics.CreateTerrainCollider(gameObject, &data));
        EXPECT_NE(collider, nullptr);
        return *collider;
    }

    TerrainPhysicsModule m_Physics;
    int m_DataID = 0;
};

// Compares ray hits with the heightmap's own interpolation, at several points in a sample of the
// cells. The physics shape and the heightmap must split each cell along the same diagonal, or
// points off the cell corners would disagree.
TEST_F(TerrainColliderTest, DownwardRaysMeetTheInterpolatedHeightOnBothTrianglesOfEachCell)
{
    const Vector3f scale(2.0f, 30.0f, 3.0f);
    TerrainData& data = MakeData(scale);
    const Vector3f position(10.0f, 2.0f, -5.0f);
    TerrainCollider& collider = MakeTerrain(data, position);
    ASSERT_NE(collider.GetShape(), nullptr);
    // The terrain's rotation and scale never reach the height field.
    collider.GetGameObject().GetTransform()->SetRotation(
        Quaternionf(0.0f, 0.38268343f, 0.0f, 0.9238795f));
    // The expected points below use only the position and the heightmap's size, so a rotation or
    // scale that leaked into the shape would move the ground away from them.
    collider.GetGameObject().GetTransform()->SetLocalScale(Vector3f(3.0f, 2.0f, 0.5f));

    const Heightmap& heightmap = data.GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // A row of n samples bounds n - 1 cells.
    const int cells = heightmap.GetWidth() - 1;
    // Points below and above each cell's diagonal.
    const float offsets[][2] = {{0.25f, 0.7f}, {0.7f, 0.25f}, {0.5f, 0.5f}, {0.1f, 0.9f}};
    for (int ix = 0; ix < cells; ix += 3)
        for (int iy = 0; iy < cells; iy += 2)
            for (const auto& offset : offsets)
            {
                // u and v are fractions of the whole terrain, not of one cell: on a terrain 32
                // cells wide, cell 3 at offset 0.25 would give u = 3.25 / 32, about 0.102.
                const float u = (float(ix) + offset[0]) / float(cells);
                const float v = (float(iy) + offset[1]) / float(cells);
                SCOPED_TRACE(testing::Message()
                             << "cell " << ix << " " << iy << " at " << u << " " << v);
                RaycastHitRecord hit;
                // The ray runs from height 100 down to -100, so the ground has to lie between the
                // two.
                const Vector3f origin(position.x + u * size.x, 100.0f, position.z + v * size.z);
                ASSERT_TRUE(m_Manager->RaycastClosest(origin, Vector3f(0, -1, 0), 200.0f, -1, hit));
                // The tolerance follows the height scale: 1e-4 × 30 allows an error of 0.003
                // units.
                EXPECT_NEAR(hit.point.y, position.y + heightmap.GetInterpolatedHeight(u, v),
                            1e-4f * scale.y);
                EXPECT_EQ(hit.collider, &collider);
            }
}

// The release hangs on the exact flag value, not on one bit: AboutToBeDestroyed together with
// Everything keeps the shape, and AboutToBeDestroyed alone drops it.
TEST_F(TerrainColliderTest, OnlyADestroyedTerrainDataReleasesTheShape)
{
    TerrainData& data = MakeData(Vector3f(1.0f, 10.0f, 1.0f));
    TerrainCollider& collider = MakeTerrain(data, Vector3f(0, 0, 0));
    physics3d::Shape* shape = collider.GetShape();
    ASSERT_NE(shape, nullptr);
    // The same data again keeps the shape it has.
    collider.SetTerrainData(PPtr<TerrainData>(&data));
    EXPECT_EQ(collider.GetShape(), shape);

    const int kept[] = {TerrainChangedFlags::Heightmap, TerrainChangedFlags::Everything,
                        TerrainChangedFlags::AboutToBeDestroyed | TerrainChangedFlags::Everything};
    for (int flags : kept)
    {
        SCOPED_TRACE(flags);
        data.UpdateUsers(flags);
        EXPECT_EQ(collider.GetShape(), shape);
    }
    data.UpdateUsers(TerrainChangedFlags::AboutToBeDestroyed);
    EXPECT_EQ(collider.GetShape(), nullptr);

    // Destroying the data while the collider stands on it leaves nothing behind.
    collider.SetTerrainData(PPtr<TerrainData>());
    // Setting the data it already has would change nothing, so the empty reference goes in first
    // to make the collider build a new shape.
    collider.SetTerrainData(PPtr<TerrainData>(&data));
    ASSERT_NE(collider.GetShape(), nullptr);
    DestroySingleObject(&data);
    EXPECT_EQ(collider.GetShape(), nullptr);
    // The ray checks the scene itself: a cleared shape pointer alone would not show that the
    // ground is gone from it.
    RaycastHitRecord hit;
    EXPECT_FALSE(
        m_Manager->RaycastClosest(Vector3f(8, 50, 8), Vector3f(0, -1, 0), 100.0f, -1, hit));
}

TEST_F(TerrainColliderTest, TriggersAreRefused)
{
    TerrainData& data = MakeData(Vector3f(1.0f, 10.0f, 1.0f));
    TerrainCollider& collider = MakeTerrain(data, Vector3f(0, 0, 0));
    // Declared before the call, because the log capture matches a warning at the moment it
    // arrives.
    TestLog::ExpectWarning("TerrainColliders can no longer act as triggers since Tavix 5.0");
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    // GetIsTrigger returns a constant, so the flag on the shape is what shows that the request had
    // no effect.
    EXPECT_EQ(collider.GetShape()->getFlags() & physics3d::kShapeTrigger, 0);
}

// Checks the grid size on both sides of its first step. 64 trees give d = ⌈√1⌉ = 1 and one cell;
// 65 give d = ⌈√1.016⌉ = 2 and four cells, of which the last holds just the tree at the far
// corner.
TEST_F(TerrainColliderTest, TreesFillACellGridOfOneActorPerCell)
{
    struct Case
    {
        int trees;
        size_t cells;
        int lastCellShapes;  // shapes on the last cell's actor
    };
    // The last tree stands at x = z = 1.
    const Case cases[] = {{64, 1, 64}, {65, 4, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trees);
        TerrainData& data = MakeData(Vector3f(2.0f, 10.0f, 2.0f));
        GameObject& prefab = Make("Tree", Vector3f(0, 0, 0), {"BoxCollider"});
        Get<BoxCollider>(prefab).SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
        TreeDatabase& trees = data.GetTreeDatabase();
        TreePrototype kind;
        kind.prefab = PPtr<GameObject>(&prefab);
        trees.m_TreePrototypes.push_back(kind);
        for (int i = 0; i < c.trees; ++i)
        {
            TreeInstance tree;
            // Tree positions are fractions of the terrain's size. All trees but the last share one
            // spot near the origin, which falls in the first cell for either grid.
            tree.position = i + 1 == c.trees ? Vector3f(1.0f, 0.0f, 1.0f) : Vector3f(0.1f, 0, 0.1f);
            tree.widthScale = 1.0f;
            tree.heightScale = 2.0f;
            trees.m_Instances.push_back(tree);
        }
        // The trees are in the database before the collider is made, since making it is what
        // builds the tree actors.
        TerrainCollider& collider = MakeTerrain(data, Vector3f(4.0f, 0.0f, 4.0f));
        ASSERT_EQ(collider.GetTreeActors().size(), c.cells);
        // A tree at exactly 1 tests the upper edge: 1 × 2 = 2 lies outside cell indices 0 and 1,
        // yet the tree must land in the last cell.
        physics3d::RigidStatic* last = collider.GetTreeActors().back();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(int(last->getNbShapes()), c.lastCellShapes);
        // The tree at the far corner stands there, its box centre raised by
        // the height scale.
        physics3d::Shape* shape = nullptr;
        // Fetches one shape, starting at the last index: with 64 shapes that is index 63, the tree
        // added last.
        last->getShapes(&shape, 1, last->getNbShapes() - 1);
        const physics3d::Transform pose = shape->getWorldPose();
        const Vector3f size = data.GetHeightmap().GetSize();
        EXPECT_NEAR(pose.p.x, 4.0f + size.x, 1e-4f);
        // The prefab's box centre at height 1 times the height scale 2 gives 2, on a terrain and a
        // tree that both stand at height 0.
        EXPECT_NEAR(pose.p.y, 2.0f, 1e-4f);
        EXPECT_NEAR(pose.p.z, 4.0f + size.z, 1e-4f);
        // The copied shape refers to the terrain collider and not to the prefab's box collider.
        EXPECT_EQ(shape->userData, &collider);

        // Both cases run in one fixture, so each takes its own objects apart before the next
        // begins.
        collider.Cleanup();
        EXPECT_TRUE(collider.GetTreeActors().empty());
        DestroyObjectImmediate(&collider.GetGameObject());
        m_Objects.clear();
        DestroyObjectImmediate(&prefab);
        DestroySingleObject(&data);
    }
}

// An unsupported collider on a tree costs only that collider: the ground is still built, and the
// actor list is empty instead of holding one null cell.
TEST_F(TerrainColliderTest, AMeshColliderOnATreeWarnsAndAddsNothing)
{
    TerrainData& data = MakeData(Vector3f(1.0f, 10.0f, 1.0f));
    GameObject& prefab = Make("Tree", Vector3f(0, 0, 0), {"MeshCollider"});
    TreePrototype kind;
    kind.prefab = PPtr<GameObject>(&prefab);
    data.GetTreeDatabase().m_TreePrototypes.push_back(kind);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    tree.widthScale = tree.heightScale = 1.0f;
    data.GetTreeDatabase().m_Instances.push_back(tree);
    TestLog::ExpectWarning(
        "TerrainCollider: MeshCollider is not supported on terrain at the moment.");
    TerrainCollider& collider = MakeTerrain(data, Vector3f(0, 0, 0));
    EXPECT_NE(collider.GetShape(), nullptr);
    EXPECT_TRUE(collider.GetTreeActors().empty());
}
}  // namespace
