#pragma once
// TavixEngine.WWWForm and TavixEngine.WWWTranscoder: named text fields of an
// HTTP POST, sent as a URL-encoded form, and the byte-level percent codec
// behind them and behind URL unescaping.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemText.h"

namespace TavixEngine
{
using StringDictionary = System::Collections::Generic::Dictionary<System::String*, System::String*>;

#define WWW_FORM_MEMBERS(X)                                                                        \
    X(Field, System::Collections::Generic::List<System::ArrayOf<uint8_t>*>*, formData,             \
      kScriptingFieldPrivate)                                                                      \
    X(Field, System::Collections::Generic::List<System::String*>*, fieldNames,                     \
      kScriptingFieldPrivate)                                                                      \
    X(Field, System::ArrayOf<uint8_t>*, boundary, kScriptingFieldPrivate)                          \
    X(Constructor)                                                                                 \
    X(MethodAs, "AddField",                                                                        \
      static_cast<void (WWWForm::*)(System::String*, System::String*)>(&WWWForm::AddField))        \
    X(MethodAs, "AddField",                                                                        \
      static_cast<void (WWWForm::*)(System::String*, System::String*, System::Text::Encoding*)>(   \
          &WWWForm::AddField))                                                                     \
    X(MethodAs, "AddField",                                                                        \
      static_cast<void (WWWForm::*)(System::String*, int32_t)>(&WWWForm::AddField))                \
    X(Methods, get_headers, get_data)

class WWWForm : public System::Object
{
    TAVIX_MANAGED_CLASS(WWWForm, System::Object)

    // Draws 40 values from the engine's random sequence for the boundary.
    void ctor();
    void AddField(System::String* fieldName, System::String* value);
    // A null value raises System.ArgumentNullException after the name is kept.
    void AddField(System::String* fieldName, System::String* value,
                  System::Text::Encoding* encoding);
    void AddField(System::String* fieldName, int32_t value);
    // A new dictionary every call.
    StringDictionary* get_headers();
    // name=value pairs joined by '&', both URL-encoded; names always UTF-8.
    System::ArrayOf<uint8_t>* get_data();

    TAVIX_MANAGED_MEMBERS(WWW_FORM_MEMBERS)
};

#define WWW_TRANSCODER_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(Methods, URLEncode, URLDecode)                                                               \
    X(Method, Encode, kScriptingMethodPrivate)                                                     \
    X(Method, Decode, kScriptingMethodPrivate)                                                     \
    X(Method, Hex2Byte, kScriptingMethodPrivate)

class WWWTranscoder : public System::Object
{
    TAVIX_MANAGED_CLASS(WWWTranscoder, System::Object)

    static System::ArrayOf<uint8_t>* URLEncode(System::ArrayOf<uint8_t>* toEncode);
    static System::String* URLDecode(System::String* toDecode, System::Text::Encoding* encoding);
    // Every byte below 0x20, above 0x7E or in forbidden becomes escape and two
    // hex digits; a space becomes space.
    static System::ArrayOf<uint8_t>* Encode(System::ArrayOf<uint8_t>* input, uint8_t escapeChar,
                                            uint8_t space, System::ArrayOf<uint8_t>* forbidden);
    // escape with two bytes after it becomes the byte of the pair; space
    // becomes 0x20; anything else stays.
    static System::ArrayOf<uint8_t>* Decode(System::ArrayOf<uint8_t>* input, uint8_t escapeChar,
                                            uint8_t space);
    // A pair with a byte that is no hex digit and not below 16 gives '?'.
    static uint8_t Hex2Byte(System::ArrayOf<uint8_t>* b, int32_t offset);

    TAVIX_MANAGED_MEMBERS(WWW_TRANSCODER_MEMBERS)
};

// The encoding of the fixed texts of web requests (ASCII).
System::Text::Encoding* WWWDefaultEncoding();

// The header and media type of a URL-encoded form.
constexpr const char* kContentTypeHeader = "Content-Type";
constexpr const char* kFormMediaType = "application/x-www-form-urlencoded";
}  // namespace TavixEngine
