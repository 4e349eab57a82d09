// Culling a camera's view into visible nodes: the node tests, the request
// flags, layer distances, refreshed transform info, "OnWillRenderObject" and
// the recursion guard.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// A box on a layer; its transform info is its box and a translation to the
// box's centre.
class TestRenderer : public BaseRenderer
{
public:
    TestRenderer(const Vector3f& center, int layer, GameObject* owner = nullptr)
        : m_Box(center, Vector3f(0.5f, 0.5f, 0.5f)), m_Layer(layer), m_Owner(owner)
    {
    }

    void Render(int, const ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterialID(int) const override { return PPtr<Material>(); }
    int GetLayer() const override { return m_Layer; }
    void RendererBecameVisible() override { ++becameVisible; }
    void RendererBecameInvisible() override {}
    void SetSceneHandle(int handle) override { m_Handle = handle; }
    // Counts its calls, so a test can tell a refreshed transform from one that was copied again.
    void UpdateTransformInfo() override
    {
        ++updates;
        m_TransformInfo.worldMatrix.SetTranslate(m_Box.m_Center);
        m_TransformInfo.worldAABB = m_Box;
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), m_Box.m_Extent);
        m_TransformInfo.transformType = 0;
    }
    GameObject* GetOwnerGameObject() const override { return m_Owner; }
    int becameVisible = 0;

    // Both marks belong to a move: one is for the renderer's own transform info, the other for the
    // bounds the scene holds under its handle. The renderer must therefore have been added to the
    // scene first.
    void MoveTo(const Vector3f& center)
    {
        m_Box.m_Center = center;
        MarkTransformDirty();
        GetRendererScene().SetDirtyBounds(m_Handle);
    }
    int GetHandle() const { return m_Handle; }

    int updates = 0;

private:
    AABB m_Box;
    int m_Layer;
    GameObject* m_Owner;
    // Stays -1 until SetSceneHandle is called, as for the one-frame renderers that bypass
    // AddRenderer.
    int m_Handle = -1;
};

// Owns the renderers it puts in the shared scene and takes them out again, so one test's renderers
// do not show up in the next.
class CameraCullingTest : public CameraScene
{
protected:
    // The destructor's body runs before m_Renderers is destroyed, so the renderers are still alive
    // while the scene lets go of them. Each handle is read just before its removal, in case an
    // earlier removal changed it.
    ~CameraCullingTest() override
    {
        RendererScene& scene = GetRendererScene();
        for (auto it = m_Renderers.rbegin(); it != m_Renderers.rend(); ++it)
            scene.RemoveRenderer((*it)->GetHandle());
    }

    // The returned reference stays good as more renderers are added, because the vector moves the
    // owning pointers and not the renderers themselves.
    TestRenderer& AddRenderer(const Vector3f& center, int layer, GameObject* owner = nullptr)
    {
        m_Renderers.push_back(std::make_unique<TestRenderer>(center, layer, owner));
        TestRenderer& renderer = *m_Renderers.back();
        renderer.SetSceneHandle(GetRendererScene().AddRenderer(renderer));
        return renderer;
    }

    // Keeps the order of the visible nodes, so comparing with a plain vector checks the order as
    // well as the set.
    static std::vector<BaseRenderer*> Visible(const CullResults& results)
    {
        std::vector<BaseRenderer*> visible;
        for (const VisibleNode& node : results.visibleNodes)
            visible.push_back(node.renderer);
        return visible;
    }

    std::vector<std::unique_ptr<TestRenderer>> m_Renderers;
};

TEST_F(CameraCullingTest, OrthographicViewKeepsTheRenderersInsideOnMaskedLayersInOrder)
{
    // Twice as wide as high, which with the board camera's half-height of 5 gives the half-width
    // of 10 that the expected set is built on.
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    Camera& camera = NewBoardCamera();  // sees x in [-10, 10], y in [-5, 5]
    camera.SetCullingMask((1u << 0) | (1u << 8));
    std::vector<BaseRenderer*> expected;
    // Enough renderers for several job ranges.
    for (int i = 0; i < 1200; ++i)
    {
        const float x = float(i % 40) - 20.0f;        // -20 .. 19
        const float y = float((i / 40) % 15) - 7.0f;  // -7 .. 7
        // Layer 9 is missing from the mask. For example i = 90 is at (-10, -5) on layer 0 and is
        // expected, as is its neighbour 91 on layer 8, while 92 is in view on layer 9 and is not.
        const int layer = (i % 3 == 0) ? 0 : (i % 3 == 1) ? 8 : 9;
        TestRenderer& renderer = AddRenderer(Vector3f(x, y, 0.0f), layer);
        // Boxes of half-size 0.5 touching the view count as inside.
        const bool inside = x >= -10.5f && x <= 10.5f && y >= -5.5f && y <= 5.5f;
        if (inside && layer != 9)
            expected.push_back(&renderer);
    }
    AddRenderer(Vector3f(0.0f, 0.0f, -20.0f), 0);   // behind the camera
    AddRenderer(Vector3f(0.0f, 0.0f, 2000.0f), 0);  // beyond the far plane
    CullResults results;
    camera.Cull(results);
    EXPECT_TRUE(results.culled);
    // The expected list is in order of adding, so this also fails if the job ranges are joined in
    // another order.
    EXPECT_EQ(Visible(results), expected);
    EXPECT_EQ(results.activeLights.numLights, 0);
    EXPECT_FALSE(results.activeLights.hasMainLight);
}

// The same disabled camera is culled both ways: Cull must leave the results unfilled, while
// StandaloneCull must work regardless of the enabled state.
TEST_F(CameraCullingTest, ADisabledCameraCullsOnlyStandalone)
{
    Camera& camera = NewBoardCamera();
    TestRenderer& renderer = AddRenderer(Vector3f(0.0f, 0.0f, 0.0f), 0);
    camera.SetEnabled(false);
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_FALSE(results.culled);
        EXPECT_TRUE(results.visibleNodes.empty());
    }
    CullResults results;
    camera.StandaloneCull(nullptr, -1, results);
    EXPECT_TRUE(results.culled);
    EXPECT_EQ(Visible(results), std::vector<BaseRenderer*>{&renderer});
}

// The two modes hand over the distances differently. Planar culling replaces a zero entry with the
// camera's far distance, so layer 0 reads 1000; spherical culling passes the array on as it was
// set, zeros included.
TEST_F(CameraCullingTest, LayerDistancesReachTheJobs)
{
    Camera& camera = NewCamera();  // at the origin looking down +z, far 1000
    float distances[Camera::kNumLayers] = {};
    distances[3] = 50.0f;
    distances[4] = 7.0f;
    camera.SetLayerCullDistances(distances);

    CullResults planar;
    camera.Cull(planar);
    EXPECT_EQ(planar.parameters.layerCullMode, kLayerCullingPlanar);
    EXPECT_FLOAT_EQ(planar.parameters.layerFarDistances[3], 50.0f);
    EXPECT_FLOAT_EQ(planar.parameters.layerFarDistances[0], 1000.0f);

    camera.SetLayerCullSpherical(true);
    CullResults spherical;
    camera.Cull(spherical);
    EXPECT_EQ(spherical.parameters.layerCullMode, kLayerCullingSpherical);
    // A comparison of all the bytes covers the zero entries too, and layer 4, which the planar
    // half does not look at.
    EXPECT_EQ(std::memcmp(spherical.parameters.layerFarDistances, distances, sizeof(distances)), 0);
}

// Layer 3 is limited to 50, and layer 2, left at zero, has just the far plane at 1000. That drops
// the renderers at 60 and 1100 in either mode and keeps those at 40 and 900; the one off to the
// side tells the modes apart.
TEST_F(CameraCullingTest, LayerDistancesCullAlongTheViewOrAroundTheCamera)
{
    Camera& camera = NewCamera();
    float distances[Camera::kNumLayers] = {};
    distances[3] = 50.0f;
    camera.SetLayerCullDistances(distances);
    TestRenderer& near = AddRenderer(Vector3f(0.0f, 0.0f, 40.0f), 3);
    AddRenderer(Vector3f(0.0f, 0.0f, 60.0f), 3);
    TestRenderer& farOtherLayer = AddRenderer(Vector3f(0.0f, 0.0f, 900.0f), 2);
    AddRenderer(Vector3f(0.0f, 0.0f, 1100.0f), 2);
    // Off to the side: 48 along the view, farther than 50 from the camera.
    TestRenderer& aside = AddRenderer(Vector3f(20.0f, 0.0f, 48.0f), 3);
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(Visible(results), (std::vector<BaseRenderer*>{&near, &farOtherLayer, &aside}));
    }
    // The renderer at (20, 0, 48) is 52 from the camera, and even its box's nearest point is more
    // than 51 away, so the sphere of 50 drops it although its depth of 48 passed before.
    camera.SetLayerCullSpherical(true);
    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(Visible(results), (std::vector<BaseRenderer*>{&near, &farOtherLayer}));
}

TEST_F(CameraCullingTest, AMovedObjectIsCulledWithItsNewBoundsAndMatrix)
{
    Camera& camera = NewBoardCamera();
    TestRenderer& renderer = AddRenderer(Vector3f(0.0f, 0.0f, 0.0f), 0);
    {
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.visibleNodes.size(), 1u);
        EXPECT_EQ(results.visibleNodes[0].transformInfo.worldMatrix.GetPosition(),
                  Vector3f(0.0f, 0.0f, 0.0f));
    }
    // Goes out of view first, so that a cull using the old bounds would still find the renderer
    // and fail the check.
    renderer.MoveTo(Vector3f(30.0f, 0.0f, 0.0f));
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_TRUE(results.visibleNodes.empty());
    }
    renderer.MoveTo(Vector3f(3.0f, 2.0f, 0.0f));
    // Taken after the second move, so the check does not depend on whether the cull that missed
    // the renderer refreshed it.
    const int updates = renderer.updates;
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.visibleNodes.size(), 1u);
    EXPECT_EQ(results.visibleNodes[0].transformInfo.worldMatrix.GetPosition(),
              Vector3f(3.0f, 2.0f, 0.0f));
    EXPECT_EQ(results.visibleNodes[0].transformInfo.worldAABB.m_Center, Vector3f(3.0f, 2.0f, 0.0f));
    // One refresh for one move, done by the cull itself: the test does not call
    // UpdateTransformInfo.
    EXPECT_EQ(renderer.updates, updates + 1);
    // Unchanged since: copied without another update.
    CullResults again;
    camera.Cull(again);
    EXPECT_EQ(renderer.updates, updates + 1);
}

TEST_F(CameraCullingTest, OneFrameRenderersOfTheSceneAndTheCameraAreCulledToo)
{
    Camera& camera = NewBoardCamera();
    TestRenderer& scene = AddRenderer(Vector3f(0.0f, 0.0f, 0.0f), 0);
    // The camera's list owns and deletes them.
    auto* own = TAVIX_NEW(TestRenderer, kMemRenderer)(Vector3f(1.0f, 0.0f, 0.0f), 0);
    // Out of view, to show that one-frame renderers go through the same view test as the scene's.
    auto* ownOutside = TAVIX_NEW(TestRenderer, kMemRenderer)(Vector3f(100.0f, 0.0f, 0.0f), 0);
    camera.AddIntermediateRenderer(*own);
    camera.AddIntermediateRenderer(*ownOutside);
    CullResults results;
    camera.Cull(results);
    // The scene's renderers come first, then the camera's own. The check has to precede the
    // release, after which these pointers must not be used.
    EXPECT_EQ(Visible(results), (std::vector<BaseRenderer*>{&scene, own}));
    camera.ReleaseIntermediateRenderers();
}

TEST_F(CameraCullingTest, InvalidCamerasSendNothingAndValidOnesSendPreCull)
{
    Camera& camera = NewBoardCamera();
    TestComponent& listener = AddTestComponent<TestComponent>(camera.GetGameObject());
    std::vector<std::string> messages;
    listener.onMessage = [&](TestComponent&, const char* message) { messages.push_back(message); };
    // An orthographic size of zero makes the camera invalid, and the cull must stop before it
    // sends any message.
    camera.SetOrthographicSize(0.0f);
    CullResults invalid;
    camera.Cull(invalid);
    EXPECT_FALSE(invalid.culled);
    EXPECT_TRUE(messages.empty());
    camera.SetOrthographicSize(5.0f);
    CullResults results;
    camera.Cull(results);
    // The list collects messages from both culls, so a single entry also confirms that the refused
    // one added nothing.
    EXPECT_EQ(messages, std::vector<std::string>{"OnPreCull"});
}

// The callback runs inside the outer cull and starts another with the same camera. The inner one
// must fail with an error and leave its results empty, and the outer one must still finish with
// both renderers.
TEST_F(CameraCullingTest, ACullFromOnWillRenderObjectDuringTheCullIsRefused)
{
    Camera& camera = NewBoardCamera();
    GameObject& owner = NewGameObject("owner");
    TestComponent& script = AddTestComponent<TestComponent>(owner);
    TestRenderer& renderer = AddRenderer(Vector3f(0.0f, 0.0f, 0.0f), 0, &owner);
    AddRenderer(Vector3f(1.0f, 0.0f, 0.0f), 0);
    // Requests the callback for this node. It reaches the script through the renderer's owner, so
    // the renderer was built with that game object.
    GetRendererScene().SetCullingFlags(renderer.GetHandle(), kSceneNodeNeedsWillRenderObject);
    int calls = 0;
    // Declared outside the callback so that it can be examined once the outer cull is over.
    CullResults inner;
    script.onMessage = [&](TestComponent&, const char* message)
    {
        // The script may hear other messages too; culling on those would spoil the count.
        if (std::string(message) != "OnWillRenderObject")
            return;
        ++calls;
        // The expectation has to be in place before the call that logs the error.
        TestLog::ExpectError("Recursive culling with the same camera is not possible.");
        camera.Cull(inner);
    };
    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(results.culled);
    EXPECT_EQ(results.visibleNodes.size(), 2u);
    EXPECT_FALSE(inner.culled);
    EXPECT_TRUE(inner.visibleNodes.empty());
    // Not culling any more: a later cull works.
    CullResults later;
    camera.Cull(later);
    EXPECT_TRUE(later.culled);
}

// A cull's list of renderers to notify is its own: a renderer told in one
// cull and out of view in the next is not told again.
TEST_F(CameraCullingTest, ARendererOutOfViewIsNotToldOnWillRenderObjectAgain)
{
    Camera& camera = NewBoardCamera();
    GameObject& owner = NewGameObject("owner");
    TestComponent& script = AddTestComponent<TestComponent>(owner);
    TestRenderer& renderer = AddRenderer(Vector3f(0.0f, 0.0f, 0.0f), 0, &owner);
    GetRendererScene().SetCullingFlags(renderer.GetHandle(), kSceneNodeNeedsWillRenderObject);
    int calls = 0;
    script.onMessage = [&](TestComponent&, const char* message)
    {
        if (std::string(message) == "OnWillRenderObject")
            ++calls;
    };
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(results.renderersToNotify.size(), 1u);
    }
    EXPECT_EQ(calls, 1);
    renderer.MoveTo(Vector3f(50.0f, 0.0f, 0.0f));
    // Two culls, so that a list left over from the first one after the move would show up as well.
    for (int culling = 0; culling < 2; ++culling)
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_TRUE(Visible(results).empty());
        EXPECT_TRUE(results.renderersToNotify.empty());
    }
    EXPECT_EQ(calls, 1);
}

// The callback is a plain function and cannot capture, so it reports through this variable; -1
// means it has not run.
int s_SurvivorsSeen = -1;

void SeeSurvivors(CullResults& results, const CullingParameters&)
{
    s_SurvivorsSeen = results.outputs[kCullDynamicRenderers].visibleCount;
}

TEST_F(CameraCullingTest, AfterCullingCallbacksSeeTheSurvivors)
{
    Camera& camera = NewBoardCamera();
    AddRenderer(Vector3f(0.0f, 0.0f, 0.0f), 0);
    AddRenderer(Vector3f(50.0f, 0.0f, 0.0f), 0);
    // Reset here because the variable outlives a single run of the test.
    s_SurvivorsSeen = -1;
    GetGlobalCallbacks().didCull.Register(&SeeSurvivors);
    CullResults results;
    camera.Cull(results);
    // The callback list is global, so leaving the function registered would have it run for the
    // culls of later tests.
    GetGlobalCallbacks().didCull.Unregister(&SeeSurvivors);
    // Of the two renderers only the one at the origin is in view, so the callback must see the
    // count after culling, not before.
    EXPECT_EQ(s_SurvivorsSeen, 1);
}
// The scene hears every culling: a renderer that comes into view is told once,
// one out of view is not.
TEST_F(CameraCullingTest, ARendererThatComesIntoViewIsToldOnce)
{
    Camera& camera = NewBoardCamera();
    TestRenderer& seen = AddRenderer(Vector3f(0.0f, 0.0f, 0.0f), 0);
    TestRenderer& unseen = AddRenderer(Vector3f(50.0f, 0.0f, 0.0f), 0);
    // The second cull finds the same renderer still in view and must not report it again.
    for (int culling = 0; culling < 2; ++culling)
    {
        CullResults results;
        camera.Cull(results);
    }
    EXPECT_EQ(seen.becameVisible, 1);
    EXPECT_EQ(unseen.becameVisible, 0);
}
// Culls one after another and one inside another each start from empty lists
// and a shadow record as new, whatever the culls before them left.
TEST_F(CameraCullingTest, EachCullStartsFromEmptyListsAndANewShadowRecord)
{
    Camera& camera = NewBoardCamera();
    TestRenderer& seen = AddRenderer(Vector3f(0.0f, 0.0f, 0.0f), 0);
    AddRenderer(Vector3f(50.0f, 0.0f, 0.0f), 0);
    const std::vector<BaseRenderer*> expected{&seen};
    // Checks one set of results before and after its cull, then alters the shadow record. If a
    // later cull took that record over without resetting it, its cascade count would read 4
    // instead of 1.
    auto checkFresh = [&](CullResults& results)
    {
        EXPECT_TRUE(results.visibleNodes.empty());
        EXPECT_TRUE(results.lodMasks.empty());
        camera.Cull(results);
        EXPECT_EQ(Visible(results), expected);
        // The lines below read through the pointer, so a null one has to stop here. The assertion
        // leaves just this lambda, and the rounds go on.
        ASSERT_NE(results.shadowCullData, nullptr);
        EXPECT_EQ(results.shadowCullData->cascadeCount, 1);
        EXPECT_EQ(results.shadowCullData->splitDistances[1], 0.0f);
        // What a shadow map would write.
        results.shadowCullData->cascadeCount = 4;
        results.shadowCullData->splitDistances[1] = 5.0f;
    };
    // Within a round the nested results are filled while the outer ones still hold theirs. Both
    // are destroyed at its end, so the next round starts after they have given up what they held.
    for (int round = 0; round < 3; ++round)
    {
        CullResults outer;
        checkFresh(outer);
        CullResults nested;
        checkFresh(nested);
    }
}
}  // namespace
