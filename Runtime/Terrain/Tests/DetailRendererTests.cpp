// The detail renderer: the patches it visits around the camera, the entries it
// keeps or drops, which modes take part, and the shader values of its draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

using namespace terraintest;

namespace
{
// Renders the details of a small terrain through a test camera, then reads back the patch entries
// the renderer holds and the intermediate renderers it left on the camera. The shaders have to be
// registered under these names before a DetailRenderer asks for them. The fixture fills the detail
// database by hand, and a test adjusts that data or the shaders before it renders. Tests that draw
// release the camera's intermediate renderers while the DetailRenderer whose materials they use is
// still alive.
const char* const kDetailShaders[] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                      "Hidden/TerrainEngine/Details/Vertexlit",
                                      "Hidden/TerrainEngine/Details/WavingDoublePass"};

class DetailRendererTest : public CameraScene
{
protected:
    // A heightmap of level 0 has 17 samples a side, so 16 cells of 62.5 m make the 1000 m, and one
    // detail patch covers exactly one height cell.
    DetailRendererTest()
    {
        for (const char* name : kDetailShaders)
            m_Shaders.Add(std::string("Shader \"") + name +
                          "\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader { "
                          "Pass { } } }");
        // 1000 × 1000 m of 16 × 16 detail patches, one detail per cell.
        m_Data = ReadTerrainData(TerrainBytes(MakeHeightmap(
            0, [](int, int) { return 0; }, Vector3f(62.5f, 10.0f, 62.5f))));
        DetailDatabase& details = m_Data->GetDetailDatabase();
        DetailPrototype grass;
        grass.prototypeTexture =
            PPtr<Texture2D>(MakeSolidTexture(4, 4, ColorRGBA32(0, 255, 0, 255)));
        grass.renderMode = kDetailGrass;
        details.m_DetailPrototypes.push_back(grass);
        // push_back copies, so changing the mode and pushing again gives layer 0 as grass and
        // layer 1 as billboard grass with the same texture.
        grass.renderMode = kDetailBillboardGrass;
        details.m_DetailPrototypes.push_back(grass);
        details.m_PatchCount = 16;
        details.m_PatchSamples = 2;
        // 256 is m_PatchCount squared; the two have to agree.
        details.m_Patches.assign(256, DetailPatch());
        for (DetailPatch& patch : details.m_Patches)
            for (uint8_t layer = 0; layer < 2; ++layer)
            {
                // Counts lie layer after layer: 2 * 2 cells for layer 0, then 2 * 2 for layer 1,
                // so a patch ends up with two layer indices and eight counts.
                patch.layerIndices.push_back(layer);
                for (int cell = 0; cell < 4; ++cell)
                    patch.numberOfObjects.push_back(1);
            }
        details.m_WavingGrassAmount = 0.25f;
        details.m_WavingGrassSpeed = 0.5f;
    }
    ~DetailRendererTest() override
    {
        DestroyObjectImmediate(m_Data);
        m_Textures.Destroy();
    }

    // A camera looking down at the terrain from 50 m above (x, z).
    Camera& CameraAbove(float x, float z)
    {
        Camera& camera = NewCamera(Vector3f(x, 50.0f, z));
        // A quarter turn about X takes the forward axis from +Z to -Y and the up axis from +Y to
        // +Z, so the view is straight down.
        camera.GetGameObject().GetTransform()->SetRotation(
            Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f));
        camera.SetFarClipPlane(2000.0f);
        return camera;
    }

    static std::vector<uint32_t> Keys(const DetailRenderer& renderer, int mode)
    {
        std::vector<uint32_t> keys;
        // The keys keep the container's own order, so comparing them with a sorted list also
        // requires the entries to be iterated by rising key.
        for (const auto& entry : renderer.GetPatches(mode))
            keys.push_back(entry.first);
        return keys;
    }

    // Members are built in this order, before the constructor body: the device is in place when
    // the shaders are added, and it outlives them on the way out.
    CombinerTestDevice m_Device;  // passes without programs are supported
    ShaderAssetScope m_Shaders;
    ObjectsSinceForTests m_Textures{ClassID(Texture2D)};
    TerrainData* m_Data = nullptr;
};

TEST_F(DetailRendererTest, ThePatchesAroundTheCameraAreVisitedAndTheOthersDropped)
{
    // The middle patch is floor(16 * x / 1000 + 0.5), and the range runs 3 patches to either side
    // before clamping. So 500 m gives 8 and the range 5 to 11, 31 m gives floor(0.996) = 0 and an
    // upper end of 3, while 32 m gives floor(1.012) = 1 and an upper end of 4.
    const struct
    {
        float x, z;
        int minX, minZ, maxX, maxZ;
    } cases[] = {
        // 1000 / 16 = 62.5 m a patch; 80 m reach ceil(1.28) + 1 = 3 patches.
        {500.0f, 500.0f, 5, 5, 11, 11},
        {31.0f, 500.0f, 0, 5, 3, 11},
        {32.0f, 980.0f, 0, 13, 4, 15},
        // Outside the terrain: clamped to the border patches.
        {-3000.0f, 5000.0f, 0, 15, 0, 15},
        // floor(16 × -0.1 + 0.5) = -2, so z reaches 1.
        {5000.0f, -100.0f, 15, 0, 15, 1},
    };
    for (const auto& c : cases)
    {
        DetailRenderer renderer(PPtr<TerrainData>(m_Data), Vector3f(0, 0, 0));
        // An entry far from the camera, asked for before: the pass drops it.
        const int farX = c.x < 500.0f ? 15 : 0;
        // Column 15 or 0 lies outside the visited columns in each of the cases, while row 7 may
        // lie inside the visited rows, so the entry can have to go for its x alone.
        renderer.GetOrCreatePatch(farX, 7, kDetailGrass, 1.0f);
        Camera& camera = CameraAbove(c.x, c.z);
        renderer.Render(camera, 0, true, 80.0f, 1.0f);
        int minX, minZ, maxX, maxZ;
        renderer.GetLastRange(minX, minZ, maxX, maxZ);
        EXPECT_EQ(std::vector<int>({minX, minZ, maxX, maxZ}),
                  std::vector<int>({c.minX, c.minZ, c.maxX, c.maxZ}))
            << c.x << " " << c.z;
        // A key is x + z * 16. In the first case the keys run from 5 + 5 * 16 = 85 to 11 + 11 * 16
        // = 187, 49 in number, and the extra entry's key 0 + 7 * 16 = 112 must be missing.
        std::vector<uint32_t> expected;
        for (int z = c.minZ; z <= c.maxZ; ++z)
            for (int x = c.minX; x <= c.maxX; ++x)
                expected.push_back(uint32_t(x + z * 16));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Keys(renderer, kDetailGrass), expected) << c.x << " " << c.z;
        EXPECT_EQ(Keys(renderer, kDetailBillboardGrass), expected) << c.x << " " << c.z;
        camera.ReleaseIntermediateRenderers();
    }
}

TEST_F(DetailRendererTest, WithoutCollectingEveryPatchIsKeptAndTheFarOnesHidden)
{
    DetailRenderer renderer(PPtr<TerrainData>(m_Data), Vector3f(0, 0, 0));
    Camera& camera = CameraAbove(500.0f, 500.0f);
    // With the third argument false the first render makes entries for the whole 16 * 16 grid
    // instead of the 49 patches in range; being out of range then shows in the visible flag.
    renderer.Render(camera, 0, false, 80.0f, 1.0f);
    ASSERT_EQ(renderer.GetPatches(kDetailGrass).size(), 256u);
    for (const auto& entry : renderer.GetPatches(kDetailGrass))
    {
        const DetailRenderer::Patch& patch = entry.second;
        // Patches inside the window go unchecked, because it is wider than the 80 m: patch 5 ends
        // at 375 m, 125 m short of the camera.
        if (patch.x < 5 || patch.x > 11 || patch.y < 5 || patch.y > 11)
        {
            EXPECT_FALSE(patch.visible) << patch.x << "," << patch.y;
        }
    }
    // The patch under the camera is drawn.
    EXPECT_TRUE(renderer.GetPatches(kDetailGrass).at(8 + 8 * 16).visible);
    camera.ReleaseIntermediateRenderers();
}

TEST_F(DetailRendererTest, ItsDrawsCarryTheWaveAndCameraValues)
{
    DetailRenderer renderer(PPtr<TerrainData>(m_Data), Vector3f(0, 0, 0));
    Camera& camera = CameraAbove(500.0f, 500.0f);
    renderer.SetLightmapIndex(0, 3);
    renderer.Render(camera, 5, true, 80.0f, 1.0f);
    const auto& drawn = camera.GetIntermediateRenderers().GetEntries();
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(drawn.empty());
    const int wave = FastPropertyName::NameToIndex("_WaveAndDistance");
    const int up = FastPropertyName::NameToIndex("_CameraUp");
    for (const SceneNode& entry : drawn)
    {
        auto* renderer = static_cast<IntermediateRenderer*>(entry.renderer);
        const float* values = renderer->GetProperties().FindVector(wave);
        ASSERT_NE(values, nullptr);
        // Speed 0.5 * 0.4 = 0.2, amount 0.25 * 6 = 1.5 and the squared distance 80 * 80 = 6400;
        // element 0 is left unchecked.
        EXPECT_FLOAT_EQ(values[1], 0.5f * 0.4f);
        EXPECT_FLOAT_EQ(values[2], 0.25f * 6.0f);
        EXPECT_FLOAT_EQ(values[3], 6400.0f);
        // Looking straight down, world up projects onto nothing of the
        // view plane: the direction is zero, not a division by zero.
        const float* cameraUp = renderer->GetProperties().FindVector(up);
        ASSERT_NE(cameraUp, nullptr);
        EXPECT_EQ(std::vector<float>(cameraUp, cameraUp + 4), std::vector<float>(4, 0.0f));
        EXPECT_EQ(renderer->GetLayer(), 5);
        EXPECT_EQ(renderer->GetCastShadows(), 0);
        EXPECT_EQ(renderer->GetLightmapIndex(0), 3);
    }
    camera.ReleaseIntermediateRenderers();
}

TEST_F(DetailRendererTest, VertexLitDetailsDoNotWave)
{
    // A mesh prototype drawn vertex-lit, on every patch beside the grass.
    Mesh* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const Vector2f uvs[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    const int32_t triangle[3] = {0, 1, 2};
    mesh->SetVertices(vertices, 3);
    mesh->SetUVChannel(0, uvs, 3);
    mesh->SetSubMeshCount(1, false);
    ASSERT_TRUE(mesh->SetTrianglesChecked(triangle, 3, 0));
    Material* material =
        Material::CreateMaterial(m_Shaders.GetMapper().FindShader(kDetailShaders[1]), 0);
    GameObject& rock = NewGameObject("rock");
    AddComponentByName(rock, "MeshFilter", nullptr);
    AddComponentByName(rock, "MeshRenderer", nullptr);
    static_cast<MeshFilter*>(rock.QueryComponentExactClass(ClassID(MeshFilter)))
        ->SetSharedMesh(mesh);
    auto* meshRenderer =
        static_cast<MeshRenderer*>(rock.QueryComponentExactClass(ClassID(MeshRenderer)));
    meshRenderer->SetMaterialCount(1);
    meshRenderer->SetMaterialAt(PPtr<Material>(material), 0);
    DetailDatabase& details = m_Data->GetDetailDatabase();
    DetailPrototype prototype;
    prototype.prototype = PPtr<GameObject>(&rock);
    prototype.usePrototypeMesh = 1;
    prototype.renderMode = kDetailVertexLit;
    details.m_DetailPrototypes.push_back(prototype);
    for (DetailPatch& patch : details.m_Patches)
    {
        // Index 2 is the prototype just pushed, after grass at 0 and billboard grass at 1; its
        // four counts follow the eight already there.
        patch.layerIndices.push_back(2);
        for (int cell = 0; cell < 4; ++cell)
            patch.numberOfObjects.push_back(1);
    }
    details.SetupPrototypesAndAtlas();

    DetailRenderer renderer(PPtr<TerrainData>(m_Data), Vector3f(0, 0, 0));
    Camera& camera = CameraAbove(500.0f, 500.0f);
    renderer.Render(camera, 0, true, 80.0f, 1.0f);
    const int wave = FastPropertyName::NameToIndex("_WaveAndDistance");
    int byMode[3] = {0, 0, 0};
    for (const SceneNode& entry : camera.GetIntermediateRenderers().GetEntries())
    {
        auto* drawn = static_cast<IntermediateRenderer*>(entry.renderer);
        int mode = 0;
        // A draw is traced to its mode by the instance ID of its material, since the renderer has
        // a material per mode. Ending at 3 means that no mode matched, and the assertion then
        // stops before byMode is indexed out of range.
        while (mode < 3 && drawn->GetMaterialID(0).GetInstanceID() !=
                               renderer.GetMaterial(mode)->GetInstanceID())
            ++mode;
        ASSERT_LT(mode, 3);
        ++byMode[mode];
        EXPECT_FLOAT_EQ(drawn->GetProperties().FindVector(wave)[2],
                        mode == kDetailVertexLit ? 0.0f : 1.5f)
            << mode;
    }
    // Both kinds must have been seen, or the wave check above would have proved only one side.
    EXPECT_GT(byMode[kDetailVertexLit], 0);
    EXPECT_GT(byMode[kDetailGrass], 0);
    camera.ReleaseIntermediateRenderers();
    // The fixture's destructor takes care of the terrain data and the textures but not of these
    // two, and they go only after the draws have been released.
    DestroyObjectImmediate(mesh);
    DestroyObjectImmediate(material);
}

TEST_F(DetailRendererTest, AnUnsupportedBillboardShaderCreatesNoBillboardEntries)
{
    // Without combiners a plain pass is unsupported: the billboard shader is
    // made again so.
    const std::string text = std::string("Shader \"") + kDetailShaders[0] +
                             "\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } "
                             "SubShader { Pass { } } }";
    // The supported shader goes first, so that the name leads to the new one.
    m_Shaders.Destroy(m_Shaders.GetMapper().FindShader(kDetailShaders[0]));
    NullGfxDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    // Support is settled here, under the device without combiners: the shader stays unsupported
    // for the renderer after the earlier device is back.
    ASSERT_FALSE(m_Shaders.Add(text)->IsSupported());
    SetGfxDevice(previous);
    {
        DetailRenderer renderer(PPtr<TerrainData>(m_Data), Vector3f(0, 0, 0));
        Camera& camera = CameraAbove(500.0f, 500.0f);
        renderer.Render(camera, 0, true, 80.0f, 1.0f);
        EXPECT_TRUE(renderer.GetPatches(kDetailBillboardGrass).empty());
        EXPECT_EQ(renderer.GetPatches(kDetailGrass).size(), 49u);
        camera.ReleaseIntermediateRenderers();
    }
}

TEST_F(DetailRendererTest, EveryRenderAdvancesTheWaveAndCounterAndMissingShadersFallBack)
{
    m_Shaders.Add("Shader \"Diffuse\" { SubShader { Pass { } } }");
    DetailRenderer renderer(PPtr<TerrainData>(m_Data), Vector3f(0, 0, 0));
    // With no patches there is nothing to draw, so the counter can only move through Render
    // itself.
    m_Data->GetDetailDatabase().m_PatchCount = 0;
    Camera& camera = CameraAbove(500.0f, 500.0f);
    renderer.Render(camera, 0, true, 80.0f, 1.0f);
    renderer.Render(camera, 0, true, 80.0f, 1.0f);
    EXPECT_EQ(renderer.GetRenderCounter(), 2);
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());
    for (int mode = 0; mode < 3; ++mode)
    {
        // The test shaders declare no _Cutoff, so the renderer has to have put the value on its
        // materials.
        EXPECT_FLOAT_EQ(
            renderer.GetMaterial(mode)->GetFloat(FastPropertyName::NameToIndex("_Cutoff")), 0.375f);
    }

    // Only the shader of mode 1 is missing now; the Diffuse shader added above is what its
    // material falls back to.
    m_Shaders.Destroy(m_Shaders.GetMapper().FindShader(kDetailShaders[1]));
    // Announced before the second renderer is constructed, since that is when the error is logged.
    TestLog::ExpectError("Unable to find shaders used for the terrain engine. Please include "
                         "Nature/Terrain/Diffuse shader in Graphics settings.");
    DetailRenderer fallback(PPtr<TerrainData>(m_Data), Vector3f(0, 0, 0));
    EXPECT_EQ(fallback.GetMaterial(1)->GetShader()->GetName(), std::string("Diffuse"));
}
}  // namespace
