/*
 * Carries the script-side text mesh properties to the engine's text mesh. One macro writes most
 * getter and setter pairs, each forwarding through InternalCall to a function in
 * TextMeshInternalCalls. Those functions find the engine object through Self and convert what
 * crosses: enums to integers, strings to and from UTF-8, and colours between floats and bytes. No
 * value is kept on the script side, so each read asks the engine again.
 */
#include "ScriptInterface/ScriptingAPI/TextMesh.h"

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
// A property read and written through the internal calls get_name and set_name.
#define TEXT_MESH_PROPERTY(Type, name)                                                             \
    Type TextMesh::get_##name()                                                                    \
    {                                                                                              \
        return InternalCall(TextMesh_get_##name)(this);                                            \
    }                                                                                              \
    void TextMesh::set_##name(Type value)                                                          \
    {                                                                                              \
        InternalCall(TextMesh_set_##name)(this, value);                                            \
    }
// The name is pasted into four identifiers, so it has to match the declared pair and the internal
// calls exactly: tabSize gives get_tabSize and set_tabSize, calling TextMesh_get_tabSize and
// TextMesh_set_tabSize. Colour has a macro of its own because its internal calls pass the value by
// reference.
TEXT_MESH_PROPERTY(System::String*, text)
TEXT_MESH_PROPERTY(Font*, font)
TEXT_MESH_PROPERTY(int32_t, fontSize)
TEXT_MESH_PROPERTY(FontStyle, fontStyle)
TEXT_MESH_PROPERTY(float, offsetZ)
TEXT_MESH_PROPERTY(TextAlignment, alignment)
TEXT_MESH_PROPERTY(TextAnchor, anchor)
TEXT_MESH_PROPERTY(float, characterSize)
TEXT_MESH_PROPERTY(float, lineSpacing)
TEXT_MESH_PROPERTY(float, tabSize)
TEXT_MESH_PROPERTY(bool, richText)
#undef TEXT_MESH_PROPERTY
TAVIX_ENGINE_VALUE_PROPERTY(TextMesh, Color, color)

namespace TextMeshInternalCalls
{
namespace
{
::TextMesh& Self(TextMesh* self)
{
    // The leading :: selects the engine's class; plain TextMesh inside this namespace is the
    // script class.
    return EngineSelf<::TextMesh>(self);
}
}  // namespace

bool get_richText(TextMesh* self)
{
    return Self(self).GetRichText();
}

int32_t get_fontSize(TextMesh* self)
{
    return Self(self).GetFontSize();
}

float get_characterSize(TextMesh* self)
{
    return Self(self).GetCharacterSize();
}

float get_lineSpacing(TextMesh* self)
{
    return Self(self).GetLineSpacing();
}

float get_offsetZ(TextMesh* self)
{
    return Self(self).GetOffsetZ();
}

float get_tabSize(TextMesh* self)
{
    return Self(self).GetTabSize();
}

System::String* get_text(TextMesh* self)
{
    // Only a char pointer is passed, without a length, so the text ends at its first zero byte.
    return System::String::New(Self(self).GetText().c_str());
}

void INTERNAL_get_color(TextMesh* self, Color& value)
{
    // Bytes become fractions of 255: 255 gives 1.0 and 51 gives 0.2.
    const ColorRGBA32 color = Self(self).GetColor();
    value = Color{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

void INTERNAL_set_color(TextMesh* self, Color& value)
{
    // Stored at 8 bits a channel, so a script may not read back exactly what it set: 0.5 would
    // need 127.5 and comes back as a neighbouring multiple of 1/255.
    Self(self).SetColor(ToEngineColor32(value));
}

void set_alignment(TextMesh* self, TextAlignment value)
{
    // The engine takes 16 bits where the script enum has 32; the declared values 0 to 2 fit.
    Self(self).SetAlignment(int16_t(value));
}

void set_anchor(TextMesh* self, TextAnchor value)
{
    Self(self).SetAnchor(int16_t(value));
}

void set_characterSize(TextMesh* self, float value)
{
    Self(self).SetCharacterSize(value);
}

void set_font(TextMesh* self, Font* value)
{
    ::TextMesh& textMesh = Self(self);
    // A null or destroyed script font yields a null engine pointer, which leaves the text mesh
    // naming no font.
    textMesh.SetFont(static_cast<TextRenderingPrivate::Font*>(ScriptingObjectGetEnginePtr(value)));
}

void set_fontSize(TextMesh* self, int32_t value)
{
    Self(self).SetFontSize(value);
}

void set_fontStyle(TextMesh* self, FontStyle value)
{
    Self(self).SetFontStyle(int32_t(value));
}

void set_lineSpacing(TextMesh* self, float value)
{
    Self(self).SetLineSpacing(value);
}

void set_offsetZ(TextMesh* self, float value)
{
    Self(self).SetOffsetZ(value);
}

void set_richText(TextMesh* self, bool value)
{
    Self(self).SetRichText(value);
}

void set_tabSize(TextMesh* self, float value)
{
    Self(self).SetTabSize(value);
}

void set_text(TextMesh* self, System::String* value)
{
    ::TextMesh& textMesh = Self(self);
    // Null is stored as an empty text, so the managed string is dereferenced only when there is
    // one.
    textMesh.SetText(value != nullptr ? EngineString(value->ToUTF8().c_str()) : EngineString());
}

Font* get_font(TextMesh* self)
{
    return ManagedOf<Font>(Self(self).GetFont());
}

FontStyle get_fontStyle(TextMesh* self)
{
    return FontStyle(Self(self).GetFontStyle());
}

TextAlignment get_alignment(TextMesh* self)
{
    // The number is cast straight back, so the enum values must stay equal to the engine's.
    return TextAlignment(Self(self).GetAlignment());
}

TextAnchor get_anchor(TextMesh* self)
{
    return TextAnchor(Self(self).GetAnchor());
}
}  // namespace TextMeshInternalCalls

TAVIX_MANAGED_ENUM_METADATA(TextAlignment, "TavixEngine", "TavixEngine", "TextAlignment");
}  // namespace TavixEngine

// Stands outside the namespace and so spells the class in full. The member list comes from the
// header; a method missing from that list is not registered by this line.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::TextMesh, "TavixEngine", "TavixEngine", "TextMesh",
                                 TEXT_MESH_MEMBERS);
