// The glyph texture of a dynamic font on an OpenGL ES device: drawn by a
// program of the test into an RGBA target and read back, it holds FreeType's
// bitmaps where the glyph records say.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/Tests/FullTargetDrawTestSupport.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

using namespace TextRenderingPrivate;

namespace
{
// Texel (x, y) of the glyph texture lands on pixel (x, y) in every channel.
constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D u_Glyphs;
out vec4 o_Color;
void main()
{
    o_Color = vec4(texelFetch(u_Glyphs, ivec2(gl_FragCoord.xy), 0).a);
}
)";

class FontTextureGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        m_Previous = GetGfxDevicePtr();
        GfxDeviceGLESTest::SetUp();
        if (device != nullptr)
            SetGfxDevice(device);
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        GfxDeviceGLESTest::TearDown();
        SetGfxDevice(m_Previous);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // The texture's texels, row 0 first, as the test program draws them.
    std::vector<uint8_t> DrawTexture(TextureID texture, int width, int height)
    {
        GLCalls& calls = device->GL();
        FullTargetDraw draw(calls, kFragmentShader, width, height);
        calls.BindTextureUnit(0, device->GetNativeTextureID(texture), kTexDim2D);
        calls.gl.glUniform1i(draw.Uniform("u_Glyphs"), 0);
        std::vector<uint8_t> texels;
        for (const auto& pixel : draw.DrawAndRead())
            texels.push_back(pixel[0]);
        return texels;
    }

    std::vector<Object*> m_Objects;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(FontTextureGLESTest, CachedTextIsInTheTextureWhereItsRecordsSay)
{
    auto* texture = NewObjectOfClass<Texture2D>();
    texture->Reset();
    auto* font = NewObjectOfClass<Font>();
    font->Reset();
    m_Objects = {font, texture};
    font->m_ConvertCase = Font::kDynamicFont;
    const std::vector<char> sans = DejaVuFontBytes("DejaVuSans.ttf");
    font->m_FontData.assign(sans.begin(), sans.end());
    font->m_FontNames = {"DejaVu Sans"};
    font->m_FontSize = 16;
    font->m_CharacterPadding = 1;
    font->m_Texture = texture;
    font->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(font->m_TexWidth, 256);
    ASSERT_EQ(font->m_TexHeight, 256);

    const std::u16string text = u"Hello, World";
    ASSERT_TRUE(font->CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()),
                                       int(text.size()), 0, 0));
    ASSERT_EQ(font->m_CharacterRects.size(), 9u);  // H e l o , space W r d

    // FreeType's bitmaps where the records place them, rotated when flipped.
    const int p = font->m_CharacterPadding;
    std::vector<uint8_t> expected(256 * 256, 0);
    bool anyFlipped = false;
    for (const CharacterInfo& info : font->m_CharacterRects)
    {
        RenderedGlyph glyph;
        const uint8_t* bitmap = font->RenderGlyph(uint16_t(info.index), 16, 0, glyph);
        if (bitmap == nullptr)
            continue;
        anyFlipped |= info.flipped;
        const int storedWidth = info.flipped ? glyph.rows : glyph.width;
        const int storedRows = info.flipped ? glyph.width : glyph.rows;
        EXPECT_EQ(int(-info.uv.height * 256 + 0.5f), storedRows + 2 * p);
        const int x0 = int(info.uv.x * 256 + 0.5f) + p;
        const int y0 = int(info.uv.y * 256 + 0.5f) - storedRows - p;
        for (int j = 0; j < glyph.rows; ++j)
            for (int i = 0; i < glyph.width; ++i)
            {
                const int x = info.flipped ? glyph.rows - 1 - j : i;
                const int y = info.flipped ? glyph.width - 1 - i : j;
                ASSERT_LT(x, storedWidth);
                expected[size_t((y0 + y) * 256 + x0 + x)] = bitmap[j * glyph.pitch + i];
            }
    }
    EXPECT_TRUE(anyFlipped) << "the W is wider than tall";
    EXPECT_EQ(DrawTexture(texture->GetTextureID(), 256, 256), expected);
}
}  // namespace
