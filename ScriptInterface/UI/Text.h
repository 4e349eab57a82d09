#pragma once
// A maskable graphic that draws a string in a font: the engine's text
// generator lays out glyph quads in pixels inside the rect, the quads are
// scaled back to canvas units with the aligned edge of the block on a whole
// pixel, and the text reports its preferred size to layout.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/TextGenerator.h"
#include "ScriptInterface/UI/FontData.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"
#include "ScriptInterface/UI/MaskableGraphic.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace TavixEngine::UI
{
#define TEXT_MEMBERS(X)                                                                            \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 11>)                \
    X(Interface, LayoutSizeSource)                                                                 \
    X(Static, Material*, s_DefaultText, kScriptingFieldFamily)                                     \
    X(Field, FontData*, m_FontData, kScriptingFieldPrivate)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(Field, System::String*, m_Text, kScriptingFieldFamily)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(Field, TextGenerator*, m_TextCache, kScriptingFieldPrivate)                                  \
    X(Field, TextGenerator*, m_TextCacheForLayout, kScriptingFieldPrivate)                         \
    X(Field, bool, m_DisableFontTextureChangedCallback, kScriptingFieldFamily)                     \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_cachedTextGenerator, get_cachedTextGeneratorForLayout, get_defaultMaterial,     \
      get_mainTexture, get_pixelsPerUnit, get_font, set_font, get_text, set_text,                  \
      get_supportRichText, set_supportRichText, get_resizeTextForBestFit,                          \
      set_resizeTextForBestFit, get_resizeTextMinSize, set_resizeTextMinSize,                      \
      get_resizeTextMaxSize, set_resizeTextMaxSize, get_alignment, set_alignment, get_fontSize,    \
      set_fontSize, get_horizontalOverflow, set_horizontalOverflow, get_verticalOverflow,          \
      set_verticalOverflow, get_lineSpacing, set_lineSpacing, get_fontStyle, set_fontStyle,        \
      FontTextureChanged, GetGenerationSettings, GetTextAnchorPivot)                               \
    X(Method, OnFillVBO, kScriptingMethodFamily)                                                   \
    X(Method, UpdateGeometry, kScriptingMethodFamily)                                              \
    X(Methods, CalculateLayoutInputHorizontal, CalculateLayoutInputVertical, get_minWidth,         \
      get_preferredWidth, get_flexibleWidth, get_minHeight, get_preferredHeight,                   \
      get_flexibleHeight, get_layoutPriority)                                                      \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)

class Text : public MaskableGraphic, public LayoutSizeSource
{
    TAVIX_MANAGED_CLASS(Text, MaskableGraphic)

    // The default record and an empty string.
    void ctor();

    // For drawing: made on first use with room for the current text.
    TextGenerator* get_cachedTextGenerator();
    // For measuring.
    TextGenerator* get_cachedTextGeneratorForLayout();
    Material* get_defaultMaterial() override;
    // The font material's texture, else the own material's, else white.
    Texture* get_mainTexture() override;
    // Generator pixels per canvas unit: the canvas's scale factor, or for a
    // font of fixed size its own size over the record's.
    float get_pixelsPerUnit();

    Font* get_font() { return m_FontData->m_Font; }
    // Moves the text to the new font's list and dirties everything.
    void set_font(Font* value);
    System::String* get_text() { return m_Text; }
    // Clearing dirties only the vertices; another string also the layout.
    void set_text(System::String* value);
    // clang-format off
    bool get_supportRichText() { return m_FontData->m_RichText; }
    void set_supportRichText(bool value) { SetRecordField(m_FontData->m_RichText, value); }
    bool get_resizeTextForBestFit() { return m_FontData->m_BestFit; }
    void set_resizeTextForBestFit(bool value) { SetRecordField(m_FontData->m_BestFit, value); }
    int32_t get_resizeTextMinSize() { return m_FontData->m_MinSize; }
    void set_resizeTextMinSize(int32_t value) { SetRecordField(m_FontData->m_MinSize, value); }
    int32_t get_resizeTextMaxSize() { return m_FontData->m_MaxSize; }
    void set_resizeTextMaxSize(int32_t value) { SetRecordField(m_FontData->m_MaxSize, value); }
    TextAnchor get_alignment() { return m_FontData->m_TextAlignment; }
    void set_alignment(TextAnchor value) { SetRecordField(m_FontData->m_TextAlignment, value); }
    int32_t get_fontSize() { return m_FontData->m_FontSize; }
    void set_fontSize(int32_t value) { SetRecordField(m_FontData->m_FontSize, value); }
    int32_t get_horizontalOverflow() { return m_FontData->m_HorizontalOverflow; }
    void set_horizontalOverflow(int32_t value) { SetRecordField(m_FontData->m_HorizontalOverflow, value); }
    int32_t get_verticalOverflow() { return m_FontData->m_VerticalOverflow; }
    void set_verticalOverflow(int32_t value) { SetRecordField(m_FontData->m_VerticalOverflow, value); }
    float get_lineSpacing() { return m_FontData->m_LineSpacing; }
    void set_lineSpacing(float value) { SetRecordField(m_FontData->m_LineSpacing, value); }
    FontStyle get_fontStyle() { return m_FontData->m_FontStyle; }
    void set_fontStyle(FontStyle value) { SetRecordField(m_FontData->m_FontStyle, value); }
    // clang-format on

    // The font's glyph texture was rebuilt: rebuild now inside the rebuild
    // pass, else at the next one; nothing while this text generates.
    void FontTextureChanged();
    TextLayoutSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);
    void OnFillVBO(VertexList* vbo) override;
    // Only with a font.
    void UpdateGeometry() override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0.0f; }
    // Unwrapped.
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    // Wrapped at the current width.
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    void OnEnable() override;
    void OnDisable() override;

    TAVIX_MANAGED_MEMBERS(TEXT_MEMBERS)

private:
    template <typename T>
    void SetRecordField(T& field, T value)
    {
        if (!PropertySetter::SetValue(field, value))
            return;
        SetVerticesDirty();
        SetLayoutDirty();
    }
};
}  // namespace TavixEngine::UI
