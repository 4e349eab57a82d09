// What renderers take from the scene's lightmap settings and light probes:
// the three lightmap keyword groups with the textures they bind, the decode
// values, the probe SH of an object, an additive scene's lightmaps merged
// into the current ones, the pass features of the quality level and the
// subshader a replacement shader draws an object with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Tests/StubRenderer.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The colour space hook that the fixture installs returns this variable, so a test switches colour
// space by assigning it. It lives outside the class because the hook's lambda captures nothing;
// the fixture constructor sets it back to linear before each test.
int32_t s_SetupColorSpace = kLinearColorSpace;

// Replaces process-wide state for the length of one test: the graphics device, the lightmap
// settings manager, the colour space hook and the global shader keywords. What a renderer setup
// call binds can then be read back from m_Device, and the destructor puts the device, manager and
// keywords back for the tests that follow.
class LightmapSetupTest : public ::testing::Test
{
protected:
    // The initializer list reads the current device and settings before the body installs its own;
    // once SetGfxDevice and SetManagerInContext have run, the old pointers could no longer be
    // fetched.
    LightmapSetupTest()
        : m_PreviousDevice(GetGfxDevicePtr()),
          m_PreviousSettings(GetManagerPtrFromContext(kLightmapSettingsSlot))
    {
        SetGfxDevice(&m_Device);
        s_SetupColorSpace = kLinearColorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_SetupColorSpace; };
        // The whole set is copied, not just the lightmap groups, because the destructor writes the
        // whole set back.
        m_SavedKeywords = GetShaderGlobalState().globalKeywords;
        m_Settings = NewObjectOfClass<LightmapSettings>();
        m_Settings->Reset();
        SetManagerInContext(kLightmapSettingsSlot, m_Settings);
    }
    // The manager slot is restored before m_Settings is destroyed, so the context does not point
    // at a dead object in between. The device is restored in the body because m_Device, being a
    // member, is destroyed only after the body ends.
    ~LightmapSetupTest() override
    {
        SetManagerInContext(kLightmapSettingsSlot, m_PreviousSettings);
        DestroySingleObject(m_Settings);
        GetShaderGlobalState().globalKeywords = m_SavedKeywords;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
        SetGfxDevice(m_PreviousDevice);
    }

    // The keywords of the three groups that are on.
    static std::vector<std::string> LightmapKeywords()
    {
        // The order of this table is the order of the returned names. Expected lists must follow
        // it, directional keyword first, then static, then dynamic, because they are compared as
        // whole vectors.
        static const struct
        {
            int keyword;
            const char* name;
        } kKeywords[] = {{kKeywordDirLightmapOff, "DIRLIGHTMAP_OFF"},
                         {kKeywordDirLightmapCombined, "DIRLIGHTMAP_COMBINED"},
                         {kKeywordDirLightmapSeparate, "DIRLIGHTMAP_SEPARATE"},
                         {kKeywordLightmapOff, "LIGHTMAP_OFF"},
                         {kKeywordLightmapOn, "LIGHTMAP_ON"},
                         {kKeywordDynamicLightmapOff, "DYNAMICLIGHTMAP_OFF"},
                         {kKeywordDynamicLightmapOn, "DYNAMICLIGHTMAP_ON"}};
        std::vector<std::string> on;
        for (const auto& k : kKeywords)
            if (GetShaderGlobalState().globalKeywords.IsEnabled(k.keyword))
                on.push_back(k.name);
        return on;
    }
    TextureID Bound(int slot) { return m_Device.GetBuiltinTexture(slot).textureID; }

    RecordingGfxDevice m_Device;
    GfxDevice* m_PreviousDevice;
    Object* m_PreviousSettings;
    LightmapSettings* m_Settings = nullptr;
    ShaderKeywordSet m_SavedKeywords;
};
}  // namespace

TEST_F(LightmapSetupTest, KeywordGroupsAndTexturesFollowTheRenderersIndices)
{
    // Each ID names its entry and field: 13 is the first texture of baked entry 1, 32 the second
    // texture of realtime entry 0. The 20s and 40s are the defaults, so a wrong lookup shows at
    // once which entry it came from.
    LightmapSettings::BakedLightmapEntry baked[2] = {{11, 12}, {13, 14}};
    // The entries are written straight into the settings instead of being built from m_Lightmaps,
    // so plain numbers can serve as texture IDs. The pointer and the count are separate fields and
    // have to be set together.
    m_Settings->bakedLightmapEntries =
        new LightmapSettings::BakedLightmapEntry[2]{baked[0], baked[1]};
    m_Settings->bakedLightmapEntryCount = 2;
    m_Settings->defaultBakedLightmapEntry = {21, 22};
    const LightmapSettings::RealtimeLightmapEntry realtime[1] = {{31, 32, 33}};
    m_Settings->SetRealtimeLightmapEntries(realtime, 1);
    m_Settings->defaultRealtimeLightmapEntry = {41, 42, 43};

    // A texture of 0 means the call bound nothing to that slot. The indices are 16 bits wide, and
    // both 0xFFFF and 0xFFFE stand for no lightmap.
    struct Case
    {
        const char* what;
        int mode;
        int giMode;
        uint16_t staticIndex, dynamicIndex;
        std::vector<std::string> keywords;
        TextureID lightmap, indirect, dynamic, directionality, normal;
    };
    // With a dynamic lightmap, mode 0 binds just texture 31, mode 1 adds 32, and mode 2 adds 32
    // and 33. An index past its list still turns the keyword on but takes the default entry:
    // static 7 of 2 gives 21 and 22. A static lightmap binds its second texture in mode 0 as well.
    // With GI suspended in mode 2 the directional keyword is off, yet 32 and 33 are still bound.
    const std::vector<Case> cases = {
        {"no lightmaps",
         2,
         1,
         0xFFFE,
         0xFFFF,
         {"DIRLIGHTMAP_OFF", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"},
         0,
         0,
         0,
         0,
         0},
        {"none, 0xFFFF",
         1,
         1,
         0xFFFF,
         0xFFFF,
         {"DIRLIGHTMAP_OFF", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"},
         0,
         0,
         0,
         0,
         0},
        {"dynamic only, combined",
         1,
         1,
         0xFFFF,
         0,
         {"DIRLIGHTMAP_COMBINED", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"},
         0,
         0,
         31,
         32,
         0},
        {"dynamic only, separate",
         2,
         1,
         0xFFFF,
         0,
         {"DIRLIGHTMAP_SEPARATE", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"},
         0,
         0,
         31,
         32,
         33},
        {"dynamic only, mode 0",
         0,
         1,
         0xFFFF,
         0,
         {"DIRLIGHTMAP_OFF", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"},
         0,
         0,
         31,
         0,
         0},
        {"static 1",
         0,
         1,
         1,
         0xFFFF,
         {"DIRLIGHTMAP_OFF", "LIGHTMAP_ON", "DYNAMICLIGHTMAP_OFF"},
         13,
         14,
         0,
         0,
         0},
        {"static past the list, dynamic past the list",
         2,
         1,
         7,
         5,
         {"DIRLIGHTMAP_SEPARATE", "LIGHTMAP_ON", "DYNAMICLIGHTMAP_ON"},
         21,
         22,
         41,
         42,
         43},
        {"GI suspended: combined only in lightmaps mode 2, which is never",
         2,
         LightmapSettings::kGIModeSuspended,
         0,
         0,
         {"DIRLIGHTMAP_OFF", "LIGHTMAP_ON", "DYNAMICLIGHTMAP_ON"},
         11,
         12,
         31,
         32,
         33},
    };
    // Same order as the expected array in the loop below, which is matched to this one by
    // position.
    const int slots[] = {kShaderTexLightmap, kShaderTexLightmapInd, kShaderTexDynamicLightmap,
                         kShaderTexDynamicDirectionality, kShaderTexDynamicNormal};
    for (const Case& c : cases)
    {
        // The device keeps its bindings from one case to the next. Without this reset, an expected
        // 0 would be compared with a texture left by the previous case.
        for (int slot : slots)
            m_Device.GetBuiltinTexture(slot).textureID = 0;
        ShaderKeywordSet& keywords = GetShaderGlobalState().globalKeywords;
        // Turning the keywords on beforehand makes a group that fails to clear itself show up as
        // an extra name in the comparison. The loop walks keyword numbers, so it covers only
        // constants that lie between these two.
        for (int k = kKeywordLightmapOff; k <= kKeywordDynamicLightmapOn; ++k)
            keywords.Enable(k);  // each group clears its own first
        m_Settings->m_LightmapsMode = c.mode;
        m_Settings->giMode = c.giMode;
        SetupRendererLightmaps(m_Settings, GetShaderGlobalState(), c.staticIndex, c.dynamicIndex);
        EXPECT_EQ(LightmapKeywords(), c.keywords) << c.what;
        const TextureID expected[] = {c.lightmap, c.indirect, c.dynamic, c.directionality,
                                      c.normal};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Bound(slots[i]), expected[i]) << c.what << " slot " << i;
    }
}

TEST_F(LightmapSetupTest, DecodeValuesComeFromTheFirstLightmapAndTheColourSpace)
{
    // No lightmap is in the list yet, so the static decode values must equal the plain defaults in
    // both colour spaces. The dynamic ones keep 5 in x, while y goes from 1 in linear to 1 / 2.2 =
    // 0.45454547 in gamma.
    for (int32_t space : {kLinearColorSpace, kGammaColorSpace})
    {
        s_SetupColorSpace = space;
        SetupBuiltinLightmapParams(m_Settings, m_Device);
        EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLightmapHDR),
                  GetTextureDecodeValues(0, false, 1.0f));
        EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecDynamicLightmapHDR),
                  space == kLinearColorSpace ? Vector4f(5.0f, 1.0f, 0.0f, 0.0f)
                                             : Vector4f(5.0f, 0.45454547f, 0.0f, 0.0f));
    }
    // A first lightmap's RGBM encoding.
    Texture2D* texture = NewObjectOfClass<Texture2D>();
    texture->SetUsageMode(2);
    // The second reference is left null on purpose; it is the one that has to resolve to the black
    // texture below. The colour space is still gamma here, the last value of the loop.
    m_Settings->m_Lightmaps.push_back(LightmapData{PPtr<Object>(texture), PPtr<Object>()});
    SetupBuiltinLightmapParams(m_Settings, m_Device);
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLightmapHDR), texture->GetDecodeValues());
    // Guards the check above: if the texture's values equalled the defaults, a setup that ignored
    // the texture would pass too.
    EXPECT_NE(m_Device.GetBuiltinVector(kShaderVecLightmapHDR),
              GetTextureDecodeValues(0, false, 1.0f));

    // References resolve to the texture's ID, the black texture's when they do not.
    m_Settings->RebuildBakedLightmapEntries();
    // An assertion, not an expectation, because the next lines index entry 0.
    ASSERT_EQ(m_Settings->bakedLightmapEntryCount, 1u);
    EXPECT_EQ(m_Settings->bakedLightmapEntries[0].lightmap, texture->GetTextureID());
    EXPECT_EQ(m_Settings->bakedLightmapEntries[0].indirectLightmap, GetBlackTextureID());
    // The list drops its reference before the texture it points to is destroyed.
    m_Settings->m_Lightmaps.clear();
    DestroySingleObject(texture);
}

namespace
{
// One cell with four equal probes at the unit axes and the origin: every
// position blends to that probe's SH.
LightProbes* NewUniformProbes(float red)
{
    // The caller owns the returned object and has to destroy it, after taking it out of any
    // settings that refer to it.
    LightProbes* probes = NewObjectOfClass<LightProbes>();
    LightProbeData& data = probes->GetData();
    const Vector3f corners[4] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
                                 Vector3f(0, 0, 0)};
    Tetrahedron cell{};
    for (int k = 0; k < 4; ++k)
    {
        // Position k and coefficient set k are pushed in the same pass, so the cell's index k
        // addresses both arrays.
        data.m_Positions.push_back(corners[k]);
        cell.indices[k] = k;
        // The single cell is stored at index 0, so each face names the cell itself as its
        // neighbour.
        cell.neighbors[k] = 0;
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        // Only the first coefficient is set. The others stay zero, which lets a test tell a
        // probe's SH from an ambient that fills all coefficients.
        sh.sh[0] = red;
        probes->GetBakedCoefficients().push_back(sh);
    }
    // The edges from the last corner, the origin, are the unit axes, so the matrix that turns an
    // offset from it into the first three weights is the identity. Position (0.2, 0.2, 0.2) has
    // weights 0.2, 0.2, 0.2 and, as the remainder, 0.4.
    for (int row = 0; row < 3; ++row)
        cell.matrix.Get(row, row) = 1.0f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    return probes;
}
}  // namespace

TEST_F(LightmapSetupTest, ProbeLitObjectsTakeTheProbesInsteadOfTheAmbient)
{
    LightProbes* probes = NewUniformProbes(3.0f);
    m_Settings->m_LightProbes = probes;
    // The centre lies inside the cell, since its coordinates add up to 0.6, less than 1.
    const AABB bounds(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.1f, 0.1f, 0.1f));
    float ambient[kSHCoefficientCount];
    for (float& c : ambient)
        c = 0.5f;

    struct Case
    {
        const char* what;
        uint32_t usage;
        int dynamicIndex;
        bool useProbes;
        float red;
    };
    // The result is 3 when the probes were used and 0.5 when the ambient was passed through. Usage
    // 1 blends the cell's probes and usage 2 takes a single stored one; usage 0 or useProbes set
    // to false falls back to the ambient.
    for (const Case& c :
         {Case{"interpolated", 1, -1, true, 3.0f}, Case{"not asked to", 1, -1, false, 0.5f},
          Case{"usage 0", 0, -1, true, 0.5f}, Case{"one stored probe", 2, -1, true, 3.0f}})
    {
        StubRenderer renderer(0, -1, c.usage);
        // The slot has two meanings. With usage 2 it selects a probe, here probe 1; with usage 1
        // it is a search hint that starts at -1 and holds the cell index, 0, after the lookup.
        renderer.SetLightProbeSlot(c.usage == 2 ? 1 : -1);
        float sh[kSHCoefficientCount];
        GetLightProbeSHForRenderer(renderer, bounds, ambient, c.useProbes, sh);
        EXPECT_FLOAT_EQ(sh[0], c.red) << c.what;
        if (c.usage == 1 && c.useProbes)
        {
            EXPECT_EQ(renderer.GetLightProbeSlot(), 0) << "the hint keeps the cell";
        }
    }

    // A dynamic lightmap rules out probes, whatever the usage.
    StubRenderer lightmapped(0, -1, 1);
    lightmapped.SetLightmapIndexInt(0, 1);
    EXPECT_FALSE(lightmapped.UsesLightProbesNow(true, true));
    StubRenderer probed(0, -1, 1);
    EXPECT_TRUE(probed.UsesLightProbesNow(true, true));

    // The forward object's block: no ambient, the probe's SH added.
    VisibleNode node{};
    // The node only borrows the renderer, so probed has to outlive the call below.
    node.renderer = &probed;
    node.transformInfo.worldAABB = bounds;
    ObjectLightSettings settings{};
    std::copy(std::begin(ambient), std::end(ambient), settings.ambientSH);
    // ComputeObjectLighting is told through these settings whether there are probes, so the
    // answers are copied from the lightmap settings that hold them.
    settings.probesHaveProbes = m_Settings->LightProbesHaveProbes();
    settings.probesHaveData = m_Settings->LightProbesHaveData();
    ActiveLights lights;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    ComputeObjectLighting(nullptr, 0, lights, node, settings, buffer);
    // The block is read in place at the start of the buffer, so the reference holds only while the
    // buffer is neither resized nor destroyed.
    const ForwardLightsBlock& block = *reinterpret_cast<const ForwardLightsBlock*>(buffer.data());
    // The value is 3, not 3.5: the ambient of 0.5 is replaced, not added to. Coefficient 1
    // confirms it, as it would be 0.5 if any ambient had come through.
    EXPECT_FLOAT_EQ(block.sh[0], 3.0f);
    EXPECT_EQ(block.sh[1], 0.0f);

    m_Settings->m_LightProbes = PPtr<LightProbes>();
    DestroySingleObject(probes);
}

TEST_F(LightmapSetupTest, AnAdditiveScenesLightmapsJoinTheCurrentOnes)
{
    // Five existing entries make the offset for incoming indices 5.
    m_Settings->m_Lightmaps.resize_initialized(5);
    LightmapSettings* loaded = NewObjectOfClass<LightmapSettings>();
    // The references are built from bare instance IDs. The test compares just the IDs, so no
    // texture objects are needed.
    loaded->m_Lightmaps.push_back(LightmapData{PPtr<Object>(901), PPtr<Object>()});
    loaded->m_Lightmaps.push_back(LightmapData{PPtr<Object>(902), PPtr<Object>()});
    // The ID is taken now because the callback destroys the object; afterwards the pointer must
    // not be used, and only the ID can show that it is gone.
    const int loadedID = loaded->GetInstanceID();
    MeshRenderer* shifted = NewObjectOfClass<MeshRenderer>();
    shifted->SetLightmapIndexInt(1, 0);
    shifted->SetLightmapIndexInt(0, 1);
    MeshRenderer* unlit = NewObjectOfClass<MeshRenderer>();
    // -1 is read back as 0xFFFF. Neither marker may be shifted: adding 5 in 16 bits would turn
    // 0xFFFF into 4 and 0xFFFE into 3, both valid indices into the merged list.
    unlit->SetLightmapIndexInt(-1, 0);
    unlit->SetLightmapIndexInt(0xFFFE, 1);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The settings are queued between the two renderers, so a merge that handled only objects
    // queued after them would leave the first one unshifted.
    queue.Add(*shifted);
    queue.Add(*loaded);
    queue.Add(*unlit);
    GetGlobalCallbacks().didAwakeLoadedObjects.Invoke("additive", queue, kSceneLoadAdditive);

    // Each index moves up by the five earlier lightmaps: 1 becomes 6 and 0 becomes 5.
    EXPECT_EQ(shifted->GetLightmapIndex(0), 6);
    EXPECT_EQ(shifted->GetLightmapIndex(1), 5);
    EXPECT_EQ(unlit->GetLightmapIndex(0), 0xFFFF);
    EXPECT_EQ(unlit->GetLightmapIndex(1), 0xFFFE);
    ASSERT_EQ(m_Settings->m_Lightmaps.size(), 7u);
    // Loaded entry 1, with ID 902, lands at 5 + 1 = 6, the same place the shifted renderer now
    // points to.
    EXPECT_EQ(m_Settings->m_Lightmaps[6].m_Lightmap.GetInstanceID(), 902);
    // The derived entry array has to be rebuilt along with the list, as renderers bind from the
    // entries.
    EXPECT_EQ(m_Settings->bakedLightmapEntryCount, 7u);
    EXPECT_EQ(Object::IDToPointer(loadedID), nullptr) << "the loaded settings are destroyed";

    // Without lightmaps: nothing changes, the loaded settings still go; a
    // single load merges nothing.
    LightmapSettings* empty = NewObjectOfClass<LightmapSettings>();
    const int emptyID = empty->GetInstanceID();
    AwakeFromLoadQueue second(kMemTempAlloc);
    second.Add(*empty);
    // The renderer is queued again with index 6. A merge that shifted it regardless would add the
    // seven current lightmaps and give 13.
    second.Add(*shifted);
    GetGlobalCallbacks().didAwakeLoadedObjects.Invoke("additive", second, kSceneLoadAdditive);
    EXPECT_EQ(Object::IDToPointer(emptyID), nullptr);
    EXPECT_EQ(shifted->GetLightmapIndex(0), 6);
    EXPECT_EQ(m_Settings->m_Lightmaps.size(), 7u);

    LightmapSettings* single = NewObjectOfClass<LightmapSettings>();
    single->m_Lightmaps.resize_initialized(1);
    AwakeFromLoadQueue third(kMemTempAlloc);
    third.Add(*single);
    third.Add(*shifted);
    GetGlobalCallbacks().didAwakeLoadedObjects.Invoke("single", third, kSceneLoadSingle);
    EXPECT_EQ(shifted->GetLightmapIndex(0), 6);
    EXPECT_EQ(m_Settings->m_Lightmaps.size(), 7u);
    // A single load leaves its settings alive, so the test destroys them itself. The settings from
    // the two additive loads are already gone and must not be destroyed here.
    DestroySingleObject(single);
    DestroySingleObject(shifted);
    DestroySingleObject(unlit);
}

TEST_F(LightmapSetupTest, PassFeaturesAreTheQualityLevelsSoftVegetation)
{
    Object* previous = GetManagerPtrFromContext(kQualitySettingsSlot);
    // Emptying the slot covers the case without a quality manager, where the mask has to be 0.
    SetManagerInContext(kQualitySettingsSlot, nullptr);
    EXPECT_EQ(QualitySettings::GetPassFeatureMask(), 0);
    {
        // The inner block ends the scoped manager's life before the previous one is put back into
        // the same slot.
        ScopedManager<QualitySettings> quality(kQualitySettingsSlot);
        for (bool soft : {false, true})
        {
            // The flag is changed only on the current quality level, the one the mask is taken
            // from.
            quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].softVegetation = soft;
            EXPECT_EQ(QualitySettings::GetPassFeatureMask(), soft ? 1 : 0);
        }
    }
    SetManagerInContext(kQualitySettingsSlot, previous);
}

TEST(ReplacementSubShader, IsTheReplacementsSubShaderOfTheObjectsTag)
{
    // These locals are destroyed in reverse order: the shaders go first, then the device, then the
    // capabilities.
    GraphicsCapsScope caps;
    PassTestDevice device;
    ShaderAssetScope scope;
    Shader* opaque = scope.Add("Shader \"Test/Opaque Object\" { SubShader { Tags { "
                               "\"RenderType\"=\"Opaque\" } Pass { Color (1, 1, 1, 1) } } }");
    Shader* untagged =
        scope.Add("Shader \"Test/Untagged Object\" { SubShader { Pass { Color (1, 1, 1, 1) } } }");
    // The Opaque subshader comes second, so index 1 can only result from a tag match and not from
    // falling back to the first subshader.
    Shader* replacement = scope.Add(
        "Shader \"Test/Replacement\" { SubShader { Tags { \"RenderType\"=\"Transparent\" "
        "} Pass { Color (1, 1, 1, 1) } "
        "} SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Color (1, 1, 1, 1) } } }");
    const int renderType = ShaderTagName::Intern("RenderType");
    // A tag of -1 means no replacement tag, and a value of -1 means the value is read from the
    // object's own shader. An expected -1 means the object is not drawn.
    struct Case
    {
        const char* what;
        Shader* object;
        Shader* replacement;
        int tag, value, expected;
    };
    // A given value takes the place of the object's own: the untagged object matches Transparent
    // at index 0, while the opaque one asked for Cutout gets -1 although its own tag would have
    // found index 1.
    const Case cases[] = {
        {"no replacement: the object's own", opaque, nullptr, renderType, -1, 0},
        {"no tag: the replacement's first", untagged, replacement, -1, -1, 0},
        {"the object's tag value", opaque, replacement, renderType, -1, 1},
        {"a value given", untagged, replacement, renderType, ShaderTagName::Intern("Transparent"),
         0},
        {"an object without the tag is not drawn", untagged, replacement, renderType, -1, -1},
        {"a value no subshader has", opaque, replacement, renderType,
         ShaderTagName::Intern("Cutout"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetReplacementSubShaderIndex(c.object, c.replacement, c.tag, c.value), c.expected)
            << c.what;
}
