/*
 * Draws quads with materials and compares the bottom left pixel with values worked out by hand.
 * The fixture creates each material from a shader text, and DrawPixel applies pass 0 together with
 * m_Global, so a property can reach the shader from the material or from that global state.
 * Materials and device textures are gathered in lists and freed in TearDown while the device still
 * exists. The active colour space is replaced through a test entry, which TearDown clears again.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/Tests/ShaderAssetsGLESTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
// Lives at namespace scope because the lambda in UseColorSpace reads it without a capture.
int32_t s_ColorSpace = kGammaColorSpace;

// Materials on shader assets of the device.
class MaterialGLES : public ShaderAssetsGLESTest
{
protected:
    void SetUp() override
    {
        ShaderAssetsGLESTest::SetUp();
        // m_Global is the test's own state and takes over just the keyword word count from the
        // shared one.
        m_Global.keywordWordCount = GetShaderGlobalState().keywordWordCount;
    }
    void TearDown() override
    {
        // Materials and textures go before the base TearDown, since DeleteTexture still needs the
        // device.
        for (Material* material : m_Materials)
            DestroySingleObject(material);
        for (TextureID texture : m_Textures)
            device->DeleteTexture(texture);
        // The entry table outlives the test, so a lambda left in it would go on answering with
        // s_ColorSpace in later tests.
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
        ShaderAssetsGLESTest::TearDown();
    }

    Material* NewMaterial(const std::string& shaderText)
    {
        Shader* shader = m_Scope->Add(shaderText);
        EXPECT_TRUE(shader->IsSupported());
        // The list owns the material, and callers get a borrowed pointer that is valid until
        // TearDown or until they empty the list themselves.
        m_Materials.push_back(Material::CreateMaterial(shader, 0));
        return m_Materials.back();
    }

    // The bottom left pixel of a full-screen quad drawn with the material's pass.
    std::array<int, 4> DrawPixel(Material& material)
    {
        const ChannelAssigns* channels = material.SetPass(0, m_Global);
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_NE(channels, nullptr);
        DrawFullScreenQuad(channels);
        return BottomLeftPixel();
    }

    static void UseColorSpace(int32_t colorSpace)
    {
        s_ColorSpace = colorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ColorSpace; };
    }

    ShaderGlobalState m_Global;
    std::vector<Material*> m_Materials;
    std::vector<TextureID> m_Textures;
};

TEST_P(MaterialGLES, AColourPropertyReachesTheFragmentProgram)
{
    struct Case
    {
        // Gamma passes the colour through: 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75
        // gives 64. In linear space 0.5 becomes about 0.214, so 55, and 0.25 about 0.051, so 13.
        // 1.0 is the same in both.
        int32_t colorSpace;
        int r, g, b;
    };
    // Linear: the uniform holds 0.5 and 0.25 converted.
    const Case cases[] = {{kGammaColorSpace, 128, 64, 255}, {kLinearColorSpace, 55, 13, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        // Set before SetColor and the draw, so that the whole path of the colour sees the same
        // space.
        UseColorSpace(c.colorSpace);
        Material* material = NewMaterial(TestShader("", "_Color"));
        material->SetColor(FastPropertyName::NameToIndex("_Color"),
                           ColorRGBA(0.5f, 0.25f, 1.0f, 1.0f));
        BeginDrawing();
        const std::array<int, 4> pixel = DrawPixel(*material);
        EXPECT_NEAR(pixel[0], c.r, 1);
        EXPECT_NEAR(pixel[1], c.g, 1);
        EXPECT_NEAR(pixel[2], c.b, 1);
    }
}

TEST_P(MaterialGLES, ADeviceTextureBoundBySizeIsSampled)
{
    // Four equal RGBA texels, 2 * 2 * 4 = 16 bytes, so the result does not depend on which texel
    // is sampled or how they are filtered.
    const uint8_t texels[16] = {10, 200, 30, 255, 10, 200, 30, 255,
                                10, 200, 30, 255, 10, 200, 30, 255};
    TextureID texture = device->CreateTextureID();
    m_Textures.push_back(texture);
    device->UploadTexture2D(texture, kTexDim2D, texels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    // The texture is set on the global properties and not on the material, so it reaches the
    // shader only through the m_Global that DrawPixel hands to SetPass.
    m_Global.globalProperties.SetTextureWithSize(FastPropertyName::NameToIndex("_DeviceTex"),
                                                 texture, 2, 2, 0.5f, 0.5f, 1.0f, 1.0f);
    Material* material = NewMaterial(TestShader("", "SAMPLE"));
    BeginDrawing();
    const std::array<int, 4> pixel = DrawPixel(*material);
    EXPECT_NEAR(pixel[0], 10, 1);
    EXPECT_NEAR(pixel[1], 200, 1);
    EXPECT_NEAR(pixel[2], 30, 1);
}

TEST_P(MaterialGLES, BlendFactorsFromPropertiesFollowTheMaterial)
{
    Material* material = NewMaterial(TestShader("Blend [_Src] [_Dst]", "_Color"));
    material->SetColor(FastPropertyName::NameToIndex("_Color"),
                       ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f));
    const int dst = FastPropertyName::NameToIndex("_Dst");
    struct Step
    {
        // The source adds 0.25 * 255, about 64. With a destination factor of 0 the grey drops out
        // and 64 remains; with 1 it is added, 64 + 128 = 192.
        float dst;
        int red;  // over grey 128
    };
    // The last step returns to 0, so a blend state kept from the step before would show up as 192.
    for (const Step& step : {Step{0, 64}, Step{1, 192}, Step{0, 64}})
    {
        SCOPED_TRACE(step.dst);
        material->SetFloat(dst, step.dst);
        BeginDrawing();
        device->Clear(kGfxClearAll, ColorRGBA(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f), 1.0f,
                      0);
        EXPECT_NEAR(DrawPixel(*material)[0], step.red, 1);
    }
}

// The built-in sprite material's shader: the texture times the vertex colour
// that carries the tint, blended by alpha.
TEST_P(MaterialGLES, TheSpriteShaderDrawsATexturedTintedQuad)
{
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
    ImageReference image;
    ASSERT_TRUE(texture->GetWriteImageReference(image, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            // Rows are reached through GetRowPtr, so no row pitch is assumed; a texel within the
            // row is 4 bytes.
            uint8_t* texel = image.GetRowPtr(y) + x * 4;
            texel[0] = 200, texel[1] = 100, texel[2] = 50, texel[3] = 255;
        }
    // The texels were written to the texture's image in memory; this call hands them to the
    // device.
    texture->UploadTexture(false);
    Material* material = NewMaterial(BuiltinShaderText("Sprites-Default.shader"));
    EXPECT_EQ(material->GetActualRenderQueue(), 3000);
    material->SetTexture(FastPropertyName::NameToIndex("_MainTex"), texture);

    struct Case
    {
        // Texel times vertex colour gives 200 * 0.5 = 100, 100 * 1 = 100 and 50 * 0.5 = 25. At
        // alpha 0.5 over black these halve to 50, 50 and 12.5, which is expected as 13 within the
        // tolerance of 1.
        float alpha;
        int r, g, b;  // over black
    };
    for (const Case& c : {Case{1.0f, 100, 100, 25}, Case{0.5f, 50, 50, 13}})
    {
        SCOPED_TRACE(c.alpha);
        BeginDrawing();
        // Draws by hand instead of through DrawPixel, because the tint has to be given as a colour
        // with each vertex.
        const ChannelAssigns* channels = material->SetPass(0, m_Global);
        ASSERT_NE(channels, nullptr);
        LoadFullScreenOrthoMatrix(false, *device, -1.0f, 100.0f);
        device->ImmediateBegin(kPrimitiveQuads, channels);
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& corner : corners)
        {
            // Colour and texture coordinate are set ahead of the vertex they belong to. The corner
            // doubles as texture coordinate, so the texture spans the quad once.
            device->ImmediateColor(0.5f, 1.0f, 0.5f, c.alpha);
            device->ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
            device->ImmediateVertex(corner[0], corner[1], 0.0f);
        }
        device->ImmediateEnd();
        const std::array<int, 4> pixel = BottomLeftPixel();
        EXPECT_NEAR(pixel[0], c.r, 1);
        EXPECT_NEAR(pixel[1], c.g, 1);
        EXPECT_NEAR(pixel[2], c.b, 1);
    }
    // The materials go before the texture that one of them refers to. Clearing the list keeps
    // TearDown from destroying them a second time.
    for (Material* made : m_Materials)
        DestroySingleObject(made);
    m_Materials.clear();
    DestroySingleObject(texture);
}

TAVIX_INSTANTIATE_GLES_VERSIONS(MaterialGLES);
}  // namespace
