// Web forms and the URL codec: bodies that split back into their fields,
// escapes in both directions, and the boundary's draws from the engine's
// random sequence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GameCode/Random.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/WWWForm.h"

namespace
{
using ScriptingAPITests::Text;
using System::ArrayOf;
using System::String;
using System::Text::Encoding;
using TavixEngine::WWWForm;
using TavixEngine::WWWTranscoder;
using Bytes = ArrayOf<uint8_t>;

// Text cases go into managed byte arrays, through the encoder or decoder, and come back as
// std::string so that whole results can be compared. The form tests read a finished body, cut it
// at its separators and decode the pieces with the same helpers. Creating a form advances the
// engine's global random state, so the boundary test saves that state first and puts it back
// before its checks.
Bytes* MakeBytes(const std::string& text)
{
    auto* bytes = Bytes::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        bytes->Data()[i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

// The length is passed along, so zero bytes inside the array survive; stopping at a terminator
// would cut the control-byte cases short.
std::string Str(Bytes* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()),
                       static_cast<size_t>(bytes->get_Length()));
}

std::string Encoded(const std::string& text)
{
    return Str(WWWTranscoder::URLEncode(MakeBytes(text)));
}

std::string Decoded(const std::string& text)
{
    return Str(WWWTranscoder::Decode(MakeBytes(text), '%', '+'));
}

// Starts with one empty piece, so n separators give n + 1 pieces. "user+name=" therefore splits
// into "user+name" and "", which keeps a field with an empty value at two parts.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces(1);
    for (char c : text)
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    return pieces;
}

TEST(WWWTranscoder, EncodesSpacesControlBytesAndFormSeparators)
{
    // A two-byte UTF-8 letter becomes two escapes, one for each byte. The control-byte row gives
    // its length of 3 because a plain literal would end at the leading zero.
    struct Case
    {
        std::string in, out;
    } cases[] = {
        {"a b", "a+b"},
        {"\xC3\xA9", "%C3%A9"},
        {"a&b=c+d%e", "a%26b%3Dc%2Bd%25e"},
        {"Az09*-._", "Az09*-._"},
        {std::string("\0\x1F\x7F", 3), "%00%1F%7F"},
        {"/?#", "%2F%3F%23"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encoded(c.in), c.out) << c.in;
}

TEST(WWWTranscoder, EveryByteComesBackThroughDecode)
{
    std::string all;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string encoded = Encoded(all);
    for (char c : encoded)
    {
        // The range is printable ASCII without the space. Where char is signed, a raw byte of 0x80
        // or more is negative and fails the lower bound.
        EXPECT_GE(c, 0x21);
        EXPECT_LE(c, 0x7E);
        // A form body separates its fields with these two characters, so an unescaped one would
        // break a field apart.
        EXPECT_NE(c, '&');
        EXPECT_NE(c, '=');
    }
    EXPECT_EQ(Decoded(encoded), all);
}

TEST(WWWTranscoder, DecodesBadAndShortEscapesWithoutFailing)
{
    // An escape with fewer than two characters after it stays as it is, while one with a bad digit
    // becomes a single "?" and uses up all three characters. In "%%41" the first escape takes "%4"
    // as its digits, fails, and leaves "1". The last row expects raw bytes 1 and 2 to count as
    // digits: 1 * 16 + 2 = 0x12.
    struct Case
    {
        std::string in, out;
    } cases[] = {
        {"%41", "A"},
        {"%4", "%4"},
        {"x%4", "x%4"},
        {"%", "%"},
        {"%g1", "?"},
        {"%1g", "?"},
        {"%e9", "\xE9"},
        {"+", " "},
        {"a+%2B", "a +"},
        {"%%41", "?1"},
        {std::string("%\x01\x02", 3), "\x12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decoded(c.in), c.out) << c.in;
}

TEST(WWWTranscoder, URLDecodeMakesNonASCIICharactersQuestionMarksFirst)
{
    // The literal é is replaced before any unescaping, whereas "%C3%A9" is plain ASCII at that
    // point and still decodes to é.
    EXPECT_EQ(
        Text(WWWTranscoder::URLDecode(String::New("caf\xC3\xA9+%C3%A9"), Encoding::get_UTF8())),
        "caf? \xC3\xA9");
    // The single byte E9 is é in ISO-8859-1; Text hands it back as UTF-8, hence two bytes.
    EXPECT_EQ(Text(WWWTranscoder::URLDecode(String::New("%E9"),
                                            Encoding::GetEncoding(String::New("ISO-8859-1")))),
              "\xC3\xA9");
}

TEST(WWWForm, BodySplitsBackIntoItsFields)
{
    auto* form = New<WWWForm>();
    std::string odd;
    // Zero is left out because c_str() would end the text there, and bytes from 128 up are not
    // valid UTF-8 on their own.
    for (int b = 1; b < 128; ++b)
        odd += static_cast<char>(b);
    form->AddField(String::New("user name"), String::New("a&b=c"));
    form->AddField(String::New("n\xC3\xA9"), -5);
    // With its own encoding this é is sent as the one byte %E9, while the same letter in the field
    // name above takes the two bytes %C3%A9.
    form->AddField(String::New("latin"), String::New("\xC3\xA9"),
                   Encoding::GetEncoding(String::New("iso-8859-1")));
    // A repeated name adds a second field; it neither replaces nor merges with the first.
    form->AddField(String::New("user name"), String::New(""));
    form->AddField(String::New("bytes"), String::New(odd.c_str()));
    std::string body = Str(form->get_data());
    EXPECT_EQ(body.substr(0, body.find("&bytes=")),
              "user+name=a%26b%3Dc&n%C3%A9=-5&latin=%E9&user+name=");

    std::vector<std::pair<std::string, std::string>> fields;
    // Splitting comes before decoding. Decoded first, the value "a%26b%3Dc" would bring its own &
    // and = into the split.
    for (const std::string& pair : Split(body, '&'))
    {
        std::vector<std::string> parts = Split(pair, '=');
        // An assertion rather than an expectation, because parts[1] is read next.
        ASSERT_EQ(parts.size(), 2u) << pair;
        fields.emplace_back(Decoded(parts[0]), Decoded(parts[1]));
    }
    using F = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(fields, (F{{"user name", "a&b=c"},
                         {"n\xC3\xA9", "-5"},
                         {"latin", "\xE9"},
                         {"user name", ""},
                         {"bytes", odd}}));
    // Reading the body does not use up the fields, so a second read gives the same bytes.
    EXPECT_EQ(Str(form->get_data()), body);
}

TEST(WWWForm, EmptyFormHasNoBodyAndTheFormMediaType)
{
    auto* form = New<WWWForm>();
    EXPECT_EQ(form->get_data()->get_Length(), 0);
    TavixEngine::StringDictionary* headers = form->get_headers();
    ASSERT_EQ(headers->get_Count(), 1);
    EXPECT_EQ(Text(headers->get_Item(String::New("Content-Type"))),
              "application/x-www-form-urlencoded");
    // Each call builds a new dictionary, so an entry added to one result does not show up in the
    // next.
    headers->set_Item(String::New("X-Extra"), String::New("1"));
    EXPECT_NE(form->get_headers(), headers);
    EXPECT_EQ(form->get_headers()->get_Count(), 1);
}

TEST(WWWForm, NullValueFailsAfterTheNameIsKept)
{
    auto* form = New<WWWForm>();
    EXPECT_EQ(ScriptingAPITests::ThrownClass([&] { form->AddField(String::New("a"), nullptr); }),
              "System.ArgumentNullException");
    // The name is stored before the value is looked at, so the failed call leaves one name and no
    // data.
    EXPECT_EQ(form->fieldNames->get_Count(), 1);
    EXPECT_EQ(form->formData->get_Count(), 0);
}

TEST(WWWForm, TwoFormsDrawEightyValuesForTheirBoundaries)
{
    RandomState* state = GetGlobalRandomState();
    const RandomState saved = *state;
    *state = MakeRandomState(12345);
    // A private copy is advanced beside the real state, so both should end at the same point.
    RandomState expected = *state;
    std::string firstExpected;
    // Each form takes 40 draws. The characters of the first 40 are kept for comparison; the other
    // 40 only move the copy on.
    for (int i = 0; i < 80; ++i)
    {
        // The draw gives 48 to 109, and the two jumps skip the punctuation between digits,
        // capitals and small letters. 58 becomes 65 'A'; 84 becomes 91 and then 97 'a'; 109 ends
        // at 122 'z'. The second test must see the already shifted value.
        uint32_t n = 48 + NextRandom(expected) % 62;
        if (n >= 58)
            n += 7;
        if (n >= 91)
            n += 6;
        if (i < 40)
            firstExpected += static_cast<char>(n);
    }
    auto* first = New<WWWForm>();
    // Created only for its 40 draws; the result is not needed.
    New<WWWForm>();
    // Copied before the saved state goes back, since the pointer refers to the live global state.
    RandomState after = *state;
    *state = saved;
    EXPECT_EQ(Str(first->boundary), firstExpected);
    for (char c : firstExpected)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_EQ(after.x, expected.x);
    EXPECT_EQ(after.w, expected.w);
}
}  // namespace
