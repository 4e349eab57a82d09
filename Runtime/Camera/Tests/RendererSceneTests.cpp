/*
 * Exercises the store of renderer nodes, whose handles are indices that shift on removal and on
 * occlusion binding, and the list of intermediate renderers that owns its entries. TestRenderer
 * logs visibility calls and its own deletion by name into s_Calls, which TakeCalls drains between
 * steps. Scene keeps the renderers beside a RendererScene: Frame runs the visibility update and
 * then hands over a culling result, and Nodes reads the names back while checking that handles and
 * bounds agree. Occlusion answers the scene's hooks from static tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Destructors log here too, so a scene torn down at the end of one test leaves entries behind; the
// Scene constructor clears them.
std::vector<std::string> s_Calls;

class TestRenderer : public BaseRenderer
{
public:
    explicit TestRenderer(std::string name, float x = 0)
        : name(std::move(name)), bounds(Vector3f(x, 0, 0), Vector3f(1, 1, 1))
    {
    }
    ~TestRenderer() override { s_Calls.push_back(name + " deleted"); }
    void Render(int, const ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterialID(int) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override { m_TransformInfo.worldAABB = bounds; }
    // Changes the renderer's own box and marks its cached transform info stale. The copy of the
    // bounds held by a scene does not follow until SetDirtyBounds and UpdateDirtyBounds are used.
    void MoveTo(float x)
    {
        bounds.m_Center.x = x;
        MarkTransformDirty();
    }
    int GetLayer() const override { return 3; }
    void RendererBecameVisible() override
    {
        s_Calls.push_back(name + " visible");
        if (onVisible)
            onVisible();
    }
    void RendererBecameInvisible() override { s_Calls.push_back(name + " invisible"); }
    void SetSceneHandle(int value) override { handle = value; }

    std::string name;
    AABB bounds;
    int handle = kInvalidSceneHandle;
    std::function<void()> onVisible;
};

std::vector<std::string> TakeCalls()
{
    std::vector<std::string> calls;
    calls.swap(s_Calls);
    return calls;
}

struct Scene
{
    Scene() { s_Calls.clear(); }
    ~Scene() { scene.SetOcclusionHooks(nullptr); }
    TestRenderer& Add(const char* name)
    {
        // The count before the insertion becomes the x of the centre: A at 0, B at 1, and so on.
        // Distinct positions let Nodes() notice a node that moved without its bounds.
        renderers.emplace_back(
            std::make_unique<TestRenderer>(name, static_cast<float>(renderers.size())));
        TestRenderer& renderer = *renderers.back();
        renderer.handle = scene.AddRenderer(renderer);
        return renderer;
    }
    // The renderer names of the nodes in handle order; "-" for an empty slot.
    std::vector<std::string> Nodes() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < scene.GetNodeCount(); ++i)
        {
            auto* renderer = static_cast<TestRenderer*>(scene.GetNode(i).renderer);
            names.push_back(renderer != nullptr ? renderer->name : "-");
            if (renderer != nullptr)
            {
                // After a move the renderer must have been told its new index through
                // SetSceneHandle, and the bounds array must have moved in step.
                EXPECT_EQ(renderer->handle, i) << renderer->name;
                EXPECT_EQ(scene.GetBounds(i).m_Center.x, renderer->bounds.m_Center.x)
                    << renderer->name;
            }
        }
        return names;
    }
    // One frame: the visibility update, then a culling that found these dynamic nodes.
    void Frame(std::vector<int> visibleDynamic)
    {
        // The update works on what the previous culling left, so it has to come first; a renderer
        // that drops out of a culling is reported invisible one frame later.
        scene.UpdateVisibilityCallbacks();
        RendererSceneCullResults results{nullptr, 0, visibleDynamic.data(),
                                         static_cast<int>(visibleDynamic.size())};
        scene.OnCullingResults(results);
    }

    std::vector<std::unique_ptr<TestRenderer>> renderers;  // outlive the scene
    RendererScene scene;
};

TEST(RendererScene, RemovalMovesTheLastDynamicNodeIntoThePlace)
{
    struct Case
    {
        const char* name;
        bool emptyLast;  // a node without renderer at the end
        int remove;
        std::vector<std::string> nodes;
    };
    const Case cases[] = {
        {"the last only shrinks", false, 3, {"A", "B", "C"}},
        {"the last fills the place", false, 1, {"A", "D", "C"}},
        {"the first", false, 0, {"D", "B", "C"}},
        {"an empty last node fills the place too", true, 1, {"A", "-", "C", "D"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene s;
        for (const char* name : {"A", "B", "C", "D"})
            s.Add(name);
        // Gives A, B, C, D, - with the empty node at 4. Removing 1 moves that node into the place
        // and leaves A, -, C, D: the last node is moved whether or not it has a renderer.
        if (c.emptyLast)
            s.scene.AddNode(nullptr, 0, AABB::zero);
        BaseRenderer* removed = s.scene.RemoveRenderer(c.remove);
        EXPECT_EQ(removed, s.renderers[c.remove].get());
        EXPECT_EQ(s.Nodes(), c.nodes);
    }
}

TEST(RendererScene, InvalidHandleIsReported)
{
    Scene s;
    s.Add("A");
    for (int handle : {-1, 1})
    {
        TestLog::ExpectError("Invalid SceneHandle");
        EXPECT_EQ(s.scene.RemoveRenderer(handle), nullptr);
    }
    EXPECT_EQ(s.Nodes(), std::vector<std::string>{"A"});
}

TEST(RendererScene, OneBecameVisibleAndOneBecameInvisiblePerVisibleSpan)
{
    Scene s;
    s.Add("A");
    s.Add("B");
    s.Frame({0});
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"A visible"});
    s.Frame({0, 1});
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"B visible"});
    // A was seen in the previous culling, so its absence here yields nothing yet. The next frame's
    // update logs A invisible; B, dropped there, is logged one frame later still, ahead of the A
    // visible that comes from the culling.
    s.Frame({1});
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
    s.Frame({});
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"A invisible"});
    s.Frame({0});
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"B invisible", "A visible"}));
}

TEST(RendererScene, ChangesInsideBecameVisibleWaitForThePendingRemovals)
{
    Scene s;
    TestRenderer& a = s.Add("A");
    s.Add("B");
    s.Add("C");
    TestRenderer late("Late");
    a.onVisible = [&]
    {
        // While became-visible calls run, the scene refuses additions instead of queueing them:
        // late has to be added again afterwards.
        EXPECT_EQ(s.scene.AddRenderer(late), kInvalidSceneHandle);
        // B twice: removed once; while pending it gets no became-visible call.
        s.scene.RemoveRenderer(1);
        s.scene.RemoveRenderer(1);
        // Pending nodes keep their slots, so the handles 0, 1 and 2 of the running culling result
        // stay valid.
        EXPECT_EQ(s.scene.GetNodeCount(), 3);
    };
    s.Frame({0, 1, 2});
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"A visible", "C visible"}));
    EXPECT_EQ(s.scene.GetNodeCount(), 3);
    s.scene.ApplyPendingRemovals();
    EXPECT_EQ(s.Nodes(), (std::vector<std::string>{"A", "C"}));
    // Additions work again.
    a.onVisible = nullptr;
    EXPECT_EQ(s.scene.AddRenderer(late), 2);
}

TEST(RendererScene, DirtyBoundsFollowMovedNodes)
{
    Scene s;
    s.Add("A");
    s.Add("B");
    TestRenderer& c = s.Add("C");
    // The flag is set before the move: bounds are read when UpdateDirtyBounds runs, not when the
    // node is marked. C starts with x 2 and goes from handle 2 to 0 when A is removed, so without
    // its flag the stored centre would stay 2 instead of 42.
    s.scene.SetDirtyBounds(2);
    c.MoveTo(42);
    s.scene.RemoveRenderer(0);  // C moves to 0 with its dirty flag
    s.scene.UpdateDirtyBounds();
    EXPECT_EQ(s.scene.GetBounds(0).m_Center.x, 42);
    EXPECT_FALSE(s.scene.GetNode(0).boundsDirty);
    EXPECT_EQ(s.Nodes(), (std::vector<std::string>{"C", "B"}));
}

TEST(RendererScene, IntermediateRenderersAreDeletedAtTheEndOfTheFrame)
{
    Scene s;
    // The scene takes ownership and deletes these itself, so they come from TAVIX_NEW and not from
    // the stack or a unique_ptr.
    s.scene.AddIntermediateRenderer(*TAVIX_NEW(TestRenderer, kMemRenderer)("X"));
    s.scene.AddIntermediateRenderer(*TAVIX_NEW(TestRenderer, kMemRenderer)("Y"));
    EXPECT_EQ(s.scene.GetIntermediateRenderers().size(), 2u);
    s.scene.ClearIntermediateRenderers();
    EXPECT_EQ(s.scene.GetIntermediateRenderers().size(), 0u);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"X deleted", "Y deleted"}));
}

// The list holds the entry the culling reads and the world bounds of the
// moment the renderer was added; truncating deletes from the given index on.
TEST(IntermediateRendererList, EntriesBesideBoundsTruncatedFromAnIndex)
{
    s_Calls.clear();
    IntermediateRendererList list;
    list.Reserve(3);
    const SceneNode* entries = list.GetEntries().data();
    const AABB* bounds = list.GetBoundsArray().data();
    for (const char* name : {"A", "B", "C"})
    {
        auto* renderer = TAVIX_NEW(TestRenderer, kMemRenderer)(name);
        // Centres 5, 6 and 7 differ from the default 0 and from each other, so a box taken before
        // the move or stored under the wrong index shows up.
        renderer->MoveTo(float(list.size()) + 5.0f);
        list.Add(*renderer);
    }
    // Reserved room: adding did not move either array.
    EXPECT_EQ(list.GetEntries().data(), entries);
    EXPECT_EQ(list.GetBoundsArray().data(), bounds);
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const SceneNode& entry = list.GetEntries()[i];
        EXPECT_NE(entry.renderer, nullptr);
        EXPECT_EQ(entry.layer, 3);
        EXPECT_EQ(entry.occlusionIndex, -1);
        EXPECT_EQ(entry.cullingMask, 0u);
        EXPECT_EQ(entry.cullingFlags, 0);
        EXPECT_FALSE(entry.boundsDirty);
        EXPECT_FALSE(entry.pendingRemoval);
        EXPECT_EQ(list.GetBoundsArray()[i].m_Center.x, float(i) + 5.0f);
    }
    EXPECT_TRUE(TakeCalls().empty());

    // A node without renderer has nothing to delete, and Truncate has to cope with it. Index 1 is
    // the first to go: A stays, B and C are deleted in list order.
    list.PushBack({nullptr, 0, -1, 0, 0, false, false}, AABB::zero);
    list.Truncate(1);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"B deleted", "C deleted"}));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.GetBoundsArray().size(), 1u);
    // Growing past the reserve keeps what is listed.
    list.Reserve(64);
    EXPECT_EQ(static_cast<TestRenderer*>(list.GetEntries()[0].renderer)->name, "A");
    EXPECT_EQ(list.GetBoundsArray()[0].m_Center.x, 5.0f);
    // The list owns what is left.
    {
        IntermediateRendererList last;
        last.Add(*TAVIX_NEW(TestRenderer, kMemRenderer)("D"));
    }
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"D deleted"}));
    list.Truncate(0);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"A deleted"}));
}

// Occlusion data of three objects whose renderers are given by instance ID;
// the test's renderers use their index as instance ID.
struct Occlusion
{
    // The hooks are lambdas without captures, so their state is static; the test must fill it
    // before the rebuild.
    static inline Scene* scene = nullptr;
    static inline std::vector<int> rendererIndices;  // per occlusion object
    static inline std::vector<int> rendererIDs;      // the scene settings' list
    static inline int queries = 0;
    static inline const int data = 0;

    static RendererSceneOcclusionHooks Hooks()
    {
        RendererSceneOcclusionHooks hooks{};
        hooks.getOcclusionData = [] { return static_cast<const void*>(&data); };
        hooks.getObjectCount = [](const void*) { return static_cast<int>(rendererIndices.size()); };
        hooks.getRendererIndex = [](const void*, int object) { return rendererIndices[object]; };
        hooks.getRendererInstanceID = [](int index) { return rendererIDs[index]; };
        hooks.getRendererCount = [] { return static_cast<int>(rendererIDs.size()); };
        hooks.findRenderer = [](int id, SceneHandle& handle) -> BaseRenderer*
        {
            if (id < 0 || id >= static_cast<int>(scene->renderers.size()))
                return nullptr;
            handle = scene->renderers[id]->handle;
            return scene->renderers[id].get();
        };
        hooks.createQuery = [](const void*) -> void*
        {
            // Counts the queries alive: 1 while data is bound, 0 once it is released.
            ++queries;
            return &queries;
        };
        hooks.destroyQuery = [](void*) { --queries; };
        return hooks;
    }
};

TEST(RendererScene, OcclusionRebuildMovesItsRenderersToTheStaticHandles)
{
    Scene s;
    for (const char* name : {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"})
        s.Add(name);
    Occlusion::scene = &s;
    // Objects 0, 1, 2 -> renderers 7, 4, 9; a fourth names no renderer, a
    // fifth lies beyond the renderer list and a sixth names renderer 4 again:
    // each of these three gets an empty node.
    Occlusion::rendererIDs = {7, 4, 9, 1000};
    Occlusion::rendererIndices = {0, 1, 2, 3, 9, 1};
    const RendererSceneOcclusionHooks hooks = Occlusion::Hooks();
    s.scene.SetOcclusionHooks(&hooks);
    s.scene.InvalidateOcclusion();
    s.scene.RebuildOcclusionIfNeeded();

    EXPECT_EQ(s.scene.GetStaticNodeCount(), 6);
    std::vector<std::string> nodes = s.Nodes();
    EXPECT_EQ(std::vector<std::string>(nodes.begin(), nodes.begin() + 6),
              (std::vector<std::string>{"R7", "R4", "R9", "-", "-", "-"}));
    // Three of the ten renderers moved into the static range: 6 static nodes plus 7 dynamic ones.
    EXPECT_EQ(s.scene.GetNodeCount(), 13);
    EXPECT_EQ(s.scene.GetDynamicNodeCount(), 7);
    EXPECT_EQ(Occlusion::queries, 1);

    // A static node leaves an empty slot.
    s.scene.RemoveRenderer(1);
    // Static handles match the occlusion objects by index, so no other node may fill the gap.
    EXPECT_EQ(s.Nodes()[1], "-");
    EXPECT_EQ(s.scene.GetStaticNodeCount(), 6);

    // Clearing drops the four empty nodes and the query.
    s.scene.InvalidateOcclusion();
    EXPECT_EQ(Occlusion::queries, 0);
    EXPECT_EQ(s.scene.GetStaticNodeCount(), 0);
    // Of the 13 nodes, the three without renderer and R4's vacated slot go; the nine remaining
    // renderers are all dynamic again.
    EXPECT_EQ(s.scene.GetNodeCount(), 9);
    s.Nodes();  // every renderer knows its handle
    // hooks is declared after s and destroyed before it, so the scene has to let go of it here.
    s.scene.SetOcclusionHooks(nullptr);
}
}  // namespace
