// A light's defaults, the repairs of its fields and its final colour and spot
// constants.

#include <gtest/gtest.h>

#include <limits>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Checks a single Light at a time: its defaults, the repair of stored values, and the values
// derived for rendering. Setters store the inputs, and UpdateColorAndSpotConstants derives the
// final colour and the cone's constants, so tests call it after their setters and before reading
// results. The colour space comes from the variable below through a replaced call, which lets a
// table of cases switch it per row. The later tests cover the vertex light data, the choice of
// light texture, and the matrix that depends on that choice.
int32_t s_ColorSpace = kGammaColorSpace;

// Renders in the chosen colour space for the test's length.
class LightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A test may leave another space behind, so each one starts again from gamma, where
        // colours pass through unconverted.
        s_ColorSpace = kGammaColorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ColorSpace; };
    }
    // Runs before the fixture's members are destroyed, so the lights below go after the colour
    // space call has been removed.
    void TearDown() override { g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr; }

    // Owns every light a test makes; the references handed out stay valid until the fixture goes.
    TestLights lights;
};

// Moves each field away from its default first, so that a field which Reset forgot would show.
TEST_F(LightTest, ResetGivesAWhitePointLightOnEveryLayer)
{
    Light& light = lights.New();
    light.SetType(kLightSpot);
    light.SetColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    light.SetIntensity(3.0f);
    light.SetRange(2.0f);
    light.SetSpotAngle(90.0f);
    // Leaves the constants of a 90 degree cone in the light. No update follows Reset below, so
    // Reset itself has to derive those of 30 degrees.
    light.UpdateColorAndSpotConstants();
    light.SetCookieSize(1.0f);
    light.SetLightmapping(kLightmappingBakedOnly);
    light.SetRenderMode(kLightRenderModeImportant);
    light.SetDrawHalo(true);
    light.SetActuallyLightmapped(true);
    light.SetCullingMask(1);
    light.SetBounceIntensity(0.0f);
    light.GetShadowSettings() = ShadowSettings{2, 1024, 0.5f, 1.0f, 2.0f};

    light.Reset();
    EXPECT_EQ(light.GetType(), kLightPoint);
    EXPECT_EQ(light.GetColor(), ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(light.GetIntensity(), 1.0f);
    EXPECT_EQ(light.GetRange(), 10.0f);
    EXPECT_EQ(light.GetSpotAngle(), 30.0f);
    EXPECT_EQ(light.GetCookieSize(), 10.0f);
    // Half of 30 degrees is 15: its cotangent is 3.732 and its secant 1.035.
    EXPECT_FLOAT_EQ(light.GetSpotCotangent(), 3.7320507f);
    EXPECT_FLOAT_EQ(light.GetSpotSecant(), 1.0352762f);
    EXPECT_EQ(light.GetLightmapping(), kLightmappingRealtimeOnly);
    EXPECT_EQ(light.GetRenderMode(), kLightRenderModeAuto);
    EXPECT_FALSE(light.GetDrawHalo());
    EXPECT_TRUE(light.GetActuallyLightmapped());  // the baker's, kept
    EXPECT_EQ(light.GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(light.GetBounceIntensity(), 1.0f);
    const ShadowSettings& shadows = light.GetShadowSettings();
    EXPECT_EQ(shadows.m_Type, 0);
    EXPECT_EQ(shadows.m_Resolution, -1);
    EXPECT_EQ(shadows.m_Strength, 1.0f);
    EXPECT_EQ(shadows.m_Bias, 0.05f);
    EXPECT_EQ(shadows.m_NormalBias, 0.4f);
}

// Values inside their range must come through unchanged, and those outside move to the nearest
// limit.
TEST_F(LightTest, RepairsBringFieldsIntoTheirRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int type, lightmapping;
        float range, spotAngle, cookieSize, bias, normalBias;
        // The names ending in 2 are the values expected after the repair, in the same order as the
        // inputs.
        int type2, lightmapping2;
        float range2, spotAngle2, cookieSize2, bias2, normalBias2;
    };
    // The limits shown are type 0 to 3, range from 0, spot angle 1 to 179, cookie size from 0,
    // bias 0 to 10 and normal bias 0 to 3. Lightmapping accepts the single values 1, 2 and 4, and
    // anything else becomes 4. A NaN ends at the lower limit.
    const Case cases[] = {
        // Kept as they are.
        {0, 1, 5.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0, 1, 5.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {3, 2, 0.0f, 179.0f, 4.0f, 10.0f, 3.0f, 3, 2, 0.0f, 179.0f, 4.0f, 10.0f, 3.0f},
        {1, 4, 1.0f, 30.0f, 1.0f, 0.05f, 0.4f, 1, 4, 1.0f, 30.0f, 1.0f, 0.05f, 0.4f},
        // Lightmapping 3 and 8 (two bits, a bit above the three) become real time.
        {-2, 3, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, 0, 4, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {7, 8, 2.0f, 200.0f, 2.0f, 11.0f, 4.0f, 3, 4, 2.0f, 179.0f, 2.0f, 10.0f, 3.0f},
        {2, 0, nan, nan, nan, nan, nan, 2, 4, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Light& light = lights.New();
        light.SetType(c.type);
        light.SetLightmapping(c.lightmapping);
        light.SetRange(c.range);
        light.SetSpotAngle(c.spotAngle);
        light.SetCookieSize(c.cookieSize);
        // Strength 7 is stored as an odd value on purpose, to show below that it passes through.
        light.GetShadowSettings() = ShadowSettings{1, 512, 7.0f, c.bias, c.normalBias};
        light.RepairFields();
        SCOPED_TRACE(testing::Message() << "type " << c.type << " lightmapping " << c.lightmapping);
        EXPECT_EQ(light.GetType(), c.type2);
        EXPECT_EQ(light.GetLightmapping(), c.lightmapping2);
        // A NaN is unequal to everything, itself included, so these comparisons also prove that it
        // was replaced.
        EXPECT_EQ(light.GetRange(), c.range2);
        EXPECT_EQ(light.GetSpotAngle(), c.spotAngle2);
        EXPECT_EQ(light.GetCookieSize(), c.cookieSize2);
        EXPECT_EQ(light.GetShadowSettings().m_Bias, c.bias2);
        EXPECT_EQ(light.GetShadowSettings().m_NormalBias, c.normalBias2);
        // Shadow kind, resolution and strength are never repaired.
        EXPECT_EQ(light.GetShadowSettings().m_Type, 1);
        EXPECT_EQ(light.GetShadowSettings().m_Resolution, 512);
        EXPECT_EQ(light.GetShadowSettings().m_Strength, 7.0f);
    }
}

// The final colour is the colour times the intensity, converted to linear only when the project
// renders in linear space.
TEST_F(LightTest, FinalColourIsLinearOnlyInALinearColourSpace)
{
    struct Case
    {
        int32_t colorSpace;
        ColorRGBA color;
        float intensity;
        ColorRGBA expected;
    };
    // In linear space 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 = 0.214, while a red of 1 at
    // intensity 2 becomes 2^2.2 = 4.59. Converting before multiplying would give 2 instead. Alpha
    // is multiplied as well: 0.5 at intensity 2 gives 1.
    const Case cases[] = {
        {kLinearColorSpace,
         {0.5f, 0.5f, 0.5f, 1.0f},
         1.0f,
         {0.21404114f, 0.21404114f, 0.21404114f, 1.0f}},
        {kGammaColorSpace, {0.5f, 0.5f, 0.5f, 1.0f}, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
        // Intensity first, then the curve's branch for 1 and above; alpha unconverted.
        {kLinearColorSpace, {1.0f, 0.0f, 0.0f, 1.0f}, 2.0f, {4.5947938f, 0.0f, 0.0f, 2.0f}},
        {kGammaColorSpace, {1.0f, 0.25f, 0.0f, 0.5f}, 2.0f, {2.0f, 0.5f, 0.0f, 1.0f}},
        // The player settings not yet there count as gamma.
        {kUninitializedColorSpace, {0.5f, 0.5f, 0.5f, 1.0f}, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        // Set before the update below, which is when the space is read.
        s_ColorSpace = c.colorSpace;
        Light& light = lights.New();
        light.SetColor(c.color);
        light.SetIntensity(c.intensity);
        light.UpdateColorAndSpotConstants();
        const ColorRGBA& got = light.GetFinalColor();
        SCOPED_TRACE(testing::Message()
                     << "space " << c.colorSpace << " intensity " << c.intensity);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.g, c.expected.g);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
        EXPECT_FLOAT_EQ(got.a, c.expected.a);
    }
}

// The constants are the cotangent and secant of half the cone's angle, and they are derived even
// for types that have no cone.
TEST_F(LightTest, SpotConstantsFollowTheConeForEveryType)
{
    struct Case
    {
        int type;
        float angle, cotangent, secant;
    };
    // For 90 degrees the half angle is 45, so the cotangent is 1 up to float rounding and the
    // secant is the square root of 2.
    const Case cases[] = {
        {kLightSpot, 30.0f, 3.7320507f, 1.0352762f},
        {kLightSpot, 90.0f, 0.99999994f, 1.4142135f},
        {kLightPoint, 90.0f, 0.99999994f, 1.4142135f},
        {kLightDirectional, 90.0f, 0.99999994f, 1.4142135f},
    };
    for (const Case& c : cases)
    {
        Light& light = lights.New();
        light.SetType(c.type);
        light.SetSpotAngle(c.angle);
        light.UpdateColorAndSpotConstants();
        EXPECT_FLOAT_EQ(light.GetSpotCotangent(), c.cotangent) << c.type << " " << c.angle;
        EXPECT_FLOAT_EQ(light.GetSpotSecant(), c.secant) << c.type << " " << c.angle;
    }
}

// The stored mode is left out of account for area lights only; the point and spot rows show that
// the others report what was stored.
TEST_F(LightTest, AreaLightsAreBakedOnlyWhateverIsStored)
{
    struct Case
    {
        int type, stored, effective;
    };
    for (const Case& c :
         {Case{kLightArea, kLightmappingRealtimeOnly, kLightmappingBakedOnly},
          Case{kLightArea, kLightmappingBakedAndRealtime, kLightmappingBakedOnly},
          Case{kLightPoint, kLightmappingBakedAndRealtime, kLightmappingBakedAndRealtime},
          Case{kLightSpot, kLightmappingRealtimeOnly, kLightmappingRealtimeOnly}})
    {
        Light& light = lights.New();
        light.SetType(c.type);
        light.SetLightmapping(c.stored);
        EXPECT_EQ(light.GetEffectiveLightmapping(), c.effective) << c.type << " " << c.stored;
    }
}
TEST_F(LightTest, VertexLightDataByType)
{
    // Turned a quarter about y: the light's forward is +x.
    const Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    // Three different coordinates, so a mixed-up axis shows in the result.
    const Vector3f position(1.0f, 2.0f, 3.0f);
    struct Case
    {
        int type;
        float position[4], spotDirection[4], quadAtten, spotAngle;
    };
    // A directional light has its direction in the position with w = 0, the others their place
    // with w = 1. Directional light has no attenuation, and -1 as the spot angle means that there
    // is no cone.
    const Case cases[] = {
        {kLightDirectional, {1, 0, 0, 0}, {1, 0, 0, 0}, 0.0f, -1.0f},
        {kLightPoint, {1, 2, 3, 1}, {1, 0, 0, 0}, 0.25f, -1.0f},
        {kLightSpot, {1, 2, 3, 1}, {1, 0, 0, 0}, 0.25f, 40.0f},
    };
    for (const Case& c : cases)
    {
        Light& light = lights.New();
        light.SetType(c.type);
        light.SetSpotAngle(40.0f);
        light.SetColor(ColorRGBA(0.5f, 0.25f, 1.0f, 1.0f));
        light.SetIntensity(2.0f);
        light.UpdateColorAndSpotConstants();
        Matrix4x4f worldToLocal;
        // The light's forward is taken from this world-to-local matrix, so it has to be the
        // inverse of the placement and agree with the position passed beside it.
        worldToLocal.SetTRInverse(position, rotation);
        light.SetPlacement(position, worldToLocal);
        GfxVertexLight data;
        light.BuildVertexLightData(data);
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        for (int i = 0; i < 4; ++i)
        {
            // A tolerance is needed because the rotation's 0.7071 is rounded and its products do
            // not give exactly 0 and 1.
            EXPECT_NEAR(data.position[i], c.position[i], 1e-6f) << i;
            EXPECT_NEAR(data.spotDirection[i], c.spotDirection[i], 1e-6f) << i;
        }
        // Colour times intensity in the fixture's gamma space: 0.5, 0.25, 1 and alpha 1, each
        // doubled.
        EXPECT_EQ(data.color[0], 1.0f);
        EXPECT_EQ(data.color[1], 0.5f);
        EXPECT_EQ(data.color[2], 2.0f);
        EXPECT_EQ(data.color[3], 2.0f);
        EXPECT_EQ(data.range, 10.0f);
        EXPECT_FLOAT_EQ(data.quadAtten, c.quadAtten);
        EXPECT_EQ(data.spotAngle, c.spotAngle);
        EXPECT_EQ(data.type, c.type);
    }
}

// Type, colour and range are written for every light, and the fields that depend on the type stay
// as the caller left them.
TEST_F(LightTest, VertexLightDataOfAnUnknownTypeHasOnlyTypeColourAndRange)
{
    for (int type : {int(kLightArea), 4, -1})
    {
        Light& light = lights.New();
        light.SetType(type);
        light.SetRange(3.0f);
        light.UpdateColorAndSpotConstants();
        // The error has to be announced before the call that logs it. An area light is a known
        // type without vertex data and logs nothing.
        if (type != kLightArea)
            TestLog::ExpectError("Unsupported light type");
        GfxVertexLight data;
        // The sevens stand for whatever the caller's structure held before; finding them again
        // shows that the fields were not written.
        data.position[0] = 7.0f;
        data.quadAtten = 7.0f;
        data.spotAngle = 7.0f;
        light.BuildVertexLightData(data);
        EXPECT_EQ(data.type, type);
        EXPECT_EQ(data.range, 3.0f);
        EXPECT_EQ(data.color[0], 1.0f);
        EXPECT_EQ(data.color[3], 1.0f);
        EXPECT_EQ(data.position[0], 7.0f) << type;
        EXPECT_EQ(data.quadAtten, 7.0f) << type;
        EXPECT_EQ(data.spotAngle, 7.0f) << type;
    }
}
// The light's own cookie comes first for each type here. Without one, a point light falls back to
// the attenuation texture, a spot light to the default spot cookie, and a directional light to no
// texture.
TEST_F(LightTest, LightTextureModeAndKeywordByTypeAndCookie)
{
    // Three different numbers, so the result tells which of the arguments was chosen.
    const int32_t kCookie = 11, kAttenuation = 22, kSpotCookie = 33;
    struct Case
    {
        int type;
        int32_t cookie, spotCookie;
        int32_t texture;
        int mode, keyword;
    };
    // The mode follows the type even without a texture: a spot light with neither cookie stays in
    // spot mode with texture 0, while a directional light without a cookie goes to none. Only
    // point and directional lights change keyword with the cookie.
    const Case cases[] = {
        {kLightPoint, kCookie, kSpotCookie, kCookie, kLightTexturePoint, kLightKeywordPointCookie},
        {kLightPoint, 0, kSpotCookie, kAttenuation, kLightTexturePoint, kLightKeywordPoint},
        {kLightDirectional, kCookie, kSpotCookie, kCookie, kLightTextureDirectionalCookie,
         kLightKeywordDirectionalCookie},
        {kLightDirectional, 0, kSpotCookie, 0, kLightTextureNone, kLightKeywordDirectional},
        {kLightSpot, kCookie, kSpotCookie, kCookie, kLightTextureSpot, kLightKeywordSpot},
        {kLightSpot, 0, kSpotCookie, kSpotCookie, kLightTextureSpot, kLightKeywordSpot},
        {kLightSpot, 0, 0, 0, kLightTextureSpot, kLightKeywordSpot},
    };
    for (const Case& c : cases)
    {
        Light& light = lights.New();
        light.SetType(c.type);
        light.SelectLightTexture(c.cookie, kAttenuation, c.spotCookie);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " cookie " << c.cookie);
        EXPECT_EQ(light.GetLightTexture(), c.texture);
        EXPECT_EQ(light.GetLightTextureMode(), c.mode);
        EXPECT_EQ(light.GetLightKeyword(), c.keyword);
    }

    // An area light keeps what it had.
    Light& area = lights.New();
    // Selects as a point light first, so there is a texture, mode and keyword for the area light
    // to keep.
    area.SetType(kLightPoint);
    area.SelectLightTexture(kCookie, kAttenuation, 0);
    area.SetType(kLightArea);
    area.SelectLightTexture(0, kAttenuation, kSpotCookie);
    EXPECT_EQ(area.GetLightTexture(), kCookie);
    EXPECT_EQ(area.GetLightTextureMode(), kLightTexturePoint);
    EXPECT_EQ(area.GetLightKeyword(), kLightKeywordPointCookie);
}

// (x, y, z, w) of out · (p, 1).
Vector4f LightSpacePoint(const Matrix4x4f& m, const Vector3f& p)
{
    float r[4];
    // Each result is a matrix row times the point, with the last column added in full because the
    // point's w is 1.
    for (int row = 0; row < 4; ++row)
        r[row] = m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    return Vector4f(r[0], r[1], r[2], r[3]);
}

// Each mode maps a world point to texture coordinates in its own way, so known points are sent
// through the matrix and compared.
TEST_F(LightTest, LightTextureMatrixByMode)
{
    // The light sits at (0, 0, -2) looking down +z.
    Matrix4x4f worldToLocal;
    // Moving the world by +2 in z brings the light at z = -2 to the origin.
    worldToLocal.SetTranslate(Vector3f(0.0f, 0.0f, 2.0f));
    Matrix4x4f out;

    // A 90 degree cone of range 10: the cone's edge 5 units ahead lands on
    // x / w = 0.5, the other side on -0.5.
    Light& spot = lights.New();
    spot.SetType(kLightSpot);
    spot.SetSpotAngle(90.0f);
    spot.UpdateColorAndSpotConstants();
    // No texture is given, yet the spot mode is selected, which is enough for a matrix to be
    // computed.
    spot.SelectLightTexture(0, 0, 0);
    ASSERT_TRUE(spot.ComputeLightTextureMatrix(worldToLocal, out));
    for (float x : {5.0f, -5.0f})
    {
        // World z = 3 is 5 units ahead of the light. On the cone's edge x is as large as that
        // depth, 5 / 5 = 1, and the spot mapping halves it to 0.5.
        const Vector4f v = LightSpacePoint(out, Vector3f(x, 0.0f, 3.0f));
        EXPECT_FLOAT_EQ(v.x / v.w, x > 0.0f ? 0.5f : -0.5f);
        EXPECT_FLOAT_EQ(v.z, 0.5f);  // depth over the range
    }

    Light& point = lights.New();
    point.SetRange(4.0f);
    point.SelectLightTexture(0, 5, 0);
    ASSERT_TRUE(point.ComputeLightTextureMatrix(worldToLocal, out));
    // In the light's space the point is (2, -1, 4); divided by the range of 4 it is (0.5, -0.25,
    // 1), with w left at 1.
    const Vector4f p = LightSpacePoint(out, Vector3f(2.0f, -1.0f, 2.0f));
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, -0.25f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
    EXPECT_FLOAT_EQ(p.w, 1.0f);

    // A cookie 10 units wide is centred on the light and repeats in x and y.
    Light& directional = lights.New();
    directional.SetType(kLightDirectional);
    directional.SelectLightTexture(7, 0, 0);
    ASSERT_TRUE(directional.ComputeLightTextureMatrix(worldToLocal, out));
    // The cookie's size is the default 10: x gives 5 / 10 + 0.5 = 1 and y gives -5 / 10 + 0.5 = 0.
    // Depth is flattened to 0, so the distance along the light does not matter.
    const Vector4f d = LightSpacePoint(out, Vector3f(5.0f, -5.0f, 30.0f));
    EXPECT_FLOAT_EQ(d.x, 1.0f);
    EXPECT_FLOAT_EQ(d.y, 0.0f);
    EXPECT_FLOAT_EQ(d.z, 0.0f);
    EXPECT_FLOAT_EQ(d.w, 1.0f);

    // Without a light texture the output stays as it was.
    directional.SelectLightTexture(0, 0, 0);
    // Puts a recognisable value into the matrix, so that any write by the refused call shows.
    out.SetScale(Vector3f(9.0f, 9.0f, 9.0f));
    EXPECT_FALSE(directional.ComputeLightTextureMatrix(worldToLocal, out));
    EXPECT_EQ(out.Get(0, 0), 9.0f);
}
}  // namespace
