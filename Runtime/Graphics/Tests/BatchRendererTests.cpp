// The batch renderer and the per-object draw state on a recording device:
// what is drawn at once, what is collected, when collected runs are drawn and
// when pending per-draw values reach the device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/ObjectDrawState.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Streaming/BuildSettings.h"

namespace
{
// Checks drawing order by letting the current device and the fake renderers append lines to this
// one log, so a single comparison shows how value uploads, matrices and draws follow each other. A
// test adds nodes to a batch renderer, takes the log, and so sees what was drawn at once and what
// was held back. The later tests drive the lightmap, light probe and reflection probe states,
// whose values land both in the device's builtin slots and in the batch renderer's pending block.
// The log outlives a test, so the fixture empties it first.
std::vector<std::string> s_Log;

// A current recording device that logs the per-draw value counts and world
// matrix positions next to the renderers' draws.
class BatchTestDevice : public RecordingGfxDevice
{
public:
    // The old device is saved before this one becomes current, since the initializer list runs
    // ahead of the body; the destructor puts it back.
    BatchTestDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~BatchTestDevice() override { SetGfxDevice(m_Previous); }
    // Logs just the number of values, then forwards the call so that the base class still handles
    // the pass.
    void SetShaders(const GfxShaderPassState& pass) override
    {
        s_Log.push_back("values " + std::to_string(pass.count));
        RecordingGfxDevice::SetShaders(pass);
    }
    // The x position is cut to an int for the log, so tests tell objects apart by whole x values:
    // a node at 1 logs "matrix 1 type 0".
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int type) override
    {
        s_Log.push_back("matrix " + std::to_string(int(matrix.GetPosition().x)) + " type " +
                        std::to_string(type));
        RecordingGfxDevice::SetWorldMatrixAndType(matrix, type);
    }

private:
    GfxDevice* m_Previous;
};

// A renderer without geometry whose draws are log lines. What it answers to CanBatch is fixed at
// construction, so a test picks the collected or the immediate path for each object.
class LogRenderer : public BaseRenderer
{
public:
    LogRenderer(std::string name, RendererType type, bool canBatch)
        : BaseRenderer(type), m_Name(std::move(name)), m_CanBatch(canBatch)
    {
    }
    void Render(int subset, const ChannelAssigns&) override
    {
        s_Log.push_back("Render " + m_Name + " " + std::to_string(subset));
    }
    bool CanBatch() const override { return m_CanBatch; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns&) override
    {
        // The first name is the renderer that received the call, the names after it are the
        // instances in order. "RenderBatch a a b" therefore means that a was asked to draw a and
        // b.
        std::string entry = "RenderBatch " + m_Name + (batch.dynamicBatching ? " dynamic" : "");
        for (int i = 0; i < batch.count; ++i)
            entry += " " + static_cast<LogRenderer*>(batch.instances[i].renderer)->m_Name;
        // The cast above relies on each node in these tests pointing to a LogRenderer.
        s_Log.push_back(entry);
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterialID(int) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override {}
    // Index 0 holds the baked lightmap and index 1 the dynamic one.
    void SetLightmaps(int baked, int dynamic)
    {
        SetLightmapIndexInt(baked, 0);
        SetLightmapIndexInt(dynamic, 1);
    }

private:
    std::string m_Name;
    bool m_CanBatch;
};

// The node keeps a plain pointer, so the renderer has to outlive it. Fields not set here are zero
// from the value initialization.
VisibleNode NodeAt(float x, BaseRenderer& renderer)
{
    VisibleNode node{};
    node.transformInfo.worldMatrix.SetTranslate(Vector3f(x, 0, 0));
    node.transformInfo.transformType = 0;
    node.renderer = &renderer;
    return node;
}

class BatchRendererTest : public ::testing::Test
{
protected:
    BatchRendererTest()
    {
        // Runs after the members are constructed, so lines from an earlier test or from setting up
        // the device are dropped.
        s_Log.clear();
        positions.Bind(0, 0);
    }
    std::vector<std::string> TakeLog()
    {
        // Swapping with an empty vector hands over the lines and clears the log in one step, so
        // each expectation covers what happened since the previous one.
        std::vector<std::string> log;
        log.swap(s_Log);
        return log;
    }

    // The batch renderers are locals of the test bodies, so they end while this device is still
    // current.
    BatchTestDevice device;
    ChannelAssigns positions;    // reads the position channel
    ChannelAssigns noPositions;  // reads nothing
};

using Log = std::vector<std::string>;

TEST_F(BatchRendererTest, AnObjectThatCannotBatchIsDrawnAtOnceAfterTheCollectedOnes)
{
    BatchRenderer batch;
    LogRenderer a("a", kRendererMesh, true), b("b", kRendererMesh, true);
    const VisibleNode na = NodeAt(1, a), nb = NodeAt(2, b);
    batch.Add(&a, na, 0, positions);
    EXPECT_TRUE(TakeLog().empty());
    // Both renderers answer true to CanBatch; b differs in a binding that reads no channel. It
    // cannot be collected, and a has to be drawn ahead of it to keep the order of the Add calls.
    batch.Add(&b, nb, 3, noPositions);
    EXPECT_EQ(TakeLog(), (Log{"matrix 1 type 0", "Render a 0", "matrix 2 type 0", "Render b 3"}));
    // If b had also been kept in the list, this flush would draw it a second time.
    batch.FlushRenderers();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(BatchRendererTest, RunsOfOneTypeAndBindingReachRenderBatchOnce)
{
    BatchRenderer batch;
    LogRenderer a("a", kRendererMesh, true), b("b", kRendererMesh, true),
        s("s", kRendererSprite, true);
    const VisibleNode na = NodeAt(1, a), nb = NodeAt(2, b), ns = NodeAt(3, s);
    batch.Add(&a, na, 0, positions);
    batch.Add(&b, nb, 0, positions);
    EXPECT_TRUE(TakeLog().empty());
    // The sprite has another renderer type, so it closes the run of the two meshes and starts a
    // run of its own.
    batch.Add(&s, ns, 0, positions);
    EXPECT_EQ(TakeLog(), (Log{"RenderBatch a a b"}));
    // A one-entry list is drawn with Render.
    batch.FlushRenderers();
    EXPECT_EQ(TakeLog(), (Log{"matrix 3 type 0", "Render s 0"}));
}

TEST_F(BatchRendererTest, TheDynamicBatchingFlagFollowsTheSwitchAndTheBuildSetting)
{
    LogRenderer a("a", kRendererMesh, true), b("b", kRendererMesh, true);
    const VisibleNode na = NodeAt(1, a), nb = NodeAt(2, b);
    auto* settings = NewObjectOfClass<BuildSettings>();
    Object* previous = GetManagerPtrFromContext(kBuildSettingsSlot);
    // The build settings are read through the manager context, so the test puts its own object
    // into the slot and remembers the previous one.
    SetManagerInContext(kBuildSettingsSlot, settings);
    struct Case
    {
        bool setting, batchSwitch;
        const char* expected;
    };
    // Both the build setting and the renderer's own switch have to be on for the batch to carry
    // the dynamic flag. With either one off the two objects still arrive in one RenderBatch call,
    // just without the flag.
    for (const Case& c :
         {Case{true, true, "RenderBatch a dynamic a b"}, Case{false, true, "RenderBatch a a b"},
          Case{true, false, "RenderBatch a a b"}})
    {
        settings->enableDynamicBatching = c.setting;
        BatchRenderer batch;
        batch.SetDynamicBatching(c.batchSwitch);
        batch.Add(&a, na, 0, positions);
        batch.Add(&b, nb, 0, positions);
        batch.FlushRenderers();
        EXPECT_EQ(TakeLog(), Log{c.expected});
    }
    // The slot is restored before the settings object is destroyed, so the context does not keep a
    // pointer to a dead object.
    SetManagerInContext(kBuildSettingsSlot, previous);
    DestroySingleObject(settings);
}

TEST_F(BatchRendererTest, PendingValuesReachTheDeviceBeforeTheNextObject)
{
    BatchRenderer batch;
    // Neither renderer can batch, so each Add draws at once and the log shows exactly where the
    // pending value goes out.
    LogRenderer a("a", kRendererMesh, false), b("b", kRendererMesh, false);
    const VisibleNode na = NodeAt(1, a), nb = NodeAt(2, b);
    batch.Add(&a, na, 0, positions);
    // A builtin's property name is its type tag combined with its slot index. The value is set
    // after a was drawn, so it belongs to what follows: "values 1" comes after "Render a 0" and
    // before b's matrix.
    batch.GetPendingValues().SetVector(
        int(uint32_t(FastPropertyName::kBuiltinVector) | uint32_t(kShaderVecLightmapST)),
        Vector4f(2, 2, 0, 0));
    batch.Add(&b, nb, 0, positions);
    EXPECT_EQ(TakeLog(),
              (Log{"matrix 1 type 0", "Render a 0", "values 1", "matrix 2 type 0", "Render b 0"}));
    EXPECT_FALSE(batch.HasPendingValues());
}

// Values a renderer still holds when it ends reach no later renderer, one
// after it or one made while it lives.
TEST_F(BatchRendererTest, ValuesLeftPendingAtTheEndReachNoLaterRenderer)
{
    const int name =
        int(uint32_t(FastPropertyName::kBuiltinVector) | uint32_t(kShaderVecLightmapST));
    LogRenderer a("a", kRendererMesh, false);
    const VisibleNode na = NodeAt(1, a);
    // Repeating the round lets the second and third outer renderer start after others have ended
    // with values still held.
    for (int round = 0; round < 3; ++round)
    {
        BatchRenderer outer;
        EXPECT_FALSE(outer.HasPendingValues());
        // An empty block must also report the empty hash. A hash kept from an earlier round would
        // show up here even if the values themselves were gone.
        EXPECT_EQ(outer.GetPendingValues().GetHash(), PropertyBlock::EmptyHash());
        outer.GetPendingValues().SetVector(name, Vector4f(2, 2, 0, 0));
        {
            BatchRenderer inner;
            EXPECT_FALSE(inner.HasPendingValues());
            // The inner renderer sets the same name to another value while the outer one still
            // holds its own, so storage shared between the two would be noticed.
            inner.GetPendingValues().SetVector(name, Vector4f(3, 3, 0, 0));
            inner.GetPendingValues().ComputeHash();
        }
        outer.GetPendingValues().ComputeHash();
    }
    BatchRenderer next;
    next.Add(&a, na, 0, positions);
    // No "values" line stands before the matrix, so nothing from the three rounds was sent.
    EXPECT_EQ(TakeLog(), (Log{"matrix 1 type 0", "Render a 0"}));
}

TEST_F(BatchRendererTest, LODFadeSetsTheValueAndOneKeywordBySign)
{
    // One state serves all the cases, so each call also has to switch off the keyword that the
    // previous case switched on.
    ShaderGlobalState state;
    struct Case
    {
        float fade;
        Vector4f value;
        bool crossfade, percentage;
    };
    // A positive fade enables the crossfade keyword and a negative one the percentage keyword,
    // with the magnitude stored: -0.25 gives 0.25. The second component stops at 0.9375, which is
    // 15/16, when the first reaches 1. Zero enables neither keyword.
    const Case cases[] = {{0.5f, {0.5f, 0.5f, 0, 0}, true, false},
                          {-0.25f, {0.25f, 0.25f, 0, 0}, false, true},
                          {1.0f, {1.0f, 0.9375f, 0, 0}, true, false},
                          {0.0f, {0, 0, 0, 0}, false, false}};
    for (const Case& c : cases)
    {
        ApplyLODFade(device, state, c.fade);
        EXPECT_EQ(device.GetBuiltinVector(kShaderVecLODFade), c.value) << c.fade;
        EXPECT_EQ(state.globalKeywords.IsEnabled(kKeywordLODFadeCrossfade), c.crossfade) << c.fade;
        EXPECT_EQ(state.globalKeywords.IsEnabled(kKeywordLODFadePercentage), c.percentage)
            << c.fade;
    }
}

TEST_F(BatchRendererTest, LightmapDefaultsAreNotSentAgainWhileInPlace)
{
    BatchRenderer batch;
    LogRenderer none("none", kRendererMesh, true), baked("baked", kRendererMesh, true);
    // With these two indices the state uses the default scale and offset (1, 1, 0, 0) for both
    // vectors.
    none.SetLightmaps(0xFFFE, -1);
    baked.SetLightmaps(2, -1);
    baked.SetLightmapST(Vector4f(0.5f, 0.5f, 0.25f, 0), 0);
    // Constructing the state already writes the defaults to the device and leaves two pending
    // values, one for the baked and one for the dynamic vector. The flush below sends them as
    // "values 2".
    LightmapDrawState state(batch, nullptr);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightmapST), Vector4f(1, 1, 0, 0));
    batch.Flush();
    EXPECT_EQ(TakeLog(), Log{"values 2"});
    // The defaults are in place from the constructor, so nothing becomes pending and a run being
    // collected would not have to be cut.
    state.ApplyLightmapST(none, false);
    EXPECT_FALSE(batch.HasPendingValues());

    const VisibleNode nb = NodeAt(1, baked);
    batch.Add(&baked, nb, 0, positions);
    // New values would otherwise also apply to objects collected earlier, so these are drawn
    // before the vectors change.
    state.ApplyLightmapST(baked, false);  // draws the collected object first
    EXPECT_EQ(TakeLog(), (Log{"matrix 1 type 0", "Render baked 0"}));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightmapST), Vector4f(0.5f, 0.5f, 0.25f, 0));
    // This renderer has no dynamic lightmap, so its dynamic vector keeps the default, yet it is
    // sent together with the baked one.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecDynamicLightmapST), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(batch.GetPendingValues().GetPropertyCount(), 2u);
    batch.Flush();
    // The baked renderer's values replaced the defaults, so this time the same call has to send
    // them again.
    state.ApplyLightmapST(none, false);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightmapST), Vector4f(1, 1, 0, 0));
    state.ApplyLightmapST(baked, true);  // forced: defaults already in place
    // No flush came after the previous call, so its two values are still the pending ones.
    EXPECT_EQ(batch.GetPendingValues().GetPropertyCount(), 2u);

    // This variant takes the device instead of the batch renderer, so the result is read from the
    // builtin vector.
    ApplyVertexLitLightmapST(baked, device, false);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightmapST), Vector4f(0.5f, 0.5f, 0.25f, 0));
    ApplyVertexLitLightmapST(none, device, false);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightmapST), Vector4f(1, 1, 0, 0));
}

TEST_F(BatchRendererTest, LightProbeCoefficientsBecomeTheSevenVectors)
{
    BatchRenderer batch;
    LightProbeDrawState state(batch, nullptr);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSHC), Vector4f(0, 0, 0, 1));
    // Sends the cleared vectors from the constructor, so the count of seven below belongs to
    // ApplyLightProbeSH alone.
    batch.Flush();
    float c[kSHCoefficientCount] = {};
    // The first nine coefficients feed the red vectors; green and blue stay zero. Although all
    // nine are 1, the last component of SHAr becomes 0 and the third of SHBr becomes 3, so the
    // vectors are not plain copies of the input.
    for (int i = 0; i < 9; ++i)
        c[i] = 1.0f;
    state.ApplyLightProbeSH(c);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSHAr), Vector4f(1, 1, 1, 0));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSHBr), Vector4f(1, 1, 3, 1));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSHC), Vector4f(1, 0, 0, 1));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSHAg), Vector4f(0, 0, 0, 0));
    const PropertyBlock& pending = batch.GetPendingValues();
    ASSERT_EQ(pending.GetPropertyCount(), 7u);
    const int order[7] = {kShaderVecSHAr, kShaderVecSHAg, kShaderVecSHAb, kShaderVecSHBr,
                          kShaderVecSHBg, kShaderVecSHBb, kShaderVecSHC};
    // The pending block keeps the order in which the values were set, and the test fixes that
    // order as well as the contents.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pending.GetProperties()[i].name,
                  int(FastPropertyName::kBuiltinVector | order[i]));
    const float* shbr = pending.FindVector(
        int(uint32_t(FastPropertyName::kBuiltinVector) | uint32_t(kShaderVecSHBr)));
    ASSERT_NE(shbr, nullptr);
    EXPECT_EQ(Vector4f(shbr[0], shbr[1], shbr[2], shbr[3]), Vector4f(1, 1, 3, 1));
}
TEST_F(BatchRendererTest, ReflectionProbesReachTheCubesAndTheirVectors)
{
    BatchRenderer batch;
    ReflectionProbeDrawState state(batch, nullptr);
    // The cleared block: zero boxes, no blend weight.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSpecCube0BoxMin), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSpecCube1BoxMin), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSpecCube0BoxMax), Vector4f(0, 0, 0, 1));
    batch.Flush();
    // Throws away the line that the flush has just logged.
    TakeLog();

    // Writing to this reference changes the state's block; the new values reach the device and the
    // pending block through Apply.
    ReflectionProbeBlock& block = state.GetBlock();
    // The first two vectors are a box's centre and half size. Probe 0 spans (1,2,3) - (1,1,1) =
    // (0,1,2) to (2,3,4), and probe 1 spans (-2,-4,-8) to (2,4,8).
    block.probes[0] = {Vector3f(1, 2, 3), Vector3f(1, 1, 1), 77, Vector4f(2, 1, 0, 0),
                       Vector4f(1, 2, 3, 1)};
    block.probes[1] = {Vector3f(0, 0, 0), Vector3f(2, 4, 8), 88, Vector4f(1, 1, 0, 0),
                       Vector4f(0, 5, 0, 0)};
    block.blendWeight = 0.25f;
    LogRenderer collected("collected", kRendererMesh, true);
    const VisibleNode node = NodeAt(1, collected);
    batch.Add(&collected, node, 0, positions);
    state.Apply();  // draws the collected object first
    EXPECT_EQ(TakeLog(), (Log{"matrix 1 type 0", "Render collected 0"}));

    const struct
    {
        int index;
        Vector4f value;
    } vectors[] = {
        {kShaderVecSpecCube0HDR, Vector4f(2, 1, 0, 0)},
        {kShaderVecSpecCube0BoxMin, Vector4f(0, 1, 2, 0.25f)},
        {kShaderVecSpecCube0BoxMax, Vector4f(2, 3, 4, 1)},
        {kShaderVecSpecCube0ProbePosition, Vector4f(1, 2, 3, 1)},
        {kShaderVecSpecCube1HDR, Vector4f(1, 1, 0, 0)},
        {kShaderVecSpecCube1BoxMin, Vector4f(-2, -4, -8, 1)},
        {kShaderVecSpecCube1BoxMax, Vector4f(2, 4, 8, 1)},
        {kShaderVecSpecCube1ProbePosition, Vector4f(0, 5, 0, 0)},
    };
    const PropertyBlock& pending = batch.GetPendingValues();
    // Each vector is looked up twice, in the device's builtin slot and in the pending block, since
    // Apply has to fill both with equal values.
    for (const auto& v : vectors)
    {
        EXPECT_EQ(device.GetBuiltinVector(v.index), v.value) << v.index;
        const float* value =
            pending.FindVector(int(uint32_t(FastPropertyName::kBuiltinVector) | uint32_t(v.index)));
        ASSERT_NE(value, nullptr) << v.index;
        EXPECT_EQ(Vector4f(value[0], value[1], value[2], value[3]), v.value) << v.index;
    }
    const struct
    {
        int slot;
        TextureID texture;
        int pendingIndex;  // the cube comes first of each probe's five values
    } cubes[] = {{kShaderTexSpecCube0, 77, 0}, {kShaderTexSpecCube1, 88, 5}};
    // Two probes with one cube and four vectors each make ten properties, so the second cube
    // stands at index 5.
    ASSERT_EQ(pending.GetPropertyCount(), 10u);
    for (const auto& c : cubes)
    {
        EXPECT_EQ(device.GetBuiltinTexture(c.slot).textureID, c.texture) << c.slot;
        EXPECT_EQ(device.GetBuiltinTexture(c.slot).dimension, kTexDimCube) << c.slot;
        const PropertyBlock::Property& property = pending.GetProperties()[c.pendingIndex];
        EXPECT_EQ(property.name,
                  int(uint32_t(FastPropertyName::kBuiltinTexture) | uint32_t(c.slot)));
        EXPECT_EQ(property.texDimension, kTexDimCube);
        TextureID stored;
        // The texture ID lies in the block's word buffer at the property's offset, so its bytes
        // are copied out instead of being read through a pointer of another type.
        std::memcpy(&stored, pending.GetWords() + property.offset, sizeof(stored));
        EXPECT_EQ(stored, c.texture);
    }
}
}  // namespace
