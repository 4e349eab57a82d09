/*
 * A plain data record: the accessors read and write the fields directly and notify nobody. Two
 * steps put values in order, get_defaultFontData for a new record and OnAfterDeserialize for a
 * loaded one, and nothing is checked in between. The fields themselves are declared through
 * FONT_DATA_MEMBERS, which also gives the scripting side their names, attributes and accessors.
 */
#pragma once
// The stored typography of a UI text (font, size, style, best fit, alignment,
// rich text, overflow, line spacing), with the defaults of a new text and the
// size clamp applied after loading.

#include <cstdint>

#include "Runtime/TextRendering/TextAnchor.h"
#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"

namespace TavixEngine::UI
{
// All eleven fields are private to scripts yet serialized, since each Field row is followed by a
// SerializeField row. Five of them also carry a former name: font, size, style, alignment and rich
// text. The kFormer constants are defined in the .cpp, so they must stand above the registration
// that expands this list there. Renaming a field changes its stored name, so it needs a former
// name here and a row in the table of the .cpp.
#define FONT_DATA_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Interface, TavixEngine::ISerializationCallbackReceiver)                                      \
    /* clang-format on */                                                                          \
    X(Field, Font*, m_Font, kScriptingFieldPrivate)                                                \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerFont>)         \
    X(Field, int32_t, m_FontSize, kScriptingFieldPrivate)                                          \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerFontSize>)     \
    X(Field, FontStyle, m_FontStyle, kScriptingFieldPrivate)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerFontStyle>)    \
    X(Field, bool, m_BestFit, kScriptingFieldPrivate)                                              \
    X(Attribute, SerializeField)                                                                   \
    X(Field, int32_t, m_MinSize, kScriptingFieldPrivate)                                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, int32_t, m_MaxSize, kScriptingFieldPrivate)                                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, TextAnchor, m_TextAlignment, kScriptingFieldPrivate)                                  \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerAlignment>)    \
    X(Field, bool, m_RichText, kScriptingFieldPrivate)                                             \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerRichText>)     \
    X(Field, int32_t, m_HorizontalOverflow, kScriptingFieldPrivate)                                \
    X(Attribute, SerializeField)                                                                   \
    X(Field, int32_t, m_VerticalOverflow, kScriptingFieldPrivate)                                  \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_LineSpacing, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Methods, get_defaultFontData, OnBeforeSerialize, OnAfterDeserialize, get_font, set_font,     \
      get_fontSize, set_fontSize, get_fontStyle, set_fontStyle, get_bestFit, set_bestFit,          \
      get_minSize, set_minSize, get_maxSize, set_maxSize, get_alignment, set_alignment,            \
      get_richText, set_richText, get_horizontalOverflow, set_horizontalOverflow,                  \
      get_verticalOverflow, set_verticalOverflow, get_lineSpacing, set_lineSpacing)

// Implements the serialization callbacks so that loaded values can be corrected before use. A
// component that owns such a record has to refresh its own text after a change, as the record does
// not report one.
class FontData : public System::Object, public ISerializationCallbackReceiver
{
    // The System::Object base makes this a plain managed object, not a component; it is created
    // with New.
    TAVIX_MANAGED_CLASS(FontData, System::Object)

    // A new text's record: size 14, best fit from 10 to 40, rich text, line
    // spacing 1. A record made otherwise is all zero, false or null.
    static FontData* get_defaultFontData();

    // Required by the interface, but there is nothing to prepare: the fields are stored exactly as
    // they stand.
    void OnBeforeSerialize() override {}
    // Sizes stored outside [0, 300] are clamped into it.
    void OnAfterDeserialize() override;

    // clang-format off
    Font* get_font() const { return m_Font; }
    // Keeps a reference to the font and does not copy it. Null is accepted.
    void set_font(Font* value) { m_Font = value; }
    int32_t get_fontSize() const { return m_FontSize; }
    // Takes any value. The range of 0 to 300 is enforced only after loading, so a size of 400 set
    // by code is read back as 400 until the record has been saved and loaded.
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() const { return m_FontStyle; }
    // Stored as given, without a check that the font offers the style.
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() const { return m_BestFit; }
    // Only switches the flag; the size limits keep their values while it is off, so they are still
    // there when it is turned on again.
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t get_minSize() const { return m_MinSize; }
    // Not compared with the maximum, so the two can be set in either order.
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() const { return m_MaxSize; }
    // Independent of the minimum and of the font size; changing it adjusts neither.
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    TextAnchor get_alignment() const { return m_TextAlignment; }
    // The field is m_TextAlignment while older data calls it "alignment", so the accessor still
    // carries the shorter word.
    void set_alignment(TextAnchor value) { m_TextAlignment = value; }
    bool get_richText() const { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    int32_t get_horizontalOverflow() const { return m_HorizontalOverflow; }
    // Overflow modes are held as plain integers, so the compiler does not catch a wrong number or
    // a mix-up of the two directions. A new record has 0 in both.
    void set_horizontalOverflow(int32_t value) { m_HorizontalOverflow = value; }
    int32_t get_verticalOverflow() const { return m_VerticalOverflow; }
    void set_verticalOverflow(int32_t value) { m_VerticalOverflow = value; }
    float get_lineSpacing() const { return m_LineSpacing; }
    // A new record made by get_defaultFontData has 1. One made directly with New has 0 until a
    // value is set or loaded.
    void set_lineSpacing(float value) { m_LineSpacing = value; }
    // Declares the fields from the Field rows; the accessors above can use them because member
    // function bodies are compiled against the complete class.
    TAVIX_MANAGED_MEMBERS(FONT_DATA_MEMBERS)
};
}  // namespace TavixEngine::UI
