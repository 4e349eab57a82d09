/*
 * Checks that the screen manager hands out one shared low resolution texture, that its size can be
 * set without any upload, and that releasing the manager removes the texture's entry from the ID
 * map.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

namespace
{
TEST_F(TextureTest, TheLowerResBlitTextureIsMadeOnceOwnsNoPixelsAndLeavesTheDevicesMap)
{
    CreateScreenManager();
    Texture* texture = GetScreenManager().GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetScreenManager().GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    EXPECT_EQ(texture->CountMipmaps(), 1);
    EXPECT_FALSE(texture->HasMipMap());
    static_cast<LowerResBlitTexture*>(texture)->SetDataSize(480, 720);
    EXPECT_EQ(texture->GetDataWidth(), 480);
    EXPECT_EQ(texture->GetDataHeight(), 720);
    texture->UploadToGfxDevice();
    texture->ApplySettings();
    EXPECT_TRUE(m_Device.uploads.empty());
    EXPECT_TRUE(m_Device.params.empty());

    // The device texture behind its ID is a display surface's: only the entry goes.
    const TextureID id = texture->GetTextureID();
    // The map is global and may already exist, so the test creates it only when it is missing and
    // later destroys only a map of its own.
    const bool hadMap = TextureIdMap::Exists();
    if (!hadMap)
        TextureIdMap::Create();
    TextureIdMap::Insert(id, 77);
    ReleaseScreenManager();
    EXPECT_EQ(TextureIdMap::Find(id), 0);
    if (!hadMap)
        TextureIdMap::Destroy();
}
}  // namespace
