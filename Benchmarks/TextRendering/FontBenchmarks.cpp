// Glyph rendering of a dynamic font: Font::RenderGlyph of the 95 printable
// ASCII characters at one size (face choice, transform, size, load, render),
// beside a plain FreeType loop over the same face data that sets the size
// once and loads and renders each character. Items are glyphs.

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/TextRendering/Font.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::RenderedGlyph;

namespace
{
// Measures the engine's glyph path against bare FreeType calls, both fed from one copy of the font
// file that is read on first use and kept until the program ends. Each benchmark opens its face
// before timing, then renders characters 32 to 126 in every pass at the size given as its
// argument.
const std::vector<char>& DejaVuSans()
{
    static const std::vector<char> bytes = []
    {
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        file.seekg(0, std::ios::end);
        std::vector<char> data(size_t(file.tellg()));
        file.seekg(0);
        file.read(data.data(), std::streamsize(data.size()));
        return data;
    }();
    return bytes;
}

void BM_FontRenderGlyph(benchmark::State& state)
{
    EnsureClassesRegistered();
    const int size = int(state.range(0));
    auto* font = static_cast<Font*>(
        CreateObjectFromClassID(ClassID(Font), 0, kMemBaseObject, kCreateObjectDefault));
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = size;
    font->m_FontData.assign(DejaVuSans().begin(), DejaVuSans().end());
    // Comes after the font data is assigned, since the faces are made from it.
    font->LoadFaces();
    for (auto _ : state)
        for (uint16_t c = 32; c < 127; ++c)
        {
            RenderedGlyph glyph;
            benchmark::DoNotOptimize(font->RenderGlyph(c, size, 0, glyph));
        }
    state.SetItemsProcessed(state.iterations() * 95);
    DestroySingleObject(font);
}

void BM_FreeTypeRenderLoop(benchmark::State& state)
{
    const int size = int(state.range(0));
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    // FreeType reads the caller's bytes in place for as long as the face is open; the static
    // vector outlives it.
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(DejaVuSans().data()),
                       FT_Long(DejaVuSans().size()), 0, &face);
    // The size is in 64ths of a point, and at 72 dpi a point is one pixel: 16 becomes 1024. A
    // width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    for (auto _ : state)
        for (FT_ULong c = 32; c < 127; ++c)
        {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    state.SetItemsProcessed(state.iterations() * 95);
    // The face goes first, because closing the library also frees any face still open.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
}  // namespace

BENCHMARK(BM_FontRenderGlyph)->Arg(16)->Arg(48);
BENCHMARK(BM_FreeTypeRenderLoop)->Arg(16)->Arg(48);
// The suffix is the argument that the benchmark library appends to the name, so these strings must
// follow the Arg values above.
TAVIX_BENCHMARK_COMPARE("BM_FontRenderGlyph/16", "BM_FreeTypeRenderLoop/16");
TAVIX_BENCHMARK_COMPARE("BM_FontRenderGlyph/48", "BM_FreeTypeRenderLoop/48");
