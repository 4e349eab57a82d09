/*
 * Exercises the binary readers and writers, the memory and file streams, Base64, and the
 * conversion between numbers and text. Most checks are round trips: a value is written or encoded,
 * read back and compared with the original. The rest feed in damaged or unusual input and look at
 * the failure, either as the full name of the managed exception, taken by the local ThrownClass,
 * or as a false result from a TryParse call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemConvert.h"
#include "Kits/ClassLibrary/SystemIO.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"

namespace
{
using System::String;
using namespace System::IO;

// The full name of the class of the exception the call raises, or "".
template <class F>
std::string ThrownClass(F&& call)
{
    // The inner call is qualified because the unqualified name would find this template itself,
    // which returns a string.
    ScriptingClass* klass = ClassLibraryTests::ThrownClass(call);
    return klass != nullptr ? System::TypeFullName(klass) : std::string();
}

std::vector<uint8_t> Bytes(MemoryStream* stream)
{
    System::ArrayOf<uint8_t>* bytes = stream->ToArray();
    return std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->get_Length());
}

TEST(BinaryWriter, LittleEndianNumbersAndLengthPrefixedTexts)
{
    auto* stream = New<MemoryStream>();
    auto* writer = New<BinaryWriter>(stream);
    writer->Write(int32_t{-2});
    writer->Write(true);
    writer->Write(String::New(std::string(200, 'a').c_str()));
    std::vector<uint8_t> bytes = Bytes(stream);
    // 4 bytes for the integer, 1 for the boolean, 2 for the length of the text and 200 for its
    // characters. An ASSERT, since the next check reads the first seven bytes.
    ASSERT_EQ(bytes.size(), 4u + 1u + 2u + 200u);
    // -2 is FE FF FF FF with the lowest byte first. The length goes out seven bits at a time, low
    // bits first, with the top bit set while more follow: 200 = 72 + 1 * 128, so 0x48 | 0x80 =
    // 0xC8 and then 0x01.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 1, 0xC8, 0x01}));

    writer->Write(1.5f);
    writer->Write(-0.25);
    writer->Write(String::New("\xC3\xA9"));  // two UTF-8 bytes
    // The reader works on a copy of the bytes in a stream of its own, which starts at position 0,
    // and has to read in the order of the writes.
    auto* reader = New<BinaryReader>(New<MemoryStream>(stream->ToArray()));
    EXPECT_EQ(reader->ReadInt32(), -2);
    EXPECT_TRUE(reader->ReadBoolean());
    EXPECT_EQ(reader->ReadString()->get_Length(), 200);
    EXPECT_EQ(reader->ReadSingle(), 1.5f);
    EXPECT_EQ(reader->ReadDouble(), -0.25);
    EXPECT_EQ(reader->ReadString()->ToUTF8(), "\xC3\xA9");
    // All that was written has been consumed, so one more byte is past the end.
    EXPECT_EQ(ThrownClass([&] { reader->ReadByte(); }), "System.IO.EndOfStreamException");
}

TEST(BinaryReader, DamagedLengthsFailWithoutReadingPastTheStream)
{
    auto read = [](std::vector<uint8_t> bytes)
    {
        auto* array = System::ArrayOf<uint8_t>::New(int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), array->Data());
        return ThrownClass([&] { New<BinaryReader>(New<MemoryStream>(array))->ReadString(); });
    };
    // Five bytes of seven bits give 2147483647, a valid length that the single byte left cannot
    // fill.
    EXPECT_EQ(read({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'}), "System.IO.EndOfStreamException");
    // The fifth byte may add only bits 28 to 30; 0x0F also sets bit 31, which no positive int32_t
    // has.
    EXPECT_EQ(read({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "System.FormatException");
    // The fifth byte still announces another one, and a 32-bit length never needs a sixth.
    EXPECT_EQ(read({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "System.FormatException");
    EXPECT_EQ(read({3, 'a'}), "System.IO.EndOfStreamException");
}

TEST(MemoryStream, ReadsFromItsPositionAndRefusesUseWhenClosed)
{
    auto* stream = New<MemoryStream>();
    for (uint8_t b : {1, 2, 3})
        stream->WriteByte(b);
    EXPECT_EQ(stream->ReadByte(), -1);  // the writes moved the position to the end
    stream->set_Position(1);
    EXPECT_EQ(stream->ReadByte(), 2);
    // The stream holds three bytes, so 3 is its end and 4 lies beyond it.
    EXPECT_EQ(ThrownClass([&] { stream->set_Position(4); }), "System.ArgumentOutOfRangeException");
    stream->Close();
    EXPECT_EQ(ThrownClass([&] { stream->ReadByte(); }), "System.ObjectDisposedException");
}

TEST(FileStream, WritesReadsAndReplacesFiles)
{
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters in place.
    char folderTemplate[] = "/tmp/tavix-streams-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    String* nested = String::New((folder + "/a/b").c_str());
    DirectoryCreate(nested);
    DirectoryCreate(nested);  // an existing folder is kept
    String* path = String::New((folder + "/a/b/f.bin").c_str());
    String* other = String::New((folder + "/a/g.bin").c_str());
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(PathGetDirectoryName(path)->ToUTF8(), folder + "/a/b");

    auto* file = New<FileStream>(other, FileMode::Create);
    New<BinaryWriter>(file)->Write(int32_t{7});
    file->Close();
    file->Close();  // twice is harmless
    // Moves g.bin to the name f.bin: the source is gone afterwards and its four bytes are read
    // back from the new path. The target did not exist before.
    FileReplace(other, path);
    EXPECT_FALSE(FileExists(other));
    auto* in = New<FileStream>(path, FileMode::Open);
    EXPECT_EQ(in->get_Length(), 4);
    EXPECT_EQ(New<BinaryReader>(in)->ReadInt32(), 7);
    in->Close();
    EXPECT_EQ(ThrownClass([&] { in->ReadByte(); }), "System.ObjectDisposedException");
    EXPECT_EQ(ThrownClass([&] { New<FileStream>(other, FileMode::Open); }),
              "System.IO.IOException");
    FileDelete(path);
    FileDelete(path);  // a missing file is no error
    EXPECT_FALSE(FileExists(path));
    // From the inside out, as a folder can only be removed once it is empty.
    std::remove((folder + "/a/b").c_str());
    std::remove((folder + "/a").c_str());
    std::remove(folder.c_str());
}

TEST(Base64, DecodesWhatItEncodesAndRefusesOtherText)
{
    // Lengths 0 to 4 cover each padding case: one byte over a group of three ends in two padding
    // signs, two bytes over in one.
    for (const char* text : {"", "f", "fo", "foo", "foob", "\xFF\x00\x80"})
    {
        std::string bytes(text);
        auto* array = System::ArrayOf<uint8_t>::New(int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), array->Data());
        System::ArrayOf<uint8_t>* back =
            System::ConvertFromBase64String(System::ConvertToBase64String(array));
        EXPECT_EQ(std::string(back->Data(), back->Data() + back->get_Length()), bytes);
    }
    // White space is skipped. The eight characters left form two groups, the second with two
    // padding signs, which gives 3 + 1 = 4 bytes.
    EXPECT_EQ(System::ConvertFromBase64String(String::New(" Zm9v\nYg== "))->get_Length(), 4);
    // In turn: an incomplete group, a stray padding sign after a full group, a single data
    // character (6 bits, less than a byte), padding before data, and a character outside the
    // alphabet.
    for (const char* bad : {"Zm9", "Zm9v=", "Z===", "Zm=v", "Zm9v!A=="})
        EXPECT_EQ(ThrownClass([&] { System::ConvertFromBase64String(String::New(bad)); }),
                  "System.FormatException")
            << bad;
}

TEST(FloatingPointTexts, ReadBackExactlyInEveryNumberStyle)
{
    for (double value : {0.1, 1.0 / 3.0, -2.5e-300, 1e21, 123456789.125, -0.0})
    {
        double back = 1;
        EXPECT_TRUE(System::DoubleTryParse(System::DoubleToText(value), back));
        EXPECT_EQ(back, value);
        // -0.0 == 0.0 holds, so only the sign bit shows whether the minus survived the text.
        EXPECT_EQ(std::signbit(back), std::signbit(value));
    }
    // About the largest finite float, and a value that rounds to the smallest one above zero,
    // stand for the two ends of the range.
    for (float value : {0.1f, 3.4028235e38f, 1e-45f})
    {
        float back = 1;
        EXPECT_TRUE(System::SingleTryParse(System::SingleToText(value), back));
        EXPECT_EQ(back, value);
    }
    EXPECT_EQ(System::SingleToText(1.5f)->ToUTF8(), "1.5");
    EXPECT_EQ(System::DoubleToText(1e21)->ToUTF8(), "1E+21");

    struct Row
    {
        const char* text;
        bool parsed;
        double value;
    };
    // Accepted are group commas, parentheses or a trailing minus for negative numbers, a currency
    // sign and a missing integer part. A number too large for a double, such as 1e999, is a
    // failure and not infinity.
    const Row rows[] = {
        {" 1,234.5 ", true, 1234.5},
        {"(3)", true, -3},
        {"4-", true, -4},
        {"\xC2\xA4 2", true, 2},
        {".5e1", true, 5},
        {"Infinity", true, INFINITY},
        {"1e", false, 0},
        {"", false, 0},
        {"1.2.3", false, 0},
        {"(3", false, 0},
        {"--1", false, 0},
        {"1e999", false, 0},
        {",1", false, 0},
        {"12abc", false, 0},
    };
    for (const Row& row : rows)
    {
        // Starts at a value that no row expects, so a failed parse has to store 0 itself.
        double value = -1;
        EXPECT_EQ(System::DoubleTryParse(String::New(row.text), value), row.parsed) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
    float single = -1;
    // 1e39 would fit a double but exceeds the float maximum of about 3.4e38.
    EXPECT_FALSE(System::SingleTryParse(String::New("1e39"), single));
    EXPECT_EQ(single, 0.0f);
    int32_t integer = -1;
    // One below INT32_MIN; the next line takes INT32_MIN itself, with white space around it.
    EXPECT_FALSE(System::Int32TryParse(String::New("-2147483649"), integer));
    EXPECT_TRUE(System::Int32TryParse(String::New(" -2147483648 "), integer));
    EXPECT_EQ(integer, INT32_MIN);
}
}  // namespace
