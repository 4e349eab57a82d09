/*
 * Turns strings into bytes and back for ASCII, UTF-8 and ISO-8859-1, and adds a few trimming,
 * casing and search helpers on strings. An Encoding is told apart only by its codePage: OfCodePage
 * makes one object per code page on first request and keeps it in a static slot, and get_ASCII,
 * get_UTF8 and GetEncoding all go through it. GetBytes and GetString then branch on codePage, with
 * UTF-8 as the case left over after the two single-byte ones.
 */
#include "Kits/ClassLibrary/SystemText.h"

#include <cstring>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System::Text
{
namespace
{
struct NamedEncoding
{
    const char* name;
    int32_t codePage;
};

// Names must be written in lower case here, since EqualsIgnoringCase folds only the caller's text.
// Several names may share a code page and so yield the same object.
constexpr NamedEncoding kNames[] = {
    {"us-ascii", kASCIICodePage}, {"ascii", kASCIICodePage},       {"utf-8", kUTF8CodePage},
    {"utf8", kUTF8CodePage},      {"iso-8859-1", kLatin1CodePage}, {"latin1", kLatin1CodePage},
};

// The one object of each code page (the collector scans static storage).
Encoding* s_ASCII;
Encoding* s_UTF8;
Encoding* s_Latin1;

Encoding* Make(int32_t codePage)
{
    auto* encoding =
        static_cast<Encoding*>(ScriptRuntimeNewObject(Encoding::GetScriptingClassStatic()));
    encoding->codePage = codePage;
    return encoding;
}

Encoding* OfCodePage(int32_t codePage)
{
    // Whatever is neither ASCII nor UTF-8 lands in the Latin-1 slot, so a fourth code page needs a
    // slot of its own here.
    Encoding** slot = codePage == kASCIICodePage  ? &s_ASCII
                      : codePage == kUTF8CodePage ? &s_UTF8
                                                  : &s_Latin1;
    if (*slot == nullptr)
        *slot = Make(codePage);
    return *slot;
}

bool EqualsIgnoringCase(const String* text, const char* name)
{
    size_t length = std::strlen(name);
    // Equal lengths are settled first, so the loop can index both texts with one counter.
    if (static_cast<size_t>(text->get_Length()) != length)
        return false;
    const char16_t* chars = text->GetChars();
    for (size_t i = 0; i < length; ++i)
    {
        char16_t c = chars[i];
        // Only A to Z are folded, which is enough for the plain ASCII names in the table: "UTF-8"
        // matches "utf-8".
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<unsigned char>(name[i]))
            return false;
    }
    return true;
}

// One byte per UTF-16 unit; units above limit become '?'.
ArrayOf<uint8_t>* NarrowBytes(const String* text, char16_t limit)
{
    int32_t length = text->get_Length();
    auto* bytes = ArrayOf<uint8_t>::New(length);
    const char16_t* chars = text->GetChars();
    // The test is per unit: 0xE9 becomes '?' under limit 0x7F but stays 0xE9 under 0xFF, and a
    // surrogate pair becomes two question marks.
    for (int32_t i = 0; i < length; ++i)
        bytes->Data()[i] = chars[i] > limit ? '?' : static_cast<uint8_t>(chars[i]);
    return bytes;
}

String* WidenBytes(const uint8_t* bytes, int32_t count, uint8_t limit)
{
    std::vector<char16_t> chars(static_cast<size_t>(count));
    // With limit 0xFF no byte is replaced, so each byte becomes the unit of the same value; with
    // 0x7F, bytes from 0x80 up become '?'.
    for (int32_t i = 0; i < count; ++i)
        chars[i] = bytes[i] > limit ? u'?' : bytes[i];
    return String::New(chars.data(), count);
}
}  // namespace

Encoding* Encoding::get_ASCII()
{
    return OfCodePage(kASCIICodePage);
}

Encoding* Encoding::get_UTF8()
{
    return OfCodePage(kUTF8CodePage);
}

Encoding* Encoding::GetEncoding(String* name)
{
    if (name == nullptr)
        ThrowArgumentNullException("name");
    for (const NamedEncoding& entry : kNames)
        if (EqualsIgnoringCase(name, entry.name))
            return OfCodePage(entry.codePage);
    std::string message =
        "Encoding name '" + name->ToUTF8() + "' not supported\nParameter name: name";
    // The size is passed along so that a zero unit inside the name does not cut the message short.
    Throw(New<ArgumentException>(String::New(message.c_str(), message.size())));
}

ArrayOf<uint8_t>* Encoding::GetBytes(String* text)
{
    if (text == nullptr)
        ThrowArgumentNullException("s");
    if (codePage == kASCIICodePage)
        return NarrowBytes(text, 0x7F);
    if (codePage == kLatin1CodePage)
        return NarrowBytes(text, 0xFF);
    // The array is sized from the encoded text, not from get_Length: one unit 0xE9 takes two
    // bytes, 0xC3 0xA9.
    std::string utf8 = text->ToUTF8();
    auto* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(utf8.size()));
    if (!utf8.empty())
        std::memcpy(bytes->Data(), utf8.data(), utf8.size());
    return bytes;
}

String* Encoding::GetString(ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        ThrowArgumentNullException("bytes");
    return GetString(bytes, 0, bytes->get_Length());
}

String* Encoding::GetString(ArrayOf<uint8_t>* bytes, int32_t index, int32_t count)
{
    if (bytes == nullptr)
        ThrowArgumentNullException("bytes");
    // Subtracting instead of adding index and count keeps a huge count from overflowing. With 10
    // bytes, index 4 admits a count up to 6, and index 10 admits only 0.
    if (index < 0 || count < 0 || count > bytes->get_Length() - index)
        ThrowArgumentOutOfRangeException();
    const uint8_t* start = bytes->Data() + index;
    if (codePage == kASCIICodePage)
        return WidenBytes(start, count, 0x7F);
    if (codePage == kLatin1CodePage)
        return WidenBytes(start, count, 0xFF);
    return String::New(reinterpret_cast<const char*>(start), static_cast<size_t>(count));
}

String* TrimUnits(String* text, const char16_t* units, int32_t count)
{
    auto isTrimmed = [&](char16_t c)
    {
        for (int32_t i = 0; i < count; ++i)
            if (units[i] == c)
                return true;
        return false;
    };
    const char16_t* chars = text->GetChars();
    int32_t begin = 0;
    int32_t end = text->get_Length();
    // The begin < end bound ends the scan when every unit is trimmed; the second loop then does
    // nothing and the result is an empty piece.
    while (begin < end && isTrimmed(chars[begin]))
        ++begin;
    while (end > begin && isTrimmed(chars[end - 1]))
        --end;
    return text->Substring(begin, end - begin);
}

String* ToUpper(String* text)
{
    std::u16string upper(text->GetChars(), static_cast<size_t>(text->get_Length()));
    for (char16_t& c : upper)
    {
        // Latin-1 small letters lie 0x20 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the
        // division sign, and 0xDF, which has no single-unit Latin-1 capital, lies below the range.
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 0x20);
        else if (c == 0xFF)
            c = 0x178;
        else if (c == 0xB5)
            c = 0x39C;
    }
    return String::New(upper.data(), text->get_Length());
}

int32_t IndexOfIgnoringCase(const String* text, const char* value, int32_t start)
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c; };
    const int32_t length = static_cast<int32_t>(std::strlen(value));
    const char16_t* chars = text->GetChars();
    // A negative start counts as 0. An empty value matches at once, giving the start itself while
    // that is not past the end.
    for (int32_t i = start < 0 ? 0 : start; i + length <= text->get_Length(); ++i)
    {
        int32_t j = 0;
        while (j < length && lower(chars[i + j]) == lower(static_cast<unsigned char>(value[j])))
            ++j;
        if (j == length)
            return i;
    }
    return -1;
}

int32_t IndexOfFrom(const String* text, char16_t c, int32_t start)
{
    for (int32_t i = start < 0 ? 0 : start; i < text->get_Length(); ++i)
        if (text->GetChars()[i] == c)
            return i;
    return -1;
}
}  // namespace System::Text

// ENCODING_MEMBERS lists the two GetString overloads under one name, each with a cast that selects
// it; a further overload needs its own entry.
TAVIX_MANAGED_CLASS_REGISTRATION(System::Text::Encoding, "mscorlib", "System.Text", "Encoding",
                                 ENCODING_MEMBERS);
