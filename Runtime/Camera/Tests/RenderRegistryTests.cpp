// The render registry: camera lists in depth order, the camera loops with
// their queued changes, render callbacks and the render-object pass.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/OcclusionHooksDouble.h"
#include "Runtime/Camera/Tests/StubRenderer.h"

namespace
{
std::vector<Camera*> s_Rendered;
std::function<void(Camera&)> s_OnRender;

// Logs the camera before running the hook, so a hook that disables cameras cannot hide the one
// being rendered.
void RecordRender(Camera& camera, CullResults& results)
{
    EXPECT_TRUE(results.culled);
    s_Rendered.push_back(&camera);
    if (s_OnRender)
        s_OnRender(camera);
}

class RenderRegistryTest : public CameraScene
{
protected:
    // Clearing s_OnRender matters as much as clearing the log: the hooks capture the locals of
    // their test by reference, and one left in place would reach into a finished stack frame in
    // the next test.
    RenderRegistryTest()
    {
        s_Rendered.clear();
        s_OnRender = nullptr;
        GetRenderRegistry().SetRenderCameraFunction(&RecordRender);
    }

    static std::vector<int> Onscreen()
    {
        const auto& list = GetRenderRegistry().GetOnscreenCameras();
        return std::vector<int>(list.begin(), list.end());
    }
    static std::vector<int> Offscreen()
    {
        const auto& list = GetRenderRegistry().GetOffscreenCameras();
        return std::vector<int>(list.begin(), list.end());
    }
    static std::vector<int> IDs(std::initializer_list<Camera*> cameras)
    {
        std::vector<int> ids;
        for (Camera* camera : cameras)
            ids.push_back(camera->GetInstanceID());
        return ids;
    }
};

TEST_F(RenderRegistryTest, CamerasRenderInDepthOrderThenInEnablingOrder)
{
    Camera& first = NewCamera(Vector3f(0.0f, 0.0f, 0.0f), true, 0.0f);
    Camera& second = NewCamera(Vector3f(0.0f, 0.0f, 0.0f), true, 0.0f);
    Camera& earlier = NewCamera(Vector3f(0.0f, 0.0f, 0.0f), true, -1.0f);
    EXPECT_EQ(Onscreen(), IDs({&earlier, &first, &second}));
    GetRenderRegistry().RenderCameras();
    EXPECT_EQ(s_Rendered, (std::vector<Camera*>{&earlier, &first, &second}));
    // The loop does not reset the current camera; the last one rendered stays current.
    EXPECT_EQ(GetRenderRegistry().GetCurrentCamera(), &second);

    // Re-enabling puts a camera after the others of its depth.
    first.SetEnabled(false);
    first.SetEnabled(true);
    EXPECT_EQ(Onscreen(), IDs({&earlier, &second, &first}));
}

TEST_F(RenderRegistryTest, DepthsOneMinusOneOne)
{
    Camera& a = NewCamera(Vector3f(0.0f, 0.0f, 0.0f), true, 1.0f);
    Camera& b = NewCamera(Vector3f(0.0f, 0.0f, 0.0f), true, -1.0f);
    Camera& c = NewCamera(Vector3f(0.0f, 0.0f, 0.0f), true, 1.0f);
    EXPECT_EQ(Onscreen(), IDs({&b, &a, &c}));
    // A depth change takes effect when the camera registers again.
    b.SetDepth(2.0f);
    // SetDepth alone stores the 2 without sorting, so b still stands where its -1 put it.
    // Registering again through OnAfterLoad moves it behind both cameras of depth 1.
    EXPECT_EQ(Onscreen(), IDs({&b, &a, &c}));
    b.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Onscreen(), IDs({&a, &c, &b}));
}

TEST_F(RenderRegistryTest, ATargetTextureMovesTheCameraOffScreenAtOnce)
{
    Camera& screen = NewCamera();
    Camera& camera = NewCamera();
    // Render textures hand the camera their object; any live object stands in.
    GameObject& texture = NewGameObject("texture");
    camera.SetTargetTexture(&texture);
    EXPECT_EQ(Onscreen(), IDs({&screen}));
    EXPECT_EQ(Offscreen(), IDs({&camera}));
    GetRenderRegistry().RenderOffscreenCameras();
    EXPECT_EQ(s_Rendered, (std::vector<Camera*>{&camera}));
    camera.SetTargetTexture(nullptr);
    EXPECT_EQ(Onscreen(), IDs({&screen, &camera}));
    EXPECT_TRUE(Offscreen().empty());
}

TEST_F(RenderRegistryTest, RemovingTheCurrentCameraMakesTheFirstOnScreenCameraCurrent)
{
    Camera& a = NewCamera();
    Camera& b = NewCamera();
    RenderRegistry& registry = GetRenderRegistry();
    registry.SetCurrentCamera(&b);
    a.SetEnabled(false);
    EXPECT_EQ(registry.GetCurrentCamera(), &b);
    b.SetEnabled(false);
    // a was disabled before, so no on-screen camera is left to take over and the current camera
    // becomes null. With a enabled again, the same removal of b falls back to a.
    EXPECT_EQ(registry.GetCurrentCamera(), nullptr);
    a.SetEnabled(true);
    b.SetEnabled(true);
    registry.SetCurrentCamera(&b);
    b.SetEnabled(false);
    EXPECT_EQ(registry.GetCurrentCamera(), &a);
}

TEST_F(RenderRegistryTest, ChangesDuringTheLoopApplyAfterIt)
{
    Camera& a = NewCamera();
    Camera& b = NewCamera();
    // Its depth of -5 would put this camera first, so an addition applied too early shows at the
    // front of the list.
    Camera& later = NewCamera(Vector3f(0.0f, 0.0f, 0.0f), true, -5.0f);
    later.SetEnabled(false);
    Camera& removedThenAdded = NewCamera();
    Camera& addedThenRemoved = NewCamera();
    addedThenRemoved.SetEnabled(false);
    s_OnRender = [&](Camera& camera)
    {
        if (&camera != &a)
            return;
        // These calls run while a is being rendered. Each pair on one camera must collapse to its
        // last call: off then on leaves removedThenAdded registered, on then off leaves
        // addedThenRemoved out.
        b.SetEnabled(false);
        later.SetEnabled(true);
        removedThenAdded.SetEnabled(false);
        removedThenAdded.SetEnabled(true);
        addedThenRemoved.SetEnabled(true);
        addedThenRemoved.SetEnabled(false);
        // The lists do not change under the loop.
        EXPECT_EQ(Onscreen(), IDs({&a, &b, &removedThenAdded}));
    };
    GetRenderRegistry().RenderCameras();
    // b is still listed but is skipped because it has been disabled; later is enabled but not yet
    // listed, so it misses this loop. Applying the queue afterwards puts later first by its depth
    // and drops b.
    EXPECT_EQ(s_Rendered, (std::vector<Camera*>{&a, &removedThenAdded}));
    EXPECT_EQ(Onscreen(), IDs({&later, &a, &removedThenAdded}));
}

TEST_F(RenderRegistryTest, ACameraOnDisplayOneIsNeverRendered)
{
    Camera& shown = NewCamera();
    Camera& other = NewCamera(Vector3f(0.0f, 0.0f, 0.0f), false);
    other.SetTargetDisplay(1);
    // Adding disables it: only display 0 exists.
    other.GetGameObject().Activate();
    EXPECT_FALSE(other.GetEnabled());
    EXPECT_EQ(Onscreen(), IDs({&shown}));
    // Even when it stays registered.
    other.SetTargetDisplay(0);
    other.SetEnabled(true);
    // Changing the display does not unregister an enabled camera, so this one is in the list when
    // the loop runs and the loop itself has to pass over it.
    other.SetTargetDisplay(1);
    GetRenderRegistry().RenderCameras();
    EXPECT_EQ(s_Rendered, (std::vector<Camera*>{&shown}));
}

// Keeps the handle the scene last reported. Binding occlusion data puts static nodes in front and
// can shift the dynamic ones, so the handle returned by AddRenderer may be stale when the hook
// removes the renderer.
struct HandleRenderer : StubRenderer
{
    void SetSceneHandle(int value) override { handle = value; }
    int handle = kInvalidSceneHandle;
};

TEST_F(RenderRegistryTest, EachOnScreenCameraRendersTheRebuiltSceneAndLeavesItsRemovalsApplied)
{
    RendererScene& scene = GetRendererScene();
    OcclusionHooksDouble occlusion(1, 0);
    scene.InvalidateOcclusion();
    HandleRenderer renderer;
    const int nodes = scene.GetNodeCount();
    renderer.SetSceneHandle(scene.AddRenderer(renderer));
    Camera& first = NewCamera();
    NewCamera();
    std::vector<int> staticCounts, nodeCounts;
    s_OnRender = [&](Camera& camera)
    {
        staticCounts.push_back(scene.GetStaticNodeCount());
        nodeCounts.push_back(scene.GetNodeCount() - nodes);
        if (&camera != &first)
            return;
        // As from a became-visible call: the removal waits for the camera's end.
        scene.SetPreventAddRemove(true);
        scene.RemoveRenderer(renderer.handle);
        scene.SetPreventAddRemove(false);
    };
    GetRenderRegistry().RenderCameras();
    // The occlusion binding came before the first cull; the empty static
    // node stays, the renderer is gone before the second camera.
    EXPECT_EQ(staticCounts, (std::vector<int>{1, 1}));
    // Counted beyond the nodes present at the start: one static node plus the renderer makes 2 for
    // the first camera, and 1 remains for the second once the removal has been applied.
    EXPECT_EQ(nodeCounts, (std::vector<int>{2, 1}));
}

struct RecordingRenderable : Renderable
{
    void RenderRenderable(const CullResults&, ShaderGlobalState&) override {}
};

TEST_F(RenderRegistryTest, RenderCallbacksKeepQueueAndInsertionOrder)
{
    RecordingRenderable a, b, c;
    RenderRegistry& registry = GetRenderRegistry();
    registry.AddRenderCallback(&a, 3000);
    registry.AddRenderCallback(&b, 2000);
    registry.AddRenderCallback(&c, 3000);
    // The same renderable may be registered under several queues. Entries sort by queue, then by
    // insertion: 1000 a, 2000 b, 3000 a, 3000 c.
    registry.AddRenderCallback(&a, 1000);
    std::vector<Renderable*> order;
    for (const auto& entry : registry.GetRenderCallbacks())
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<Renderable*>{&a, &b, &a, &c}));
    // One call removes both entries of a, whatever their queues.
    registry.RemoveRenderCallback(&a);
    order.clear();
    for (const auto& entry : registry.GetRenderCallbacks())
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<Renderable*>{&b, &c}));
    // The registry outlives this test while a, b and c are locals, so no entry may stay behind.
    registry.RemoveRenderCallback(&b);
    registry.RemoveRenderCallback(&c);
}

std::vector<Behaviour*> s_RenderObjectCalls;
// Must hold a callable whenever the pass runs, since RecordRenderObject calls it unchecked and an
// empty std::function throws. The second pass therefore gets an empty lambda rather than nullptr.
std::function<void(Behaviour&)> s_OnRenderObject;

void RecordRenderObject(Behaviour& behaviour)
{
    s_RenderObjectCalls.push_back(&behaviour);
    s_OnRenderObject(behaviour);
}

TEST_F(RenderRegistryTest, RenderObjectPassSurvivesBehavioursLeavingAndJoining)
{
    Camera& a = NewCamera();
    Camera& b = NewCamera();
    Camera& c = NewCamera();
    Camera& joiner = NewCamera();
    BehaviourListNode nodeA(&a), nodeB(&b), nodeC(&c), nodeJoiner(&joiner);
    RenderRegistry& registry = GetRenderRegistry();
    // Swaps the installed call table for one that leads to RecordRenderObject and keeps the old
    // one. The table is global, so the last line puts it back for the tests that follow.
    const RenderObjectCalls installed = std::exchange(g_RenderObjectCalls.EntriesForTests(),
                                                      RenderObjectCalls{&RecordRenderObject});
    for (BehaviourListNode* node : {&nodeA, &nodeB, &nodeC})
        registry.AddRenderObjectBehaviour(*node);
    s_RenderObjectCalls.clear();
    s_OnRenderObject = [&](Behaviour& behaviour)
    {
        if (&behaviour == &a)
        {
            nodeB.Unlink();
            registry.AddRenderObjectBehaviour(nodeJoiner);
        }
    };
    registry.InvokeOnRenderObject();
    // b is unlinked while it is next in line and is not called; the joiner came in during the pass
    // and has to wait for the next one.
    EXPECT_EQ(s_RenderObjectCalls, (std::vector<Behaviour*>{&a, &c}));

    s_RenderObjectCalls.clear();
    s_OnRenderObject = [](Behaviour&) {};
    registry.InvokeOnRenderObject();
    // The joiner stands between a and c, because it was added during a's call, before c had its
    // turn.
    EXPECT_EQ(s_RenderObjectCalls, (std::vector<Behaviour*>{&a, &joiner, &c}));
    g_RenderObjectCalls.EntriesForTests() = installed;
}
}  // namespace
