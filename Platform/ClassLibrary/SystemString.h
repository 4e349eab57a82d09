#pragma once
// System.String: a 32-bit length in UTF-16 units after the header, then the
// units, zero-terminated. Strings are never changed after they are made.

#include <cstddef>
#include <string>

#include "Platform/ClassLibrary/SystemObject.h"

namespace System
{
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

    bool Equals(Object* other) override;
    int32_t GetHashCode() override;
    String* ToString() override { return this; }

    // The length field and the first unit; the others follow the first.
    int32_t m_Length;
    char16_t m_FirstChar;
};
}  // namespace System
