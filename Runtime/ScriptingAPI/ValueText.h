#pragma once
// The ToString texts of the managed value types. Each type has one format text:
// "{n}" places argument n, "{n:numberFormat}" places float argument n under a standard
// numeric format (FormatFloat), "{{" and "}}" are braces.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace System
{
class String;
}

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

std::string FormatValueText(std::string_view format, std::initializer_list<TextArgument> arguments);
System::String* NewValueText(std::string_view format,
                             std::initializer_list<TextArgument> arguments);

// A float under a standard numeric format: F (fixed), N (fixed with group
// separators), E (exponent of at least three digits) or G (general), each with
// an optional precision; an empty or unknown format is G. Infinities and NaN
// read "Infinity", "-Infinity" and "NaN".
std::string FormatFloat(float value, std::string_view format);

// The UTF-8 text of a managed string; empty for null.
std::string ToUTF8(System::String* text);
}  // namespace TavixEngine
