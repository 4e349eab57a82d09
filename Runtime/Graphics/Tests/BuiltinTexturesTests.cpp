// The built-in textures on a device that keeps every upload: made
// once, formats by the device's support, the generated pixels, the default
// texture table and the built-in slots.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Shaders/DefaultTextures.h"

namespace
{
// The device, the caps and the built-in textures are global, so the fixture saves the first two
// and removes the third. Creation is left to the tests because the caps must be chosen before it.
class BuiltinTexturesTest : public ::testing::Test
{
protected:
    // The caps and the previous device are saved by the first two members, before m_Device is
    // built and before the body makes it current.
    BuiltinTexturesTest() : m_SavedCaps(GetGraphicsCaps()), m_Previous(GetGfxDevicePtr())
    {
        SetGfxDevice(&m_Device);
    }
    // The textures are destroyed while the device they were made on is still current. Binding
    // again after that keeps the slots from pointing at destroyed textures. Only then do the old
    // device and caps return.
    ~BuiltinTexturesTest() override
    {
        CleanupBuiltinTextures();
        BindBuiltinTextures();
        SetGfxDevice(m_Previous);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // The caps are set first because creation picks formats and decides on volume textures from
    // them. Creation does nothing while the textures exist, so a test that calls this twice needs
    // CleanupBuiltinTextures in between.
    void Create(bool format16, bool volume)
    {
        GetGraphicsCaps().supportsTextureFormat[9] = format16;
        GetGraphicsCaps().supports3DTextures = volume;
        GetGraphicsCaps().maxTextureSize = 2048;
        CreateBuiltinTextures();
    }
    // Null when nothing is bound to the slot, as for the dither volume without 3D support.
    Texture* Slot(int slot) { return m_Device.GetBuiltinTexture(slot).texture; }
    // The bytes of the texture's last 2D or 3D upload.
    std::vector<uint8_t> Pixels(const Texture* texture) const
    {
        const TextureID id = texture->GetTextureID();
        // Searched from the end, so a texture uploaded more than once gives its newest bytes.
        for (auto it = m_Device.uploads.rbegin(); it != m_Device.uploads.rend(); ++it)
            if (it->texture == id)
                return it->bytes;
        // Volume uploads are kept apart from the 2D ones. The size is width x height x depth,
        // which takes one byte per voxel.
        for (const TextureTestDevice::VolumeUpload& upload : m_Device.volumeUploads)
            if (upload.texture == id)
                return std::vector<uint8_t>(
                    upload.data, upload.data + upload.width * upload.height * upload.depth);
        // Empty when the texture was never uploaded; the tests check the size before they index
        // into the result.
        return {};
    }

    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous;
    TextureTestDevice m_Device;
};

TEST_F(BuiltinTexturesTest, ASecondCallDoesNothing)
{
    Create(true, true);
    Texture2D* white = GetWhiteTexture();
    ASSERT_NE(white, nullptr);
    // An equal number of device calls before and after shows that the second creation reached the
    // device with nothing, not merely that the pointer stayed the same.
    const size_t calls = m_Device.GetCalls().size();
    CreateBuiltinTextures();
    EXPECT_EQ(m_Device.GetCalls().size(), calls);
    EXPECT_EQ(GetWhiteTexture(), white);
}

TEST_F(BuiltinTexturesTest, SingleChannelTexturesAreSixteenBitOnlyWhereSupported)
{
    for (bool format16 : {false, true})
    {
        SCOPED_TRACE(format16);
        Create(format16, false);
        auto* roughness = static_cast<Texture2D*>(Slot(kShaderTexNHxRoughness));
        ASSERT_NE(roughness, nullptr);
        // Format 9 takes two bytes per texel and format 1 takes one. The attenuation texture has
        // 1024 texels, so 2048 or 1024 bytes; the roughness table has 256 x 64, so 32768 or 16384.
        const int expected = format16 ? 9 : 1;
        EXPECT_EQ(GetAttenuationTexture()->GetTextureFormat(), expected);
        EXPECT_EQ(roughness->GetTextureFormat(), expected);
        EXPECT_EQ(Pixels(GetAttenuationTexture()).size(), size_t(1024 * (format16 ? 2 : 1)));
        EXPECT_EQ(Pixels(roughness).size(), size_t(256 * 64 * (format16 ? 2 : 1)));
        // Full light at the centre, none at the edge.
        EXPECT_EQ(Pixels(GetAttenuationTexture())[format16 ? 1 : 0], 255);
        // Without this the second round would keep the 8-bit textures of the first.
        CleanupBuiltinTextures();
    }
}

TEST_F(BuiltinTexturesTest, TwoRunsMakeTheSameRandomRotations)
{
    Create(false, false);
    const std::vector<uint8_t> first = Pixels(Slot(kShaderTexRandomRotation16));
    // Forces the second creation to generate the pixels anew; otherwise the test would compare one
    // upload with itself.
    CleanupBuiltinTextures();
    Create(false, false);
    const std::vector<uint8_t> second = Pixels(Slot(kShaderTexRandomRotation16));
    ASSERT_EQ(first.size(), size_t(16 * 16 * 4));
    EXPECT_EQ(first, second);
    // Each texel is a rotation: red and alpha hold the cosine.
    int distinct = 0;
    for (size_t i = 0; i < first.size(); i += 4)
    {
        EXPECT_EQ(first[i], first[i + 3]);
        // The comparison adds 0 or 1. Without this count a texture of one repeated texel would
        // pass as well.
        distinct += first[i] != first[0];
    }
    EXPECT_GT(distinct, 0);
}

TEST_F(BuiltinTexturesTest, DitherLayersFollowTheOrderTable)
{
    Create(false, true);
    const std::vector<uint8_t> mask = Pixels(Slot(kShaderTexDitherMaskLOD2D));
    ASSERT_EQ(mask.size(), size_t(4 * 64));
    // A layer is 4 x 4 texels of one byte, and the layers follow one another. Layer 15 takes bytes
    // 240 to 255, the last of the 256.
    auto layer = [&](int l)
    { return std::vector<uint8_t>(mask.begin() + 16 * l, mask.begin() + 16 * l + 16); };
    EXPECT_EQ(layer(0), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(layer(15), std::vector<uint8_t>(16, 255));
    // Order table 0 9 3 9 / 9 4 9 7 / 2 9 1 9 / 9 6 9 5: at least 7 is on.
    const std::vector<uint8_t> eight = {0, 255, 0, 255, 255, 0, 255, 255,
                                        0, 255, 0, 255, 255, 0, 255, 0};
    // The threshold falls between 6 and 7: the 7 that ends the second row is on, while the 6 in
    // the fourth row is off.
    EXPECT_EQ(layer(8), eight);
    // The volume mask holds the same bytes.
    Texture* volume = Slot(kShaderTexDitherMaskLOD);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetDimension(), kTexDim3D);
    // The 2D mask stacks the 16 layers in a 4 x 64 image, so both uploads have the same byte order
    // and can be compared whole.
    EXPECT_EQ(Pixels(volume), mask);
    EXPECT_EQ(volume->GetFilterMode(), 0);
}

TEST_F(BuiltinTexturesTest, WithoutVolumeTexturesThereIsNoDefault3DOrDitherVolume)
{
    Create(false, false);
    // TextureID(0) stands for no texture.
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDim3D), TextureID(0));
    EXPECT_EQ(Slot(kShaderTexDitherMaskLOD), nullptr);
    EXPECT_NE(Slot(kShaderTexDitherMaskLOD2D), nullptr);
    // Needed before the support flag can take effect in the second creation.
    CleanupBuiltinTextures();
    Create(false, true);
    EXPECT_NE(GetDefaultTextureIDForDimension(kTexDim3D), TextureID(0));
}

TEST_F(BuiltinTexturesTest, TheDefaultTableAndTheSlots)
{
    // Volume textures are switched on because the table below also expects the dither volume in
    // its slot.
    Create(false, true);
    const TextureID default2D = GetDefaultTextureIDForDimension(kTexDim2D);
    EXPECT_NE(default2D, TextureID(0));
    // The "any" dimension shares the 2D default, while 1D has no default at all.
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDimAny), default2D);
    EXPECT_NE(GetDefaultTextureIDForDimension(kTexDimCube), TextureID(0));
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDim1D), TextureID(0));
    // Going from the ID back to a texture shows that the default is registered. All four channels
    // are 128, alpha included.
    EXPECT_EQ(Pixels(Texture::FindByTextureID(default2D)), std::vector<uint8_t>(16 * 16 * 4, 128));

    struct Case
    {
        int slot;
        const char* texture;
    };
    // Several slots share one texture: both spellings of grey and of the ramp, the black texture
    // for the lightmaps and the dynamic normal, and the black cube for the reflection slot.
    const Case cases[] = {
        {kShaderTexWhite, "TavixWhite"},
        {kShaderTexBlack, "TavixBlack"},
        {kShaderTexRed, "TavixRed"},
        {kShaderTexGray, "TavixGrey"},
        {kShaderTexGrey, "TavixGrey"},
        {kShaderTexGrayscaleRamp, "TavixGrayscaleRamp"},
        {kShaderTexGreyscaleRamp, "TavixGrayscaleRamp"},
        {kShaderTexBump, "TavixNormalMap"},
        {kShaderTexBlackCube, "TavixBlackCube"},
        {kShaderTexLegacyLightmap, "TavixBlack"},
        {kShaderTexLightmap, "TavixBlack"},
        {kShaderTexDynamicNormal, "TavixBlack"},
        {kShaderTexDitherMaskLOD, "TavixDitherMask3D"},
        {kShaderTexDitherMaskLOD2D, "TavixDitherMask2D"},
        {kShaderTexRandomRotation16, "TavixRandomRotation"},
        {kShaderTexNHxRoughness, "TavixNHxRoughness"},
        {kShaderTexSpecCube0, "TavixBlackCube"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.texture);
        Texture* texture = Slot(c.slot);
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), c.texture);
        EXPECT_EQ(texture->GetHideFlags(), 61);
    }
    // The table compares names only; these lines check that slot and getter give the same object.
    EXPECT_EQ(Slot(kShaderTexWhite), GetWhiteTexture());
    EXPECT_EQ(Slot(kShaderTexBlackCube), GetBlackCubeTexture());
    EXPECT_EQ(GetBlackCubeTextureID(), GetBlackCubeTexture()->GetTextureID());
    EXPECT_EQ(Pixels(GetWhiteTexture()), std::vector<uint8_t>(4 * 4 * 4, 255));
    EXPECT_EQ(GetWhiteTexture()->GetStoredColorSpace(), 1);
    EXPECT_EQ(Slot(kShaderTexBump)->GetStoredColorSpace(), 0);
    // The ramp is 256 texels wide, and 1 / 256 is exact in a float.
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecGrayscaleRampTexelSize).x, 1.0f / 256.0f);
}

TEST_F(BuiltinTexturesTest, PixelFormulas)
{
    Create(false, false);
    const std::vector<uint8_t> ramp = Pixels(Slot(kShaderTexGrayscaleRamp));
    ASSERT_EQ(ramp.size(), size_t(256 * 2 * 4));
    // Every channel of texel x holds x, in both rows. A row is 256 x 4 = 1024 bytes, so texel 127
    // takes bytes 508 to 511 and, in the second row, 1532 to 1535.
    for (int x : {0, 1, 127, 255})
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(ramp[size_t(x) * 4 + c], x);
            EXPECT_EQ(ramp[1024 + size_t(x) * 4 + c], x);
        }
    const std::vector<uint8_t> halo = Pixels(GetHaloTexture());
    ASSERT_EQ(halo.size(), size_t(64 * 64));
    EXPECT_EQ(halo[32 * 64 + 32], 255);  // centre
    EXPECT_EQ(halo[0], 0);               // corner
    // Texel 48 lies 16 of 32 texels from the centre. 0.75 x 255 is 191.25, stored as 191.
    EXPECT_EQ(halo[32 * 64 + 48], 191);  // u = 0.5: (1 - 0.25) x 255
    // In the usual encoding of normals this points straight along z: 127 is about zero for x and
    // y, and 255 is one.
    const std::vector<uint8_t> normal = {127, 127, 255, 127};
    const std::vector<uint8_t> bump = Pixels(Slot(kShaderTexBump));
    ASSERT_EQ(bump.size(), size_t(4 * 4 * 4));
    EXPECT_EQ(std::vector<uint8_t>(bump.begin(), bump.begin() + 4), normal);
    // Clamped textures.
    for (Texture* texture :
         {Slot(kShaderTexGrayscaleRamp), static_cast<Texture*>(GetHaloTexture()),
          static_cast<Texture*>(GetAttenuationTexture()), Slot(kShaderTexNHxRoughness),
          static_cast<Texture*>(GetBlackCubeTexture())})
        EXPECT_EQ(texture->GetWrapMode(), 1) << texture->GetName();
    // The contrast to the list above: the white texture is not clamped.
    EXPECT_EQ(GetWhiteTexture()->GetWrapMode(), 0);
}
}  // namespace
