#include "Kits/ClassLibrary/SystemConvert.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace System
{
namespace
{
constexpr const char* kNotConvertible = "Object must implement IConvertible.";
constexpr const char* kNotBoolean = "String was not recognized as a valid Boolean.";

bool IsBuiltin(Object* value, ScriptingBuiltinClass builtin)
{
    return value->GetScriptingClass() == g_ScriptingBuiltinClasses[builtin];
}

template <typename T>
const T& Unboxed(Object* value)
{
    return *static_cast<const T*>(ScriptRuntimeUnbox(value));
}

[[noreturn]] void ThrowOverflow(const char* typeName)
{
    std::string message =
        std::string("Value was either too large or too small for ") + typeName + ".";
    Throw(New<OverflowException>(String::New(message.c_str())));
}

// A value of one of the boxed kinds a conversion reads, as a whole number in
// [low, high]; strings go through parse.
template <typename Parse>
long double WholeValue(Object* value, long double low, long double high, const char* typeName,
                       Parse parse)
{
    long double number;
    if (IsBuiltin(value, kScriptingBuiltinBoolean))
        number = Unboxed<bool>(value) ? 1 : 0;
    else if (IsBuiltin(value, kScriptingBuiltinInt64))
        number = static_cast<long double>(Unboxed<int64_t>(value));
    else if (IsBuiltin(value, kScriptingBuiltinUInt64))
        number = static_cast<long double>(Unboxed<uint64_t>(value));
    else if (IsBuiltin(value, kScriptingBuiltinInt32))
        number = Unboxed<int32_t>(value);
    else if (IsBuiltin(value, kScriptingBuiltinUInt32))
        number = Unboxed<uint32_t>(value);
    else if (IsBuiltin(value, kScriptingBuiltinInt16))
        number = Unboxed<int16_t>(value);
    else if (IsBuiltin(value, kScriptingBuiltinUInt16))
        number = Unboxed<uint16_t>(value);
    else if (IsBuiltin(value, kScriptingBuiltinByte))
        number = Unboxed<uint8_t>(value);
    else if (IsBuiltin(value, kScriptingBuiltinSByte))
        number = Unboxed<int8_t>(value);
    else if (IsBuiltin(value, kScriptingBuiltinDouble) || IsBuiltin(value, kScriptingBuiltinSingle))
    {
        const double d = IsBuiltin(value, kScriptingBuiltinDouble) ? Unboxed<double>(value)
                                                                   : Unboxed<float>(value);
        if (std::isnan(d))
            ThrowOverflow(typeName);
        number = std::nearbyint(static_cast<long double>(d));  // the default mode rounds to even
    }
    else if (auto* text = As<String>(value))
        return parse(text);
    else
        Throw(New<InvalidCastException>(String::New(kNotConvertible)));
    if (number < low || number > high)
        ThrowOverflow(typeName);
    return number;
}

// Decimal digits with white space around them and an optional sign.
[[noreturn]] void ThrowFormat()
{
    Throw(New<FormatException>(String::New("Input string was not in a correct format.")));
}
}  // namespace

int32_t ConvertToInt32(Object* value)
{
    if (value == nullptr)
        return 0;
    return static_cast<int32_t>(WholeValue(value, INT32_MIN, INT32_MAX, "an Int32",
                                           [](String* text)
                                           { return (long double)Int32Parse(text); }));
}

uint16_t ConvertToUInt16(Object* value)
{
    if (value == nullptr)
        return 0;
    return static_cast<uint16_t>(WholeValue(value, 0, UINT16_MAX, "a UInt16",
                                            [](String* text)
                                            {
                                                const int32_t parsed = Int32Parse(text);
                                                if (parsed < 0 || parsed > UINT16_MAX)
                                                    ThrowOverflow("a UInt16");
                                                return (long double)parsed;
                                            }));
}

uint64_t ConvertToUInt64(Object* value)
{
    if (value == nullptr)
        return 0;
    uint64_t parsed = 0;
    const long double number =
        WholeValue(value, 0, static_cast<long double>(UINT64_MAX), "a UInt64",
                   [&](String* text)
                   {
                       switch (UInt64Parse(text, parsed))
                       {
                           case kNumberParsed:
                               break;
                           case kNumberOverflow:
                               ThrowOverflow("a UInt64");
                           default:
                               ThrowFormat();
                       }
                       return 0.0L;
                   });
    return As<String>(value) != nullptr ? parsed : static_cast<uint64_t>(number);
}

bool ConvertToBoolean(Object* value)
{
    if (value == nullptr)
        return false;
    if (IsBuiltin(value, kScriptingBuiltinBoolean))
        return Unboxed<bool>(value);
    if (auto* text = As<String>(value))
    {
        String* trimmed = text->Trim();
        const std::string utf8 = trimmed->ToUTF8();
        std::string lower;
        for (char c : utf8)
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == "true")
            return true;
        if (lower == "false")
            return false;
        Throw(New<FormatException>(String::New(kNotBoolean)));
    }
    if (IsBuiltin(value, kScriptingBuiltinDouble))
        return Unboxed<double>(value) != 0.0;
    if (IsBuiltin(value, kScriptingBuiltinSingle))
        return Unboxed<float>(value) != 0.0f;
    return WholeValue(value, -1e30L, 1e30L, "a Boolean", [](String*) { return 0.0L; }) != 0;
}

namespace
{
[[noreturn]] void ThrowBase64Format()
{
    Throw(New<FormatException>(String::New("The input is not a valid Base-64 string.")));
}
}  // namespace

String* ConvertToBase64String(ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        ThrowArgumentNullException("inArray");
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const uint8_t* data = bytes->Data();
    const int32_t length = bytes->get_Length();
    std::string text;
    text.reserve(size_t(length + 2) / 3 * 4);
    for (int32_t i = 0; i < length; i += 3)
    {
        const int32_t left = length - i;
        const uint32_t group = uint32_t(data[i]) << 16 |
                               (left > 1 ? uint32_t(data[i + 1]) << 8 : 0u) |
                               (left > 2 ? uint32_t(data[i + 2]) : 0u);
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return String::New(text.c_str(), text.size());
}
ArrayOf<uint8_t>* ConvertFromBase64String(String* text)
{
    if (text == nullptr)
        ThrowArgumentNullException("s");
    const char16_t* chars = text->GetChars();
    std::string bytes;
    uint32_t group = 0;
    int32_t digits = 0, padding = 0;
    for (int32_t i = 0; i < text->get_Length(); ++i)
    {
        const char16_t c = chars[i];
        if (IsWhiteSpace(c))
            continue;
        int32_t value;
        if (c >= u'A' && c <= u'Z')
            value = c - u'A';
        else if (c >= u'a' && c <= u'z')
            value = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            value = c - u'0' + 52;
        else if (c == u'+')
            value = 62;
        else if (c == u'/')
            value = 63;
        else if (c == u'=' && digits >= 2)
        {
            ++padding;
            value = 0;
        }
        else
            ThrowBase64Format();
        if (padding > 0 && c != u'=')
            ThrowBase64Format();  // a digit after the padding
        group = group << 6 | uint32_t(value);
        if (++digits == 4)
        {
            bytes += char(group >> 16);
            if (padding < 2)
                bytes += char(group >> 8);
            if (padding < 1)
                bytes += char(group);
            group = 0;
            digits = 0;
        }
    }
    if (digits != 0 || padding > 2)
        ThrowBase64Format();
    auto* array = ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}
}  // namespace System
