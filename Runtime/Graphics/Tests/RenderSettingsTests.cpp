// Render settings: the ambient probe of each mode and colour space, the fog
// values and keywords, the repairs, the stored form with the upgrades of older
// versions, the default reflection handed to the probes, and the render path
// material of the deferred loops.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderPathMaterial.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The hook set by the fixture reads this variable at each call, so a test can change colour space
// halfway through. It outlives the tests, which is why the fixture's constructor sets it back to
// gamma.
int32_t s_ColorSpace = kGammaColorSpace;

// Makes itself the current device for as long as it lives and then puts the previous one back, so
// nested lifetimes must end in reverse order.
class SettingsDevice : public RecordingGfxDevice
{
public:
    // The previous device is read in the initialiser list, before the body replaces it; the other
    // way round this object would save itself.
    SettingsDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~SettingsDevice() override { SetGfxDevice(m_Previous); }

private:
    GfxDevice* m_Previous;
};

// Gives each test freshly reset settings and a recording device. The keywords, fog mode, default
// reflection and colour space hook are global, so the destructor has to undo what a test did to
// them.
class RenderSettingsTest : public ::testing::Test
{
protected:
    RenderSettingsTest()
    {
        s_ColorSpace = kGammaColorSpace;
        // The lambda captures nothing and reads the file-level variable, so later assignments to
        // s_ColorSpace take effect without setting the hook again.
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ColorSpace; };
        m_SavedKeywords = GetShaderGlobalState().globalKeywords;
        m_SavedFogMode = GetShaderGlobalState().fogMode;
        m_Settings = NewObjectOfClass<RenderSettings>();
        m_Settings->Reset();
    }
    ~RenderSettingsTest() override
    {
        DestroySingleObject(m_Settings);
        GetShaderGlobalState().globalKeywords = m_SavedKeywords;
        GetShaderGlobalState().fogMode = m_SavedFogMode;
        // Instance 0 at intensity 1 replaces whatever reflection a test applied, including a cube
        // map that the test has already destroyed.
        GetReflectionProbes().SetDefaultReflection(0, 1.0f);
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    }

    static bool KeywordOn(int keyword)
    {
        return GetShaderGlobalState().globalKeywords.IsEnabled(keyword);
    }

    // Declared first, so it is constructed before the constructor body resets the settings and
    // destroyed after the destructor body has run. Both bodies therefore work with the recording
    // device as the current one.
    SettingsDevice m_Device;
    RenderSettings* m_Settings = nullptr;
    ShaderKeywordSet m_SavedKeywords;
    int32_t m_SavedFogMode = 0;
};

void ExpectVector(const Vector4f& actual, const Vector4f& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
}

TEST_F(RenderSettingsTest, TheResetGradientGivesTheKnownProbeAndModesOneAndTwoAgree)
{
    m_Settings->m_AmbientMode = RenderSettings::kAmbientTrilight;
    m_Settings->ComputeAmbientProbe();
    // One row per colour channel, rounded to five decimals; the tolerance below is half a unit of
    // the last digit. Coefficients 0, 1, 6 and 8 alone are non-zero because the gradient changes
    // along a single axis, and in each row coefficient 8 is three times coefficient 6 (-0.00228 ×
    // 3 = -0.00684).
    const float expected[3][9] = {
        {0.12129f, 0.07765f, 0, 0, 0, 0, -0.00228f, 0, -0.00684f},
        {0.12971f, 0.08659f, 0, 0, 0, 0, -0.00147f, 0, -0.00441f},
        {0.13959f, 0.10541f, 0, 0, 0, 0, -0.00206f, 0, -0.00618f},
    };
    // Kept by value, because the second computation below overwrites the probe inside the
    // settings.
    const SphericalHarmonicsL2 trilight = m_Settings->GetAmbientProbe();
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(trilight.GetCoefficient(channel, i), expected[channel][i], 0.000005f)
                << "channel " << channel << " coefficient " << i;

    m_Settings->m_AmbientMode = RenderSettings::kAmbientGradient;
    m_Settings->ComputeAmbientProbe();
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_EQ(m_Settings->GetAmbientProbe().sh[i], trilight.sh[i]) << i;

    // The device gets half the sky colour and the three colours as they are.
    m_Settings->SetupAmbient();
    // Exactly one call is expected although the probe was computed twice before: computing fills
    // the settings, and SetupAmbient is what sends the colours to the device.
    ASSERT_EQ(m_Device.GetCalls("SetAmbient").size(), 1u);
    ExpectVector(m_Device.GetBuiltinVector(kShaderVecAmbientSky),
                 Vector4f(0.212f, 0.227f, 0.259f, 1.0f), "sky");
    ExpectVector(m_Device.GetBuiltinVector(kShaderVecAmbientGround),
                 Vector4f(0.047f, 0.043f, 0.035f, 1.0f), "ground");
    // Half of the red 0.212 is 0.106, and the alpha of 1 is halved along with the colour.
    const ColorRGBA device = m_Settings->GetAmbientForDevice();
    EXPECT_FLOAT_EQ(device.r, 0.106f);
    EXPECT_FLOAT_EQ(device.a, 0.5f);
}

TEST_F(RenderSettingsTest, TheSkyboxModeUsesTheStoredProbeOnlyWithAMaterial)
{
    PassTestDevice device;
    ShaderAssetScope scope;
    Shader* shader = scope.Add("Shader \"Test/Sky\" { SubShader { Pass { } } }");
    Material* sky = Material::CreateMaterial(shader, 0);
    // The two probes are filled differently so that coefficient 4 tells which one was used: the
    // linear probe holds 1 there, the gamma probe holds 4.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        m_Settings->m_AmbientProbe.sh[i] = 1.0f;
        m_Settings->m_AmbientProbeInGamma.sh[i] = float(i);
    }
    m_Settings->m_AmbientIntensity = 0.5f;
    m_Settings->m_AmbientMode = RenderSettings::kAmbientSkybox;

    // Without a material: the flat, scaled sky colour.
    m_Settings->ComputeAmbientProbe();
    // 0.212 × 0.5 = 0.106. A flat colour lands unchanged in the constant coefficient and leaves
    // the directional ones at zero.
    EXPECT_FLOAT_EQ(m_Settings->GetAmbientProbe().sh[0], 0.106f);
    EXPECT_FLOAT_EQ(m_Settings->GetAmbientProbe().sh[1], 0.0f);

    m_Settings->m_SkyboxMaterial = PPtr<Material>(sky);
    m_Settings->ComputeAmbientProbe();
    EXPECT_FLOAT_EQ(m_Settings->GetAmbientProbe().sh[4], 2.0f);  // gamma probe × 0.5

    // Linear: the linear probe, weighted by the linearised intensity.
    s_ColorSpace = kLinearColorSpace;
    m_Settings->ComputeAmbientProbe();
    // The linear probe holds 1 in every coefficient, so the result is the weight itself.
    EXPECT_FLOAT_EQ(m_Settings->GetAmbientProbe().sh[4], GammaToLinearSpace(0.5f));

    // Removing the material switches back at the next computation.
    m_Settings->m_SkyboxMaterial = PPtr<Material>();
    m_Settings->ComputeAmbientProbe();
    // Zero here rules out both stored probes, which would give a non-zero coefficient 4.
    EXPECT_FLOAT_EQ(m_Settings->GetAmbientProbe().sh[4], 0.0f);
    // The colour is scaled first (0.212 × 0.5 = 0.106) and converted afterwards; converting the
    // colour and the intensity separately would give another value, as the curve is not linear.
    EXPECT_FLOAT_EQ(m_Settings->GetAmbientProbe().sh[0], GammaToLinearSpace(0.106f));
    DestroySingleObject(sky);
}

TEST_F(RenderSettingsTest, ColoursOfOneOrMoreUseThePowerCurve)
{
    s_ColorSpace = kLinearColorSpace;
    m_Settings->m_AmbientMode = RenderSettings::kAmbientFlat;
    m_Settings->m_AmbientSkyColor = ColorRGBA(1.0f, 2.0f, 0.5f, 0.5f);
    m_Settings->m_AmbientIntensity = 2.0f;
    m_Settings->SetupAmbient();
    const Vector4f sky = m_Device.GetBuiltinVector(kShaderVecAmbientSky);
    EXPECT_FLOAT_EQ(sky.x, std::pow(2.0f, 2.2f));
    EXPECT_FLOAT_EQ(sky.y, std::pow(4.0f, 2.2f));
    EXPECT_FLOAT_EQ(sky.z, 1.0f);  // 0.5 × 2 = 1: the power curve too
    EXPECT_FLOAT_EQ(sky.w, 1.0f);  // alpha scaled, never converted
    // The scaled colour is returned before any conversion, even in linear space: green is 2 × 2 =
    // 4.
    const ColorRGBA scaled = m_Settings->GetScaledAmbientSkyColor();
    EXPECT_FLOAT_EQ(scaled.g, 4.0f);
    EXPECT_FLOAT_EQ(scaled.a, 1.0f);
}

TEST_F(RenderSettingsTest, FogValuesAndKeywords)
{
    // One fog setup with the shader values it must produce. The vector startEndDensity gathers
    // three values that the device receives in separate vectors: start in w of the fog start, end
    // in x of the fog end, density in y of the fog density.
    struct Case
    {
        const char* what;
        bool fog;
        int mode;
        float start, end;
        Vector4f params;
        int keyword;  // -1: none
        Vector4f startEndDensity;
    };
    // The density stays at 0.01 from Reset. The first two parameters are 0.01 / sqrt(ln 2) =
    // 0.0120112 and 0.01 / ln 2 = 0.0144270. Linear fog adds -1 / (end - start) = -1/300 and end /
    // (end - start) = 1, and equal distances give 0 for both instead of a division by zero.
    // Without active fog the distances become 10000 and 20000 with density 0. Mode 4 counts as
    // active but has no keyword.
    const Case cases[] = {
        {"off", false, 3, 0, 300, Vector4f(0, 0, 0, 0), -1, Vector4f(10000, 20000, 0, 0)},
        {"mode 0 with fog on", true, 0, 0, 300, Vector4f(0, 0, 0, 0), -1,
         Vector4f(10000, 20000, 0, 0)},
        {"exp2", true, 3, 0, 300, Vector4f(0.012011224f, 0.01442695f, 0, 0), kKeywordFogExp2,
         Vector4f(0, 300, 0.01f, 0)},
        {"exp", true, 2, 0, 300, Vector4f(0.012011224f, 0.01442695f, 0, 0), kKeywordFogExp,
         Vector4f(0, 300, 0.01f, 0)},
        {"linear", true, 1, 0, 300, Vector4f(0.012011224f, 0.01442695f, -1.0f / 300.0f, 1),
         kKeywordFogLinear, Vector4f(0, 300, 0.01f, 0)},
        {"linear, start = end", true, 1, 50, 50, Vector4f(0.012011224f, 0.01442695f, 0, 0),
         kKeywordFogLinear, Vector4f(50, 50, 0.01f, 0)},
        {"mode 4", true, 4, 0, 300, Vector4f(0.012011224f, 0.01442695f, 0, 0), -1,
         Vector4f(0, 300, 0.01f, 0)},
    };
    for (const Case& c : cases)
    {
        // A keyword left on from before is cleared.
        GetShaderGlobalState().globalKeywords.Enable(kKeywordFogLinear);
        m_Settings->m_FogMode = c.mode;
        m_Settings->m_LinearFogStart = c.start;
        m_Settings->m_LinearFogEnd = c.end;
        // Sends the values to the device, so the fields must be set before it. It does so even
        // when the flag keeps its value, as between "mode 0 with fog on" and "exp2".
        m_Settings->SetFogEnabled(c.fog);
        ExpectVector(m_Device.GetBuiltinVector(kShaderVecFogParams), c.params, c.what);
        EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecFogStart).w, c.startEndDensity.x) << c.what;
        EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecFogEnd).x, c.startEndDensity.y) << c.what;
        EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecFogDensity).y, c.startEndDensity.z) << c.what;
        for (int keyword : {kKeywordFogLinear, kKeywordFogExp, kKeywordFogExp2})
            EXPECT_EQ(KeywordOn(keyword), keyword == c.keyword) << c.what << " " << keyword;
        // The global state takes the mode number as it is, so 4 is kept although it enables no
        // keyword; with fog off it is 0.
        EXPECT_EQ(GetShaderGlobalState().fogMode, c.fog ? c.mode : 0) << c.what;
    }
    m_Settings->SetFogEnabled(false);
    EXPECT_EQ(m_Settings->CalcFogFactor(100.0f), 0.0f);
    m_Settings->SetFogEnabled(true);
    m_Settings->m_FogMode = RenderSettings::kFogLinear;
    // Density 0.01 × distance 100 = 1, so the factor is 1 - 1/e, about 0.632. Linear mode gets
    // this exponential factor as well; a ramp from 0 to 300 would give 0.333.
    EXPECT_FLOAT_EQ(m_Settings->CalcFogFactor(100.0f), 1.0f - std::exp(-1.0f));

    // The fog colour is linearised in linear colour space, alpha as it is.
    s_ColorSpace = kLinearColorSpace;
    m_Settings->m_FogColor = ColorRGBA(0.5f, 1.0f, 0.0f, 0.25f);
    // Assigning the field changes the settings alone; this call carries the colour to the device.
    m_Settings->ApplyFog();
    ExpectVector(m_Device.GetBuiltinVector(kShaderVecFogColor),
                 Vector4f(GammaToLinearSpace(0.5f), 1.0f, 0.0f, 0.25f), "fog colour");
}

TEST_F(RenderSettingsTest, CheckConsistencyClamps)
{
    struct Case
    {
        int resolution, bounces;
        float start, end, density, halo;
        int expectedResolution, expectedBounces;
        float expectedEnd, expectedDensity, expectedHalo;
    };
    // The rules behind the rows: resolution is at least 2, bounces lie in 1 to 5, density and halo
    // strength in 0 to 1, and the fog end is at least 0.01 beyond the start. In the third row
    // start 20 and end 5 give 20.01. The last row covers NaN, which compares false with both
    // bounds and must still come out as 0.
    const Case cases[] = {
        {1, 0, 10.0f, 10.0f, -1.0f, 2.0f, 2, 1, 10.01f, 0.0f, 1.0f},
        {128, 9, 0.0f, 300.0f, 0.5f, 0.5f, 128, 5, 300.0f, 0.5f, 0.5f},
        {2, 3, 20.0f, 5.0f, 2.0f, -0.5f, 2, 3, 20.01f, 1.0f, 0.0f},
        {2, 3, 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
         std::numeric_limits<float>::quiet_NaN(), 2, 3, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        m_Settings->m_DefaultReflectionResolution = c.resolution;
        m_Settings->m_ReflectionBounces = c.bounces;
        m_Settings->m_LinearFogStart = c.start;
        m_Settings->m_LinearFogEnd = c.end;
        m_Settings->m_FogDensity = c.density;
        m_Settings->m_HaloStrength = c.halo;
        m_Settings->CheckConsistency();
        EXPECT_EQ(m_Settings->m_DefaultReflectionResolution, c.expectedResolution);
        EXPECT_EQ(m_Settings->m_ReflectionBounces, c.expectedBounces);
        EXPECT_FLOAT_EQ(m_Settings->m_LinearFogEnd, c.expectedEnd);
        EXPECT_EQ(m_Settings->m_FogDensity, c.expectedDensity);
        EXPECT_EQ(m_Settings->m_HaloStrength, c.expectedHalo);
    }
}

// Writes by hand the bytes expected for NewStoredSettings. The order of the fields is the stored
// format itself, so the two functions have to change together.
void BuildSettingsForm(ByteBuilder& b)
{
    auto color = [&b](float r, float g, float bl, float a) { b.F32(r).F32(g).F32(bl).F32(a); };
    // The one-byte flag is padded to a four-byte boundary before the colour.
    b.U8(1).Align();
    color(0.25f, 0.5f, 0.75f, 1.0f);
    b.I32(2).F32(0.125f).F32(1.0f).F32(90.0f);
    // NewStoredSettings does not assign these three ambient colours, so they check the defaults of
    // a new object.
    color(0.212f, 0.227f, 0.259f, 1.0f);
    color(0.114f, 0.125f, 0.133f, 1.0f);
    color(0.047f, 0.043f, 0.035f, 1.0f);
    b.F32(1.5f).I32(2);
    // The three floats between the references are defaults too; NewStoredSettings sets only the
    // references around them.
    b.Reference(11, 0).F32(0.5f).F32(1.0f).F32(3.0f).Reference(12, 0).Reference(13, 0);
    b.I32(1).I32(256).I32(2).F32(0.75f).Reference(14, 0);
    for (int i = 0; i < 27; ++i)
        b.F32(float(i));
    // The second probe is the first one negated, so swapping the two would show. For i = 0 this
    // gives -0.0, whose bytes differ from those of 0.0; NewStoredSettings uses the same
    // expression.
    for (int i = 0; i < 27; ++i)
        b.F32(-float(i));
    b.Reference(15, 0).Reference(16, 0);
}

// Returns a new object which the caller must destroy. Nearly all assigned values differ from one
// another, so that fields exchanged in the stream are noticed.
RenderSettings* NewStoredSettings()
{
    RenderSettings* settings = NewObjectOfClass<RenderSettings>();
    settings->m_Fog = true;
    settings->m_FogColor = ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f);
    settings->m_FogMode = 2;
    settings->m_FogDensity = 0.125f;
    settings->m_LinearFogStart = 1.0f;
    settings->m_LinearFogEnd = 90.0f;
    settings->m_AmbientIntensity = 1.5f;
    settings->m_AmbientMode = 2;
    // The references get bare instance IDs, 11 to 16, with no objects created for them; the stored
    // form needs only the IDs.
    settings->m_SkyboxMaterial.SetInstanceID(11);
    settings->m_HaloTexture.SetInstanceID(12);
    settings->m_SpotCookie.SetInstanceID(13);
    settings->m_DefaultReflectionMode = 1;
    settings->m_DefaultReflectionResolution = 256;
    settings->m_ReflectionBounces = 2;
    settings->m_ReflectionIntensity = 0.75f;
    settings->m_CustomReflection.SetInstanceID(14);
    for (int i = 0; i < 27; ++i)
    {
        settings->m_AmbientProbe.sh[i] = float(i);
        settings->m_AmbientProbeInGamma.sh[i] = -float(i);
    }
    settings->m_GeneratedSkyboxReflection.SetInstanceID(15);
    settings->m_Sun.SetInstanceID(16);
    return settings;
}

TEST_F(RenderSettingsTest, StoredFormInEveryBackend)
{
    RenderSettings* settings = NewStoredSettings();
    CheckObjectStoredForm(*settings, &BuildSettingsForm);
    TypeTree tree;
    GenerateObjectTypeTree(*settings, tree, kNoTransferOptions);
    // The root node carries the version of the class. Raising it calls for a matching upgrade test
    // below.
    EXPECT_EQ(tree.GetNode(0).version, 6);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Fog", &flags), "bool");
    EXPECT_EQ(flags, kFieldScript | kFieldAlignAfter);
    EXPECT_EQ(NodeAt(tree, "m_AmbientMode", &flags), "int");
    EXPECT_EQ(flags, kFieldAlignAfter);
    EXPECT_EQ(NodeAt(tree, "m_AmbientSkyColor", &flags), "ColorRGBA");
    EXPECT_EQ(flags, kNoFieldMetaFlags);
    EXPECT_EQ(NodeAt(tree, "m_SkyboxMaterial", &flags), "PPtr<Material>");
    EXPECT_EQ(flags, kFieldScript);
    EXPECT_EQ(NodeAt(tree, "m_HaloTexture"), "PPtr<Texture2D>");
    EXPECT_EQ(NodeAt(tree, "m_CustomReflection"), "PPtr<Cubemap>");
    EXPECT_EQ(NodeAt(tree, "m_Sun"), "PPtr<Light>");
    EXPECT_EQ(NodeAt(tree, "m_AmbientProbe"), "SphericalHarmonicsL2");
    // Each coefficient is a field of its own, its index padded with a space to two characters. The
    // spelling is part of the format, because a tree-driven read finds fields by name.
    EXPECT_EQ(NodeAt(tree, "m_AmbientProbe.sh[ 0]"), "float");
    EXPECT_EQ(NodeAt(tree, "m_AmbientProbe.sh[ 9]"), "float");
    EXPECT_EQ(NodeAt(tree, "m_AmbientProbeInGamma.sh[26]"), "float");
    DestroySingleObject(settings);
}

// Takes the tree by value, so the caller's tree keeps its version. Only the number in the root
// changes; the layout still fits the same bytes.
TypeTree WithVersion(TypeTree tree, int version)
{
    tree.GetNode(0).version = version;
    return tree;
}

TEST_F(RenderSettingsTest, OlderVersionsAreUpgradedWhenReadByTheirTrees)
{
    RenderSettings* stored = NewStoredSettings();
    stored->m_AmbientSkyColor = ColorRGBA(0.2f, 0.3f, 0.4f, 1.0f);
    stored->m_AmbientMode = RenderSettings::kAmbientTrilight;
    stored->m_AmbientIntensity = 0.5f;
    stored->m_ReflectionIntensity = 0.5f;
    TypeTree tree;
    GenerateObjectTypeTree(*stored, tree, kNoTransferOptions);
    // One stream serves most reads below: renaming a field or changing the version leaves the
    // layout alone. Each read must return the full size, which shows that no bytes were left over.
    const StreamBytes bytes = WriteObjectStream(*stored);

    // Version 1: the flat colour of "m_AmbientLight" (or the older "m_Ambient").
    for (const char* name : {"m_AmbientLight", "m_Ambient"})
    {
        // The predicate keeps every field, and the pair gives the sky colour its old name.
        const TypeTree old = WithVersion(EditedTree(tree, [](const std::string&) { return true; },
                                                    {{"m_AmbientSkyColor", name}}),
                                         1);
        RenderSettings* copy = NewObjectOfClass<RenderSettings>();
        EXPECT_EQ(ReadObjectByTypeTree(old, bytes, *copy), bytes.size());
        // The stream says trilight, so flat can only come from the upgrade.
        EXPECT_EQ(copy->m_AmbientMode, RenderSettings::kAmbientFlat) << name;
        // The equator and ground colours in the stream are the defaults; the upgrade replaces both
        // with the sky colour.
        for (const ColorRGBA& color :
             {copy->m_AmbientSkyColor, copy->m_AmbientEquatorColor, copy->m_AmbientGroundColor})
        {
            EXPECT_FLOAT_EQ(color.r, 0.2f) << name;
            EXPECT_FLOAT_EQ(color.b, 0.4f) << name;
        }
        // Version 2 and older: the gamma probe is the linear one.
        EXPECT_EQ(copy->m_AmbientProbeInGamma.sh[5], 5.0f);
        DestroySingleObject(copy);
    }

    // The renamed intensity.
    {
        // The version stays the current one here: the old name is accepted whatever the version
        // is.
        const TypeTree old = EditedTree(tree, [](const std::string&) { return true; },
                                        {{"m_AmbientIntensity", "m_AmbientSkyboxAmount"}});
        RenderSettings* copy = NewObjectOfClass<RenderSettings>();
        EXPECT_EQ(ReadObjectByTypeTree(old, bytes, *copy), bytes.size());
        EXPECT_EQ(copy->m_AmbientIntensity, 0.5f);
        DestroySingleObject(copy);
    }

    // Version 5 in linear space, mode 1: the ambient intensity stays, the
    // reflection intensity goes through the linear-to-gamma curve.
    s_ColorSpace = kLinearColorSpace;
    struct Case
    {
        int mode;
        float ambient;
    };
    // The linear-to-gamma value of 0.5 is 1.055 × 0.5^(1/2.4) - 0.055, about 0.7354. Flat mode
    // converts its ambient intensity in this way and trilight keeps 0.5, while the reflection
    // intensity is converted in both cases.
    for (const Case& c : {Case{RenderSettings::kAmbientTrilight, 0.5f},
                          Case{RenderSettings::kAmbientFlat, LinearToGammaSpace(0.5f)}})
    {
        stored->m_AmbientMode = c.mode;
        // The mode is part of the stream, so each case needs bytes of its own.
        const StreamBytes modeBytes = WriteObjectStream(*stored);
        RenderSettings* copy = NewObjectOfClass<RenderSettings>();
        EXPECT_EQ(ReadObjectByTypeTree(WithVersion(tree, 5), modeBytes, *copy), modeBytes.size());
        EXPECT_FLOAT_EQ(copy->m_AmbientIntensity, c.ambient) << c.mode;
        EXPECT_NEAR(copy->m_ReflectionIntensity, 0.7354f, 0.0001f);
        DestroySingleObject(copy);
    }

    // The current version and the direct readers change nothing.
    RenderSettings* copy = NewObjectOfClass<RenderSettings>();
    // The colour space is still linear at this point, so an unchanged 0.5 shows that the version
    // decides whether the conversion runs.
    EXPECT_EQ(ReadObjectByTypeTree(tree, bytes, *copy), bytes.size());
    EXPECT_EQ(copy->m_ReflectionIntensity, 0.5f);
    EXPECT_EQ(copy->m_AmbientMode, RenderSettings::kAmbientTrilight);
    DestroySingleObject(copy);
    DestroySingleObject(stored);
}

TEST_F(RenderSettingsTest, TheDefaultReflectionReachesTheProbes)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Mode 0 without a generated reflection: instance 0, the black cube.
    m_Settings->ApplyDefaultReflection();
    const ReflectionBlendData& none = ReflectionProbes::GetDefaultReflectionData();
    // Both slots receive the same cube, and the blend weight of 0 goes with that.
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ(none.slots[slot].textureID, GetBlackCubeTextureID());
        ExpectVector(none.slots[slot].decodeValues, GetTextureDecodeValues(0, false, 1.0f),
                     "no texture");
        // Infinite extents are compared for equality, since the difference of two infinities is
        // NaN and fits no tolerance.
        EXPECT_EQ(none.slots[slot].boxExtents, Vector3f(infinity, infinity, infinity));
        EXPECT_EQ(none.slots[slot].boxCenter, Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(none.slots[slot].boxProjection, 0.0f);
    }
    EXPECT_EQ(none.blendWeight, 0.0f);

    // Mode 1 with a custom cube map at half intensity.
    Cubemap* cube = NewObjectOfClass<Cubemap>();
    m_Settings->m_DefaultReflectionMode = 1;
    m_Settings->m_CustomReflection = PPtr<Cubemap>(cube);
    m_Settings->m_ReflectionIntensity = 0.5f;
    m_Settings->ApplyDefaultReflection();
    const ReflectionBlendData& custom = ReflectionProbes::GetDefaultReflectionData();
    EXPECT_EQ(custom.slots[0].textureID, cube->GetTextureID());
    EXPECT_EQ(custom.slots[1].textureID, cube->GetTextureID());
    // The reflection intensity travels in the decode values, as their last argument: 0.5 here
    // against 1 above.
    ExpectVector(custom.slots[1].decodeValues, GetTextureDecodeValues(0, false, 0.5f), "custom");

    // A renderer of usage 0 is handed the default data as it stands.
    ReflectionBlendData forRenderer;
    SpriteRenderer* renderer = NewObjectOfClass<SpriteRenderer>();
    // Fills the caller's structure, so the renderer can be destroyed before the values are
    // checked.
    ReflectionProbes::GetBlendInfoForRenderer(*renderer, forRenderer);
    DestroySingleObject(renderer);
    EXPECT_EQ(forRenderer.blendWeight, 0.0f);
    EXPECT_EQ(forRenderer.slots[0].textureID, cube->GetTextureID());
    // The default reflection was last set to this cube; the fixture's destructor sets it back to
    // instance 0.
    DestroySingleObject(cube);
}

TEST_F(RenderSettingsTest, TheSceneSettingsAnswerTheRenderLoopsAmbient)
{
    Object* previous = GetManagerPtrFromContext(kRenderSettingsSlot);
    SetManagerInContext(kRenderSettingsSlot, nullptr);
    // This is the free function used by the render loops, not the method of the settings. With an
    // empty manager slot it answers with a zero probe.
    EXPECT_EQ(GetAmbientProbe()[0], 0.0f);

    SetManagerInContext(kRenderSettingsSlot, m_Settings);
    m_Settings->m_AmbientIntensity = 2.0f;
    m_Settings->m_AmbientMode = RenderSettings::kAmbientFlat;
    m_Settings->ComputeAmbientProbe();
    // 0.212 × 2 = 0.424, taken from the settings now held in the slot.
    EXPECT_FLOAT_EQ(GetAmbientProbe()[0], 0.424f);
    EXPECT_EQ(GetRenderSettingsPtr(), m_Settings);
    // Must happen before the fixture destroys m_Settings, or the slot would keep a pointer to a
    // dead object.
    SetManagerInContext(kRenderSettingsSlot, previous);
}

// GetRenderPathMaterial

const char* const kTwoPasses = "Shader \"Test/Deferred\" { SubShader { Pass { } Pass { } } }";
// Has enough passes like the first shader but another name, so that a change of shader can be told
// apart.
const char* const kOtherTwoPasses =
    "Shader \"Test/Deferred Other\" { SubShader { Pass { } Pass { } } }";
const char* const kOnePass = "Shader \"Test/Deferred One\" { SubShader { Pass { } } }";

// Follows one cache variable through a series of requests, so the order of the steps matters: each
// step starts from the cache the previous one left.
TEST(RenderPathMaterial, TheCacheFollowsTheShader)
{
    PassTestDevice device;
    ShaderAssetScope scope;
    Shader* two = scope.Add(kTwoPasses);
    Shader* other = scope.Add(kOtherTwoPasses);
    Shader* one = scope.Add(kOnePass);

    PPtr<Material> cache;
    // Without a shader nothing is created, and the empty cache stays empty.
    GetRenderPathMaterial(PPtr<Object>(), cache, 2);
    EXPECT_TRUE(cache.IsNull());

    GetRenderPathMaterial(PPtr<Object>(two), cache, 2);
    Material* material = cache;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), 61);
    EXPECT_EQ(material->GetShader(), two);

    // The expected error is announced before the call that logs it.
    TestLog::ExpectError("This custom render path shader needs to have at least 2 passes.");
    GetRenderPathMaterial(PPtr<Object>(one), cache, 2);
    // A shader with too few passes is refused as a whole: the cached material stays and keeps its
    // previous shader.
    EXPECT_EQ((Material*)cache, material);
    EXPECT_EQ(material->GetShader(), two);

    GetRenderPathMaterial(PPtr<Object>(other), cache, 2);
    // A suitable shader is put into the existing material instead of a new one, so pointers to the
    // material stay valid.
    EXPECT_EQ((Material*)cache, material);
    EXPECT_EQ(material->GetShader(), other);
    GetRenderPathMaterial(PPtr<Object>(), cache, 2);
    // A null shader does not clear a filled cache.
    EXPECT_EQ((Material*)cache, material);
    // The material belongs to the holder of the cache, which is the test here, so the test
    // destroys it.
    DestroySingleObject(material);
}
}  // namespace
