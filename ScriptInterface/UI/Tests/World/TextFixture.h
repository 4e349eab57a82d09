#pragma once
// UI texts for the graphics tests: the layout tests' bitmap font (size 10,
// glyphs 6 wide) at any size of its own, and a dynamic font over the
// installed DejaVu Sans with its glyph texture and a material showing it.

#include <vector>

#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"
#include "ScriptInterface/UI/Text.h"

class Object;

class TextFonts
{
public:
    TextFonts() = default;
    ~TextFonts() { DestroyAll(); }
    TextFonts(const TextFonts&) = delete;
    TextFonts& operator=(const TextFonts&) = delete;

    TavixEngine::Font* Bitmap(int ownSize = 10);
    // Found by family among the installed fonts.
    TavixEngine::Font* Dynamic(int ownSize = 16);
    void DestroyAll();

private:
    std::vector<::Object*> m_Objects;
};

class TextTest : public GraphicTest
{
protected:
    using Text = TavixEngine::UI::Text;

    void SetUp() override;
    void TearDown() override;
    // A text of the string in the font, at (x, y) of the canvas, width by height;
    // a font of fixed size is used at its own size.
    Text* NewText(const char* name, TavixEngine::Font* font, const char* text, float x, float y,
                  float width, float height, RectTransform* parent = nullptr);

    RectTransform* m_Root = nullptr;
    ::Canvas* m_Canvas = nullptr;
    TextFonts m_Fonts;

private:
    // Their generators' native layouts are freed at the end, as the
    // generators' finalizers would.
    std::vector<Text*> m_Texts;
};
