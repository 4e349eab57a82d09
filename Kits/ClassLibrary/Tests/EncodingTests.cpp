/*
 * Checks text encodings found by name or by property, in both directions, and the growth of a
 * memory stream. Str and MakeBytes move raw bytes between std::string and managed arrays, so
 * expected results can be written as literals.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemIO.h"
#include "Kits/ClassLibrary/SystemText.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"

namespace
{
using ClassLibraryTests::ThrownClass;
using System::ArrayOf;
using System::String;
using System::Text::Encoding;

std::string Str(ArrayOf<uint8_t>* bytes)
{
    // Built from pointer and length, so zero bytes and invalid UTF-8 come through unchanged.
    return std::string(reinterpret_cast<const char*>(bytes->Data()),
                       static_cast<size_t>(bytes->get_Length()));
}

ArrayOf<uint8_t>* MakeBytes(const std::string& text)
{
    auto* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    // The cast keeps the bits of bytes above 0x7F, even where char is signed.
    for (size_t i = 0; i < text.size(); ++i)
        bytes->Data()[i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

Encoding* Named(const char* name)
{
    return Encoding::GetEncoding(String::New(name));
}

TEST(Encoding, NamesFindTheirCodePageInAnyCase)
{
    struct Case
    {
        const char* name;
        int32_t codePage;
    } cases[] = {{"UTF-8", 65001}, {"utf-8", 65001},      {"US-ASCII", 20127},
                 {"ascii", 20127}, {"ISO-8859-1", 28591}, {"Iso-8859-1", 28591}};
    for (const Case& c : cases)
        EXPECT_EQ(Named(c.name)->get_CodePage(), c.codePage) << c.name;
    // Compares pointers: a name must yield the same object as the property.
    EXPECT_EQ(Named("utf-8"), Encoding::get_UTF8());
    EXPECT_EQ(Named("us-ascii"), Encoding::get_ASCII());
    EXPECT_EQ(ThrownClass([] { Named("klingon"); }),
              System::ArgumentException::GetScriptingClassStatic());
    // A trailing space is not trimmed, so the name is unknown.
    EXPECT_EQ(ThrownClass([] { Named("utf-8 "); }),
              System::ArgumentException::GetScriptingClassStatic());
}

TEST(Encoding, EachCodePageConvertsBothWays)
{
    // "aé€" as UTF-8.
    String* text = String::New("a\xC3\xA9\xE2\x82\xAC");
    // One question mark for each character that does not fit, not for each UTF-8 byte.
    EXPECT_EQ(Str(Encoding::get_ASCII()->GetBytes(text)), "a??");
    // é is U+00E9 and fits one byte; € is U+20AC and does not.
    EXPECT_EQ(Str(Named("iso-8859-1")->GetBytes(text)), "a\xE9?");
    EXPECT_EQ(Str(Encoding::get_UTF8()->GetBytes(text)), "a\xC3\xA9\xE2\x82\xAC");

    ArrayOf<uint8_t>* bytes = MakeBytes("a\xC3\xA9");
    EXPECT_EQ(Encoding::get_ASCII()->GetString(bytes)->ToUTF8(), "a??");
    // Each byte becomes the character of the same number, U+00C3 and U+00A9, which take two bytes
    // each in UTF-8.
    EXPECT_EQ(Named("iso-8859-1")->GetString(bytes)->ToUTF8(), "a\xC3\x83\xC2\xA9");
    EXPECT_EQ(Encoding::get_UTF8()->GetString(bytes)->ToUTF8(), "a\xC3\xA9");
    EXPECT_EQ(Encoding::get_UTF8()->GetString(bytes, 1, 2)->ToUTF8(), "\xC3\xA9");
    // Start 2 plus count 2 passes the length 3.
    EXPECT_EQ(ThrownClass([&] { Encoding::get_UTF8()->GetString(bytes, 2, 2); }),
              System::ArgumentOutOfRangeException::GetScriptingClassStatic());
}

TEST(MemoryStream, GrowsPastItsCapacityAndKeepsEveryByte)
{
    auto* stream = New<System::IO::MemoryStream>(2);
    stream->WriteByte('a');
    // Takes five bytes from offset 1, leaving out x and y, and outgrows the capacity of 2.
    stream->Write(MakeBytes("xbcdefy"), 1, 5);
    stream->WriteByte('g');
    EXPECT_EQ(Str(stream->ToArray()), "abcdefg");
    EXPECT_EQ(stream->get_Length(), 7);
    // Only a lower bound, so the growth step is free to change.
    EXPECT_GE(stream->get_Capacity(), 7);
    EXPECT_EQ(ThrownClass([&] { stream->Write(MakeBytes("ab"), 1, 2); }),
              System::ArgumentOutOfRangeException::GetScriptingClassStatic());
    EXPECT_EQ(Str(New<System::IO::MemoryStream>(0)->ToArray()), "");
}
}  // namespace
