// A seeded particle system frozen by a fast-forward, and two legacy effects
// after thirty frames from freshly seeded generators, drawn by their renderers
// on the OpenGL ES 3 device through a test shader that multiplies a generated
// 4 x 2 sheet by the vertex colour, compared with reviewed pictures: exactly
// inside shapes, within 2 per channel where neighbouring pixels differ.
// TAVIX_UPDATE_GOLDEN=1 writes the pictures instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/Legacy/ParticleRenderer.h"
#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
// Draws particles on a 64 x 64 screen and compares the pixels with stored pictures, so a change in
// simulation, random draws or vertex layout shows up as a mismatch. The fixture swaps in its own
// device, shader scope, job queue and window, and undoes this in reverse. A case builds a camera
// and its effects, advances them by a fixed time, binds the sheet material, sets the camera's
// matrices and passes the channels from SetPass to Render; ExpectScreenMatches then reads the
// screen. The order of random draws is part of the result, so creation and update order matter.
constexpr int kSize = 64;

// The sheet times the vertex colour, opaque.
const char* const kSheetShader = R"(Shader "Test/ParticleSheet" {
    Properties { _MainTex ("Sheet", 2D) = "white" {} }
    SubShader { Pass { Cull Off ZWrite Off ZTest Always
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
out mediump vec2 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
in lowp vec4 vs_COLOR0;
in mediump vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vec4((texture(_MainTex, vs_TEXCOORD0) * vs_COLOR0).rgb, 1.0); }
#endif
"
            }
        }
        Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
    } }
})";

std::string GoldenPath(const char* name)
{
    return std::string(TAVIX_PARTICLE_GOLDEN_DIR) + "/" + name;
}

// A file that cannot be opened gives an empty vector and no error; ExpectScreenMatches turns that
// into a failure naming the path.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Holds what the cases share: the device from the base class, the globals replaced for the case,
// and the objects to destroy. An object a case creates has to be added to m_Objects, or it
// outlives the device.
class ParticleGoldenGLES : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        MakeDevice(kRenderingAPIOpenGLES3, kGLContextLevelESHighest, kSize, kSize);
        // Without a device nothing below is set up. TearDown makes the same check, so the two have
        // to stay in step.
        if (device == nullptr)
            return;
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(device);
        m_Scope = new ShaderAssetScope(BuiltinShaderText("Internal-ErrorShader.shader").c_str());
        m_Global.keywordWordCount = GetShaderGlobalState().keywordWordCount;
        CreateJobQueue(2);
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(kSize), float(kSize)));
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        // The registry lets go of the camera before the camera is destroyed. Objects then go
        // newest first, while the job queue, the shader scope and the device still exist; the
        // device goes last.
        GetRenderRegistry().SetCurrentCamera(nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediate(*it);
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        DestroyJobQueue();
        delete m_Scope;
        if (m_Previous != nullptr)
            SetGfxDevice(m_Previous);
        DestroyDevice();
    }

    // 4 x 2 cells of one colour each, drawn without filtering.
    Texture2D* NewSheet()
    {
        auto* texture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(4, 2, kTexFormatRGBA32, 0, 1, 0));
        texture->SetFilterMode(0);
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(image, 0, 0));
        // Cells by number from the top left: rows are stored bottom-up.
        const uint8_t cells[8][3] = {{255, 255, 255}, {255, 64, 64},  {64, 255, 64},
                                     {64, 64, 255},   {255, 255, 64}, {64, 255, 255},
                                     {255, 64, 255},  {160, 160, 160}};
        for (int cell = 0; cell < 8; ++cell)
        {
            // For cell 5, 1 - 5 / 4 = 0 is the lower row and 5 % 4 = 1 gives byte offset 4. Cells
            // 0 to 3 land in row 1, the upper one.
            uint8_t* texel = image.GetRowPtr(1 - cell / 4) + (cell % 4) * 4;
            texel[0] = cells[cell][0], texel[1] = cells[cell][1], texel[2] = cells[cell][2];
            texel[3] = 255;
        }
        texture->UploadTexture(false);
        return texture;
    }
    // Orthographic, 8 units across, looking down +z from z = -10.
    Camera& NewCamera()
    {
        const char* components[] = {"Transform", "Camera"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", false, 0, components, 2);
        m_Objects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        auto& camera = *static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
        camera.SetOrthographic(true);
        // The size is half the height: 4 units up and 4 down over 64 pixels make 8 pixels per
        // unit.
        camera.SetOrthographicSize(4.0f);
        gameObject.Activate();
        return camera;
    }
    // Seeded: a cone of particles, coloured and sized at random, walking the sheet.
    ParticleSystem& NewSystem()
    {
        const char* components[] = {"Transform", "ParticleSystem"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Particles", true, 0, components, 2);
        m_Objects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(Vector3f(0.0f, -3.0f, 0.0f));
        // A turn of -90 degrees about x carries the emitter's +z onto world +y, so the particles
        // climb the picture from near its bottom edge at y = -4.
        gameObject.GetTransform()->SetRotation(Quaternionf(-0.70710677f, 0.0f, 0.0f, 0.70710677f));
        auto& system = *static_cast<ParticleSystem*>(
            gameObject.QueryComponentExactClass(ClassID(ParticleSystem)));
        system.GetSettings().randomSeed = 1234;
        InitialModule& initial = system.GetInitialModule();
        initial.GetLifeTimeCurve().scalar = 2.0f;
        initial.GetLifeTimeCurve().BuildPolynomials();
        initial.GetSpeedCurve().scalar = 3.0f;
        initial.GetSpeedCurve().BuildPolynomials();
        MinMaxCurve& size = initial.GetSizeCurve();
        size.minMaxState = kMinMaxTwoScalars;  // between 0 and 1.2
        size.scalar = 1.2f;
        size.BuildPolynomials();
        MinMaxCurve& rate = system.GetEmissionModule().GetRate();
        rate.scalar = 20.0f;
        rate.BuildPolynomials();
        UVModule& sheet = system.GetUVModule();
        sheet.SetEnabled(true);
        sheet.tilesX = 4;
        sheet.tilesY = 2;
        sheet.frameOverTime.minMaxState = kMinMaxTwoScalars;  // between 0 and 0.999
        // 0.999 × 8 cells = 7.992, so the highest draw still falls in the last cell and does not
        // reach a full 1.
        sheet.frameOverTime.scalar = 0.999f;
        sheet.frameOverTime.BuildPolynomials();
        // The seeds come from the settings, so this follows the assignment of randomSeed.
        // Otherwise the shape and start values would depend on the state the generators already
        // had, and the picture would differ.
        system.GetShapeModule().ResetSeed(system.GetSettings());
        system.GetInitialModule().ResetSeed(system.GetSettings());
        return system;
    }

    // The screen against the reviewed picture of that name.
    void ExpectScreenMatches(const char* name)
    {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        ASSERT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        // With the variable set the picture is overwritten and nothing is compared, so such a run
        // passes whatever was drawn, and the new picture has to be looked at.
        if (std::getenv("TAVIX_UPDATE_GOLDEN") != nullptr)
        {
            std::vector<uint8_t> png;
            ASSERT_TRUE(EncodePNG(pixels.data(), kSize, kSize, kSize * 4, kTexFormatRGBA32, &png,
                                  [](void* out, const void* bytes, size_t size)
                                  {
                                      auto& vector = *static_cast<std::vector<uint8_t>*>(out);
                                      vector.insert(vector.end(),
                                                    static_cast<const uint8_t*>(bytes),
                                                    static_cast<const uint8_t*>(bytes) + size);
                                  }));
            std::ofstream(GoldenPath(name), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            return;
        }

        const std::vector<uint8_t> file = ReadFile(GoldenPath(name));
        ASSERT_FALSE(file.empty()) << GoldenPath(name);
        PngDecoder decoder;
        decoder.SetMemorySource(file.data(), file.size());
        // The size is checked before decoding because golden is allocated for 64 x 64 pixels and
        // Decode writes its rows at that stride.
        ASSERT_EQ(decoder.GetWidth(), kSize);
        ASSERT_EQ(decoder.GetHeight(), kSize);
        std::vector<uint8_t> golden(pixels.size());
        // Stored top row first: flipped back to rows from the bottom.
        decoder.Decode(golden.data(), kSize * 4, true, kTexFormatRGBA32);
        ASSERT_FALSE(decoder.IsFailed());

        auto at = [](const std::vector<uint8_t>& image, int x, int y, int c)
        { return int(image[(size_t(y) * kSize + size_t(x)) * 4 + size_t(c)]); };
        int mismatches = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                // An edge: some neighbour of the golden pixel differs from it.
                bool edge = false;
                // Edges are looked for in the golden picture and not in the drawn one, so a wrong
                // drawing cannot loosen its own tolerance. Neighbours outside the picture are
                // skipped.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize)
                            continue;
                        for (int c = 0; c < 3; ++c)
                            edge |= at(golden, nx, ny, c) != at(golden, x, y, c);
                    }
                for (int c = 0; c < 3; ++c)
                {
                    const int difference = std::abs(at(pixels, x, y, c) - at(golden, x, y, c));
                    // On an edge a difference of 2 passes and 3 fails; elsewhere 1 already fails.
                    // The count rises for each channel over its limit, while the second half of
                    // the condition stops the messages after ten.
                    if (difference > (edge ? 2 : 0) && mismatches++ < 10)
                        ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": "
                                      << at(pixels, x, y, c) << " against " << at(golden, x, y, c);
                }
            }
        EXPECT_EQ(mismatches, 0);
    }

    GfxDevice* m_Previous = nullptr;
    // Held by pointer because it is built after the device is set and deleted before the device
    // goes, which a plain member could not do.
    ShaderAssetScope* m_Scope = nullptr;
    GraphicsCapsScope m_Caps;
    ShaderGlobalState m_Global;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    std::vector<Object*> m_Objects;
    Rectf m_SavedWindow;
};

TEST_F(ParticleGoldenGLES, ASeededSheetSystemMatchesItsPicture)
{
    Camera& camera = NewCamera();
    ParticleSystem& system = NewSystem();
    // At 20 a second with a 2-second life, about 40 particles are alive after 2.5 seconds, as
    // those from the first half second have died. The check for more than 10 keeps a nearly empty
    // picture from being recorded or matched.
    system.Simulate(true, 2.5f);
    ASSERT_GT(system.GetParticleCount(), 10u);

    Material* material = Material::CreateMaterial(m_Scope->Add(kSheetShader), 0);
    m_Objects.push_back(material);
    material->SetTexture(FastPropertyName::NameToIndex("_MainTex"), NewSheet());

    GetRenderRegistry().SetCurrentCamera(&camera);
    BeginDrawing();
    device->SetProjectionMatrix(camera.GetProjectionMatrix());
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
    // SetPass returns the vertex channels of the pass, and Render needs them to lay out its
    // vertices. Null is caught here, before the pointer is dereferenced.
    const ChannelAssigns* channels = material->SetPass(0, m_Global);
    ASSERT_NE(channels, nullptr);
    system.GetRenderer()->Render(0, *channels);

    ExpectScreenMatches("sheet-particles-es3.png");
}

// Thirty frames of 1/60 s from freshly seeded generators (as after a single
// scene load): camera-facing particles showing 2 x 2 tiles of the sheet over
// their life, and a stretched emitter blowing to the right.
TEST_F(ParticleGoldenGLES, LegacyBillboardsAndAStretchedEmitterMatchTheirPicture)
{
    Camera& camera = NewCamera();
    // The generators are shared, so draws made by earlier tests would shift these effects. They
    // are reseeded once, before either effect exists, so the second effect's values can also
    // depend on how many draws the first one makes.
    for (int g = 0; g < LegacyParticles::kGeneratorCount; ++g)
        LegacyParticles::ReseedGenerator(LegacyParticles::Generator(g));
    const char* components[] = {"Transform", "EllipsoidParticleEmitter", "ParticleAnimator",
                                "ParticleRenderer"};
    std::vector<ParticleRenderer*> renderers;
    for (int effect = 0; effect < 2; ++effect)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("Legacy", true, 0, components, 4);
        m_Objects.push_back(&gameObject);
        auto& emitter = *static_cast<EllipsoidParticleEmitter*>(
            gameObject.QueryComponentExactClass(ClassID(EllipsoidParticleEmitter)));
        auto& renderer = *static_cast<ParticleRenderer*>(
            gameObject.QueryComponentExactClass(ClassID(ParticleRenderer)));
        emitter.minEnergy = 0.4f;
        emitter.maxEnergy = 0.8f;
        // Equal limits take the randomness out of the rate: 40 a second for half a second is about
        // 20 particles per effect, and those given less than 0.5 seconds of energy may be gone by
        // the end.
        emitter.minEmission = emitter.maxEmission = 40.0f;
        emitter.minSize = 0.4f;
        emitter.maxSize = 1.0f;
        if (effect == 0)
        {
            gameObject.GetTransform()->SetPosition(Vector3f(-1.5f, -1.0f, 0.0f));
            emitter.rndVelocity = Vector3f(2.0f, 2.0f, 0.0f);
            // Two by two tiles on a sheet of 4 x 2 cells: one tile covers two cells side by side
            // in a single row.
            renderer.m_UVAnimation.xTile = renderer.m_UVAnimation.yTile = 2;
        }
        else
        {
            gameObject.GetTransform()->SetPosition(Vector3f(0.5f, 2.0f, 0.0f));
            emitter.m_Ellipsoid = Vector3f(0.2f, 0.2f, 0.0f);
            emitter.worldVelocity = Vector3f(4.0f, -1.0f, 0.0f);
            emitter.minSize = emitter.maxSize = 0.3f;
            renderer.m_StretchParticles = ParticleRenderer::kStretched;
            renderer.m_LengthScale = 1.0f;
            renderer.m_VelocityScale = 0.1f;
        }
        // The fields were written directly, so the load hook runs after them to work out the tiles
        // from xTile and yTile. The frame count checked further down depends on this call.
        renderer.OnAfterLoad(kDidLoadFromDisk);  // the tiles
        renderers.push_back(&renderer);
    }
    ScopedVirtualClock clock;
    // The Update after the reset takes the starting time from the virtual clock, so that the first
    // frame of the loop measures 1/60 s and not some longer gap.
    m_Time->ResetTime();
    m_Time->Update();
    for (int frame = 0; frame < 30; ++frame)
    {
        clock.Advance(1.0 / 60.0);
        m_Time->Update();
        UpdateLegacyParticles();
    }
    ASSERT_GT(renderers[0]->GetFrameCount(), 0);

    Material* material = Material::CreateMaterial(m_Scope->Add(kSheetShader), 0);
    m_Objects.push_back(material);
    material->SetTexture(FastPropertyName::NameToIndex("_MainTex"), NewSheet());
    GetRenderRegistry().SetCurrentCamera(&camera);
    BeginDrawing();
    device->SetProjectionMatrix(camera.GetProjectionMatrix());
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
    const ChannelAssigns* channels = material->SetPass(0, m_Global);
    ASSERT_NE(channels, nullptr);
    // The shader is opaque and ignores depth, so later quads cover earlier ones and the stretched
    // effect lies on top. The order of this list shows in the picture.
    for (ParticleRenderer* renderer : renderers)
        renderer->Render(0, *channels);
    ExpectScreenMatches("legacy-particles-es3.png");
}
}  // namespace
