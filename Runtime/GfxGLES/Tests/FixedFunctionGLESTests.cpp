/*
 * Checks fixed-function drawing from device state down to shader text. The tests with a device set
 * state, draw over an 8 x 4 display and compare pixels, builtin vectors or the shader cache's
 * counts. The key tests hand plain state to FillFixedFunctionKey, and the generator tests turn
 * keys into GLSL that is compared with golden files and then compiled on OpenGL ES 2 and 3
 * contexts. State reaches the builtin vectors in BeforeDrawCall, so a test that reads derived
 * vectors calls it first. Some tests swap entries of the GL function table to count calls or break
 * a shader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxGLES/FixedFunctionShaderGLSL.h"
#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/GfxGLES/Tests/GlslProgramTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Texture unit 0 multiplies its texture by the previous colour, in colour
// and alpha alike.
constexpr uint32_t kModulateTexture = 0x01010100;

// Keeps the textures and combiners that a test makes and frees them in TearDown, so tests can
// leave at a failed ASSERT without cleaning up.
class FixedFunctionGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device != nullptr)
            BeginDrawing();
    }
    void TearDown() override
    {
        // The textures and combiners are freed through the device, so this must come before the
        // base TearDown.
        if (device != nullptr)
        {
            for (TextureID texture : textures)
                device->DeleteTexture(texture);
            device->DeleteTextureCombiners(combiners);
        }
        GfxDeviceGLESTest::TearDown();
    }

    void Clear() { device->Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0); }
    void DisableCulling()
    {
        // Needed again after ReloadResources, which puts the default raster state back.
        GfxRasterState noCulling;
        noCulling.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCulling));
    }

    // A quad over the whole display with texture coordinates 0 to 1, each
    // corner's colour from colors (bottom left, bottom right, top right, top
    // left) or white.
    void DrawQuad(const ColorRGBA* colors = nullptr, const ChannelAssigns* channels = nullptr)
    {
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        device->ImmediateBegin(kPrimitiveQuads, channels);
        for (int i = 0; i < 4; ++i)
        {
            // The colour, normal and texture coordinate are set before ImmediateVertex, which
            // completes the vertex with the values current at that moment.
            if (colors != nullptr)
                device->ImmediateColor(colors[i].r, colors[i].g, colors[i].b, colors[i].a);
            device->ImmediateNormal(0.0f, 0.0f, 1.0f);
            // Maps a corner from -1..1 to 0..1: -1 * 0.5 + 0.5 is 0 and 1 * 0.5 + 0.5 is 1.
            device->ImmediateTexCoordAll(corners[i][0] * 0.5f + 0.5f, corners[i][1] * 0.5f + 0.5f,
                                         0.0f);
            device->ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
        }
        device->ImmediateEnd();
    }

    // The same quad as a strip, drawn without an index buffer (binding one
    // marks every transform changed).
    void DrawStrip()
    {
        device->ImmediateBegin(kPrimitiveTriangleStrip, nullptr);
        // Row by row gives (-1, -1), (1, -1), (-1, 1), (1, 1), the zigzag order a strip needs. The
        // perimeter order of DrawQuad would leave part of the square uncovered.
        for (float y : {-1.0f, 1.0f})
            for (float x : {-1.0f, 1.0f})
            {
                device->ImmediateNormal(0.0f, 0.0f, 1.0f);
                device->ImmediateVertex(x, y, 0.0f);
            }
        device->ImmediateEnd();
    }

    // A 2 x 2 RGBA texture, sampled nearest.
    TextureID MakeTexture(const uint8_t (&texels)[16])
    {
        TextureID texture = device->CreateTextureID();
        // The data size of 16 is 2 x 2 texels of 4 bytes, and the array parameter admits no other
        // length.
        device->UploadTexture2D(texture, kTexDim2D, texels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
        TextureSamplingSettings sampling;
        sampling.filter = 0;
        device->SetTextureParams(texture, kTexDim2D, sampling);
        // Hands the texture to TearDown for deletion.
        textures.push_back(texture);
        return texture;
    }

    // One texture stage with the words and the texture bound to unit 0.
    void UseStage(TextureID texture, uint32_t colorWord, uint32_t alphaWord)
    {
        stages[0].colorCombiner = colorWord;
        stages[0].alphaCombiner = alphaWord;
        // Frees the combiners of an earlier call, as the member holds one set at a time.
        device->DeleteTextureCombiners(combiners);
        combiners = device->CreateTextureCombiners(1, stages, nullptr, false, false);
        ASSERT_NE(combiners, nullptr);
        TextureCombinerBinding binding;
        binding.texture = texture;
        binding.flags = kTexDim2D;
        // Scale 1 and offset 0 leave the quad's texture coordinates as they are.
        const Vector4f scaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
        const Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
        device->SetTextureCombinersThreadable(combiners, &binding, &scaleOffset, &color);
    }

    std::vector<TextureID> textures;
    // Must live as long as combiners, which go on reading these descriptions:
    // CombinersApplyAtMostFourStages fills in the words after creation and still expects them in
    // the key.
    TextureCombinerDesc stages[6];
    TextureCombiners* combiners = nullptr;
};

// Pixel channels.
int Channel(uint32_t pixel, int channel)
{
    // Red is the lowest byte: for the pixel 0x04030201, channel 0 is 1 and channel 3 is 4.
    return int((pixel >> (channel * 8)) & 0xFF);
}

// Colour components of 0 and 1 become 0 and 255 without rounding, so the pixels can be compared
// for equality. No ImmediateColor is sent, which leaves SetColor as the source of the colour in
// both draws.
TEST_F(FixedFunctionGLESTest, SetColorDrawsItsColourExactly)
{
    device->ImmediateBegin(kPrimitiveQuads, nullptr);
    device->SetColor(ColorRGBA(1.0f, 0.0f, 1.0f, 1.0f));
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners)
        device->ImmediateVertex(corner[0], corner[1], 0.0f);
    device->ImmediateEnd();
    for (uint32_t pixel : ReadDisplay())
        EXPECT_EQ(pixel, RGBA(255, 0, 255, 255));

    // Without a colour channel the colour comes from the constant.
    ChannelAssigns noColor;
    // Binds the position alone, so the quad's vertices carry no colour.
    noColor.Bind(kShaderChannelVertex, kVertexInputPosition);
    device->SetColor(ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    DrawQuad(nullptr, &noColor);
    for (uint32_t pixel : ReadDisplay())
        EXPECT_EQ(pixel, RGBA(0, 255, 0, 255));
}

// Within one step of 255 of the expected value, per channel.
void ExpectNear(uint32_t pixel, float r, float g, float b, float a)
{
    // The step of tolerance covers rounding: 0.5 * 255 is 127.5, which may be stored as 127 or
    // 128.
    const float expected[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(Channel(pixel, c), expected[c] * 255.0f, 1.0f) << "channel " << c;
}

// Texels bottom left, bottom right, top left, top right (rows from the bottom).
const uint8_t kTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 64};

// The texel a display pixel shows: each covers 4 x 2 pixels.
const uint8_t* TexelAt(int x, int y)
{
    // Pixel (5, 3) falls in texel row 1, column 1: (1 * 2 + 1) * 4 is byte 12, the white texel
    // with alpha 64.
    return kTexels + ((y / 2) * 2 + x / 4) * 4;
}

// Untinted, each texel is multiplied by 1 and must come back unchanged. Tinted, the red texel's
// 255 * 0.5 gives 127.5 and the white texel's alpha 64 * 0.5 gives 32, so the second pass goes
// through ExpectNear.
TEST_F(FixedFunctionGLESTest, ATextureUnderWhiteIsExactAndModulatedByVertexColours)
{
    UseStage(MakeTexture(kTexels), kModulateTexture, kModulateTexture);
    DrawQuad();
    std::vector<uint32_t> pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* t = TexelAt(x, y);
            EXPECT_EQ(pixels[size_t(y * 8 + x)], RGBA(t[0], t[1], t[2], t[3])) << x << "," << y;
        }

    const ColorRGBA tint(0.5f, 0.25f, 1.0f, 0.5f);
    const ColorRGBA tints[4] = {tint, tint, tint, tint};
    Clear();
    DrawQuad(tints);
    pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const uint8_t* t = TexelAt(x, y);
            ExpectNear(pixels[size_t(y * 8 + x)], t[0] / 255.0f * tint.r, t[1] / 255.0f * tint.g,
                       t[2] / 255.0f * tint.b, t[3] / 255.0f * tint.a);
        }
}

TEST_F(FixedFunctionGLESTest, AlphaTestKeepsTheClearColourWhereTexelsFail)
{
    // The texture's alpha: 0.25 on the left half, 0.75 on the right.
    const uint8_t texels[16] = {255, 255, 255, 64, 255, 255, 255, 191,
                                255, 255, 255, 64, 255, 255, 255, 191};
    // Both words take the texture alone, as the lines in CombinerLines show, so the vertex colour
    // has no part in the alpha that is tested.
    UseStage(MakeTexture(texels), 0x01010000, 0x01050004);
    GfxBlendState greater;
    greater.alphaTest = kFuncGreater;
    // Against the reference 0.5, 64 / 255 is about 0.25 and fails, while 191 / 255 is about 0.75
    // and passes. The failing half keeps the clear colour, alpha included.
    device->SetBlendState(device->CreateBlendState(greater), 0.5f);
    DrawQuad();
    std::vector<uint32_t> pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[size_t(y * 8 + x)],
                      x < 4 ? RGBA(0, 0, 0, 255) : RGBA(255, 255, 255, 191))
                << x << "," << y;

    // Rejects every fragment whatever its alpha, so after the clear the 32 pixels of the display
    // must hold the clear colour.
    GfxBlendState never;
    never.alphaTest = kFuncNever;
    device->SetBlendState(device->CreateBlendState(never), 0.5f);
    Clear();
    DrawQuad();
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(0, 0, 0, 255)));
}

TEST_F(FixedFunctionGLESTest, LinearFogMatchesItsFormula)
{
    GfxFogParams fog;
    fog.mode = 1;
    fog.color[0] = 0.0f;
    fog.color[1] = 0.0f;
    fog.color[2] = 1.0f;
    fog.color[3] = 1.0f;
    fog.start = 0.0f;
    fog.end = 2.0f;
    device->EnableFog(fog);
    const ColorRGBA red(1.0f, 0.0f, 0.0f, 1.0f);
    const ColorRGBA reds[4] = {red, red, red, red};
    device->ImmediateBegin(kPrimitiveQuads, nullptr);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners)
    {
        device->ImmediateColor(1.0f, 0.0f, 0.0f, 1.0f);
        // The depth of 0.5 is the distance that goes into the fog formula.
        device->ImmediateVertex(corner[0], corner[1], 0.5f);
    }
    device->ImmediateEnd();
    (void)reds;
    // z = -1 / (end - start), w = end / (end - start); depth 0.5.
    const float factor = std::clamp(-0.5f * 0.5f + 1.0f, 0.0f, 1.0f);
    // The factor is 1 - 0.25 = 0.75, the share of the quad's own colour that remains: red is about
    // 191 and the blue of the fog about 64.
    for (uint32_t pixel : ReadDisplay())
        ExpectNear(pixel, factor, 0.0f, 1.0f - factor, 1.0f);
}

TEST_F(FixedFunctionGLESTest, OneDirectionalLightMatchesItsFormula)
{
    device->SetLighting(true, false, 0);
    device->SetMaterial(ColorRGBA(0.2f, 0.2f, 0.2f, 0.0f), ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f),
                        ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    device->SetAmbient(ColorRGBA(0.1f, 0.2f, 0.3f, 1.0f));
    GfxVertexLight light;
    light.type = kLightDirectional;
    // The vector is the direction the light travels. It has unit length (0.36 + 0.64 = 1), so
    // against the quad's normal (0, 0, 1) the reversed direction gives N.L = 0.8.
    light.position[0] = 0.0f;
    light.position[1] = -0.6f;
    light.position[2] = -0.8f;
    light.color[0] = 1.0f;
    light.color[1] = 0.5f;
    light.color[2] = 0.25f;
    light.color[3] = 1.0f;
    device->SetLight(0, light);
    device->DisableLights(1);
    DrawQuad();
    // Emission + ambient x light model ambient + N.L x diffuse x half the light.
    const float nDotL = 0.8f;
    // The sums are 0.02 + 0.4 = 0.42 for red, 0.04 + 0.2 = 0.24 for green and 0.06 + 0.1 = 0.16
    // for blue. The different ambient and light colours make a swapped channel show up.
    const float r = 0.2f * 0.1f + nDotL * 0.5f;
    const float g = 0.2f * 0.2f + nDotL * 0.25f;
    const float b = 0.2f * 0.3f + nDotL * 0.125f;
    for (uint32_t pixel : ReadDisplay())
        ExpectNear(pixel, r, g, b, 1.0f);
}

TEST_F(FixedFunctionGLESTest, PreDrawValuesOfFogLightsAndMaterial)
{
    GfxFogParams fog;
    fog.mode = 1;
    // An empty range would make 1 / (end - start) a division by zero; z and w must come out as 0
    // instead.
    fog.start = fog.end = 3.0f;
    fog.density = 0.5f;
    device->EnableFog(fog);
    // The fog vector is derived here and not in EnableFog, so it has to run before each look at
    // the vector.
    device->BeforeDrawCall();
    Vector4f params = device->GetBuiltinVector(kShaderVecGlesFogParams);
    EXPECT_EQ(params.z, 0.0f);
    EXPECT_EQ(params.w, 0.0f);

    fog.mode = 2;
    fog.density = 1.0f;
    fog.start = 0.0f;
    fog.end = 10.0f;
    device->EnableFog(fog);
    device->BeforeDrawCall();
    params = device->GetBuiltinVector(kShaderVecGlesFogParams);
    // With density 1, y is 1 / ln 2 and x is its square root. These factors turn a power of e into
    // a power of 2: exp(-d * z) equals exp2(-z * d / ln 2).
    EXPECT_FLOAT_EQ(params.x, 1.2011224f);
    EXPECT_FLOAT_EQ(params.y, 1.442695f);
    EXPECT_EQ(params.z, 0.0f);  // only linear fog has a range
    // Clears the mode and the density, not just the mode.
    device->DisableFog();
    EXPECT_EQ(device->GetFogParams().mode, 0);
    EXPECT_EQ(device->GetFogParams().density, 0.0f);

    device->SetLighting(true, false, 0);
    GfxVertexLight light;
    light.type = kLightPoint;
    // The light colours reach the GLES vectors halved: light 1 has red 0.4 and must give 0.2, and
    // an alpha of 1 becomes 0.5.
    for (int i = 0; i < 2; ++i)
    {
        light.color[0] = 0.2f * float(i + 1);
        light.color[1] = 0.4f;
        light.color[2] = 0.6f;
        light.color[3] = 1.0f;
        device->SetLight(i, light);
    }
    device->DisableLights(2);
    // A marker in the slot after the last light in use. BeforeDrawCall must write just as many
    // GLES light colours as there are lights and leave this one alone. The values are exact in
    // binary, so they can be compared for equality.
    const Vector4f kept(0.125f, 0.25f, 0.5f, 1.0f);
    device->GetBuiltinVector(kShaderVecGlesLightColor2) = kept;
    device->BeforeDrawCall();
    for (int i = 0; i < 2; ++i)
    {
        const Vector4f color = device->GetBuiltinVector(kShaderVecGlesLightColor0 + i);
        EXPECT_FLOAT_EQ(color.x, 0.1f * float(i + 1));
        EXPECT_FLOAT_EQ(color.y, 0.2f);
        EXPECT_FLOAT_EQ(color.z, 0.3f);
        EXPECT_FLOAT_EQ(color.w, 0.5f);
    }
    const Vector4f third = device->GetBuiltinVector(kShaderVecGlesLightColor2);
    EXPECT_EQ(std::vector<float>({third.x, third.y, third.z, third.w}),
              std::vector<float>({kept.x, kept.y, kept.z, kept.w}));
    // Lights from the count on are dark and point along z.
    for (int i = 2; i < 8; ++i)
    {
        // Unlike the GLES colours above, these general light vectors are reset from the light
        // count up to the eighth slot.
        const Vector4f color = device->GetBuiltinVector(kShaderVecLightColor0 + i);
        const Vector4f position = device->GetBuiltinVector(kShaderVecLightPosition0 + i);
        EXPECT_EQ(std::vector<float>({color.x, color.y, color.z, color.w, position.x, position.y,
                                      position.z, position.w}),
                  std::vector<float>({0, 0, 0, 0, 0, 0, 1, 0}))
            << i;
    }

    // Shininess is clamped to 0..1 and then scaled by 128: 2 becomes 1 and stores 128, -1 stores
    // 0, and 0.25 stores 32.
    const struct
    {
        float shininess;
        float stored;
    } shininess[] = {{2.0f, 128.0f}, {-1.0f, 0.0f}, {0.25f, 32.0f}};
    for (const auto& c : shininess)
    {
        device->SetMaterial(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f), ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f),
                            ColorRGBA(0.1f, 0.1f, 0.1f, 0.0f), ColorRGBA(0.3f, 0.3f, 0.3f, 0.2f),
                            c.shininess);
        EXPECT_EQ(device->GetFixedFunctionState().shininess, c.stored) << c.shininess;
    }
    const FixedFunctionState& state = device->GetFixedFunctionState();
    // The material was set with alphas of 0.4, 0.0 and 0.2 for these three, yet they are stored as
    // 1. Diffuse alone keeps the alpha it was given.
    EXPECT_EQ(state.ambient.a, 1.0f);
    EXPECT_EQ(state.specular.a, 1.0f);
    EXPECT_EQ(state.emission.a, 1.0f);
    EXPECT_EQ(state.diffuse.a, 0.5f);
}

TEST_F(FixedFunctionGLESTest, CombinersApplyAtMostFourStages)
{
    // Created before the loop fills in the stages, so the expectations below also need the
    // combiners to read the descriptions when they are applied.
    combiners = device->CreateTextureCombiners(6, stages, nullptr, false, false);
    ASSERT_NE(combiners, nullptr);
    TextureCombinerBinding bindings[6];
    Vector4f scaleOffsets[6];
    Vector4f colors[6];
    for (int i = 0; i < 6; ++i)
    {
        // Gives each stage a word, scale and colour of its own, so a value that lands in the wrong
        // unit is noticed.
        stages[i].colorCombiner = 0x01010000 + uint32_t(i);
        stages[i].usesLightmapMatrix = i == 1;
        bindings[i].texture = MakeTexture(kTexels);
        bindings[i].flags = kTexDim2D;
        scaleOffsets[i] = Vector4f(float(i + 1), 1.0f, 0.0f, 0.5f);
        colors[i] = Vector4f(0.1f * float(i), 0.0f, 0.0f, 1.0f);
    }
    device->SetTextureCombinersThreadable(combiners, bindings, scaleOffsets, colors);
    // Six stages were given, but four units is the limit, so stages 4 and 5 are dropped both here
    // and in the key.
    EXPECT_EQ(device->TextureUnits().unitsInUse, 4);
    FixedFunctionKey key;
    device->GetFixedFunctionKey(key);
    EXPECT_EQ(key.textureUnitCount, 4);
    EXPECT_EQ(key.colorCombiners[3], 0x01010003u);
    // One bit per stage: stage 1 alone uses the lightmap matrix, which is 1 << 1 = 2.
    EXPECT_EQ(device->GetFixedFunctionState().lightmapStages, 2u);

    device->GetBuiltinVector(kShaderVecLightmapST) = Vector4f(2.0f, 3.0f, 4.0f, 5.0f);
    device->BeforeDrawCall();
    EXPECT_FLOAT_EQ(device->GetBuiltinVector(kShaderVecGlesTextureST0 + 0).x, 1.0f);
    EXPECT_FLOAT_EQ(device->GetBuiltinVector(kShaderVecGlesTextureST0 + 1).x, 2.0f);
    EXPECT_FLOAT_EQ(device->GetBuiltinVector(kShaderVecGlesTextureST0 + 3).x, 4.0f);
    // Stage 2 was given a red of 0.1 * 2.
    EXPECT_FLOAT_EQ(device->GetBuiltinVector(kShaderVecGlesTextureEnvColor0 + 2).x, 0.2f);

    // Three attributes and one per stage must fit the device's.
    TextureCombiners* tooMany = device->CreateTextureCombiners(
        device->GL().Caps().gles.maxVertexAttribs - 3, stages, nullptr, false, false);
    EXPECT_EQ(tooMany, nullptr);
}

TEST_F(FixedFunctionGLESTest, CombinersTakeTheirTexturesAndColoursFromTheSheets)
{
    const int texture = FastPropertyName::NameToIndex("_FFTestTexture");
    const int tint = FastPropertyName::NameToIndex("_FFTestTint");
    const int alpha = FastPropertyName::NameToIndex("_FFTestAlpha");
    // The texture and the alpha live in this sheet and the tint in the global one, so the lookup
    // has to go on to the global sheet for a name that the material lacks.
    Shadron::PropertySheet sheet;
    // The last two numbers are the texture's own UV scale, 2 and 1. With the material scale of 3
    // and 4 set next, the product expected below is 6 and 4.
    sheet.SetTextureWithSize(texture, MakeTexture(kTexels), 2, 2, 0.5f, 0.5f, 2.0f, 1.0f);
    sheet.SetTextureScale(texture, 3.0f, 4.0f);
    sheet.SetTextureOffset(texture, 0.25f, 0.5f);
    sheet.SetFloat(alpha, 0.75f);
    ShaderGlobalState global;
    global.globalProperties.SetVector(tint, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));

    stages[0].textureName = texture;
    stages[0].colorProperty = tint;
    // The same texture again still takes a unit of its own, which is why two units are in use at
    // the end.
    stages[1].textureName = texture;
    const float literal[4] = {0.5f, 0.6f, 0.7f, 0.0f};
    memcpy(stages[1].constantColor, literal, sizeof(literal));
    // Replaces the fourth component of the literal colour and no other: (0.5, 0.6, 0.7, 0) becomes
    // (0.5, 0.6, 0.7, 0.75).
    stages[1].componentProperty[3] = alpha;
    combiners = device->CreateTextureCombiners(2, stages, &sheet, false, false);
    ASSERT_NE(combiners, nullptr);
    device->SetTextureCombiners(combiners, &sheet, &global);
    device->BeforeDrawCall();

    // Copies the four components into a vector so that a single expectation compares and prints
    // them together.
    auto values = [this](int index)
    {
        const Vector4f& v = device->GetBuiltinVector(index);
        return std::vector<float>({v.x, v.y, v.z, v.w});
    };
    // Material scale times the texture's own UV scale, then the offset.
    EXPECT_EQ(values(kShaderVecGlesTextureST0), std::vector<float>({6.0f, 4.0f, 0.25f, 0.5f}));
    EXPECT_EQ(values(kShaderVecGlesTextureEnvColor0), std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(values(kShaderVecGlesTextureEnvColor1),
              std::vector<float>({0.5f, 0.6f, 0.7f, 0.75f}));
    EXPECT_EQ(device->TextureUnits().units[0].dimension, kTexDim2D);
    EXPECT_EQ(device->TextureUnits().unitsInUse, 2);
}

TEST_F(FixedFunctionGLESTest, KeysThatDifferOnlyInLightingShareTheirFragmentShader)
{
    // Installed before the first draw, so the count starts with an empty cache.
    int& compiles = CountCalls<&GLEntryPoints::glCompileShader>(device->GL().gl);
    DrawQuad();
    // One vertex and one fragment shader for the first key.
    EXPECT_EQ(compiles, 2);
    device->SetLighting(true, false, 0);
    // Lighting without lights is still another key. It needs a new vertex shader, but its fragment
    // text is the same as before, so a single compile is added.
    device->DisableLights(0);
    DrawQuad();
    EXPECT_EQ(compiles, 3);
    FixedFunctionProgramCacheGLES& cache = device->FixedFunctionPrograms();
    // Two programs from two vertex shaders share one fragment shader, which accounts for the three
    // compiles.
    EXPECT_EQ(cache.ProgramCount(), 2u);
    EXPECT_EQ(cache.VertexShaderCount(), 2u);
    EXPECT_EQ(cache.FragmentShaderCount(), 1u);
    // A known key compiles nothing.
    device->SetLighting(false, false, 0);
    DrawQuad();
    EXPECT_EQ(compiles, 3);
}

// Fragment shaders of the generator compile from a text that does not.
decltype(GLEntryPoints::glShaderSource) s_RealShaderSource = nullptr;
// Stands in for glShaderSource and passes each call on through s_RealShaderSource, which must be
// set before this is put into the table. A plain function can carry no state, so the real pointer
// is kept in a global.
void GL_APIENTRY BreakFragmentSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                     const GLint* lengths)
{
    // Tells the fragment text by its contents: the shaders share v_color, but a vertex text also
    // names its attributes.
    const bool fragment = count == 1 && strstr(strings[0], "v_color") != nullptr &&
                          strstr(strings[0], "attribute") == nullptr &&
                          strstr(strings[0], "_glesVertex") == nullptr;
    const GLchar* broken = "void main() { undeclared = 1.0; }\n";
    // The lengths belong to the original string. With null, GL reads the replacement up to its
    // terminating zero.
    s_RealShaderSource(shader, count, fragment ? &broken : strings, fragment ? nullptr : lengths);
}

TEST_F(FixedFunctionGLESTest, AKeyWhoseShaderFailsDrawsNothingAndIsNotBuiltAgain)
{
    GLEntryPoints& table = device->GL().gl;
    // The real entry is saved first. CountCalls and the draws come after the swap, so the compiles
    // counted are those of the broken text.
    s_RealShaderSource = table.glShaderSource;
    table.glShaderSource = &BreakFragmentSource;
    int& compiles = CountCalls<&GLEntryPoints::glCompileShader>(table);
    int& draws = CountCalls<&GLEntryPoints::glDrawElements>(table);
    const uint32_t drawCalls = device->GetFrameStats().drawCalls;
    {
        // The error is expected, so it is captured here and checked by its text.
        ConsoleCapture capture;
        DrawQuad();
        EXPECT_NE(ConsoleCapture::Text().find("Shader compilation failed"), std::string::npos);
    }
    // The vertex shader and the broken fragment shader were each compiled once.
    EXPECT_EQ(compiles, 2);
    {
        // The failure is remembered with the key, so the second draw neither compiles nor logs
        // again.
        ConsoleCapture capture;
        DrawQuad();
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
    EXPECT_EQ(compiles, 2);
    // A skipped draw must leave no trace: no GL call, no change in the frame statistics and no
    // changed pixel.
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(device->GetFrameStats().drawCalls, drawCalls);
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(0, 0, 0, 255)));
    // From here on shaders get their real text. The failed key stays failed, so what follows needs
    // a different one.
    table.glShaderSource = s_RealShaderSource;

    // A key with another fragment shader builds and draws.
    GfxBlendState greater;
    // The alpha test changes the fragment shader and with it the key. The quad's alpha of 1 is
    // greater than 0.1, so each pixel is drawn.
    greater.alphaTest = kFuncGreater;
    device->SetBlendState(device->CreateBlendState(greater), 0.1f);
    DrawQuad();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(255, 255, 255, 255)));
}

// The directional light of the light tests: N.L of 0.8 for a quad facing +z.
void LightFromAbove(GfxDeviceGLES& device)
{
    // The ambient colours are black, which leaves the diffuse term: 0.8 * 1 * half the light = 0.4
    // in each channel. A wrong normal matrix therefore shows directly in the pixel.
    device.SetLighting(true, false, 0);
    device.SetMaterial(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f),
                       ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    device.SetAmbient(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    GfxVertexLight light;
    light.type = kLightDirectional;
    light.position[1] = -0.6f;
    light.position[2] = -0.8f;
    light.color[0] = light.color[1] = light.color[2] = light.color[3] = 1.0f;
    device.SetLight(0, light);
    device.DisableLights(1);
}

TEST_F(FixedFunctionGLESTest, AGeneratedProgramAfterAGlslProgramGetsEveryTransform)
{
    // Programs are made through the current device.
    struct CurrentDevice
    {
        // Clears the current device on every way out, a failed ASSERT included. It is declared
        // before the program and the buffer, so those are destroyed while the device is still
        // current.
        explicit CurrentDevice(GfxDevice* device) { SetGfxDevice(device); }
        ~CurrentDevice() { SetGfxDevice(nullptr); }
    } current(device);
    // The program reads the combined matrix and nothing else. A draw with it can use up the
    // changed transforms without having sent the normal matrix that lighting needs.
    TestProgram program(*device,
                        "!!GLES3#ifdef VERTEX\n#version 300 es\n"
                        "uniform highp mat4 glstate_matrix_mvp;\n"
                        "in highp vec4 in_POSITION0;\n"
                        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                        "#endif\n#ifdef FRAGMENT\n#version 300 es\n"
                        "layout(location = 0) out lowp vec4 SV_Target0;\n"
                        "void main() { SV_Target0 = vec4(0.0, 0.0, 1.0, 1.0); }\n#endif\n");
    ASSERT_TRUE(program.program != nullptr && program.program->IsSupported());
    TestValueBuffer values(program.Params());
    UseTestProgram(*device, program, values.Pack());
    // DrawQuad would bind an index buffer and mark the transforms changed again, which would hide
    // what this test is after.
    DrawStrip();
    EXPECT_EQ(ReadDisplay()[8], RGBA(0, 0, 255, 255));

    // Back in fixed-function mode with no transform changed since.
    GpuProgram* none[kShaderStageCount] = {};
    device->SetShadersThreadable(none, nullptr, nullptr);
    LightFromAbove(*device);
    DrawStrip();
    // The lit value of 0.4 appears only if the generated program got the normal matrix, although
    // no transform was set since the blue strip.
    ExpectNear(ReadDisplay()[8], 0.4f, 0.4f, 0.4f, 1.0f);
}

TEST_F(FixedFunctionGLESTest, ASkippedDrawLeavesItsTransformsDueForTheNextDraw)
{
    LightFromAbove(*device);
    // Builds and binds the lit program and sends the unrotated transforms, so that later a stale
    // normal matrix would give 0.4 again.
    DrawQuad();
    ExpectNear(ReadDisplay()[8], 0.8f * 0.5f, 0.8f * 0.5f, 0.8f * 0.5f, 1.0f);

    const float angle = 0.5235988f;  // 30 degrees
    Matrix4x4f world;
    world.SetIdentity();
    // A rotation about x, addressed by row and column. It takes the normal (0, 0, 1) to (0, -0.5,
    // 0.866).
    world.Get(1, 1) = std::cos(angle);
    world.Get(1, 2) = -std::sin(angle);
    world.Get(2, 1) = std::sin(angle);
    world.Get(2, 2) = std::cos(angle);
    device->SetWorldMatrix(world);

    // A key whose fragment shader does not compile draws nothing...
    GLEntryPoints& table = device->GL().gl;
    s_RealShaderSource = table.glShaderSource;
    table.glShaderSource = &BreakFragmentSource;
    GfxBlendState greater;
    greater.alphaTest = kFuncGreater;
    // The alpha test asks for a new fragment shader, which gets the broken text, so this draw is
    // skipped while the changed world matrix is still waiting to be sent.
    device->SetBlendState(device->CreateBlendState(greater), 0.1f);
    {
        ConsoleCapture capture;
        DrawQuad();
    }
    table.glShaderSource = s_RealShaderSource;

    // ... and the next draw with the program still bound sends the
    // rotated normal matrix.
    device->SetBlendState(device->CreateBlendState(GfxBlendState{}), 0.1f);
    Clear();
    DrawQuad();
    // The turned normal against the light gives -0.3 + 0.693 = 0.393, and half of that is about
    // 0.196, well apart from the 0.4 of the first draw. The quad now ends at y = 0.866 above and
    // below, and pixel 8, in the second row, still lies inside it.
    const float nDotL = -0.6f * std::sin(angle) + 0.8f * std::cos(angle);
    ExpectNear(ReadDisplay()[8], nDotL * 0.5f, nDotL * 0.5f, nDotL * 0.5f, 1.0f);
}

TEST_F(FixedFunctionGLESTest, ReloadingResourcesDeletesEveryCachedProgramAndShader)
{
    // This draw and the lit one after it put two programs into the cache.
    DrawQuad();
    device->SetLighting(true, true, 2);
    DrawQuad();
    GLCalls& gl = device->GL();
    std::vector<uint32_t> programs, shaders;
    FixedFunctionKey key;
    device->GetFixedFunctionKey(key);
    // Looks up the key of the draw just made, so it finds the cached program and the count stays
    // at 2.
    FixedFunctionProgramGLES* program = device->FixedFunctionPrograms().Lookup(*device, key);
    ASSERT_NE(program, nullptr);
    if (gl.Caps().gles.supportsDebugLabel)
    {
        char label[32] = {};
        int length = 0;
        gl.GetObjectLabel(kGLLabelProgram, program->program, sizeof(label), &length, label);
        EXPECT_STREQ(label, "FFP emulation");
    }
    // The GL names are copied now because the reload destroys the object that program points to.
    const uint32_t names[3] = {program->program, program->vertexShader, program->fragmentShader};
    EXPECT_EQ(device->FixedFunctionPrograms().ProgramCount(), 2u);

    device->ReloadResources();
    FixedFunctionProgramCacheGLES& cache = device->FixedFunctionPrograms();
    EXPECT_EQ(cache.ProgramCount(), 0u);
    EXPECT_EQ(cache.VertexShaderCount(), 0u);
    EXPECT_EQ(cache.FragmentShaderCount(), 0u);
    // GL keeps a deleted program alive while it is in use, and a deleted shader while it is
    // attached. False here thus also shows that the program was unbound and its shaders were
    // released.
    EXPECT_FALSE(glIsProgram(names[0]));
    EXPECT_FALSE(glIsShader(names[1]));
    EXPECT_FALSE(glIsShader(names[2]));
    // The key looked up last before the reload gets a program built anew.
    FixedFunctionProgramGLES* rebuilt = cache.Lookup(*device, key);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(glIsProgram(rebuilt->program));
    EXPECT_EQ(cache.ProgramCount(), 1u);

    // Drawing builds them anew (the reload put the default states back).
    DisableCulling();
    device->SetLighting(false, false, 0);
    Clear();
    DrawQuad();
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(255, 255, 255, 255)));
    // The lit program from the lookup and the unlit one from this draw.
    EXPECT_EQ(cache.ProgramCount(), 2u);
}
}  // namespace

namespace
{
// One row of the table: setUp changes freshly made state, and the other members are the key
// expected from it.
struct KeyCase
{
    const char* name;
    void (*setUp)(FixedFunctionState&, TextureUnitBindingsGLES&, FixedFunctionDrawInputs&,
                  GraphicsCaps&);
    // Four bits per light from the low end, with F for an unused slot: 0xFFFFF210 has type 0 in
    // light 0, type 1 in light 1 and type 2 in light 2.
    uint32_t lightTypes;
    int lightCount;
    int units;
    int alphaTest;
    int fogMode;
    uint8_t flags;
};

// Fills every unit and not just the first count of them, so a key that took words from beyond the
// count would be caught.
void UseUnits(TextureUnitBindingsGLES& units, int count)
{
    units.unitsInUse = count;
    for (int i = 0; i < TextureUnitBindingsGLES::kUnitCount; ++i)
    {
        // The unit number is added to the word, so unit 2 holds 0x01010102 and mixed-up units do
        // not compare equal.
        units.units[i].colorCombiner = int32_t(0x01010100 + i);
        units.units[i].alphaCombiner = int32_t(0x01050104 + i);
        units.units[i].dimension = kTexDim2D;
    }
}

TEST(FixedFunctionKeyGLES, FilledFromTheDeviceState)
{
    using S = FixedFunctionState;
    using U = TextureUnitBindingsGLES;
    using I = FixedFunctionDrawInputs;
    using C = GraphicsCaps;
    const KeyCase cases[] = {
        {"unlit, vertex colour", [](S&, U&, I& in, C&) { in.vertexColor = true; }, 0xFFFFFFFF, 0, 0,
         0, 0, 0},
        {"unlit, constant colour", [](S&, U&, I&, C&) {}, 0xFFFFFFFF, 0, 0, 0, 0, kFFNoVertexColor},
        {"three directional lights",
         [](S& s, U&, I& in, C&)
         {
             s.lighting = true;
             s.lightCount = 3;
             s.lightTypes[0] = s.lightTypes[1] = s.lightTypes[2] = kLightDirectional;
             s.lightTypes[3] = kLightSpot;  // beyond the count
             in.vertexColor = true;
         },
         0xFFFFF111, 3, 0, 0, 0, kFFLighting | kFFAllLightsDirectional},
        {"lighting without lights",
         [](S& s, U&, I& in, C&)
         {
             // With no light to contradict it, the flag for directional lights is set.
             s.lighting = true;
             in.vertexColor = true;
         },
         0xFFFFFFFF, 0, 0, 0, 0, kFFLighting | kFFAllLightsDirectional},
        {"mixed lights, specular, emission",
         [](S& s, U&, I& in, C&)
         {
             s.lighting = true;
             s.separateSpecular = true;
             s.colorMaterial = 1;
             s.lightCount = 3;
             s.lightTypes[0] = kLightSpot;
             s.lightTypes[1] = kLightDirectional;
             s.lightTypes[2] = kLightPoint;
             in.vertexColor = true;
         },
         0xFFFFF210, 3, 0, 0, 0, kFFLighting | kFFSpecular | kFFColorMaterialEmission},
        {"ambient and diffuse from the vertex colour",
         [](S& s, U&, I&, C&)
         {
             s.lighting = true;
             s.colorMaterial = 2;
         },
         0xFFFFFFFF, 0, 0, 0, 0,
         kFFLighting | kFFAllLightsDirectional | kFFColorMaterialAmbientDiffuse | kFFNoVertexColor},
        {"lighting off ignores its lights and colour material",
         [](S& s, U&, I& in, C&)
         {
             // With lighting off, these settings must leave no mark on the key. Otherwise equal
             // shaders would be built under several keys.
             s.lightCount = 2;
             s.separateSpecular = true;
             s.colorMaterial = 2;
             in.vertexColor = true;
         },
         0xFFFFFFFF, 0, 0, 0, 0, 0},
        {"five units record four",
         [](S&, U& u, I& in, C&)
         {
             UseUnits(u, 5);
             in.vertexColor = true;
         },
         0xFFFFFFFF, 0, 4, 0, 0, 0},
        {"fog -1 reads as none",
         [](S&, U&, I& in, C&)
         {
             // A negative mode is stored as 0, the same as no fog.
             in.fogMode = -1;
             in.vertexColor = true;
         },
         0xFFFFFFFF, 0, 0, 0, 0, 0},
        {"exp2 fog",
         [](S&, U&, I& in, C&)
         {
             in.fogMode = 3;
             in.vertexColor = true;
         },
         0xFFFFFFFF, 0, 0, 0, 3, 0},
        {"alpha test always",
         [](S&, U&, I& in, C&)
         {
             // A test that always passes needs no shader code, so 8 is stored as 0 and shares the
             // key of no alpha test.
             in.alphaTest = 8;
             in.vertexColor = true;
         },
         0xFFFFFFFF, 0, 0, 0, 0, 0},
        {"alpha function 255",
         [](S&, U&, I& in, C&)
         {
             in.alphaTest = 255;
             in.vertexColor = true;
         },
         0xFFFFFFFF, 0, 0, 0, 0, 0},
        {"alpha test never stays",
         [](S&, U&, I& in, C&)
         {
             // Never must stay in the key, because the shader has to discard.
             in.alphaTest = 1;
             in.vertexColor = true;
         },
         0xFFFFFFFF, 0, 0, 1, 0, 0},
        {"native alpha test",
         [](S&, U&, I& in, C& c)
         {
             // Where the hardware does the alpha test, the shader need not, so the function is
             // left out of the key.
             in.alphaTest = 5;
             in.vertexColor = true;
             c.gles.supportsAlphaTestQCOM = true;
         },
         0xFFFFFFFF, 0, 0, 0, 0, 0},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FixedFunctionState state;
        TextureUnitBindingsGLES units;
        FixedFunctionDrawInputs inputs;
        GraphicsCaps caps;
        c.setUp(state, units, inputs, caps);
        FixedFunctionKey key;
        FillFixedFunctionKey(state, units, inputs, caps, key);
        EXPECT_EQ(key.lightTypes, c.lightTypes);
        EXPECT_EQ(key.lightCount, c.lightCount);
        EXPECT_EQ(key.textureUnitCount, c.units);
        EXPECT_EQ(key.alphaTest, c.alphaTest);
        EXPECT_EQ(key.fogMode, c.fogMode);
        EXPECT_EQ(key.flags, c.flags);
        EXPECT_EQ(key.cubeMapUnits, 0);
        // Units from the count on keep every bit set.
        for (int i = c.units; i < kFFMaxTextureUnits; ++i)
            EXPECT_EQ(key.colorCombiners[i] & key.alphaCombiners[i], 0xFFFFFFFFu) << i;
    }
}

TEST(FixedFunctionKeyGLES, UnitsGiveTheirWordsAndCubeMaps)
{
    FixedFunctionState state;
    TextureUnitBindingsGLES units;
    UseUnits(units, 3);
    // Unit 1 sets bit 1 of the mask, hence the 2 below.
    units.units[1].dimension = kTexDimCube;
    FixedFunctionKey key;
    FillFixedFunctionKey(state, units, FixedFunctionDrawInputs{}, GraphicsCaps{}, key);
    EXPECT_EQ(key.cubeMapUnits, 2);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(key.colorCombiners[i], 0x01010100u + uint32_t(i));
        EXPECT_EQ(key.alphaCombiners[i], 0x01050104u + uint32_t(i));
    }
    // Keys that differ only in alpha test 0 and 8 are one key.
    FixedFunctionDrawInputs always;
    always.alphaTest = 8;
    FixedFunctionKey alwaysKey;
    FillFixedFunctionKey(state, units, always, GraphicsCaps{}, alwaysKey);
    EXPECT_EQ(alwaysKey.alphaTest, 0);
    // Neither key sorts before the other, which for an ordered container makes them the same
    // entry.
    EXPECT_FALSE(FixedFunctionProgramOrder()(key, alwaysKey));
    EXPECT_FALSE(FixedFunctionProgramOrder()(alwaysKey, key));
}

TEST(FixedFunctionKeyGLES, AnUnknownColourMaterialModeIsAnErrorAndAddsNothing)
{
    FixedFunctionState state;
    state.lighting = true;
    state.colorMaterial = 3;
    FixedFunctionDrawInputs inputs;
    inputs.vertexColor = true;
    // Announced before the call that logs it, so the log check does not count the message as a
    // failure.
    TestLog::ExpectError("Unsupported color material mode");
    FixedFunctionKey key;
    FillFixedFunctionKey(state, TextureUnitBindingsGLES{}, inputs, GraphicsCaps{}, key);
    // Mode 3 adds neither of the two colour material flags, and the rest of the key is filled as
    // usual.
    EXPECT_EQ(key.flags, kFFLighting | kFFAllLightsDirectional);
}
}  // namespace

namespace
{
// A key as the device fills it, changed by the case.
struct GeneratorCase
{
    const char* name;
    void (*change)(FixedFunctionKey&);
};

FixedFunctionKey UnlitKey()
{
    // Starts from all ones because unused light slots and combiner words keep every bit set in a
    // filled key. The counts and modes are then zeroed.
    FixedFunctionKey key = FixedFunctionKey::AllOnes();
    key.textureUnitCount = 0;
    key.lightCount = 0;
    key.fogMode = 0;
    key.alphaTest = 0;
    key.flags = 0;
    return key;
}

void OneUnit(FixedFunctionKey& k, uint32_t color, uint32_t alpha)
{
    k.textureUnitCount = 1;
    k.colorCombiners[0] = color;
    k.alphaCombiners[0] = alpha;
}

void Lit(FixedFunctionKey& k, int count, uint32_t types)
{
    // Adds to the flags instead of setting them. Whether the lights are all directional is left to
    // the case, since it is not worked out from types.
    k.flags |= kFFLighting;
    k.lightCount = uint8_t(count);
    k.lightTypes = types;
}

// Each name is part of a golden file's name, so renaming a case means renaming its files. The keys
// go straight to the generator, so they can hold values that FillFixedFunctionKey does not
// produce, such as alpha test 8.
const GeneratorCase kGeneratorCases[] = {
    {"unlit-vertex-colour", [](FixedFunctionKey&) {}},
    {"modulate-texture",
     [](FixedFunctionKey& k) { OneUnit(k, kModulateTexture, kModulateTexture); }},
    {"cube-map",
     [](FixedFunctionKey& k)
     {
         OneUnit(k, 0x01010000, 0x01010000);
         k.cubeMapUnits = 1;
     }},
    {"one-directional-light",
     [](FixedFunctionKey& k)
     {
         Lit(k, 1, 0xFFFFFFF1);
         k.flags |= kFFAllLightsDirectional;
     }},
    {"three-mixed-lights",
     [](FixedFunctionKey& k)
     {
         Lit(k, 3, 0xFFFFF210);
         k.flags |= kFFSpecular | kFFColorMaterialAmbientDiffuse;
     }},
    {"emission-constant-colour",
     [](FixedFunctionKey& k)
     {
         Lit(k, 0, 0xFFFFFFFF);
         k.flags |= kFFAllLightsDirectional | kFFColorMaterialEmission | kFFNoVertexColor;
     }},
    {"fog-linear", [](FixedFunctionKey& k) { k.fogMode = 1; }},
    {"fog-exp", [](FixedFunctionKey& k) { k.fogMode = 2; }},
    {"fog-exp2", [](FixedFunctionKey& k) { k.fogMode = 3; }},
    {"alpha-never", [](FixedFunctionKey& k) { k.alphaTest = 1; }},
    {"alpha-greater", [](FixedFunctionKey& k) { k.alphaTest = 5; }},
    {"alpha-always", [](FixedFunctionKey& k) { k.alphaTest = 8; }},
    {"split-words-two-units",
     [](FixedFunctionKey& k)
     {
         // Unit 0: texture times previous, alpha from the texture alone;
         // unit 1: interpolate by the constant's alpha, doubled, and
         // constant minus one-minus-previous-alpha.
         OneUnit(k, kModulateTexture, 0x01050004);
         // Raises the count after OneUnit, which sets it to 1.
         k.textureUnitCount = 2;
         k.colorCombiners[1] = 0x02018200;
         k.alphaCombiners[1] = 0x0406040C;
     }},
    {"multiply-add-and-add",
     [](FixedFunctionKey& k)
     {
         OneUnit(k, 0x0101A303, 0x0103020C);
         k.fogMode = 1;
         k.alphaTest = 7;
     }},
};

std::string GoldenPath(const char* name, int version)
{
    // The case fog-exp at version 300 is read from fog-exp-300.glsl in the golden directory.
    return std::string(TAVIX_FIXED_FUNCTION_GOLDEN_DIR) + "/" + name + "-" +
           std::to_string(version) + ".glsl";
}

std::string GeneratedPair(const FixedFunctionKey& key, int version)
{
    // False for 100 and true for 300. It goes to the vertex generator alone.
    const bool block = version > 299;
    return std::string("// vertex\n") +
           GenerateFixedFunctionVertexShaderGLSL(key, version, block).c_str() + "// fragment\n" +
           GenerateFixedFunctionFragmentShaderGLSL(key, version).c_str();
}

// Each generated pair beside its golden text. TAVIX_UPDATE_GOLDEN=1 writes
// the texts instead.
TEST(FixedFunctionGLSL, TextsMatchTheirGoldenTexts)
{
    // The variable's presence counts and not its value, so 0 also switches to writing. In that
    // mode nothing is compared.
    const bool update = getenv("TAVIX_UPDATE_GOLDEN") != nullptr;
    for (int version : {100, 300})
        for (const GeneratorCase& c : kGeneratorCases)
        {
            SCOPED_TRACE(testing::Message() << c.name << " " << version);
            FixedFunctionKey key = UnlitKey();
            c.change(key);
            const std::string text = GeneratedPair(key, version);
            if (update)
            {
                // The temporary stream is closed at the end of the statement. Binary mode keeps
                // the line ends as generated, here and when reading.
                std::ofstream(GoldenPath(c.name, version), std::ios::binary) << text;
                continue;
            }
            std::ifstream file(GoldenPath(c.name, version), std::ios::binary);
            ASSERT_TRUE(file.good()) << GoldenPath(c.name, version);
            std::stringstream golden;
            golden << file.rdbuf();
            EXPECT_EQ(text, golden.str());
        }
}

TEST(FixedFunctionGLSL, CombinerLines)
{
    const struct
    {
        uint32_t word;
        // 0 writes the whole colour, 1 its rgb and 2 its alpha.
        int channel;
        const char* line;
    } cases[] = {
        {kModulateTexture, 0, "        color = (texture).rgba * (prev).rgba;\n"},
        {0x01010000, 1, "        color.rgb = (texture).rgb;\n"},
        {0x01050004, 2, "        color.a = (texture).a;\n"},
        {0x02010200, 0, "        color = ((texture).rgba + (prev).rgba) * float(2.0);\n"},
        {0x0402040C, 1,
         "        color.rgb = ((_glesTextureEnvColor3).rgb - (vec4(1.0) - "
         "prev).aaa) * float(4.0);\n"},
        {0x01018A00, 0,
         "        color = mix((prev).rgba, (texture).rgba, (vec4(1.0) - "
         "_glesTextureEnvColor3).a);\n"},
        {0x0101A303, 2, "        color.a = ((texture).a * (v_color).a + (v_color).a);\n"},
        // An operand above 3 takes the source as it is.
        {0x01110000, 0, "        color = (texture);\n"},
    };
    for (const auto& c : cases)
    {
        EngineString text;
        // The stage number 3 shows up in the constant's name, _glesTextureEnvColor3. The word's
        // top byte is the final factor: 0x02010200 ends in float(2.0), while a 1 adds no factor.
        EmitCombiner(text, 3, c.word, c.channel, kCombinerGLSL);
        EXPECT_EQ(std::string(text.c_str()), c.line) << std::hex << c.word;
    }
}

TEST(FixedFunctionGLSL, UnknownOperationsAndSourcesBecomeOne)
{
    // The replacement has to match the width of what it is assigned to, or the shader would not
    // compile: four components, three or one.
    const char* const ones[3] = {"vec4(1.0)", "vec3(1.0)", "float(1.0)"};
    const char* const suffixes[3] = {"", ".rgb", ".a"};
    for (int channel = 0; channel < 3; ++channel)
    {
        // Registered in each round, as each call logs the error once.
        TestLog::ExpectError("Error: Unknown combiner operation 3\n");
        EngineString text;
        EmitCombiner(text, 0, 0x01010300, channel, kCombinerGLSL);
        EXPECT_EQ(std::string(text.c_str()),
                  std::string("        color") + suffixes[channel] + " = " + ones[channel] + ";\n");
    }
    ConsoleCapture capture;
    EngineString text;
    // Source 5 is unknown and becomes vec4(1.0), while operand 3 still applies, so the text is one
    // minus one taken from the alpha. The whole log is compared, so a second message would fail
    // the test.
    EmitCombinerArgument(text, 0, 1, 3, 5, kCombinerGLSL);
    EXPECT_EQ(std::string(text.c_str()), "(vec4(1.0) - vec4(1.0)).aaa");
    EXPECT_EQ(ConsoleCapture::Text(), "Error: Unsupported combiner source 5\n");
}

// Every golden key's pair compiles and links with the legacy attributes on
// a context of the text's OpenGL ES version.
class FixedFunctionGLSLCompileTest : public GfxDeviceGLESTest,
                                     public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // Does not call the base SetUp, because the device must be made for the API that fits the
        // text's version.
        MakeDevice(GetParam() == 100 ? kRenderingAPIOpenGLES2 : kRenderingAPIOpenGLES3);
    }
};

TEST_P(FixedFunctionGLSLCompileTest, GoldenKeysCompileAndLink)
{
    GLCalls& gl = device->GL();
    const int version = GetParam();
    for (const GeneratorCase& c : kGeneratorCases)
    {
        SCOPED_TRACE(c.name);
        FixedFunctionKey key = UnlitKey();
        c.change(key);
        // The golden test compares text alone; this one shows that a real compiler accepts the
        // same keys.
        const EngineString vertexText =
            GenerateFixedFunctionVertexShaderGLSL(key, version, version > 299);
        const EngineString fragmentText = GenerateFixedFunctionFragmentShaderGLSL(key, version);
        uint32_t vertex = gl.CompileShader(kGLShaderVertex, vertexText.c_str());
        uint32_t fragment = gl.CompileShader(kGLShaderFragment, fragmentText.c_str());
        ASSERT_TRUE(gl.CheckShader(vertex));
        ASSERT_TRUE(gl.CheckShader(fragment));
        FixedFunctionProgramGLES* program = CreateFixedFunctionProgram(*device, vertex, fragment);
        ASSERT_NE(program, nullptr);
        // Positions, colours and normals at their locations.
        EXPECT_EQ(glGetAttribLocation(program->program, "_glesVertex"), 0);
        // The program is destroyed before its shaders, which the caller made and must delete
        // itself.
        DestroyFixedFunctionProgram(gl, program);
        gl.DeleteShader(vertex);
        gl.DeleteShader(fragment);
    }
}

// Runs the test twice, with 100 on an OpenGL ES 2 device and with 300 on an OpenGL ES 3 device.
INSTANTIATE_TEST_SUITE_P(Versions, FixedFunctionGLSLCompileTest, testing::Values(100, 300));
}  // namespace
