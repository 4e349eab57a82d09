// The skybox: its meshes (the cube's faces, the tessellated unit sphere and
// what a release and a new draw give), the sky's scale and projection, which
// passes of a material are drawn over which mesh, the sun it hands the sky
// and the camera's choice of sky material.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/RenderLoops/Tests/StereoTestDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
// Checks the skybox by recording what reaches the graphics device: uploads are kept as bytes,
// draws as a vertex range with a stride, and tests compare them with written-out values. The
// fixture supplies that device, materials made from shader text, and cleanup. The skybox meshes
// outlive a single draw and are shared through static functions of Skybox, so the fixture releases
// them after each of its tests. Tests that swap the render settings in the manager slot put the
// previous ones back before destroying their own.
struct SkyDraw
{
    uint32_t firstVertex, vertexCount, stride;
};

// Uploads are recorded and then passed on to the base class, while draws stop here, since
// DrawBuffers records without calling the base. Both lists grow until a test clears them.
class SkyDevice : public PassTestDevice
{
public:
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, uint64_t size,
                            const void* data, uint32_t flags) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The bytes are copied, not referenced, because a later test step compares them after the
        // mesh they came from has been released.
        uploads.emplace_back(bytes, bytes + size);
        PassTestDevice::UpdateVertexBuffer(buffer, usage, mode, size, data, flags);
    }
    void DrawBuffers(IndexBuffer*, const VertexStreamSource* streams, int,
                     const DrawBuffersRange* ranges, int, VertexDeclaration*,
                     const ChannelAssigns*) override
    {
        // Just the first range and the first stream are kept, so a draw with several ranges would
        // show up as its first one. The stride tells the meshes apart: 24 bytes for the cube, 28
        // for the sphere.
        draws.push_back({ranges[0].firstVertex, ranges[0].vertexCount, streams[0].stride});
    }
    std::vector<std::vector<uint8_t>> uploads;
    std::vector<SkyDraw> draws;
};

class SkyboxTest : public CameraScene
{
protected:
    // The meshes go first, while m_Device still exists: a destructor's body runs before its
    // members are destroyed. The materials are destroyed here too, before m_Scope, whose shaders
    // they were made from.
    ~SkyboxTest() override
    {
        Skybox::ReleaseMeshes();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    Material* NewMaterial(const char* shaderText)
    {
        Material* material = Material::CreateMaterial(m_Scope.Add(shaderText), 0);
        m_Objects.push_back(material);
        return material;
    }

    SkyDevice m_Device;
    ShaderAssetScope m_Scope;
    std::vector<Object*> m_Objects;
};

TEST(SkyboxMeshTest, TheSphereIsUnitLengthWithItsPositionsAsTextureCoordinates)
{
    dynamic_array<SkyboxVertex> sphere;
    Skybox::BuildSphere(sphere);
    ASSERT_EQ(sphere.size(), 5040u);
    for (const SkyboxVertex& v : sphere)
    {
        EXPECT_NEAR(Magnitude(v.position), 1.0f, 1e-6f);
        EXPECT_EQ(v.uv[0], v.position.x);
        EXPECT_EQ(v.uv[1], v.position.y);
        EXPECT_EQ(v.uv[2], v.position.z);
        // The AND of four bytes is 255 only when all four are 255, so one comparison covers opaque
        // white.
        EXPECT_EQ(v.color[0] & v.color[1] & v.color[2] & v.color[3], 255);
    }
    dynamic_array<SkyboxVertex> cube;
    Skybox::BuildCube(cube);
    ASSERT_EQ(cube.size(), 36u);
    const float faceAxis[6][3] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0},
                                  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}};
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 6; ++i)
        {
            const Vector3f& p = cube[size_t(f * 6 + i)].position;
            // The dot product with the face's axis is 1 only for a point on that face's plane of
            // the unit cube. The table's order (+z, -z, +x, -x, +y, -y) therefore fixes which six
            // vertices belong to which face, and so which pass draws them.
            const float along = p.x * faceAxis[f][0] + p.y * faceAxis[f][1] + p.z * faceAxis[f][2];
            EXPECT_EQ(along, 1.0f) << "face " << f << " vertex " << i;
        }
}

TEST(SkyboxStoredFormTest, TheBehaviourThenTheMaterial)
{
    Skybox* skybox = NewObjectOfClass<Skybox>();
    skybox->m_CustomSkybox.SetInstanceID(11);
    CheckObjectStoredForm(*skybox,
                          [](ByteBuilder& b) { b.Reference(0, 0).U8(1).Align().Reference(11, 0); });
    TypeTree tree;
    GenerateObjectTypeTree(*skybox, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_CustomSkybox", &flags), "PPtr<Material>");
    EXPECT_EQ(flags, kFieldScript);
    // The ID 11 was set by hand and belongs to no object made here, so the reference is written as
    // 11 but resolves to null.
    EXPECT_EQ(skybox->GetMaterial(), nullptr);
    DestroySingleObject(skybox);
}

TEST_F(SkyboxTest, TheSkyIsScaledPastTheFarPlaneWithANearPlaneAHundredthAsNear)
{
    Camera& camera = NewCamera(Vector3f(1.0f, 2.0f, 3.0f));
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(1000.0f);
    const SkyboxTransform sky = Skybox::CalculateTransform(camera);
    // Ten times the far distance: 1000 x 10. The camera's position (1, 2, 3) stays in the last
    // column, so the sky is centred on the camera.
    EXPECT_FLOAT_EQ(sky.world.Get(0, 0), 10000.0f);
    EXPECT_FLOAT_EQ(sky.world.Get(1, 1), 10000.0f);
    EXPECT_EQ(sky.world.Get(0, 3), 1.0f);
    EXPECT_EQ(sky.world.Get(2, 3), 3.0f);
    EXPECT_TRUE(sky.setProjection);
    // The depth row puts the far plane at infinity with a margin of one millionth. For a point at
    // distance d, depth is (0.999999 d - 1.999999 x 0.003) / d: -1 at d = 0.003 and below 1
    // however large d gets, so the enlarged sky is not clipped.
    EXPECT_EQ(sky.projection.Get(2, 2), -0.999999f);
    EXPECT_EQ(sky.projection.Get(3, 2), -1.0f);
    EXPECT_FLOAT_EQ(sky.projection.Get(2, 3), -1.999999f * 0.003f);
    const Matrix4x4f perspective = camera.CalculateProjectionMatrixWithNear(0.003f);
    EXPECT_EQ(sky.projection.Get(0, 0), perspective.Get(0, 0));

    camera.SetOrthographic(true);
    const SkyboxTransform flat = Skybox::CalculateTransform(camera);
    EXPECT_EQ(flat.projection.Get(0, 0), 1.0f);
    EXPECT_EQ(flat.projection.Get(3, 3), 1.0f);
    EXPECT_EQ(flat.projection.Get(3, 2), -1.0f);

    // Both eyes keep their own projections: the sky fits inside the far plane.
    camera.SetOrthographic(false);
    // Constructed midway on purpose: the checks above need a camera without stereo, and the device
    // lasts to the end of the test.
    StereoDevice headset;
    ASSERT_TRUE(camera.GetStereoEnabled());
    const SkyboxTransform stereo = Skybox::CalculateTransform(camera);
    // The cube's corner lies sqrt(3) = 1.732 from its centre, and 571.58 x 1.732 = 990, which is
    // 99% of the far distance of 1000. With no projection set for the sky, the scale alone has to
    // keep the corners from being clipped.
    EXPECT_NEAR(stereo.world.Get(0, 0), 571.58f, 0.01f);
    EXPECT_FLOAT_EQ(stereo.world.Get(2, 2), stereo.world.Get(0, 0));
    EXPECT_EQ(stereo.world.Get(1, 3), 2.0f);
    EXPECT_FALSE(stereo.setProjection);
}

TEST_F(SkyboxTest, SixPassesDrawTheCubeFaceByFaceAndOtherMaterialsTheSphere)
{
    // The cube needs exactly six passes without a path tag: one ForwardBase pass among six moves
    // the whole material to the sphere, yet all six are still drawn. In the last case two of the
    // five passes are drawn and the others are skipped.
    const struct
    {
        const char* name;
        const char* shader;
        std::vector<SkyDraw> draws;
    } cases[] = {
        {"six-sided",
         "Shader \"Sky/Six\" { SubShader { Pass { } Pass { } Pass { } Pass { } Pass { } Pass { } } "
         "}",
         {{0, 6, 24}, {6, 6, 24}, {12, 6, 24}, {18, 6, 24}, {24, 6, 24}, {30, 6, 24}}},
        {"six with a path pass",
         "Shader \"Sky/SixLit\" { SubShader { Pass { } Pass { } Pass { } Pass { } Pass { } "
         "Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }",
         {{0, 5040, 28},
          {0, 5040, 28},
          {0, 5040, 28},
          {0, 5040, 28},
          {0, 5040, 28},
          {0, 5040, 28}}},
        {"light modes",
         "Shader \"Sky/Modes\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } "
         "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } Pass { Tags { \"LightMode\" = "
         "\"Meta\" } } Pass { Tags { \"LightMode\" = \"Vertex\" } } Pass { } } }",
         {{0, 5040, 28}, {0, 5040, 28}}},
    };
    Camera& camera = NewCamera();
    for (const auto& c : cases)
    {
        m_Device.draws.clear();
        Skybox::RenderSkybox(NewMaterial(c.shader), camera);
        // An ASSERT, because the loop below indexes the recorded draws by the expected count.
        ASSERT_EQ(m_Device.draws.size(), c.draws.size()) << c.name;
        for (size_t i = 0; i < c.draws.size(); ++i)
        {
            EXPECT_EQ(m_Device.draws[i].firstVertex, c.draws[i].firstVertex) << c.name << i;
            EXPECT_EQ(m_Device.draws[i].vertexCount, c.draws[i].vertexCount) << c.name << i;
            EXPECT_EQ(m_Device.draws[i].stride, c.draws[i].stride) << c.name << i;
        }
    }
    m_Device.draws.clear();
    Skybox::RenderSkybox(nullptr, camera);
    EXPECT_TRUE(m_Device.draws.empty());
}

TEST_F(SkyboxTest, AReleaseMakesTheSameMeshesAgainOnTheNextDraw)
{
    Camera& camera = NewCamera();
    Material* procedural = NewMaterial("Shader \"Sky/One\" { SubShader { Pass { } } }");
    Material* sixSided = NewMaterial("Shader \"Sky/Six\" { SubShader { Pass { } Pass { } Pass { } "
                                     "Pass { } Pass { } Pass { } } }");
    Skybox::RenderSkybox(procedural, camera);
    Skybox::RenderSkybox(sixSided, camera);
    // One upload per mesh, in the order of the first draws, so index 0 is the sphere and index 1
    // the cube. This relies on no meshes being left over from an earlier test.
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_EQ(m_Device.uploads[0].size(), 5040u * 28u);
    EXPECT_EQ(m_Device.uploads[1].size(), 36u * 24u);
    Skybox::ReleaseMeshes();
    Skybox::RenderSkybox(procedural, camera);
    Skybox::RenderSkybox(sixSided, camera);
    // Two more uploads show that the release really dropped the meshes; had they been kept, the
    // count would still be 2.
    ASSERT_EQ(m_Device.uploads.size(), 4u);
    EXPECT_EQ(m_Device.uploads[2], m_Device.uploads[0]);
    EXPECT_EQ(m_Device.uploads[3], m_Device.uploads[1]);
}

TEST_F(SkyboxTest, TheSunLightsTheSkyExceptDuringAProbeRender)
{
    Object* previous = GetManagerPtrFromContext(kRenderSettingsSlot);
    RenderSettings* settings = NewObjectOfClass<RenderSettings>();
    settings->Reset();
    SetManagerInContext(kRenderSettingsSlot, settings);
    Skybox::SetupSunAndAmbient();
    // Without a sun the sky still gets a direction, (0, 0, -1), but a black light colour.
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0), Vector4f(0, 0, -1, 0));
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecMainLightColor0), Vector4f(0, 0, 0, 0));

    // A sun turned to look down +x.
    Light& sun = NewLightObject(m_GameObjects, kLightDirectional, Vector3f(0, 0, 0),
                                Quaternionf(0.0f, -0.70710677f, 0.0f, 0.70710677f));
    sun.SetColor(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    sun.UpdateDerivedState();
    settings->m_Sun = PPtr<Object>(&sun);
    Skybox::SetupSunAndAmbient();
    // Turning (0, 0, 1) by this quaternion gives x = 2 x 0.7071 x -0.7071 = -1. The shader vector
    // points the opposite way, hence x = 1 and z = 0.
    const Vector4f direction = m_Device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0);
    EXPECT_NEAR(direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(direction.z, 0.0f, 1e-6f);
    const ColorRGBA& final = sun.GetFinalColor();
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecMainLightColor0),
              Vector4f(final.r, final.g, final.b, final.a));
    // Keeps the comparison above from passing with black on both sides, which is also the result
    // without a sun.
    EXPECT_GT(final.r, 0.0f);
    {
        // The sun is still set in the render settings; the black colour comes from the scope
        // alone, which ends with this block.
        const ProbeRenderScope probeRender;
        Skybox::SetupSunAndAmbient();
        EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecMainLightColor0), Vector4f(0, 0, 0, 0));
    }
    EXPECT_EQ(GetProbeRenderDepth(), 0);
    // The slot must stop pointing at these settings before they are destroyed, or later code would
    // read a dead object through it.
    SetManagerInContext(kRenderSettingsSlot, previous);
    DestroySingleObject(settings);
}

TEST_F(SkyboxTest, TheCameraTakesAnEnabledSkyboxMaterialElseTheScenes)
{
    const char* components[] = {"Transform", "Camera", "Skybox"};
    GameObject& object = CreateGameObjectWithHideFlags("Sky camera", true, 0, components, 3);
    m_GameObjects.push_back(&object);
    auto& camera = *static_cast<Camera*>(object.QueryComponentExactClass(ClassID(Camera)));
    auto& skybox = *static_cast<Skybox*>(object.QueryComponentExactClass(ClassID(Skybox)));
    Material* own = NewMaterial("Shader \"Sky/Own\" { SubShader { Pass { } } }");
    Material* scene = NewMaterial("Shader \"Sky/Scene\" { SubShader { Pass { } } }");

    Object* previous = GetManagerPtrFromContext(kRenderSettingsSlot);
    RenderSettings* settings = NewObjectOfClass<RenderSettings>();
    settings->Reset();
    SetManagerInContext(kRenderSettingsSlot, settings);
    EXPECT_EQ(camera.GetSkyboxMaterial(), nullptr);
    settings->m_SkyboxMaterial = PPtr<Material>(scene);
    // The Skybox component is enabled here but has no material yet, so being enabled is not enough
    // to override the scene's material.
    EXPECT_EQ(camera.GetSkyboxMaterial(), scene);
    skybox.m_CustomSkybox = PPtr<Material>(own);
    EXPECT_EQ(camera.GetSkyboxMaterial(), own);
    // Disabling the component brings the scene's material back although m_CustomSkybox still
    // refers to the other one.
    skybox.SetEnabled(false);
    EXPECT_EQ(camera.GetSkyboxMaterial(), scene);
    SetManagerInContext(kRenderSettingsSlot, previous);
    DestroySingleObject(settings);
}
}  // namespace
