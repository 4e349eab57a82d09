// A scene's look drawn by a camera on the OpenGL ES device: the disc a halo
// makes where it stands (the built-in halo shader and the render settings'
// fall-off texture), the halo of a point light that draws one, and a grey quad made at run time
// under the render settings' exponential fog, and a projector's texture coordinates on that quad,
// each compared with a reviewed picture of the 32 x 32 display; and a lens flare fading in once
// nothing hides it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Camera/Light.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Halo.h"
#include "Runtime/Graphics/LightGraphics.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Projector.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Graphics/Tests/FlareRaycasterDouble.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Tests/ReviewedPicture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
constexpr int kSize = 32;

class SceneLookGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        SetUpFrame(kSize, kSize);
        if (device == nullptr)
            return;
        ASSERT_TRUE(device->CreateOffscreenDisplay(kSize, kSize));
        CreateBuiltinTextures();
        m_Scope->Add(BuiltinShaderText("Internal-Halo.shader"));
        m_PreviousSettings = GetManagerPtrFromContext(kRenderSettingsSlot);
        m_PreviousHalos = GetManagerPtrFromContext(kHaloManagerSlot);
        m_Settings = NewObjectOfClass<RenderSettings>();
        m_Settings->Reset();
        SetManagerInContext(kRenderSettingsSlot, m_Settings);
        m_Halos = NewObjectOfClass<HaloManager>();
        SetManagerInContext(kHaloManagerSlot, m_Halos);
        m_Settings->OnAfterLoad(kDefaultAwakeFromLoad);
        m_Halos->OnAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (Material* material : {GetHaloMaterial(), GetFlareMaterial()})
                if (material != nullptr)
                    DestroySingleObject(material);
            SetManagerInContext(kHaloManagerSlot, m_PreviousHalos);
            SetManagerInContext(kRenderSettingsSlot, m_PreviousSettings);
            DestroySingleObject(m_Halos);
            DestroySingleObject(m_Settings);
            CleanupBuiltinTextures();
        }
        CameraFrameGLESTest::TearDown();
    }

    std::vector<uint8_t> RenderFrame()
    {
        device->BeginFrame();
        GetFrameStep(FrameStep::RenderCameras)();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        device->EndFrame();
        return pixels;
    }

    // A grey quad of half size 4 at the origin facing the camera, drawn
    // with a fixed-function pass.
    void AddGreyQuad()
    {
        Material* grey =
            Material::CreateMaterial(m_Scope->Add("Shader \"Test/Grey\" { SubShader { Pass { Cull "
                                                  "Off Color (0.5, 0.5, 0.5, 1) } } }"),
                                     0);
        m_Objects.push_back(grey);
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        const Vector3f vertices[] = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}};
        const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(vertices, 4);
        EXPECT_TRUE(mesh->SetTrianglesChecked(triangles, 6, 0));
        mesh->RecalculateBounds();
        const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
        GameObject& quad = CreateGameObjectWithHideFlags("Quad", true, 0, components, 3);
        m_Objects.push_back(&quad);
        static_cast<MeshFilter*>(quad.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(mesh);
        static_cast<MeshRenderer*>(quad.QueryComponentExactClass(ClassID(MeshRenderer)))
            ->SetMaterialAt(grey, 0);
        Renderer::UpdateDirtyRenderers();
    }

    // Differences from the reviewed picture fail the test; the frame is kept
    // under the name when it differs.
    void ExpectReviewed(const std::vector<uint8_t>& frame, const char* name)
    {
        const std::vector<uint8_t> reviewed = ReadReviewedPicture(
            std::string(TAVIX_FIXED_FUNCTION_GOLDEN_DIR "/") + name, kSize, kSize);
        const std::vector<PictureDifference> differences =
            reviewed.empty() ? std::vector<PictureDifference>{{0, 0, 0, 0, 0}}
                             : PictureDifferences(frame, reviewed, kSize, kSize, 2);
        EXPECT_FALSE(reviewed.empty()) << name << " cannot be read";
        for (size_t i = 0; i < differences.size() && i < 10; ++i)
            ADD_FAILURE() << "pixel " << differences[i].x << ", " << differences[i].y << " channel "
                          << differences[i].channel << ": " << differences[i].actual << " vs "
                          << differences[i].expected;
        if (!differences.empty())
            KeepPicture(frame, kSize, kSize, name);
    }

    RenderSettings* m_Settings = nullptr;
    HaloManager* m_Halos = nullptr;
    Object* m_PreviousSettings = nullptr;
    Object* m_PreviousHalos = nullptr;
};

TEST_P(SceneLookGLES, AHaloGlowsWhereItStands)
{
    if (device == nullptr)
        return;
    NewCamera();  // 8 pixels a unit
    // Warm, one unit in radius, left of the centre.
    const int handle = m_Halos->AddHalo();
    m_Halos->UpdateHalo(handle, ColorRGBA32(255, 200, 64, 255), 1u, Vector3f(-0.5f, 0.0f, 0.0f),
                        1.0f);
    const std::vector<uint8_t> frame = RenderFrame();

    auto pixel = [&frame](int x, int y) { return &frame[(size_t(y) * kSize + x) * 4]; };
    // Brightest in the middle, dark at the rim and on the other side.
    EXPECT_GT(pixel(12, 16)[0], 200);
    EXPECT_LT(pixel(12, 16)[2], pixel(12, 16)[0]);
    EXPECT_EQ(pixel(28, 16)[0], 0);
    EXPECT_EQ(pixel(12, 30)[0], 0);

    ExpectReviewed(frame, "halo.png");
}

TEST_P(SceneLookGLES, APointLightDrawsItsHaloWhereTheLightIs)
{
    if (device == nullptr)
        return;
    InstallLightGraphicsHooks();
    NewCamera();
    // Warm, range 2: a halo of the settings' strength 0.5 times the range,
    // right of the centre.
    const char* components[] = {"Transform", "Light"};
    GameObject& lamp = CreateGameObjectWithHideFlags("Lamp", false, 0, components, 2);
    m_Objects.push_back(&lamp);
    lamp.GetTransform()->SetPosition(Vector3f(0.75f, 0.25f, 0.0f));
    auto& light = *static_cast<Light*>(lamp.QueryComponentExactClass(ClassID(Light)));
    light.SetColor(ColorRGBA(1.0f, 0.8f, 0.25f, 1.0f));
    light.SetRange(2.0f);
    light.SetDrawHalo(true);
    lamp.Activate();
    ASSERT_EQ(m_Halos->GetHalos().size(), 1u);
    const std::vector<uint8_t> frame = RenderFrame();

    auto pixel = [&frame](int x, int y) { return &frame[(size_t(y) * kSize + x) * 4]; };
    EXPECT_GT(pixel(22, 16)[0], 100);
    EXPECT_EQ(pixel(4, 16)[0], 0);
    ExpectReviewed(frame, "light-halo.png");
}

TEST_P(SceneLookGLES, AGreyQuadUnderExponentialFog)
{
    if (device == nullptr)
        return;
    // Perspective: fixed-function fog reads the clip-space depth.
    NewCamera().SetOrthographic(false);
    AddGreyQuad();

    // Ten units from the camera: e^(-0.05 × 10) of the grey, the rest blue.
    m_Settings->m_FogMode = RenderSettings::kFogExp;
    m_Settings->m_FogDensity = 0.05f;
    m_Settings->m_FogColor = ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f);
    m_Settings->SetFogEnabled(true);
    const std::vector<uint8_t> fogged = RenderFrame();
    m_Settings->SetFogEnabled(false);
    const std::vector<uint8_t> clear = RenderFrame();

    auto pixel = [](const std::vector<uint8_t>& frame, int x, int y)
    { return &frame[(size_t(y) * kSize + x) * 4]; };
    EXPECT_NEAR(pixel(clear, 16, 16)[0], 128, 1);
    EXPECT_NEAR(pixel(clear, 16, 16)[2], 128, 1);
    EXPECT_LT(pixel(fogged, 16, 16)[0], 120);
    EXPECT_GT(pixel(fogged, 16, 16)[2], 136);
    EXPECT_EQ(pixel(fogged, 2, 2)[2], 0);  // outside the quad: the clear colour
    ExpectReviewed(fogged, "fog.png");
}

// Red and green from the projector's texture coordinates where it lands, the
// rest left out, over the surface beneath.
const char* const kProjectedShader = R"(Shader "Test/Projected" {
 SubShader { Pass { Cull Off ZWrite Off ZTest LEqual
  Program "vp" {
   SubProgram "gles " { Bind "vertex" Vertex "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
varying highp vec4 xlv_PROJECTED;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_PROJECTED = _Projector * _glesVertex; }
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_PROJECTED;
void main() {
    highp vec2 uv = xlv_PROJECTED.xy / xlv_PROJECTED.w;
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) discard;
    gl_FragColor = vec4(uv, 0.0, 1.0);
}
#endif
" }
   SubProgram "gles3 " { Bind "vertex" Vertex "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
out highp vec4 vs_PROJECTED;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; vs_PROJECTED = _Projector * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec4 vs_PROJECTED;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec2 uv = vs_PROJECTED.xy / vs_PROJECTED.w;
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) discard;
    SV_Target0 = vec4(uv, 0.0, 1.0);
}
#endif
" } }
  Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3 " { "!!GLES3" } }
 } } })";

TEST_P(SceneLookGLES, AProjectorsTextureCoordinatesLandOnTheQuad)
{
    if (device == nullptr)
        return;
    NewCamera().SetOrthographic(false);
    AddGreyQuad();
    Material* projected = Material::CreateMaterial(m_Scope->Add(kProjectedShader), 0);
    m_Objects.push_back(projected);
    const char* components[] = {"Transform", "Projector"};
    GameObject& object = CreateGameObjectWithHideFlags("Projector", false, 0, components, 2);
    m_Objects.push_back(&object);
    object.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -5.0f));
    auto& projector = *static_cast<Projector*>(object.QueryComponentExactClass(ClassID(Projector)));
    projector.m_Orthographic = true;
    projector.m_OrthographicSize = 2.0f;
    projector.m_Material = PPtr<Material>(projected);
    object.Activate();

    const std::vector<uint8_t> frame = RenderFrame();
    auto pixel = [&frame](int x, int y) { return &frame[(size_t(y) * kSize + x) * 4]; };
    // The projector's square of half size 2 in the middle: u and v rising to
    // the right and up; grey around it.
    EXPECT_LT(pixel(13, 13)[0], pixel(18, 13)[0]);
    EXPECT_LT(pixel(13, 13)[1], pixel(13, 18)[1]);
    EXPECT_NEAR(pixel(6, 16)[2], 128, 1);
    ExpectReviewed(frame, "projector.png");
}

TEST_P(SceneLookGLES, ALensFlareFadesInOverTheFramesItsFadeSpeedGives)
{
    if (device == nullptr)
        return;
    m_Scope->Add(BuiltinShaderText("Internal-Flare.shader"));
    FlareRaycasterDouble raycaster;
    raycaster.hidden = true;
    // Frames of a quarter second.
    ScopedVirtualClock clock;
    auto& time = *static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    for (int i = 0; i < 8 && time.GetDeltaTime() != 0.25f; ++i)
    {
        clock.Advance(0.25);
        time.Update();
    }
    ASSERT_EQ(time.GetDeltaTime(), 0.25f);

    Camera& camera = NewCamera();
    ASSERT_NE(AddComponent(camera.GetGameObject(), ClassID(FlareLayer), nullptr), nullptr);
    // A white texture's flare: at the source a warm square that grows with the
    // brightness, mirrored across the centre a small one of fixed size.
    Flare* flare = NewObjectOfClass<Flare>();
    m_Objects.push_back(flare);
    flare->Reset();
    flare->m_FlareTexture = PPtr<Texture>(GetWhiteTexture());
    flare->m_TextureLayout = 2;
    flare->m_UseFog = false;
    flare->m_Elements.assign(2, FlareElement{});
    flare->m_Elements[0].m_Size = 10.0f;  // a half size of 1 unit at full brightness
    flare->m_Elements[0].m_Color = ColorRGBA(1.0f, 0.75f, 0.5f, 1.0f);
    flare->m_Elements[1].m_Position = 2.0f;
    flare->m_Elements[1].m_Size = 5.0f;
    flare->m_Elements[1].m_Zoom = false;
    flare->m_Elements[1].m_UseLightColor = false;
    const char* components[] = {"Transform", "LensFlare"};
    GameObject& source = CreateGameObjectWithHideFlags("Sun", false, 0, components, 2);
    m_Objects.push_back(&source);
    source.GetTransform()->SetPosition(Vector3f(1.0f, 0.5f, 0.0f));
    auto& lens = *static_cast<LensFlare*>(source.QueryComponentExactClass(ClassID(LensFlare)));
    lens.m_Flare = PPtr<Flare>(flare);
    lens.m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    lens.m_FadeSpeed = 1.0f;
    source.Activate();

    auto frame = [&]
    {
        clock.Advance(0.25);
        time.Update();
        return RenderFrame();
    };
    auto red = [](const std::vector<uint8_t>& pixels, int x, int y)
    { return int(pixels[(size_t(y) * kSize + x) * 4]); };
    // Hidden: nothing drawn.
    const std::vector<uint8_t> hidden = frame();
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), 0), kSize * kSize * 3);
    // Seen: full after 1 / fade speed = 1 s, four frames, brighter each frame.
    raycaster.hidden = false;
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back(frame());
    // The source's square around pixel (24, 20); the mirrored one at (8, 12).
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_GT(red(frames[size_t(i)], 24, 20), red(frames[size_t(i) - 1], 24, 20)) << i;
        EXPECT_GT(red(frames[size_t(i)], 8, 12), red(frames[size_t(i) - 1], 8, 12)) << i;
    }
    EXPECT_EQ(frames[4], frames[3]);
    // At half brightness the source's square is half as wide: its edge
    // pixel (29, 20) lights only at full.
    EXPECT_EQ(red(frames[1], 29, 20), 0);
    EXPECT_GT(red(frames[3], 29, 20), 200);
    ExpectReviewed(frames[1], "flare-half.png");
    ExpectReviewed(frames[3], "flare.png");
}

// A screenshot of factor 2 of a 16 x 16 window equals the same scene
// rendered once into a 32 x 32 one: a small grey square whose edges fall
// inside pixels, and a halo's soft disc.
TEST_P(SceneLookGLES, AScreenshotOfFactorTwoEqualsTheSceneRenderedAtTwiceTheSize)
{
    if (device == nullptr)
        return;
    NewCamera();
    AddGreyQuad();
    GameObject& quad = static_cast<GameObject&>(*m_Objects.back());
    quad.GetTransform()->SetLocalScale(Vector3f(0.15f, 0.15f, 1.0f));
    quad.GetTransform()->SetPosition(Vector3f(0.3f, -0.2f, 0.0f));
    const int handle = m_Halos->AddHalo();
    m_Halos->UpdateHalo(handle, ColorRGBA32(255, 200, 64, 255), 1u, Vector3f(-0.6f, 0.5f, 0.0f),
                        0.8f);
    const std::vector<uint8_t> native = RenderFrame();

    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 16.0f, 16.0f));
    // A folder of this test's own: the ES2 and ES3 runs may write at the same time.
    const TestTempDirectory folder;
    const std::string path = folder / "factor2.png";
    device->BeginFrame();
    RequestScreenshot(path.c_str(), 2);
    TakePendingScreenshot();
    device->EndFrame();
    WaitForScreenshotWriter();
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(kSize), float(kSize)));
    const std::vector<uint8_t> large = ReadReviewedPicture(path, kSize, kSize);
    ASSERT_EQ(large.size(), native.size());
    int differing = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(large[(size_t(y) * kSize + x) * 4 + c]) -
                             int(native[(size_t(y) * kSize + x) * 4 + c])) > 2 &&
                    differing++ < 10)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c;
    EXPECT_EQ(differing, 0);
    EXPECT_GT(native[(size_t(14) * kSize + 18) * 4], 100);  // the square is there
}

TAVIX_INSTANTIATE_GLES_VERSIONS(SceneLookGLES);
}  // namespace
