// Rendering a culled camera on a recording device: the order of one camera's
// render, the render nodes the driver makes, the two sort orders, the draw
// state rule, queue renderables, pass filters, the vertex-lit loop, the
// rendering path and HDR choice and the clear colour.

#include "Runtime/RenderLoops/Tests/CameraRenderFixture.h"
#include "Runtime/RenderLoops/Tests/StereoTestDevice.h"

namespace
{
TEST_F(CameraRenderTest, OneCameraRendersInOrder)
{
    Camera& camera = NewClearingCamera();
    // Queue 2000 lands among the opaque draws and 3000 among the transparent ones, so the trace
    // shows both halves of the loop.
    AddRenderer("opaque", Vector3f(0.0f, 0.0f, 0.0f), {AlwaysMaterial("Opaque", 2000)});
    AddRenderer("transparent", Vector3f(1.0f, 0.0f, 0.0f), {AlwaysMaterial("Transparent", 3000)});
    // The trace below fixes where the two lists run: list 10 after the camera's own clear and
    // before the first opaque draw, list 20 after OnPostRender. The different reds, 0.125 and
    // 0.375, tell the two clears apart.
    camera.GetCommandBuffers().GetList(10).push_back(ClearBuffer("Before opaque", 0.125f));
    camera.GetCommandBuffers().GetList(20).push_back(ClearBuffer("After everything", 0.375f));

    CullAndRender(camera);

    // The window is 200 x 100; the solid colour clears colour, depth and
    // stencil; a command buffer puts the view and projection back after it ran.
    const std::vector<std::string> expected = {
        "OnPreCull",           "BeginFrame",    "OnPreRender",         "SetViewport 0 0 200 100",
        "SetProjectionMatrix", "SetViewMatrix", "SetViewMatrix",       "Clear 7 0.25",
        "Clear 1 0.125",       "SetViewMatrix", "SetProjectionMatrix", "draw opaque",
        "SetViewMatrix",       "SetViewMatrix", "draw transparent",    "SetViewMatrix",
        "OnPostRender",        "Clear 1 0.375", "SetViewMatrix",       "SetProjectionMatrix"};
    // The whole list is compared, so an additional or missing matrix, viewport or clear call fails
    // the test as well as a changed order.
    EXPECT_EQ(s_Trace, expected);
    EXPECT_FALSE(camera.IsCurrentlyRendering());
    // The camera stays the registry's current one after its render has ended, although it no
    // longer counts as rendering.
    EXPECT_EQ(GetRenderRegistry().GetCurrentCamera(), &camera);
}

TEST_F(CameraRenderTest, TheBackBufferViewportIsTheCamerasPixelRectangleWhileItRenders)
{
    Camera& camera = NewClearingCamera();
    // The right half of the window: x is 0.5 * 200 = 100, the width 0.5 * 200 = 100, and the
    // height stays 100.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    AddRenderer("opaque", Vector3f(0.0f, 0.0f, 0.0f), {AlwaysMaterial("A", 2000)});
    // Activating the back buffer in the middle of the render makes the device set a viewport
    // again. That is the second entry expected below, and it must be the camera's rectangle, not
    // the window.
    AddRenderable("back buffer", 2000).onRender = [] { RenderTexture::SetActive(nullptr); };
    CullAndRender(camera);
    std::vector<std::string> viewports;
    for (const std::string& entry : s_Trace)
        if (entry.rfind("SetViewport", 0) == 0)
            viewports.push_back(entry);
    EXPECT_EQ(viewports,
              (std::vector<std::string>{"SetViewport 100 0 100 100", "SetViewport 100 0 100 100"}));
    // Outside a render the back buffer gets the window.
    s_Trace.clear();
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"SetViewport 0 0 200 100"}));
}

TEST_F(CameraRenderTest, ShaderValuesFollowTheCamera)
{
    Camera& camera = NewClearingCamera();  // at z = -10, size 5, window 200 x 100
    camera.SetNearClipPlane(0.5f);
    camera.SetFarClipPlane(100.0f);
    CullAndRender(camera);

    EXPECT_EQ(device.GetBuiltinVector(kShaderVecWorldSpaceCameraPos),
              Vector4f(0.0f, 0.0f, -10.0f, 0.0f));
    // The last component is 1 / far, here 1 / 100 = 0.01.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecProjectionParams),
              Vector4f(1.0f, 0.5f, 100.0f, 0.01f));
    // The last two components are 1 + 1 / width and 1 + 1 / height: 1 + 1 / 200 = 1.005 and 1 + 1
    // / 100 = 1.01.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecScreenParams),
              Vector4f(200.0f, 100.0f, 1.005f, 1.01f));
    // r = far / near = 200.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecZBufferParams),
              Vector4f(-199.0f, 200.0f, -1.99f, 2.0f));
    // Half the view's width and height: size 5 is the half height, and the aspect 200 / 100 = 2
    // makes the half width 10. The final 1 marks an orthographic camera.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecOrthoParams), Vector4f(10.0f, 5.0f, 0.0f, 1.0f));
    // The camera at z = -10 looking down +z: the camera-space view keeps +z forward.
    const Matrix4x4f& worldToCamera = device.GetBuiltinMatrix(kShaderMatWorldToCamera);
    // The world origin lies 10 units in front of the camera, so its camera-space z is +10.
    EXPECT_EQ(worldToCamera.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)),
              Vector3f(0.0f, 0.0f, 10.0f));
    const Matrix4x4f& cameraToWorld = device.GetBuiltinMatrix(kShaderMatCameraToWorld);
    EXPECT_EQ(cameraToWorld.MultiplyPoint3(Vector3f(0.0f, 0.0f, 1.0f)), Vector3f(0.0f, 0.0f, 1.0f));
    Matrix4x4f product = device.GetBuiltinMatrix(kShaderMatCameraProjection);
    product *= device.GetBuiltinMatrix(kShaderMatCameraInvProjection);
    // The product is the identity only if the second matrix undoes the first, so the pair is
    // checked without fixing the values of either.
    EXPECT_TRUE(product.IsIdentity());

    camera.SetOrthographic(false);
    // The builtin values are read after a new render, since changing the camera alone is not what
    // this test checks. A perspective camera gives 0 in the last component.
    CullAndRender(camera);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecOrthoParams).w, 0.0f);
}

TEST_F(CameraRenderTest, QueuesSplitIntoOpaqueAndTransparentNodes)
{
    Camera& camera = NewClearingCamera();
    // 2500 is the last opaque queue and 2501 the first transparent one, so these two neighbours
    // pin the border from both sides.
    AddRenderer("last opaque", Vector3f(0.0f, 0.0f, 0.0f), {AlwaysMaterial("A", 2500)});
    AddRenderer("first transparent", Vector3f(1.0f, 0.0f, 0.0f), {AlwaysMaterial("B", 2501)});
    CullAndRender(camera);

    // The node lists are still filled after the render has ended, which lets the tests inspect
    // them.
    const RenderLoop& loop = camera.GetRenderLoop();
    // The sizes are asserted rather than expected, because the checks below index into the lists.
    ASSERT_EQ(loop.opaque.size(), 1u);
    ASSERT_EQ(loop.transparent.size(), 1u);
    EXPECT_EQ(loop.opaque[0].queue, 2500);
    EXPECT_EQ(loop.transparent[0].queue, 2501);
}

TEST_F(CameraRenderTest, EveryMaterialSlotMakesANodeAndShadowsOnlyRenderersNone)
{
    Camera& camera = NewClearingCamera();
    Material* a = AlwaysMaterial("A", 2000);
    Material* c = AlwaysMaterial("C", 2000);
    // The null in the middle shows that an empty slot is not skipped: it makes a node with the
    // shared internal material, and the slot after it keeps index 2.
    AddRenderer("three", Vector3f(0.0f, 0.0f, 0.0f), {a, nullptr, c});
    // With the value 3 the renderer adds no node to either list, although its material is the same
    // as that of the first slot above. The count below is therefore 3 and not 4.
    AddRenderer("shadows only", Vector3f(1.0f, 0.0f, 0.0f), {a}).SetCastShadows(3);
    CullAndRender(camera);

    const RenderLoop& loop = camera.GetRenderLoop();
    ASSERT_EQ(loop.opaque.size(), 3u);
    EXPECT_EQ(loop.opaque[0].material, a);
    EXPECT_EQ(loop.opaque[1].material, Material::GetSharedInternalMaterial());
    EXPECT_EQ(loop.opaque[2].material, c);
    // Both the material index and the subset equal the slot number, including slot 1, which had no
    // material.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(loop.opaque[size_t(i)].materialIndex, i);
        EXPECT_EQ(loop.opaque[size_t(i)].subset, i);
    }
    EXPECT_TRUE(loop.transparent.empty());
}

TEST_F(CameraRenderTest, TheWireframeFlagIsRestoredAfterTheLoop)
{
    Camera& camera = NewClearingCamera();
    AddRenderer("opaque", Vector3f(0.0f, 0.0f, 0.0f), {AlwaysMaterial("A", 2000)});
    AddRenderable("flips wireframe", 2000).onRender = [this] { device.SetWireframe(false); };
    // The flag is on before the render and the renderable turns it off during the loop, so it can
    // be on afterwards only if the loop put it back.
    device.SetWireframe(true);
    CullAndRender(camera);
    EXPECT_TRUE(device.GetWireframe());
    // The check proves that the callback ran, without which the flag would never have changed. It
    // also shows a renderable going ahead of the opaque node in the same queue.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"renderable flips wireframe", "draw opaque"}));
}

TEST_F(CameraRenderTest, RenderingFromItsOwnPreRenderIsRefused)
{
    Camera& camera = NewClearingCamera();
    AddRenderer("opaque", Vector3f(0.0f, 0.0f, 0.0f), {AlwaysMaterial("A", 2000)});
    int inner = 0;
    s_OnPreRender = [&inner](Camera& rendering)
    {
        // Only the first message renders again. Should a nested render get through and send the
        // message once more, this guard stops the recursion.
        if (inner++ > 0)
            return;
        CullResults results;
        // Culling from inside the render is part of the setup; the refusal checked here is that of
        // the Render call after it.
        rendering.Cull(results);
        rendering.Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
    };
    // The expectation has to be in place before the render that logs the warning.
    TestLog::ExpectWarning(
        "Attempting to render from a camera that is currently rendering. Create a copy of the "
        "camera (Camera.CopyFrom) if you wish to do this.");
    CullAndRender(camera);
    // One draw in all: the nested render added none, and the outer one still finished.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw opaque"}));
}

TEST_F(CameraRenderTest, OpaqueNearestFirstTransparentFarthestFirst)
{
    Camera& camera = NewClearingCamera();  // at z = -10 looking down +z
    // Each pair shares one material, so the material cannot decide the order and distance has to.
    Material* opaque = AlwaysMaterial("Opaque", 2000);
    Material* transparent = AlwaysMaterial("Transparent", 3000);
    // The depths from the camera are 15 for the far objects and 10 for the near ones. Both pairs
    // are added in the opposite of their expected order, so the order of adding cannot produce the
    // result.
    AddRenderer("far opaque", Vector3f(0.0f, 0.0f, 5.0f), {opaque});
    AddRenderer("near opaque", Vector3f(1.0f, 0.0f, 0.0f), {opaque});
    AddRenderer("near transparent", Vector3f(2.0f, 0.0f, 0.0f), {transparent});
    AddRenderer("far transparent", Vector3f(3.0f, 0.0f, 5.0f), {transparent});
    CullAndRender(camera);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw near opaque", "draw far opaque",
                                                 "draw far transparent", "draw near transparent"}));
}

TEST_F(CameraRenderTest, TransparencySortModeChoosesViewDepthOrDistance)
{
    // "deep" lies deeper along the view, "wide" farther away.
    Material* transparent = AlwaysMaterial("Transparent", 3000);
    AddRenderer("deep", Vector3f(0.0f, 0.0f, 5.0f), {transparent});  // depth 15, distance 15
    AddRenderer("wide", Vector3f(8.0f, 0.0f, 4.0f), {transparent});  // depth 14, distance 16.1
    struct Case
    {
        int mode;
        std::vector<std::string> order;
    };
    // By depth, deep (15) is farther than wide (14) and draws first; by distance, wide (16.1) is
    // farther than deep (15). The default mode gives the depth order here, as the camera is
    // orthographic.
    const Case cases[] = {
        {kTransparencySortDefault, {"draw deep", "draw wide"}},
        {kTransparencySortPerspective, {"draw wide", "draw deep"}},
        {kTransparencySortOrthographic, {"draw deep", "draw wide"}},
    };
    Camera& camera = NewClearingCamera();
    for (const Case& c : cases)
    {
        // One camera and one trace serve all the cases, so the draws of the previous case must go
        // first.
        s_Trace.clear();
        camera.SetTransparencySortMode(c.mode);
        CullAndRender(camera);
        EXPECT_EQ(Draws(), c.order) << "mode " << c.mode;
    }
}

TEST_F(CameraRenderTest, QueueRenderablesDrawOnceAtTheirQueue)
{
    Camera& camera = NewClearingCamera();
    AddRenderer("at 2501", Vector3f(0.0f, 0.0f, 0.0f), {AlwaysMaterial("A", 2501)});
    AddRenderer("at 3000", Vector3f(1.0f, 0.0f, 0.0f), {AlwaysMaterial("B", 3000)});
    // There is no opaque node at all in this scene, yet the renderable at 2000 must still be
    // drawn, ahead of the transparent ones.
    AddRenderable("opaque 2000", 2000);
    AddRenderable("start 2501", 2501);
    AddRenderable("3000", 3000);
    AddRenderable("4000", 4000);
    CullAndRender(camera);
    // At 3000 the renderable precedes the node of the same queue, while at 2501, where the
    // transparent range starts, it follows the node. Each name occurs once, although the opaque
    // and transparent parts both handle renderables.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"renderable opaque 2000", "draw at 2501",
                                                 "renderable start 2501", "renderable 3000",
                                                 "draw at 3000", "renderable 4000"}));
}

TEST_F(CameraRenderTest, ARenderableAboveEveryNodeDrawsAtTheEnd)
{
    Camera& camera = NewClearingCamera();
    AddRenderer("at 2501", Vector3f(0.0f, 0.0f, 0.0f), {AlwaysMaterial("A", 2501)});
    AddRenderable("start 2501", 2501);
    // No node has a queue of 3000 or more, so no node's turn can trigger this renderable; it must
    // be drawn after the last node instead of being dropped.
    AddRenderable("3000", 3000);
    CullAndRender(camera);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw at 2501", "renderable start 2501",
                                                 "renderable 3000"}));
}

TEST_F(CameraRenderTest, TransparentObjectsNeverTurnShadowKeywordsOn)
{
    Camera& camera = NewClearingCamera();
    AddRenderer("transparent", Vector3f(0.0f, 0.0f, 0.0f),
                {NewMaterial("Base", "Transparent", {"ForwardBase"})});
    CullAndRender(camera);
    const ShaderKeywordSet& keywords = GetShaderGlobalState().globalKeywords;
    EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsOff));
    // The loop covers the whole range of shadow keywords, both ends included. The global state is
    // read after the render, so a keyword left on would show up here.
    for (int keyword = kKeywordShadowsDepth; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        EXPECT_FALSE(keywords.IsEnabled(keyword)) << keyword;
    // Without this check the keyword tests would also pass if the object had not been drawn at
    // all.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw transparent"}));
}

TEST_F(CameraRenderTest, VertexLitOnlyShaderDrawsLightmappedObjectsOnce)
{
    Camera& camera = NewClearingCamera();
    // The shader has a pass for each lightmap encoding, and just one of them fits a given device.
    // A lightmapped object must therefore be drawn once, not twice.
    Material* lightmapped = NewMaterial("Lightmapped", "Geometry", {"VertexLM", "VertexLMRGBM"});
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f), {lightmapped}).SetLightmap(0);
    // It has no lightmap, so neither of the two passes suits it and it does not appear in the
    // draws.
    AddRenderer("unlit", Vector3f(1.0f, 0.0f, 0.0f), {lightmapped});
    // Without RGBM support the VertexLM pass is the one that fits, with it VertexLMRGBM; the list
    // of draws is the same either way.
    for (bool rgbm : {false, true})
    {
        s_Trace.clear();
        GetGraphicsCaps().supportsRGBMLightmaps = rgbm;
        GetGraphicsCaps().maxTextureUnits = 8;
        CullAndRender(camera);
        EXPECT_EQ(Draws(), (std::vector<std::string>{"draw lit"})) << "rgbm " << rgbm;
    }
}

TEST(RenderPassFilters, ForwardAndVertexLitPassesByLightmapAndRGBM)
{
    struct Case
    {
        int passType;
        bool lightmapped, rgbm, fallback, pixelLights;
        bool forward;
    };
    // Without the fallback, Always and ForwardBase pass, and ForwardAdd needs pixel lights. With
    // it, the vertex modes apply instead: Vertex without a lightmap, VertexLM with a lightmap but
    // no RGBM, VertexLMRGBM with both. ForwardBase is then refused.
    const Case cases[] = {
        {Shadron::kLightModeAlways, false, false, false, false, true},
        {Shadron::kLightModeForwardBase, false, false, false, false, true},
        {Shadron::kLightModeForwardAdd, false, false, false, false, false},
        {Shadron::kLightModeForwardAdd, false, false, false, true, true},
        {Shadron::kLightModeVertex, false, false, false, false, false},
        {Shadron::kLightModeVertex, false, false, true, false, true},
        {Shadron::kLightModeVertex, true, false, true, false, false},
        {Shadron::kLightModeVertexLM, true, false, true, false, true},
        {Shadron::kLightModeVertexLM, true, true, true, false, false},
        {Shadron::kLightModeVertexLMRGBM, true, true, true, false, true},
        {Shadron::kLightModeVertexLMRGBM, true, false, true, false, false},
        {Shadron::kLightModeVertexLM, false, false, true, false, false},
        {Shadron::kLightModeForwardBase, false, false, true, false, false},
        {Shadron::kLightModeShadowCaster, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsForwardPassSuitable(0, 0, c.passType, c.lightmapped, c.rgbm, c.fallback,
                                        c.pixelLights),
                  c.forward)
            << c.passType << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm << " fallback "
            << c.fallback;
        // In the fallback the forward filter has to agree with the vertex-lit filter, so the same
        // expected value serves for both.
        if (c.fallback)
        {
            EXPECT_EQ(IsVertexLitPassSuitable(0, 0, c.passType, c.lightmapped, c.rgbm), c.forward)
                << c.passType;
        }
    }
    // A required quality feature must be available.
    EXPECT_FALSE(
        IsForwardPassSuitable(0, 1, Shadron::kLightModeAlways, false, false, false, false));
    EXPECT_TRUE(IsForwardPassSuitable(1, 1, Shadron::kLightModeAlways, false, false, false, false));
    // The first argument is what is available and the second what is required. 2 does not satisfy
    // 1 although it is larger, so the values are compared as bits and not as levels.
    EXPECT_FALSE(IsVertexLitPassSuitable(2, 1, Shadron::kLightModeAlways, false, false));
}

TEST_F(CameraRenderTest, VertexLitPathDrawsVertexPassesAndBatchesSinglePassObjects)
{
    Camera& camera = NewClearingCamera();
    camera.SetRenderingPath(kRenderPathVertex);
    // Its only pass is a ForwardBase one, which the vertex-lit path does not draw, so "forward" is
    // missing from the expected list.
    Material* forwardOnly = NewMaterial("ForwardOnly", "Geometry", {"ForwardBase"});
    Material* onePass = NewMaterial("OnePass", "Geometry", {"Vertex"});
    Material* twoPasses = NewMaterial("TwoPasses", "Geometry", {"Vertex", "Always"});
    AddRenderer("forward", Vector3f(0.0f, 0.0f, 0.0f), {forwardOnly});
    TestRenderer& a = AddRenderer("a", Vector3f(1.0f, 0.0f, 0.0f), {onePass});
    TestRenderer& b = AddRenderer("b", Vector3f(2.0f, 0.0f, 0.0f), {onePass});
    TestRenderer& c = AddRenderer("c", Vector3f(3.0f, 0.0f, 0.0f), {twoPasses});
    TestRenderer& d = AddRenderer("d", Vector3f(4.0f, 0.0f, 0.0f), {twoPasses});
    // All four renderers allow batching. That c and d are still drawn one by one therefore comes
    // from their two passes, not from this flag.
    for (TestRenderer* renderer : {&a, &b, &c, &d})
        renderer->canBatch = true;
    CullAndRender(camera);
    // First passes come first; then the later material (the lower instance
    // ID) before the earlier one.
    EXPECT_EQ(Draws(),
              (std::vector<std::string>{"draw c", "draw d", "batch a b", "draw c", "draw d"}));
}

TEST(RenderDrawState, LODFadesContinueWithinOneSixteenth)
{
    struct Case
    {
        float a, b;
        bool continues;
    };
    // The limit is 1 / 16 = 0.0625: 0.50 to 0.55 is a step of 0.05 and continues, 0.50 to 0.57 is
    // 0.07 and does not. The small step from 0 to 0.01 breaks the run, as does a change of sign.
    // Negative fades must be almost equal, so even -0.5 to -0.51 fails.
    const Case cases[] = {
        {0.50f, 0.55f, true}, {0.50f, 0.57f, false},      {0.0f, 0.0f, true},
        {0.0f, 0.01f, false}, {-0.5f, -0.5000005f, true}, {-0.5f, -0.51f, false},
        {0.5f, -0.5f, false},
    };
    // The keys need a light set, since a key without one does not continue whatever its fade.
    DrawLights lights{nullptr, 0, 0, nullptr, 1.0f, 1.0f};
    for (const Case& c : cases)
    {
        const DrawStateKey previous{nullptr,     nullptr, 0, 0,       false, c.a,
                                    0xFFFFFFFFu, 4,       0, &lights, false};
        // The second key is a copy that differs in the fade alone, so the fade decides the result.
        DrawStateKey key = previous;
        key.lodFade = c.b;
        EXPECT_EQ(ContinuesDrawState(previous, key), c.continues) << c.a << " and " << c.b;
    }
    // Draws without lights never continue.
    const DrawStateKey unlit{nullptr, nullptr, 0, 0, false, 0.0f, 0, 4, 0, nullptr, false};
    // The key is compared with its own copy: even complete equality is not enough when the lights
    // are null.
    EXPECT_FALSE(ContinuesDrawState(unlit, DrawStateKey(unlit)));
}

TEST(RenderLoopSortOrder, KeysDecideInTheirOrder)
{
    // The nodes start zeroed and equal, so each step below changes one field and tests that key
    // against those ranked after it.
    RenderNodeData nodes[2] = {};
    for (RenderNodeData& node : nodes)
    {
        node.queue = 3000;
        node.sortingKey = 0x80008000u;
    }
    const RenderLoopSortContext context{nodes, false};
    // An entry names a node by its index in the array, followed by the pass.
    const ForwardPassEntry a{0, ForwardPassEntry::kFirstPass}, b{1, ForwardPassEntry::kFirstPass};
    // Node 0 nearer (larger key): first when opaque, last when transparent.
    nodes[0].distanceKey = -1.0f;
    nodes[1].distanceKey = -4.0f;
    EXPECT_TRUE(RenderLoopSort::OpaqueLess(context, a, b));
    EXPECT_TRUE(RenderLoopSort::TransparentLess(context, b, a));
    // Sorting key and queue come first in both.
    nodes[1].queue = 2999;
    EXPECT_TRUE(RenderLoopSort::OpaqueLess(context, b, a));
    EXPECT_TRUE(RenderLoopSort::TransparentLess(context, b, a));
    nodes[1].queue = 3000;
    // The smaller sorting key puts node 0 first in the transparent order, where distance alone
    // would have put the farther node 1 first.
    nodes[0].sortingKey = 0x80007000u;
    EXPECT_TRUE(RenderLoopSort::TransparentLess(context, a, b));
    // Making the sorting keys equal again leaves the later keys to decide the checks that follow.
    nodes[0].sortingKey = nodes[1].sortingKey;
    // A node's first pass comes before other passes in the opaque order.
    const ForwardPassEntry second{0, 1};
    // Node 1 is farther away, but its first pass still precedes the second pass of the nearer node
    // 0, so the pass ranks above distance.
    EXPECT_TRUE(RenderLoopSort::OpaqueLess(context, b, second));
    // Larger batch mesh IDs first.
    nodes[1].batchMeshID = 7;
    // The ID 7 beats 0 even though node 1 is farther away, so the batch mesh also ranks above
    // distance.
    EXPECT_TRUE(RenderLoopSort::OpaqueLess(context, b, a));
    // Equal in everything: node index.
    nodes[1] = nodes[0];
    EXPECT_TRUE(RenderLoopSort::OpaqueLess(context, a, b));
    EXPECT_TRUE(RenderLoopSort::TransparentLess(context, a, b));
    // An entry must not come before itself; a sort needs a strict order and may misbehave without
    // one.
    EXPECT_FALSE(RenderLoopSort::OpaqueLess(context, a, a));
}

TEST_F(CameraRenderTest, DeferredPathsNeedSupportAndPerspective)
{
    struct Case
    {
        int path;
        bool deferredSupport, orthographic;
        int expected;
    };
    // Both deferred paths fall back to forward without support, and the deferred path also does so
    // with an orthographic camera. The vertex path is kept under the same conditions, and the
    // player settings value resolves to forward here.
    const Case cases[] = {
        {kRenderPathDeferred, false, false, kRenderPathForward},
        {kRenderPathDeferred, true, true, kRenderPathForward},
        {kRenderPathDeferred, true, false, kRenderPathDeferred},
        {kRenderPathPrePass, false, false, kRenderPathForward},
        {kRenderPathVertex, false, true, kRenderPathVertex},
        {kRenderPathUsePlayerSettings, false, false, kRenderPathForward},
    };
    Camera& camera = NewClearingCamera();
    // Rendering to textures is on in every case, so its absence cannot be the cause of a fallback
    // to forward.
    GetGraphicsCaps().supportsRenderToTexture = true;
    for (const Case& c : cases)
    {
        GetGraphicsCaps().supportsDeferredShadingPath = c.deferredSupport;
        GetGraphicsCaps().supportsLegacyDeferredPath = c.deferredSupport;
        camera.SetRenderingPath(c.path);
        camera.SetOrthographic(c.orthographic);
        EXPECT_EQ(camera.CalculateRenderingPath(), c.expected) << c.path;
    }
}

TEST_F(CameraRenderTest, HDRWithAntiAliasingOnTheForwardPathWarnsAtLoadAndRendersWithoutHDR)
{
    // A negative index would mean that the keyword is not registered, and the IsEnabled checks
    // below would have nothing to look up.
    ASSERT_GE(Camera::GetHDRKeyword(), 0);
    UseQualitySettings().antiAliasing = 4;
    // The HDR format is made available, which leaves antialiasing as the only thing standing
    // against HDR.
    GetGraphicsCaps().supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = true;
    Camera& camera = NewClearingCamera();
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetHDR(true);
    TestLog::ExpectWarning(
        "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This "
        "camera will render without HDR buffers. Disable Antialiasing in the Quality settings "
        "if you want to use HDR.");
    // The warning belongs to loading the camera; the render further down must do without HDR and
    // needs no second warning.
    camera.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(camera.IsHDREnabled());
    CullAndRender(camera);
    EXPECT_FALSE(GetShaderGlobalState().globalKeywords.IsEnabled(Camera::GetHDRKeyword()));

    // The setting is changed in the live manager and the camera is not loaded again, so
    // IsHDREnabled has to look at the current quality level each time.
    m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)].antiAliasing = 0;
    EXPECT_TRUE(camera.IsHDREnabled());
    CullAndRender(camera);
    EXPECT_TRUE(GetShaderGlobalState().globalKeywords.IsEnabled(Camera::GetHDRKeyword()));
    // The keyword was on in the render just before, so this checks that a render also switches it
    // off and does not merely leave it unset.
    camera.SetHDR(false);
    CullAndRender(camera);
    EXPECT_FALSE(GetShaderGlobalState().globalKeywords.IsEnabled(Camera::GetHDRKeyword()));
}

// A plain function, because the colour space entry takes a function pointer.
int32_t LinearSpace()
{
    return kLinearColorSpace;
}

TEST_F(CameraRenderTest, LinearSpaceClearsWithTheLinearBackground)
{
    Camera& camera = NewClearingCamera();
    camera.SetBackgroundColor(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    ASSERT_GE(Camera::GetColorSpaceGammaKeyword(), 0);
    // Set after the camera exists but before it renders, so the conversion has to happen at render
    // time. The fixture's destructor clears the entry.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = &LinearSpace;
    CullAndRender(camera);
    // Converting 0.5 from gamma to linear gives ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214. Alpha
    // is not a colour channel and stays exactly 0.5.
    EXPECT_NEAR(device.lastClearColor.r, 0.214f, 0.0005f);
    EXPECT_NEAR(device.lastClearColor.g, 0.214f, 0.0005f);
    EXPECT_NEAR(device.lastClearColor.b, 0.214f, 0.0005f);
    EXPECT_EQ(device.lastClearColor.a, 0.5f);
    EXPECT_FALSE(
        GetShaderGlobalState().globalKeywords.IsEnabled(Camera::GetColorSpaceGammaKeyword()));
}

int32_t GammaSpace()
{
    return kGammaColorSpace;
}

TEST_F(CameraRenderTest, TheForwardAndVertexLitListsDrawWithTheFixedFunctionAmbient)
{
    // The fixture does not look after this slot, so the test keeps the old manager and puts it
    // back at its end.
    Object* previous = GetManagerPtrFromContext(kRenderSettingsSlot);
    RenderSettings* settings = NewObjectOfClass<RenderSettings>();
    settings->Reset();
    settings->m_AmbientSkyColor = ColorRGBA(0.5f, 0.25f, 1.0f, 1.0f);
    settings->m_AmbientIntensity = 0.8f;
    SetManagerInContext(kRenderSettingsSlot, settings);
    struct Case
    {
        int path;
        int32_t (*space)();
        // Half the sky colour times the intensity, linear in linear space.
        Vector4f expected;
    };
    // In gamma space red is 0.5 * 0.8 / 2 = 0.2, green 0.25 * 0.8 / 2 = 0.1, blue 1 * 0.8 / 2 =
    // 0.4. In linear space the product of colour and intensity is converted first and halved
    // afterwards; alpha is 0.4 in both.
    const Case cases[] = {
        {kRenderPathForward, &GammaSpace, Vector4f(0.2f, 0.1f, 0.4f, 0.4f)},
        {kRenderPathVertex, &GammaSpace, Vector4f(0.2f, 0.1f, 0.4f, 0.4f)},
        {kRenderPathForward, &LinearSpace,
         Vector4f(0.5f * GammaToLinearSpace(0.4f), 0.5f * GammaToLinearSpace(0.2f),
                  0.5f * GammaToLinearSpace(0.8f), 0.4f)},
        {kRenderPathVertex, &LinearSpace,
         Vector4f(0.5f * GammaToLinearSpace(0.4f), 0.5f * GammaToLinearSpace(0.2f),
                  0.5f * GammaToLinearSpace(0.8f), 0.4f)},
    };
    Camera& camera = NewClearingCamera();
    std::vector<Vector4f> seen;
    // The value is sampled while the loop runs, once in the opaque part and once in the
    // transparent part, because each list has to draw with the ambient. That makes two samples per
    // render.
    AddRenderable("opaque", 2000).onRender = [&]
    { seen.push_back(device.GetBuiltinVector(kShaderVecLightModelAmbient)); };
    AddRenderable("transparent", 3000).onRender = [&]
    { seen.push_back(device.GetBuiltinVector(kShaderVecLightModelAmbient)); };
    for (const Case& c : cases)
    {
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = c.space;
        camera.SetRenderingPath(c.path);
        seen.clear();
        CullAndRender(camera);
        // This is computed while the case's colour space is still installed, so it matches the
        // render. The samples must equal it exactly and the worked numbers within 1e-6.
        const ColorRGBA forDevice = settings->GetAmbientForDevice();
        ASSERT_EQ(seen.size(), 2u) << c.path;
        for (const Vector4f& ambient : seen)
        {
            EXPECT_EQ(ambient, Vector4f(forDevice.r, forDevice.g, forDevice.b, forDevice.a))
                << c.path << " " << c.space();
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(ambient[i], c.expected[i], 1e-6f) << c.path << " " << c.space();
        }
    }
    // The slot gets its old manager back before the temporary one is destroyed.
    SetManagerInContext(kRenderSettingsSlot, previous);
    DestroySingleObject(settings);
}

TEST_F(CameraRenderTest, ADestroyedCameraReleasesItsTargetSurfacesAndItsTemporaryTextures)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderToTexture = true;
    // With every format marked as supported, creating the textures does not depend on which format
    // they use.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    auto* target = NewObjectOfClass<RenderTexture>();
    // The fixture destroys the texture object later; destroying the camera should release only its
    // surfaces.
    m_Objects.push_back(target);
    target->SetWidth(16);
    target->SetHeight(16);
    ASSERT_TRUE(target->Create());
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* temporary = pool.GetTempBuffer(8, 8, 0, 0, 0, 0, 1);
    ASSERT_NE(temporary, nullptr);
    // The ID is taken now because the pool is asked by ID after the camera, and with it the
    // record, is gone.
    const int temporaryID = temporary->GetInstanceID();

    Camera& camera = NewCamera();
    camera.SetTargetTexture(target);
    // The record is placed by hand and without a light, so the test does not depend on any shadow
    // being rendered.
    PerObjectRenderCache::Insert(camera.GetTempTextureMap(), CameraShadowRecord{temporary},
                                 nullptr);
    // The reference to the camera is dead from here on; only the target, the pool and the saved ID
    // may be used.
    DestroyObjectImmediate(&camera);
    EXPECT_FALSE(target->IsCreated());
    EXPECT_FALSE(pool.IsInUse(temporaryID));
    pool.DestroyAllTextures();
}
TEST_F(CameraRenderTest, ADestroyedStereoCameraGivesItsShadowMapsBack)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderToTexture = true;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    // The headset has to exist before the camera is asked for stereo, and it lives until the end
    // of the test.
    StereoDevice headset;
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* shadowMap = pool.GetTempBuffer(8, 8, 0, 0, 0, 0, 1);
    ASSERT_NE(shadowMap, nullptr);
    const int shadowMapID = shadowMap->GetInstanceID();

    Camera& camera = NewCamera();
    ASSERT_TRUE(camera.GetStereoEnabled());
    PerObjectRenderCache::Insert(camera.GetTempTextureMap(), CameraShadowRecord{shadowMap},
                                 nullptr);
    // The first eye's render keeps the shadow map for the second.
    CullAndRender(camera);
    // Only one render takes place, so the map is still held here and the destruction that follows
    // has to give it back.
    EXPECT_TRUE(pool.IsInUse(shadowMapID));
    DestroyObjectImmediate(&camera);
    EXPECT_FALSE(pool.IsInUse(shadowMapID));
    pool.DestroyAllTextures();
}

TEST_F(CameraRenderTest, ShadowCacheKeepsTheFirstRecordAndGivesEachTextureBackOnce)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderToTexture = true;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    // Any two objects stand for the lights: the cache keys by instance ID.
    auto* lightA = NewObjectOfClass<RenderTexture>();
    auto* lightB = NewObjectOfClass<RenderTexture>();
    m_Objects.push_back(lightA);
    m_Objects.push_back(lightB);
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* first = pool.GetTempBuffer(8, 8, 0, 0, 0, 0, 1);
    // The arguments are the same as for the first texture, but that one is still in use, so the
    // pool has to hand out another.
    RenderTexture* second = pool.GetTempBuffer(8, 8, 0, 0, 0, 0, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    CameraTempTextureMap* map = CameraTempTextureMap::Create();
    ReleaseCachedTempTextures(*map);  // empty: nothing happens
    EXPECT_EQ(PerObjectRenderCache::Find(*map, lightA), nullptr);
    PerObjectRenderCache::Insert(*map, CameraShadowRecord{first}, lightA);
    // The light already has a record, so this insert changes nothing. The map never takes over the
    // second texture, which stays the test's to release.
    PerObjectRenderCache::Insert(*map, CameraShadowRecord{second}, lightA);
    // A record without a shadow map is still a record: Find returns it, which differs from the
    // null that an unknown light gives.
    PerObjectRenderCache::Insert(*map, CameraShadowRecord{nullptr}, lightB);
    ASSERT_NE(PerObjectRenderCache::Find(*map, lightA), nullptr);
    EXPECT_EQ(PerObjectRenderCache::Find(*map, lightA)->shadowMap, first);
    ASSERT_NE(PerObjectRenderCache::Find(*map, lightB), nullptr);
    // Asking without a light must not turn up a record stored for one of the two lights.
    EXPECT_EQ(PerObjectRenderCache::Find(*map, nullptr), nullptr);

    // The pool reports a texture given back that it did not hand out, which
    // would fail the test: each goes back once, the null record never.
    ReleaseCachedTempTextures(*map);
    EXPECT_TRUE(map->records.empty());
    // The first texture went back through the map. The second is still in use, which confirms that
    // the ignored insert did not store it.
    EXPECT_FALSE(pool.IsInUse(first->GetInstanceID()));
    EXPECT_TRUE(pool.IsInUse(second->GetInstanceID()));
    // The map is empty by now, so a repeated release must not hand the first texture back again.
    ReleaseCachedTempTextures(*map);
    // The test took this texture from the pool itself and has to return it before the pool is
    // emptied.
    pool.ReleaseTempBuffer(second);
    CameraTempTextureMap::Destroy(map);
    pool.DestroyAllTextures();
}
}  // namespace
