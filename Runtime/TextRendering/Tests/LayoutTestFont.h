#pragma once
// The bitmap font of the layout tests: font size 10, line spacing 12, ascent 8,
// glyphs 6 wide drawn 4 wide from x 1 and 8 high ("f" stored flipped), a
// space 5 wide, U+0141 (the low byte of "A") 6 wide, and kerning -1.5 for "AV".

#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/TextRendering/Font.h"

inline void AddLayoutTestGlyph(TextRenderingPrivate::Font& font, uint16_t character, float width,
                               bool flipped)
{
    TextRenderingPrivate::CharacterInfo info;
    info.index = character;
    info.uv = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
    info.vert = character == ' ' ? Rectf(0, 0, 0, 0) : Rectf(1, 0, 4, -8);
    info.width = width;
    info.flipped = flipped;
    font.m_CharacterRects.push_back(info);
}

inline TextRenderingPrivate::Font* NewLayoutTestFont()
{
    auto* font = NewObjectOfClass<TextRenderingPrivate::Font>();
    font->Reset();
    font->m_FontSize = 10;
    font->m_LineSpacing = 12;
    font->m_Ascent = 8;
    font->m_Kerning = 1;
    for (int c = 33; c < 127; ++c)
        AddLayoutTestGlyph(*font, uint16_t(c), 6, c == 'f');
    AddLayoutTestGlyph(*font, 0x0141, 6, false);
    AddLayoutTestGlyph(*font, ' ', 5, false);  // last: tests change its width
    font->m_KerningValues.push_back({{'A', 'V'}, -1.5f});
    font->CacheCharacterRects();
    return font;
}
