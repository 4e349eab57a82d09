// Rendering a light's shadow map on a recording device: the map's size,
// format and tiles, the cascades, the six faces of a point light, the spot
// light's view, the maps that are not made, the device state afterwards, and
// the order and batches of the caster draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/RenderLoops/ForwardShadows.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/RenderLoops/ShadowMaps.h"
#include "Runtime/RenderLoops/Tests/StereoTestDevice.h"
#include "Runtime/RenderLoops/Tests/TracingRenderer.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// One list takes both the device's calls and the renderers' draws, so a test can compare their
// relative order. It outlives a single test, so the fixture's constructor empties it.
std::vector<std::string> s_ShadowTrace;

// Viewports, clears, target faces and cull modes go to the trace.
class ShadowTraceDevice : public InstalledRecordingDevice
{
public:
    void SetViewport(const RectInt& rect) override
    {
        // Each override notes its call and then forwards it, so the recording device still keeps
        // the state that the tests read back later through getters such as GetBuiltinVector.
        s_ShadowTrace.push_back("viewport " + std::to_string(rect.x) + " " +
                                std::to_string(rect.y) + " " + std::to_string(rect.width) + " " +
                                std::to_string(rect.height));
        RecordingGfxDevice::SetViewport(rect);
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        // Only the cube face is noted, so every target change leaves one entry. In the point light
        // test the draws that follow a face entry belong to that face.
        s_ShadowTrace.push_back("face " + std::to_string(setup.cubemapFace));
        RecordingGfxDevice::SetRenderTargets(setup);
    }
    void Clear(uint32_t flags, const ColorRGBA& color, float depth, int stencil) override
    {
        // The flags are written as a decimal number. The stereo test tells the two kinds of clear
        // apart by it: 7 for the shadow map, 1 for a screen texture.
        s_ShadowTrace.push_back("clear " + std::to_string(flags));
        RecordingGfxDevice::Clear(flags, color, depth, stencil);
    }
    void SetForceCullMode(CullMode mode) override
    {
        // The mode is written as its integer value, which is why the sorting test matches entries
        // such as "cull 0" and "cull -1".
        s_ShadowTrace.push_back("cull " + std::to_string(int(mode)));
        RecordingGfxDevice::SetForceCullMode(mode);
    }
};

// A box that can batch, drawing into the trace.
class CasterRenderer : public TracingRenderer
{
public:
    CasterRenderer(std::string name, const Vector3f& center, std::vector<PPtr<Material>> materials)
        : TracingRenderer(s_ShadowTrace, std::move(name), center, std::move(materials))
    {
        // With batching allowed, neighbouring casters can be drawn by one call, which appears as a
        // single entry such as "batch a b". ReceiverRenderer turns this off again.
        canBatch = true;
    }
};

// The ShadowCaster tag on the first pass makes a material count as a caster. The second pass
// carries no tag.
const char* const kCasterShader = "Shader \"Test/Caster\" { SubShader { Pass { Tags { "
                                  "\"LightMode\"=\"ShadowCaster\" } } Pass { } } }";
// Has no ShadowCaster pass, so a box with this material is in the scene but gives the shadow map
// nothing to draw.
const char* const kPlainShader = "Shader \"Test/Plain\" { SubShader { Pass { } } }";

// Gives the rotation that turns +z towards forward. The up vector must not be parallel to forward,
// so lights that shine down pass (0, 0, 1) instead of the world's y axis. Callers pass directions
// that are not of unit length, such as (0, -1, 0.2).
Quaternionf Facing(const Vector3f& forward, const Vector3f& up)
{
    Quaternionf q;
    LookRotationToQuaternion(forward, up, q);
    return q;
}

// A camera at the origin looking down +z (fov 60, near 0.3, far 100) in a
// 1024 x 768 window, shadows on at distance 50, a device that renders
// textures, cubes, native shadow maps and float formats with 512 MB.
class ShadowMapRenderingTest : public CameraQualityScene
{
protected:
    ShadowMapRenderingTest()
        : m_PreviousShadows(std::exchange(g_CameraRenderCalls.EntriesForTests().shadowsAvailable,
                                          &ShadowsAvailable))
    {
        // A registry that already exists is used as it is. The flag records that this fixture made
        // its own, so the destructor destroys only that one.
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            m_MadeRegistry = true;
        }
        s_ShadowTrace.clear();
        // The window's larger side drives the size of a directional map: 1024 gives 3891 before
        // rounding up and 4096 after it. Changing this rectangle changes the viewports the tests
        // expect.
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderToTexture = true;
        caps.supportsRenderToCubemap = true;
        caps.supportsShadowMaps = true;
        caps.npotRenderTextureSupport = 2;
        caps.supportsNativeShadowMaps = true;
        // Cascades are off by default, so a test that wants several must switch this on as well as
        // raise shadowCascades in the quality level.
        caps.supportsCascadedShadows = false;
        caps.isESFamily = false;
        caps.graphicsMemoryMB = 512.0f;
        caps.maxRenderTargetSize = 8192;
        caps.maxCubemapSize = 4096;
        // The loop variable is a reference, so the entries of the caps array themselves are set
        // and not copies of them.
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        Level().shadows = 2;
        Level().shadowDistance = 50.0f;
        // Zero selects close fit, where cascades without casters are skipped; the stable fit test
        // sets 1.
        Level().shadowProjection = 0;
        Level().shadowCascades = 1;
        Level().shadowResolution = 3;
        m_Caster = NewMaterial(kCasterShader);
        m_Plain = NewMaterial(kPlainShader);
    }
    // The steps are ordered by who still refers to what: the active target is unset before the
    // pool's textures go, renderers leave the scene before their memory is freed, and the lights'
    // objects go before the light registry. A derived fixture's destructor body runs before this
    // one.
    ~ShadowMapRenderingTest() override
    {
        // The maps the tests leave in the pool go with the device.
        RenderTexture::SetActive(nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAllTextures();
        RendererScene& scene = GetRendererScene();
        // The scene was given references to these renderers, and m_Renderers frees them only after
        // this body has finished, so each one has to leave the scene here.
        for (auto it = m_Renderers.rbegin(); it != m_Renderers.rend(); ++it)
            scene.RemoveRenderer((*it)->GetHandle());
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        // The list is inherited and lives on after this body, so the pointers to the objects just
        // destroyed must not stay in it.
        m_GameObjects.clear();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        Material::ForgetSharedMaterials();
        if (m_MadeRegistry)
            DestroyLightRegistry();
        g_CameraRenderCalls.EntriesForTests().shadowsAvailable = m_PreviousShadows;
    }

    // Compiles the shader text through m_Scope and enters the material in m_Objects, so the
    // destructor destroys it. Callers get a plain pointer and must not destroy it themselves.
    Material* NewMaterial(const char* shader)
    {
        Material* material = Material::CreateMaterial(m_Scope.Add(shader), 0);
        m_Objects.push_back(material);
        return material;
    }

    // A null material selects m_Caster. The renderer is owned through a unique_ptr, so the
    // returned reference, and the one the scene receives, stay valid when m_Renderers grows.
    CasterRenderer& AddCaster(const std::string& name, const Vector3f& center,
                              Material* material = nullptr)
    {
        std::vector<PPtr<Material>> slots{
            PPtr<Material>(material != nullptr ? material : m_Caster)};
        m_Renderers.push_back(std::make_unique<CasterRenderer>(name, center, std::move(slots)));
        CasterRenderer& renderer = *m_Renderers.back();
        // The handle must be stored in the renderer because the destructor takes it out of the
        // scene by that handle.
        renderer.SetSceneHandle(GetRendererScene().AddRenderer(renderer));
        return renderer;
    }

    Camera& NewViewCamera()
    {
        Camera& camera = NewCamera();
        camera.SetFarClipPlane(100.0f);
        return camera;
    }

    // The light's object is entered in m_GameObjects, which the destructor empties. Callers that
    // change the type, range or spot angle afterwards call UpdateDerivedState before culling.
    Light& NewShadowedLight(int type, const Vector3f& position, const Quaternionf& rotation)
    {
        Light& light = NewLightObject(m_GameObjects, type, position, rotation);
        light.SetShadows(1);
        return light;
    }

    // The map of the cull's first light with every caster's bounds; null
    // when none is made.
    RenderTexture* Render(CullResults& results, Matrix4x4f worldToShadow[4])
    {
        MinMaxAABB bounds;
        // Init leaves an empty box, and Encapsulate grows it into the union of all casters' world
        // boxes. Without casters the box stays empty, a case for which RenderShadowMap returns
        // null.
        bounds.Init();
        for (const std::unique_ptr<CasterRenderer>& renderer : m_Renderers)
            bounds.Encapsulate(renderer->GetTransformInfo().worldAABB);
        // A null result can therefore also mean that the cull kept no light, not that
        // RenderShadowMap refused. Tests that care check the light list first. The trace keeps its
        // older entries on this path.
        if (results.activeLights.lights.empty() || results.shadowCullData == nullptr)
            return nullptr;
        // Whatever was traced while culling or by an earlier map is dropped, so the trace
        // describes exactly one RenderShadowMap call.
        s_ShadowTrace.clear();
        // The map comes from the temporary pool and the caller hands it back with
        // ReleaseTempBuffer. All four entries of worldToShadow are written for a directional
        // light, so the array must have that length.
        return RenderShadowMap(*results.shadowCullData, results.activeLights.lights[0], bounds,
                               GetShaderGlobalState(), worldToShadow);
    }

    static std::vector<std::string> Traced(const char* prefix)
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test. The matching entries keep their order in the trace.
        for (const std::string& entry : s_ShadowTrace)
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry);
        return out;
    }

    // Being declared first, the device is constructed before the fixture's other members and
    // destroyed after them, so they can rely on it for their whole life.
    ShadowTraceDevice device;
    GraphicsCapsScope m_Caps;
    ShaderAssetScope m_Scope;
    Material* m_Caster = nullptr;
    Material* m_Plain = nullptr;
    std::vector<Object*> m_Objects;
    // Held by pointer so that addresses stay fixed: the scene refers to these objects directly
    // while the vector may reallocate.
    std::vector<std::unique_ptr<CasterRenderer>> m_Renderers;

private:
    // The entry that the constructor replaced with ShadowsAvailable. It is put back at the end so
    // that other tests see the table as it was.
    decltype(CameraRenderCalls::shadowsAvailable) m_PreviousShadows;
    bool m_MadeRegistry = false;
};

// Runs the same scene with different cascade settings and reads the atlas layout from the traced
// viewports. The first viewport covers the whole map, and one follows for each rendered cascade.
TEST_F(ShadowMapRenderingTest, ADirectionalMapIsSizedAndTiledByItsCascades)
{
    Camera& camera = NewViewCamera();
    NewShadowedLight(kLightDirectional, Vector3f(0, 0, 0),
                     Facing(Vector3f(0.0f, -1.0f, 0.2f), Vector3f(0, 0, 1)));
    // The nearest of four cascades ends at 3.6.
    AddCaster("near", Vector3f(0.0f, 0.0f, 2.0f));
    // Together with the near box this stretches the union of bounds from z 2 to z 40 at least,
    // which reaches into all four slices. The four-cascade case accordingly expects a viewport for
    // every one of them.
    AddCaster("far", Vector3f(0.0f, 0.0f, 40.0f));
    struct Case
    {
        // The name only labels failures. Width and height are those of the whole map, not of a
        // tile: two cascades of 2048 side by side make 4096 x 2048.
        const char* name;
        bool cascadedDevice;
        int cascades;
        int width;
        int height;
        std::vector<std::string> viewports;
    } cases[] = {
        // int(1024 · 3.8) = 3891 → 4096; one tile less a texel on every side.
        {"one cascade", true, 1, 4096, 4096, {"viewport 0 0 4096 4096", "viewport 1 1 4094 4094"}},
        {"no cascaded capability",
         false,
         4,
         4096,
         4096,
         {"viewport 0 0 4096 4096", "viewport 1 1 4094 4094"}},
        {"two cascades side by side",
         true,
         2,
         4096,
         2048,
         {"viewport 0 0 4096 2048", "viewport 0 0 2048 2048", "viewport 2048 0 2048 2048"}},
        {"three share one tile",
         true,
         3,
         4096,
         4096,
         {"viewport 0 0 4096 4096", "viewport 0 0 4096 4096", "viewport 0 0 4096 4096",
          "viewport 0 0 4096 4096"}},
        {"four in a 2 x 2 atlas",
         true,
         4,
         4096,
         4096,
         {"viewport 0 0 4096 4096", "viewport 0 0 2048 2048", "viewport 2048 0 2048 2048",
          "viewport 0 2048 2048 2048", "viewport 2048 2048 2048 2048"}},
    };
    for (const Case& c : cases)
    {
        // The capability wins over the quality level: four cascades asked of a device without it
        // yield a single one, as the second case expects.
        GetGraphicsCaps().supportsCascadedShadows = c.cascadedDevice;
        Level().shadowCascades = c.cascades;
        // Fresh results in each round, since the cascade count checked below is kept in the cull's
        // shadow data.
        CullResults results;
        camera.Cull(results);
        Matrix4x4f worldToShadow[4];
        RenderTexture* map = Render(results, worldToShadow);
        // A failed assertion leaves the test body without releasing the map; the fixture's
        // destructor then destroys it with the rest of the pool.
        ASSERT_NE(map, nullptr) << c.name;
        EXPECT_EQ(map->GetWidth(), c.width) << c.name;
        EXPECT_EQ(map->GetHeight(), c.height) << c.name;
        EXPECT_STREQ(map->GetName(), "Shadowmap") << c.name;
        EXPECT_EQ(map->GetColorFormat(), kRTFormatShadowMap) << c.name;
        EXPECT_EQ(Traced("viewport"), c.viewports) << c.name;
        // The whole atlas is cleared once, before the tiles are drawn. A clear for each cascade
        // would add entries here.
        EXPECT_EQ(Traced("clear"), std::vector<std::string>{"clear 7"}) << c.name;
        // The first cascade holds the near caster in its tile; slots past the
        // count take its matrix.
        const int count = c.cascadedDevice ? c.cascades : 1;
        // Two cascades split only the width and four split both sides, so with four the first tile
        // ends at 0.5 in x and y. One or three cascades use the full map as their tile, with
        // limits of 1.
        const int columns = count == 2 || count == 4 ? 2 : 1;
        const int rows = count == 4 ? 2 : 1;
        // No division by w is needed, because a directional light's projection is orthographic.
        // The spot light test has to divide.
        const Vector3f uv = worldToShadow[0].MultiplyPoint3(Vector3f(0.0f, 0.0f, 2.0f));
        EXPECT_TRUE(uv.x > 0.0f && uv.x < 1.0f / float(columns) && uv.y > 0.0f &&
                    uv.y < 1.0f / float(rows))
            << c.name << ": " << uv.x << " " << uv.y;
        // A tolerance of zero demands an exact copy. With three cascades only slot 3 is compared,
        // and with four the loop does not run.
        for (int k = count; k < 4; ++k)
            EXPECT_TRUE(worldToShadow[k].ApproxEqual(worldToShadow[0], 0.0f)) << c.name << k;
        EXPECT_EQ(results.shadowCullData->cascadeCount, count) << c.name;
        // Handing the map back in each round keeps the cases from piling up textures in the pool.
        GetTempRenderTexturePool()->ReleaseTempBuffer(map);
    }
}

// Close fit: a cascade whose slice holds no caster is not rendered and reads
// the map through the first rendered cascade's matrix.
TEST_F(ShadowMapRenderingTest, ACloseFitCascadeWithoutCastersTakesAnothersMatrix)
{
    GetGraphicsCaps().supportsCascadedShadows = true;
    Level().shadowCascades = 4;
    Camera& camera = NewViewCamera();
    NewShadowedLight(kLightDirectional, Vector3f(0, 0, 0),
                     Facing(Vector3f(0.0f, -1.0f, 0.2f), Vector3f(0, 0, 1)));
    // The shadowed range from 0.3 to 50 is 49.7 long, and the slice ends fit shares of 1, 2, 4 and
    // 8 fifteenths: 0.3 + 49.7 / 15 is about 3.6, three fifteenths reach 10.2 and seven reach
    // 23.5. The last slice, 23.5 to 50, holds this box at 40.
    AddCaster("far", Vector3f(0.0f, 0.0f, 40.0f));
    CullResults results;
    camera.Cull(results);
    Matrix4x4f worldToShadow[4];
    RenderTexture* map = Render(results, worldToShadow);
    ASSERT_NE(map, nullptr);
    // Slices 0.3 to 3.6, 3.6 to 10.2 and 10.2 to 23.5 miss the caster.
    EXPECT_EQ(Traced("viewport"),
              (std::vector<std::string>{"viewport 0 0 4096 4096", "viewport 2048 2048 2048 2048"}));
    // Only cascade 3 was rendered, so the three slots before it must hold exact copies of its
    // matrix.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(worldToShadow[k].ApproxEqual(worldToShadow[3], 0.0f)) << k;
    // The last tile starts at 2048 of 4096 in both directions, so a point inside it must land
    // between 0.5 and 1 on both axes.
    const Vector3f uv = worldToShadow[3].MultiplyPoint3(Vector3f(0.0f, 0.0f, 40.0f));
    EXPECT_TRUE(uv.x > 0.5f && uv.x < 1.0f && uv.y > 0.5f && uv.y < 1.0f) << uv.x << " " << uv.y;
    GetTempRenderTexturePool()->ReleaseTempBuffer(map);
}

// Each block gives one reason for refusing the map and keeps the others satisfied. A refusal must
// return null and leave no texture taken from the pool.
TEST_F(ShadowMapRenderingTest, NoMapIsMadeWithoutCastersFormatOrMemory)
{
    Camera& camera = NewViewCamera();
    Light& light = NewShadowedLight(kLightDirectional, Vector3f(0, 0, 0),
                                    Facing(Vector3f(0.0f, -1.0f, 0.2f), Vector3f(0, 0, 1)));
    CasterRenderer& plain = AddCaster("plain", Vector3f(0.0f, 0.0f, 5.0f), m_Plain);
    (void)plain;
    // Taken before the first attempt, so that any texture kept by a refused map shows up as a
    // difference.
    const size_t inUse = GetTempRenderTexturePool()->GetInUseCount();
    Matrix4x4f worldToShadow[4];
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(Render(results, worldToShadow), nullptr) << "no shadow-caster pass";
        EXPECT_EQ(GetTempRenderTexturePool()->GetInUseCount(), inUse);
        // No clear means that the refusal came before any drawing into a target began.
        EXPECT_TRUE(Traced("clear").empty());
    }
    // From here on a real caster is present, so the following refusals cannot be blamed on a
    // missing caster pass.
    AddCaster("caster", Vector3f(0.0f, 0.0f, 6.0f));
    {
        CullResults results;
        camera.Cull(results);
        MinMaxAABB empty;
        empty.Init();
        // Called directly because the Render helper would fill the bounds from the fixture's
        // casters. That also skips the helper's null check, so the cull must have produced shadow
        // data here.
        EXPECT_EQ(RenderShadowMap(*results.shadowCullData, results.activeLights.lights[0], empty,
                                  GetShaderGlobalState(), worldToShadow),
                  nullptr)
            << "empty bounds";
    }
    {
        // 30 % of what is left is far below a 4096 map.
        GetGraphicsCaps().graphicsMemoryMB = 0.01f;
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(Render(results, worldToShadow), nullptr) << "no memory";
        // Put back at once; otherwise the point light below could be refused for lack of memory
        // instead of lack of cube maps.
        GetGraphicsCaps().graphicsMemoryMB = 512.0f;
    }
    {
        // The existing light is turned into a point light, and its derived state is renewed after
        // the setters and before the cull.
        light.SetType(kLightPoint);
        light.SetRange(30.0f);
        light.UpdateDerivedState();
        GetGraphicsCaps().supportsRenderToCubemap = false;
        CullResults results;
        camera.Cull(results);
        // Proves that the light survived the cull. With an empty list the helper would return null
        // on its own and the check below would pass for the wrong reason.
        ASSERT_FALSE(results.activeLights.lights.empty());
        EXPECT_EQ(Render(results, worldToShadow), nullptr) << "point light without cubes";
    }
    EXPECT_EQ(GetTempRenderTexturePool()->GetInUseCount(), inUse);
}

// The light stands at z 10 with range 20 and has one box 5 units away along +x and one along +z.
// Each box must be drawn in a single face, while the other four faces are bound but stay without
// draws.
TEST_F(ShadowMapRenderingTest, APointLightRendersSixFacesWithTheirOwnCasters)
{
    Camera& camera = NewViewCamera();
    Light& light =
        NewShadowedLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), Quaternionf::Identity());
    light.SetRange(20.0f);
    light.UpdateDerivedState();
    AddCaster("right", Vector3f(5.0f, 0.0f, 10.0f));
    AddCaster("ahead", Vector3f(0.0f, 0.0f, 15.0f));
    CullResults results;
    camera.Cull(results);
    Matrix4x4f worldToShadow[4];
    RenderTexture* map = Render(results, worldToShadow);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetWidth(), map->GetHeight());
    EXPECT_EQ(map->GetDimension(), kTexDimCube);
    EXPECT_EQ(map->GetColorFormat(), 14);
    // Traced takes one prefix, so the three kinds of entry are gathered by hand to keep faces and
    // draws in their common order.
    std::vector<std::string> faces;
    for (const std::string& entry : s_ShadowTrace)
        if (entry.rfind("face", 0) == 0 || entry.rfind("draw", 0) == 0 ||
            entry.rfind("batch", 0) == 0)
            faces.push_back(entry);
    // +X sees the right box, +Z the one ahead.
    EXPECT_EQ(faces, (std::vector<std::string>{"face 0", "draw right", "face 1", "face 2", "face 3",
                                               "face 4", "draw ahead", "face 5"}));
    // The vector packs the light's position with the reciprocal of its range: 1 / 20 = 0.05 in w.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightPositionRange),
              Vector4f(0.0f, 0.0f, 10.0f, 1.0f / 20.0f));
    GetTempRenderTexturePool()->ReleaseTempBuffer(map);
}

TEST_F(ShadowMapRenderingTest, ASpotLightLooksDownItsAxisAndLeavesTheDeviceAsItWas)
{
    Camera& camera = NewViewCamera();
    // The light hangs 10 units above the caster's centre and shines straight down, so that centre
    // lies on its axis and well inside the range of 25.
    Light& light = NewShadowedLight(kLightSpot, Vector3f(0.0f, 10.0f, 20.0f),
                                    Facing(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0, 0, 1)));
    light.SetRange(25.0f);
    light.SetSpotAngle(60.0f);
    light.UpdateDerivedState();
    AddCaster("below", Vector3f(0.0f, 0.0f, 20.0f));
    GfxDevice& gfx = GetGfxDevice();
    // The flag, the backface mode and the view matrix are given recognisable values before the map
    // is rendered, so the checks at the end can tell whether they were put back.
    gfx.SetRenderFlag(true);
    gfx.SetUserBackfaceMode(true);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    gfx.SetViewMatrix(view);
    CullResults results;
    camera.Cull(results);
    Matrix4x4f worldToShadow[4];
    RenderTexture* map = Render(results, worldToShadow);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Traced("draw"), std::vector<std::string>{"draw below"});
    // A point on the axis lands in the middle of the map.
    const Matrix4x4f& toShadow = worldToShadow[0];
    const Vector3f p(0.0f, 0.0f, 20.0f);
    // MultiplyPoint3 leaves out the perspective division, so w is worked out from the matrix's
    // bottom row and divided out below. Without that, uv would not be in the map's 0 to 1 range.
    const float w = toShadow.Get(3, 0) * p.x + toShadow.Get(3, 1) * p.y + toShadow.Get(3, 2) * p.z +
                    toShadow.Get(3, 3);
    const Vector3f uv = toShadow.MultiplyPoint3(p) / w;
    EXPECT_NEAR(uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-5f);
    const Vector4f* params = GetShaderGlobalState().globalProperties.FindVector(
        FastPropertyName::NameToIndex("_ShadowProjectionParams"));
    // The lookup gives a pointer, which must be checked before the comparison below reads through
    // it.
    ASSERT_NE(params, nullptr);
    // The third component is the light's range, set to 25 above.
    EXPECT_EQ(*params, Vector4f(0.0f, 1.0f, 25.0f, 0.0f));
    EXPECT_FLOAT_EQ(gfx.GetBuiltinVector(kShaderVecLightShadowBias).x,
                    light.GetShadowSettings().m_Bias);
    EXPECT_TRUE(gfx.GetRenderFlag());
    EXPECT_TRUE(gfx.GetUserBackfaceMode());
    // The caster loop forces cull modes while it draws, so the device must end with none forced.
    EXPECT_EQ(gfx.GetForceCullMode(), kCullUnknown);
    EXPECT_TRUE(gfx.GetViewMatrix().ApproxEqual(view, 0.0f));
    GetTempRenderTexturePool()->ReleaseTempBuffer(map);
}

// Renders the map from two camera positions and measures where the world origin falls on the texel
// grid. If that point drifted by parts of a texel, shadow edges would shimmer as the camera moves.
TEST_F(ShadowMapRenderingTest, StableFitSnapsTheCascadeToWholeTexels)
{
    Level().shadowProjection = 1;
    Camera& camera = NewViewCamera();
    NewShadowedLight(kLightDirectional, Vector3f(0, 0, 0),
                     Facing(Vector3f(0.3f, -1.0f, 0.4f), Vector3f(0, 0, 1)));
    AddCaster("caster", Vector3f(0.0f, 0.0f, 5.0f));
    float fractions[2] = {};
    for (int step = 0; step < 2; ++step)
    {
        // The camera stands at x 0 in the first round and at x 0.37 in the second.
        camera.GetGameObject().GetTransform()->SetPosition(
            Vector3f(0.37f * float(step), 0.0f, 0.0f));
        CullResults results;
        camera.Cull(results);
        Matrix4x4f worldToShadow[4];
        RenderTexture* map = Render(results, worldToShadow);
        ASSERT_NE(map, nullptr);
        // The light's view is moved by whole texels only: the world origin
        // stays on a texel boundary as the camera moves.
        const float u = worldToShadow[0].MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)).x;
        // Multiplying by the width turns the 0 to 1 coordinate into a count of texels from the
        // map's edge.
        const float texels = u * float(map->GetWidth());
        // The distance to the nearest whole number, which treats both sides alike: 2047.995 gives
        // 0.005, where a plain fractional part would give 0.995 and fail.
        fractions[step] = std::fabs(texels - std::round(texels));
        GetTempRenderTexturePool()->ReleaseTempBuffer(map);
    }
    EXPECT_LT(fractions[0], 0.01f);
    EXPECT_LT(fractions[1], 0.01f);
}

// The draw loop over hand-made casters: order, batches and cull modes.
TEST_F(ShadowMapRenderingTest, CastersSortTwoSidedFirstAndBatchBySixteenthsOfTheirFade)
{
    CasterRenderer& a = AddCaster("a", Vector3f(0.0f, 0.0f, 0.2f));
    CasterRenderer& b = AddCaster("b", Vector3f(0.0f, 0.0f, 0.4f));
    CasterRenderer& c = AddCaster("c", Vector3f(0.0f, 0.0f, 0.6f));
    CasterRenderer& twoSided = AddCaster("two-sided", Vector3f(0.0f, 0.0f, 0.8f));
    // Marks the caster as two-sided. It is added last and yet expected first in the draws, under
    // its own forced cull mode.
    twoSided.SetCastShadows(2);
    // No cull runs in this test, so the transform info, from which the casters' bounds are copied
    // below, is refreshed by hand.
    for (CasterRenderer* renderer : {&a, &b, &c, &twoSided})
        renderer->RefreshTransformInfo();
    // The caster records point into this array, so it has to outlive the RenderShadowCasters
    // calls.
    const SceneNode nodes[] = {{&a, 0, -1, 0, 0, false, false},
                               {&b, 0, -1, 0, 0, false, false},
                               {&c, 0, -1, 0, 0, false, false},
                               {&twoSided, 0, -1, 0, 0, false, false}};
    Shader* shader = m_Caster->GetShader();
    // All four parts share shader, pass and material, so only the fade and the two-sided setting
    // can keep casters out of a common batch.
    const ShadowCasterPart parts[] = {{0, shader, 0, m_Caster},
                                      {0, shader, 0, m_Caster},
                                      {0, shader, 0, m_Caster},
                                      {0, shader, 0, m_Caster}};
    ShadowCasterRecord casters[4];
    const float fades[] = {0.26f, 0.30f, 0.40f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        casters[i].node = &nodes[i];
        casters[i].bounds = nodes[i].renderer->GetTransformInfo().worldAABB;
        casters[i].partsBegin = i;
        // The parts of a caster form a half-open range, here exactly one part: caster 2 owns index
        // 2 and ends before 3.
        casters[i].partsEnd = i + 1;
        // One bit for each cascade: 3 is binary 11 and puts c in cascades 0 and 1, while 1 leaves
        // the others in cascade 0 alone.
        casters[i].cascadeMask = i == 2 ? 3u : 1u;
        casters[i].lodFade = fades[i];
    }
    // Depth is the clip z of the centres, in view order.
    ShadowCullData cullData;
    GfxDevice& gfx = GetGfxDevice();
    // The counter runs on across calls, so the checks below compare against this starting value.
    const uint32_t counted = gfx.GetFrameStats().shadowCasters;
    RenderShadowCasters(0, casters, 4, parts, cullData, GetShaderGlobalState());
    // Four casters make three draw entries, because a and b are merged.
    EXPECT_EQ(Traced("batch").size() + Traced("draw").size(), 3u);
    // Built by a lambda that runs at once, so the list can be const. The cull entries are kept
    // between the draws, which shows the mode in force for each one.
    const std::vector<std::string> draws = []
    {
        std::vector<std::string> out;
        for (const std::string& entry : s_ShadowTrace)
            if (entry.rfind("batch", 0) == 0 || entry.rfind("draw", 0) == 0 ||
                entry.rfind("cull", 0) == 0)
                out.push_back(entry);
        return out;
    }();
    // int(0.26 · 16) = int(0.30 · 16) = 4 share a batch; int(0.40 · 16) = 6 does not.
    EXPECT_EQ(draws, (std::vector<std::string>{"cull 0", "draw two-sided", "cull -1", "batch a b",
                                               "draw c", "cull -1"}));
    // The counter grows by casters and not by draw calls: the batch of a and b counts as two.
    EXPECT_EQ(gfx.GetFrameStats().shadowCasters, counted + 4);

    // Cascade 1 holds c alone; cascade 2 nobody, which counts and draws nothing.
    s_ShadowTrace.clear();
    // Cascade 1 tests bit 2 of the mask, which only c's mask of 3 contains.
    RenderShadowCasters(1, casters, 4, parts, cullData, GetShaderGlobalState());
    EXPECT_EQ(Traced("draw"), std::vector<std::string>{"draw c"});
    s_ShadowTrace.clear();
    // Cascade 2 tests bit 4, which no mask contains. The trace must stay wholly empty, so not even
    // a cull mode may be forced.
    RenderShadowCasters(2, casters, 4, parts, cullData, GetShaderGlobalState());
    EXPECT_TRUE(s_ShadowTrace.empty());
    EXPECT_EQ(gfx.GetFrameStats().shadowCasters, counted + 5);
}
}  // namespace

namespace
{
// The forward loop's shadowed lights over a cull of the fixture's scene.
class ForwardShadowsTest : public ShadowMapRenderingTest
{
protected:
    // Some tests make their camera the current one. This body runs before the base destructor
    // destroys the scene's objects, so the registry is not left pointing at a destroyed camera.
    ~ForwardShadowsTest() override { GetRenderRegistry().SetCurrentCamera(nullptr); }

    // A sun shining down and ahead, and a caster 10 ahead of the camera.
    Light& AddSunAndCaster()
    {
        Light& sun = NewShadowedLight(kLightDirectional, Vector3f(0, 0, 0),
                                      Facing(Vector3f(0.0f, -1.0f, 0.2f), Vector3f(0, 0, 1)));
        AddCaster("caster", Vector3f(0.0f, 0.0f, 10.0f));
        return sun;
    }

    // Connects the camera's own loop to a finished cull, so that shadow lists can be built without
    // rendering the camera. The loop keeps plain pointers, so the camera and the results must
    // outlive its use.
    RenderLoop& PrepareLoop(Camera& camera, CullResults& results)
    {
        RenderLoop& loop = camera.GetRenderLoop();
        loop.camera = &camera;
        loop.cullResults = &results;
        loop.shadowCullData = results.shadowCullData;
        // The cache belongs to the camera, so every ForwardShadows built on this loop shares it.
        // That is how a second list finds the first one's map.
        loop.tempTextureMap = &camera.GetTempTextureMap();
        loop.viewMatrix = camera.GetWorldToCameraMatrix();
        return loop;
    }
};

TEST_F(ForwardShadowsTest, LocalLightsBeyondTheShadowDistanceGetNoRecord)
{
    Camera& camera = NewViewCamera();
    CullResults results;
    camera.Cull(results);
    RenderLoop& loop = PrepareLoop(camera, results);
    TestLights made;
    // The light stands at z on the view axis and its range is taken off: 58 - 10 = 48 lies within
    // 50 and gets a record, 70 - 10 = 60 does not. A directional light is recorded whatever its
    // position.
    struct Case
    {
        const char* name;
        int type;
        float z;
        float range;
        bool record;
    } cases[] = {
        // The shadow distance is 50: the nearest point of the range counts.
        {"spot within", kLightSpot, 40.0f, 5.0f, true},
        {"spot whose range reaches in", kLightSpot, 58.0f, 10.0f, true},
        {"spot wholly beyond", kLightSpot, 70.0f, 10.0f, false},
        {"point wholly beyond", kLightPoint, 70.0f, 10.0f, false},
        {"directional anywhere", kLightDirectional, 500.0f, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        Light& light = made.New(c.type);
        light.SetShadows(1);
        light.SetRange(c.range);
        Matrix4x4f toLight;
        // The matrix leads from world space to the light's space, so it moves by the opposite of
        // the light's position.
        toLight.SetTranslate(Vector3f(0.0f, 0.0f, -c.z));
        light.SetPlacement(Vector3f(0.0f, 0.0f, c.z), toLight);
        // The braces zero the fields that are not set below.
        ActiveLight active{};
        active.light = &light;
        active.type = c.type;
        active.shadows = 1;
        // A new list for each case, so the count of records starts from none.
        ForwardShadows shadows(loop);
        const AABB box(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f));
        shadows.AddShadowReceiver(box, active, loop.viewMatrix, 50.0f);
        ASSERT_EQ(shadows.GetOthers().size(), c.record ? 1u : 0u) << c.name;
        // Without a record there is nothing for the bounds checks below to index.
        if (!c.record)
            continue;
        // A second receiver of the same light must widen the existing record instead of adding
        // one. The boxes span -1 to 1 and 3 to 5 in x, so their union runs from -1 to 5, while y
        // and z stay as they were.
        shadows.AddShadowReceiver(AABB(Vector3f(4.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f)),
                                  active, loop.viewMatrix, 50.0f);
        ASSERT_EQ(shadows.GetOthers().size(), 1u) << c.name;
        const MinMaxAABB& bounds = shadows.GetOthers()[0].receiverBounds;
        EXPECT_EQ(bounds.m_Min, Vector3f(-1.0f, -1.0f, 9.0f)) << c.name;
        EXPECT_EQ(bounds.m_Max, Vector3f(5.0f, 1.0f, 11.0f)) << c.name;
    }
}

TEST_F(ForwardShadowsTest, AMapIsRenderedOncePerCameraFrameAndReceivedWithItsValues)
{
    Camera& camera = NewViewCamera();
    AddSunAndCaster();
    CullResults results;
    camera.Cull(results);
    // Guards the access to the first light on the next line, which would be out of range on an
    // empty list.
    ASSERT_EQ(results.activeLights.lights.size(), 1u);
    const ActiveLight& sun = results.activeLights.lights[0];
    RenderLoop& loop = PrepareLoop(camera, results);
    ShaderGlobalState& state = GetShaderGlobalState();
    // A receiver of no size still gets a volume.
    const AABB point(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, 0.0f));

    ForwardShadows first(loop);
    first.AddMainLightReceiver(point, sun);
    s_ShadowTrace.clear();
    first.RenderShadowedLights(state);
    const ShadowedLight& main = first.GetMain();
    ASSERT_NE(main.texture, nullptr);
    // The point at (0, 0, 10) is widened by 0.01 to each side, which gives 9.99 to 10.01 in z.
    EXPECT_EQ(main.receiverBounds.m_Min, Vector3f(-0.01f, -0.01f, 9.99f));
    EXPECT_EQ(main.receiverBounds.m_Max, Vector3f(0.01f, 0.01f, 10.01f));
    EXPECT_EQ(Traced("clear").size(), 1u);
    // Compares addresses: the lookup has to return the main light's record itself and not a copy.
    EXPECT_EQ(first.FindWithTexture(&sun), &main);

    // Another list of the same camera frame finds the map in the cache.
    ForwardShadows second(loop);
    second.AddMainLightReceiver(point, sun);
    // Emptied just before the second list renders, so the absence of a clear proves that the map
    // was reused.
    s_ShadowTrace.clear();
    second.RenderShadowedLights(state);
    EXPECT_EQ(second.GetMain().texture, main.texture);
    EXPECT_TRUE(second.GetMain().worldToShadow.ApproxEqual(main.worldToShadow, 0.0f));
    EXPECT_TRUE(Traced("clear").empty());

    second.SetupShadowReceiving(sun, main.texture, main.worldToShadow, state);
    GfxDevice& gfx = GetGfxDevice();
    // Half a texel in the map's own units: a width of 4096 gives 0.5 / 4096, about 0.000122.
    // Offsets 0 and 3 are then opposite corners around the sampled point.
    const float h = 0.5f / float(main.texture->GetWidth());
    const float v = 0.5f / float(main.texture->GetHeight());
    EXPECT_EQ(gfx.GetBuiltinVector(kShaderVecShadowOffsets0), Vector4f(-h, -v, 0.0f, 0.0f));
    EXPECT_EQ(gfx.GetBuiltinVector(kShaderVecShadowOffsets3), Vector4f(h, v, 0.0f, 0.0f));
    EXPECT_TRUE(gfx.GetBuiltinMatrix(kShaderMatWorld2Shadow).ApproxEqual(main.worldToShadow, 0.0f));
    // Close fit: no sphere, so the fade is off past the strength.
    Vector4f fade;
    // The expected value comes from the same function the renderer can use, so this checks that
    // the fade reaches both device vectors and not the formula itself.
    CalculateLightShadowFade(camera, fade, 1.0f, 50.0f, 50.0f);
    EXPECT_EQ(gfx.GetBuiltinVector(kShaderVecLightShadowData), fade);
    EXPECT_EQ(gfx.GetBuiltinVector(kShaderVecLightmapFade), fade);
    const Shadron::PropertySheet::TextureProperty* bound =
        state.globalProperties.FindTextureProperty(
            FastPropertyName::NameToIndex("_ShadowMapTexture"));
    EXPECT_NE(bound, nullptr);
    // The map is held by the camera's cache and not by either list, so it has to be released
    // through the cache.
    ReleaseCachedTempTextures(camera.GetTempTextureMap());
}

// Both eyes of a stereo camera: the first renders the map, the second finds
// it in the cache; each collects its own screen texture, given back after
// its list.
TEST_F(ForwardShadowsTest, InStereoTheMapIsRenderedOnceAndTheScreenShadowsPerEye)
{
    GetGraphicsCaps().supportsScreenSpaceShadows = true;
    m_Scope.Add("Shader \"Hidden/Internal-PrePassCollectShadows\" { SubShader { Pass { } } }");
    StereoDevice headset;
    Camera& camera = NewViewCamera();
    // The test means nothing with a single eye, so it stops here unless the camera has picked up
    // the headset.
    ASSERT_TRUE(camera.GetStereoEnabled());
    // The screen textures take the size of the camera that renders.
    GetRenderRegistry().SetCurrentCamera(&camera);
    Light& light = AddSunAndCaster();
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.activeLights.lights.size(), 1u);
    const ActiveLight& sun = results.activeLights.lights[0];
    RenderLoop& loop = PrepareLoop(camera, results);
    ShaderGlobalState& state = GetShaderGlobalState();
    const AABB receiver(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f));
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    const size_t inUse = pool.GetInUseCount();
    // A copy and not a reference, so that it can still be compared after both eyes have rendered.
    const Matrix4x4f view = camera.GetWorldToCameraMatrix();

    ForwardShadows left(loop);
    left.AddMainLightReceiver(receiver, sun);
    s_ShadowTrace.clear();
    left.RenderShadowedLights(state);
    // The map's clear, then the screen texture's.
    EXPECT_EQ(Traced("clear"), (std::vector<std::string>{"clear 7", "clear 1"}));
    ASSERT_NE(left.GetMain().texture, nullptr);
    EXPECT_TRUE(left.GetMain().perEye);
    // The main record now names the collected screen texture, while the light's own map is
    // reachable only through the cache entry checked below.
    EXPECT_STREQ(left.GetMain().texture->GetName(), "Screenspace ShadowMap");
    const CameraShadowRecord* cached =
        PerObjectRenderCache::Find(camera.GetTempTextureMap(), &light);
    ASSERT_NE(cached, nullptr);
    // The cached record holds its map as an untyped pointer, hence the cast before its name can be
    // read.
    EXPECT_STREQ(static_cast<RenderTexture*>(cached->shadowMap)->GetName(), "Shadowmap");

    ForwardShadows right(loop);
    right.AddMainLightReceiver(receiver, sun);
    s_ShadowTrace.clear();
    right.RenderShadowedLights(state);
    EXPECT_EQ(Traced("clear"), std::vector<std::string>{"clear 1"});
    ASSERT_NE(right.GetMain().texture, nullptr);
    // The left eye's texture is still in use, so the right eye must not be given the same one.
    EXPECT_NE(right.GetMain().texture, left.GetMain().texture);
    EXPECT_TRUE(camera.GetWorldToCameraMatrix().ApproxEqual(view, 0.0f));

    // Three textures are out: the shared shadow map and one screen texture for each eye.
    EXPECT_EQ(pool.GetInUseCount(), inUse + 3);
    left.ReleasePerEyeTextures();
    right.ReleasePerEyeTextures();
    // The lists give back only their screen textures. The map stays in use until the camera's
    // cache releases it.
    EXPECT_EQ(pool.GetInUseCount(), inUse + 1);
    ReleaseCachedTempTextures(camera.GetTempTextureMap());
    EXPECT_EQ(pool.GetInUseCount(), inUse);
}

// Each draw of a receiver: its name, the shadow keywords and the shadow map
// bound for it (the sun's, another or none).
class ReceiverRenderer : public CasterRenderer
{
public:
    // The base is initialised first and copies the name before m_Name moves it away. The sunMap
    // pointer refers to a variable of the test that all receivers share, so it must outlive them.
    ReceiverRenderer(std::string name, const Vector3f& center, Material* material,
                     const RenderTexture** sunMap)
        : CasterRenderer(name, center, {PPtr<Material>(material)}), m_Name(std::move(name)),
          m_SunMap(sunMap)
    {
        // A batch would be drawn without a separate Render call for each receiver, and the log
        // would miss entries.
        canBatch = false;
    }
    void Render(int subset, const ChannelAssigns& channels) override
    {
        CasterRenderer::Render(subset, channels);
        // The floor's shader also has a caster pass, so the same renderer is drawn into shadow
        // maps. Those draws are recognised by the name of the active target and stay out of the
        // log.
        const RenderTexture* target = RenderTexture::GetActive();
        if (target != nullptr && std::string(target->GetName()) == "Shadowmap")
            return;  // drawn as a caster
        const ShaderGlobalState& state = GetShaderGlobalState();
        std::string entry = m_Name;
        const struct
        {
            int keyword;
            const char* name;
        } forms[] = {{kKeywordShadowsOff, "SHADOWS_OFF"},
                     {kKeywordShadowsScreen, "SHADOWS_SCREEN"},
                     {kKeywordShadowsDepth, "SHADOWS_DEPTH"},
                     {kKeywordShadowsCube, "SHADOWS_CUBE"}};
        // Every enabled form is appended, so an expected string with a single keyword also proves
        // that the other three are off.
        for (const auto& form : forms)
            if (state.globalKeywords.IsEnabled(form.keyword))
                entry += std::string(" ") + form.name;
        const Shadron::PropertySheet::TextureProperty* bound =
            state.globalProperties.FindTextureProperty(
                FastPropertyName::NameToIndex("_ShadowMapTexture"));
        // Either the property or its texture environment can be absent, and both cases count as no
        // map bound.
        const void* map = bound != nullptr && bound->texEnv != nullptr
                              ? static_cast<const void*>(bound->texEnv->texture)
                              : nullptr;
        // The first map seen bound is taken to be the sun's. This relies on the base pass, lit by
        // the sun, being drawn before any additive pass, and on the test resetting the pointer for
        // each case.
        if (map != nullptr && *m_SunMap == nullptr)
            *m_SunMap = static_cast<const RenderTexture*>(map);
        if (entry.find("SHADOWS_OFF") == std::string::npos)
            entry += map == *m_SunMap ? " sun map" : " own map";
        receiverDraws.push_back(entry);
    }
    std::vector<std::string> receiverDraws;

private:
    std::string m_Name;
    const RenderTexture** m_SunMap;
};

// A floor under the caster lit by the shadowed sun (its main light, in the
// base pass) and by another shadowed light (in an additive pass): the
// additive pass reads that light's own map, in its light type's form; a
// floor that receives no shadows reads none in either pass.
TEST_F(ForwardShadowsTest, AdditivePassesReadTheirOwnLightsShadows)
{
    // Leaves room for the second light to be lit per pixel and so to get an additive pass of its
    // own.
    Level().pixelLightCount = 4;
    const char* const receiverShader =
        "Shader \"Test/Receiver\" { SubShader { "
        "Pass { Tags { \"LightMode\"=\"ForwardBase\" } } "
        "Pass { Tags { \"LightMode\"=\"ForwardAdd\" \"ShadowSupport\"=\"True\" } } "
        "Pass { Tags { \"LightMode\"=\"ShadowCaster\" } } } }";
    // The form is the keyword the additive pass must see for that light type: depth for a spot, a
    // cube for a point light, and screen space for a directional one.
    const struct
    {
        const char* name;
        int type;
        const char* form;
    } cases[] = {
        {"spot", kLightSpot, "SHADOWS_DEPTH"},
        {"point", kLightPoint, "SHADOWS_CUBE"},
        {"second sun", kLightDirectional, "SHADOWS_SCREEN"},
    };
    Camera& camera = NewViewCamera();
    GetRenderRegistry().SetCurrentCamera(&camera);
    AddSunAndCaster();
    Material* material = NewMaterial(receiverShader);
    const RenderTexture* sunMap = nullptr;
    std::vector<std::unique_ptr<ReceiverRenderer>> floors;
    for (const char* name : {"floor", "unshadowed floor"})
    {
        // The first letter picks the side: "floor" stands at x -1 and "unshadowed floor" at x 1,
        // both at y -2 below the caster.
        floors.push_back(std::make_unique<ReceiverRenderer>(
            name, Vector3f(name[0] == 'f' ? -1.0f : 1.0f, -2.0f, 10.0f), material, &sunMap));
        floors.back()->SetSceneHandle(GetRendererScene().AddRenderer(*floors.back()));
    }
    floors[1]->SetReceiveShadows(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& lamp = NewShadowedLight(c.type, Vector3f(0.0f, 6.0f, 10.0f),
                                       Facing(Vector3f(0.0f, -1.0f, 0.1f), Vector3f(0, 0, 1)));
        lamp.SetRange(20.0f);
        lamp.SetSpotAngle(90.0f);
        lamp.SetIntensity(0.5f);  // dimmer than the sun, which stays the main light
        lamp.UpdateDerivedState();
        // The maps are released after each case, so a pointer kept from the previous one could
        // match a different texture.
        sunMap = nullptr;
        for (const std::unique_ptr<ReceiverRenderer>& floor : floors)
            floor->receiverDraws.clear();

        CullResults results;
        camera.Cull(results);
        camera.Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
        // Two entries in this order: the base pass with the sun's map, then the additive pass with
        // the other light's. A missing or repeated pass would also fail here.
        EXPECT_EQ(floors[0]->receiverDraws,
                  (std::vector<std::string>{"floor SHADOWS_SCREEN sun map",
                                            std::string("floor ") + c.form + " own map"}));
        EXPECT_EQ(floors[1]->receiverDraws,
                  (std::vector<std::string>{"unshadowed floor SHADOWS_OFF",
                                            "unshadowed floor SHADOWS_OFF"}));
        // After the camera has rendered, the global keywords must be back at shadows off, so later
        // drawing does not sample a map that is gone.
        EXPECT_TRUE(GetShaderGlobalState().globalKeywords.IsEnabled(kKeywordShadowsOff));
        // The cache is keyed by light, so it is emptied before this case's light is destroyed.
        ReleaseCachedTempTextures(camera.GetTempTextureMap());
        // The fixture's destructor destroys everything still listed, so the object leaves the list
        // before it is destroyed here; otherwise it would be destroyed twice.
        m_GameObjects.erase(
            std::find(m_GameObjects.begin(), m_GameObjects.end(), &lamp.GetGameObject()));
        DestroyObjectImmediate(&lamp.GetGameObject());
    }
    // These renderers are owned by the test body and not by m_Renderers, so the fixture would not
    // take them out of the scene before they are freed.
    for (const std::unique_ptr<ReceiverRenderer>& floor : floors)
        GetRendererScene().RemoveRenderer(floor->GetHandle());
}
}  // namespace
