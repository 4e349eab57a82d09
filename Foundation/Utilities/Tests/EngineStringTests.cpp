#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Sha1.h"
#include "Foundation/Utilities/Word.h"

namespace
{
TEST(EngineString, LengthLimitRaisesTheStandardLengthError)
{
    EXPECT_EQ(EngineString().max_size(), 2147483631u);
    EXPECT_EQ(TempString().max_size(), 2147483631u);
    const char small[4] = "abc";
    // The length is checked before a byte is read.
    EXPECT_THROW(EngineString(small, size_t(2147483632)), std::length_error);
    EngineString s("ab");
    EXPECT_THROW(s.append(size_t(2147483630), 'x'), std::length_error);
    EXPECT_EQ(s, "ab");
}

TEST(EngineString, AssignAndAppendAcrossTheShortLimit)
{
    EngineString s;
    s.assign("0123456789abcdefghij", 20);
    s.append(s);  // appending itself while the block grows
    EXPECT_EQ(s, "0123456789abcdefghij0123456789abcdefghij");
    TempString t("x");
    t.reserve(100);
    EXPECT_GE(t.capacity(), 100u);
    t += "yz";
    EXPECT_EQ(t, "xyz");
}

TEST(ToUpper, RaisesOnlyAsciiLowercase)
{
    const std::string input = "abz AZ 09 !@[`{~ \xe9\xff\x80 mixedCase";
    EngineString upper = ToUpper(input);
    EXPECT_EQ(std::string(upper.c_str(), upper.size()), "ABZ AZ 09 !@[`{~ \xe9\xff\x80 MIXEDCASE");
    const char withNul[] = {'a', '\0', 'b'};
    EXPECT_EQ(ToUpper(std::string_view(withNul, 3)), EngineString("A\0B", 3));
}

TEST(Sha1HexString, PublishedDigests)
{
    struct Case
    {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sha1HexString(c.input.data(), c.input.size()), c.digest);
}
}  // namespace
