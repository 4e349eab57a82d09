// The tree renderer: the imposter's layout, angles and textures, the partition
// of mesh trees and its walk, billboard meshes and camera values, the pass's
// distances, lights and per-instance values, and what the camera collects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Plane.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

using namespace terraintest;

namespace
{
constexpr float kDegrees = 3.1415927f / 180.0f;

int TreeValueID(const char* name)
{
    return FastPropertyName::NameToIndex(name);
}

// Planes that keep every box.
struct EverythingInView
{
    // A plane with normal (0, 1, 0) and distance 1e9 puts a point at height 0 1e9 on its positive
    // side, so culling against the six planes rejects nothing at terrain scale. Tests of the walk
    // can then blame a missing tree on distance alone.
    Plane planes[6];
    EverythingInView()
    {
        for (Plane& plane : planes)
            plane = {Vector3f(0.0f, 1.0f, 0.0f), 1e9f};
    }
};

class TreeRendererTest : public CameraScene
{
protected:
    // Builds the shaders and the terrain before any test plants trees. The heightmap scale is 62.5
    // m per sample step and the terrain is 1000 m a side, so a normalised position of 0.5 means
    // 500 m in x or z. Height is scaled by 10, so 0.1 means 1 m.
    TreeRendererTest()
    {
        m_Shaders.Add(kMeshTreeShaderTexts[0]);
        m_Bark = m_Shaders.Add(kMeshTreeShaderTexts[1]);
        m_Shaders.Add(kMeshTreeShaderTexts[2]);
        // 1000 × 1000 m, flat.
        m_Data = ReadTerrainData(TerrainBytes(MakeHeightmap(
            0, [](int, int) { return 0; }, Vector3f(62.5f, 10.0f, 62.5f))));
    }
    ~TreeRendererTest() override
    {
        // The terrain data goes first, then the objects in the reverse order of their
        // registration, so the prefabs go before the material they use.
        DestroyObjectImmediate(m_Data);
        // IDs are kept instead of pointers: an object that is already gone looks up as null and is
        // skipped, where a stored pointer would dangle.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectImmediate(object);
    }
    TreeDatabase& Trees() { return m_Data->GetTreeDatabase(); }

    // One mesh-tree prototype (height 2, top 2) and the instances at the
    // normalised positions, of scale 1.
    void PlantTrees(const std::vector<Vector3f>& positions, float bendFactor = 1.0f)
    {
        Material* material = Material::CreateMaterial(m_Bark, 0);
        // Registered before the prefab's objects, because the destructor walks the list backwards
        // and the material has to outlast what refers to it.
        m_Objects.push_back(material->GetInstanceID());
        PlantMeshTrees(
            *m_Data,
            MakeMeshTreePrefab(material, AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), m_Objects),
            positions, bendFactor);
    }
    // Gives tests write access to a prototype record that the database hands out as const. Edit it
    // before building the renderer, whose imposter is laid out from these sizes.
    TreePrototypeData& Record(int prototype)
    {
        return const_cast<TreePrototypeData&>(Trees().GetPrototypeData()[size_t(prototype)]);
    }
    // A camera at the point looking along +z, far plane 5000 m.
    Camera& CameraAt(const Vector3f& position)
    {
        Camera& camera = NewCamera(position);
        camera.SetFarClipPlane(5000.0f);
        return camera;
    }
    // Copies the indices of submesh 0 into a std::vector, which the test macros can compare and
    // print.
    static std::vector<uint32_t> Triangles(const Mesh& mesh)
    {
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        mesh.GetTriangles(triangles, 0);
        return std::vector<uint32_t>(triangles.begin(), triangles.end());
    }

    // Members are constructed in this order and destroyed in reverse, after the destructor body
    // has run. The device, the capabilities and the shaders are therefore still alive while the
    // terrain and the test objects are being destroyed.
    CombinerTestDevice m_Device;
    GraphicsCapsScope m_Caps;
    ShaderAssetScope m_Shaders;
    Shader* m_Bark = nullptr;
    TerrainData* m_Data = nullptr;
    std::vector<int> m_Objects;
};

TEST(TreeImposterLayout, SharesAndWidthFollowTheAspects)
{
    // The sum adds to each area 256 times its aspect, at most 256, plus one. For the first case
    // that is 128 + 256 + 256 + 3 = 643. The width is the nearest power of two, a tie going up,
    // with 2048 as the limit. The last case gives 64 + 1 = 65 and so 64.
    const struct
    {
        std::vector<float> aspects;
        int width;
    } cases[] = {
        // Shares 128, 256, 256: sum 643 lies nearer 512 than 1024.
        {{0.5f, 1.0f, 2.0f}, 512},
        // Three shares of 255: 768 is exactly between 512 and 1024.
        {{255.0f / 256.0f, 255.0f / 256.0f, 255.0f / 256.0f}, 1024},
        // 20 × 257 = 5140 would round to 4096: at most 2048.
        {std::vector<float>(20, 1.0f), 2048},
        {{0.25f}, 64},
    };
    for (const auto& c : cases)
    {
        dynamic_array<Rectf> areas(kMemTempAlloc);
        EXPECT_EQ(TreeImposter::LayOut(c.aspects.data(), int(c.aspects.size()), &areas), c.width)
            << c.aspects.size();
        ASSERT_EQ(areas.size(), c.aspects.size());
    }
    dynamic_array<Rectf> areas(kMemTempAlloc);
    const float aspects[3] = {0.5f, 1.0f, 2.0f};
    TreeImposter::LayOut(aspects, 3, &areas);
    // Areas are inset by one texel on both sides, so neighbouring trees do not bleed into each
    // other when filtered. The first runs from 1/512 and is 128/643 - 2/512, about 0.195, wide.
    const float texel = 1.0f / 512.0f;
    const float shares[3] = {128.0f / 643.0f, 256.0f / 643.0f, 256.0f / 643.0f};
    float start = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(areas[size_t(i)].x, start + texel) << i;
        EXPECT_FLOAT_EQ(areas[size_t(i)].width, shares[i] - 2.0f * texel) << i;
        EXPECT_EQ(areas[size_t(i)].y, 0.0f);
        EXPECT_EQ(areas[size_t(i)].height, 1.0f);
        // The next area starts after the whole share, not after the inset width: the second begins
        // at 128/643 + 1/512, about 0.201.
        start += shares[i];
    }
}

TEST(TreeImposterLayout, BillboardValuesRiseWithThePitch)
{
    // The expected fades fit (|pitch| - 40) / 50, held at 0.1 or more: 65 degrees gives 25 / 50 =
    // 0.5 and 90 gives 1, while 40 and below stay at 0.1. Looking up or down makes no difference.
    const struct
    {
        float degrees, fade;
    } cases[] = {
        {0.0f, 0.1f},
        {30.0f, 0.1f},
        {40.0f, 0.1f},
        {65.0f, 0.5f},
        {90.0f, 1.0f},
        {-65.0f, 0.5f},
        // Angles above 90 degrees are read as negative ones.
        {295.0f, 0.5f},
        {350.0f, 0.1f},
    };
    for (const auto& c : cases)
    {
        float pitchTerm = 0.0f, fade = 0.0f;
        TreeImposter::BillboardParamsForPitch(c.degrees * kDegrees, pitchTerm, fade);
        EXPECT_NEAR(fade, c.fade, 1e-5f) << c.degrees;
        // 295 degrees becomes -65, whose term is 1 - cos(65°), about 0.577. The cosine repeats
        // after 360 degrees, so this step changes the expected term by rounding at most. It is the
        // fade that depends on reading the angle as signed.
        const float signedDegrees = c.degrees > 90.0f ? c.degrees - 360.0f : c.degrees;
        EXPECT_NEAR(pitchTerm, 1.0f - std::cos(signedDegrees * kDegrees), 1e-5f) << c.degrees;
    }
}

// Drives one imposter through a sequence of camera turns. The steps depend on each other: each
// update is judged against the angles of the last turn and the count of still frames that the
// earlier steps left behind.
TEST_F(TreeRendererTest, TheImposterTurnsToItsPlainTextureAndBackToTheMipMappedOneWhenStill)
{
    AllowRenderTexturesForTests();
    PlantTrees({Vector3f(0.5f, 0.0f, 0.5f)});
    TreeImposter imposter(Trees());
    ASSERT_TRUE(imposter.IsAvailable());
    // The single tree is as wide as it is high, so its share is 256; with the added one that makes
    // 257, which is nearest to 256.
    EXPECT_EQ(imposter.GetWidth(), 256);
    Camera& viewer = CameraAt(Vector3f(0, 0, 0));
    Transform& turn = *viewer.GetGameObject().GetTransform();
    auto look = [&](float pitch, float yaw, float roll)
    { turn.SetRotation(EulerToQuaternion(Vector3f(pitch, yaw, roll) * kDegrees)); };

    // The first update draws into the mip-mapped texture, which had no surfaces.
    look(10.0f, 20.0f, 0.0f);
    // The result tells whether the current texture was exchanged for the other one, not whether
    // anything was drawn. This update draws, yet returns false because the mip-mapped texture was
    // current from the start.
    EXPECT_FALSE(imposter.UpdateImposters(viewer));
    EXPECT_TRUE(imposter.UsesMipMappedTexture());
    EXPECT_TRUE(imposter.GetMipMappedTexture()->IsCreated());
    EXPECT_EQ(imposter.GetCurrentTexture(), imposter.GetMipMappedTexture());
    // Taken by value, so that it can be compared with the matrix after a later turn has replaced
    // it.
    const Matrix4x4f firstView = imposter.GetViewMatrix();

    // Rolling keeps pitch and yaw: nothing is drawn.
    look(10.0f, 20.0f, 45.0f);
    EXPECT_FALSE(imposter.UpdateImposters(viewer));
    EXPECT_EQ(imposter.GetStillFrames(), 1);
    EXPECT_TRUE(imposter.UsesMipMappedTexture());

    // Turning by a degree switches to the plain texture.
    look(10.0f, 21.0f, 0.0f);
    EXPECT_TRUE(imposter.UpdateImposters(viewer));
    EXPECT_FALSE(imposter.UsesMipMappedTexture());
    EXPECT_EQ(imposter.GetCurrentTexture(), imposter.GetTurningTexture());
    EXPECT_NE(std::vector<float>(firstView.GetPtr(), firstView.GetPtr() + 16),
              std::vector<float>(imposter.GetViewMatrix().GetPtr(),
                                 imposter.GetViewMatrix().GetPtr() + 16));
    // A turn of less than a tenth of a degree counts as still.
    look(10.05f, 21.05f, 0.0f);
    // The turn restarted the count, so the first still update makes it 1. Even the update that
    // brings it to kStillFramesForMipMaps keeps the plain texture; the one after that switches
    // back and returns true.
    for (int still = 1; still <= TreeImposter::kStillFramesForMipMaps; ++still)
    {
        EXPECT_FALSE(imposter.UpdateImposters(viewer)) << still;
        EXPECT_EQ(imposter.GetStillFrames(), still);
    }
    EXPECT_FALSE(imposter.UsesMipMappedTexture());
    EXPECT_TRUE(imposter.UpdateImposters(viewer));
    EXPECT_TRUE(imposter.UsesMipMappedTexture());
    float pitchTerm = 0.0f, fade = 0.0f;
    imposter.GetBillboardParams(pitchTerm, fade);
    // The tolerance of 1e-4 tells the two pitches apart: the terms for 10 and 10.05 degrees differ
    // by about 1.5e-4. The billboard values thus still belong to the angles of the last real turn,
    // not to the small drift since.
    EXPECT_NEAR(pitchTerm, 1.0f - std::cos(10.0f * kDegrees), 1e-4f);
}

TEST_F(TreeRendererTest, WithoutRenderTexturesTheImposterIsEmpty)
{
    // Has to be cleared before the imposter is constructed, since the test expects it to be
    // unavailable from the start.
    GetGraphicsCaps().supportsRenderToTexture = false;
    PlantTrees({Vector3f(0.5f, 0.0f, 0.5f)});
    TreeImposter imposter(Trees());
    EXPECT_FALSE(imposter.IsAvailable());
    EXPECT_EQ(imposter.GetCamera(), nullptr);
    EXPECT_EQ(imposter.GetCurrentTexture(), nullptr);
    // An unavailable imposter accepts an update and reports no change of texture, so callers need
    // no check of their own.
    EXPECT_FALSE(imposter.UpdateImposters(CameraAt(Vector3f(0, 0, 0))));
}

// Availability is looked at again during a pass and not just at construction. Render replaces the
// empty imposter, and the billboard material has to be pointed at the new texture, as it would
// otherwise keep the old binding.
TEST_F(TreeRendererTest, RenderTexturesThatBecomeAvailableGiveANewImposter)
{
    GetGraphicsCaps().supportsRenderToTexture = false;
    PlantTrees({Vector3f(0.5f, 0.0f, 0.5f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    ASSERT_NE(renderer.GetImposter(), nullptr);
    EXPECT_FALSE(renderer.GetImposter()->IsAvailable());
    AllowRenderTexturesForTests();
    Camera& camera = CameraAt(Vector3f(500.0f, 1.0f, 0.0f));
    GetRenderRegistry().SetCurrentCamera(&camera);
    // The tree is 500 m along +z from the camera, past the billboard distance of 50 plus the
    // cross-fade of 5 and inside the tree distance of 1000. It is therefore drawn as a billboard,
    // which needs the imposter.
    renderer.Render(camera, {}, 50, 0, 1000.0f, 50.0f, 5.0f);
    ASSERT_TRUE(renderer.GetImposter()->IsAvailable());
    // The billboard material draws from the new imposter's texture.
    EXPECT_EQ(renderer.GetBillboardMaterial()->GetTexture(TreeValueID("_MainTex")),
              renderer.GetImposter()->GetCurrentTexture());
    // The camera belongs to the fixture and outlives the local renderer, so what the pass left on
    // the camera is released while the renderer still exists.
    camera.ReleaseIntermediateRenderers();
    GetRenderRegistry().SetCurrentCamera(nullptr);
}

// Every leaf's instances, depth first.
void CollectLeaves(const TreeBspNode* node, std::vector<const TreeBspNode*>& leaves)
{
    // Accepting null here lets the recursion pass on both children unchecked.
    if (node == nullptr)
        return;
    if (node->IsLeaf())
        leaves.push_back(node);
    CollectLeaves(node->left, leaves);
    CollectLeaves(node->right, leaves);
}

TEST_F(TreeRendererTest, ThePartitionSplitsTheLongerSideUntilLeavesHoldFiveHundred)
{
    // 1200 trees over 100 m in x and 10 m in z.
    std::vector<Vector3f> positions;
    // Lays out 10 rows of 120 trees. i % 120 moves x from 400 to 500 m, and the integer division i
    // / 120 moves z from 500 to 510 m. Positions are all different, so splitting can separate
    // them.
    for (int i = 0; i < 1200; ++i)
        positions.push_back(Vector3f(0.4f + 0.1f * float(i % 120) / 119.0f, 0.0f,
                                     0.5f + 0.01f * float(i / 120) / 9.0f));
    PlantTrees(positions);
    const Vector3f size = m_Data->GetHeightmap().GetSize();
    TreeBspNode* root = TerrainTreeRenderer::BuildTreeBsp(Trees(), Vector3f(0, 0, 0), size, 500);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->IsLeaf());
    // The box is 102 m long in x and about 12 m in z, so the first split runs across x.
    EXPECT_EQ(root->splitNormal, Vector3f(1.0f, 0.0f, 0.0f));
    // The root's box holds every tree's box (trees 2 m wide, 2 m high).
    EXPECT_NEAR(root->boundsMin.x, 399.0f, 1e-3f);
    EXPECT_NEAR(root->boundsMax.x, 501.0f, 1e-3f);
    EXPECT_NEAR(root->boundsMax.y, 2.0f, 1e-5f);
    std::vector<const TreeBspNode*> leaves;
    CollectLeaves(root, leaves);
    // A multiset keeps repeats. Its size of 1200 together with 1200 distinct values shows that the
    // leaves hold each tree exactly once; a tree stored in two leaves would be drawn twice.
    std::multiset<size_t> seen;
    for (const TreeBspNode* leaf : leaves)
    {
        // With at most 500 trees to a leaf, 1200 trees need at least three leaves, so the
        // partition has to go deeper than the root's two children.
        EXPECT_LE(leaf->instances.size(), 500u);
        EXPECT_FALSE(leaf->instances.empty());
        seen.insert(leaf->instances.begin(), leaf->instances.end());
    }
    EXPECT_EQ(seen.size(), 1200u);
    EXPECT_EQ(std::set<size_t>(seen.begin(), seen.end()).size(), 1200u);
    // The left child holds the positive side of the split.
    for (size_t index : root->left->instances.empty() ? dynamic_array<size_t>(kMemTempAlloc)
                                                      : root->left->instances)
        EXPECT_GT(Dot(root->splitNormal, Scale(Trees().m_Instances[index].position, size)) +
                      root->splitDistance,
                  0.0f);
    // BuildTreeBsp hands ownership of the tree to its caller, who deletes it through the root with
    // the terrain memory label. Nodes hold indices into the instance list, so this one has no use
    // once the list is replaced below.
    TAVIX_DELETE(root, kMemTerrain);

    // 600 trees on one spot stay one leaf.
    Trees().m_Instances.clear();
    for (int i = 0; i < 600; ++i)
    {
        TreeInstance instance;
        instance.position = Vector3f(0.25f, 0.0f, 0.75f);
        instance.widthScale = instance.heightScale = 1.0f;
        Trees().m_Instances.push_back(instance);
    }
    root = TerrainTreeRenderer::BuildTreeBsp(Trees(), Vector3f(0, 0, 0), size, 500);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsLeaf());
    // The leaf exceeds the limit of 500 on purpose: no plane can part trees at the same position,
    // so the build has to stop there instead of splitting without end.
    EXPECT_EQ(root->instances.size(), 600u);
    TAVIX_DELETE(root, kMemTerrain);
}

// The trees stand at 500, 400 and 450 m in both x and z, so the leaf's box runs from 399 to 501.
// One leaf is walked with several cameras in turn, and its mesh has to be re-sorted whenever the
// view direction changes.
TEST_F(TreeRendererTest, ALeafBeyondTheFadeEndIsOneBillboardMeshSortedByTheViewDirection)
{
    // Three trees along the diagonal, listed out of order.
    PlantTrees(
        {Vector3f(0.5f, 0.0f, 0.5f), Vector3f(0.4f, 0.0f, 0.4f), Vector3f(0.45f, 0.0f, 0.45f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    TreeBspNode* leaf = renderer.GetBspRoot();
    ASSERT_NE(leaf, nullptr);
    ASSERT_TRUE(leaf->IsLeaf());
    const EverythingInView view;
    const struct
    {
        Vector3f camera;
        int direction;
        std::vector<uint32_t> order;  // of the trees, by their quads
    } cases[] = {
        // Beyond its maximum x and z: by x + z, smallest first.
        {Vector3f(2000.0f, 10.0f, 2000.0f), 2, {1, 2, 0}},
        // Before its minimum x and z: by -x - z.
        {Vector3f(-2000.0f, 10.0f, -2000.0f), 6, {0, 2, 1}},
        // Before its minimum x, within its z range: by -x.
        {Vector3f(-2000.0f, 10.0f, 450.0f), 3, {0, 2, 1}},
    };
    for (const auto& c : cases)
    {
        dynamic_array<TreeListEntry> billboards(kMemTempAlloc);
        // The last two arguments are the fade end and the tree distance, both squared. With 1 and
        // 1e12 the whole leaf lies between them, so it is drawn as one mesh and adds nothing to
        // the list of single billboards.
        TerrainTreeRenderer::WalkTreeBsp(renderer, leaf, view.planes, billboards, c.camera, 1.0f,
                                         1e12f);
        EXPECT_TRUE(billboards.empty());
        EXPECT_EQ(leaf->direction, c.direction);
        EXPECT_EQ(leaf->meshState, 1);
        ASSERT_NE(leaf->billboardMesh, nullptr);
        EXPECT_EQ(leaf->billboardMesh->GetVertexCount(), 12u);
        std::vector<uint32_t> expected;
        // Tree k owns the vertices 4k to 4k + 3, and sorting changes the order of the indices
        // alone. The order {1, 2, 0} starts with 4, 5, 6, 6, 5, 7. For the first camera x + z is
        // 800, 900, 1000 in that order, so the farthest tree is drawn first, as blending needs.
        for (uint32_t k : c.order)
            for (uint32_t corner : {0u, 1u, 2u, 2u, 1u, 3u})
                expected.push_back(4 * k + corner);
        EXPECT_EQ(Triangles(*leaf->billboardMesh), expected) << c.direction;
    }
    // A camera within the leaf's x and z range looks at it from direction 4,
    // which keeps the stored order.
    const struct
    {
        float x, z;
        // Directions number a 3 by 3 grid around the box: 0 to 2 beyond the maximum z, 3 to 5
        // within, 6 to 8 before the minimum, with x rising along each row. The edges are not
        // alike: a camera exactly on the minimum (399) counts as outside, one exactly on the
        // maximum (501) as inside.
        int direction;
    } directions[] = {
        {450, 450, 4}, {399, 450, 3}, {398, 450, 3}, {502, 450, 5}, {450, 502, 1}, {450, 399, 7},
        {398, 502, 0}, {502, 502, 2}, {398, 398, 6}, {502, 398, 8}, {501, 501, 4},
    };
    for (const auto& d : directions)
        EXPECT_EQ(TerrainTreeRenderer::ViewDirection(Vector3f(d.x, 0.0f, d.z), leaf->boundsMin,
                                                     leaf->boundsMax),
                  d.direction)
            << d.x << " " << d.z;
    EXPECT_EQ(std::string(leaf->billboardMesh->GetName()), "tree billboard");
}

TEST_F(TreeRendererTest, TheWalkSkipsTreesAtTheTreeDistanceAndBillboardsThoseAtTheFadeEnd)
{
    // Trees 30, 50 and 100 m from the camera along x; a leaf that is not wholly
    // beyond the fade end.
    PlantTrees(
        {Vector3f(0.53f, 0.0f, 0.5f), Vector3f(0.55f, 0.0f, 0.5f), Vector3f(0.6f, 0.0f, 0.5f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    const EverythingInView view;
    dynamic_array<TreeListEntry> billboards(kMemTempAlloc);
    // Both limits are exclusive. Squared distances are 900, 2500 and 10000 against 2500 and 10000:
    // the first tree is a mesh, the second sits exactly on the fade end and becomes a billboard,
    // and the third sits exactly on the tree distance and is dropped.
    TerrainTreeRenderer::WalkTreeBsp(renderer, renderer.GetBspRoot(), view.planes, billboards,
                                     Vector3f(500.0f, 0.0f, 500.0f), 50.0f * 50.0f,
                                     100.0f * 100.0f);
    ASSERT_EQ(renderer.GetMeshList().size(), 1u);
    EXPECT_EQ(renderer.GetMeshList()[0].instance, 0u);
    EXPECT_NEAR(renderer.GetMeshList()[0].distanceSq, 900.0f, 0.1f);
    ASSERT_EQ(billboards.size(), 1u);
    EXPECT_EQ(billboards[0].instance, 1u);
    EXPECT_NEAR(billboards[0].distanceSq, 2500.0f, 0.1f);
    // The leaf's box starts 29 m from the camera, nearer than the fade end of 50, so its trees are
    // sorted one by one and its own billboard mesh is not in use.
    EXPECT_EQ(renderer.GetBspRoot()->meshState, 0);
}

TEST_F(TreeRendererTest, BillboardCornersTakeTheTreeSizeAndTheImposterArea)
{
    AllowRenderTexturesForTests();
    PlantTrees({Vector3f(0.5f, 0.1f, 0.25f)});
    // These sizes are set before the renderer is built, because its imposter takes the areas from
    // them. Width and height differ so that a mix-up between the two shows in the corners.
    Record(0).treeHeight = 2.0f;
    Record(0).treeWidth = 4.0f;
    Record(0).treeTop = 2.0f;
    Trees().m_Instances[0].color = ColorRGBA32(255, 128, 0, 255);
    Trees().m_Instances[0].lightmapColor = ColorRGBA32(255, 255, 255, 128);
    TerrainTreeRenderer renderer(Trees(), Vector3f(10, 0, 0));
    ASSERT_TRUE(renderer.GetImposter()->IsAvailable());
    const Rectf area = renderer.GetImposter()->GetArea(0);
    Mesh* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    // The mesh is created through the object system and not owned by the renderer, so the fixture
    // has to destroy it.
    m_Objects.push_back(mesh->GetInstanceID());
    const size_t instance = 0;
    TerrainTreeRenderer::FillBillboardMesh(renderer, *mesh, &instance, 1, true);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);

    // Size 4, half width 2, pad 1, bottom -1, top 3.
    const Vector2f coord0[4] = {Vector2f(area.x, -2.0f), Vector2f(area.x + area.width, -2.0f),
                                Vector2f(area.x, 2.0f), Vector2f(area.x + area.width, 2.0f)};
    // The quad is square: its size is the larger of width 4 and height 2. The missing height, 4 -
    // 2 = 2, is split into a pad of 1 below and 1 above, so the corners go from 0 - 1 = -1 to 2 +
    // 1 = 3.
    const Vector2f coord1[4] = {Vector2f(-2.0f, -1.0f), Vector2f(2.0f, -1.0f),
                                Vector2f(-2.0f, 3.0f), Vector2f(2.0f, 3.0f)};
    auto position =
        mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    auto color = mesh->GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
    auto uv0 = mesh->GetChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
    auto uv1 = mesh->GetChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
    for (int k = 0; k < 4; ++k, ++position, ++color, ++uv0, ++uv1)
    {
        // All four vertices carry the tree's own position, and the corner offsets travel in the
        // second texture coordinates. The position is the normalised one scaled by the terrain
        // size plus the terrain's origin: 0.5 × 1000 + 10 = 510, 0.1 × 10 = 1 and 0.25 × 1000 =
        // 250.
        EXPECT_EQ(*position, Vector3f(510.0f, 1.0f, 250.0f)) << k;
        EXPECT_EQ((*uv0).x, coord0[k].x) << k;
        EXPECT_EQ((*uv0).y, coord0[k].y) << k;
        EXPECT_EQ((*uv1).x, coord1[k].x) << k;
        EXPECT_EQ((*uv1).y, coord1[k].y) << k;
        // Colour times lightmap colour, rounded: 128 × 1 and 255 × 128 / 255.
        EXPECT_EQ(int((*color).r), 255);
        EXPECT_EQ(int((*color).g), 128);
        EXPECT_EQ(int((*color).b), 0);
        EXPECT_EQ(int((*color).a), 128);
    }
    // Bottom at the instance, 2 high, 2 each side.
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(510.0f, 2.0f, 250.0f));
    // Half of width 4 and half of height 2. The vertices all lie on one point, so the box has to
    // be worked out from the tree sizes and not from the positions.
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(2.0f, 1.0f, 2.0f));
    EXPECT_EQ(Triangles(*mesh), std::vector<uint32_t>({0, 1, 2, 2, 1, 3}));
}

struct PassCase
{
    // What the pass is given; the floats after the flag are what it should make of it.
    float treeDistance, billboardDistance, crossFade;
    bool renderTextures;
    float fadeEnd, expectedCrossFade, expectedTreeDistance;
};

TEST_F(TreeRendererTest, ThePassClampsItsDistancesAndDrawsMeshesUpToTheFadeEnd)
{
    // Trees 40, 80, 120, 160 and 240 m from the camera along +z.
    PlantTrees({Vector3f(0.5f, 0.0f, 0.04f), Vector3f(0.5f, 0.0f, 0.08f),
                Vector3f(0.5f, 0.0f, 0.12f), Vector3f(0.5f, 0.0f, 0.16f),
                Vector3f(0.5f, 0.0f, 0.24f)});
    // The billboard distance is first cut to the tree distance, then the cross-fade to between 0
    // and what is left, and the fade end is their sum. The second case gives 200 - 50 = 150 for
    // the cross-fade and 50 + 150 = 200 for the fade end; the third raises -5 to 0 and ends at 50.
    const PassCase cases[] = {
        // The billboard distance is at most the tree distance: meshes to 100.
        {100.0f, 150.0f, 10.0f, true, 100.0f, 0.0f, 100.0f},
        // The cross-fade reaches the tree distance at most.
        {200.0f, 50.0f, 300.0f, true, 200.0f, 150.0f, 200.0f},
        {200.0f, 50.0f, -5.0f, true, 50.0f, 0.0f, 200.0f},
        // Without render textures: meshes to the billboard distance, nothing beyond.
        {200.0f, 100.0f, 10.0f, false, 100.0f, 0.0f, 100.0f},
    };
    for (const PassCase& c : cases)
    {
        if (c.renderTextures)
            AllowRenderTexturesForTests();
        // Set after the call above and before the renderer is built, so the flag has the case's
        // value when the imposter is made, whatever the case before left.
        GetGraphicsCaps().supportsRenderToTexture = c.renderTextures;
        TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
        Camera& camera = CameraAt(Vector3f(500.0f, 1.0f, 0.0f));
        GetRenderRegistry().SetCurrentCamera(&camera);
        renderer.Render(camera, {}, 50, 0, c.treeDistance, c.billboardDistance, c.crossFade);
        EXPECT_FLOAT_EQ(renderer.GetLastFadeEnd(), c.fadeEnd) << c.treeDistance;
        EXPECT_FLOAT_EQ(renderer.GetLastCrossFade(), c.expectedCrossFade) << c.treeDistance;
        EXPECT_FLOAT_EQ(renderer.GetLastTreeDistance(), c.expectedTreeDistance);
        // Distances are measured over the ground. The camera is 1 m above the trees' feet, and
        // counting that would give 40 × 40 + 1 = 1601, outside the tolerance of 0.05 around 1600.
        const float distances[5] = {40.0f, 80.0f, 120.0f, 160.0f, 240.0f};
        std::vector<size_t> meshes, billboards, listed;
        for (size_t i = 0; i < 5; ++i)
            if (distances[i] < c.fadeEnd)
                meshes.push_back(i);
            else if (c.renderTextures && distances[i] < c.expectedTreeDistance)
                billboards.push_back(i);
        for (const TreeListEntry& entry : renderer.GetMeshList())
        {
            listed.push_back(entry.instance);
            // Each drawn tree keeps its distance of the pass.
            EXPECT_NEAR(Trees().m_Instances[entry.instance].cameraDistanceSq,
                        distances[entry.instance] * distances[entry.instance], 0.05f);
        }
        EXPECT_EQ(listed, meshes) << c.treeDistance << " " << c.billboardDistance;
        // Billboards are counted by quads, four vertices to a tree, so the check does not depend
        // on how many trees share a mesh. The trees' one leaf starts 39 m away, nearer than the
        // smallest fade end of 50, so none of them is drawn through a leaf mesh.
        size_t drawnBillboards = 0;
        for (const Mesh* mesh : renderer.GetSingleBillboardMeshes())
            drawnBillboards += mesh->GetVertexCount() / 4;
        EXPECT_EQ(drawnBillboards, billboards.size()) << c.treeDistance;
        // The camera is used after this renderer is gone, so its intermediate renderers are
        // released at the end of each case.
        camera.ReleaseIntermediateRenderers();
        GetRenderRegistry().SetCurrentCamera(nullptr);
    }
}

// The near tree lies before the billboard distance of 40, the other inside the band from 40 to 50.
// Comparing the two shows which values the cross-fade alone changes.
TEST_F(TreeRendererTest, CrossFadingMeshesAreSquashedAndCastNoShadows)
{
    // Trees 10 and 45 m away; billboards from 40, a cross-fade of 10.
    PlantTrees({Vector3f(0.5f, 0.0f, 0.01f), Vector3f(0.5f, 0.0f, 0.045f)}, 2.0f);
    Trees().m_Instances[1].color = ColorRGBA32(255, 128, 0, 64);
    Trees().m_Instances[1].lightmapColor = ColorRGBA32(255, 255, 127, 255);
    GetGraphicsCaps().supportsRenderToTexture = false;
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    Camera& camera = CameraAt(Vector3f(500.0f, 1.0f, 0.0f));
    GetRenderRegistry().SetCurrentCamera(&camera);
    // Without render textures the fade band would be empty: take them.
    AllowRenderTexturesForTests();
    // The layer 3 given here reaches both the tree's renderer and the node that the camera
    // collects.
    renderer.Render(camera, {}, 50, 3, 100.0f, 40.0f, 10.0f);
    ASSERT_EQ(renderer.GetMeshList().size(), 2u);
    LegacyTreeInstanceRenderer* nearTree = renderer.GetMeshTreeRenderer(0);
    LegacyTreeInstanceRenderer* fading = renderer.GetMeshTreeRenderer(1);
    ASSERT_NE(nearTree, nullptr);
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(nearTree->GetCastShadows(), 1);
    EXPECT_TRUE(nearTree->GetReceiveShadows());
    // The squashed mesh turns towards a flat billboard, so it neither casts nor receives shadows
    // even though the near tree does both.
    EXPECT_EQ(fading->GetCastShadows(), 0);
    EXPECT_FALSE(fading->GetReceiveShadows());
    EXPECT_EQ(fading->GetLayer(), 3);

    // t = (50 - 45) / 10 = 0.5: fade 0.5, squash 0.5 + 0.5 × 0.04.
    const PropertyBlock& block = fading->GetProperties();
    const float* squash = block.FindFloat(TreeValueID("_SquashAmount"));
    ASSERT_NE(squash, nullptr);
    EXPECT_NEAR(*squash, 0.52f, 1e-5f);
    // At 10 m the same formula gives t = (50 - 10) / 10 = 4, which is held at 1, so the tree keeps
    // its full depth.
    EXPECT_NEAR(*nearTree->GetProperties().FindFloat(TreeValueID("_SquashAmount")), 1.0f, 1e-6f);
    // The camera looks along +z.
    const float* plane = block.FindVector(TreeValueID("_SquashPlaneNormal"));
    ASSERT_NE(plane, nullptr);
    // The mesh is flattened along the viewing direction, so the plane's normal follows the camera.
    EXPECT_NEAR(plane[2], 1.0f, 1e-6f);
    const float* color = block.FindVector(TreeValueID("_TreeInstanceColor"));
    ASSERT_NE(color, nullptr);
    // (255 × 256) >> 8, (128 × 256) >> 8, 0, (64 × 256) >> 8 over 255.
    EXPECT_FLOAT_EQ(color[0], 1.0f);
    EXPECT_FLOAT_EQ(color[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(color[2], 0.0f);
    EXPECT_FLOAT_EQ(color[3], 64.0f / 255.0f);
    const float* scale = block.FindVector(TreeValueID("_TreeInstanceScale"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(std::vector<float>(scale, scale + 4), std::vector<float>({1, 1, 1, 1}));
    // No wind zone: no bend.
    const float* bend = block.FindProperty(TreeValueID("_TerrainEngineBendTree"), 4, 4);
    // The trees were planted with a bend factor of 2. The matrix is still the identity, since the
    // factor has no effect without wind.
    ASSERT_NE(bend, nullptr);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(std::vector<float>(bend, bend + 16),
              std::vector<float>(identity.GetPtr(), identity.GetPtr() + 16));

    // The camera collects both, in the mesh list's order, with their boxes.
    dynamic_array<SceneNode> entries(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer.CollectRenderers(entries, bounds);
    // The two arrays run in parallel: bounds[i] belongs to entries[i]. The box centre is the
    // instance's position plus the prefab's centre of (0, 1, 0).
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].renderer, nearTree);
    EXPECT_EQ(entries[1].renderer, fading);
    EXPECT_EQ(entries[1].layer, 3);
    EXPECT_EQ(bounds[1].m_Center, Vector3f(500.0f, 1.0f, 45.0f));
    camera.ReleaseIntermediateRenderers();
    GetRenderRegistry().SetCurrentCamera(nullptr);
}

// Makes five lights for four slots, so the last has to be left out, and then passes two lights to
// see what becomes of the slots that are no longer used.
TEST_F(TreeRendererTest, TheFirstFourDirectionalLightsAreTheTreesLights)
{
    PlantTrees({Vector3f(0.5f, 0.0f, 0.5f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    Camera& camera = CameraAt(Vector3f(500.0f, 1.0f, 0.0f));
    std::vector<Light*> lights;
    for (int i = 0; i < 5; ++i)
    {
        const char* components[] = {"Transform", "Light"};
        GameObject& object = CreateGameObjectWithHideFlags("sun", true, 0, components, 2);
        m_GameObjects.push_back(&object);
        Light& light = *static_cast<Light*>(object.QueryComponentExactClass(ClassID(Light)));
        // Red differs from light to light, so a wrong slot is noticed. With intensity 2 the shader
        // value for light j is 2 × 0.1 × (j + 1): 0.2, 0.4, 0.6 and 0.8; green is 2 × 0.5 = 1.
        light.SetColor(ColorRGBA(0.1f * float(i + 1), 0.5f, 0.25f, 1.0f));
        light.SetIntensity(2.0f);
        light.UpdateColorAndSpotConstants();
        // Each turned a quarter about y: forward (1, 0, 0), (0, 0, -1), ...
        object.GetTransform()->SetRotation(
            EulerToQuaternion(Vector3f(0.0f, 90.0f * float(i + 1) * kDegrees, 0.0f)));
        lights.push_back(&light);
    }
    ShaderGlobalState& state = GetShaderGlobalState();
    const int direction0 = TreeValueID("_TerrainTreeLightDirections0");
    const int direction3 = TreeValueID("_TerrainTreeLightDirections3");
    const int colors[4] = {
        TreeValueID("_TerrainTreeLightColors0"), TreeValueID("_TerrainTreeLightColors1"),
        TreeValueID("_TerrainTreeLightColors2"), TreeValueID("_TerrainTreeLightColors3")};

    renderer.Render(camera, lights, 50, 0, 100.0f, 50.0f, 5.0f);
    for (int j = 0; j < 4; ++j)
    {
        const Vector4f* color = state.globalProperties.FindVector(colors[j]);
        ASSERT_NE(color, nullptr);
        EXPECT_NEAR(color->x, 0.2f * float(j + 1), 1e-6f) << j;
        EXPECT_NEAR(color->y, 1.0f, 1e-6f) << j;
    }
    // Towards the light: minus its forward (1, 0, 0).
    const Vector4f* first = state.globalProperties.FindVector(direction0);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->x, -1.0f, 1e-6f);
    EXPECT_NEAR(first->z, 0.0f, 1e-6f);
    // A copy, because the next pass may write to the stored value that the lookup points at.
    const Vector4f fourth = *state.globalProperties.FindVector(direction3);

    // Two lights: colours 2 and 3 go to zero, their directions stay.
    lights.resize(2);
    renderer.Render(camera, lights, 50, 0, 100.0f, 50.0f, 5.0f);
    EXPECT_NEAR(state.globalProperties.FindVector(colors[1])->x, 0.4f, 1e-6f);
    // The properties are global and outlast a pass, so unused colours have to be cleared or the
    // removed lights would go on lighting the trees. With a black colour the direction left behind
    // has no effect.
    for (int j = 2; j < 4; ++j)
    {
        const Vector4f* color = state.globalProperties.FindVector(colors[j]);
        EXPECT_EQ(std::vector<float>(color->GetPtr(), color->GetPtr() + 4),
                  std::vector<float>(4, 0.0f))
            << j;
    }
    const Vector4f* kept = state.globalProperties.FindVector(direction3);
    EXPECT_EQ(std::vector<float>(kept->GetPtr(), kept->GetPtr() + 4),
              std::vector<float>(fourth.GetPtr(), fourth.GetPtr() + 4));
    camera.ReleaseIntermediateRenderers();
}

TEST_F(TreeRendererTest, LeafMeshesLiveWhileBillboardedAndAColourSpaceChangeRebuildsThem)
{
    AllowRenderTexturesForTests();
    PlantTrees({Vector3f(0.5f, 0.0f, 0.9f), Vector3f(0.52f, 0.0f, 0.92f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    TreeBspNode* leaf = renderer.GetBspRoot();
    ASSERT_TRUE(leaf != nullptr && leaf->IsLeaf());
    Camera& camera = CameraAt(Vector3f(500.0f, 1.0f, 0.0f));
    GetRenderRegistry().SetCurrentCamera(&camera);
    // Runs one pass with a cross-fade of 0, so the fade end equals the billboard distance. The
    // trees are about 900 and 920 m away: at 100 the whole leaf is a billboard, at 1500 both trees
    // are meshes.
    auto pass = [&](float billboardDistance)
    {
        renderer.Render(camera, {}, 50, 0, 2000.0f, billboardDistance, 0.0f);
        camera.ReleaseIntermediateRenderers();
    };
    pass(100.0f);
    ASSERT_NE(leaf->billboardMesh, nullptr);
    // IDs are compared and not pointers: a rebuilt mesh could reuse the old address, and a
    // destroyed one can still be looked up by its ID and found to be null.
    const int first = leaf->billboardMesh->GetInstanceID();
    EXPECT_EQ(renderer.GetVisibleBillboardNodes().size(), 1u);
    pass(100.0f);
    // An unchanged pass keeps the mesh, so standing leaves cost no rebuild.
    EXPECT_EQ(leaf->billboardMesh->GetInstanceID(), first);
    // Near enough for meshes: the leaf's mesh goes.
    pass(1500.0f);
    EXPECT_EQ(leaf->billboardMesh, nullptr);
    EXPECT_EQ(Object::IDToPointer(first), nullptr);
    EXPECT_EQ(renderer.GetMeshList().size(), 2u);
    pass(100.0f);
    ASSERT_NE(leaf->billboardMesh, nullptr);
    const int second = leaf->billboardMesh->GetInstanceID();
    // Replaces the query for the active colour space, so the next pass finds a different one from
    // the pass before. Vertex colours are stored in the mesh, so it has to be built again and not
    // just sorted.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = []
    { return int32_t(kLinearColorSpace); };
    pass(100.0f);
    // Put back before the assertions: a failing ASSERT leaves the test at once and would otherwise
    // carry the replacement into later tests.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    ASSERT_NE(leaf->billboardMesh, nullptr);
    EXPECT_NE(leaf->billboardMesh->GetInstanceID(), second);
    EXPECT_EQ(Object::IDToPointer(second), nullptr);
    GetRenderRegistry().SetCurrentCamera(nullptr);
}

TEST_F(TreeRendererTest, InvalidatedTreesRebuildThePartitionAtOnceAndTheRenderersAtTheNextPass)
{
    PlantTrees({Vector3f(0.5f, 0.0f, 0.05f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    Camera& camera = CameraAt(Vector3f(500.0f, 1.0f, 0.0f));
    renderer.Render(camera, {}, 50, 0, 100.0f, 80.0f, 0.0f);
    ASSERT_EQ(renderer.GetMeshList().size(), 1u);
    // A copy and not a reference, because push_back below may move the instances to new memory.
    TreeInstance moved = Trees().m_Instances[0];
    moved.position.z = 0.06f;
    moved.widthScale = 0.0f;  // drawn by nothing
    Trees().m_Instances.push_back(moved);
    // Has to follow the change to the instance list. The partition holds indices and is rebuilt
    // here, while the renderers wait for the next pass; until then the mesh list is empty and the
    // new tree has no renderer.
    renderer.InvalidateTrees();
    EXPECT_TRUE(renderer.IsRebuildRequested());
    EXPECT_TRUE(renderer.GetMeshList().empty());
    EXPECT_EQ(renderer.GetBspRoot()->instances.size(), 2u);
    EXPECT_EQ(renderer.GetMeshTreeRenderer(1), nullptr);
    // Both trees, at 50 and 60 m, lie before the billboard distance of 80, so this pass wants
    // meshes for them and creates the renderers that were put off.
    renderer.Render(camera, {}, 50, 0, 100.0f, 80.0f, 0.0f);
    EXPECT_FALSE(renderer.IsRebuildRequested());
    ASSERT_NE(renderer.GetMeshTreeRenderer(1), nullptr);
    // A tree of width 0 has its renderer, but the camera never gets it.
    dynamic_array<SceneNode> entries(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer.CollectRenderers(entries, bounds);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].renderer, renderer.GetMeshTreeRenderer(0));
    camera.ReleaseIntermediateRenderers();
}

TEST(TreeRendererAllocator, BlocksGrowForLargeRequestsAndAResetKeepsTheFirst)
{
    TreeRendererAllocator allocator;
    char* a = static_cast<char*>(allocator.Allocate(100, 16));
    char* b = static_cast<char*>(allocator.Allocate(10, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    // The first request takes the bytes 0 to 99. The next start that is a multiple of 64 is 128,
    // so the 28 bytes between are left as padding.
    EXPECT_EQ(b - a, 128);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    // Too large for what is left of the first block, so a second one is added that holds it; the
    // earlier allocations stay where they are.
    allocator.Allocate(9000, 16);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    allocator.Reset();
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    // A reset frees the extra blocks and starts the first one again from its beginning, so the
    // same request gets the same address. Whatever was allocated before must no longer be used by
    // then.
    EXPECT_EQ(allocator.Allocate(100, 16), a);
}

TEST_F(TreeRendererTest, ATerrainDataWithoutDrawableTreesDrawsNothing)
{
    // With nothing planted the renderer keeps neither a database nor an imposter. Render and
    // CollectRenderers have to cope with both being null and leave the output empty.
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    EXPECT_EQ(renderer.GetDatabase(), nullptr);
    EXPECT_EQ(renderer.GetImposter(), nullptr);
    Camera& camera = CameraAt(Vector3f(0, 0, 0));
    renderer.Render(camera, {}, 50, 0, 100.0f, 50.0f, 5.0f);
    dynamic_array<SceneNode> entries(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer.CollectRenderers(entries, bounds);
    EXPECT_TRUE(entries.empty());
}

TEST_F(TreeRendererTest, AMissingBillboardShaderIsReportedAndDiffuseServes)
{
    PlantTrees({Vector3f(0.5f, 0.0f, 0.5f)});
    // The billboard shader is looked up when the renderer is constructed, so it has to be gone,
    // and the fallback registered, before that.
    m_Shaders.Destroy(m_Shaders.GetMapper().FindShader("Hidden/TerrainEngine/BillboardTree"));
    m_Shaders.Add("Shader \"Diffuse\" { SubShader { Pass { } } }");
    // The expected message is announced ahead of the constructor that logs it.
    TestLog::ExpectError("Unable to find shaders used for the terrain engine. Please include "
                         "Nature/Terrain/Diffuse shader in Graphics settings.");
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    // The fallback still gives a usable material, so a missing shader costs the right look of the
    // billboards but does not leave later passes with a null material.
    ASSERT_NE(renderer.GetBillboardMaterial(), nullptr);
    EXPECT_EQ(std::string(renderer.GetBillboardMaterial()->GetShader()->GetName()), "Diffuse");
}
}  // namespace
