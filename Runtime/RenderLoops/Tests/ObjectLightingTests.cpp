// Each forward-rendered object's lights: which is its main light, which are
// per pixel, per vertex or folded into its spherical harmonics, the fades at
// the class boundaries, and how the chosen lights reach the device.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Camera/Tests/StubRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// The importance goes only into the light list; the type, render mode and cookie flag go into the
// active light record.
struct TestLight
{
    int type;
    int renderMode;
    float importance;
    bool cookie;
};

// A camera's active lights with one light each, listed for a node in the
// order given (most important first), the node a unit box at the origin.
class ObjectLighting
{
public:
    // Light i stands at x = i + 1, so positions read back from a device reveal which light they
    // belong to.
    explicit ObjectLighting(const std::vector<TestLight>& testLights, bool hasMainLight = false)
    {
        // The computed block points into this array, and the helpers below recover an index by
        // subtracting its start. All records must therefore be in place before Compute, and none
        // may be added afterwards.
        m_Records.lights.reserve(testLights.size());
        for (size_t i = 0; i < testLights.size(); ++i)
        {
            Light& light = m_Lights.New(testLights[i].type);
            light.SetRange(10.0f);
            light.SetPlacement(Vector3f(float(i) + 1.0f, 0.0f, 0.0f), Identity());
            ActiveLight record{};
            record.light = &light;
            record.cullingMask = ~0u;
            record.type = testLights[i].type;
            record.renderMode = testLights[i].renderMode;
            record.hasCookie = testLights[i].cookie ? 1 : 0;
            // Position and range exist twice, in the light and in its record. A test that changes
            // one has to change the other as well.
            record.position = light.GetWorldPosition();
            record.range = light.GetRange();
            record.fade = 1.0f;
            m_Records.lights.push_back(record);
            m_List.push_back(LightPair{int(i), testLights[i].importance});
        }
        m_Records.numLights = int(testLights.size());
        m_Records.hasMainLight = hasMainLight;
        // The node points at a member of this object, so a copied ObjectLighting would still refer
        // to the renderer of the original.
        node.renderer = &m_Renderer;
        node.transformInfo.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        // 0.25 is exact in binary floating point, so an untouched ambient can be recognised by
        // plain equality.
        for (float& c : settings.ambientSH)
            c = 0.25f;
    }

    // The result lives in m_Buffer and is valid until the next Compute or the end of this object.
    // The list is passed on in the order given, without sorting.
    const ForwardLightsBlock& Compute()
    {
        // The block is read from the start of the buffer, so whatever an earlier call left there
        // has to go first.
        m_Buffer.clear();
        ComputeObjectLighting(m_List.data(), int(m_List.size()), m_Records, node, settings,
                              m_Buffer);
        return *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data());
    }
    // Indices of the block's lights: per-pixel ones, then vertex ones.
    std::vector<int> LightIndices(const ForwardLightsBlock& block) const
    {
        // A light can appear twice, once as the last per-pixel light and again as the first vertex
        // light, when it is fading between the two classes.
        std::vector<int> indices;
        for (int i = 0; i < block.GetLightCount(); ++i)
            indices.push_back(int(block.GetLights()[i] - m_Records.lights.data()));
        return indices;
    }
    // Returns -1 for null, so a table can state that no main light is expected.
    int IndexOf(const ActiveLight* light) const
    {
        return light == nullptr ? -1 : int(light - m_Records.lights.data());
    }
    ActiveLight& Record(int i) { return m_Records.lights[size_t(i)]; }
    const ActiveLights& Records() const { return m_Records; }

    VisibleNode node{};
    ObjectLightSettings settings{};

private:
    // Owns the Light objects; the records hold only raw pointers to them.
    TestLights m_Lights;
    StubRenderer m_Renderer;
    ActiveLights m_Records;
    std::vector<LightPair> m_List;
    dynamic_array<uint8_t> m_Buffer{kMemTempAlloc};
};

// Compares exactly, without a tolerance, so that even a faint light added to the SH counts as a
// change.
bool SHIs(const float* sh, float value)
{
    for (int i = 0; i < kSHCoefficientCount; ++i)
        if (sh[i] != value)
            return false;
    return true;
}

constexpr int kPoint = kLightPoint;
constexpr int kDirectional = kLightDirectional;
constexpr int kAuto = kLightRenderModeAuto;
constexpr int kImportant = kLightRenderModeImportant;
constexpr int kNotImportant = kLightRenderModeNotImportant;

TEST(ObjectLighting, ChoosesMainPixelAndVertexLightsWithTheirFades)
{
    // The main light is not part of lightIndices. An index listed twice is a light in both
    // classes, and pixelCount tells where the per-pixel lights end.
    struct Case
    {
        const char* name;
        std::vector<TestLight> lights;
        bool hasMainLight;
        uint8_t flags;
        int pixelLimit;
        int mainLight;
        std::vector<int> lightIndices;  // per pixel, then per vertex
        int pixelCount;
        float lastPixelFade;
        float lastVertexFade;
        bool ambientKept;  // SH is exactly the ambient: nothing folded in
    };
    // The number in each name is the light's importance, from which the expected fades are worked
    // out.
    const TestLight p10{kPoint, kAuto, 10, false}, p8{kPoint, kAuto, 8, false},
        p6{kPoint, kAuto, 6, false}, p4{kPoint, kAuto, 4, false}, p2{kPoint, kAuto, 2, false};
    // A boundary light fades by its distance to the next importance over the span of its
    // neighbours. In the first case light 1 has importance 8 between 10 and 6: (8 - 6) / (10 - 6 +
    // 0.001) = 0.49987504. An important light turns the per-pixel fade off and is per pixel even
    // at limit 0. With kNoForwardAdd a limit of 4 still gives no per-pixel lights. The
    // not-important directional light becomes neither pixel nor vertex light and ends up in the
    // SH.
    const Case cases[] = {
        {"five automatic, limit 2",
         {p10, p8, p6, p4, p2},
         false,
         0,
         2,
         -1,
         // The second per-pixel light fades in again as the first vertex light.
         {0, 1, 1, 2, 3, 4},
         2,
         0.49987504f,
         1.0f,
         true},
        {"important light across the boundary: no fade",
         {{kPoint, kImportant, 1010, false}, p8, p6, p4, p2},
         false,
         0,
         2,
         -1,
         {0, 1, 2, 3, 4},
         2,
         1.0f,
         1.0f,
         true},
        {"important light past the limit",
         {{kPoint, kImportant, 1005, false}, p4},
         false,
         0,
         0,
         -1,
         {0, 1},
         1,
         1.0f,
         1.0f,
         true},
        {"not-important lights: never main or per pixel",
         {{kDirectional, kNotImportant, -990, false}, {kPoint, kNotImportant, -995, false}},
         false,
         0,
         4,
         -1,
         {1},
         0,
         1.0f,
         1.0f,
         false},
        {"lightmapped object drops the rest",
         {p10, p8, p6},
         false,
         ObjectLightSettings::kLightmapped,
         1,
         -1,
         {0},
         1,
         1.0f,
         1.0f,
         true},
        {"directional light with a cookie is per pixel, not main",
         {{kDirectional, kAuto, 16, true}, p8},
         true,
         0,
         1,
         -1,
         {0, 1},
         1,
         1.0f,
         1.0f,
         true},
        {"main directional light, then a second directional one per pixel",
         {{kDirectional, kAuto, 16, false}, {kDirectional, kAuto, 12, false}, p8},
         true,
         0,
         4,
         0,
         {1, 2},
         2,
         1.0f,
         1.0f,
         true},
        {"past four vertex lights into the SH",
         {p10, p8, p6, p4, p2, {kPoint, kAuto, 1, false}},
         false,
         ObjectLightSettings::kNoForwardAdd,
         4,
         -1,
         {0, 1, 2, 3},
         0,
         1.0f,
         // The fourth vertex light fades against its neighbours 6 and 2.
         (4.0f - 2.0f) / (6.0f - 2.0f + 0.001f),
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own lights and buffer, so no result carries over from the case
        // before.
        ObjectLighting lighting(c.lights, c.hasMainLight);
        lighting.settings.flags = c.flags;
        lighting.settings.pixelLightCount = c.pixelLimit;
        const ForwardLightsBlock& block = lighting.Compute();
        EXPECT_EQ(lighting.IndexOf(block.mainLight), c.mainLight);
        EXPECT_EQ(block.pixelLightCount, c.pixelCount);
        EXPECT_EQ(lighting.LightIndices(block), c.lightIndices);
        EXPECT_FLOAT_EQ(block.lastPixelLightFade, c.lastPixelFade);
        EXPECT_FLOAT_EQ(block.lastVertexLightFade, c.lastVertexFade);
        EXPECT_EQ(SHIs(block.sh, 0.25f), c.ambientKept);
    }
}

TEST(ObjectLighting, OffScreenLightsAreLeftOutOfAnObjectLitByThem)
{
    ObjectLighting lighting({{kPoint, kAuto, 10, false}, {kPoint, kAuto, 8, false}});
    lighting.settings.pixelLightCount = 4;
    // Both flags are needed for a light to be skipped: offScreen on the light's record and
    // litByOffscreenLights on the node. The second half clears only the node's flag, and light 0
    // comes back.
    lighting.Record(0).offScreen = 1;
    lighting.node.litByOffscreenLights = 1;
    EXPECT_EQ(lighting.LightIndices(lighting.Compute()), std::vector<int>({1}));
    // Without the node's flag the list is taken as it is.
    lighting.node.litByOffscreenLights = 0;
    EXPECT_EQ(lighting.LightIndices(lighting.Compute()), std::vector<int>({0, 1}));
}

TEST(ObjectLighting, VertexLitTakesUpToTheDeviceLightsWithoutSH)
{
    // GetGraphicsCaps returns a reference to global state, so the limit set here would reach other
    // tests. The full copy is written back at the end.
    const GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().maxVertexLights = 8;
    std::vector<TestLight> testLights;
    // Importances run from 20 down to 11, keeping the list in the most-important-first order.
    // Light 0 is directional and the list is marked as having a main light, so the missing main
    // light below comes from the vertex-lit flag alone.
    for (int i = 0; i < 10; ++i)
        testLights.push_back({i == 0 ? kDirectional : kPoint, kAuto, 20.0f - float(i), false});
    ObjectLighting lighting(testLights, true);
    lighting.settings.flags = ObjectLightSettings::kVertexLitFallback;
    lighting.settings.pixelLightCount = 4;
    const ForwardLightsBlock& block = lighting.Compute();
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.pixelLightCount, 0);
    // Of ten lights the first eight fit the device limit; the last two are dropped and not folded
    // into the SH. The SH is zero, so even the ambient of 0.25 is absent.
    EXPECT_EQ(lighting.LightIndices(block), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(SHIs(block.sh, 0.0f));

    // A second buffer keeps the block computed above intact, as it is still referenced.
    dynamic_array<uint8_t> buffer{kMemTempAlloc};
    std::vector<LightPair> list;
    // The list names the lights backwards with equal importance, so a limit of 3 must give 9, 8,
    // 7: the order of the list, not that of the records.
    for (int i = 0; i < 10; ++i)
        list.push_back(LightPair{9 - i, 1.0f});
    AppendObjectLightIndices(list.data(), 10, lighting.Records(), 3, buffer);
    const auto& vertexList = *reinterpret_cast<const VertexLightList*>(buffer.data());
    ASSERT_EQ(vertexList.count, 3);
    EXPECT_EQ(lighting.IndexOf(vertexList.GetLights()[0]), 9);
    EXPECT_EQ(lighting.IndexOf(vertexList.GetLights()[2]), 7);
    GetGraphicsCaps() = saved;
}

// An object box longer than the light's range is lit less by range² / e².
TEST(ObjectLighting, SHLightOfALargeObjectIsScaledByRangeOverExtent)
{
    ObjectLighting lighting({{kPoint, kAuto, 1, false}});
    ActiveLight& light = lighting.Record(0);
    // The range is shortened and the light moved in both the Light and its record, so the two stay
    // in agreement.
    light.light->SetRange(1.0f);
    light.range = 1.0f;
    light.position = Vector3f(2.0f, 0.0f, 0.0f);
    light.light->SetPlacement(light.position, Identity());

    // The reference case: with an extent of 0.01, below the range of 1, no scaling applies, and
    // the attenuation is taken at max(4, 0.0001) = 4, the squared distance. The array starts at
    // zero because the light is added to what is there.
    float small[kSHCoefficientCount] = {};
    lighting.node.transformInfo.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.01f, 0, 0));
    AddLightToObjectSH(lighting.node, light, small, 1.0f);
    // Extents of length 2: the attenuation at max(d², e²) = 4 is the same,
    // then scaled by 1 / 4.
    float large[kSHCoefficientCount] = {};
    lighting.node.transformInfo.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(2.0f, 0, 0));
    AddLightToObjectSH(lighting.node, light, large, 1.0f);
    // If the light contributed nothing, the comparison below would hold for any factor, 0 being
    // equal to 0 * 0.25.
    EXPECT_NE(small[0], 0.0f);
    for (int i = 0; i < kSHCoefficientCount; ++i)
        EXPECT_FLOAT_EQ(large[i], small[i] * 0.25f) << i;
}

TEST(ObjectLighting, ForwardBasePassLoadsVertexLightsAndTheMainLight)
{
    InstalledRecordingDevice device;
    // A local state instead of the global one, so the keywords switched here need no restoring.
    ShaderGlobalState state;
    ObjectLighting lighting({{kPoint, kAuto, 10, false},
                             {kPoint, kAuto, 8, false},
                             {kPoint, kAuto, 6, false},
                             {kPoint, kAuto, 4, false},
                             {kPoint, kAuto, 2, false}});
    // Lights 0 and 1 are per pixel. Light 1 fades and is repeated as a vertex light, which gives
    // four vertex lights: 1, 2, 3 and 4.
    lighting.settings.pixelLightCount = 2;
    const ForwardLightsBlock& block = lighting.Compute();
    ASSERT_EQ(block.vertexLightCount, 4);

    // Set beforehand to show that a pass without a main light leaves this keyword alone.
    state.globalKeywords.Enable(kKeywordPoint);
    SetupLightsForPass(device, state, block);
    EXPECT_TRUE(state.globalKeywords.IsEnabled(kKeywordVertexLightOn));
    // Vertex lights 1, 2, 3, 4 at x = 2, 3, 4, 5; range 10.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVec4LightPosX0), Vector4f(2, 3, 4, 5));
    // The four values are equal because all the lights share the range of 10.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVec4LightAtten0),
              Vector4f(0.25f, 0.25f, 0.25f, 0.25f));
    // The duplicated per-pixel light fades in by 1 - its pixel fade.
    const float red = lighting.Record(1).light->GetFinalColor().r;
    ASSERT_GT(red, 0.0f);
    // With a pixel fade of 0.49987504 the vertex copy gets about 0.50012496 of the red, so the two
    // shares add up to the full light. The next vertex light is not at the boundary and keeps its
    // full colour.
    EXPECT_FLOAT_EQ(device.GetBuiltinVector(kShaderVecLightColor0).x,
                    red * (1.0f - block.lastPixelLightFade));
    EXPECT_FLOAT_EQ(device.GetBuiltinVector(kShaderVecLightColor1).x, red);
    // No main light: black, and the light-type keyword as it was.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecMainLightColor0), Vector4f(0, 0, 0, 0));
    EXPECT_TRUE(state.globalKeywords.IsEnabled(kKeywordPoint));

    ObjectLighting none({});
    SetupLightsForPass(device, state, none.Compute());
    // Without vertex lights only the keyword is switched off. The vectors are not cleared, so the
    // device still holds the positions of the previous call.
    EXPECT_FALSE(state.globalKeywords.IsEnabled(kKeywordVertexLightOn));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVec4LightPosX0), Vector4f(2, 3, 4, 5));
}

TEST(ObjectLighting, ScissorOfALightInPixelsOfTheViewport)
{
    struct Case
    {
        Rectf viewport;
        bool keepOrigin;
        RectInt expected;
    };
    // The rectangle is given in fractions of the viewport: x = 0.25 * 640 = 160, y = 0.5 * 480 =
    // 240, width 0.5 * 640 = 320 and height 0.25 * 480 = 120. The viewport's origin is then added,
    // giving 170 and 260 for an origin of (10, 20), unless keepOrigin is true.
    const Case cases[] = {
        {Rectf(0, 0, 640, 480), false, {160, 240, 320, 120}},
        {Rectf(10, 20, 640, 480), false, {170, 260, 320, 120}},
        {Rectf(10, 20, 640, 480), true, {160, 240, 320, 120}},
    };
    for (const Case& c : cases)
    {
        const RectInt r =
            LightScissorPixelRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), c.viewport, c.keepOrigin);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
    // The calculation is covered by the table above; this part checks just that the scissor is
    // switched on for a light and off again.
    InstalledRecordingDevice device;
    SetScissorRectForLight(Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(0, 0, 640, 480), false, device);
    EXPECT_TRUE(device.IsScissorEnabled());
    SetScissorEnabled(false, RectInt{}, device);
    EXPECT_FALSE(device.IsScissorEnabled());
}
}  // namespace
