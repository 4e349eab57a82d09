// JSON texts as the reader gets them from files and web responses. A text is
// read or refused with an error, never half read: a refused text leaves a null
// value, every string read is valid UTF-8, and no value nests deeper than the
// reader's bound.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Foundation/Utilities/JSONReader.h"
#include "Fuzz/FuzzSeeds.h"

namespace
{
bool ValidUTF8(const EngineString& text)
{
    size_t at = 0;
    while (at < text.size())
    {
        const uint8_t lead = uint8_t(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4))
            return false;
        if (at + length > text.size())
            return false;
        for (size_t i = 1; i < length; ++i)
            if ((uint8_t(text[at + i]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

void Check(const JSONValue& value, int depth)
{
    if (depth > kJSONMaxDepth + 1)
        __builtin_trap();
    if (!ValidUTF8(value.AsString()))
        __builtin_trap();
    for (const JSONValue& element : value.GetElements())
        Check(element, depth + 1);
    for (const JSONValue::Member& member : value.GetMembers())
    {
        if (!ValidUTF8(member.first))
            __builtin_trap();
        Check(member.second, depth + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JSONValue value;
    EngineString error;
    if (ParseJSON(std::string_view(reinterpret_cast<const char*>(data), size), value, &error))
        Check(value, 1);
    else if (!value.IsNull() || error.empty())
        __builtin_trap();
    return 0;
}

// Every kind of value, escapes and surrogate pairs, numbers at the edges of
// the grammar and of range, and texts cut short.
FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed seeds[] = {
        {"info", R"({"CFBundleVersion": "1.0.7", "CFBundleShortVersionString": "1.0"})"},
        {"values", R"([null, true, false, 0, -1.5e3, "text", [], {}])"},
        {"escapes", R"(["\"\\\/\b\f\n\r\t", "\u00e9\ud83d\ude00"])"},
        {"numbers", "[0, -0, 1e999, -1e-999, 12345678901234567890]"},
        {"nested", R"({"a": {"b": {"c": [[[{"d": null}]]]}}})"},
        {"cut", R"({"a": [1, 2, {"b": "unterminated)"},
        {"lone-surrogate", R"(["\ud800", "\udc00x"])"},
        {"raw-utf8", "[\"\xC3\xA9\", \"\xED\xA0\x80\"]"},
        {"duplicates", R"({"k": 1, "k": 2})"},
    };
    return FuzzTextSeeds(seeds);
}
