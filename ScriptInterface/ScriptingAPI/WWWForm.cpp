/*
 * Builds the body of an HTTP POST from named text fields and holds the percent codec under it.
 * AddField keeps names as text and values as bytes in two parallel lists; get_data walks them by
 * index and runs both halves of a pair through URLEncode. URLDecode goes the other way: text to
 * bytes, escapes undone, then bytes read in the caller's encoding. Both directions share '%' as
 * the escape and '+' for a space, so a change to one must be matched in the other.
 */
#include "ScriptInterface/ScriptingAPI/WWWForm.h"

#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemIO.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace TavixEngine
{
namespace
{
using System::ArrayOf;
using System::String;
using System::IO::MemoryStream;
using System::Text::Encoding;
using Bytes = ArrayOf<uint8_t>;

constexpr int32_t kBoundaryLength = 40;
constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr uint8_t kURLEscape = '%';
constexpr uint8_t kURLSpace = '+';
// Printable bytes that a form escapes: all but letters, digits and "*-._".
constexpr const char* kURLForbidden = "!\"#$%&'()+,/:;<=>?@[\\]^`{|}~";
constexpr const char* kPairSeparator = "&";
constexpr const char* kValueSeparator = "=";

Bytes* ASCIIBytes(const char* text)
{
    return WWWDefaultEncoding()->GetBytes(String::New(text));
}

// Made once: the hex digit table and the forbidden set.
struct TranscoderTables
{
    // Encode indexes this by a value from 0 to 15, so the digits must stay in ascending order.
    Bytes* hexDigits = ASCIIBytes(kHexDigits);
    // Holding '%' and '+' here lets literal ones survive a round trip, as "%25" and "%2B"; holding
    // '&' and '=' keeps field text from reading as a separator.
    Bytes* forbidden = ASCIIBytes(kURLForbidden);
};

TranscoderTables& Tables()
{
    // Kept in static storage, which the collector scans.
    static TranscoderTables tables;
    return tables;
}

bool Contains(const Bytes* set, uint8_t b)
{
    for (int32_t i = 0; i < set->get_Length(); ++i)
        if (set->Data()[i] == b)
            return true;
    return false;
}
}  // namespace

Encoding* WWWDefaultEncoding()
{
    return Encoding::get_ASCII();
}

void WWWForm::ctor()
{
    formData = New<System::Collections::Generic::List<Bytes*>>();
    fieldNames = New<System::Collections::Generic::List<String*>>();
    boundary = Bytes::New(kBoundaryLength);
    for (int32_t i = 0; i < kBoundaryLength; ++i)
    {
        // 48-109 spread over the digits and both letter cases.
        int32_t n = Random::RandomRangeInt(48, 110);
        // Two shifts close the gaps in ASCII, and the second tests the already shifted number, so
        // their order matters: 57 stays '9', 58 becomes 65 'A', 84 becomes 91 and then 97 'a', 109
        // becomes 116 and then 122 'z'.
        if (n >= 58)
            n += 7;
        if (n >= 91)
            n += 6;
        boundary->Data()[i] = static_cast<uint8_t>(n);
    }
}

void WWWForm::AddField(String* fieldName, String* value)
{
    AddField(fieldName, value, Encoding::get_UTF8());
}

void WWWForm::AddField(String* fieldName, String* value, Encoding* encoding)
{
    fieldNames->Add(fieldName);
    // The value turns into bytes here, so get_data can escape it without knowing which encoding
    // the caller chose.
    formData->Add(encoding->GetBytes(value));
}

void WWWForm::AddField(String* fieldName, int32_t value)
{
    AddField(fieldName, String::New(std::to_string(value).c_str()));
}

StringDictionary* WWWForm::get_headers()
{
    auto* headers = New<StringDictionary>();
    // Names the format that get_data writes, so the two must change together.
    headers->set_Item(String::New(kContentTypeHeader), String::New(kFormMediaType));
    return headers;
}

Bytes* WWWForm::get_data()
{
    Bytes* pairSeparator = ASCIIBytes(kPairSeparator);
    Bytes* valueSeparator = ASCIIBytes(kValueSeparator);
    auto* stream = New<MemoryStream>(1024);
    for (int32_t i = 0; i < formData->get_Count(); ++i)
    {
        Bytes* name =
            WWWTranscoder::URLEncode(Encoding::get_UTF8()->GetBytes(fieldNames->get_Item(i)));
        Bytes* value = WWWTranscoder::URLEncode(formData->get_Item(i));
        // Written before each pair but the first, which leaves no trailing '&'. A single field "a
        // b" with 5 gives "a+b=5"; a form without fields gives an empty array.
        if (i > 0)
            stream->Write(pairSeparator, 0, pairSeparator->get_Length());
        stream->Write(name, 0, name->get_Length());
        stream->Write(valueSeparator, 0, valueSeparator->get_Length());
        stream->Write(value, 0, value->get_Length());
    }
    return stream->ToArray();
}

Bytes* WWWTranscoder::URLEncode(Bytes* toEncode)
{
    return Encode(toEncode, kURLEscape, kURLSpace, Tables().forbidden);
}

String* WWWTranscoder::URLDecode(String* toDecode, Encoding* encoding)
{
    // Escapes stand for bytes, not characters, so they are undone before the encoding is applied:
    // "%C3%A9" becomes two bytes that UTF-8 reads as one character.
    Bytes* decoded = Decode(WWWDefaultEncoding()->GetBytes(toDecode), kURLEscape, kURLSpace);
    return encoding->GetString(decoded, 0, decoded->get_Length());
}

Bytes* WWWTranscoder::Encode(Bytes* input, uint8_t escapeChar, uint8_t space, Bytes* forbidden)
{
    const Bytes* hex = Tables().hexDigits;
    auto* stream = New<MemoryStream>(input->get_Length() * 2);
    for (int32_t i = 0; i < input->get_Length(); ++i)
    {
        uint8_t b = input->Data()[i];
        // A space passes both range tests below and is not in the forbidden set, so without this
        // branch it would be copied as it is.
        if (b == ' ')
            stream->WriteByte(space);
        else if (b < 0x20 || b > 0x7E || Contains(forbidden, b))
        {
            stream->WriteByte(escapeChar);
            // High half first: 0xE9 gives 14 and 9, written as "%E9".
            stream->WriteByte(hex->Data()[b >> 4]);
            stream->WriteByte(hex->Data()[b & 0x0F]);
        }
        else
            stream->WriteByte(b);
    }
    return stream->ToArray();
}

Bytes* WWWTranscoder::Decode(Bytes* input, uint8_t escapeChar, uint8_t space)
{
    int32_t length = input->get_Length();
    auto* stream = New<MemoryStream>(length);
    for (int32_t i = 0; i < length;)
    {
        uint8_t b = input->Data()[i];
        if (b == space)
        {
            stream->WriteByte(' ');
            i += 1;
        }
        else if (b == escapeChar && i + 2 < length)
        {
            stream->WriteByte(Hex2Byte(input, i + 1));
            i += 3;
        }
        else
        {
            stream->WriteByte(b);
            i += 1;
        }
    }
    return stream->ToArray();
}

uint8_t WWWTranscoder::Hex2Byte(Bytes* b, int32_t offset)
{
    uint8_t result = 0;
    for (int32_t i = offset; i < offset + 2; ++i)
    {
        result = static_cast<uint8_t>(result * 16);
        int digit = (*b)[i];
        if (digit >= '0' && digit <= '9')
            digit -= '0';
        else if (digit >= 'A' && digit <= 'F')
            digit -= 'A' - 10;
        else if (digit >= 'a' && digit <= 'f')
            digit -= 'a' - 10;
        // Catches what no branch above converted, such as 'G' (71). Decode still skips the whole
        // triple, so "%G1" yields a single '?'. A good pair like "4a" gives 4 * 16 + 10 = 74.
        if (digit > 15)
            return '?';
        result = static_cast<uint8_t>(result + digit);
    }
    return result;
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::WWWForm, "TavixEngine", "TavixEngine", "WWWForm",
                                 WWW_FORM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::WWWTranscoder, "TavixEngine", "TavixEngine",
                                 "WWWTranscoder", WWW_TRANSCODER_MEMBERS);
