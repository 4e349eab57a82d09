/*
 * Checks how a shader property name is resolved to a value, and how the time and colour space
 * vectors that shaders read are filled. A lookup tries the device's built-ins, then the sheet,
 * then the global sheet, and ends at a default; it reports through its source argument which of
 * these answered. Textures add a step, because one of the wrong dimension sends the search on to a
 * fallback name. The time tests call the setup functions and read the results from the device's
 * built-in vectors. Those vectors, the default texture slots and the colour space hook are shared
 * state, so the order of writes and clean-up matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderTimeParameters.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
using namespace Shadron;

// One lookup by name, with the value it should return and the source code it should report.
struct FloatCase
{
    const char* what;
    int name;
    bool inSheet, inGlobal;
    float value;
    int source;
};

TEST(PropertyLookup, FloatsComeFromTheBuiltinsTheSheetOrTheGlobalSheet)
{
    const int both = PropertyID("_LookupBoth");
    const int sheetOnly = PropertyID("_LookupSheet");
    const int globalOnly = PropertyID("_LookupGlobal");
    const int unknown = PropertyID("_LookupNowhere");
    const int builtin = PropertyID("tavix_LODFade");
    PropertySheet sheet, global;
    // The two sheets hold different values under the shared name, so the result itself shows which
    // sheet answered.
    sheet.SetFloat(both, 1);
    global.SetFloat(both, 2);
    sheet.SetFloat(sheetOnly, 3);
    global.SetFloat(globalOnly, 4);
    sheet.SetFloat(builtin, 9);  // a built-in wins over the sheets
    // A float lookup on a built-in vector yields its x, so 0.75 is expected although the sheet
    // holds 9 under the same name.
    GetGfxDevice().GetBuiltinVector(kShaderVecLODFade) = Vector4f(0.75f, 1, 2, 3);

    const FloatCase cases[] = {
        {"no name", -1, false, false, 0, kPropertyNoName},
        {"unknown", unknown, false, false, 0, kPropertyNotFound},
        {"built-in vector", builtin, false, false, 0.75f, kPropertyFromBuiltin},
        {"sheet and global", both, true, true, 1, kPropertyFromSheet},
        {"sheet", sheetOnly, true, false, 3, kPropertyFromSheet},
        {"global", globalOnly, false, true, 4, kPropertyFromGlobalSheet},
    };
    for (const FloatCase& c : cases)
    {
        // Starts afresh in each pass, so a source left over from the previous case cannot satisfy
        // the check.
        int source = -1;
        EXPECT_EQ(FindFloatProperty(&sheet, &global, c.name, source), c.value) << c.what;
        EXPECT_EQ(source, c.source) << c.what;
    }
    int source = -1;
    // A null sheet is skipped, and the name that gave 1 above now gives the global sheet's 2.
    EXPECT_EQ(FindFloatProperty(nullptr, &global, both, source), 2);
    EXPECT_EQ(source, kPropertyFromGlobalSheet);
    // A float is not a vector.
    const Vector4f missing = FindVectorProperty(&sheet, &global, sheetOnly, source);
    EXPECT_EQ(missing.x, 0);
    EXPECT_EQ(source, kPropertyNotFound);
}

TEST(PropertyLookup, VectorsMatricesAndBuffersHaveTheirDefaults)
{
    PropertySheet sheet;
    const int vector = PropertyID("_LookupVector");
    sheet.SetVector(vector, {1, 2, 3, 4});
    int source = -1;
    EXPECT_EQ(FindVectorProperty(&sheet, nullptr, vector, source).w, 4);
    EXPECT_EQ(source, kPropertyFromSheet);

    // The 5 marks an otherwise plain identity matrix, so the device's matrix can be told from the
    // identity returned on a miss.
    GetGfxDevice().GetBuiltinMatrix(kShaderMatProjector).SetIdentity().m_Data[12] = 5;
    EXPECT_EQ(FindMatrixProperty(&sheet, nullptr, PropertyID("_Projector"), source).m_Data[12], 5);
    EXPECT_EQ(source, kPropertyFromBuiltin);
    EXPECT_TRUE(FindMatrixProperty(&sheet, nullptr, PropertyID("_NoMatrix"), source).IsIdentity());
    EXPECT_EQ(source, kPropertyNotFound);
    // An ID of -1 means no name. It gets the same default as an unknown name but a different
    // source.
    EXPECT_TRUE(FindMatrixProperty(&sheet, nullptr, -1, source).IsIdentity());
    EXPECT_EQ(source, kPropertyNoName);
    // A vector's ID asked for as a matrix names none of the 17 matrices.
    EXPECT_TRUE(
        FindMatrixProperty(&sheet, nullptr, PropertyID("_glesLightColor7"), source).IsIdentity());
    EXPECT_EQ(source, kPropertyNotFound);

    sheet.SetBuffer(PropertyID("_LookupBuffer"), 12);
    // The same sheet is passed in the global position here; the source follows the argument's
    // place, not the sheet.
    EXPECT_EQ(FindBufferProperty(nullptr, &sheet, PropertyID("_LookupBuffer"), source), 12u);
    EXPECT_EQ(source, kPropertyFromGlobalSheet);
    EXPECT_EQ(FindBufferProperty(&sheet, nullptr, -1, source), 0u);
    EXPECT_EQ(source, kPropertyNoName);
}

TEST(PropertyLookup, ATextureThatDoesNotFitTriesTheFallbackThenTheDefaultSlot)
{
    TestTexture* cube = NewTestTexture(kTexDimCube, 4, 4);
    TestTexture* volume = NewTestTexture(kTexDim3D, 4, 4);
    PropertySheet sheet, global;
    const int name = PropertyID("_Lookup2D");
    const int fallback = PropertyID("_LookupFallback");
    // This reference is kept and compared by address below, so SetTexture on the same name has to
    // reuse the slot and not replace it.
    TexEnv& slot = *sheet.GetOrCreateTexEnv(name).texEnv;
    // Names the property to try next when this slot's texture does not have the requested
    // dimension.
    slot.defaultTextureName = fallback;
    sheet.SetTexture(name, cube);
    global.SetTexture(fallback, cube);

    int source = -1;
    // Both candidates hold a cube: the sheet's slot fails the 2D request, its fallback in the
    // global sheet fails too, and the shared empty 2D slot is returned with a not-found source.
    TexEnv& found = FindTexEnvProperty(&sheet, &global, name, kTexDim2D, source);
    EXPECT_EQ(&found, &GetDefaultTexEnv(kTexDim2D));
    EXPECT_EQ(found.texture, nullptr);
    EXPECT_EQ(source, kPropertyNotFound);
    // Asking for a cube makes the same slot fit at once, so the fallback is not needed.
    EXPECT_EQ(&FindTexEnvProperty(&sheet, &global, name, kTexDimCube, source), &slot);
    EXPECT_EQ(source, kPropertyFromSheet);

    // The fallback fits once it holds a 2D texture.
    TestTexture* flat = NewTestTexture(kTexDim2D, 4, 4);
    // The sheet still holds the cube, so the 2D request passes over it and ends at the global
    // sheet's slot, which is also the source reported.
    global.SetTexture(fallback, flat);
    EXPECT_EQ(&FindTexEnvProperty(&sheet, &global, name, kTexDim2D, source),
              global.FindTexEnv(fallback));
    EXPECT_EQ(source, kPropertyFromGlobalSheet);

    // Any dimension takes a 3D texture.
    sheet.SetTexture(name, volume);
    EXPECT_EQ(&FindTexEnvProperty(&sheet, &global, name, kTexDimAny, source), &slot);
    EXPECT_EQ(source, kPropertyFromSheet);
    // The dimension comes from the stored texture, with no requested dimension to fit: 3D for the
    // sheet's name, 2D for the one in the global sheet, and -1 for an absent or missing name.
    EXPECT_EQ(GetTexturePropertyDimension(&sheet, &global, name), kTexDim3D);
    EXPECT_EQ(GetTexturePropertyDimension(&sheet, &global, fallback), kTexDim2D);
    EXPECT_EQ(GetTexturePropertyDimension(&sheet, &global, PropertyID("_NoTexture")), -1);
    EXPECT_EQ(GetTexturePropertyDimension(&sheet, &global, -1), -1);

    EXPECT_EQ(&FindPropertyValueForBinding(name, &sheet, &GetShaderGlobalState()), &slot);
    DestroySingleObject(cube);
    DestroySingleObject(volume);
    DestroySingleObject(flat);
}

TEST(PropertyLookup, BuiltinTexturesComeFromTheDevicesSlots)
{
    TestTexture* black = NewTestTexture(kTexDim2D, 4, 4);
    TexEnv& builtin = GetGfxDevice().GetBuiltinTexture(kShaderTexBlack);
    builtin.SetBuiltinTexture(black, nullptr, -1, nullptr, -1);
    int source = -1;
    // Both sheets are null, so the device is the one place that can supply this slot.
    EXPECT_EQ(&FindTexEnvProperty(nullptr, nullptr, PropertyID("black"), kTexDim2D, source),
              &builtin);
    EXPECT_EQ(source, kPropertyFromBuiltin);
    EXPECT_EQ(GetTexturePropertyDimension(nullptr, nullptr, PropertyID("black")), kTexDim2D);
    // A vector's ID is no texture: nothing past the 24 texture slots is read.
    EXPECT_EQ(
        &FindTexEnvProperty(nullptr, nullptr, PropertyID("_glesLightColor7"), kTexDim2D, source),
        &GetDefaultTexEnv(kTexDim2D));
    EXPECT_EQ(source, kPropertyNotFound);
    EXPECT_EQ(GetTexturePropertyDimension(nullptr, nullptr, PropertyID("_glesLightColor7")), -1);
    // The slot belongs to the shared device, so it is emptied before the texture is destroyed;
    // otherwise it would keep a pointer to a dead object.
    builtin.SetBuiltinTexture(nullptr, nullptr, -1, nullptr, -1);
    DestroySingleObject(black);
}

// Lookups that find nothing hand out these slots by reference, so the test also relies on nobody
// having written a texture or a scale into them.
TEST(PropertyLookup, TheOneTimeSetUpMakesSixEmptyDefaultSlots)
{
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
    {
        const TexEnv& slot = GetDefaultTexEnv(dimension);
        EXPECT_EQ(slot.dimension, dimension);
        EXPECT_EQ(slot.declaredDimension, dimension);
        EXPECT_EQ(slot.textureID, 0u);
        // With -1 as its fallback name, a default slot leads to no further lookup.
        EXPECT_EQ(slot.defaultTextureName, -1);
        EXPECT_EQ(slot.scale[0], 1.0f);
    }
    EXPECT_EQ(GetGlobalMaximumLOD(), INT_MAX);
}

// The reference is to the device's own vector, so a later setup call shows through it.
const Vector4f& Builtin(int index)
{
    return GetGfxDevice().GetBuiltinVector(index);
}

TEST(ShaderTimeParameters, TimesAndDeltaTimesInFloats)
{
    // Setup reads its delta times from the time manager, so one has to be registered for the
    // length of this test.
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    SetupShaderTimeParameters(10.0f);
    // For a time t of 10 the four parts are t/20, t, 2t and 3t.
    EXPECT_EQ(Builtin(kShaderVecTime).x, 0.5f);
    EXPECT_EQ(Builtin(kShaderVecTime).y, 10.0f);
    EXPECT_EQ(Builtin(kShaderVecTime).z, 20.0f);
    EXPECT_EQ(Builtin(kShaderVecTime).w, 30.0f);
    // The parts run from t to 4t, each reduced modulo pi in float arithmetic; the exact comparison
    // depends on using the same float value of pi.
    EXPECT_EQ(Builtin(kShaderVecPiTime).x, std::fmod(10.0f, 3.1415927f));
    EXPECT_EQ(Builtin(kShaderVecPiTime).w, std::fmod(40.0f, 3.1415927f));
    // Sine and cosine take scaled times as well: w uses t itself, while x uses t/8, which is 1.25
    // here.
    EXPECT_EQ(Builtin(kShaderVecSinTime).w, std::sin(10.0f));
    EXPECT_EQ(Builtin(kShaderVecCosTime).x, std::cos(1.25f));
    EXPECT_EQ(Builtin(kShaderVecDeltaTime).x, time->GetDeltaTime());

    struct DeltaCase
    {
        float delta;
        Vector4f expected;
    };
    // Deltas are limited to 0.005 through 0.2 before the reciprocal is taken: 0.5 becomes 0.2 with
    // 5 beside it, and 0.001 becomes 0.005 with 200. The limit also keeps a tiny delta from giving
    // a huge reciprocal.
    const DeltaCase cases[] = {
        {0.5f, {0.2f, 5.0f, 0.2f, 5.0f}},
        {0.001f, {0.005f, 200.0f, 0.005f, 200.0f}},
        {0.1f, {0.1f, 10.0f, 0.1f, 10.0f}},
    };
    for (const DeltaCase& c : cases)
    {
        // The same delta goes in for both arguments, so x and y must equal z and w.
        SetShaderTimeValues(-3.0f, c.delta, c.delta);
        const Vector4f& delta = Builtin(kShaderVecDeltaTime);
        EXPECT_FLOAT_EQ(delta.x, c.expected.x) << c.delta;
        EXPECT_FLOAT_EQ(delta.y, c.expected.y) << c.delta;
        EXPECT_FLOAT_EQ(delta.z, c.expected.z) << c.delta;
        EXPECT_FLOAT_EQ(delta.w, c.expected.w) << c.delta;
    }
    // The time is still -3 from the loop. fmod takes the sign of its first operand, and 3 is less
    // than pi, so the result is -3 and is not wrapped into the positive range.
    EXPECT_EQ(Builtin(kShaderVecPiTime).x, std::fmod(-3.0f, 3.1415927f)) << "keeps the sign";
}

TEST(ShaderTimeParameters, WithoutATimeManagerNothingIsWritten)
{
    // The device must exist and the manager must not, so that the missing manager is what stops
    // the writes.
    ASSERT_TRUE(IsGfxDevice());
    ASSERT_EQ(GetManagerPtrFromContext(kTimeManagerSlot), nullptr);
    // Writes known values directly, which needs no manager. The delta 0.1 lies inside the limits
    // and reads back unchanged, so any later write would be noticed.
    SetShaderTimeValues(7.0f, 0.1f, 0.1f);
    for (float t : {-1.0f, 10.0f})
    {
        SetupShaderTimeParameters(t);
        EXPECT_EQ(Builtin(kShaderVecTime).y, 7.0f) << t;
        EXPECT_EQ(Builtin(kShaderVecDeltaTime).x, 0.1f) << t;
    }
}

// Kept outside the test so that the lambda installed as the colour space query can read it without
// a capture.
int32_t s_ColorSpace = kUninitializedColorSpace;

TEST(ShaderTimeParameters, ColorSpaceVectorsFollowTheActiveColorSpace)
{
    struct Case
    {
        int colorSpace;
        float grey, dielectricW, luminanceW, gammaCorrectionZ;
    };
    // The light constants take the gamma column only for exactly gamma.
    const Case cases[] = {
        {kGammaColorSpace, 0.5f, 1.0f - 0.22092226f, 0.0f, 97.00587f},
        {kLinearColorSpace, 0.21404114f, 1.0f - 0.04000205f, 1.0f, 8.0f},
        {kUninitializedColorSpace, 0.5f, 1.0f - 0.22092226f, 0.0f, 8.0f},
    };
    for (const Case& c : cases)
    {
        s_ColorSpace = c.colorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ColorSpace; };
        // The vectors are worked out during this call, so the colour space has to be in place
        // before it.
        SetShaderTimeValues(1.0f, 0.02f, 0.02f);
        EXPECT_EQ(Builtin(kShaderVecColorSpaceGrey).x, c.grey) << c.colorSpace;
        // Alpha stays 0.5 in all three rows, while x drops to about 0.214 for linear.
        EXPECT_EQ(Builtin(kShaderVecColorSpaceGrey).w, 0.5f) << c.colorSpace;
        EXPECT_EQ(Builtin(kShaderVecColorSpaceDielectricSpec).w, c.dielectricW) << c.colorSpace;
        EXPECT_EQ(Builtin(kShaderVecColorSpaceLuminance).w, c.luminanceW) << c.colorSpace;
        EXPECT_EQ(Builtin(kShaderVecLightGammaCorrectionConsts).z, c.gammaCorrectionZ)
            << c.colorSpace;
    }
    // Removes the replaced query; left in place, it would go on answering with the last row's
    // colour space in later tests.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
}
}  // namespace
