// Lit objects on the OpenGL ES device, drawn with the hello sample's
// forward-lit shader and compared with reviewed pictures of the 64 x 64
// display: a quad under a directional light and three point lights with two
// per-pixel lights allowed (two additive passes, each scissored to its
// light's rectangle; the third light goes to the vertex lights, which the
// shader leaves out), and two quads lit only by the light probes of a
// hand-built probe cube, each with the probes' light at its centre.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Tests/ProbeCube.h"
#include "Runtime/GfxDevice/GLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/Image/Tests/ReviewedPicture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
constexpr int kLitFrameSize = 64;

std::string LitForwardShaderText()
{
    std::ifstream in(TAVIX_HELLO_SAMPLE_DIR "/LitForward.shader", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LitObjectsGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        SetUpFrame(kLitFrameSize, kLitFrameSize);
        if (device == nullptr)
            return;
        ASSERT_TRUE(device->CreateOffscreenDisplay(kLitFrameSize, kLitFrameSize));
        m_PreviousQuality = GetManagerPtrFromContext(kQualitySettingsSlot);
        m_Quality = NewObjectOfClass<QualitySettings>();
        m_Quality->Reset();
        QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->GetCurrentIndex())];
        level.pixelLightCount = 2;
        level.shadows = 0;
        SetManagerInContext(kQualitySettingsSlot, m_Quality);
        m_PreviousLightmaps = GetManagerPtrFromContext(kLightmapSettingsSlot);
        m_Lightmaps = NewObjectOfClass<LightmapSettings>();
        m_Lightmaps->Reset();
        SetManagerInContext(kLightmapSettingsSlot, m_Lightmaps);
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            m_MadeRegistry = true;
        }
        m_ShaderText = LitForwardShaderText();
        ASSERT_FALSE(m_ShaderText.empty()) << "the hello sample's LitForward.shader";
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObjectImmediate(*it);
            m_Objects.clear();
            if (m_MadeRegistry)
                DestroyLightRegistry();
            SetManagerInContext(kLightmapSettingsSlot, m_PreviousLightmaps);
            m_Lightmaps->m_LightProbes = PPtr<LightProbes>();
            DestroySingleObject(m_Lightmaps);
            if (m_Probes != nullptr)
                DestroySingleObject(m_Probes);
            SetManagerInContext(kQualitySettingsSlot, m_PreviousQuality);
            DestroySingleObject(m_Quality);
        }
        CameraFrameGLESTest::TearDown();
    }

    // A white quad of the half size at the centre facing the camera (-z).
    MeshRenderer& AddQuad(const Vector3f& center, float half)
    {
        Material* material = Material::CreateMaterial(m_Scope->Add(m_ShaderText.c_str()), 0);
        m_Objects.push_back(material);
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        const Vector3f vertices[] = {
            {-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(vertices, 4);
        mesh->SetNormals(normals, 4);
        EXPECT_TRUE(mesh->SetTrianglesChecked(triangles, 6, 0));
        mesh->RecalculateBounds();
        const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
        GameObject& quad = CreateGameObjectWithHideFlags("Quad", false, 0, components, 3);
        m_Objects.push_back(&quad);
        quad.GetTransform()->SetPosition(center);
        static_cast<MeshFilter*>(quad.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(mesh);
        auto& renderer =
            *static_cast<MeshRenderer*>(quad.QueryComponentExactClass(ClassID(MeshRenderer)));
        renderer.SetMaterialAt(material, 0);
        quad.Activate();
        return renderer;
    }

    Light& AddLight(int type, const Vector3f& position, const ColorRGBA& color, float range)
    {
        const char* components[] = {"Transform", "Light"};
        GameObject& lamp = CreateGameObjectWithHideFlags("Lamp", false, 0, components, 2);
        m_Objects.push_back(&lamp);
        Quaternionf rotation;
        LookRotationToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 1.0f, 0.0f), rotation);
        lamp.GetTransform()->SetPosition(position);
        lamp.GetTransform()->SetRotation(rotation);
        auto& light = *static_cast<Light*>(lamp.QueryComponentExactClass(ClassID(Light)));
        light.SetType(type);
        light.SetColor(color);
        light.SetRange(range);
        light.SetShadows(0);
        light.UpdateDerivedState();
        lamp.Activate();
        return light;
    }

    std::vector<uint8_t> RenderFrame(Camera& camera)
    {
        Renderer::UpdateDirtyRenderers();
        device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        camera.Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
        std::vector<uint8_t> frame(size_t(kLitFrameSize) * kLitFrameSize * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kLitFrameSize, kLitFrameSize, frame.data()));
        device->EndFrame();
        return frame;
    }

    // Differences from the reviewed picture fail the test; the frame is kept
    // under the name when it differs.
    void ExpectReviewed(const std::vector<uint8_t>& frame, const char* name)
    {
        const std::vector<uint8_t> reviewed = ReadReviewedPicture(
            std::string(TAVIX_FIXED_FUNCTION_GOLDEN_DIR "/") + name, kLitFrameSize, kLitFrameSize);
        EXPECT_FALSE(reviewed.empty()) << name << " cannot be read";
        const std::vector<PictureDifference> differences =
            reviewed.empty() ? std::vector<PictureDifference>{}
                             : PictureDifferences(frame, reviewed, kLitFrameSize, kLitFrameSize, 2);
        for (size_t i = 0; i < differences.size() && i < 10; ++i)
            ADD_FAILURE() << "pixel " << differences[i].x << ", " << differences[i].y << " channel "
                          << differences[i].channel << ": " << differences[i].actual << " vs "
                          << differences[i].expected;
        if (reviewed.empty() || !differences.empty())
            KeepPicture(frame, kLitFrameSize, kLitFrameSize, name);
    }

    LightProbes* m_Probes = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;

private:
    std::string m_ShaderText;
    Object* m_PreviousQuality = nullptr;
    QualitySettings* m_Quality = nullptr;
    Object* m_PreviousLightmaps = nullptr;
    bool m_MadeRegistry = false;
};

// The camera 16 pixels a unit; pixel (x, y) counts from the lower left.
const uint8_t* PixelAt(const std::vector<uint8_t>& frame, int x, int y)
{
    return &frame[(size_t(y) * kLitFrameSize + x) * 4];
}

TEST_P(LitObjectsGLES, TwoOfThreePointLightsAddTheirPassesOverTheMainLight)
{
    if (device == nullptr)
        return;
    Camera& camera = NewCamera();
    AddQuad(Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    // The sun straight into the view, a fifth of white; red, green and blue
    // lamps half a unit before the quad's corners, the blue one the weakest.
    AddLight(kLightDirectional, Vector3f(0, 0, -5), ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f), 10.0f);
    AddLight(kLightPoint, Vector3f(-1.0f, 1.0f, -0.5f), ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 1.2f);
    AddLight(kLightPoint, Vector3f(1.0f, -1.0f, -0.5f), ColorRGBA(0.0f, 0.8f, 0.0f, 1.0f), 1.2f);
    AddLight(kLightPoint, Vector3f(1.0f, 1.0f, -0.5f), ColorRGBA(0.0f, 0.0f, 0.3f, 1.0f), 1.2f);
    const std::vector<uint8_t> frame = RenderFrame(camera);

    // Under each per-pixel lamp its colour over the sun's grey.
    EXPECT_GT(PixelAt(frame, 16, 48)[0], 120);
    EXPECT_NEAR(PixelAt(frame, 16, 48)[1], 51, 2);
    EXPECT_GT(PixelAt(frame, 48, 16)[1], 180);
    EXPECT_NEAR(PixelAt(frame, 48, 16)[0], 51, 2);
    // The weakest lamp is a vertex light: only the sun there, and in the
    // corner no lamp reaches.
    for (const auto& [x, y] : {std::pair<int, int>{48, 48}, {16, 16}, {32, 60}})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(PixelAt(frame, x, y)[c], 51, 2) << x << ", " << y << " channel " << c;
    ExpectReviewed(frame, "lit-pixel-lights.png");
}

TEST_P(LitObjectsGLES, ProbeLitQuadsTakeTheProbesLightAtTheirCentres)
{
    if (device == nullptr)
        return;
    // Probes at the corners of a cube 4 units wide around the view; their red
    // grows with x, green and blue stay.
    m_Probes = NewObjectOfClass<LightProbes>();
    BuildProbeCube(*m_Probes, 4.0f, Vector3f(-2.0f, -2.0f, -2.0f));
    for (int i = 0; i < 8; ++i)
    {
        SphericalHarmonicsL2& sh = m_Probes->GetBakedCoefficients()[size_t(i)];
        sh.SetZero();
        sh.sh[0] = 0.1f + 0.6f * float(i & 1);
        sh.sh[9] = 0.2f;
        sh.sh[18] = 0.4f;
    }
    m_Lightmaps->m_LightProbes = m_Probes;

    Camera& camera = NewCamera();
    AddQuad(Vector3f(-1.0f, 0.0f, 0.0f), 0.75f).SetLightProbeUsage(1);
    AddQuad(Vector3f(1.0f, 0.0f, 0.0f), 0.75f).SetLightProbeUsage(1);
    // Without probes this quad has only the (black) ambient.
    AddQuad(Vector3f(0.0f, 1.5f, 0.0f), 0.4f).SetLightProbeUsage(0);
    const std::vector<uint8_t> frame = RenderFrame(camera);

    const uint8_t* left = PixelAt(frame, 16, 32);
    const uint8_t* right = PixelAt(frame, 48, 32);
    EXPECT_GT(right[0], left[0] + 40) << int(right[0]) << " vs " << int(left[0]);
    EXPECT_NEAR(left[1], right[1], 2);
    EXPECT_NEAR(left[2], right[2], 2);
    EXPECT_GT(left[2], left[1]);
    // Each quad is one colour: the probes at its centre.
    EXPECT_NEAR(PixelAt(frame, 6, 24)[0], left[0], 1);
    EXPECT_NEAR(PixelAt(frame, 58, 40)[0], right[0], 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(PixelAt(frame, 32, 56)[c], 0) << c;
    ExpectReviewed(frame, "lit-probes.png");
}

TAVIX_INSTANTIATE_GLES_VERSIONS(LitObjectsGLES);
}  // namespace
