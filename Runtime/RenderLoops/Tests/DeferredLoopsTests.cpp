// The deferred loops on a recording device. Light pre-pass: the base pass
// into the normals texture, the final pass into the camera's target (the
// image-filter texture on the deferred paths), the objects without a light
// pre-pass sub-shader drawn forward afterwards in sorted order, the fake light
// buffer without lights and the base pass's stencil. Deferred shading: the
// G-buffer pass, its left-overs, the clear of a camera that clears nothing,
// an HDR camera's three G-buffer textures without a final pass, and the
// normals the lights read.

#include <algorithm>
#include <cstdio>
#include <optional>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/RenderLoops/Tests/CameraRenderFixture.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
class LightPrePassLoopTest : public CameraRenderTest
{
protected:
    LightPrePassLoopTest()
    {
        s_TraceDrawTarget = true;
        AllowRenderTexturesForTests();
        GetGraphicsCaps().supportsLegacyDeferredPath = true;
        // The deferred paths render through the image-filter texture and copy
        // it to the screen.
        m_Scope.Add("Shader \"Hidden/BlitCopy\" { SubShader { Pass { } } }");
    }
    ~LightPrePassLoopTest() override
    {
        GetRenderRegistry().SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAllTextures();
    }

    Camera& NewDeferredCamera()
    {
        Camera& camera = NewClearingCamera();
        camera.SetOrthographic(false);
        camera.SetRenderingPath(kRenderPathPrePass);
        return camera;
    }

    static std::string PublishedTexture(const char* property)
    {
        const Shadron::TexEnv* slot = GetShaderGlobalState().globalProperties.FindTexEnv(
            FastPropertyName::NameToIndex(property));
        return slot != nullptr && slot->texture != nullptr ? slot->texture->GetName() : "";
    }
};

TEST_F(LightPrePassLoopTest, BaseAndFinalPassesThenTheLeftOversForward)
{
    Camera& camera = NewDeferredCamera();  // at z = -10 looking down +z
    Material* deferred = NewMaterial("Deferred", "Geometry", {"PrePassBase", "PrePassFinal"});
    Material* forward = NewMaterial("Forward", "Geometry", {"ForwardBase"});
    AddRenderer("far left over", Vector3f(0.0f, 0.0f, 6.0f), {forward});
    AddRenderer("lit", Vector3f(1.0f, 0.0f, 0.0f), {deferred});
    AddRenderer("near left over", Vector3f(-1.0f, 0.0f, 0.0f), {forward});

    CullAndRender(camera);

    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw lit @Deferred NormalsSpec",
                                                 "draw lit @ImageEffects Temp",
                                                 "draw near left over @ImageEffects Temp",
                                                 "draw far left over @ImageEffects Temp"}));
    const RenderLoop& loop = camera.GetRenderLoop();
    EXPECT_EQ(loop.opaque.size(), 3u);
}

TEST_F(LightPrePassLoopTest, WithoutLightsTheFinalPassReadsAWhiteFakeLightBuffer)
{
    Camera& camera = NewDeferredCamera();
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f),
                {NewMaterial("Deferred", "Geometry", {"PrePassBase", "PrePassFinal"})});
    CullAndRender(camera);
    EXPECT_EQ(PublishedTexture("_LightBuffer"), "Fake Light Buffer");
    EXPECT_EQ(PublishedTexture("_CameraNormalsTexture"), "") << "no light pass ran";
    EXPECT_NE(std::find(s_Trace.begin(), s_Trace.end(), "Clear 1 1"), s_Trace.end())
        << "cleared to white";
}

TEST_F(LightPrePassLoopTest, TheBasePassNeverWritesStencilBitFour)
{
    Camera& camera = NewDeferredCamera();
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f),
                {NewMaterial("Deferred", "Geometry", {"PrePassBase", "PrePassFinal"})});
    CullAndRender(camera);
    bool replaces = false;
    for (const EngineString& call : device.GetCalls("CreateStencilState"))
    {
        const std::string text = call.c_str();
        // The record's bytes in hex: enable, read mask, write mask, ...
        const size_t open = text.find('{');
        unsigned enable = 0, read = 0, write = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + open + 1, "%2x%2x%2x", &enable, &read, &write), 3)
            << text;
        if (enable != 0)
        {
            replaces = true;
            EXPECT_EQ(write & 16, 0) << text;
        }
    }
    EXPECT_TRUE(replaces) << "the base pass sets its stencil";
}
TEST_F(LightPrePassLoopTest, ALightAddsIntoTheLightBufferThatTheFinalPassReads)
{
    Camera& camera = NewDeferredCamera();
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f),
                {NewMaterial("Deferred", "Geometry", {"PrePassBase", "PrePassFinal"})});
    // The graphics settings' light pre-pass shader: two passes.
    Object* previous = GetManagerPtrFromContext(kGraphicsSettingsSlot);
    {
        ScopedManager<GraphicsSettings> settings(kGraphicsSettingsSlot);
        settings->m_LegacyDeferred.m_Shader =
            PPtr<Object>(m_Scope.Add(ShaderText("LightPass", "Geometry", {"Always", "Always"})));
        NewLightObject(m_GameObjects, kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f),
                       Quaternionf::Identity());
        CullAndRender(camera);
    }
    SetManagerInContext(kGraphicsSettingsSlot, previous);
    EXPECT_EQ(PublishedTexture("_LightBuffer"), "Light Buffer");
    EXPECT_EQ(PublishedTexture("_CameraNormalsTexture"), "Deferred NormalsSpec");
    EXPECT_NE(std::find(s_Trace.begin(), s_Trace.end(), "Clear 1 1"), s_Trace.end())
        << "the light buffer starts white";
}
// The depth texture the lights read: on OpenGL ES 3 the camera's depth buffer
// copied into "Deferred Depth"; on OpenGL ES 2, which cannot copy it, the
// deferred objects drawn again into "Deferred BasePassDepth". The left-overs
// join it before the lights only when the camera asks for a depth texture.
TEST_F(LightPrePassLoopTest, LeftOversJoinTheDepthBeforeTheLightsWhenTheCameraAsksForIt)
{
    GetGraphicsCaps().supportsDepthStencilRenderTextures = true;
    Camera& camera = NewDeferredCamera();
    AddRenderer("lit", Vector3f(1.0f, 0.0f, 0.0f),
                {NewMaterial("Deferred", "Geometry", {"PrePassBase", "PrePassFinal"})});
    AddRenderer("left over", Vector3f(-1.0f, 0.0f, 0.0f),
                {NewMaterial("Forward", "Geometry", {"ForwardBase", "ShadowCaster"})});
    const struct
    {
        int renderer;
        const char* depthTexture;
        const char* leftOverTarget;
    } devices[] = {
        {kGfxRendererOpenGLES3x, "Deferred Depth", "@Deferred NormalsSpec"},
        {kGfxRendererOpenGLES20, "Deferred BasePassDepth", "@Deferred BasePassDepth"},
    };
    // The depth texture slots (5 and 6) while the render is in progress.
    std::string seenDepth;
    AddRenderable("depth watch", 3000).onRender = [&]
    {
        for (int slot : {5, 6})
            if (Object* texture = camera.GetRenderLoop().GetTempTexture(slot))
                seenDepth += texture->GetName();
    };
    for (const auto& kind : devices)
        for (int mode : {0, int(kDepthTextureModeDepth)})
        {
            SCOPED_TRACE(std::string(kind.depthTexture) + ", mode " + std::to_string(mode));
            device.SetRendererKind(kind.renderer);
            camera.SetDepthTextureMode(mode);
            s_Trace.clear();
            seenDepth.clear();
            CullAndRender(camera);
            EXPECT_EQ(seenDepth, kind.depthTexture);
            const std::vector<std::string> draws = Draws();
            const auto drawn = [&draws](const std::string& draw)
            { return std::find(draws.begin(), draws.end(), draw) != draws.end(); };
            EXPECT_EQ(drawn("draw left over " + std::string(kind.leftOverTarget)), mode != 0);
            EXPECT_EQ(drawn("draw lit @Deferred BasePassDepth"),
                      kind.renderer == kGfxRendererOpenGLES20);
        }
    device.SetRendererKind(kGfxRendererNone);
}

// A deferred shading camera with the graphics settings' deferred shader of
// two passes (lights, final copy).
class DeferredShadingLoopTest : public LightPrePassLoopTest
{
protected:
    DeferredShadingLoopTest() : m_PreviousSettings(GetManagerPtrFromContext(kGraphicsSettingsSlot))
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsDeferredShadingPath = true;
        caps.supportsMixedBitDepthMRTs = true;
        m_Settings.emplace(kGraphicsSettingsSlot);
        (*m_Settings)->m_Deferred.m_Shader = PPtr<Object>(
            m_Scope.Add(ShaderText("DeferredShading", "Geometry", {"Always", "Always"})));
    }
    ~DeferredShadingLoopTest() override
    {
        m_Settings.reset();
        SetManagerInContext(kGraphicsSettingsSlot, m_PreviousSettings);
    }

    Camera& NewDeferredShadingCamera()
    {
        Camera& camera = NewDeferredCamera();
        camera.SetRenderingPath(kRenderPathDeferred);
        return camera;
    }
    Material* GBufferMaterial() { return NewMaterial("GBuffer", "Geometry", {"Deferred"}); }

    // The G-buffer textures of the render in progress, seen at queue 3000.
    void WatchGBuffer(Camera& camera)
    {
        AddRenderable("G-buffer watch", 3000).onRender = [this, &camera]
        {
            m_GBuffer.clear();
            for (int slot = 10; slot < 14; ++slot)
                if (Object* texture = camera.GetRenderLoop().GetTempTexture(slot))
                    m_GBuffer.push_back(texture);
        };
    }

    Object* m_PreviousSettings;
    std::optional<ScopedManager<GraphicsSettings>> m_Settings;
    std::vector<Object*> m_GBuffer;
};

TEST_F(DeferredShadingLoopTest, TheGBufferPassThenTheLeftOversForward)
{
    Camera& camera = NewDeferredShadingCamera();
    Material* forward = NewMaterial("Forward", "Geometry", {"ForwardBase"});
    AddRenderer("far left over", Vector3f(0.0f, 0.0f, 6.0f), {forward});
    AddRenderer("lit", Vector3f(1.0f, 0.0f, 0.0f), {GBufferMaterial()});
    AddRenderer("near left over", Vector3f(-1.0f, 0.0f, 0.0f), {forward});
    WatchGBuffer(camera);
    CullAndRender(camera);

    EXPECT_EQ(Draws(), (std::vector<std::string>{
                           "draw lit @Deferred GBuffer", "draw near left over @ImageEffects Temp",
                           "draw far left over @ImageEffects Temp", "renderable G-buffer watch"}));
    ASSERT_EQ(m_GBuffer.size(), 4u);
    // The lights read the third target as the normals.
    const Shadron::TexEnv* normals = GetShaderGlobalState().globalProperties.FindTexEnv(
        FastPropertyName::NameToIndex("_CameraNormalsTexture"));
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->texture, m_GBuffer[2]);
    EXPECT_EQ(PublishedTexture("_LightBuffer"), "Deferred GBuffer") << "the final pass ran";
}

TEST_F(DeferredShadingLoopTest, ACameraThatClearsNothingKeepsItsDepthAndStencil)
{
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f), {GBufferMaterial()});
    struct Case
    {
        int clearFlags;
        const char* gbufferClear;
    } cases[] = {{kCameraClearNothing, "Clear 1 0"}, {kCameraClearSolidColor, "Clear 7 0"}};
    Camera& camera = NewDeferredShadingCamera();
    for (const Case& c : cases)
    {
        camera.SetClearFlags(c.clearFlags);
        s_Trace.clear();
        CullAndRender(camera);
        EXPECT_NE(std::find(s_Trace.begin(), s_Trace.end(), c.gbufferClear), s_Trace.end())
            << c.clearFlags;
    }
}

TEST_F(DeferredShadingLoopTest, HDRCamerasMakeThreeTargetsAndNoFinalPass)
{
    Camera& camera = NewDeferredShadingCamera();
    camera.SetHDR(true);
    ASSERT_TRUE(camera.IsHDREnabled());
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f), {GBufferMaterial()});
    WatchGBuffer(camera);
    const int lightBuffer = FastPropertyName::NameToIndex("_LightBuffer");
    GetShaderGlobalState().globalProperties.SetTextureWithScaleOffset(
        lightBuffer, GetBlackTexture(), 1.0f, 1.0f, 0.0f, 0.0f);
    CullAndRender(camera);
    EXPECT_EQ(m_GBuffer.size(), 3u);
    for (Object* texture : m_GBuffer)
        EXPECT_STREQ(texture->GetName(), "Deferred GBuffer");
    EXPECT_EQ(GetShaderGlobalState().globalProperties.FindTexEnv(lightBuffer)->texture,
              GetBlackTexture())
        << "no final pass published the lighting target";
}

// A camera that asks for it gets its stencil cleared to 0 once its lights
// are drawn: on the light pre-pass path before the final pass draws the
// objects again, on the deferred shading path at the end.
TEST_F(DeferredShadingLoopTest, TheStencilIsClearedAfterTheLightsWhenTheCameraAsks)
{
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f),
                {NewMaterial("Both", "Geometry", {"PrePassBase", "PrePassFinal", "Deferred"})});
    const struct
    {
        int path;
        const char* firstDraw;
        const char* finalDraw;  // null: none after the lights
    } paths[] = {
        {kRenderPathPrePass, "draw lit @Deferred NormalsSpec", "draw lit @ImageEffects Temp"},
        {kRenderPathDeferred, "draw lit @Deferred GBuffer", nullptr},
    };
    Camera& camera = NewDeferredShadingCamera();
    for (const auto& p : paths)
        for (bool clear : {false, true})
        {
            SCOPED_TRACE(std::string(p.firstDraw) + (clear ? ", clearing" : ""));
            camera.SetRenderingPath(p.path);
            camera.SetClearStencilAfterLighting(clear);
            s_Trace.clear();
            CullAndRender(camera);
            const auto at = [](const std::string& entry)
            { return std::find(s_Trace.begin(), s_Trace.end(), entry) - s_Trace.begin(); };
            const auto clears = std::count(s_Trace.begin(), s_Trace.end(), "Clear 4 0");
            ASSERT_EQ(clears, clear ? 1 : 0);
            ASSERT_LT(at(p.firstDraw), std::ptrdiff_t(s_Trace.size()));
            if (!clear)
                continue;
            EXPECT_LT(at(p.firstDraw), at("Clear 4 0"));
            if (p.finalDraw != nullptr)
            {
                EXPECT_LT(at("Clear 4 0"), at(p.finalDraw));
            }
        }
}

// A camera asking for a depth-normals texture gets "Camera DepthNormals",
// made from either path's own buffers by the combine shader (while it draws,
// seen at queue 3000); without that shader it gets none.
TEST_F(DeferredShadingLoopTest, DepthNormalsComeFromTheCombineShader)
{
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f),
                {NewMaterial("Both", "Geometry", {"PrePassBase", "PrePassFinal", "Deferred"})});
    Camera& camera = NewDeferredShadingCamera();
    camera.SetDepthTextureMode(kDepthTextureModeDepthNormals);
    std::string seen;
    AddRenderable("depth normals watch", 3000).onRender = [&]
    {
        Object* texture = camera.GetRenderLoop().GetTempTexture(4);
        seen = texture != nullptr ? texture->GetName() : "";
        seen += " " + PublishedTexture("_CameraDepthNormalsTexture");
    };
    for (bool combine : {false, true})
    {
        if (combine)
            m_Scope.Add(
                "Shader \"Hidden/Internal-CombineDepthNormals\" { SubShader { Pass { } } }");
        for (int path : {int(kRenderPathPrePass), int(kRenderPathDeferred)})
        {
            SCOPED_TRACE(std::to_string(path) + (combine ? " with the shader" : ""));
            GetShaderGlobalState().globalProperties.SetTexture(
                FastPropertyName::NameToIndex("_CameraDepthNormalsTexture"), nullptr);
            camera.SetRenderingPath(path);
            seen.clear();
            CullAndRender(camera);
            EXPECT_EQ(seen, combine ? "Camera DepthNormals Camera DepthNormals" : " ");
        }
    }
}

TEST_F(DeferredShadingLoopTest, WithoutTheDeferredShaderNothingOfTheOpaqueListIsDrawn)
{
    (*m_Settings)->m_Deferred.m_Shader = PPtr<Object>();
    Camera& camera = NewDeferredShadingCamera();
    AddRenderer("lit", Vector3f(0.0f, 0.0f, 0.0f), {GBufferMaterial()});
    CullAndRender(camera);
    EXPECT_TRUE(Draws().empty());
}
}  // namespace
