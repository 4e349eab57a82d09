// The patch renderer's level choice and neighbour fix-up on a 513 × 513
// terrain (six levels, 1365 patches) from a camera that moves between two
// places, beside the same quad-tree walks over hand-written plain arrays of
// errors and boxes; and the terrain manager's whole camera pass over a terrain
// of that data (levels, neighbour fix-up, the patches' one-frame renderers made
// and given back), beside the same walks emitting plain draw records, and
// beside them emitting the same one-frame renderers. Items are patches of the
// tree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
// The index of the coarsest level, not a count, so loops run to it inclusively. Level 0 has 32 ×
// 32 patches and level 5 has one: 1024 + 256 + 64 + 16 + 4 + 1 = 1365.
constexpr int kLevels = 5;
constexpr float kLODScale = 104.0f;  // 600 pixels high, 60 degrees, 5 pixels of error
// The timed loops alternate between these with the frame counter's low bit, so each iteration
// begins with the patch modes left by the other view and has real changes to make.
const Vector3f kViews[2] = {Vector3f(100.0f, 30.0f, 100.0f), Vector3f(400.0f, 10.0f, 250.0f)};

// The errors computed for the heights are overwritten with a regular pattern that doubles per
// level and varies by up to 60 percent within one. Level 0 gets 0.4 to 0.64 and the single root
// patch 12.8, which at a scale of 104 gives about 1331 units, more than the terrain's width, so
// the root is split from both views.
terraintest::StoredHeightmap Hills()
{
    terraintest::StoredHeightmap stored = terraintest::MakeHeightmap(
        kLevels,
        [](int x, int y)
        { return int16_t(16000.0 + 8000.0 * std::sin(x * 0.02) * std::cos(y * 0.03)); },
        Vector3f(1.0f, 60.0f, 1.0f));
    size_t index = 0;
    // Errors lie finest level first, with 4 to the power (kLevels - level) entries for a level, so
    // index runs through all 1365 once.
    for (int level = 0; level <= kLevels; ++level)
        for (int i = 0; i < (1 << (2 * (kLevels - level))); ++i)
            stored.errors[index++] = 0.4f * float(1 << level) * (1.0f + 0.1f * float(i % 7));
    return stored;
}

struct PatchScene
{
    PatchScene()
    {
        // The classes have to be registered before the terrain data object is created.
        EnsureClassesRegistered();
        data = terraintest::ReadTerrainData(terraintest::TerrainBytes(Hills()));
    }
    ~PatchScene() { DestroyObjectImmediate(data); }
    TerrainData* data;
};

void BM_TerrainPatchLODAndNeighbors(benchmark::State& state)
{
    PatchScene scene;
    TerrainRenderer renderer(scene.data);
    int frame = 0;
    for (auto _ : state)
    {
        // The levels come first, because the neighbour fix-up works on the modes this call leaves
        // behind.
        renderer.ComputeLODFromView(kViews[frame++ & 1], kLODScale, -1, 0.0f);
        renderer.EnforceNeighborLevels();
        benchmark::DoNotOptimize(renderer.GetPatches().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(renderer.GetPatches().size()));
}
BENCHMARK(BM_TerrainPatchLODAndNeighbors)->Unit(benchmark::kMicrosecond);

// The same walks: modes in one array per level, boxes as min/max floats.
class PlainQuadTree
{
public:
    // Copies errors and boxes out of the heightmap once, so the walks touch only flat arrays.
    // Patches are appended level by level and row by row, the order Index computes; changing the
    // loops means changing Index too.
    explicit PlainQuadTree(const Heightmap& heightmap)
    {
        size_t offset = 0;
        for (int level = 0; level <= kLevels; ++level)
        {
            // The offsets come out as 0, 1024, 1280, 1344, 1360 and 1364.
            m_Offsets[level] = offset;
            const int n = 1 << (kLevels - level);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    const AABB box = heightmap.GetBounds(x, y, level);
                    m_Error.push_back(heightmap.GetMaximumHeightError(x, y, level));
                    const Vector3f low = box.GetMin(), high = box.GetMax();
                    m_Boxes.insert(m_Boxes.end(), {low.x, low.y, low.z, high.x, high.y, high.z});
                }
            offset += size_t(n) * size_t(n);
        }
        m_Mode.assign(offset, 0);
    }

    // Modes of the previous call need no reset: every patch the walk reaches is written again, and
    // drawing a patch clears what was below it.
    void Choose(const Vector3f& view, float lodScale = kLODScale)
    {
        m_View = view;
        m_LODScale = lodScale;
        Lod(0, 0, kLevels);
    }
    // Works on the modes Choose left, so it must follow Choose for the same view. Afterwards no
    // drawn patch has a side neighbour more than one level coarser.
    void Fix() { Walk(0, 0, kLevels); }
    // One byte per patch in Index order: 0 for a patch covered by a drawn ancestor, 1 for one
    // split into its four children, 2 for one that is drawn. The array keeps its size after
    // construction, so the pointer stays valid while the tree lives, but the next Choose or Fix
    // rewrites the contents.
    const unsigned char* Modes() const { return m_Mode.data(); }
    size_t Size() const { return m_Mode.size(); }

private:
    // Does no range check, so coordinates that may lie over the border must pass Inside first.
    // Patch (3, 2) of level 3 is at 1280 + 3 + 2 * 4 = 1291.
    size_t Index(int x, int y, int level) const
    {
        return m_Offsets[level] + size_t(x) + (size_t(y) << (kLevels - level));
    }
    bool Inside(int x, int y, int level) const
    {
        const int n = 1 << (kLevels - level);
        return level >= 0 && level <= kLevels && x >= 0 && y >= 0 && x < n && y < n;
    }
    // Squared distance from the view to the nearest point of the box, zero when the view is
    // inside. On each axis at most one of below and above is positive: for a box from 0 to 16 and
    // a view at 100, above is 84 and the axis adds 7056.
    float DistanceSq(size_t i) const
    {
        const float* b = &m_Boxes[i * 6];
        float d = 0.0f;
        const float p[3] = {m_View.x, m_View.y, m_View.z};
        for (int a = 0; a < 3; ++a)
        {
            const float below = b[a] - p[a], above = p[a] - b[a + 3];
            const float out = std::max(std::max(below, above), 0.0f);
            d += out * out;
        }
        return d;
    }
    // Keeps the rule that nothing below a drawn patch has a mode, which the neighbour tests rely
    // on to tell covered patches from present ones.
    void Draw(int x, int y, int level)
    {
        m_Mode[Index(x, y, level)] = 2;
        Clear(x, y, level);
    }
    // Goes down only through children that have a mode. A child at 0 has nothing but zeros below
    // it, so its whole subtree can be left alone.
    void Clear(int x, int y, int level)
    {
        if (level == 0)
            return;
        for (int c = 0; c < 4; ++c)
        {
            const int cx = 2 * x + (c & 1), cy = 2 * y + (c >> 1);
            unsigned char& mode = m_Mode[Index(cx, cy, level - 1)];
            if (mode != 0)
            {
                mode = 0;
                Clear(cx, cy, level - 1);
            }
        }
    }
    void Lod(int x, int y, int level)
    {
        const size_t i = Index(x, y, level);
        const float allowed = m_LODScale * m_Error[i];
        // Squares are compared to save a root. An error of 0.8 at scale 104 allows 83.2 units:
        // farther than that the patch is drawn whole, at that distance or nearer it is split.
        // Level 0 is drawn however large its error, since it has no children.
        if (level == 0 || DistanceSq(i) > allowed * allowed)
        {
            Draw(x, y, level);
            return;
        }
        m_Mode[i] = 1;
        for (int c = 0; c < 4; ++c)
            Lod(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
    }
    // Visits the drawn patches once. A patch split after the walk has passed it needs no second
    // visit, because Split checks the neighbours of the children it makes.
    void Walk(int x, int y, int level)
    {
        const unsigned char mode = m_Mode[Index(x, y, level)];
        if (mode == 1)
            for (int c = 0; c < 4; ++c)
                Walk(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
        else if (mode == 2)
            Around(x, y, level);
    }
    // Looks across each side for a neighbour two or more levels coarser. A neighbour with a mode
    // is drawn at this level or split finer, and is left alone; a finer patch deals with the
    // difference from its own side.
    void Around(int x, int y, int level)
    {
        static const int kDX[4] = {-1, 1, 0, 0}, kDY[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d)
        {
            const int nx = x + kDX[d], ny = y + kDY[d];
            // Inside must come before the mode is read, or a border patch would index outside its
            // level. The root test keeps level + 1 within m_Offsets.
            if (!Inside(nx, ny, level) || level == kLevels || m_Mode[Index(nx, ny, level)] != 0)
                continue;
            // The neighbour's parent at 1 or 2 means a step of one level at most, which is
            // allowed. At 0 the drawn patch is higher still: for patch (4, 0) of level 0, the left
            // neighbour (3, 0) has parent (1, 0), and if that is 0 the cover is level 2 or
            // coarser.
            if (m_Mode[Index(nx / 2, ny / 2, level + 1)] == 0)
                Split(nx / 2, ny / 2, level + 1);
        }
    }
    // The coordinates name the patch that has to appear, not the one that is split: its parent is
    // split, and it becomes drawn together with its three siblings.
    void Split(int x, int y, int level)
    {
        if (level >= kLevels)
            return;
        const int px = x / 2, py = y / 2;
        const size_t parent = Index(px, py, level + 1);
        // The parent may itself be covered, so the call climbs until it meets a drawn ancestor and
        // splits downwards from there, one level per return.
        if (m_Mode[parent] == 0)
            Split(px, py, level + 1);
        // A parent already split has its children in place; drawing them again would wipe out any
        // finer patches below them.
        if (m_Mode[parent] != 2)
            return;
        // All four are drawn before any looks around, so siblings already count as neighbours of
        // the same level.
        for (int c = 0; c < 4; ++c)
            Draw(2 * px + (c & 1), 2 * py + (c >> 1), level);
        // The new children are finer than their parent was and may now be too fine for patches
        // beyond it, so the fix-up spreads outwards from here.
        for (int c = 0; c < 4; ++c)
            Around(2 * px + (c & 1), 2 * py + (c >> 1), level);
        // Marked as split, the parent is no longer drawn over its children, and a later visit by
        // Walk goes down into them.
        m_Mode[parent] = 1;
    }

    // Index of the first patch of each level in m_Error and m_Mode; m_Boxes holds six floats per
    // patch, so its position there is six times as large.
    size_t m_Offsets[kLevels + 1] = {};
    std::vector<float> m_Error;
    std::vector<float> m_Boxes;
    std::vector<unsigned char> m_Mode;
    Vector3f m_View{0.0f, 0.0f, 0.0f};
    float m_LODScale = kLODScale;
};

void BM_PlainPatchLODAndNeighbors(benchmark::State& state)
{
    PatchScene scene;
    PlainQuadTree tree(scene.data->GetHeightmap());
    // Both walks must choose the same patches.
    TerrainRenderer renderer(scene.data);
    // Checked for both views before timing, since times of walks with different results could not
    // be compared. All modes must agree, split and covered patches included, not only the drawn
    // ones.
    for (const Vector3f& view : kViews)
    {
        renderer.ComputeLODFromView(view, kLODScale, -1, 0.0f);
        renderer.EnforceNeighborLevels();
        tree.Choose(view);
        tree.Fix();
        for (size_t i = 0; i < tree.Size(); ++i)
            if (int(tree.Modes()[i]) != renderer.GetPatches()[i].mode)
            {
                state.SkipWithError("the plain walk chose other patches");
                return;
            }
    }
    int frame = 0;
    for (auto _ : state)
    {
        // Same order and same alternation of views as the renderer's loop, so both do the same
        // changes from pass to pass.
        tree.Choose(kViews[frame++ & 1]);
        tree.Fix();
        benchmark::DoNotOptimize(tree.Modes());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(tree.Size()));
}
BENCHMARK(BM_PlainPatchLODAndNeighbors)->Unit(benchmark::kMicrosecond);

TAVIX_BENCHMARK_COMPARE("BM_TerrainPatchLODAndNeighbors", "BM_PlainPatchLODAndNeighbors");

// A terrain of the hills on a game object, the terrain manager, the shaders of
// the diffuse material type and a perspective camera (60 degrees, 600 pixels
// high, so the terrain's 5 pixels of error make the walks' scale).
struct CullScene
{
    // The window rectangle is saved while it is still unchanged, so that the destructor can put it
    // back.
    CullScene()
        : shaders("Shader \"Hidden/Bench Error\" { SubShader { Pass { } } }"),
          savedWindow(GetRenderRegistry().GetWindowRect())
    {
        for (const char* name :
             {"Diffuse", "Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass",
              "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
              "Hidden/TerrainEngine/Details/Vertexlit",
              "Hidden/TerrainEngine/Details/WavingDoublePass"})
            shaders.Add(std::string("Shader \"") + name +
                        "\" { SubShader { Tags { \"SplatCount\"=\"4\" } Pass { } } }");
        // The height of 600 enters the level scale through the camera's target rectangle, so
        // changing it changes which patches are drawn.
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 800.0f, 600.0f));
        TerrainManager::ModuleStartup();
        const char* terrainComponents[] = {"Transform", "Terrain"};
        // Created inactive and activated only after the terrain data, material type and splat
        // distance are set.
        ground = &CreateGameObjectWithHideFlags("Terrain", false, 0, terrainComponents, 2);
        auto* terrain = static_cast<Terrain*>(ground->QueryComponentExactClass(ClassID(Terrain)));
        terrain->SetTerrainData(PPtr<TerrainData>(patches.data));
        terrain->m_MaterialType = 1;
        terrain->m_SplatMapDistance = 0.0f;  // one base-map draw per patch
        ground->Activate();
        const char* cameraComponents[] = {"Transform", "Camera"};
        viewer = &CreateGameObjectWithHideFlags("Camera", true, 0, cameraComponents, 2);
        camera = static_cast<Camera*>(viewer->QueryComponentExactClass(ClassID(Camera)));
        camera->SetFieldOfView(60.0f);
        GetRenderRegistry().SetCurrentCamera(camera);
    }
    // The current camera is cleared before its object is destroyed, so the registry never points
    // at a dead one. The terrain goes before the manager shuts down, and the terrain data outlives
    // both, since the patches member is destroyed after this body.
    ~CullScene()
    {
        GetRenderRegistry().SetCurrentCamera(nullptr);
        DestroyObjectImmediate(viewer);
        DestroyObjectImmediate(ground);
        TerrainManager::ModuleShutdown();
        GetRenderRegistry().SetWindowRect(savedWindow);
    }
    // The near distance cancels out, leaving the cotangent of half the field of view over 2 * 5 /
    // height. For 60 degrees and 600 pixels that is 1.732 / 0.01667, about 103.9, the unrounded
    // form of kLODScale. The plain walks use this value to match the manager's choice of patches.
    float LODScale() const
    {
        const float halfFov = camera->GetFieldOfView() * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
        const float nearClip = camera->GetNear();
        return (nearClip / std::fabs(nearClip * std::tan(halfFov))) /
               (2.0f * 5.0f / camera->GetTargetRect(true).height);
    }

    // Declared first so that it is destroyed last, after the objects and shaders that use its
    // data.
    PatchScene patches;
    InstalledQuietDevice device;  // plain passes are supported
    ShaderAssetScope shaders;
    Rectf savedWindow;
    GameObject* ground = nullptr;
    GameObject* viewer = nullptr;
    // A component of viewer, destroyed with it and not separately.
    Camera* camera = nullptr;
};

void BM_CullAllTerrains(benchmark::State& state)
{
    CullScene scene;
    ITerrainManager& manager = *GetITerrainManager();
    size_t drawn = 0;
    int frame = 0;
    for (auto _ : state)
    {
        scene.viewer->GetTransform()->SetPosition(kViews[frame++ & 1]);
        manager.CullAllTerrains(~0u);
        // Counted before the release, which empties the list. Without the release the renderers of
        // earlier passes would pile up and be counted again.
        drawn += scene.camera->GetIntermediateRenderers().size();
        scene.camera->ReleaseIntermediateRenderers();
    }
    benchmark::DoNotOptimize(drawn);
    // An average over the two views, which draw different numbers of patches. The maximum avoids
    // dividing by zero iterations.
    state.counters["draws"] = double(drawn) / double(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * int64_t(1365));
}
BENCHMARK(BM_CullAllTerrains)->Unit(benchmark::kMicrosecond);

// The same walks, each drawn patch taking its box when newly drawn and its
// edge mask from its neighbours, and handing its box moved to the terrain to
// emit; finish ends the pass.
template <class Emit, class Finish>
void PlainCullPasses(benchmark::State& state, CullScene& scene, Emit emit, Finish finish)
{
    const Heightmap& heightmap = scene.patches.data->GetHeightmap();
    PlainQuadTree tree(heightmap);
    const float lodScale = scene.LODScale();
    std::vector<AABB> boxes;
    for (int level = 0; level <= kLevels; ++level)
    {
        const int n = 1 << (kLevels - level);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                boxes.push_back(heightmap.GetBounds(x, y, level));
    }
    // Both passes must draw the same patches.
    ITerrainManager& manager = *GetITerrainManager();
    const auto* terrain =
        static_cast<Terrain*>(scene.ground->QueryComponentExactClass(ClassID(Terrain)));
    // Both passes run untimed for each view, and only whether a patch is drawn is compared,
    // because only drawn patches are emitted. The manager's renderers are released at once so that
    // none remain when timing starts.
    for (const Vector3f& view : kViews)
    {
        scene.viewer->GetTransform()->SetPosition(view);
        manager.CullAllTerrains(~0u);
        scene.camera->ReleaseIntermediateRenderers();
        tree.Choose(view, lodScale);
        tree.Fix();
        const auto& chosen = terrain->GetRendererSets()[0].patches->GetPatches();
        for (size_t i = 0; i < tree.Size(); ++i)
            if ((tree.Modes()[i] == 2) != (chosen[i].mode == QuadTreeNode::kDrawn))
            {
                state.SkipWithError("the plain walk drew other patches");
                return;
            }
    }
    // Per patch: the mode of the last pass, the box and edge mask in use.
    std::vector<unsigned char> previous(tree.Size(), 0), masks(tree.Size(), 0xFF);
    std::vector<AABB> bounds(tree.Size());
    std::vector<int> levelOf, xOf, yOf;
    // The same order as the tree's modes, so one index serves the modes, boxes, coordinates and
    // masks.
    for (int level = 0; level <= kLevels; ++level)
        for (int y = 0; y < (1 << (kLevels - level)); ++y)
            for (int x = 0; x < (1 << (kLevels - level)); ++x)
            {
                levelOf.push_back(level);
                xOf.push_back(x);
                yOf.push_back(y);
            }
    size_t offsets[kLevels + 1] = {};
    // Adds the patch count of the level below: 1024 for level 1, then 256 more, so level 2 begins
    // at 1280.
    for (int level = 1; level <= kLevels; ++level)
        offsets[level] = offsets[level - 1] + (size_t(1) << (2 * (kLevels - level + 1)));
    const Vector3f position(0.0f, 0.0f, 0.0f);
    int frame = 0;
    for (auto _ : state)
    {
        tree.Choose(kViews[frame++ & 1], lodScale);
        tree.Fix();
        const unsigned char* modes = tree.Modes();
        for (size_t i = 0; i < tree.Size(); ++i)
        {
            if (modes[i] == 2)
            {
                // Newly drawn: its box again; the edges toward drawn or split
                // neighbours of its level (or the border) stitch.
                if (previous[i] != 2)
                    bounds[i] = boxes[i];
                const int level = levelOf[i], n = 1 << (kLevels - level);
                static const int kDX[4] = {-1, 1, 0, 0}, kDY[4] = {0, 0, 1, -1};
                unsigned char mask = 0;
                for (int d = 0; d < 4; ++d)
                {
                    const int nx = xOf[i] + kDX[d], ny = yOf[i] + kDY[d];
                    // The border tests come first and keep the mode lookup within the level. Bits
                    // 0 to 3 stand for -x, +x, +y and -y; a patch whose +x neighbour alone is
                    // covered by a coarser one gets 15 - 2 = 13.
                    if (nx < 0 || ny < 0 || nx >= n || ny >= n ||
                        modes[offsets[level] + size_t(nx) + size_t(ny) * size_t(n)] != 0)
                        mask |= 1 << d;
                }
                masks[i] = mask;
                // A copy is moved, so the stored box does not drift further with every pass it
                // stays in use.
                AABB box = bounds[i];
                box.m_Center += position;
                emit(box, uint32_t(i));
            }
            // Recorded for patches that are not drawn as well, so one that disappears and returns
            // fetches its box again.
            previous[i] = modes[i];
        }
        // Inside the timed loop, so emptying the list or releasing the renderers counts towards
        // the pass.
        finish();
        benchmark::DoNotOptimize(masks.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(tree.Size()));
}

// Plain draw records (the box, the material, the patch) in a list emptied
// every pass.
void BM_PlainCullAllTerrains(benchmark::State& state)
{
    CullScene scene;
    struct Draw
    {
        AABB bounds;
        const void* material;
        uint32_t patch;
    };
    std::vector<Draw> draws;
    PlainCullPasses(
        state, scene,
        [&](const AABB& box, uint32_t patch) {
            // The scene's address only fills the material field with a pointer; nothing reads
            // through it.
            draws.push_back({box, &scene, patch});
        },
        [&]
        {
            benchmark::DoNotOptimize(draws.data());
            // Clearing keeps the vector's capacity, so once it has grown to the larger view,
            // passes no longer allocate.
            draws.clear();
        });
}
BENCHMARK(BM_PlainCullAllTerrains)->Unit(benchmark::kMicrosecond);

// The renderers the camera must get instead of plain records: one patch
// renderer from its pool per drawn patch (the base-map material, the
// terrain's layer and shadows, no lightmap), listed in the camera's one-frame
// renderers and deleted with them when the pass ends.
void BM_PlainCullAllTerrainsSameRenderers(benchmark::State& state)
{
    CullScene scene;
    const auto* terrain =
        static_cast<Terrain*>(scene.ground->QueryComponentExactClass(ClassID(Terrain)));
    Material* baseMap = terrain->GetSplatMaterials() != nullptr
                            ? terrain->GetSplatMaterials()->GetBaseMapMaterial()
                            : nullptr;
    const Vector3f position(0.0f, 0.0f, 0.0f);
    const Vector4f noLightmap(1.0f, 1.0f, 0.0f, 0.0f);
    PlainCullPasses(
        state, scene,
        [&](const AABB& box, uint32_t)
        {
            QuadTreeNodeRenderer* renderer = QuadTreeNodeRenderer::Create();
            renderer->InitializeTranslated(position, box, PPtr<Material>(baseMap), 0,
                                           terrain->m_CastShadows ? 2 : 0, true);
            renderer->Setup(nullptr, nullptr, 0, nullptr);
            for (int slot = 0; slot < 2; ++slot)
                renderer->SetLightmap(0xFFFF, noLightmap, slot);
            // From here the camera's list holds the renderer, and the finish step below releases
            // it; nothing else in this loop keeps the pointer.
            AddIntermediateRenderer(*renderer, scene.camera);
        },
        [&] { scene.camera->ReleaseIntermediateRenderers(); });
}
BENCHMARK(BM_PlainCullAllTerrainsSameRenderers)->Unit(benchmark::kMicrosecond);

// The first pair shows the cost of the manager's pass over bare records, the second its cost when
// both sides make and release renderers.
TAVIX_BENCHMARK_COMPARE("BM_CullAllTerrains", "BM_PlainCullAllTerrains");
TAVIX_BENCHMARK_COMPARE("BM_CullAllTerrains", "BM_PlainCullAllTerrainsSameRenderers");
}  // namespace
