// Laying out a 1,000-character paragraph of a dynamic font (DejaVu Sans at 16,
// wrap width 400): TextLayoutState with the glyphs already in the texture, and
// with a new font whose glyphs are all rendered and packed during the run, beside a plain loop
// doing the same work over the same text (each glyph loaded from FreeType once, then word wrap
// and four vertices a character). Items are characters.

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cfloat>
#include <fstream>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayout.h"

using namespace TextRenderingPrivate;

namespace
{
constexpr int kSize = 16;
constexpr float kWrapWidth = 400;

const std::vector<char>& DejaVuSansBytes()
{
    static const std::vector<char> bytes = []
    {
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), {});
    }();
    return bytes;
}

const std::u16string& Paragraph()
{
    static const std::u16string text = []
    {
        const std::u16string words =
            u"The quick brown fox jumps over the lazy dog while five boxing wizards jump "
            u"quickly, and a wave of AV kerning pairs Ty To Wa follows. ";
        std::u16string out;
        while (out.size() < 1000)
            out += words;
        out.resize(1000);
        return out;
    }();
    return text;
}

// With its glyph texture; DestroyDynamicFont destroys both.
Font* NewDynamicFont()
{
    EnsureClassesRegistered();
    static bool device = []
    {
        SetGfxDevice(new NullGfxDevice());  // kept for the run, as the classes are
        GetGraphicsCaps().maxTextureSize = 4096;
        return true;
    }();
    (void)device;
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    auto* font = static_cast<Font*>(
        CreateObjectFromClassID(ClassID(Font), 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = kSize;
    font->m_FontData.assign(DejaVuSansBytes().begin(), DejaVuSansBytes().end());
    font->m_Texture = texture;
    font->OnAfterLoad(kDidLoadFromDisk);
    return font;
}

void DestroyDynamicFont(Font* font)
{
    Texture* texture = font->m_Texture;
    DestroySingleObject(font);
    DestroySingleObject(texture);
}

// The number of lines.
int LayOut(Font& font, std::vector<UIVertex>& vertices)
{
    UTF16String text;
    text.BorrowCharacters(reinterpret_cast<const uint16_t*>(Paragraph().data()),
                          int32_t(Paragraph().size()));
    TextLayoutState layout(text, font, ColorRGBA32(255, 255, 255, 255), 0, 0,
                           Vector2f(kWrapWidth, FLT_MAX), false, false, false, 1, 1, 1, kAlignLeft,
                           4, vertices.data(), int(vertices.size()));
    layout.Prepare();
    benchmark::DoNotOptimize(layout.Layout());
    return int(layout.m_LineStarts.size());
}

void BM_TextLayoutParagraph(benchmark::State& state)
{
    Font* font = NewDynamicFont();
    std::vector<UIVertex> vertices(Paragraph().size() * 4 + 4);
    LayOut(*font, vertices);  // the glyphs go into the texture
    int lines = 0;
    for (auto _ : state)
        lines = LayOut(*font, vertices);
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * int64_t(Paragraph().size()));
    DestroyDynamicFont(font);
}

void BM_TextLayoutParagraphEmptyTexture(benchmark::State& state)
{
    std::vector<UIVertex> vertices(Paragraph().size() * 4 + 4);
    for (auto _ : state)
    {
        // A new font: no glyph is rendered yet.
        state.PauseTiming();
        Font* font = NewDynamicFont();
        state.ResumeTiming();
        LayOut(*font, vertices);
        state.PauseTiming();
        DestroyDynamicFont(font);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Paragraph().size()));
}

// What the plain loop keeps of a glyph, loaded once from FreeType.
struct CachedGlyph
{
    float advance;
    float left, top, width, height;
};

// The same work by hand: every glyph loaded once before the passes, then per
// pass word wrap at spaces (a word wider than the line breaks where it must)
// and a quad of four vertices per character, as the engine writes them.
void BM_FreeTypeLayoutLoop(benchmark::State& state)
{
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(DejaVuSansBytes().data()),
                       FT_Long(DejaVuSansBytes().size()), 0, &face);
    FT_Set_Char_Size(face, 0, kSize * 64, 72, 72);
    const std::u16string& text = Paragraph();
    std::vector<CachedGlyph> glyphs(0x10000);
    std::vector<bool> loaded(0x10000, false);
    for (char16_t c : text)
        if (!loaded[c])
        {
            loaded[c] = true;
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT);
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            glyphs[c] = {float(face->glyph->advance.x) / 64, float(m.horiBearingX) / 64,
                         float(m.horiBearingY) / 64, float(m.width) / 64, float(m.height) / 64};
        }
    const float lineHeight = float(face->size->metrics.height) / 64;
    std::vector<UIVertex> vertices(text.size() * 4 + 4);
    int lines = 1;
    for (auto _ : state)
    {
        float x = 0;
        float y = 0;
        lines = 1;
        size_t i = 0;
        while (i < text.size())
        {
            // The next word and the space after it.
            size_t end = i;
            float wordWidth = 0;
            while (end < text.size() && text[end] != u' ')
                wordWidth += glyphs[text[end++]].advance;
            if (x > 0 && x + wordWidth > kWrapWidth)
            {
                x = 0;
                y -= lineHeight;
                ++lines;
            }
            if (end < text.size())
                ++end;
            for (; i < end; ++i)
            {
                const CachedGlyph& g = glyphs[text[i]];
                if (x + g.advance > kWrapWidth && x > 0)
                {
                    x = 0;
                    y -= lineHeight;
                    ++lines;
                }
                UIVertex* quad = &vertices[i * 4];
                const float left = x + g.left;
                const float top = y + g.top;
                quad[0].position = Vector3f(left, top, 0);
                quad[1].position = Vector3f(left + g.width, top, 0);
                quad[2].position = Vector3f(left + g.width, top - g.height, 0);
                quad[3].position = Vector3f(left, top - g.height, 0);
                for (int v = 0; v < 4; ++v)
                    quad[v].color = ColorRGBA32(255, 255, 255, 255);
                x += g.advance;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
}  // namespace

BENCHMARK(BM_TextLayoutParagraph);
BENCHMARK(BM_TextLayoutParagraphEmptyTexture);
BENCHMARK(BM_FreeTypeLayoutLoop);
TAVIX_BENCHMARK_COMPARE("BM_TextLayoutParagraph", "BM_FreeTypeLayoutLoop");
TAVIX_BENCHMARK_COMPARE("BM_TextLayoutParagraphEmptyTexture", "BM_FreeTypeLayoutLoop");
