// Canvases on screen, on a recording device: fitting to the screen and to a
// camera, the scale factor, the draws of overlay canvases, hand-over to the
// cameras and the default materials.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "ScriptInterface/UI/Tests/CanvasTestSupport.h"

namespace
{
// A 640 x 960 screen and window, a recording device and the canvas shaders.
class CanvasDrawingTest : public CanvasFixture
{
protected:
    // Saves the screen and window sizes before changing them, so that the destructor can put them
    // back, and adds the two shaders that the default canvas materials are built on.
    CanvasDrawingTest()
    {
        if (GetScreenManagerPtr() == nullptr)
        {
            CreateScreenManager();
            // Remembered so that the destructor releases only a screen manager made here, not one
            // that already existed.
            m_MadeScreen = true;
        }
        m_SavedScreen =
            Vector2f(float(GetScreenManager().GetWidth()), float(GetScreenManager().GetHeight()));
        GetScreenManager().SetScreenSize(640.0f, 960.0f);
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 640.0f, 960.0f));
        m_Scope.Add("Shader \"UI/Default\" { SubShader { Pass { } } }");
        m_Scope.Add("Shader \"UI/Default Font\" { SubShader { Pass { } } }");
    }
    // Takes things down from user to used: the scene's one-frame renderers, the objects, the
    // textures, then the default materials. The shader scope and the device are members and so
    // outlive this body.
    ~CanvasDrawingTest() override
    {
        GetRendererScene().ClearIntermediateRenderers();
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            DestroyObjectImmediate(*it);
        // Leaves no destroyed objects in the list for the base class, whose destructor runs later.
        m_Roots.clear();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        // The default materials are kept between calls, so they are destroyed here, while the
        // shaders they use still exist.
        if (Material* material = GetDefaultCanvasMaterial())
            DestroySingleObject(material);
        if (Material* material = GetDefaultCanvasTextMaterial())
            DestroySingleObject(material);
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        GetScreenManager().SetScreenSize(m_SavedScreen.x, m_SavedScreen.y);
        // Comes last, as restoring the screen size above still needs the manager.
        if (m_MadeScreen)
            ReleaseScreenManager();
    }

    // Returns the instance ID, the form in which NewQuad takes a texture. The object itself is
    // held in m_Objects until the destructor.
    int NewTexture()
    {
        auto* texture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture);
        return texture->GetInstanceID();
    }
    Camera& NewCamera(bool orthographic)
    {
        GameObject& gameObject = NewObject("Camera", nullptr, {"Camera"});
        auto& camera = Get<Camera>(gameObject);
        camera.SetOrthographic(orthographic);
        return camera;
    }
    Canvas& NewCameraCanvas(Camera& camera, float planeDistance)
    {
        Canvas& canvas = NewCanvas("Canvas", nullptr, kCanvasScreenSpaceCamera);
        canvas.SetCamera(&camera);
        canvas.SetPlaneDistance(planeDistance);
        return canvas;
    }
    // The cast is unchecked and relies on the fixture's canvas objects having a RectTransform as
    // their transform.
    static RectTransform& RectOf(Canvas& canvas)
    {
        return *static_cast<RectTransform*>(Owner(canvas).GetTransform());
    }
    // Counts the calls logged since the last ClearCalls, so a test clears the log just before the
    // step it measures.
    size_t Count(const char* operation) const { return m_Device.GetCalls(operation).size(); }

    // Declared first, so it is constructed before the shader scope and destroyed after it.
    InstalledRecordingDevice m_Device;
    GraphicsCapsScope m_Caps;
    ShaderAssetScope m_Scope{"Shader \"Hidden/Test Error\" { SubShader { Pass { } } }"};
    std::vector<Object*> m_Objects;
    Vector2f m_SavedScreen;
    Rectf m_SavedWindow;
    bool m_MadeScreen = false;
};

TEST_F(CanvasDrawingTest, OverlayCanvasFillsTheScreenAtItsScaleFactor)
{
    Canvas& canvas = NewCanvas("Canvas", nullptr, kCanvasScreenSpaceOverlay);
    canvas.SetScaleFactor(2.0f);
    // A unit rotation that fitting has to undo; the identity expected below would otherwise prove
    // nothing.
    RectOf(canvas).SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    FitCanvasesToScreen();

    RectTransform& rect = RectOf(canvas);
    // The size is the screen divided by the scale factor: 640 / 2 and 960 / 2. The scale then
    // brings it back to full pixels.
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(320.0f, 480.0f));
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
    // The pivot is in the middle, so the position is the screen's centre in pixels. The lower left
    // corner follows from it: -160 times 2 plus 320 is 0, and -240 times 2 plus 480 is 0.
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(320.0f, 480.0f));
    EXPECT_EQ(rect.GetAnchorMin(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(rect.GetAnchorMax(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(rect.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect.GetLocalRotation(), Quaternionf::Identity());
    // The root's local-to-world maps canvas units onto screen pixels.
    EXPECT_EQ(rect.TransformPoint(Vector3f(-160.0f, -240.0f, 0.0f)), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(CanvasDrawingTest, CameraCanvasScaleFollowsTheCamerasView)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        float windowHeight;
        float scaleFactor;
        float expected;
    };
    // The scale is the height of the camera's view at the canvas, divided by the window height and
    // multiplied by the scale factor. In perspective that height is 2 times 100 times tan 30°,
    // about 115.5; in orthographic it is twice the size, so 10. With a height of 0 there is
    // nothing to divide by, and the scale factor is used alone.
    const Case cases[] = {
        {"perspective, field of view 60", false, 960.0f, 1.0f,
         200.0f * std::tan(30.0f * 3.14159265f / 180.0f) / 960.0f},
        {"orthographic size 5, scale factor 2", true, 960.0f, 2.0f, 10.0f / 960.0f * 2.0f},
        {"a target of height 0", false, 0.0f, 3.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 640.0f, c.windowHeight));
        Camera& camera = NewCamera(c.orthographic);
        camera.SetFieldOfView(60.0f);
        camera.SetOrthographicSize(5.0f);
        // Away from the origin, so that the expected z of 103 shows both the camera's 3 and the
        // plane distance of 100.
        Owner(camera).GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        Canvas& canvas = NewCameraCanvas(camera, 100.0f);
        canvas.SetScaleFactor(c.scaleFactor);
        FitCanvasesToScreen();
        PlaceCameraCanvases();

        RectTransform& rect = RectOf(canvas);
        EXPECT_NEAR(rect.GetLocalScale().x, c.expected, 1e-6f) << c.name;
        EXPECT_EQ(rect.GetLocalScale().x, rect.GetLocalScale().z) << c.name;
        EXPECT_EQ(rect.GetSizeDelta(),
                  Vector2f(640.0f / c.scaleFactor, c.windowHeight / c.scaleFactor))
            << c.name;
        // Placed the plane distance along the camera's view.
        EXPECT_EQ(rect.GetPosition(), Vector3f(1.0f, 2.0f, 103.0f)) << c.name;
        DestroyObjectImmediate(&Owner(canvas));
        DestroyObjectImmediate(&Owner(camera));
        // Both roots of this case have been destroyed, so the list is emptied as a whole.
        m_Roots.clear();
    }
    // Compares the formula used in the table with a plain number, so that a slip in the formula
    // itself does not go unnoticed.
    EXPECT_NEAR(200.0f * std::tan(30.0f * 3.14159265f / 180.0f) / 960.0f, 0.12028f, 1e-5f);
}

TEST_F(CanvasDrawingTest, ScaleFactorAndPixelsPerUnitLiveOnTheRootAndAreClamped)
{
    Canvas& root = NewCanvas("Root", nullptr, kCanvasScreenSpaceOverlay);
    // The setters are called on the nested canvas and the values read from the root, which shows
    // that the call is passed up. The nested canvas itself goes on reporting a scale factor of 1.
    Canvas& nested = NewCanvas("Nested", &Owner(root));
    GameObject& listenerObject = NewObject("Listener", &Owner(root), {});
    auto& listener = *static_cast<TestDimensionsListener*>(
        AddComponentWithoutChecks(listenerObject, kTestDimensionsListenerClassID, nullptr));
    ASSERT_EQ(nested.GetParentCanvas(), &root);

    struct Step
    {
        float value;
        float expected;
        int messages;  // "OnRectTransformDimensionsChange" to the root's tree
    };
    // 0.00001 is raised to the minimum of 0.0001. NaN ends up at the same minimum, and since that
    // is already the stored value it counts as no change and sends no message.
    const Step scaleSteps[] = {
        {3.0f, 3.0f, 1}, {3.0f, 3.0f, 0}, {0.00001f, 0.0001f, 1}, {std::nanf(""), 0.0001f, 0}};
    for (const Step& step : scaleSteps)
    {
        listener.changes = 0;
        nested.SetScaleFactor(step.value);
        EXPECT_EQ(root.GetScaleFactor(), step.expected) << step.value;
        EXPECT_EQ(nested.GetScaleFactor(), 1.0f);
        // The refit may tell as well; an unchanged value tells nothing.
        EXPECT_EQ(listener.changes > 0, step.messages > 0) << step.value;
    }
    // The root was refitted at once.
    EXPECT_EQ(RectOf(root).GetLocalScale(), Vector3f(0.0001f, 0.0001f, 0.0001f));

    const Step unitSteps[] = {{50.0f, 50.0f, 1}, {50.0f, 50.0f, 0}, {-1.0f, 0.0001f, 1}};
    for (const Step& step : unitSteps)
    {
        listener.changes = 0;
        nested.SetReferencePixelsPerUnit(step.value);
        EXPECT_EQ(root.GetReferencePixelsPerUnit(), step.expected) << step.value;
        // An exact count is possible here, unlike for the scale factor, where refitting the canvas
        // may send messages of its own.
        EXPECT_EQ(listener.changes, step.messages) << step.value;
    }

    // The two lower limits differ: the setter accepts 0.0005, as it is above 0.0001, and
    // CheckConsistency then raises it to 0.001.
    root.SetScaleFactor(0.0005f);
    root.CheckConsistency();
    EXPECT_EQ(root.GetScaleFactor(), 0.001f);
}

TEST_F(CanvasDrawingTest, DrawsPerFrameForAScreenOfQuads)
{
    Material* material = GetDefaultCanvasMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(GetDefaultCanvasMaterial(), material);
    EXPECT_STREQ(material->GetName(), "Default UI Material");
    EXPECT_EQ(material->GetHideFlags(), 61);
    const int textures[2] = {NewTexture(), NewTexture()};

    struct Case
    {
        const char* name;
        bool alternate;
        bool overlapping;  // 10 wide quads in a row 5 apart, else a grid 20 apart
        size_t draws;
    };
    // One draw per batch. Alternating textures that lie apart are sorted into two groups, while in
    // the overlapping row each quad has to be drawn after its neighbour, so none can be merged.
    const Case cases[] = {
        {"one texture", false, false, 1},
        {"two textures alternating apart", true, false, 2},
        {"two textures alternating, each overlapping the next", true, true, 100},
    };
    for (const Case& c : cases)
    {
        Canvas& canvas = NewCanvas("Canvas", nullptr, kCanvasScreenSpaceOverlay);
        for (int i = 0; i < 100; ++i)
        {
            const float x = c.overlapping ? i * 5.0f : (i % 10) * 20.0f;
            const float y = c.overlapping ? 0.0f : (i / 10) * 20.0f;
            NewQuad(Owner(canvas), x, y, 10, 10, material->GetInstanceID(),
                    textures[c.alternate ? i % 2 : 0]);
        }
        // Whatever building the scene has logged is dropped, so the count covers one call of
        // RenderOverlayCanvases.
        m_Device.ClearCalls();
        RenderOverlayCanvases();
        EXPECT_EQ(Count("DrawBuffers"), c.draws) << c.name;

        // Nothing changed: the same draws, and no vertex is written.
        m_Device.ClearCalls();
        RenderOverlayCanvases();
        EXPECT_EQ(Count("DrawBuffers"), c.draws) << c.name;
        // Covers the ways of putting vertices into a buffer that the device logs; a sum of 0 means
        // that the second frame drew from the buffers of the first.
        EXPECT_EQ(Count("UpdateVertexBuffer") + Count("BeginVertexBufferWrite") +
                      Count("CreateVertexBuffer"),
                  0u)
            << c.name;
        DestroyObjectImmediate(&Owner(canvas));
        m_Roots.pop_back();
    }
}

TEST_F(CanvasDrawingTest, OverlayDrawingUsesTheScreenOrthoTimesTheRootAndTheSnappedWindow)
{
    // Fractions on the left edge and the height, which must come out as whole pixels in the
    // viewport: 0.25 as 0 and 960.4 as 960.
    GetRenderRegistry().SetWindowRect(Rectf(0.25f, 0.0f, 640.0f, 960.4f));
    Canvas& canvas = NewCanvas("Canvas", nullptr, kCanvasScreenSpaceOverlay);
    NewQuad(Owner(canvas), 0, 0, 10, 10, GetDefaultCanvasMaterial()->GetInstanceID());
    // Fitting comes before drawing because the projection checked below contains the root's
    // matrix, which fitting sets.
    FitCanvasesToScreen();
    m_Device.ClearCalls();
    RenderOverlayCanvases();

    ASSERT_EQ(Count("SetViewport"), 1u);
    EXPECT_EQ(m_Device.GetCalls("SetViewport")[0], EngineString("SetViewport({0, 0, 640, 960})"));
    Matrix4x4f expected;
    expected.SetOrtho(0.0f, 640.0f, 0.0f, 960.0f, -1000.0f, 1000.0f);
    // The root's matrix is multiplied on the right, so a vertex goes from canvas units to pixels
    // first and is projected afterwards.
    expected *= RectOf(canvas).GetLocalToWorldMatrix();
    EXPECT_EQ(Count("DrawBuffers"), 1u);
    const auto projections = m_Device.GetCalls("SetProjectionMatrix");
    ASSERT_FALSE(projections.empty());
    // The device log of the expected matrix, made by the same device.
    InstalledRecordingDevice reference;
    reference.SetProjectionMatrix(expected);
    // The last projection set is the one in force for the draw; earlier entries in the log do not
    // matter.
    EXPECT_EQ(projections.back(), reference.GetCalls("SetProjectionMatrix")[0]);
    // Overlays pass the depth test always.
    static const int name = FastPropertyName::NameToIndex("tavix_GUIZTestMode");
    ASSERT_NE(GetShaderGlobalState().globalProperties.FindFloat(name), nullptr);
    EXPECT_EQ(*GetShaderGlobalState().globalProperties.FindFloat(name), 8.0f);
}

TEST_F(CanvasDrawingTest, CameraCanvasWhoseCameraIsDestroyedDrawsAsAnOverlay)
{
    Camera& camera = NewCamera(true);
    Canvas& canvas = NewCameraCanvas(camera, 10.0f);
    NewQuad(Owner(canvas), 0, 0, 10, 10, GetDefaultCanvasMaterial()->GetInstanceID());

    m_Device.ClearCalls();
    SubmitCameraSpaceCanvases();
    RenderOverlayCanvases();
    // While the camera exists the canvas is handed to it and is not drawn as an overlay.
    EXPECT_EQ(Count("DrawBuffers"), 0u);
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 1u);
    // No camera renders in this test, so the submitted renderer is removed by hand before its
    // camera goes.
    camera.GetIntermediateRenderers().Truncate(0);

    DestroyObjectImmediate(&Owner(camera));
    // The camera was the first root created, so its entry is the first.
    m_Roots.erase(m_Roots.begin());
    // The mode is reported as overlay once the camera is gone, without anyone setting it. The next
    // fit then gives the canvas the whole screen at scale factor 1.
    EXPECT_EQ(canvas.GetRenderMode(), kCanvasScreenSpaceOverlay);
    FitCanvasesToScreen();
    SubmitCameraSpaceCanvases();
    RenderOverlayCanvases();
    EXPECT_EQ(Count("DrawBuffers"), 1u);
    EXPECT_EQ(RectOf(canvas).GetSizeDelta(), Vector2f(640.0f, 960.0f));
}

// A stored render mode that is none of the three, as damaged data may hold,
// is neither fitted to the screen nor drawn nor handed to a camera.
TEST_F(CanvasDrawingTest, CanvasOfAnUnknownRenderModeIsNeitherFittedNorDrawn)
{
    // An enabled camera is present, so that the check on its list is not passed merely for want of
    // one.
    Camera& camera = NewCamera(true);
    for (int mode : {3, -1})
    {
        Canvas& canvas = NewCanvas("Canvas", nullptr, mode);
        // A size unlike the screen's, so that a fit would be visible.
        RectOf(canvas).SetSizeDelta(Vector2f(30.0f, 40.0f));
        NewQuad(Owner(canvas), 0, 0, 10, 10, GetDefaultCanvasMaterial()->GetInstanceID());
        m_Device.ClearCalls();
        // Runs the fitting, placing, submitting and drawing steps one after another, as any one of
        // them could pick the canvas up by mistake.
        FitCanvasesToScreen();
        PlaceCameraCanvases();
        SubmitWorldSpaceCanvases();
        SubmitCameraSpaceCanvases();
        RenderOverlayCanvases();
        EXPECT_EQ(RectOf(canvas).GetSizeDelta(), Vector2f(30.0f, 40.0f)) << mode;
        EXPECT_EQ(Count("DrawBuffers"), 0u) << mode;
        EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().size(), 0u) << mode;
        EXPECT_TRUE(camera.GetIntermediateRenderers().empty()) << mode;
        DestroyObjectImmediate(&Owner(canvas));
        m_Roots.pop_back();
    }
}

TEST_F(CanvasDrawingTest, BatchesGoToTheCamerasAsOneFrameRenderers)
{
    const int material = GetDefaultCanvasMaterial()->GetInstanceID();
    const int textures[2] = {NewTexture(), NewTexture()};
    Canvas& world = NewCanvas("World");
    world.SetSortingOrder(3);
    Owner(world).SetLayer(5);
    Owner(world).GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 7.0f));
    // Different textures keep the two quads in separate batches, so the world canvas submits two
    // renderers.
    NewQuad(Owner(world), 0, 0, 10, 10, material, textures[0]);
    NewQuad(Owner(world), 40, 0, 10, 20, material, textures[1]);
    Camera& camera = NewCamera(true);
    Canvas& onCamera = NewCameraCanvas(camera, 10.0f);
    NewQuad(Owner(onCamera), 0, 0, 10, 10, material);
    Camera& disabled = NewCamera(true);
    Canvas& onDisabled = NewCameraCanvas(disabled, 10.0f);
    NewQuad(Owner(onDisabled), 0, 0, 10, 10, material);
    // Switched off after its canvas is set up: the canvas still names this camera but must submit
    // nothing to it.
    disabled.SetEnabled(false);

    SubmitWorldSpaceCanvases();
    SubmitCameraSpaceCanvases();

    RendererScene& scene = GetRendererScene();
    ASSERT_EQ(scene.GetIntermediateRenderers().size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        auto* renderer = dynamic_cast<MeshIntermediateRendererWithDistanceSortingOrder*>(
            scene.GetIntermediateRenderers().GetEntries()[i].renderer);
        ASSERT_NE(renderer, nullptr);
        // The batches are numbered from 1 in drawing order. They share one box and sorting key, so
        // this number is what tells them apart.
        EXPECT_EQ(renderer->GetCustomSortOrder(), i + 1);
        EXPECT_EQ(renderer->GetLayer(), 5);
        EXPECT_EQ(renderer->GetSubsetIndex(0), i);
        EXPECT_EQ(renderer->GetMaterialID(3).GetInstanceID(), material);
        EXPECT_EQ(renderer->GetCastShadows(), 0);
        EXPECT_FALSE(renderer->GetReceiveShadows());
        // The subtraction is done in int and gives -2147450877; the conversion wraps it to
        // 2147516419. A higher sorting order therefore gives a higher unsigned key.
        EXPECT_EQ(renderer->GetSortingKey(), uint32_t(3 - 2147450880));
        // The texture travels in the property block, hashed.
        ASSERT_NE(renderer->GetPropertyBlock(), nullptr);
        EXPECT_NE(renderer->GetPropertyBlock()->GetHash(), PropertyBlock::EmptyHash());
        // The whole tree's bounds at the root's matrix.
        const AABB& bounds = renderer->GetTransformInfo().worldAABB;
        EXPECT_EQ(bounds.m_Center, Vector3f(25.0f, 10.0f, 7.0f));
        EXPECT_EQ(bounds.m_Extent, Vector3f(25.0f, 10.0f, 0.0f));
    }
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 1u);
    EXPECT_EQ(disabled.GetIntermediateRenderers().size(), 0u);
    camera.GetIntermediateRenderers().Truncate(0);
}

TEST_F(CanvasDrawingTest, TheFrameRunsTheCanvasSteps)
{
    // Compares function addresses, so a step that is not registered, or registered under another
    // name, is caught without running a frame.
    EXPECT_EQ(GetFrameStep(FrameStep::CanvasFitToScreen), &FitCanvasesToScreen);
    EXPECT_EQ(GetFrameStep(FrameStep::CanvasFollowCamera), &PlaceCameraCanvases);
    EXPECT_EQ(GetFrameStep(FrameStep::CanvasSendWillRender), &SendWillRenderCanvases);
    EXPECT_EQ(GetFrameStep(FrameStep::CanvasBuildWorldSpaceBatches), &SubmitWorldSpaceCanvases);
    EXPECT_EQ(GetFrameStep(FrameStep::CanvasBuildCameraSpaceBatches), &SubmitCameraSpaceCanvases);
    EXPECT_EQ(GetFrameStep(FrameStep::CanvasRenderOverlays), &RenderOverlayCanvases);

    // A camera rendered on request submits the world canvases and its own.
    Camera& camera = NewCamera(true);
    Canvas& world = NewCanvas("World");
    NewQuad(Owner(world), 0, 0, 10, 10, GetDefaultCanvasMaterial()->GetInstanceID());
    Canvas& onCamera = NewCameraCanvas(camera, 10.0f);
    NewQuad(Owner(onCamera), 0, 0, 10, 10, GetDefaultCanvasMaterial()->GetInstanceID());
    // Both canvases end up in the list of the camera that asked. The scene's shared list stays
    // empty, so the world canvas is not left there by this request.
    GetGlobalCallbacks().beginStandaloneCameraRender.Invoke(camera);
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 2u);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().size(), 0u);
    camera.GetIntermediateRenderers().Truncate(0);
}

TEST_F(CanvasDrawingTest, DefaultTextMaterialIsMadeOnceOnTheFontShader)
{
    Material* material = GetDefaultCanvasTextMaterial();
    ASSERT_NE(material, nullptr);
    // The second call must return the same object and not make another.
    EXPECT_EQ(GetDefaultCanvasTextMaterial(), material);
    EXPECT_STREQ(material->GetName(), "Default Text Material");
    EXPECT_STREQ(material->GetShader()->GetName(), "UI/Default Font");
    // Text has its own material because it uses another shader, so the two getters must not share
    // one.
    EXPECT_NE(GetDefaultCanvasMaterial(), material);
}
}  // namespace
