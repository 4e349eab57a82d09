// The tree component: the wind of a tree with a tree wind asset (none while
// its material asks for no wind quality, one step per frame time), and the
// wind zones' plain vector in the tree's own space for the others.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/Graphics/SpeedTreeWindManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
// Time in seconds as the time manager sees it. It sits outside the fixture because the clock is a
// plain function that captures nothing. It is not reset between tests, so it only moves forward.
double s_Clock = 0.0;
double TestClock()
{
    return s_Clock;
}

// Holds a device, a shader scope and a time manager, and tracks the objects a test creates by
// instance ID. Those members are built before the constructor body uses them and outlive the
// destructor body, so the objects are destroyed while the device and managers still exist.
class TreeComponentTest : public ::testing::Test
{
protected:
    TreeComponentTest()
    {
        // The property's default is 3, but MakeTree sets the quality on each material it creates.
        m_Wind = m_Shaders.Add("Shader \"Test/Tree Wind\" { Properties { _WindQuality (\"Q\", "
                               "Float) = 3 } SubShader { Pass { } } }");
        TimeManager::SetRealClock(&TestClock);
        m_Manager = GetSpeedTreeWindManager();
    }
    ~TreeComponentTest() override
    {
        // Goes backwards so that game objects are destroyed before the meshes and materials they
        // use, which were recorded earlier. Looking up the ID skips an object that is already
        // gone.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectImmediate(object);
        // Keeps the test clock from staying installed for later tests in the process.
        TimeManager::SetRealClock(nullptr);
    }

    // A tree of a mesh renderer whose material has the wind quality.
    Tree& MakeTree(float windQuality)
    {
        Material* material = Material::CreateMaterial(m_Wind, 0);
        m_Objects.push_back(material->GetInstanceID());
        material->SetFloat(FastPropertyName::NameToIndex("_WindQuality"), windQuality);
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh->GetInstanceID());
        // Only the extent matters, so the mesh has vertices but no triangles; its bounds run from
        // (-1, 0, 0) to (1, 4, 1).
        const Vector3f vertices[3] = {Vector3f(-1, 0, 0), Vector3f(1, 4, 0), Vector3f(0, 0, 1)};
        mesh->SetVertices(vertices, 3);
        mesh->RecalculateBounds();
        const char* components[] = {"Transform", "MeshFilter", "MeshRenderer", "Tree"};
        GameObject& object = CreateGameObjectWithHideFlags("tree", true, 0, components, 4);
        m_Objects.push_back(object.GetInstanceID());
        static_cast<MeshFilter*>(object.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(mesh);
        MeshRenderer& renderer = Renderer(object);
        // The slot has to exist before a material can be put in it.
        renderer.SetMaterialCount(1);
        renderer.SetMaterialAt(PPtr<Material>(material), 0);
        return *static_cast<Tree*>(object.QueryComponentExactClass(ClassID(Tree)));
    }
    static MeshRenderer& Renderer(const GameObject& object)
    {
        // The result is dereferenced unchecked, so the object must have a component of exactly
        // this class.
        return *static_cast<MeshRenderer*>(object.QueryComponentExactClass(ClassID(MeshRenderer)));
    }
    // An asset whose phases move with the wind.
    SpeedTreeWindAsset& MakeAsset() { return terraintest::MakeMovingWindAsset(m_Objects); }
    // A directional zone blowing along the rotated +z.
    void MakeZone(const Quaternionf& rotation, float strength)
    {
        const char* components[] = {"Transform", "WindZone"};
        GameObject& object = CreateGameObjectWithHideFlags("Wind", false, 0, components, 2);
        m_Objects.push_back(object.GetInstanceID());
        object.GetTransform()->SetRotation(rotation);
        auto& zone = *static_cast<WindZone*>(object.QueryComponentExactClass(ClassID(WindZone)));
        zone.SetMode(kWindZoneDirectional);
        zone.SetWindMain(strength);
        zone.SetWindPulseMagnitude(0.0f);
        // Activated last, so the zone already has its rotation, mode and strength when it becomes
        // active.
        object.Activate();
    }
    // The player's frame: a later clock, a time step, the wind step.
    void NextFrame()
    {
        // The order matters: the time manager reads the advanced clock, and the wind manager is
        // then given the time that results.
        s_Clock += 0.1;
        m_Time->Update();
        m_Manager->Update(float(m_Time->GetCurTime()) + m_ManagerOffset);
    }

    CombinerTestDevice m_Device;
    ShaderAssetScope m_Shaders;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    Shader* m_Wind = nullptr;
    SpeedTreeWindManager* m_Manager = nullptr;
    // The manager's clock runs ahead of other tests' (it is process-wide).
    float m_ManagerOffset = 0.0f;
    std::vector<int> m_Objects;
};

// Each pass first puts a value in the property block and sets the wind flag, so the draw has
// something to clear. The second pass shows that the clearing happens on later draws too, not just
// on the first.
TEST_F(TreeComponentTest, NoWindQualityGivesNoWindAndAnEmptiedBlockAtEveryDraw)
{
    SpeedTreeWindAsset& asset = MakeAsset();
    Tree& tree = MakeTree(0.0f);
    tree.SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(&asset));
    MeshRenderer& renderer = Renderer(tree.GetGameObject());
    for (int draw = 0; draw < 2; ++draw)
    {
        renderer.GetOrCreatePropertyBlock().AddFloat(FastPropertyName::NameToIndex("_X"), 1.0f);
        renderer.SetHasWind(true);
        tree.OnWillRenderObject();
        EXPECT_EQ(renderer.GetPropertyBlock(), nullptr) << draw;
        // The time stays at -1 because the tree's wind has not been advanced.
        EXPECT_EQ(tree.GetLastWindUpdateTime(), -1.0f);
        EXPECT_FALSE(renderer.HasWind());
    }
}

// Runs a few frames to get the phases moving, then draws again within one frame time and expects
// no change, and finally moves to a new frame and expects the phase to grow.
TEST_F(TreeComponentTest, TheWindStepsOncePerFrameTime)
{
    // Puts this test's times ahead of whatever the process-wide manager has reached: if it stands
    // at 5, the next frame passes the current time plus 1005. Without this, time could appear to
    // run backwards for it.
    m_ManagerOffset = m_Manager->GetTime() + 1000.0f;
    SpeedTreeWindAsset& asset = MakeAsset();
    MakeZone(Quaternionf(0, 0, 0, 1), 1.0f);
    Tree& tree = MakeTree(3.0f);
    tree.SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(&asset));
    MeshRenderer& renderer = Renderer(tree.GetGameObject());
    for (int n = 0; n < 4; ++n)
    {
        NextFrame();
        tree.OnWillRenderObject();
    }
    // The tree remembers the time manager's frame time, not the wind manager's time, which runs at
    // least 1000 ahead here.
    EXPECT_EQ(tree.GetLastWindUpdateTime(), float(m_Time->GetFrameTime()));
    EXPECT_TRUE(renderer.HasWind());
    ASSERT_NE(renderer.GetPropertyBlock(), nullptr);
    // Pins the exact size of the block, so a change to the set of wind properties has to update
    // this number.
    EXPECT_EQ(renderer.GetPropertyBlock()->GetWordCount(), 61u);
    EXPECT_EQ(
        *renderer.GetPropertyBlock()->FindFloat(FastPropertyName::NameToIndex("_WindEnabled")),
        1.0f);
    // One phase stands in for the wind's progress in the comparisons below.
    const float phase = tree.GetWindSample().phases[1];
    EXPECT_GT(phase, 0.0f);

    // The wind manager steps again, but within the same frame time the tree
    // is not advanced a second time.
    m_Manager->Update(m_Manager->GetTime() + 0.1f);
    // The time manager has not been updated, so the frame time is the same for both draws. The
    // phase must then be untouched, which is why the comparison is exact.
    tree.OnWillRenderObject();
    tree.OnWillRenderObject();
    EXPECT_EQ(tree.GetWindSample().phases[1], phase);
    // A new frame time lets the next draw advance the wind again.
    NextFrame();
    tree.OnWillRenderObject();
    EXPECT_GT(tree.GetWindSample().phases[1], phase);
}

// This tree is given no wind asset, so it takes its wind from the zones as a single _Wind vector
// in the property block.
TEST_F(TreeComponentTest, APlainTreeTakesTheZonesWindInItsOwnSpace)
{
    Tree& tree = MakeTree(3.0f);
    MeshRenderer& renderer = Renderer(tree.GetGameObject());
    const int wind = FastPropertyName::NameToIndex("_Wind");
    // No zone: a zero vector.
    tree.OnWillRenderObject();
    ASSERT_NE(renderer.GetPropertyBlock(), nullptr);
    // The vector is present even without a zone: four zeros rather than a missing property.
    const float* none = renderer.GetPropertyBlock()->FindVector(wind);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(std::vector<float>(none, none + 4), std::vector<float>(4, 0.0f));
    // The wind flag stays off although the block holds a wind vector; in these tests it is on only
    // for a tree whose asset drives the wind.
    EXPECT_FALSE(renderer.HasWind());

    // A zone along world +x (+z turned a quarter about y) seen by a tree
    // turned a quarter about y: along the tree's own +z.
    const Quaternionf quarter(0.0f, 0.7071068f, 0.0f, 0.7071068f);
    // The same rotation goes to the zone and the tree, so the two cancel out. In world space the
    // wind is (2, 0, 0); undoing the tree's quarter turn gives (0, 0, 2).
    MakeZone(quarter, 2.0f);
    tree.GetGameObject().GetTransform()->SetRotation(quarter);
    tree.OnWillRenderObject();
    // Fetched again after the draw, because the earlier pointer refers to the block as it was
    // before.
    const float* blown = renderer.GetPropertyBlock()->FindVector(wind);
    ASSERT_NE(blown, nullptr);
    EXPECT_NEAR(blown[0], 0.0f, 1e-5f);
    EXPECT_NEAR(blown[1], 0.0f, 1e-5f);
    // The length is the zone's main strength of 2; the rotation changes only the direction. The
    // tolerance absorbs the rounding in the quaternion.
    EXPECT_NEAR(blown[2], 2.0f, 1e-5f);
    EXPECT_NEAR(blown[3], 1.0f, 1e-5f);  // the zone's turbulence
    // The second draw replaced the vector of the first instead of adding another beside it.
    EXPECT_EQ(renderer.GetPropertyBlock()->GetPropertyCount(), 1u);
}

TEST_F(TreeComponentTest, ATreeAsksForItsRenderersDrawMessage)
{
    Tree& tree = MakeTree(3.0f);
    // The tree's own mask is compared exactly, so it must ask for this one message and no other.
    // For the game object only the bit is tested, since its other components may contribute bits
    // of their own.
    EXPECT_EQ(tree.GetSupportedMessages(), 16u);
    EXPECT_NE(tree.GetGameObject().GetSupportedMessages() & 16u, 0u);
}
}  // namespace
