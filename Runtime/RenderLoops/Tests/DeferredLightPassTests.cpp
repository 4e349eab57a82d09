// One light of the deferred loops on a recording device: the shape drawn for
// each light type and screen size, the volume marking in stencil bit 4 and
// its clearing, the layers' stencil bits, the passes of HDR cameras, and the
// baked lights that draw nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/RenderLoops/DeferredLightPass.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
// Traces the stencil states, colour masks and shapes the light pass sets.
class LightPassDevice : public InstalledRecordingDevice
{
public:
    // A state with stencil disabled leaves no entry, so tests see just the tests and writes in
    // force. The three operations are written as adjacent digits in the order pass, fail, depth
    // fail, taken from the front-face settings.
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        const GfxStencilState& s = state->sourceState;
        if (s.stencilEnable)
            trace.push_back(
                "stencil read " + std::to_string(s.readMask) + " write " +
                std::to_string(s.writeMask) + " compare " + std::to_string(s.stencilFuncFront) +
                " ops " + std::to_string(s.stencilPassOpFront) +
                std::to_string(s.stencilFailOpFront) + std::to_string(s.stencilZFailOpFront) +
                " ref " + std::to_string(reference));
        RecordingGfxDevice::SetStencilState(state, reference);
    }
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override
    {
        trace.push_back("colour mask " + std::to_string(state->sourceState.renderTargetWriteMask));
        RecordingGfxDevice::SetBlendState(state, alphaRef);
    }
    // Any immediate drawing is traced as a quad, whatever its type. Its vertices also arrive at
    // DrawBuffers as a mesh of 4, which the shape test filters out.
    void ImmediateBegin(int type, const ChannelAssigns* channels) override
    {
        trace.push_back("quad");
        RecordingGfxDevice::ImmediateBegin(type, channels);
    }
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        // The vertex count of the first range is what identifies a mesh, which is why the fixture
        // gives its meshes different counts.
        trace.push_back("mesh of " + std::to_string(ranges[0].vertexCount) + " vertices");
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                        declaration, channels);
    }

    // The entries that start with the prefix.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match at the start alone, which makes rfind a
        // prefix test. Trace order is kept.
        std::vector<std::string> found;
        for (const std::string& entry : trace)
            if (entry.rfind(prefix, 0) == 0)
                found.push_back(entry);
        return found;
    }
    // Both parts are needed. The state that clears the mark also writes with mask 16, but its
    // operations are 111, while marking inverts on depth fail, 005.
    bool Marked() const
    {
        for (const std::string& entry : Only("stencil"))
            if (entry.find("write 16 compare") != std::string::npos &&
                entry.find("ops 005") != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> trace;
};

const char* const kLightPassErrorShader = "Shader \"Hidden/Test Error\" { SubShader { Pass { } } }";
// Pass 0 writes colour, pass 1 alpha only: the colour mask (1 alpha, 14 red,
// green and blue) tells them apart.
const char* const kLightShader =
    "Shader \"Hidden/Test Deferred Light\" { SubShader { Pass { ColorMask RGB } Pass { ColorMask "
    "A } } }";

// Prepares a context for lighting one light without shadows, lightmaps or HDR; tests then change
// the few fields they are about. The global light meshes are swapped for its own during a test.
class DeferredLightPassTest : public CameraScene
{
protected:
    DeferredLightPassTest()
    {
        AllowRenderTexturesForTests();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 64.0f, 32.0f));
        m_Material = Material::CreateMaterial(m_Scope.Add(kLightShader), 0);
        m_Camera = &NewCamera(Vector3f(0.0f, 0.0f, -10.0f));
        m_Camera->GetRenderLoop().Prepare(false, false);
        GetRenderRegistry().SetCurrentCamera(m_Camera);
        // Three meshes told apart by their vertex counts (a quad draws 4).
        DeferredLightMeshes& meshes = GetDeferredLightMeshes();
        // A copy of the global set is kept before its three meshes are replaced, so the destructor
        // can restore them.
        m_Saved = meshes;
        meshes.icosahedron = NewMesh(6);
        meshes.icosphere = NewMesh(7);
        meshes.pyramid = NewMesh(8);
        // Starts with no excluded layers. A test can rebuild the table later without touching the
        // context, which holds a pointer to it.
        BuildLightLayerStencilTable(m_Table, 0);

        context.loop = &m_Camera->GetRenderLoop();
        context.shadowCullData = nullptr;
        context.qualityShadows = 0;
        context.lightmapsMode = 0;
        context.cameraTarget = nullptr;
        context.stencilOff = device.CreateStencilState(GfxStencilState());
        context.receiverBounds.Init();
        context.savedView.SetIdentity();
        context.savedProjection.SetIdentity();
        context.shadowFade = Vector4f(0.5f, 0.25f, 0.0f, 0.0f);
        context.layerTable = &m_Table;
        context.forwardReceivesShadows = false;
        context.state = &GetShaderGlobalState();
        context.lightMaterial = m_Material;
        context.hdr = false;
    }
    ~DeferredLightPassTest() override
    {
        // The saved meshes go back first, because the ones now in the global set are destroyed
        // further down.
        GetDeferredLightMeshes() = m_Saved;
        GetRenderRegistry().SetCurrentCamera(nullptr);
        // The active texture is reset before the pool destroys its textures, since a light pass
        // may have left one of them active.
        RenderTexture::SetActive(nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAllTextures();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        DestroySingleObject(m_Material);
        Material::ForgetSharedMaterials();
    }

    // Builds a flat fan whose shape does not matter, just its vertex count. The mesh is destroyed
    // with the fixture.
    Mesh* NewMesh(int vertexCount)
    {
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        std::vector<Vector3f> vertices;
        std::vector<int32_t> triangles;
        // Points (i, i * i) lie on a parabola, where no three are in line, so no triangle is
        // degenerate.
        for (int i = 0; i < vertexCount; ++i)
            vertices.push_back(Vector3f(float(i), float(i * i), 1.0f));
        // A fan around vertex 0 uses every vertex and gives vertexCount - 2 triangles: 6 vertices
        // make 4 triangles, or 12 indices.
        for (int i = 2; i < vertexCount; ++i)
            triangles.insert(triangles.end(), {0, i - 1, i});
        mesh->SetVertices(vertices.data(), uint32_t(vertexCount));
        mesh->SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0);
        return mesh;
    }

    // The light is described directly instead of by culling, so a test picks the screen size and
    // the crossed planes freely. The result keeps a pointer to the light, which must outlive it.
    ActiveLight Active(Light& light, float screenHeight, bool nearPlane = false,
                       bool farPlane = false)
    {
        ActiveLight active{};
        active.light = &light;
        active.type = light.GetType();
        active.crossesNearPlane = nearPlane;
        active.crossesFarPlane = farPlane;
        // The same number serves as width and height, so the covered area is square in these
        // coordinates.
        active.screenRect = Rectf(0.25f, 0.25f, screenHeight, screenHeight);
        return active;
    }

    // Clears the trace first, so what a test reads afterwards belongs to this one light. The
    // deferred shading pass is called directly instead and needs its own clearing where older
    // entries could mislead.
    void RenderPrePass(const ActiveLight& active)
    {
        device.trace.clear();
        DeferredLightPass::RenderLight(context, active, m_LightBuffer);
    }

    // Declared first, so it exists before the material, meshes and states are made and outlives
    // the other members.
    LightPassDevice device;
    GraphicsCapsScope m_Caps;
    ShaderAssetScope m_Scope{kLightPassErrorShader};
    TestLights lights;
    DeferredLightPassContext context;
    LightLayerStencilTable m_Table;
    Material* m_Material;
    Camera* m_Camera;
    // Starts as null and is handed to the pre-pass, where it must stay null if the light draws
    // nothing.
    RenderTexture* m_LightBuffer = nullptr;
    DeferredLightMeshes m_Saved;
    std::vector<Object*> m_Objects;
};

TEST_F(DeferredLightPassTest, EachLightDrawsItsShape)
{
    Light& point = lights.New(kLightPoint);
    Light& spot = lights.New(kLightSpot);
    Light& directional = lights.New(kLightDirectional);
    // The two first rows lie on either side of the size at which the point light changes mesh: 0.3
    // high gives the 7-vertex one, 0.2 the 6-vertex one. Reaching the near plane turns marking off
    // but keeps the mesh; reaching both planes falls back to the quad.
    struct Case
    {
        const char* name;
        Light* light;
        float screenHeight;
        bool nearPlane, farPlane;
        const char* shape;
        bool marked;
    } cases[] = {
        {"point, 0.3 high", &point, 0.3f, false, false, "mesh of 7 vertices", true},
        {"point, 0.2 high", &point, 0.2f, false, false, "mesh of 6 vertices", true},
        {"point reaching the near plane", &point, 0.3f, true, false, "mesh of 7 vertices", false},
        {"point reaching both planes", &point, 0.3f, true, true, "quad", false},
        {"spot", &spot, 0.2f, false, false, "mesh of 8 vertices", true},
        {"directional", &directional, 1.0f, false, false, "quad", false},
    };
    for (const Case& c : cases)
    {
        RenderPrePass(Active(*c.light, c.screenHeight, c.nearPlane, c.farPlane));
        // Quads are collected first and meshes after them, so the order between the two kinds is
        // lost. That does no harm, as each case expects a single kind.
        std::vector<std::string> shapes = device.Only("quad");
        for (const std::string& mesh : device.Only("mesh"))
            if (mesh != "mesh of 4 vertices")  // the quad's own draw
                shapes.push_back(mesh);
        // Marking draws the volume once more before the light.
        std::vector<std::string> expected(c.marked ? 2 : 1, c.shape);
        EXPECT_EQ(shapes, expected) << c.name;
        EXPECT_EQ(device.Marked(), c.marked) << c.name;
    }
}

TEST_F(DeferredLightPassTest, MarkingInvertsBitFourAndTheLightClearsIt)
{
    Light& point = lights.New(kLightPoint);
    // A pixel at 192 whose depth test fails once becomes 208. The light reads 208 & 144 = 144,
    // which equals the reference, so it draws there and zeroes bit 4, giving 192 again. Two depth
    // fails cancel out: 192 & 144 = 128, and the pixel stays unlit.
    RenderPrePass(Active(point, 0.3f));
    // compare 8 always, 3 equal; ops pass, fail, depth fail: 0 keep, 1 zero,
    // 5 invert.
    EXPECT_EQ(device.Only("stencil"),
              (std::vector<std::string>{"stencil read 255 write 16 compare 8 ops 005 ref 192",
                                        "stencil read 144 write 16 compare 3 ops 111 ref 144"}));
    // The marking writes no colour, and the colour mask is whole again after it.
    const auto marking = std::find(device.trace.begin(), device.trace.end(),
                                   "stencil read 255 write 16 compare 8 ops 005 ref 192");
    // Must stop the test on failure, because the iterator splits the trace in the checks below.
    ASSERT_NE(marking, device.trace.end());
    // A search that finds nothing returns the end of its range, here the marking entry itself. The
    // mask must therefore be 0 somewhere before the marking state is set, and 15 somewhere after
    // it.
    EXPECT_NE(std::find(device.trace.begin(), marking, "colour mask 0"), marking);
    EXPECT_NE(std::find(marking, device.trace.end(), "colour mask 15"), device.trace.end());
}

TEST_F(DeferredLightPassTest, ExcludedLayersKeepTheirPixelsUnlit)
{
    // Layers 1, 4 and 6 are excluded: layer 4 holds stencil bit 2 (value 4).
    BuildLightLayerStencilTable(m_Table, (1u << 1) | (1u << 4) | (1u << 6));
    // The light leaves out layer 4 but not 1 or 6, so of the three layers in the table just the
    // value 4 may enter its stencil test.
    Light& directional = lights.New(kLightDirectional);
    directional.SetCullingMask(~(1u << 4));
    RenderPrePass(Active(directional, 1.0f));
    // Read mask 132 is 128 + 4 and the reference is 128. A pixel at 128 passes, while one at 132
    // keeps its bit 2 and fails. All operations are 0, so the stencil is left unchanged despite
    // the write mask of 255.
    EXPECT_EQ(device.Only("stencil"),
              (std::vector<std::string>{"stencil read 132 write 255 compare 3 ops 000 ref 128"}));

    // Marking skips the excluded pixels too.
    Light& point = lights.New(kLightPoint);
    point.SetCullingMask(~(1u << 4));
    RenderPrePass(Active(point, 0.3f));
    // Reference 196 is 192 + 4 and compare 6 is not equal, so a pixel holding 196 fails and keeps
    // its value without bit 4. The first entry is the marking state; the light's own state follows
    // it and is not checked here.
    EXPECT_EQ(device.Only("stencil").front(),
              "stencil read 255 write 16 compare 6 ops 005 ref 196");
}

TEST_F(DeferredLightPassTest, MixedLightsOfLightmapsModeOneDrawTwice)
{
    Light& mixed = lights.New(kLightDirectional);
    // The light stays the same for both renders below, and the lightmaps mode of the context makes
    // the difference.
    mixed.SetActuallyLightmapped(true);
    mixed.SetLightmapping(1);
    context.lightmapsMode = 1;
    RenderPrePass(Active(mixed, 1.0f));
    // No pixel can match both draws, since the first needs bit 6 set and the second needs it
    // clear. A value of 192 matches the first, 128 the second (128 & 224 = 128), and 160 neither,
    // because bit 5 is set.
    EXPECT_EQ(device.Only("stencil"),
              (std::vector<std::string>{"stencil read 192 write 255 compare 3 ops 000 ref 192",
                                        "stencil read 224 write 255 compare 3 ops 000 ref 128"}));
    context.lightmapsMode = 0;
    RenderPrePass(Active(mixed, 1.0f));
    // In mode 0 the second draw is gone, so pixels without bit 6 get nothing from this light.
    EXPECT_EQ(device.Only("stencil"),
              (std::vector<std::string>{"stencil read 192 write 255 compare 3 ops 000 ref 192"}));
}

TEST_F(DeferredLightPassTest, HDRCamerasUseTheirPassAndBlendFactors)
{
    Light& directional = lights.New(kLightDirectional);
    for (bool hdr : {false, true})
    {
        context.hdr = hdr;
        RenderPrePass(Active(directional, 1.0f));
        // The last colour mask belongs to the light's draw. In the pre-pass, HDR selects pass 1 of
        // the test shader, which writes alpha, and otherwise pass 0 is used.
        EXPECT_EQ(device.Only("colour mask").back(), hdr ? "colour mask 1" : "colour mask 14")
            << "pre-pass, hdr " << hdr;

        // Without this, the 14 left by the pre-pass in the round without HDR could satisfy the
        // last check even if deferred shading set no mask.
        device.trace.clear();
        DeferredShadingLightPass::RenderLight(context, Active(directional, 1.0f), nullptr);
        // The factors are read back from the material, where the pass leaves them. The material is
        // shared by both rounds, so the second must replace 2 and 0 with 1 and 1.
        EXPECT_EQ(m_Material->GetFloat(FastPropertyName::NameToIndex("_SrcBlend")),
                  hdr ? 1.0f : 2.0f);
        EXPECT_EQ(m_Material->GetFloat(FastPropertyName::NameToIndex("_DstBlend")),
                  hdr ? 1.0f : 0.0f);
        // Deferred shading stays on pass 0 in both rounds; HDR changes its blend factors and not
        // its pass.
        EXPECT_EQ(device.Only("colour mask").back(), "colour mask 14")
            << "deferred shading, pass 0";
    }
}

TEST_F(DeferredLightPassTest, BakedAndAreaLightsDrawNothing)
{
    // Two different reasons to draw nothing: a point light that is lightmapped with mode 2, and a
    // light whose type is area. The mixed light above, with mode 1, is still drawn.
    Light& baked = lights.New(kLightPoint);
    baked.SetActuallyLightmapped(true);
    baked.SetLightmapping(2);
    Light& area = lights.New(kLightArea);
    for (Light* light : {&baked, &area})
    {
        RenderPrePass(Active(*light, 0.3f));
        // An empty trace asks for more than no shapes: no colour mask and no enabled stencil state
        // was set either.
        EXPECT_TRUE(device.trace.empty()) << light->GetType();
        // No clearing is needed before this pass, because the trace was just found empty.
        DeferredShadingLightPass::RenderLight(context, Active(*light, 0.3f), nullptr);
        EXPECT_TRUE(device.trace.empty()) << light->GetType();
    }
    EXPECT_EQ(m_LightBuffer, nullptr) << "no light buffer for lights that draw nothing";
}
}  // namespace
