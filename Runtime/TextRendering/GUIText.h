#pragma once
// GUIText: the legacy screen-space text element. Its transform's position is
// read in viewport units; it draws its text straight from the cached layout
// when the camera's GUI layer renders, one font pixel per screen pixel at a
// rounded position (pixel correct), or scaled by its transform and the font.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/LegacyGUI/GUIElement.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Material;

namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
}  // namespace TextRenderingPrivate

class GUIText : public GUIElement
{
    TAVIX_DECLARE_OBJECT_CLASS(GUIText, GUIElement)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit GUIText(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void RenderGUIElement(const Rectf& cameraRect) override;
    // The text's rectangle in pixels of the player window.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The font and material drawn with, both present or both null: the
    // element's own, the font's material, or the built-in font's.
    void GetFontAndMaterial(TextRenderingPrivate::Font*& font, Material*& material) const;

    const EngineString& GetText() const { return m_Text; }
    void SetText(const EngineString& text) { m_Text = text; }
    void SetFont(TextRenderingPrivate::Font* font);
    void SetMaterial(Material* material);
    void SetAnchor(int anchor) { m_Anchor = int16_t(anchor); }
    void SetAlignment(int alignment) { m_Alignment = int16_t(alignment); }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }

protected:
    ~GUIText() override = default;

private:
    // The cached layout of the text and its block offset; null when nothing
    // can be laid out.
    TextRenderingPrivate::TextMeshGenerator* Layout(TextRenderingPrivate::Font& font,
                                                    Vector2f& offset) const;

    EngineString m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1;
    float m_TabSize = 4;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset{0, 0};
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    PPtr<TextRenderingPrivate::Font> m_Font;
    PPtr<Material> m_Material;
};
