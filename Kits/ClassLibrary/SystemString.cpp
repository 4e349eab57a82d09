/*
 * Implements the managed string over UTF-16 units, with lengths and indexes counted in units.
 * Concat fills its result in place, while Split and Substring copy ranges through String::New.
 * Trim and the one-argument Substring end in the two-argument Substring, which checks the range
 * and may hand back the same object.
 */
#include "Kits/ClassLibrary/SystemString.h"

#include <cstring>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
namespace
{
}  // namespace

bool IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

namespace
{
[[noreturn]] void ThrowSubstringOutOfRange()
{
    Throw(New<ArgumentOutOfRangeException>(
        String::New("Index and length must refer to a location within the string.")));
}
}  // namespace

// Stops at the first zero byte; text that may contain one needs the overload with a byte count.
String* String::New(const char* utf8)
{
    return ScriptRuntimeNewStringUTF8(utf8, std::strlen(utf8));
}

String* String::New(const char* utf8, size_t byteCount)
{
    return ScriptRuntimeNewStringUTF8(utf8, byteCount);
}

String* String::New(const char16_t* utf16, int32_t length)
{
    return ScriptRuntimeNewStringUTF16(utf16, length);
}

std::string String::ToUTF8() const
{
    // At most three bytes a unit: a surrogate pair is four bytes for two.
    std::string text(static_cast<size_t>(m_Length) * 3, '\0');
    text.resize(ScriptRuntimeUTF16ToUTF8(GetChars(), m_Length, text.data()));
    return text;
}

String* String::Concat(String* a, String* b)
{
    // Null counts as empty, so two nulls give an empty string, and the zero length also keeps the
    // copies below from touching a null pointer.
    int32_t lengthA = a != nullptr ? a->m_Length : 0;
    int32_t lengthB = b != nullptr ? b->m_Length : 0;
    String* joined = ScriptRuntimeNewString(lengthA + lengthB);
    if (lengthA > 0)
        std::memcpy(joined->GetChars(), a->GetChars(), sizeof(char16_t) * size_t(lengthA));
    if (lengthB > 0)
        std::memcpy(joined->GetChars() + lengthA, b->GetChars(),
                    sizeof(char16_t) * size_t(lengthB));
    return joined;
}

ArrayOf<String*>* String::Split(char16_t separator)
{
    const char16_t* chars = GetChars();
    // One more piece than separators: "a,,b" gives "a", "" and "b", and an empty string gives a
    // single empty piece. The count must match the loop below, which writes a piece at each
    // separator and one at the end.
    int32_t count = 1;
    for (int32_t i = 0; i < m_Length; ++i)
        count += chars[i] == separator;
    auto* pieces = ArrayOf<String*>::New(count);
    int32_t start = 0;
    int32_t piece = 0;
    for (int32_t i = 0; i <= m_Length; ++i)
    {
        if (i < m_Length && chars[i] != separator)
            continue;
        pieces->Data()[piece++] = String::New(GetChars() + start, i - start);
        start = i + 1;
    }
    return pieces;
}

int32_t String::IndexOf(char16_t c) const
{
    const char16_t* chars = GetChars();
    for (int32_t i = 0; i < m_Length; ++i)
        if (chars[i] == c)
            return i;
    return -1;
}

String* String::Substring(int32_t start)
{
    if (start < 0 || start > m_Length)
        ThrowSubstringOutOfRange();
    return Substring(start, m_Length - start);
}

String* String::Substring(int32_t start, int32_t length)
{
    // Written as a subtraction because start + length could overflow. For 5 units, start 3 with
    // length 3 fails as 3 > 2, while start 5 with length 0 is valid and empty.
    if (start < 0 || length < 0 || start > m_Length - length)
        ThrowSubstringOutOfRange();
    if (start == 0 && length == m_Length)
        return this;
    return String::New(GetChars() + start, length);
}

String* String::Trim()
{
    const char16_t* chars = GetChars();
    int32_t begin = 0;
    int32_t end = m_Length;
    while (begin < end && IsWhiteSpace(chars[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(chars[end - 1]))
        --end;
    // A string of white space leaves begin at m_Length and yields an empty string; with nothing to
    // trim the string itself comes back.
    return Substring(begin, end - begin);
}

bool String::Equals(Object* other)
{
    // The lengths are compared first, so memcmp reads only units that both strings have.
    auto* text = As<String>(other);
    return text != nullptr && text->m_Length == m_Length &&
           std::memcmp(GetChars(), text->GetChars(),
                       sizeof(char16_t) * static_cast<size_t>(m_Length)) == 0;
}

int32_t String::GetHashCode()
{
    // Hashes the same units that Equals compares, so equal strings get equal hashes; unsigned
    // arithmetic makes the wrap-around well defined.
    uint32_t hash = 2166136261u;
    const char16_t* chars = GetChars();
    for (int32_t i = 0; i < m_Length; ++i)
        hash = (hash ^ chars[i]) * 16777619u;
    return static_cast<int32_t>(hash);
}
}  // namespace System

// The runtime makes strings at its own layout.
TAVIX_ASSERT_MANAGED_OFFSET(System::String, m_Length, kScriptingStringLengthOffset)
TAVIX_ASSERT_MANAGED_OFFSET(System::String, m_FirstChar, kScriptingStringCharsOffset)

TAVIX_MANAGED_CLASS_REGISTRATION(System::String, "mscorlib", "System", "String", STRING_MEMBERS);
