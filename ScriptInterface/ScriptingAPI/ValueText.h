#pragma once
// The ToString texts of the managed value types. Each type has one format text:
// "{n}" places argument n, "{n:numberFormat}" places float argument n under a standard
// numeric format (FormatFloat), "{{" and "}}" are braces.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace System
{
class Object;
class String;
template <typename T>
class ArrayOf;
}  // namespace System

enum ScriptingBuiltinClass : int32_t;

namespace TavixEngine
{
// The text of four floats: Vector4 and Quaternion share it.
inline constexpr const char* kFourFloatsText = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

// One argument of a text: a float, an integer or a finished text.
struct TextArgument
{
    enum Kind : uint8_t
    {
        kFloat,
        kInteger,
        kText,
    };

    TextArgument(float value) : kind(kFloat), number(value) {}
    TextArgument(int32_t value) : kind(kInteger), integer(value) {}
    TextArgument(std::string value) : kind(kText), text(std::move(value)) {}

    Kind kind;
    float number = 0.0f;
    int32_t integer = 0;
    std::string text;
};

std::string FormatValueText(std::string_view format, std::span<const TextArgument> arguments);
inline std::string FormatValueText(std::string_view format,
                                   std::initializer_list<TextArgument> arguments)
{
    return FormatValueText(format,
                           std::span<const TextArgument>(arguments.begin(), arguments.size()));
}
System::String* NewValueText(std::string_view format,
                             std::initializer_list<TextArgument> arguments);

// A float under a standard numeric format: F (fixed), N (fixed with group
// separators), E (exponent of at least three digits) or G (general), each with
// an optional precision; an empty or unknown format is G. Infinities and NaN
// read "Infinity", "-Infinity" and "NaN".
std::string FormatFloat(float value, std::string_view format);

// The text of a non-null object as the base library converts it: boxed numbers
// in their default format with a point as the decimal separator, a boxed
// Boolean as "True" or "False", a boxed character as itself, a string as
// itself, anything else through its ToString.
std::string ObjectText(System::Object* value);

// The format with object arguments, as FormatValueText: boxed floats take the
// number formats, null arguments give nothing. A null array counts as empty.
System::String* FormatObjects(System::String* format, System::ArrayOf<System::Object*>* arguments);

// The UTF-8 text of a managed string; empty for null.
std::string ToUTF8(System::String* text);
// The managed string of a UTF-8 text, zero bytes included.
System::String* FromUTF8(std::string_view text);

// Whether a non-null object is of the runtime's built-in class (a boxed number,
// a string, ...).
bool IsOfBuiltinClass(System::Object* value, ScriptingBuiltinClass builtin);
}  // namespace TavixEngine
