#pragma once
// System.Text.Encoding for the three encodings scripts reach: ASCII (code page
// 20127, "?" for whatever is outside ASCII), UTF-8 (65001) and ISO-8859-1
// (28591). One class; the code page picks the conversion.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System::Text
{
#define ENCODING_MEMBERS(X)                                                                        \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, codePage, kScriptingFieldPrivate)                                            \
    X(Methods, get_ASCII, get_UTF8, GetEncoding, get_CodePage, GetBytes)                           \
    X(MethodAs, "GetString",                                                                       \
      static_cast<System::String* (Encoding::*)(System::ArrayOf<uint8_t>*)>(&Encoding::GetString)) \
    X(MethodAs, "GetString",                                                                       \
      static_cast<System::String* (Encoding::*)(System::ArrayOf<uint8_t>*, int32_t, int32_t)>(     \
          &Encoding::GetString))

class Encoding : public Object
{
    TAVIX_MANAGED_CLASS(Encoding, Object)

    static Encoding* get_ASCII();
    static Encoding* get_UTF8();
    // By name, ignoring letter case; an unknown name raises
    // System.ArgumentException.
    static Encoding* GetEncoding(String* name);

    int32_t get_CodePage() const { return codePage; }
    ArrayOf<uint8_t>* GetBytes(String* text);
    String* GetString(ArrayOf<uint8_t>* bytes);
    // count bytes from index; a range outside the array raises
    // System.ArgumentOutOfRangeException.
    String* GetString(ArrayOf<uint8_t>* bytes, int32_t index, int32_t count);

    TAVIX_MANAGED_MEMBERS(ENCODING_MEMBERS)
};

// Text operations of the class library that web requests use.
// Without the given units at either end.
String* TrimUnits(String* text, const char16_t* units, int32_t count);
// Letters in upper case (ASCII and Latin-1; others unchanged).
String* ToUpper(String* text);
// The index of the first occurrence of value at or after start, letters
// compared without case (ASCII); -1 when there is none.
int32_t IndexOfIgnoringCase(const String* text, const char* value, int32_t start = 0);
// The index of the first c at or after start; -1 when there is none.
int32_t IndexOfFrom(const String* text, char16_t c, int32_t start);

constexpr int32_t kASCIICodePage = 20127;
constexpr int32_t kUTF8CodePage = 65001;
constexpr int32_t kLatin1CodePage = 28591;
}  // namespace System::Text
