/*
 * Declares a scene text component whose whole state lives in the engine: the class has accessors
 * but no fields. A property has three parts here, namely the accessor pair, its entry in
 * TEXT_MESH_MEMBERS and the free functions in TextMeshInternalCalls that the accessors call.
 * Adding one means extending all three together.
 */
#pragma once
// TavixEngine.TextMesh: a text shown as a mesh in the scene, as scripts read
// and set its text, font, size, style, placement, spacing and colour; every
// change reaches the engine's text mesh, which rebuilds only on a change.

#include <cstdint>

#include "Runtime/TextRendering/TextAnchor.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
// The numbers count as much as the names, because they are cast to and from the engine's alignment
// value without a table in between.
enum class TextAlignment : int32_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};
TAVIX_MANAGED_ENUM(TextAlignment)

#define TEXT_MESH_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, get_text, set_text, get_font, set_font, get_fontSize, set_fontSize, get_fontStyle,  \
      set_fontStyle, get_offsetZ, set_offsetZ, get_alignment, set_alignment, get_anchor,           \
      set_anchor, get_characterSize, set_characterSize, get_lineSpacing, set_lineSpacing,          \
      get_tabSize, set_tabSize, get_richText, set_richText, get_color, set_color)

class TextMesh : public Component
{
    TAVIX_MANAGED_CLASS(TextMesh, Component)

    System::String* get_text();
    // Null is accepted and stored as an empty text.
    void set_text(System::String* value);
    // The built-in font when the text mesh names none.
    Font* get_font();
    // Null is accepted; get_font then reports the built-in font and not null.
    void set_font(Font* value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    FontStyle get_fontStyle();
    void set_fontStyle(FontStyle value);
    float get_offsetZ();
    void set_offsetZ(float value);
    TextAlignment get_alignment();
    void set_alignment(TextAlignment value);
    TextAnchor get_anchor();
    void set_anchor(TextAnchor value);
    float get_characterSize();
    void set_characterSize(float value);
    float get_lineSpacing();
    void set_lineSpacing(float value);
    float get_tabSize();
    void set_tabSize(float value);
    bool get_richText();
    void set_richText(bool value);
    Color get_color();
    // Takes float channels, which the engine's text mesh keeps as bytes.
    void set_color(Color value);

    // The list holds flags and methods only, so this adds no data to the component.
    TAVIX_MANAGED_MEMBERS(TEXT_MESH_MEMBERS)
};

namespace TextMeshInternalCalls
{
// These are free functions, so the component is passed explicitly as the first argument.
bool get_richText(TextMesh* self);
int32_t get_fontSize(TextMesh* self);
float get_characterSize(TextMesh* self);
float get_lineSpacing(TextMesh* self);
float get_offsetZ(TextMesh* self);
float get_tabSize(TextMesh* self);
System::String* get_text(TextMesh* self);
// Colour is the one property passed by reference in both directions: the getter fills value, and
// the setter only reads it.
void INTERNAL_get_color(TextMesh* self, Color& value);
void INTERNAL_set_color(TextMesh* self, Color& value);
void set_alignment(TextMesh* self, TextAlignment value);
void set_anchor(TextMesh* self, TextAnchor value);
void set_characterSize(TextMesh* self, float value);
void set_font(TextMesh* self, Font* value);
void set_fontSize(TextMesh* self, int32_t value);
void set_fontStyle(TextMesh* self, FontStyle value);
void set_lineSpacing(TextMesh* self, float value);
void set_offsetZ(TextMesh* self, float value);
void set_richText(TextMesh* self, bool value);
void set_tabSize(TextMesh* self, float value);
void set_text(TextMesh* self, System::String* value);
Font* get_font(TextMesh* self);
FontStyle get_fontStyle(TextMesh* self);
TextAlignment get_alignment(TextMesh* self);
// Returns the engine's stored number cast to the enum, without a range check.
TextAnchor get_anchor(TextMesh* self);
}  // namespace TextMeshInternalCalls
}  // namespace TavixEngine
