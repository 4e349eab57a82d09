// The patch renderer: levels chosen by error and distance, neighbour levels
// (also across terrains), edge masks, the draws it emits, and the vertex
// buffers it recycles.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Foundation/Utilities/MemoryPool.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Tests/PooledRendererState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace terraintest;

namespace
{
constexpr float kSplit = 1e9f;  // an error that splits at any distance used here
constexpr float kInf = std::numeric_limits<float>::infinity();
// Far from every patch: errors of 0 are drawn, kSplit splits.
const Vector3f kFar(1e4f, 1e4f, 1e4f);

using ErrorFunction = std::function<float(int x, int y, int level)>;

class TerrainRendererTest : public CameraScene
{
protected:
    ~TerrainRendererTest() override
    {
        for (TerrainData* data : m_Data)
            DestroyObjectImmediate(data);
    }

    // A flat terrain of the level count with the patch errors given.
    TerrainData& NewData(int levels, const ErrorFunction& error)
    {
        StoredHeightmap stored = MakeHeightmap(levels, [](int x, int y) { return int16_t(x + y); });
        size_t index = 0;
        for (int level = 0; level <= levels; ++level)
            for (int y = 0; y < (1 << (levels - level)); ++y)
                for (int x = 0; x < (1 << (levels - level)); ++x)
                    stored.errors[index++] = error(x, y, level);
        TerrainData* data = ReadTerrainData(TerrainBytes(stored));
        m_Data.push_back(data);
        return *data;
    }

    // "x,y,level" of every patch of the mode, in patch order.
    static std::vector<std::string> WithMode(const TerrainRenderer& renderer, int mode)
    {
        std::vector<std::string> result;
        for (const QuadTreeNode& patch : renderer.GetPatches())
            if (patch.mode == mode)
                result.push_back(std::to_string(patch.x) + "," + std::to_string(patch.y) + "," +
                                 std::to_string(patch.level));
        return result;
    }

    static void Pass(std::vector<TerrainRenderer*> renderers, const Vector3f& view = kFar,
                     int maximumLOD = -1)
    {
        for (TerrainRenderer* renderer : renderers)
            renderer->ComputeLODFromView(view, 1.0f, maximumLOD, 0.0f);
        for (TerrainRenderer* renderer : renderers)
            renderer->EnforceNeighborLevels();
    }

    // Draws every one-frame renderer of the camera, then empties its list.
    static void DrawAndEndFrame(Camera& camera)
    {
        ChannelAssigns channels;
        for (const SceneNode& entry : camera.GetIntermediateRenderers().GetEntries())
            entry.renderer->Render(0, channels);
        camera.ReleaseIntermediateRenderers();
    }

    std::vector<TerrainData*> m_Data;
};

TEST_F(TerrainRendererTest, TheFinestAllowedLevelBoundsTheSplit)
{
    // Every patch would split down to level 0.
    TerrainData& data = NewData(2, [](int, int, int) { return kSplit; });
    const struct
    {
        int maximumLOD;
        size_t drawn;
        int level;
    } cases[] = {{-1, 16, 0}, {0, 16, 0}, {1, 4, 1}, {2, 1, 2}, {7, 1, 2}};
    for (const auto& c : cases)
    {
        TerrainRenderer renderer(&data);
        Pass({&renderer}, kFar, c.maximumLOD);
        const std::vector<std::string> drawn = WithMode(renderer, QuadTreeNode::kDrawn);
        ASSERT_EQ(drawn.size(), c.drawn) << c.maximumLOD;
        for (const QuadTreeNode& patch : renderer.GetPatches())
            if (patch.mode == QuadTreeNode::kDrawn)
            {
                EXPECT_EQ(patch.level, c.level) << c.maximumLOD;
            }
    }
}

TEST_F(TerrainRendererTest, DistanceAgainstScaledErrorChoosesTheLevel)
{
    // Errors 200 at the root, 25 at level 1 (scaled by 2), 0 at level 0; the
    // camera 41 above patch (0, 0) of a 64 × 64 terrain whose heights are
    // below 0.01.
    TerrainData& data = NewData(2,
                                [](int, int, int level) {
                                    return level == 2 ? 100.0f : level == 1 ? 25.0f : 0.0f;
                                });
    TerrainRenderer renderer(&data);
    renderer.ComputeLODFromView(Vector3f(8.0f, 41.0f, 8.0f), 2.0f, -1, 0.0f);
    // Level 1: (0, 0) at 41, (1, 0) and (0, 1) at 47.5 split (below 50);
    // (1, 1) at 53.2 is drawn.
    EXPECT_EQ(WithMode(renderer, QuadTreeNode::kSplit),
              (std::vector<std::string>{"0,0,1", "1,0,1", "0,1,1", "0,0,2"}));
    renderer.ComputeLODFromView(Vector3f(8.0f, 141.0f, 8.0f), 2.0f, -1, 0.0f);
    // d = 140: the root still splits (< 200), no level-1 patch does.
    EXPECT_EQ(WithMode(renderer, QuadTreeNode::kSplit), (std::vector<std::string>{"0,0,2"}));
    EXPECT_EQ(WithMode(renderer, QuadTreeNode::kDrawn),
              (std::vector<std::string>{"0,0,1", "1,0,1", "0,1,1", "1,1,1"}));
}

TEST_F(TerrainRendererTest, TheCameraGivesTheScaleFromItsFieldOfViewAndTargetHeight)
{
    // An error of 1 may be seen from h / (2 × pixel error × tan(fov / 2)):
    // 600 / (2 × 5 × tan 30°) ≈ 103.9. Level-1 errors of 1 split within that.
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 800.0f, 600.0f));
    TerrainData& data = NewData(2,
                                [](int, int, int level) {
                                    return level == 2 ? kSplit : level == 1 ? 1.0f : 0.0f;
                                });
    const struct
    {
        float height;
        bool split;
    } cases[] = {{100.0f, true}, {108.0f, false}};
    for (const auto& c : cases)
    {
        Camera& camera = NewCamera(Vector3f(0.0f, c.height, 0.0f));
        camera.SetFieldOfView(60.0f);
        camera.SetNearClipPlane(0.3f);
        TerrainRenderer renderer(&data);
        renderer.ComputeLOD(camera, -1, 5.0f, 0.0f);
        // Patch (0, 0) lies straight below: at the camera's height.
        EXPECT_EQ(renderer.FindPatch(0, 0, 1)->mode,
                  c.split ? QuadTreeNode::kSplit : QuadTreeNode::kDrawn)
            << c.height;
    }
}

TEST_F(TerrainRendererTest, APatchTwoLevelsFinerThanItsNeighbourAreaSplitsTheCoarserPatch)
{
    // Three levels: the root and level-2 patch (0, 0) split, level-1 patch
    // (1, 0) splits; its level-0 child (3, 0) borders level-2 patch (1, 0).
    TerrainData& data = NewData(3,
                                [](int x, int y, int level)
                                {
                                    if (level == 3 || (level == 2 && x == 0 && y == 0))
                                        return kSplit;
                                    return level == 1 && x == 1 && y == 0 ? kSplit : 0.0f;
                                });
    TerrainRenderer renderer(&data);
    renderer.ComputeLODFromView(kFar, 1.0f, -1, 0.0f);
    EXPECT_EQ(WithMode(renderer, QuadTreeNode::kSplit),
              (std::vector<std::string>{"1,0,1", "0,0,2", "0,0,3"}));
    renderer.EnforceNeighborLevels();
    EXPECT_EQ(WithMode(renderer, QuadTreeNode::kSplit),
              (std::vector<std::string>{"1,0,1", "0,0,2", "1,0,2", "0,0,3"}));
    EXPECT_EQ(
        WithMode(renderer, QuadTreeNode::kDrawn),
        (std::vector<std::string>{"2,0,0", "3,0,0", "2,1,0", "3,1,0", "0,0,1", "2,0,1", "3,0,1",
                                  "0,1,1", "1,1,1", "2,1,1", "3,1,1", "0,1,2", "1,1,2"}));
}

TEST_F(TerrainRendererTest, NeighbourLevelsReachIntoTheAdjacentTerrain)
{
    // Left terrain drawn at level 0 everywhere, the right one only at its root
    // (two levels coarser): the right one's root splits, and only once.
    TerrainData& fine = NewData(2, [](int, int, int level) { return level > 0 ? kSplit : 0.0f; });
    TerrainData& coarse = NewData(2, [](int, int, int) { return 0.0f; });
    TerrainRenderer left(&fine), right(&coarse, Vector3f(64.0f, 0.0f, 0.0f));
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    Pass({&left, &right});
    EXPECT_EQ(WithMode(right, QuadTreeNode::kSplit), (std::vector<std::string>{"0,0,2"}));
    EXPECT_EQ(WithMode(right, QuadTreeNode::kDrawn),
              (std::vector<std::string>{"0,0,1", "1,0,1", "0,1,1", "1,1,1"}));
    // Lookups cross with each renderer's own level count; diagonals do not.
    EXPECT_EQ(left.FindPatch(4, 1, 0), right.FindPatch(0, 1, 0));
    EXPECT_EQ(right.FindPatch(-1, 3, 0), left.FindPatch(3, 3, 0));
    EXPECT_EQ(left.FindPatch(4, 4, 0), nullptr);
    EXPECT_EQ(left.FindPatch(0, 0, 3), nullptr);
    EXPECT_EQ(left.FindPatch(0, 0, -1), nullptr);
}

TEST_F(TerrainRendererTest, EdgeMasksStitchOnlyTowardsCoarserDrawnAreas)
{
    Camera& camera = NewCamera();
    // The root and level-1 patch (0, 0) split.
    TerrainData& data =
        NewData(2, [](int x, int y, int level)
                { return level == 2 || (level == 1 && x + y == 0) ? kSplit : 0.0f; });
    TerrainRenderer renderer(&data);
    Pass({&renderer});
    renderer.Render(camera, 0, false, 0, nullptr, nullptr, 0, nullptr);
    // Bits: 1 x - 1, 2 x + 1, 4 y + 1, 8 y - 1; set = full edge.
    const struct
    {
        int x, y, level, mask;
    } cases[] = {
        {0, 0, 0, 15},  // two borders, two drawn same-level neighbours
        {1, 0, 0, 13},  // x + 1 is inside level-1 patch (1, 0): stitched
        {1, 1, 0, 9},   // x + 1 and y + 1 stitched
        {0, 1, 0, 11},  // y + 1 stitched
        {1, 0, 1, 15},  // x - 1 is split: full
        {1, 1, 1, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(renderer.FindPatch(c.x, c.y, c.level)->edgeMask, c.mask)
            << c.x << "," << c.y << "," << c.level;
    DrawAndEndFrame(camera);
}

TEST_F(TerrainRendererTest, NearPatchesDrawOncePerSplatMaterialAndFarOnesWithTheBaseMap)
{
    Camera& camera = NewCamera();
    TerrainData& data = NewData(1, [](int, int, int level) { return level == 1 ? kSplit : 0.0f; });
    Material* splats[2] = {NewObjectOfClass<Material>(), NewObjectOfClass<Material>()};
    Material* baseMap = NewObjectOfClass<Material>();
    TerrainRenderer renderer(&data, Vector3f(100.0f, 0.0f, 0.0f));
    renderer.SetLightmapIndex(0, 3);
    renderer.SetLightmapST(1, Vector4f(2.0f, 2.0f, 0.5f, 0.5f));
    // Near: within 12 of (100, 0.5, -10), i.e. patch (0, 0) only.
    renderer.ComputeLODFromView(Vector3f(100.0f, 0.5f, -10.0f), 1.0f, -1, 12.0f);
    renderer.EnforceNeighborLevels();
    renderer.Render(camera, 5, true, 1, nullptr, splats, 2, baseMap);
    const auto& list = camera.GetIntermediateRenderers().GetEntries();
    ASSERT_EQ(list.size(), 5u);
    const Material* expected[] = {splats[0], splats[1], baseMap, baseMap, baseMap};
    for (size_t i = 0; i < list.size(); ++i)
    {
        auto* node = static_cast<QuadTreeNodeRenderer*>(list[i].renderer);
        EXPECT_EQ(node->GetMaterialID(0).GetInstanceID(), expected[i]->GetInstanceID()) << i;
        EXPECT_EQ(node->GetLayer(), 5);
        EXPECT_EQ(node->GetCastShadows(), 2);
        EXPECT_EQ(node->GetLightmapIndex(0), 3);
        EXPECT_EQ(node->GetLightmapIndex(1), 0xFFFF);
        EXPECT_EQ(node->GetLightmapST(1).z, 0.5f);
        EXPECT_EQ(node->GetOwningPool(), &QuadTreeNodeRenderer::GetPool());
        AABB bounds;
        node->GetWorldAABB(bounds);
        EXPECT_GE(bounds.GetMin().x, 100.0f);  // moved by the terrain position
    }
    DrawAndEndFrame(camera);
    for (Material* material : {splats[0], splats[1], baseMap})
        DestroyObjectImmediate(material);
}

// A block given back dirty and taken again: the new renderer has no terrain
// or patch until set up (so it draws nothing) and its defaults elsewhere.
TEST_F(TerrainRendererTest, APatchRendererInAReusedDirtyBlockStartsFromItsDefaults)
{
    MemoryPool& pool = QuadTreeNodeRenderer::GetPool();
    void* block = pool.Allocate(sizeof(QuadTreeNodeRenderer));
    std::memset(block, 0xA5, sizeof(QuadTreeNodeRenderer));
    pool.Deallocate(block);
    QuadTreeNodeRenderer* renderer = QuadTreeNodeRenderer::Create();
    ASSERT_EQ(static_cast<void*>(renderer), block);
    ChannelAssigns channels;
    renderer->Render(0, channels);
    EXPECT_EQ(renderer->GetLightmapIndex(0), 0xFFFF);
    EXPECT_EQ(renderer->GetLightmapIndex(1), 0xFFFF);
    EXPECT_EQ(renderer->GetReflectionProbeUsage(), 0);
    EXPECT_EQ(renderer->GetLightProbeSlot(), -1);
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
    EXPECT_TRUE(renderer->GetProperties().IsEmpty());
    DeleteIntermediateRenderer(renderer);
}

// The same patch renderer made in a block given back dirty and in a clean
// one: no member takes its value from the block.
TEST_F(TerrainRendererTest, APatchRendererInADirtyBlockEqualsOneInACleanBlock)
{
    MemoryPool& pool = QuadTreeNodeRenderer::GetPool();
    QuadTreeNodeRenderer* made[2] = {};
    const int fills[2] = {0xA5, 0x00};
    for (int i = 0; i < 2; ++i)
    {
        void* block = pool.Allocate(sizeof(QuadTreeNodeRenderer));
        std::memset(block, fills[i], sizeof(QuadTreeNodeRenderer));
        pool.Deallocate(block);
        made[i] = QuadTreeNodeRenderer::Create();
        ASSERT_EQ(static_cast<void*>(made[i]), block);
        made[i]->Setup(nullptr, nullptr, 1, nullptr);
        made[i]->SetLightmap(3, Vector4f(0.5f, 0.5f, 0.25f, 0.0f), 0);
    }
    ExpectSameRendererState(*made[0], *made[1]);
    for (QuadTreeNodeRenderer* renderer : made)
        DeleteIntermediateRenderer(renderer);
}

TEST_F(TerrainRendererTest, APatchOfInfiniteErrorRebuildsItsVerticesEveryFrame)
{
    Camera& camera = NewCamera();
    const struct
    {
        float error;
        bool dirtyAgain;
    } cases[] = {{kInf, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        TerrainData& data = NewData(0, [&](int, int, int) { return c.error; });
        TerrainRenderer renderer(&data);
        for (int frame = 0; frame < 3; ++frame)
        {
            Pass({&renderer});
            renderer.Render(camera, 0, false, 0, nullptr, nullptr, 0, nullptr);
            const QuadTreeNode& root = renderer.GetPatches().back();
            EXPECT_EQ((root.flags & QuadTreeNode::kVerticesDirty) != 0, frame == 0 || c.dirtyAgain)
                << c.error << " frame " << frame;
            DrawAndEndFrame(camera);
            EXPECT_NE(root.vertexBuffer, nullptr);
            EXPECT_EQ(root.flags & QuadTreeNode::kVerticesDirty, 0);
            // A rebuilt buffer goes back and comes out again first.
            EXPECT_TRUE(renderer.GetFreeVertexBuffers().empty());
        }
    }
}

TEST_F(TerrainRendererTest, PatchesThatStopBeingDrawnGiveTheirBuffersToTheNextDrawnOnes)
{
    Camera& camera = NewCamera();
    TerrainData& data = NewData(1, [](int, int, int level) { return level == 1 ? kSplit : 0.0f; });
    TerrainRenderer renderer(&data);
    Pass({&renderer});
    renderer.Render(camera, 0, false, 0, nullptr, nullptr, 0, nullptr);
    DrawAndEndFrame(camera);
    std::vector<VertexBuffer*> childBuffers;
    for (int c = 0; c < 4; ++c)
    {
        const QuadTreeNode* child = renderer.FindPatch(c & 1, c >> 1, 0);
        ASSERT_NE(child->vertexBuffer, nullptr);
        EXPECT_EQ(child->indexBuffer, renderer.FindPatch(0, 0, 0)->indexBuffer);  // mask 15 each
        EXPECT_EQ(child->range.indexCount, 1536u);
        EXPECT_EQ(child->range.vertexCount, 289u);
        childBuffers.push_back(child->vertexBuffer);
    }

    // Only the root now: the children's buffers go to the free list in
    // child order and the root takes the first.
    renderer.ComputeLODFromView(kFar, 1.0f, 1, 0.0f);
    renderer.EnforceNeighborLevels();
    renderer.Render(camera, 0, false, 0, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(std::vector<VertexBuffer*>(renderer.GetFreeVertexBuffers().begin(),
                                         renderer.GetFreeVertexBuffers().end()),
              childBuffers);
    DrawAndEndFrame(camera);
    EXPECT_EQ(renderer.GetPatches().back().vertexBuffer, childBuffers[0]);
    EXPECT_EQ(renderer.GetFreeVertexBuffers().size(), 3u);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(renderer.FindPatch(c & 1, c >> 1, 0)->vertexBuffer, nullptr);

    // Unloading releases everything; the next draw makes new buffers.
    renderer.UnloadBuffers();
    EXPECT_TRUE(renderer.GetFreeVertexBuffers().empty());
    EXPECT_EQ(renderer.GetPatches().back().vertexBuffer, nullptr);
    Pass({&renderer}, kFar, 1);
    renderer.Render(camera, 0, false, 0, nullptr, nullptr, 0, nullptr);
    DrawAndEndFrame(camera);
    EXPECT_NE(renderer.GetPatches().back().vertexBuffer, nullptr);
}

TEST_F(TerrainRendererTest, PatchIndexListsHoldOnlyWholeTrianglesOfTheStrip)
{
    TerrainData& data = NewData(0, [](int, int, int) { return 0.0f; });
    TerrainRenderer renderer(&data);
    for (int mask = 0; mask < 16; ++mask)
    {
        uint32_t count = 0;
        IndexBuffer* buffer = renderer.GetIndexBuffer(mask, count);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(count % 3, 0u) << mask;
        // A full patch has 16 × 16 × 2 triangles; each stitched edge loses 8.
        const int stitched = 4 - __builtin_popcount(unsigned(mask));
        EXPECT_EQ(count, uint32_t(3 * (512 - 8 * stitched))) << mask;
        uint32_t again = 0;
        EXPECT_EQ(renderer.GetIndexBuffer(mask, again), buffer);
    }
}
}  // namespace
