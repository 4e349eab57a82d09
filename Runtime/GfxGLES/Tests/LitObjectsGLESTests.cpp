// Lit objects on the OpenGL ES device, drawn with the hello sample's
// forward-lit shader and compared with reviewed pictures of the 64 x 64
// display: a quad under a directional light and three point lights with two
// per-pixel lights allowed (two additive passes, each scissored to its
// light's rectangle; the third light goes to the vertex lights, which the
// shader leaves out), and two quads lit only by the light probes of a
// hand-built probe cube, each with the probes' light at its centre.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Tests/ProbeCube.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Tests/ReviewedPicture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/RenderLoops/DeferredLightPass.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
constexpr int kLitFrameSize = 64;

std::string LitForwardShaderText()
{
    std::ifstream in(TAVIX_HELLO_SAMPLE_DIR "/LitForward.shader", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A diffuse white object over a constant ambient of 0.1, lit by the main
// directional light in its forward base pass and by each further light in an
// additive pass (a point light fading to nothing at its range), and by the same
// lights through the light pre-pass: its base pass writes world normals, its
// final pass reads the light buffer back (-log2 of the 8-bit exp2 encoding).
std::string DiffuseShaderText()
{
    const char* vertex2 =
        "attribute highp vec4 _glesVertex;\n"
        "attribute mediump vec3 _glesNormal;\n"
        "uniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\n"
        "varying mediump vec3 xlv_NORMAL;\n"
        "varying highp vec4 xlv_SCREEN;\n"
        "varying highp vec3 xlv_WORLD;\n"
        "void main() {\n"
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        "    xlv_WORLD = (_Object2World * _glesVertex).xyz;\n"
        "    xlv_SCREEN = gl_Position;\n"
        "    xlv_NORMAL = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);\n"
        "}\n";
    const char* vertex3 =
        "#version 300 es\n"
        "in highp vec4 in_POSITION0;\n"
        "in mediump vec3 in_NORMAL0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\n"
        "out mediump vec3 xlv_NORMAL;\n"
        "out highp vec4 xlv_SCREEN;\n"
        "out highp vec3 xlv_WORLD;\n"
        "void main() {\n"
        "    gl_Position = glstate_matrix_mvp * in_POSITION0;\n"
        "    xlv_WORLD = (_Object2World * in_POSITION0).xyz;\n"
        "    xlv_SCREEN = gl_Position;\n"
        "    xlv_NORMAL = normalize((_Object2World * vec4(in_NORMAL0, 0.0)).xyz);\n"
        "}\n";
    const struct
    {
        const char* lightMode;
        const char* state;
        const char* uniforms;
        const char* color;
    } passes[] = {
        {"ForwardBase", "",
         "uniform highp vec4 _WorldSpaceLightPos0;\nuniform mediump vec4 _LightColor0;\n",
         "vec4(vec3(0.1) + _LightColor0.rgb * max(dot(normalize(xlv_NORMAL), "
         "_WorldSpaceLightPos0.xyz), 0.0), 1.0)"},
        {"ForwardAdd", "ZWrite Off Blend One One",
         "uniform highp vec4 _WorldSpaceLightPos0;\nuniform highp mat4 _LightMatrix0;\n"
         "uniform mediump vec4 _LightColor0;\n",
         "vec4(_LightColor0.rgb * (max(dot(normalize(xlv_NORMAL), "
         "normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD * _WorldSpaceLightPos0.w)), 0.0) * "
         "(_WorldSpaceLightPos0.w > 0.0 ? clamp(1.0 - dot((_LightMatrix0 * vec4(xlv_WORLD, "
         "1.0)).xyz, (_LightMatrix0 * vec4(xlv_WORLD, 1.0)).xyz), 0.0, 1.0) : 1.0)), 1.0)"},
        {"PrePassBase", "", "", "vec4(normalize(xlv_NORMAL) * 0.5 + 0.5, 1.0)"},
        {"PrePassFinal", "", "uniform highp sampler2D _LightBuffer;\n",
         "vec4(vec3(0.1) - log2(TEXTURE(_LightBuffer, xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + "
         "0.5).rgb), 1.0)"},
    };
    std::string text = "Shader \"Test/Diffuse\" { SubShader { Tags { \"RenderType\"=\"Opaque\" }";
    for (const auto& pass : passes)
    {
        std::string color2 = pass.color, color3 = pass.color;
        ReplaceAll(color2, "TEXTURE", "texture2D");
        ReplaceAll(color3, "TEXTURE", "texture");
        text += std::string(" Pass { Tags { \"LightMode\"=\"") + pass.lightMode + "\" } " +
                pass.state +
                " Program \"vp\" {"
                " SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"normal\" Normal \"!!GLES\n"
                "#ifdef VERTEX\n" +
                vertex2 +
                "#endif\n#ifdef FRAGMENT\nprecision highp float;\n"
                "varying mediump vec3 xlv_NORMAL;\nvarying highp vec4 xlv_SCREEN;\n"
                "varying highp vec3 xlv_WORLD;\n" +
                pass.uniforms + "void main() { gl_FragColor = " + color2 +
                "; }\n#endif\n\" }"
                " SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"normal\" Normal \"!!GLES3\n"
                "#ifdef VERTEX\n" +
                vertex3 +
                "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\n"
                "in mediump vec3 xlv_NORMAL;\nin highp vec4 xlv_SCREEN;\nin highp vec3 xlv_WORLD;\n"
                "layout(location = 0) out mediump vec4 SV_Target0;\n" +
                pass.uniforms + "void main() { SV_Target0 = " + color3 +
                "; }\n#endif\n\" } }"
                " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { "
                "\"!!GLES3\" } } }";
    }
    return text + " } }";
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
        m_Graphics.reset();
        ForgetBlitCopyMaterial();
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

    // A sphere of the radius, 16 bands by 32 segments, with normals; its faces
    // are front faces seen from outside ((b - a) x (c - a) points outwards).
    Mesh* NewSphereMesh(float radius)
    {
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        const int bands = 16, segments = 32;
        std::vector<Vector3f> vertices;
        std::vector<int32_t> triangles;
        for (int b = 0; b <= bands; ++b)
            for (int s = 0; s <= segments; ++s)
            {
                const float theta = float(M_PI) * float(b) / float(bands);
                const float phi = 2.0f * float(M_PI) * float(s) / float(segments);
                vertices.emplace_back(std::sin(theta) * std::cos(phi), std::cos(theta),
                                      std::sin(theta) * std::sin(phi));
            }
        for (int b = 0; b < bands; ++b)
            for (int s = 0; s < segments; ++s)
            {
                const int i = b * (segments + 1) + s, j = i + segments + 1;
                for (int k : {i, i + 1, j, i + 1, j + 1, j})
                    triangles.push_back(k);
            }
        std::vector<Vector3f> positions = vertices;
        for (Vector3f& position : positions)
            position *= radius;
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetNormals(vertices.data(), uint32_t(vertices.size()));
        EXPECT_TRUE(mesh->SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0));
        mesh->RecalculateBounds();
        return mesh;
    }
    // A unit sphere at the centre.
    void AddSphere(const Vector3f& center, Material* material)
    {
        Mesh* mesh = NewSphereMesh(1.0f);
        const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
        GameObject& sphere = CreateGameObjectWithHideFlags("Sphere", false, 0, components, 3);
        m_Objects.push_back(&sphere);
        sphere.GetTransform()->SetPosition(center);
        static_cast<MeshFilter*>(sphere.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(mesh);
        static_cast<MeshRenderer*>(sphere.QueryComponentExactClass(ClassID(MeshRenderer)))
            ->SetMaterialAt(material, 0);
        sphere.Activate();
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

    // The light pre-pass path as the player sets it up: the caps step it runs
    // after making its device, our lighting shader in the graphics settings
    // and this device's blit, which the deferred paths copy their picture to
    // the screen with. False when the device offers no such path.
    bool SetUpLightPrePass()
    {
        GetGraphicsCaps().InitMemoryDependentCaps(1024);
        if (!GetGraphicsCaps().supportsLegacyDeferredPath)
            return false;
        Shader* lighting = m_Scope->Add(BuiltinShaderText("Internal-PrePassLighting.shader"));
        EXPECT_TRUE(lighting->IsSupported());
        ForgetBlitCopyMaterial();
        EXPECT_TRUE(m_Scope->Add(BuiltinShaderText("Internal-BlitCopy.shader"))->IsSupported());
        m_Graphics.emplace(kGraphicsSettingsSlot);
        (*m_Graphics)->m_LegacyDeferred.m_Shader = PPtr<Object>(lighting);
        return true;
    }

    LightProbes* m_Probes = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;
    std::optional<ScopedManager<GraphicsSettings>> m_Graphics;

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

// A white sphere under a directional light from the upper left front, seen
// through a perspective camera, then also under a point light at its upper
// left: the light pre-pass loop, with our lighting shader, gives the forward
// path's picture. The point light is drawn as a quad (its range past both
// clip planes), as a volume crossing the near plane (its back faces behind
// the objects) and as a volume inside the view (marked in the stencil first);
// the pixels' positions are rebuilt from the depth texture (on OpenGL ES 2 the
// base pass's own). The sun alone is within 2 in every channel; with the point
// light within 3, as its light goes through the 8-bit light buffer once more.
TEST_P(LitObjectsGLES, ALitSphereOnTheLightPrePassPathEqualsTheForwardPicture)
{
    if (device == nullptr)
        return;
    if (!SetUpLightPrePass())
        GTEST_SKIP() << "no light pre-pass path on this device";

    Material* material = Material::CreateMaterial(m_Scope->Add(DiffuseShaderText().c_str()), 0);
    m_Objects.push_back(material);
    AddSphere(Vector3f(0.0f, 0.0f, 0.0f), material);
    Camera& camera = NewCamera();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(60.0f);
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -3.0f));
    Light& sun =
        AddLight(kLightDirectional, Vector3f(0, 0, -5), ColorRGBA(0.35f, 0.3f, 0.3f, 1.0f), 10.0f);
    Quaternionf rotation;
    ASSERT_TRUE(LookRotationToQuaternion(Normalize(Vector3f(0.5f, -0.6f, 1.0f)),
                                         Vector3f(0.0f, 1.0f, 0.0f), rotation));
    sun.GetGameObject().GetTransform()->SetRotation(rotation);

    // The light volumes: a sphere whose faces all lie outside the unit sphere,
    // wound as the built-in light meshes are.
    DeferredLightMeshes& meshes = GetDeferredLightMeshes();
    const DeferredLightMeshes savedMeshes = meshes;
    meshes.icosphere = meshes.icosahedron = NewSphereMesh(1.05f);
    const struct
    {
        const char* name;
        Vector3f position;
        float range;
        bool crossesNear, crossesFar;
    } cases[] = {
        {"sun", {}, 0.0f, false, false},
        {"a point light past both clip planes (a quad)", {-0.9f, 0.8f, -1.2f}, 2000.0f, true, true},
        {"a point light across the near plane", {-0.9f, 0.8f, -1.2f}, 1.6f, true, false},
        {"a point light inside the view (marked)", {-0.9f, 0.8f, -0.6f}, 1.2f, false, false},
    };
    Light* lamp = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.range > 0.0f)
        {
            if (lamp == nullptr)
                lamp =
                    &AddLight(kLightPoint, c.position, ColorRGBA(0.25f, 0.2f, 0.3f, 1.0f), c.range);
            lamp->GetGameObject().GetTransform()->SetPosition(c.position);
            lamp->SetRange(c.range);
            lamp->UpdateDerivedState();
            CullResults results;
            camera.Cull(results);
            bool found = false;
            for (const ActiveLight& active : results.activeLights.lights)
                if (active.light == lamp)
                {
                    found = true;
                    EXPECT_EQ(bool(active.crossesNearPlane), c.crossesNear);
                    EXPECT_EQ(bool(active.crossesFarPlane), c.crossesFar);
                }
            EXPECT_TRUE(found) << "the point light is visible";
        }
        camera.SetRenderingPath(kRenderPathForward);
        const std::vector<uint8_t> forward = RenderFrame(camera);
        camera.SetRenderingPath(kRenderPathPrePass);
        ASSERT_EQ(camera.CalculateRenderingPath(), kRenderPathPrePass);
        const std::vector<uint8_t> prePass = RenderFrame(camera);

        const int tolerance = c.range > 0.0f ? 3 : 2;
        int lit = 0, differing = 0;
        for (int y = 0; y < kLitFrameSize; ++y)
            for (int x = 0; x < kLitFrameSize; ++x)
            {
                const uint8_t* a = PixelAt(forward, x, y);
                const uint8_t* b = PixelAt(prePass, x, y);
                lit += a[0] > 60 ? 1 : 0;
                for (int channel = 0; channel < 3; ++channel)
                    if (std::abs(int(b[channel]) - int(a[channel])) > tolerance && differing++ < 10)
                        ADD_FAILURE() << x << ", " << y << " channel " << channel << ": "
                                      << int(b[channel]) << " vs " << int(a[channel]);
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lit, 100) << "the sphere is lit";
    }
    meshes = savedMeshes;
}

// Shows "_CameraDepthNormalsTexture" at each pixel over everything, drawn
// after the opaque objects (and so into no depth texture).
const char* const kDepthNormalsViewerShader = R"(Shader "Test/Depth Normals Viewer" {
    SubShader {
        Tags { "Queue"="Transparent" }
        Pass {
            ZTest Always ZWrite Off Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _ScreenParams;
void main() {
    gl_FragColor = texture2D(_CameraDepthNormalsTexture, gl_FragCoord.xy / _ScreenParams.xy);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
uniform highp sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _ScreenParams;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    SV_Target0 = texture(_CameraDepthNormalsTexture, gl_FragCoord.xy / _ScreenParams.xy);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
})";

// A camera asking for a depth-normals texture: on the light pre-pass path our
// "Hidden/Internal-CombineDepthNormals" makes it from the deferred buffers,
// and it holds what the forward path's depth-normals pass writes for the same
// sphere (view normals within 3 in each byte, from the 8-bit normals texture;
// the depth's two bytes within 1), and its clear where the sphere is not.
TEST_P(LitObjectsGLES, TheLightPrePassPathMakesTheForwardPathsDepthNormals)
{
    if (device == nullptr)
        return;
    if (!SetUpLightPrePass())
        GTEST_SKIP() << "no light pre-pass path on this device";
    ASSERT_TRUE(m_Scope->Add(BuiltinShaderText("Camera-DepthNormalTexture.shader"))->IsSupported());
    ASSERT_TRUE(
        m_Scope->Add(BuiltinShaderText("Internal-CombineDepthNormals.shader"))->IsSupported());

    Material* material = Material::CreateMaterial(m_Scope->Add(DiffuseShaderText().c_str()), 0);
    m_Objects.push_back(material);
    AddSphere(Vector3f(0.5f, 0.0f, 0.0f), material);
    Material* viewer = Material::CreateMaterial(m_Scope->Add(kDepthNormalsViewerShader), 0);
    m_Objects.push_back(viewer);
    Camera& camera = NewCamera();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(60.0f);
    camera.SetFarClipPlane(20.0f);
    camera.SetDepthTextureMode(kDepthTextureModeDepthNormals);
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -3.0f));
    AddLight(kLightDirectional, Vector3f(0, 0, -5), ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f), 10.0f);
    // The viewer covers the view half a unit before the camera.
    AddQuad(Vector3f(0.0f, 0.0f, -2.5f), 1.0f).SetMaterialAt(viewer, 0);

    // Each frame starts with no depth-normals texture bound (black).
    const int depthNormals = FastPropertyName::NameToIndex("_CameraDepthNormalsTexture");
    ShaderGlobalState& state = GetShaderGlobalState();
    state.globalProperties.SetTexture(depthNormals, GetBlackTexture());
    camera.SetRenderingPath(kRenderPathPrePass);
    ASSERT_EQ(camera.CalculateRenderingPath(), kRenderPathPrePass);
    const std::vector<uint8_t> prePass = RenderFrame(camera);
    state.globalProperties.SetTexture(depthNormals, GetBlackTexture());
    camera.SetRenderingPath(kRenderPathForward);
    const std::vector<uint8_t> forward = RenderFrame(camera);
    state.globalProperties.SetTexture(depthNormals, nullptr);

    int sphere = 0, differing = 0;
    for (int y = 0; y < kLitFrameSize; ++y)
        for (int x = 0; x < kLitFrameSize; ++x)
        {
            const uint8_t* a = PixelAt(forward, x, y);
            const uint8_t* b = PixelAt(prePass, x, y);
            sphere += a[2] != 255 ? 1 : 0;
            for (int channel = 0; channel < 4; ++channel)
                if (std::abs(int(b[channel]) - int(a[channel])) > (channel < 2 ? 3 : 1) &&
                    differing++ < 10)
                    ADD_FAILURE() << x << ", " << y << " channel " << channel << ": "
                                  << int(b[channel]) << " vs " << int(a[channel]);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(sphere, 300) << "the sphere is in the texture";
    // Where the sphere is not, the clear: facing the camera, far.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(PixelAt(prePass, 2, 2)[channel], channel < 2 ? 128 : 255, 1) << channel;
}

TAVIX_INSTANTIATE_GLES_VERSIONS(LitObjectsGLES);
}  // namespace
