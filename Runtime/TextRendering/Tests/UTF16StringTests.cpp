// UTF-16 texts: built from UTF-8, copied and borrowed.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/TextRendering/UTF16String.h"

namespace
{
// Checks that UTF16String turns UTF-8 into UTF-16 units, and that copies own their buffer while
// borrowed text points at the caller's. Both tests compare whole contents through this helper,
// which copies length units into a vector.
std::vector<uint16_t> Units(const UTF16String& s)
{
    return std::vector<uint16_t>(s.text, s.text + s.length);
}

TEST(UTF16StringTest, BuiltFromUtf8)
{
    // The four bytes before "!" become the two units 0xd83d and 0xde00, so lengths count units,
    // not characters.
    const struct
    {
        const char* utf8;
        std::vector<uint16_t> units;
    } cases[] = {
        {"", {}},
        {"ab", {'a', 'b'}},
        {"\xc3\xa9\xe2\x82\xac", {0x00e9, 0x20ac}},
        {"\xf0\x9f\x98\x80!", {0xd83d, 0xde00, '!'}},
        {"\xff", {}},  // not UTF-8
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        const UTF16String s(c.utf8);
        EXPECT_EQ(c.units, Units(s));
    }
}

TEST(UTF16StringTest, CopiesOwnTheirCharactersAndBorrowsDoNot)
{
    const uint16_t chars[] = {'x', 'y', 'z'};
    UTF16String borrowed;
    borrowed.BorrowCharacters(chars, 3);
    EXPECT_FALSE(borrowed.owns);
    EXPECT_EQ(chars, borrowed.text);

    UTF16String copy(borrowed);
    EXPECT_TRUE(copy.owns);
    EXPECT_NE(chars, copy.text);
    EXPECT_EQ(Units(borrowed), Units(copy));

    UTF16String assigned("old text");
    assigned = copy;
    EXPECT_EQ(Units(copy), Units(assigned));
    // Assigning an empty string over held text must leave length 0 and a null pointer.
    assigned = UTF16String();
    EXPECT_EQ(0, assigned.length);
    EXPECT_EQ(nullptr, assigned.text);
}
}  // namespace
