/*
 * Runs the conversions between UTF-8 and UTF-16 over tables of short inputs and checks the result
 * code, the output and mostly how far the source pointer moved. Two wrappers turn the
 * pointer-based converters into functions that return all of this at once. The common rule is that
 * a sequence which cannot be converted or does not fit is neither consumed nor partly written. The
 * last test covers the helpers that convert a whole text in one call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Streaming/UnicodeConversion.h"

namespace
{
using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;

struct From8
{
    ConversionResult result;
    Units units;
    size_t consumed;
};

// The converter advances both pointers, so their distances from the start give the units written
// and the bytes consumed. A small room forces kTargetExhausted.
From8 Convert8(const Bytes& in, size_t room = 16)
{
    Units out(room);
    const uint8_t* source = in.data();
    uint16_t* target = out.data();
    ConversionResult result =
        ConvertUTF8toUTF16(&source, in.data() + in.size(), &target, out.data() + out.size());
    // Cuts off the unused zero units, which would otherwise spoil the comparison with the expected
    // output.
    out.resize(size_t(target - out.data()));
    return {result, out, size_t(source - in.data())};
}

struct From16
{
    ConversionResult result;
    Bytes bytes;
    size_t consumed;
};

// Counterpart of Convert8; lenient selects how surrogates without a partner are treated.
From16 Convert16(const Units& in, bool lenient, size_t room = 16)
{
    Bytes out(room);
    const uint16_t* source = in.data();
    uint8_t* target = out.data();
    ConversionResult result = ConvertUTF16toUTF8(&source, in.data() + in.size(), &target,
                                                 out.data() + out.size(), lenient);
    out.resize(size_t(target - out.data()));
    return {result, out, size_t(source - in.data())};
}

// Illegal and exhausted are kept apart: a sequence that could still become valid with more bytes
// is exhausted, one that never can is illegal.
TEST(UnicodeConversion, FromUTF8)
{
    struct Case
    {
        const char* what;
        Bytes in;
        ConversionResult result;
        Units units;
        size_t consumed;
    };
    // For the supplementary case the bytes give 0x1F600. Less 0x10000 that is 0xF600, whose upper
    // ten bits 0x3D make 0xD83D and whose lower ten bits 0x200 make 0xDE00. The largest case is
    // 0x10FFFF, and F4 90 80 80 would be 0x110000, one above it.
    const Case cases[] = {
        {"ascii", {'a', 'b', 'c'}, kConversionOK, {'a', 'b', 'c'}, 3},
        {"two and three bytes", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, kConversionOK, {0xE9, 0x20AC}, 5},
        {"supplementary", {0xF0, 0x9F, 0x98, 0x80}, kConversionOK, {0xD83D, 0xDE00}, 4},
        {"largest", {0xF4, 0x8F, 0xBF, 0xBF}, kConversionOK, {0xDBFF, 0xDFFF}, 4},
        {"overlong", {'x', 0xC0, 0x80}, kSourceIllegal, {'x'}, 1},
        {"overlong three", {0xE0, 0x80, 0xAF}, kSourceIllegal, {}, 0},
        {"encoded surrogate", {0xED, 0xA0, 0x80}, kSourceIllegal, {}, 0},
        {"above the range", {0xF4, 0x90, 0x80, 0x80}, kSourceIllegal, {}, 0},
        {"lead above F4", {0xF5, 0x80, 0x80, 0x80}, kSourceIllegal, {}, 0},
        {"five-byte lead", {0xF8, 0x88, 0x80, 0x80, 0x80}, kSourceIllegal, {}, 0},
        {"lone continuation", {0x80}, kSourceIllegal, {}, 0},
        {"bad continuation", {0xC3, 0x28}, kSourceIllegal, {}, 0},
        {"truncated", {'a', 0xE2, 0x82}, kSourceExhausted, {'a'}, 1},
        {"truncated four", {0xF0, 0x9F, 0x98}, kSourceExhausted, {}, 0},
    };
    for (const Case& c : cases)
    {
        From8 got = Convert8(c.in);
        EXPECT_EQ(got.result, c.result) << c.what;
        EXPECT_EQ(got.units, c.units) << c.what;
        EXPECT_EQ(got.consumed, c.consumed) << c.what;
    }
    // No room for both halves of a pair, or for one more unit.
    From8 got = Convert8({'a', 0xF0, 0x9F, 0x98, 0x80}, 2);
    // 'a' leaves room for one unit while the pair needs two, so neither half is written and the
    // source stays at the lead byte.
    EXPECT_EQ(got.result, kTargetExhausted);
    EXPECT_EQ(got.units, Units{'a'});
    EXPECT_EQ(got.consumed, 1u);
    EXPECT_EQ(Convert8({'a', 'b'}, 1).result, kTargetExhausted);
}

// Strict mode refuses a lone surrogate; lenient mode writes it as three bytes, so 0xDC00 becomes
// ED B0 80. A high surrogate that ends the input is written that way even in strict mode.
TEST(UnicodeConversion, FromUTF16)
{
    struct Case
    {
        const char* what;
        Units in;
        bool lenient;
        ConversionResult result;
        Bytes bytes;
    };
    const Case cases[] = {
        {"ascii", {'a', 'b', 'c'}, false, kConversionOK, {'a', 'b', 'c'}},
        {"two and three bytes",
         {0xE9, 0x20AC},
         false,
         kConversionOK,
         {0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {"pair", {0xD83D, 0xDE00}, false, kConversionOK, {0xF0, 0x9F, 0x98, 0x80}},
        {"lone low, strict", {'a', 0xDC00}, false, kSourceIllegal, {'a'}},
        {"lone low, lenient", {0xDC00}, true, kConversionOK, {0xED, 0xB0, 0x80}},
        {"high then other, strict", {0xD800, 'a'}, false, kSourceIllegal, {}},
        {"high then other, lenient", {0xD800, 'a'}, true, kConversionOK, {0xED, 0xA0, 0x80, 'a'}},
        {"high at the end", {'a', 0xD800}, false, kConversionOK, {'a', 0xED, 0xA0, 0x80}},
    };
    for (const Case& c : cases)
    {
        From16 got = Convert16(c.in, c.lenient);
        EXPECT_EQ(got.result, c.result) << c.what;
        EXPECT_EQ(got.bytes, c.bytes) << c.what;
    }
    // After 'a' two bytes are left, but 0x20AC needs three. None of them is written, and consumed
    // stays at 1.
    From16 got = Convert16({'a', 0x20AC}, false, 3);
    EXPECT_EQ(got.result, kTargetExhausted);
    EXPECT_EQ(got.bytes, Bytes{'a'});
    EXPECT_EQ(got.consumed, 1u);
}

TEST(UnicodeConversion, WholeTextHelpers)
{
    uint16_t units[8];
    // Starts at a value that no conversion here yields, so the check shows that the helper sets
    // it.
    size_t count = 99;
    EXPECT_TRUE(UTF8ToUTF16("abc", 3, units, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_FALSE(UTF8ToUTF16("\xC0\x80", 2, units, &count));
    // On failure the count is set to zero and does not keep the 3 from the call before.
    EXPECT_EQ(count, 0u);
    // A text ending inside a sequence keeps the units before it.
    EXPECT_TRUE(UTF8ToUTF16("ab\xE2\x82", 4, units, &count));
    EXPECT_EQ(count, 2u);

    char bytes[32];
    // A valid pair followed by a lone low surrogate. The helper accepts the latter, which makes 4
    // + 3 = 7 bytes.
    const uint16_t pair[] = {0xD83D, 0xDE00, 0xDC00};
    EXPECT_TRUE(UTF16ToUTF8(pair, 3, bytes, &count));
    EXPECT_EQ(Bytes(bytes, bytes + count), (Bytes{0xF0, 0x9F, 0x98, 0x80, 0xED, 0xB0, 0x80}));
    EXPECT_EQ(GetRuntimePlatform(), 8);
}
}  // namespace
