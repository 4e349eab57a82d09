/*
 * Binds textures and values to property sheets and reads back what the sheets derive from them. A
 * binding writes a scale-offset, a texel-size and a decode vector next to the texture slot, and
 * for some built-in names writes to the current device instead. Textures track the slots bound to
 * them, so the tests check those counts and destroy their textures explicitly. Tests that change
 * shared state, such as the current device or the global sheet, put it back before they end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Shadron::PropertySheet;
using Shadron::TexEnv;

// Checks each component on its own, so a failure shows which one differs. The comparison allows a
// few units of float rounding, which quotients such as 1/32 may need in other sizes.
void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

// The check does not stop the test, so a missing vector still needs something to return. The
// static fallback gives callers a reference that stays valid, and its -99 components match no
// vector expected here, so the comparison that follows fails as well.
const Vector4f& VectorOf(const PropertySheet& sheet, const char* name)
{
    const Vector4f* value = sheet.FindVector(PropertyID(name));
    EXPECT_NE(value, nullptr) << name;
    static const Vector4f kMissing(-99.0f, -99.0f, -99.0f, -99.0f);
    return value != nullptr ? *value : kMissing;
}

TEST(PropertySheet, ATextureBringsItsScaleOffsetTexelSizeAndDecodeVectors)
{
    TestTexture* texture = NewTestTexture(kTexDim2D, 32, 8);
    texture->SetUsageMode(2);
    PropertySheet sheet;
    // The reference is read again after the same name is bound to null, so rebinding has to reuse
    // the slot in place and not replace it.
    TexEnv& slot = sheet.SetTexture(PropertyID("_Foo"), texture);

    ExpectVector(VectorOf(sheet, "_Foo_ST"), {1, 1, 0, 0}, "_Foo_ST");
    // For a 32 by 8 texture the vector is {1/32, 1/8, 32, 8}: the reciprocals first, then the
    // sizes.
    ExpectVector(VectorOf(sheet, "_Foo_TexelSize"), {1.0f / 32, 1.0f / 8, 32, 8}, "_Foo_TexelSize");
    ExpectVector(VectorOf(sheet, "_Foo_HDR"), {5, 1, 0, 0}, "_Foo_HDR");
    EXPECT_EQ(slot.texture, texture);
    EXPECT_EQ(slot.textureID, texture->GetTextureID());
    EXPECT_EQ(slot.owner, &sheet);
    EXPECT_EQ(texture->GetPropertySlotCount(), 1);

    // Unbound again: the derived vectors of no texture.
    sheet.SetTexture(PropertyID("_Foo"), nullptr);
    EXPECT_EQ(slot.textureID, 0u);
    ExpectVector(VectorOf(sheet, "_Foo_TexelSize"), {1, 1, 1, 1}, "_Foo_TexelSize");
    ExpectVector(VectorOf(sheet, "_Foo_HDR"), {1, 0.01f, 0, 0}, "_Foo_HDR");
    DestroySingleObject(texture);
    EXPECT_EQ(slot.texture, nullptr);
}

TEST(PropertySheet, DerivedVectorsOfABuiltinNameAreTheDevicesValues)
{
    TestTexture* texture = NewTestTexture(kTexDim2D, 4, 2);
    PropertySheet sheet;
    sheet.SetTexture(PropertyID("white"), texture);
    // The texture is 4 by 2, so the device must hold {1/4, 1/2, 4, 2}. The sheet gets no
    // "white_TexelSize" of its own, while "white_ST" is still stored in the sheet.
    ExpectVector(GetGfxDevice().GetBuiltinVector(kShaderVecWhiteTexelSize), {0.25f, 0.5f, 4, 2},
                 "white_TexelSize");
    EXPECT_EQ(sheet.FindVector(PropertyID("white_TexelSize")), nullptr);
    EXPECT_NE(sheet.FindVector(PropertyID("white_ST")), nullptr);
    DestroySingleObject(texture);
}

TEST(PropertySheet, DerivedBuiltinVectorsFollowTheCurrentDevice)
{
    GfxDevice* const previous = GetGfxDevicePtr();
    TestTexture* small = NewTestTexture(kTexDim2D, 4, 2);
    TestTexture* large = NewTestTexture(kTexDim2D, 8, 8);
    const Vector4f smallTexel(0.25f, 0.5f, 4, 2), largeTexel(0.125f, 0.125f, 8, 8);
    NullGfxDevice first, second;
    PropertySheet sheet;
    const int name = PropertyID("_GUIClipTexture");
    // Reads from the device passed in, not from the current one, so a device can still be checked
    // after another has replaced it.
    auto texelSizeOf = [](GfxDevice& device) -> const Vector4f&
    { return device.GetBuiltinVector(kShaderVecGUIClipTextureTexelSize); };

    SetGfxDevice(&first);
    sheet.SetTexture(name, small);
    ExpectVector(texelSizeOf(first), smallTexel, "first device");

    // Each binding writes the device current at the time, never an earlier one.
    SetGfxDevice(&second);
    sheet.SetTexture(name, large);
    ExpectVector(texelSizeOf(second), largeTexel, "second device");
    ExpectVector(texelSizeOf(first), smallTexel, "first device after the second");
    ExpectVector(second.GetBuiltinVector(kShaderVecGUIClipTextureHDR), large->GetDecodeValues(),
                 "second device's decode values");

    // Without a device the sheet keeps the values itself.
    SetGfxDevice(nullptr);
    sheet.SetTexture(name, small);
    ExpectVector(VectorOf(sheet, "_GUIClipTexture_TexelSize"), smallTexel, "no device");
    // Had the binding without a device reached the second one, this would read {0.25, 0.5, 4, 2}.
    ExpectVector(texelSizeOf(second), largeTexel, "second device while none is current");

    SetGfxDevice(&first);
    // The copy is taken while the sheet holds texel-size values of its own from the binding
    // without a device. Its next binding must still go to the device that is current by then.
    PropertySheet copy(sheet);
    // The sizes are given directly and no texture object is involved: 0.0625 is 1/16, which makes
    // {0.0625, 0.0625, 16, 16}.
    copy.SetTextureWithSize(name, 7, 16, 16, 0.0625f, 0.0625f, 1, 1);
    ExpectVector(texelSizeOf(first), {0.0625f, 0.0625f, 16, 16}, "a copy's binding");
    // A device has one value per built-in vector, shared by the sheets that bind the name, so the
    // last binding wins and this one replaces the copy's.
    sheet.SetTexture(name, large);
    ExpectVector(texelSizeOf(first), largeTexel, "first device again");
    ExpectVector(texelSizeOf(second), largeTexel, "second device untouched");

    // Must come before the two local devices are destroyed at the end of the scope, or the current
    // device pointer would dangle.
    SetGfxDevice(previous);
    DestroySingleObject(small);
    DestroySingleObject(large);
}

TEST(PropertySheet, ADimensionMismatchIsReportedByTheSlotThenTheSheetAndStaysBound)
{
    TestTexture* cube = NewTestTexture(kTexDimCube, 4, 4);
    PropertySheet sheet;
    const int name = PropertyID("_Cube2D");
    // Creates the slot ahead of any texture, so the declared dimension is already there when the
    // cube arrives.
    sheet.GetOrCreateTexEnv(name).texEnv->declaredDimension = kTexDim2D;
    TestLog::ExpectError("Error assigning cubemap texture to 2D texture property: Dimensions must "
                         "match");
    TestLog::ExpectError("Error assigning cubemap texture to 2D texture property '_Cube2D': "
                         "Dimensions must match");
    TexEnv& slot = sheet.SetTexture(name, cube);
    EXPECT_EQ(slot.texture, cube);
    EXPECT_EQ(slot.dimension, kTexDimCube);
    const std::vector<TestLog::Report> reports = TestLog::Reports();
    // Stops the test on a wrong count, because the next line indexes the first report.
    ASSERT_EQ(reports.size(), 2u);
    // The sheet's message quotes the property name and the slot's does not, so a first report
    // without a quote mark proves the order.
    EXPECT_EQ(reports[0].message.find("'"), std::string::npos) << "the slot's message first";

    // A property that takes any dimension takes it silently.
    sheet.SetTexture(PropertyID("_AnyCube"), cube);
    DestroySingleObject(cube);
}

TEST(PropertySheet, ScaleAndOffsetMeetTheTexturesUVScale)
{
    TestTexture* texture = NewTestTexture();
    texture->ChangeUVScale(0.5f, 1.0f);
    PropertySheet sheet;
    const int name = PropertyID("_Scaled");
    sheet.SetTexture(name, texture);
    sheet.SetTextureScale(name, 2, 3);
    // The stored scale is the requested one times the texture's UV scale: 2 * 0.5 = 1 and 3 * 1 =
    // 3.
    ExpectVector(VectorOf(sheet, "_Scaled_ST"), {1, 3, 0, 0}, "after the scale");
    sheet.SetTextureOffset(name, 0.25f, 0.75f);
    ExpectVector(VectorOf(sheet, "_Scaled_ST"), {1, 3, 0.25f, 0.75f}, "after the offset");
    // Components 0 and 1 are the scale and 2 and 3 the offset. Setting component 0 to 4 gives 4 *
    // 0.5 = 2, while component 3 is stored as it is, since the UV scale leaves offsets alone.
    sheet.SetTextureScaleOffsetComponent(name, 0, 4);
    sheet.SetTextureScaleOffsetComponent(name, 3, 0.5f);
    ExpectVector(VectorOf(sheet, "_Scaled_ST"), {2, 3, 0.25f, 0.5f}, "after the components");

    // The texture's own UV scale changes: the slot rewrites the vector.
    texture->ChangeUVScale(1.0f, 2.0f);
    // The slot must remember the requested scale {4, 3} and not the product {2, 3}: 4 * 1 = 4 and
    // 3 * 2 = 6.
    ExpectVector(VectorOf(sheet, "_Scaled_ST"), {4, 6, 0.25f, 0.5f}, "after the UV scale");

    // The UV scale is now {1, 2}, so a requested scale of {2, 2} becomes {2, 4}.
    sheet.SetTextureWithScaleOffset(PropertyID("_Placed"), texture, 2, 2, 0.5f, 0);
    ExpectVector(VectorOf(sheet, "_Placed_ST"), {2, 4, 0.5f, 0}, "placed");
    DestroySingleObject(texture);
}

TEST(PropertySheet, NoTextureBindsTheGlobalTextureTheSlotFallsBackTo)
{
    TestTexture* global = NewTestTexture(kTexDim2D, 64, 64);
    PropertySheet& globalSheet = GetShaderGlobalState().globalProperties;
    globalSheet.SetTexture(PropertyID("_GlobalFallback"), global);

    PropertySheet sheet;
    const int name = PropertyID("_Local");
    // The fallback is named by the property ID of a texture in the global sheet, so it is looked
    // up there and not held by the slot.
    sheet.GetOrCreateTexEnv(name).texEnv->defaultTextureName = PropertyID("_GlobalFallback");
    TexEnv& slot = sheet.SetTexture(name, nullptr);
    EXPECT_EQ(slot.textureID, 0u);
    EXPECT_EQ(slot.boundTextureID, global->GetTextureID());
    // The fallback only changes what is bound. The derived vectors describe the slot's own missing
    // texture, not the 64 by 64 global one.
    ExpectVector(VectorOf(sheet, "_Local_TexelSize"), {1, 1, 1, 1}, "_Local_TexelSize");

    // The global sheet outlives this test, so the texture is unbound there before it is destroyed.
    globalSheet.SetTexture(PropertyID("_GlobalFallback"), nullptr);
    DestroySingleObject(global);
}

TEST(PropertySheet, ACopyHasEqualValuesAndSlotsOfItsOwn)
{
    TestTexture* first = NewTestTexture(kTexDim2D, 8, 8);
    TestTexture* second = NewTestTexture(kTexDim2D, 2, 2);
    PropertySheet source;
    source.SetFloat(PropertyID("_Gloss"), 0.5f);
    source.SetVector(PropertyID("_Tint"), {1, 0, 0, 1});
    source.AddGammaProperty(PropertyID("_Tint"));
    const int name = PropertyID("_Copied");
    source.SetTexture(name, first);
    source.SetTextureScale(name, 3, 3);

    PropertySheet copy(source);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_EQ(*copy.FindFloat(PropertyID("_Gloss")), 0.5f);
    EXPECT_TRUE(copy.IsGammaProperty(PropertyID("_Tint")));
    ExpectVector(VectorOf(copy, "_Copied_ST"), {3, 3, 0, 0}, "copied _ST");
    TexEnv* copiedSlot = copy.FindTexEnv(name);
    ASSERT_NE(copiedSlot, nullptr);
    EXPECT_NE(copiedSlot, source.FindTexEnv(name));
    EXPECT_EQ(copiedSlot->owner, &copy);
    EXPECT_EQ(copiedSlot->texture, first);
    // One slot in the source and one in the copy. Rebinding the copy below must bring the count
    // back to 1.
    EXPECT_EQ(first->GetPropertySlotCount(), 2);

    copy.SetTexture(name, second);
    copy.SetFloat(PropertyID("_Gloss"), 1.0f);
    EXPECT_EQ(source.FindTexEnv(name)->texture, first);
    EXPECT_EQ(*source.FindFloat(PropertyID("_Gloss")), 0.5f);
    ExpectVector(VectorOf(source, "_Copied_TexelSize"), {0.125f, 0.125f, 8, 8}, "source");
    ExpectVector(VectorOf(copy, "_Copied_TexelSize"), {0.5f, 0.5f, 2, 2}, "copy");
    EXPECT_EQ(first->GetPropertySlotCount(), 1);

    // The copy's slot keeps the copy's "_ST" up to date.
    second->ChangeUVScale(0.5f, 0.5f);
    // The copy took over the requested scale of 3 and kept it through the change of texture: 3 *
    // 0.5 = 1.5. The source is bound to the other texture and stays at 3.
    ExpectVector(VectorOf(copy, "_Copied_ST"), {1.5f, 1.5f, 0, 0}, "copy after UV scale");
    ExpectVector(VectorOf(source, "_Copied_ST"), {3, 3, 0, 0}, "source after UV scale");
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST(PropertySheet, PropertiesOfEveryKindButGammaCountAndSizeTheSheet)
{
    PropertySheet sheet;
    EXPECT_EQ(sheet.GetMemorySize(), 168);
    const int name = PropertyID("_GammaOnly");
    sheet.AddGammaProperty(name);
    EXPECT_TRUE(sheet.IsGammaProperty(name));
    EXPECT_FALSE(sheet.HasProperty(name));
    // A gamma mark takes 8 bytes, yet HasProperty does not report the name.
    EXPECT_EQ(sheet.GetMemorySize(), 176);

    // Setting one component of a vector that does not exist creates it with the others at zero.
    sheet.SetVectorComponent(PropertyID("_Part"), 2, 7);
    ExpectVector(VectorOf(sheet, "_Part"), {0, 0, 7, 0}, "_Part");
    sheet.SetBuffer(PropertyID("_Buffer"), 3);
    Matrix4x4f identity;
    identity.SetIdentity();
    sheet.SetMatrix(PropertyID("_Matrix"), identity);
    sheet.SetFloat(PropertyID("_Float"), 1);
    for (const char* present : {"_Part", "_Buffer", "_Matrix", "_Float"})
        EXPECT_TRUE(sheet.HasProperty(PropertyID(present))) << present;
    // The terms follow the order of the calls: gamma mark, vector, buffer, matrix and float, 284
    // in all.
    EXPECT_EQ(sheet.GetMemorySize(), 168 + 8 + 20 + 12 + 68 + 8);
    sheet.SetTexture(PropertyID("_Tex"), nullptr);  // + a texture and its three vectors
    EXPECT_EQ(sheet.GetMemorySize(), 168 + 8 + 20 + 12 + 68 + 8 + 36 + 3 * 20);
}

// Counts its destructions.
std::atomic<int> s_SheetsDestroyed{0};
// The destructor overrides a virtual one, so the count goes up even when the last Release is made
// through the base class. The counter is atomic because that may happen on any thread.
class CountedSheet : public PropertySheet
{
public:
    ~CountedSheet() override { s_SheetsDestroyed.fetch_add(1); }
};

TEST(PropertySheet, ASheetReleasedLastOnAnotherThreadIsDestroyedOnce)
{
    constexpr int kThreads = 8;
    TestTexture* texture = NewTestTexture();
    s_SheetsDestroyed = 0;
    CountedSheet* sheet = TAVIX_NEW(CountedSheet, kMemShader)();
    sheet->SetTexture(PropertyID("_Shared"), texture);
    // Every thread's reference is taken before any thread starts. After the maker's release
    // exactly eight remain, one per thread, so the sheet cannot die early.
    for (int i = 0; i < kThreads; ++i)
        sheet->AddRef();
    sheet->Release(kMemShader);  // the maker's reference

    // Holds the threads back until all of them exist, so that their releases overlap as much as
    // possible. Once it is set, this thread must not touch the sheet again.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&]
            {
                while (!go.load())
                    std::this_thread::yield();
                sheet->Release(kMemShader);
            });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(s_SheetsDestroyed.load(), 1);
    // Destroying the sheet has to detach its slot from the texture, which is still alive here.
    EXPECT_EQ(texture->GetPropertySlotCount(), 0);
    DestroySingleObject(texture);
}
}  // namespace
