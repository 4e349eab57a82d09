/*
 * Checks conversions of boxed values and strings to numbers, booleans and Base64, then the
 * unsigned parser and URI resolution. Most tests walk a table of inputs and print the row's name
 * or text on failure. Box makes the runtime objects, and the small class helpers name the
 * exceptions that ThrownClass results are compared with.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Kits/ClassLibrary/SystemConvert.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ClassLibrary/SystemUri.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"

namespace
{
using ClassLibraryTests::ThrownClass;
using System::Object;
using System::String;

// The runtime class is chosen from T, so the literal's C++ type decides what is tested: Box(2.5)
// is a double, while Box<int64_t>(7) needs the explicit type to avoid boxing an int.
template <typename T>
Object* Box(T value)
{
    return ScriptRuntimeBox(ScriptingClassOfType<T>(), &value);
}

ScriptingClass* Overflow()
{
    return System::OverflowException::GetScriptingClassStatic();
}
ScriptingClass* Format()
{
    return System::FormatException::GetScriptingClassStatic();
}
ScriptingClass* Cast()
{
    return System::InvalidCastException::GetScriptingClassStatic();
}

TEST(Convert, NumbersConvertByValueOrRaise)
{
    // Each input is converted to both widths, since a value can fit one and overflow the other:
    // 70000 is a valid Int32 but exceeds the UInt16 limit of 65535. The halves round to the even
    // neighbour, 2.5 to 2 and 3.5 to 4. The array made by Split stands for an object that has no
    // conversion.
    struct Case
    {
        const char* name;
        Object* value;
        int64_t int32;  // the result, or INT64_MIN with int32Error
        ScriptingClass* int32Error;
        int64_t uint16;
        ScriptingClass* uint16Error;
    } cases[] = {
        {"null", nullptr, 0, nullptr, 0, nullptr},
        {"true", Box(true), 1, nullptr, 1, nullptr},
        {"int64 7", Box<int64_t>(7), 7, nullptr, 7, nullptr},
        {"int64 70000", Box<int64_t>(70000), 70000, nullptr, 0, Overflow()},
        {"int64 -1", Box<int64_t>(-1), -1, nullptr, 0, Overflow()},
        {"int64 2^31", Box<int64_t>(int64_t(1) << 31), 0, Overflow(), 0, Overflow()},
        {"double 2.5", Box(2.5), 2, nullptr, 2, nullptr},
        {"double 3.5", Box(3.5), 4, nullptr, 4, nullptr},
        {"double -0.4", Box(-0.4), 0, nullptr, 0, nullptr},
        {"double 1e20", Box(1e20), 0, Overflow(), 0, Overflow()},
        {"string 12", String::New(" 12 "), 12, nullptr, 12, nullptr},
        {"string x", String::New("x"), 0, Format(), 0, Format()},
        {"string 65536", String::New("65536"), 65536, nullptr, 0, Overflow()},
        {"other object", String::New("a")->Split(u','), 0, Cast(), 0, Cast()},
    };
    for (const Case& c : cases)
    {
        // The result is compared just for rows without an expected error, because calling the
        // conversion outside ThrownClass would let the exception escape the loop.
        if (c.int32Error == nullptr)
        {
            EXPECT_EQ(System::ConvertToInt32(c.value), c.int32) << c.name;
        }
        // Runs for successful rows too: their expected class is null, which is what ThrownClass
        // gives when nothing is raised.
        EXPECT_EQ(ThrownClass([&] { System::ConvertToInt32(c.value); }), c.int32Error) << c.name;
        if (c.uint16Error == nullptr)
        {
            EXPECT_EQ(System::ConvertToUInt16(c.value), c.uint16) << c.name;
        }
        EXPECT_EQ(ThrownClass([&] { System::ConvertToUInt16(c.value); }), c.uint16Error) << c.name;
    }
}

// UINT64_MAX does not fit a signed 64-bit integer and a double cannot hold it exactly, so a detour
// through either type would fail here. The text ending in 616 is one above the maximum and must
// overflow rather than wrap to 0. A fraction in text is a format error, not something to round.
TEST(Convert, UInt64KeepsEveryBitOfLargeValues)
{
    EXPECT_EQ(System::ConvertToUInt64(Box<uint64_t>(UINT64_MAX)), UINT64_MAX);
    EXPECT_EQ(System::ConvertToUInt64(Box<int64_t>(INT64_MAX)), uint64_t(INT64_MAX));
    EXPECT_EQ(System::ConvertToUInt64(String::New("18446744073709551615")), UINT64_MAX);
    EXPECT_EQ(System::ConvertToUInt64(nullptr), 0u);
    EXPECT_EQ(ThrownClass([] { System::ConvertToUInt64(Box<int64_t>(-1)); }), Overflow());
    EXPECT_EQ(ThrownClass([] { System::ConvertToUInt64(String::New("18446744073709551616")); }),
              Overflow());
    EXPECT_EQ(ThrownClass([] { System::ConvertToUInt64(String::New("1.5")); }), Format());
}

TEST(Convert, BooleansFromValuesAndTexts)
{
    EXPECT_FALSE(System::ConvertToBoolean(nullptr));
    EXPECT_TRUE(System::ConvertToBoolean(Box(true)));
    // Numbers other than 1 count as true as well. Texts are matched without regard to case or
    // outer spaces, but "yes" is not accepted.
    EXPECT_TRUE(System::ConvertToBoolean(Box<int64_t>(2)));
    EXPECT_FALSE(System::ConvertToBoolean(Box(0.0)));
    EXPECT_TRUE(System::ConvertToBoolean(String::New(" TRUE ")));
    EXPECT_FALSE(System::ConvertToBoolean(String::New("false")));
    EXPECT_EQ(ThrownClass([] { System::ConvertToBoolean(String::New("yes")); }), Format());
    EXPECT_EQ(ThrownClass([] { System::ConvertToBoolean(String::New("a")->Split(u',')); }), Cast());
}

// The inputs cover zero, one and two padding signs. The bytes FB FF split into the six-bit values
// 62, 63 and 60, which gives "+/8=" and so reaches both non-alphanumeric signs of the alphabet.
TEST(Convert, Base64PadsToWholeGroups)
{
    struct Case
    {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF", "+/8="},
    };
    for (const Case& c : cases)
    {
        auto* bytes = System::ArrayOf<uint8_t>::New(int32_t(c.bytes.size()));
        // The cast matters for the row with bytes above 7F: where char is signed, FB is a negative
        // number until it is converted to 251.
        for (size_t i = 0; i < c.bytes.size(); ++i)
            (*bytes)[int32_t(i)] = uint8_t(c.bytes[i]);
        EXPECT_EQ(System::ConvertToBase64String(bytes)->ToUTF8(), c.text) << c.text;
    }
    EXPECT_EQ(ThrownClass([] { System::ConvertToBase64String(nullptr); }),
              System::ArgumentNullException::GetScriptingClassStatic());
}

// A minus sign alone is not an error: "-0" parses to 0, while "-1" is a well-formed number outside
// the range and so reports overflow instead of not-a-number.
TEST(UInt64Parse, ReadsUnsignedDecimalIntegers)
{
    struct Case
    {
        const char* text;
        System::NumberParseResult result;
        uint64_t value;
    } cases[] = {
        {"42", System::kNumberParsed, 42},
        {" +7\t", System::kNumberParsed, 7},
        {"-0", System::kNumberParsed, 0},
        {"18446744073709551615", System::kNumberParsed, UINT64_MAX},
        {"18446744073709551616", System::kNumberOverflow, 0},
        {"-1", System::kNumberOverflow, 0},
        {"", System::kNumberNotANumber, 0},
        {"4 2", System::kNumberNotANumber, 0},
        {"0x1", System::kNumberNotANumber, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at 99 so that the rows expecting 0 prove the parser writes the output on failure
        // too.
        uint64_t value = 99;
        EXPECT_EQ(System::UInt64Parse(String::New(c.text), value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    uint64_t value = 1;
    EXPECT_EQ(System::UInt64Parse(nullptr, value), System::kNumberNotANumber);
}

TEST(Uri, RelativeReferencesResolveAgainstTheBase)
{
    // The reference resolution examples of the URI standard.
    const char* base = "http://a/b/c/d;p?q";
    struct Case
    {
        const char* reference;
        const char* resolved;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    };
    // One base object serves the whole table, so a resolution that changed it would spoil later
    // rows. For "../../../g" the merged path is "/b/c/../../../g"; two steps up empty the output,
    // the third has nothing to remove, and "/g" remains.
    auto* baseUri = New<System::Uri>(String::New(base));
    for (const Case& c : cases)
        EXPECT_EQ(New<System::Uri>(baseUri, String::New(c.reference))->ToString()->ToUTF8(),
                  c.resolved)
            << c.reference;
    // A host without a path takes the path's slash.
    EXPECT_EQ(New<System::Uri>(New<System::Uri>(String::New("https://m.example.invalid")),
                               String::New("match/list"))
                  ->ToString()
                  ->ToUTF8(),
              "https://m.example.invalid/match/list");
}

TEST(Uri, OnlyAbsoluteTextsMakeAUri)
{
    // The scan for a scheme stops at the '/', so this text counts as relative and is refused.
    EXPECT_EQ(ThrownClass([] { New<System::Uri>(String::New("no/scheme")); }),
              System::UriFormatException::GetScriptingClassStatic());
    EXPECT_EQ(ThrownClass([] { New<System::Uri>(static_cast<String*>(nullptr)); }),
              System::ArgumentNullException::GetScriptingClassStatic());
}
}  // namespace
