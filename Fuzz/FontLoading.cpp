// Font files and stored fonts over untrusted bytes. The first byte picks the
// use: even, the rest is a dynamic font's file data; odd, it is a stored font
// (the byte's half, modulo 3, picks the reader: native, byte-swapped, matched
// against the class's type tree). The font then opens its faces and renders
// the printable ASCII characters at sizes 1, 16 and 300 in rendering modes 0
// and 2. Whatever the bytes, nothing crashes, a rendered glyph's bytes are all
// readable, and what a stored font writes reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/TextRendering/Font.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::RenderedGlyph;

namespace
{
void RenderPrintableAscii(Font& font)
{
    volatile uint8_t sink = 0;
    for (int mode : {0, 2})
    {
        font.m_FontRenderingMode = mode;
        for (int size : {1, 16, 300})
            for (uint16_t c = 32; c < 127; ++c)
            {
                RenderedGlyph glyph;
                if (const uint8_t* bitmap = font.RenderGlyph(c, size, 0, glyph))
                    for (int row = 0; row < glyph.rows; ++row)
                        for (int x = 0; x < glyph.width; ++x)
                            sink = sink + bitmap[row * glyph.pitch + x];
            }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClassesWithNullDevice();
    if (size == 0)
        return 0;
    Font* font = FuzzNewObject<Font>();
    if (data[0] % 2 == 0)
    {
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontSize = 16;
        font->m_FontNames = {"Fuzz"};
        font->m_FontData.assign(data + 1, data + size);
        font->OnAfterLoad(kDefaultAwakeFromLoad);
    }
    else
    {
        FuzzReadObject((data[0] / 2) % 3, data + 1, size - 1, *font, &FuzzNewObject<Font>);
        font->OnAfterLoad(kDefaultAwakeFromLoad);
        const std::vector<uint8_t> written = WriteObjectToBytes(*font);
        Font* copy = FuzzNewObject<Font>();
        if (ReadObjectFromBytes(written, *copy) != written.size() ||
            WriteObjectToBytes(*copy) != written)
            __builtin_trap();
        DestroySingleObject(copy);
    }
    if (font->IsDynamic())
        RenderPrintableAscii(*font);
    DestroySingleObject(font);
    return 0;
}

namespace
{
// A TrueType font of one glyph, a box for 'A', named "Fuzz Sans": the tables
// FreeType needs, in tag order.
struct Table
{
    const char* tag;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Utf16(const std::string& text)
{
    std::vector<uint8_t> out;
    for (char c : text)
        out.insert(out.end(), {0, uint8_t(c)});
    return out;
}

std::vector<Table> SmallFontTables()
{
    ByteBuilder cmap(true), glyf(true), head(true), hhea(true), hmtx(true), loca(true), maxp(true),
        name(true);
    cmap.U16(0).U16(1).U16(3).U16(1).U32(12);
    // Format 4: 'A' to glyph 1, then the closing segment.
    cmap.U16(4).U16(32).U16(0).U16(4).U16(4).U16(1).U16(0);
    cmap.U16('A').U16(0xFFFF).U16(0).U16('A').U16(0xFFFF).U16(uint16_t(1 - 'A')).U16(1);
    cmap.U16(0).U16(0);
    // A box from (100, 0) to (500, 700).
    glyf.U16(1).U16(100).U16(0).U16(500).U16(700).U16(3).U16(0);
    glyf.U8(1).U8(1).U8(1).U8(1);
    glyf.U16(100).U16(0).U16(400).U16(0);
    glyf.U16(0).U16(700).U16(0).U16(uint16_t(-700));
    glyf.U16(0);  // to an even length
    head.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0).U16(1000);
    head.I64(0).I64(0).U16(0).U16(0).U16(500).U16(700).U16(0).U16(8).U16(2).U16(0).U16(0);
    hhea.U32(0x00010000).U16(800).U16(uint16_t(-200)).U16(0).U16(600).U16(0).U16(0).U16(500);
    hhea.U16(1).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(2);
    hmtx.U16(600).U16(0).U16(600).U16(100);
    loca.U16(0).U16(0).U16(uint16_t(glyf.Get().size() / 2));
    maxp.U32(0x00010000).U16(2).U16(4).U16(1);
    for (int i = 0; i < 10; ++i)
        maxp.U16(i == 1 ? 2 : 0);  // composite points, contours, zones (2), ...
    const std::vector<uint8_t> family = Utf16("Fuzz Sans"), style = Utf16("Regular");
    name.U16(0).U16(2).U16(6 + 2 * 12);
    name.U16(3).U16(1).U16(0x409).U16(1).U16(uint16_t(family.size())).U16(0);
    name.U16(3).U16(1).U16(0x409).U16(2).U16(uint16_t(style.size())).U16(uint16_t(family.size()));
    name.Raw(family.data(), family.size()).Raw(style.data(), style.size());
    return {{"cmap", cmap.Get()}, {"glyf", glyf.Get()}, {"head", head.Get()}, {"hhea", hhea.Get()},
            {"hmtx", hmtx.Get()}, {"loca", loca.Get()}, {"maxp", maxp.Get()}, {"name", name.Get()}};
}

// The file, and where each table begins.
std::vector<uint8_t> SmallFont(std::vector<size_t>* tableStarts = nullptr)
{
    const std::vector<Table> tables = SmallFontTables();
    ByteBuilder file(true);
    const uint16_t count = uint16_t(tables.size());
    file.U32(0x00010000).U16(count).U16(128).U16(3).U16(uint16_t(count * 16 - 128));
    size_t offset = 12 + 16 * tables.size();
    for (const Table& table : tables)
    {
        file.Raw(reinterpret_cast<const uint8_t*>(table.tag), 4).U32(0);
        file.U32(uint32_t(offset)).U32(uint32_t(table.bytes.size()));
        if (tableStarts != nullptr)
            tableStarts->push_back(offset);
        offset += (table.bytes.size() + 3) & ~size_t(3);
    }
    for (const Table& table : tables)
        file.Raw(table.bytes.data(), table.bytes.size()).Align();
    return file.Get();
}

// A stored dynamic font holding the file.
std::vector<uint8_t> StoredDynamicFont(const std::vector<uint8_t>& fontFile)
{
    ByteBuilder b;
    b.String("Seed").I32(0).F32(1).F32(0).I32(1).I32(0).I32(-2).Reference(0, 0);
    b.U32(0).Reference(0, 0).U32(0).F32(0.1f);
    b.U32(uint32_t(fontFile.size())).Raw(fontFile.data(), fontFile.size()).Align();
    b.F32(16).F32(0).U32(0).U32(1).String("Fuzz Sans").U32(0).I32(0);
    return b.Get();
}
}  // namespace

FuzzSeeds MakeFuzzSeeds()
{
    std::vector<size_t> starts;
    const std::vector<uint8_t> font = SmallFont(&starts);
    FuzzSeeds seeds = {
        {"empty", {}},
        {"font-file", FuzzJoin({0}, font)},
        {"stored-dynamic-font", FuzzJoin({1}, StoredDynamicFont(font))},
        {"stored-dynamic-font-type-tree", FuzzJoin({5}, StoredDynamicFont(font))},
    };
    for (size_t i = 0; i < starts.size(); ++i)
        seeds.push_back(
            {"font-file-cut-" + std::to_string(i),
             FuzzJoin({0}, std::vector<uint8_t>(font.begin(), font.begin() + long(starts[i])))});
    return seeds;
}
