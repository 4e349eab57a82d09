/*
 * Turns numbers, boxed objects and format strings with {index:format} fields into text.
 * FormatObjects reduces managed arguments to text or float arguments, FormatValueText fills the
 * fields, and FormatFloat applies the number format. The work is done on UTF-8 std::string values,
 * and managed strings are converted only on the way in and out.
 */
#include "ScriptInterface/ScriptingAPI/ValueText.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace TavixEngine
{
namespace
{
// The format needs a '*' precision followed by one conversion for a double, because the arguments
// are passed in that order. A negative result from snprintf gives an empty string.
std::string Printf(const char* format, int precision, double value)
{
    char buffer[512];
    int length = std::snprintf(buffer, sizeof(buffer), format, precision, value);
    return std::string(buffer, static_cast<size_t>(length < 0 ? 0 : length));
}

// Pads the exponent after 'E' or 'e' with zeros to at least minDigits digits.
std::string PadExponent(std::string text, size_t minDigits)
{
    size_t marker = text.find_first_of("Ee");
    if (marker == std::string::npos)
        return text;
    // In "1E+20" the marker is at 1 and the digits start at 3. There are two of them, so a minimum
    // of three inserts one zero and gives "1E+020".
    size_t digits = marker + 2;  // after the sign
    size_t count = text.size() - digits;
    if (count < minDigits)
        text.insert(digits, minDigits - count, '0');
    return text;
}

std::string GroupThousands(std::string text)
{
    size_t start = text[0] == '-' ? 1 : 0;
    size_t end = text.find('.');
    if (end == std::string::npos)
        end = text.size();
    // Works from right to left, so an insertion never shifts the places still to be handled.
    // "-1234567.89" becomes "-1234,567.89" and then "-1,234,567.89". The bound keeps a comma from
    // landing before the first digit or right after the sign.
    for (size_t i = end; i > start + 3; i -= 3)
        text.insert(i - 3, 1, ',');
    return text;
}
}  // namespace

std::string FormatFloat(float value, std::string_view format)
{
    // Handled before any formatting, since printf would spell these values its own way, such as
    // "nan" and "inf".
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.0f ? "Infinity" : "-Infinity";

    char kind = format.empty() ? 'G' : format[0];
    // -1 means that no precision was given, which differs from an explicit 0: "F" prints two
    // decimals and "F0" none.
    int precision = -1;
    if (format.size() > 1)
    {
        precision = 0;
        for (char c : format.substr(1))
        {
            if (c < '0' || c > '9' || precision > 99)
            {
                // Anything but digits after the letter drops the whole format for the general
                // form, so "F2x" prints like "G".
                kind = 'G';
                precision = -1;
                break;
            }
            precision = precision * 10 + (c - '0');
        }
    }

    switch (kind)
    {
        case 'F':
        case 'f':
            return Printf("%.*f", precision < 0 ? 2 : precision, value);
        case 'N':
        case 'n':
            return GroupThousands(Printf("%.*f", precision < 0 ? 2 : precision, value));
        case 'E':
            // With "E2", 1234.5 is printed as "1.23E+03" and padded to "1.23E+003".
            return PadExponent(Printf("%.*E", precision < 0 ? 6 : precision, value), 3);
        case 'e':
            return PadExponent(Printf("%.*e", precision < 0 ? 6 : precision, value), 3);
        case 'g':
            return PadExponent(Printf("%.*g", precision <= 0 ? 7 : precision, value), 2);
        default:
            // Unknown letters land here too. A precision of 0 means the default of seven
            // significant digits, so 12345678 gives "1.234568E+07".
            return PadExponent(Printf("%.*G", precision <= 0 ? 7 : precision, value), 2);
    }
}

std::string FormatValueText(std::string_view format, std::span<const TextArgument> arguments)
{
    std::string out;
    const TextArgument* args = arguments.data();
    size_t count = arguments.size();
    for (size_t i = 0; i < format.size(); ++i)
    {
        char c = format[i];
        // A doubled brace stands for one literal brace; the extra ++i skips its twin.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c)
        {
            out += c;
            ++i;
            continue;
        }
        size_t close = c == '{' ? format.find('}', i) : std::string_view::npos;
        // A lone '}' or a '{' that is never closed is copied as it stands.
        if (close == std::string_view::npos)
        {
            out += c;
            continue;
        }
        // For "{0:F2}" the field is "0:F2", which splits into index 0 and number format "F2".
        std::string_view field = format.substr(i + 1, close - i - 1);
        size_t colon = field.find(':');
        std::string_view numberFormat =
            colon == std::string_view::npos ? "" : field.substr(colon + 1);
        size_t index = 0;
        for (char d : field.substr(0, colon))
            index = index * 10 + static_cast<size_t>(d - '0');
        // A field whose index has no argument adds nothing to the output. The number format is
        // used for floats only; integers and text ignore it.
        if (index < count)
        {
            const TextArgument& a = args[index];
            if (a.kind == TextArgument::kFloat)
                out += FormatFloat(a.number, numberFormat);
            else if (a.kind == TextArgument::kInteger)
                out += std::to_string(a.integer);
            else
                out += a.text;
        }
        // Continues at the closing brace, which the loop's own ++i then steps over.
        i = close;
    }
    return out;
}

System::String* NewValueText(std::string_view format, std::initializer_list<TextArgument> arguments)
{
    return FromUTF8(FormatValueText(format, arguments));
}

namespace
{
template <typename T>
T Unboxed(System::Object* box)
{
    // Reads the boxed bytes as T without a check, so callers must have matched the class first.
    return *static_cast<const T*>(ScriptRuntimeUnbox(box));
}
}  // namespace

bool IsOfBuiltinClass(System::Object* value, ScriptingBuiltinClass builtin)
{
    return value->GetScriptingClass() == g_ScriptingBuiltinClasses[builtin];
}

std::string ObjectText(System::Object* value)
{
    int builtin = kScriptingBuiltinBoolean;
    // Relies on the builtin classes from Boolean to Double having consecutive numbers. When none
    // matches, the loop ends one past Double and the switch falls to ToString. The object must not
    // be null, as its class is read at once.
    while (builtin <= kScriptingBuiltinDouble &&
           !IsOfBuiltinClass(value, static_cast<ScriptingBuiltinClass>(builtin)))
        ++builtin;
    switch (builtin)
    {
        case kScriptingBuiltinBoolean:
            return Unboxed<bool>(value) ? "True" : "False";
        case kScriptingBuiltinChar:
        {
            char16_t c = Unboxed<char16_t>(value);
            return ToUTF8(System::String::New(&c, 1));
        }
        case kScriptingBuiltinSByte:
            return std::to_string(Unboxed<int8_t>(value));
        case kScriptingBuiltinByte:
            return std::to_string(Unboxed<uint8_t>(value));
        case kScriptingBuiltinInt16:
            return std::to_string(Unboxed<int16_t>(value));
        case kScriptingBuiltinUInt16:
            return std::to_string(Unboxed<uint16_t>(value));
        case kScriptingBuiltinInt32:
            return std::to_string(Unboxed<int32_t>(value));
        case kScriptingBuiltinUInt32:
            return std::to_string(Unboxed<uint32_t>(value));
        case kScriptingBuiltinInt64:
            return std::to_string(Unboxed<int64_t>(value));
        case kScriptingBuiltinUInt64:
            return std::to_string(Unboxed<uint64_t>(value));
        case kScriptingBuiltinSingle:
            return FormatFloat(Unboxed<float>(value), "");
        case kScriptingBuiltinDouble:
        {
            double d = Unboxed<double>(value);
            if (std::isnan(d))
                return "NaN";
            if (std::isinf(d))
                return d > 0.0 ? "Infinity" : "-Infinity";
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
            return PadExponent(Printf("%.*G", 15, d), 2);
        }
        default:
            return ToUTF8(value->ToString());
    }
}

System::String* FormatObjects(System::String* format, System::ArrayOf<System::Object*>* arguments)
{
    std::vector<TextArgument> texts;
    int32_t count = arguments != nullptr ? arguments->get_Length() : 0;
    texts.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        System::Object* argument = arguments->Data()[i];
        // A null argument becomes empty text, but keeps its place so that later indices still
        // match.
        if (argument == nullptr)
            texts.emplace_back(std::string());
        else if (IsOfBuiltinClass(argument, kScriptingBuiltinSingle))
            texts.emplace_back(Unboxed<float>(argument));
        else
            texts.emplace_back(ObjectText(argument));
    }
    return FromUTF8(FormatValueText(ToUTF8(format), texts));
}

std::string ToUTF8(System::String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

System::String* FromUTF8(std::string_view text)
{
    return System::String::New(text.data(), text.size());
}
}  // namespace TavixEngine
