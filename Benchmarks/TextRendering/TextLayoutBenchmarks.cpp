// Laying out a 1,000-character paragraph of a dynamic font (DejaVu Sans at 16,
// wrap width 400): TextLayoutState with the glyphs already in the texture, and
// with a new font whose glyphs are all rendered and packed during the run, beside a plain FreeType
// loop over the same text (character index, glyph load, kerning, advance and wrap). Items are
// characters.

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

void BM_FreeTypeLayoutLoop(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(DejaVuSansBytes().data()),
                       FT_Long(DejaVuSansBytes().size()), 0, &face);
    FT_Set_Char_Size(face, 0, kSize * 64, 72, 72);
    const std::u16string& text = Paragraph();
    for (auto _ : state)
    {
        float x = 0, y = 0;
        int lines = 1;
        FT_UInt previous = 0;
        for (char16_t c : text)
        {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            FT_Load_Glyph(face, index, FT_LOAD_DEFAULT);
            if (previous != 0)
            {
                FT_Vector kerning;
                FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning);
                x += float(kerning.x) / 64;
            }
            const float advance = float(face->glyph->advance.x) / 64;
            if (x + advance > kWrapWidth)
            {
                x = 0;
                y += float(face->size->metrics.height) / 64;
                ++lines;
            }
            x += advance;
            previous = index;
        }
        benchmark::DoNotOptimize(x + y);
        state.counters["lines"] = lines;
    }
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
