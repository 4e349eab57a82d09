// A camera renders on the OpenGL ES device through the frame's camera hook:
// it clears the 8 x 4 display and draws an opaque quad and a transparent quad
// blended over it, read back from the display; a camera's depth texture holds
// a quad's depth, read back through a shader that writes it as colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// A quad of the given half size around the renderer's position.
class QuadRenderer : public BaseRenderer
{
public:
    // The centre places the quad in the world and goes no further than UpdateTransformInfo; the
    // vertices in Render stay around the origin. The scene handle is not known yet, so it keeps
    // its -1 until AddQuad stores one.
    QuadRenderer(const Vector3f& center, const Vector2f& halfSize, Material* material)
        : BaseRenderer(kRendererMesh), m_Center(center), m_HalfSize(halfSize), m_Material(material)
    {
    }
    // Draws in local space and relies on the world matrix from UpdateTransformInfo to move the
    // quad to its centre. The subset index is ignored because there is one material. The channels
    // passed in must reach ImmediateBegin, since they say which vertex inputs the bound shader
    // reads.
    void Render(int, const ChannelAssigns& channels) override
    {
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBegin(kPrimitiveQuads, &channels);
        device.ImmediateVertex(-m_HalfSize.x, -m_HalfSize.y, 0.0f);
        device.ImmediateVertex(m_HalfSize.x, -m_HalfSize.y, 0.0f);
        device.ImmediateVertex(m_HalfSize.x, m_HalfSize.y, 0.0f);
        device.ImmediateVertex(-m_HalfSize.x, m_HalfSize.y, 0.0f);
        device.ImmediateEnd();
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterialID(int) const override { return m_Material; }
    // The world box sits around the centre and the local box around the origin, and both must
    // match what Render draws, or culling would judge a different shape. The depth half extent of
    // 0.5 keeps the box from being flat, although the quad itself has no thickness.
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(m_Center);
        m_TransformInfo.worldAABB = AABB(m_Center, Vector3f(m_HalfSize.x, m_HalfSize.y, 0.5f));
        m_TransformInfo.localAABB =
            AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(m_HalfSize.x, m_HalfSize.y, 0.5f));
        m_TransformInfo.transformType = 0;
    }
    // Keeps the handle the scene knows this renderer by; TearDown needs it to take the renderer
    // out again.
    void SetSceneHandle(int handle) override { m_Handle = handle; }
    int GetHandle() const { return m_Handle; }

private:
    Vector3f m_Center;
    Vector2f m_HalfSize;
    PPtr<Material> m_Material;
    int m_Handle = -1;
};

// Owns the quads that a test puts into the global renderer scene, so that no test leaves a
// renderer behind for the next one.
class CameraRenderGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override { SetUpFrame(8, 4); }
    // The order matters: renderers leave the scene first, then they are freed, and the base class
    // takes down the frame last. Without a device nothing was added, but the base teardown still
    // has to run.
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (auto& renderer : m_Renderers)
                GetRendererScene().RemoveRenderer(renderer->GetHandle());
            m_Renderers.clear();
        }
        CameraFrameGLESTest::TearDown();
    }

    // Builds a one-pass material whose render state is the given text and whose output is the
    // _Color property. The queue decides when the camera draws it: lower numbers come first, so
    // 2000 is drawn before 3000.
    Material* NewMaterial(const char* state, const ColorRGBA& color, int queue)
    {
        Material* material = Material::CreateMaterial(m_Scope->Add(TestShader(state, "_Color")), 0);
        material->SetColor(FastPropertyName::NameToIndex("_Color"), color);
        material->SetCustomRenderQueue(queue);
        m_Objects.push_back(material);
        return material;
    }
    // The renderer is stored before it is registered, so the scene refers to an object that
    // already has an owner. The handle AddRenderer returns is written back into the renderer for
    // TearDown.
    void AddQuad(const Vector3f& center, const Vector2f& halfSize, Material* material)
    {
        m_Renderers.push_back(std::make_unique<QuadRenderer>(center, halfSize, material));
        m_Renderers.back()->SetSceneHandle(GetRendererScene().AddRenderer(*m_Renderers.back()));
    }

    // Held by pointer because the scene is given a reference to each renderer: when the vector
    // grows, the pointers move but the renderers keep their addresses.
    std::vector<std::unique_ptr<QuadRenderer>> m_Renderers;
};

TEST_P(CameraRenderGLES, OpaqueThenTransparentQuadsThroughTheFrameHook)
{
    if (device == nullptr)
        return;
    NewCamera();
    // Red over x -3..1, blue at half alpha over x -1..3; both y -1..1, that is
    // pixels 1..4 and 3..6 of rows 1 and 2.
    AddQuad(Vector3f(-1.0f, 0.0f, 0.0f), Vector2f(2.0f, 1.0f),
            NewMaterial("ZWrite On", ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 2000));
    // Both quads lie at z 0 and red writes depth, so the overlap shows blue because an equal depth
    // passes the depth test. Blending there gives red 255 * (1 - 0.5) = 127.5 and blue 255 * 0.5 =
    // 127.5.
    AddQuad(Vector3f(1.0f, 0.0f, 0.0f), Vector2f(2.0f, 1.0f),
            NewMaterial("ZWrite Off Blend SrcAlpha OneMinusSrcAlpha",
                        ColorRGBA(0.0f, 0.0f, 1.0f, 0.5f), 3000));

    // The hook is a function pointer, so the test stops here if nothing is registered instead of
    // calling null below.
    ASSERT_NE(GetFrameStep(FrameStep::RenderCameras), nullptr);
    device->BeginFrame();
    GetFrameStep(FrameStep::RenderCameras)();

    const std::vector<uint32_t> pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool red = y >= 1 && y <= 2 && x >= 1 && x <= 4;
            const bool blue = y >= 1 && y <= 2 && x >= 3 && x <= 6;
            uint8_t rgba[4];
            // Copying the bytes gives red, green, blue and alpha in memory order, whatever the
            // byte order of the machine's integers.
            std::memcpy(rgba, &pixels[size_t(y * 8 + x)], 4);
            if (red && blue)
            {
                // Blended: half red, half blue.
                EXPECT_LE(std::abs(int(rgba[0]) - 128), 2) << x << ", " << y;
                EXPECT_EQ(rgba[1], 0) << x << ", " << y;
                EXPECT_LE(std::abs(int(rgba[2]) - 128), 2) << x << ", " << y;
            }
            else
            {
                // Outside the overlap red is unblended and must be exact. Blue is blended over the
                // black clear colour, and 127.5 may round to 127 or 128, so it gets a tolerance of
                // 1. Alpha is not compared.
                const uint8_t expected[3] = {uint8_t(red ? 255 : 0), 0, uint8_t(blue ? 128 : 0)};
                EXPECT_EQ(rgba[0], expected[0]) << x << ", " << y;
                EXPECT_EQ(rgba[1], expected[1]) << x << ", " << y;
                if (blue)
                    EXPECT_LE(std::abs(int(rgba[2]) - 128), 1) << x << ", " << y;
                else
                    EXPECT_EQ(rgba[2], 0) << x << ", " << y;
            }
        }
}

// Runs a drawing when its queue comes.
class DrawingRenderable : public Renderable
{
public:
    // Takes the drawing as a function so that a test can run its own code in the middle of a
    // camera's render, with the shader state of that moment.
    explicit DrawingRenderable(std::function<void(ShaderGlobalState&)> draw)
        : m_Draw(std::move(draw))
    {
    }
    void RenderRenderable(const CullResults&, ShaderGlobalState& state) override { m_Draw(state); }

private:
    std::function<void(ShaderGlobalState&)> m_Draw;
};

using CameraDepthTextureGLES = CameraRenderGLES;

// The frame renders the quad into the camera's depth texture, then a callback in the same frame
// draws that texture to the display as colour, and the test puts the depth together again from one
// pixel.
TEST_P(CameraDepthTextureGLES, TheDepthTextureHoldsAQuadsDepth)
{
    if (device == nullptr || GetParam() != kRenderingAPIOpenGLES3)
        return;  // depth textures are read on OpenGL ES 3
    Camera& camera = NewCamera();
    // The planes are set here because the expected value depends on them. They are 20 apart, so
    // depth linear in distance puts the quad 9/20 of the way in.
    camera.SetNearClipPlane(1.0f);
    camera.SetFarClipPlane(21.0f);
    camera.SetDepthTextureMode(kDepthTextureModeDepth);
    // The quad 10 in front of the camera: depth (10 - 1) / (21 - 1).
    const double expected = 0.45;
    Material* caster = Material::CreateMaterial(
        m_Scope->Add(TestShader("Tags { \"LightMode\"=\"ShadowCaster\" } ZWrite On", "_Color")), 0);
    m_Objects.push_back(caster);
    // With half sizes of 8 the quad reaches past the edges of the display, so the pixel read later
    // is sure to lie on it.
    AddQuad(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(8.0f, 8.0f), caster);

    // The depth under the display's first quarter as its 24-bit integer, in
    // red (high byte), green and blue, computed and sampled in high precision.
    std::string reader = TestShader(
        "ZTest Always ZWrite Off",
        "vec4(mod(floor(vec3(floor(SAMPLE.r * 16777215.0 + 0.5)) / vec3(65536.0, 256.0, 1.0)), "
        "256.0) / 255.0, 1.0)");
    // This has to run before the rename below, which would change the text it looks for. High
    // precision is needed in both the sampler and the arithmetic: a 32-bit float can hold every
    // integer up to 16777215, while medium precision may drop the low bits.
    ReplaceAll(reader, "uniform sampler2D _DeviceTex;", "uniform highp sampler2D _DeviceTex;");
    ReplaceAll(reader, "_DeviceTex", "_CameraDepthTexture");
    ReplaceAll(reader, "precision mediump float;", "precision highp float;");
    // Gives the reader a shader name of its own, apart from the caster's, which is built from the
    // same template.
    ReplaceAll(reader, "Test/Material", "Test/DepthReader");
    Material* read = Material::CreateMaterial(m_Scope->Add(reader), 0);
    m_Objects.push_back(read);
    // The pass is set inside the callback, right before the draw, so it uses the state the camera
    // has reached by then.
    DrawingRenderable readDepth([this, read](ShaderGlobalState& state)
                                { DrawFullScreenQuad(read->SetPass(0, state)); });
    GetRenderRegistry().AddRenderCallback(&readDepth, 2000);

    device->BeginFrame();
    GetFrameStep(FrameStep::RenderCameras)();
    // The registry was given the address of a local object, so it must be taken out before the
    // test returns. No assertion that could leave early stands between adding and removing it.
    GetRenderRegistry().RemoveRenderCallback(&readDepth);

    uint8_t bytes[4];
    const uint32_t pixel = ReadDisplay()[0];
    std::memcpy(bytes, &pixel, 4);
    // Reverses the shader's split. A depth of 0.45 becomes the integer 7549747, stored as the
    // bytes 115, 51 and 51, and 115 * 65536 + 51 * 256 + 51 gives 7549747 again.
    const double depth = (bytes[0] * 65536.0 + bytes[1] * 256.0 + bytes[2]) / 16777215.0;
    // Within the 24-bit depth buffer's step.
    EXPECT_NEAR(depth, expected, 1.0 / 16777215.0);
}

TAVIX_INSTANTIATE_GLES_VERSIONS(CameraRenderGLES);
TAVIX_INSTANTIATE_GLES_VERSIONS(CameraDepthTextureGLES);
}  // namespace
