/*
 * Checks how a TexEnv slot stores its values, which texture it binds when none is assigned, and
 * how it stays linked to a texture object. Links run both ways: the slot points at its texture and
 * the texture lists its slots, so several tests destroy one side and inspect the other. Some tests
 * change state shared through the device, the default texture IDs or the graphics capabilities,
 * and put it back before they end.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Shadron::TexEnv;

struct SnapCase
{
    float x, y;
    float storedX, storedY;
};

// Snapping looks at both components together. (1.0000005, 0.9999995) becomes exactly (1, 1), but
// 1.0000005 beside 2.0 is kept as given, and 1.00001 is ten times too far away to snap.
TEST(TexEnv, ScaleAndOffsetSnapToExactValuesWithinAMillionth)
{
    const SnapCase scales[] = {
        {1.0000005f, 0.9999995f, 1.0f, 1.0f},
        {1.0000005f, 2.0f, 1.0000005f, 2.0f},
        {1.00001f, 1.0f, 1.00001f, 1.0f},
    };
    for (const SnapCase& c : scales)
    {
        TexEnv slot;
        slot.SetScale(c.x, c.y);
        EXPECT_EQ(slot.scale[0], c.storedX) << c.x << ", " << c.y;
        EXPECT_EQ(slot.scale[1], c.storedY) << c.x << ", " << c.y;
    }
    const SnapCase offsets[] = {
        {1e-7f, -1e-7f, 0.0f, 0.0f},
        {1e-7f, 0.5f, 1e-7f, 0.5f},
    };
    for (const SnapCase& c : offsets)
    {
        TexEnv slot;
        slot.SetOffset(c.x, c.y);
        EXPECT_EQ(slot.offset[0], c.storedX) << c.x << ", " << c.y;
        EXPECT_EQ(slot.offset[1], c.storedY) << c.x << ", " << c.y;
    }
}

// Records that the sheet's slots changed.
struct RecordingOwner : Shadron::PropertySheetOwner
{
    int dirty = 0;
    void MarkPropertiesDirty() override { ++dirty; }
};

// Follows a change from the slot through its owning sheet to the registered owner, counting one
// notification per change.
TEST(TexEnv, UVScaleAndMipBiasRewriteTheVectorAndMarkTheOwner)
{
    Shadron::PropertySheet sheet;
    RecordingOwner owner;
    sheet.SetOwner(&owner);
    Shadron::PropertySheet::TextureProperty& property = sheet.GetOrCreateTexEnv(PropertyID("_UV"));
    TexEnv& slot = *property.texEnv;
    // Connects the slot to the sheet's vector by hand, which SetTexture would otherwise do through
    // its last argument.
    slot.stVector = property.scaleOffset;
    slot.SetScale(2, 2);
    slot.SetOffset(0.1f, 0.2f);
    slot.SetUVScale(0.5f, 0.5f);
    // Scale 2 times UV scale 0.5 gives 1; the offset passes through unscaled.
    EXPECT_EQ(property.scaleOffset->x, 1.0f);
    EXPECT_EQ(property.scaleOffset->y, 1.0f);
    EXPECT_EQ(property.scaleOffset->z, 0.1f);
    EXPECT_EQ(property.scaleOffset->w, 0.2f);
    // One notification, from SetUVScale. SetScale and SetOffset only store their values.
    EXPECT_EQ(owner.dirty, 1);

    TestTexture* texture = NewTestTexture();
    slot.SetTexture(texture->GetTextureID(), kTexDim2D, texture, property.scaleOffset);
    texture->ChangeMipBias(-0.5f);
    EXPECT_EQ(slot.mipBias, -0.5f);
    // The count rises by one for the bias change alone, so assigning the texture did not notify
    // the owner.
    EXPECT_EQ(owner.dirty, 2);
    DestroySingleObject(texture);
}

TEST(TexEnv, AnEmptySlotFallsBackToABuiltinTexture)
{
    TestTexture* white = NewTestTexture(kTexDim2D, 4, 4);
    TexEnv& builtin = GetGfxDevice().GetBuiltinTexture(kShaderTexWhite);
    Vector4f texelSize(0, 0, 0, 0);
    builtin.SetBuiltinTexture(white, &texelSize, kShaderVecWhiteTexelSize, nullptr,
                              kShaderVecWhiteHDR);
    // For a texture 4 texels wide, x is 1 / 4 = 0.25 and z is the width itself.
    EXPECT_EQ(texelSize.x, 0.25f);
    EXPECT_EQ(GetGfxDevice().GetBuiltinVector(kShaderVecWhiteTexelSize).z, 4.0f);
    EXPECT_EQ(GetGfxDevice().GetBuiltinVector(kShaderVecWhiteHDR).y, 0.01f);

    // The slot's fallback is chosen by the name "white", so it binds the built-in texture while
    // its own textureID stays 0.
    TexEnv slot(PropertyID("white"), kTexDim2D);
    slot.SetTexture(0, kTexDim2D, nullptr, nullptr);
    EXPECT_EQ(slot.boundTextureID, white->GetTextureID());
    EXPECT_EQ(slot.textureID, 0u);

    // Cleared, the slot binds nothing; the texture object keeps its slot until
    // another texture is bound or it is destroyed.
    builtin.SetBuiltinTexture(nullptr, nullptr, -1, nullptr, -1);
    EXPECT_EQ(builtin.textureID, 0u);
    EXPECT_EQ(builtin.boundTextureID, 0u);
    DestroySingleObject(white);
    EXPECT_EQ(builtin.texture, nullptr);
}

// The declared dimension picks the default texture, while the current dimension goes into the
// binding and turns into 2D if it was none or any.
TEST(TexEnv, AnEmptySlotBindsTheDefaultTextureOfItsDeclaredDimension)
{
    SetDefaultTextureIDForDimension(kTexDimAny, 77);
    SetDefaultTextureIDForDimension(kTexDimCube, 78);
    struct Case
    {
        int declared;
        int dimension;
        TextureID bound;
        int boundDimension;
    };
    const Case cases[] = {
        {kTexDimAny, kTexDimAny, 77, kTexDim2D},
        {kTexDimAny, kTexDimNone, 77, kTexDim2D},
        {kTexDimCube, kTexDimCube, 78, kTexDimCube},
        {kTexDim3D, kTexDim3D, 0, kTexDim3D},  // no 3D default yet
    };
    for (const Case& c : cases)
    {
        // A name of -1 means no fallback name, so the per-dimension default is the only source
        // left.
        TexEnv slot(-1, c.declared);
        slot.dimension = c.dimension;
        TextureBinding binding;
        // The high four bits belong to the caller and must survive: 0xA0 comes back with only the
        // low four bits replaced by the dimension.
        binding.flags = 0xA0;
        slot.GetTextureBinding(binding);
        EXPECT_EQ(binding.texture, c.bound) << c.declared;
        EXPECT_EQ(slot.boundTextureID, c.bound) << c.declared;
        EXPECT_EQ(binding.flags, 0xA0 | c.boundDimension) << c.declared;
    }
    // The defaults are shared, so leaving 77 and 78 in place would leak into later tests.
    SetDefaultTextureIDForDimension(kTexDimAny, 0);
    SetDefaultTextureIDForDimension(kTexDimCube, 0);
}

TEST(TexEnv, RemovingASlotMovesTheLastIntoItsPlace)
{
    TestTexture* texture = NewTestTexture();
    // On the heap so that it can be destroyed ahead of the other two.
    TexEnv* first = new TexEnv;
    TexEnv second, third;
    for (TexEnv* slot : {first, &second, &third})
        slot->SetTexture(texture->GetTextureID(), kTexDim2D, texture, nullptr);
    ASSERT_EQ(texture->GetPropertySlotCount(), 3);
    EXPECT_EQ(second.textureLink, 1);

    delete first;
    ASSERT_EQ(texture->GetPropertySlotCount(), 2);
    // The links were 0, 1 and 2. Removing 0 moves the last slot there, so third's link must change
    // from 2 to 0 while second stays at 1.
    EXPECT_EQ(texture->GetPropertySlot(0), &third);
    EXPECT_EQ(third.textureLink, 0);
    EXPECT_EQ(texture->GetPropertySlot(1), &second);

    // A copy shows the texture too; a destroyed texture leaves no slot on it.
    TexEnv copy(third);
    EXPECT_EQ(copy.texture, texture);
    EXPECT_EQ(copy.textureLink, 2);
    DestroySingleObject(texture);
    for (TexEnv* slot : {&second, &third, &copy})
        EXPECT_EQ(slot->texture, nullptr);
}

TEST(TexEnv, ADestroyedDeviceTakesItsBuiltinSlotsOffTheirTextures)
{
    TestTexture* texture = NewTestTexture();
    {
        NullGfxDevice device;
        device.GetBuiltinTexture(kShaderTexWhite)
            .SetTexture(texture->GetTextureID(), kTexDim2D, texture, nullptr);
        ASSERT_EQ(texture->GetPropertySlotCount(), 1);
    }
    EXPECT_EQ(texture->GetPropertySlotCount(), 0);
    // Left on it, the destroyed slot would be written to here.
    DestroySingleObject(texture);
}

TEST(TexEnv, VolumeTexturesNeedTheDevicesSupport)
{
    // The flag is global and is restored at the end. The checks in between are EXPECTs, which do
    // not return early and skip that restore.
    const bool saved = gGraphicsCaps.supports3DTextures;
    gGraphicsCaps.supports3DTextures = false;
    EXPECT_FALSE(IsTextureDimensionSupported(kTexDim3D));
    EXPECT_TRUE(IsTextureDimensionSupported(kTexDimCube));
    gGraphicsCaps.supports3DTextures = true;
    EXPECT_TRUE(IsTextureDimensionSupported(kTexDim3D));
    gGraphicsCaps.supports3DTextures = saved;
}
}  // namespace
