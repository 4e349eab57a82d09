// UTF-8 and UTF-16 conversions of managed strings.

#include <cstdint>
#include <cstring>

#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[*i], moving *i past it. An ill-formed
// sequence gives U+FFFD and moves past its longest well-formed start (so that
// the byte that broke it starts the next sequence).
char32_t DecodeUTF8(const unsigned char* text, size_t length, size_t* i)
{
    unsigned char lead = text[*i];
    if (lead < 0x80)
    {
        ++*i;
        return lead;
    }
    int need;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t codePoint;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        need = 1;
        codePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        need = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        need = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
    {
        ++*i;
        return kReplacement;
    }
    size_t at = *i + 1;
    for (int k = 0; k < need; ++k, ++at)
    {
        if (at >= length || text[at] < low || text[at] > high)
        {
            *i = at;
            return kReplacement;
        }
        codePoint = (codePoint << 6) | (text[at] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    *i = at;
    return codePoint;
}
}  // namespace

System::String* ScriptRuntimeNewStringUTF8(const char* text, size_t length)
{
    auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t units = 0;
    for (size_t i = 0; i < length;)
        units += DecodeUTF8(bytes, length, &i) >= 0x10000 ? 2 : 1;
    if (units > INT32_MAX)
        return nullptr;
    System::String* string = ScriptRuntimeNewString(static_cast<int32_t>(units));
    if (string == nullptr)
        return nullptr;
    char16_t* out = ScriptStringChars(string);
    for (size_t i = 0; i < length;)
    {
        char32_t c = DecodeUTF8(bytes, length, &i);
        if (c >= 0x10000)
        {
            c -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        else
            *out++ = static_cast<char16_t>(c);
    }
    return string;
}

size_t ScriptRuntimeUTF16ToUTF8(const char16_t* text, int32_t length, char* out)
{
    auto* start = reinterpret_cast<unsigned char*>(out);
    auto* o = start;
    for (int32_t i = 0; i < length; ++i)
    {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80)
            *o++ = static_cast<unsigned char>(c);
        else if (c < 0x800)
        {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // Unpaired surrogates too: encoded from their own 16-bit value.
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        else
        {
            *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<size_t>(o - start);
}
