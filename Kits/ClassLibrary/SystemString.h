#pragma once
// System.String: a 32-bit length in UTF-16 units after the header, then the
// units, zero-terminated. Strings are never changed after they are made.

#include <cstddef>
#include <string>

#include "Kits/ClassLibrary/SystemObject.h"

namespace System
{
template <typename T>
class ArrayOf;

#define STRING_MEMBERS(X)                                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    /* The length field and the first unit; the others follow the first. */                        \
    X(Field, int32_t, m_Length, kScriptingFieldPrivate)                                            \
    X(Field, char16_t, m_FirstChar, kScriptingFieldPrivate)                                        \
    X(Methods, get_Length, Equals, GetHashCode, ToString)

class String final : public Object
{
    TAVIX_MANAGED_CLASS(String, Object)

    // A new string from UTF-8 text (invalid sequences become U+FFFD).
    static String* New(const char* utf8);
    static String* New(const char* utf8, size_t byteCount);
    static String* New(const char16_t* utf16, int32_t length);

    int32_t get_Length() const { return m_Length; }
    // The text as UTF-8 (an unpaired surrogate encoded from its own value).
    std::string ToUTF8() const;
    const char16_t* GetChars() const { return &m_FirstChar; }
    char16_t* GetChars() { return &m_FirstChar; }

    // a followed by b; a null part counts as empty.
    static String* Concat(String* a, String* b);
    // The pieces between the separators, empty ones included: n separators give n + 1.
    ArrayOf<String*>* Split(char16_t separator);
    // The index of the first unit equal to c, or -1.
    int32_t IndexOf(char16_t c) const;
    // Units start to the end, or length units from start; a range outside the
    // string throws System.ArgumentOutOfRangeException.
    String* Substring(int32_t start);
    String* Substring(int32_t start, int32_t length);
    // Without the white space (Char.IsWhiteSpace) at either end.
    String* Trim();

    bool Equals(Object* other) override;
    int32_t GetHashCode() override;
    String* ToString() override { return this; }

    TAVIX_MANAGED_MEMBERS(STRING_MEMBERS)
};

// Char.IsWhiteSpace of one UTF-16 unit.
bool IsWhiteSpace(char16_t c);
}  // namespace System
