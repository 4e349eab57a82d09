/*
 * Draws quads with the device's immediate calls, without a shader program, and compares the
 * display's pixels exactly. The fixture sets identity view and projection matrices, turns culling
 * off and clears to black, so corners given as -1 and 1 land on the display's edges. Textures and
 * combiners made by the helpers stay with the fixture until TearDown, which frees them before the
 * base class ends the device. The colour drawn is either sent with the vertices or taken from the
 * device's constant colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/Tests/GLCallCounter.h"
#include "Runtime/GfxDevice/GLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
// Texture unit 0 multiplies its texture by the previous colour, in colour
// and alpha alike.
constexpr uint32_t kModulateTexture = 0x01010100;

class FixedFunctionGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device == nullptr)
            return;
        // Without culling, the order in which a quad lists its corners cannot make it vanish.
        GfxRasterState noCulling;
        noCulling.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCulling));
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        device->BeginFrame();
        Clear();
    }
    void TearDown() override
    {
        // These objects belong to the device, so they are deleted before the base class tears it
        // down.
        if (device != nullptr)
        {
            for (TextureID texture : textures)
                device->DeleteTexture(texture);
            device->DeleteTextureCombiners(combiners);
        }
        GfxDeviceGLESTest::TearDown();
    }

    void Clear() { device->Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0); }

    // A quad over the whole display with texture coordinates 0 to 1, each
    // corner's colour from colors (bottom left, bottom right, top right, top
    // left) or white.
    void DrawQuad(const ColorRGBA* colors = nullptr, const ChannelAssigns* channels = nullptr)
    {
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        device->ImmediateBegin(kPrimitiveQuads, channels);
        for (int i = 0; i < 4; ++i)
        {
            // With no colours given, no colour call is made at all, which leaves the choice of
            // colour to the device and the channel assignment.
            if (colors != nullptr)
                device->ImmediateColor(colors[i].r, colors[i].g, colors[i].b, colors[i].a);
            device->ImmediateNormal(0.0f, 0.0f, 1.0f);
            // Maps a corner to its texture coordinate: -1 becomes 0 and 1 becomes 1.
            device->ImmediateTexCoordAll(corners[i][0] * 0.5f + 0.5f,
                                         corners[i][1] * 0.5f + 0.5f, 0.0f);
            // The vertex call comes last for each corner, after the attributes that belong to it.
            device->ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
        }
        device->ImmediateEnd();
    }

    // A 2 x 2 RGBA texture, sampled nearest.
    TextureID MakeTexture(const uint8_t (&texels)[16])
    {
        TextureID texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, texels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
        TextureSamplingSettings sampling;
        sampling.filter = 0;
        device->SetTextureParams(texture, kTexDim2D, sampling);
        textures.push_back(texture);
        return texture;
    }

    // One texture stage with the words and the texture bound to unit 0.
    void UseStage(TextureID texture, uint32_t colorWord, uint32_t alphaWord)
    {
        // Only the first of the six descriptions is filled, matching the count of 1 passed on.
        // Earlier combiners are deleted before the member is overwritten, so a test may call this
        // repeatedly. A failed ASSERT leaves only this helper.
        stages[0].colorCombiner = colorWord;
        stages[0].alphaCombiner = alphaWord;
        device->DeleteTextureCombiners(combiners);
        combiners = device->CreateTextureCombiners(1, stages, nullptr, false, false);
        ASSERT_NE(combiners, nullptr);
        TextureCombinerBinding binding;
        binding.texture = texture;
        binding.flags = kTexDim2D;
        // Scale 1 and offset 0 leave the texture coordinates as DrawQuad gives them.
        const Vector4f scaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
        const Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
        device->SetTextureCombinersThreadable(combiners, &binding, &scaleOffset, &color);
    }

    std::vector<TextureID> textures;
    TextureCombinerDesc stages[6];
    TextureCombiners* combiners = nullptr;
};

// Pixel channels.
int Channel(uint32_t pixel, int channel)
{
    // Channel 0 is the lowest byte: for 0x80402010, channel 1 shifts by 8 and yields 0x20, which
    // is 32.
    return int((pixel >> (channel * 8)) & 0xFF);
}

TEST_F(FixedFunctionGLESTest, SetColorDrawsItsColourExactly)
{
    device->ImmediateBegin(kPrimitiveQuads, nullptr);
    // The colour is set once inside the begin and end pair and holds for all four vertices.
    // Channels of 0 and 1 become 0 and 255 without rounding, so the comparison can be exact.
    device->SetColor(ColorRGBA(1.0f, 0.0f, 1.0f, 1.0f));
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners)
        device->ImmediateVertex(corner[0], corner[1], 0.0f);
    device->ImmediateEnd();
    for (uint32_t pixel : ReadDisplay())
        EXPECT_EQ(pixel, RGBA(255, 0, 255, 255));

    // Without a colour channel the colour comes from the constant.
    ChannelAssigns noColor;
    noColor.Bind(kShaderChannelVertex, kVertexInputPosition);
    // Green shares no full channel with the magenta before it except alpha. The display is not
    // cleared in between, so a pixel the second quad missed would show.
    device->SetColor(ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    DrawQuad(nullptr, &noColor);
    for (uint32_t pixel : ReadDisplay())
        EXPECT_EQ(pixel, RGBA(0, 255, 0, 255));
}
}  // namespace
