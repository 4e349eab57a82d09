/*
 * Reads the text left to right with one cursor and packs what it finds into one integer. Malformed
 * text is not reported: odd characters still become digits or a release type of 0, absent parts
 * keep their defaults, and text after the build digits is ignored.
 */
#include "Foundation/Utilities/Version.h"

#include <cstdint>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A character read as a digit keeps only its last decimal digit.
uint32_t DigitValue(char c)
{
    return uint32_t(int(c) - '0' + 1000) % 10;
}

// Ranks rise from 'd' to 'p' so that packed numbers compare in that order; an unknown letter ranks
// below them all.
uint32_t ReleaseType(char letter)
{
    switch (letter)
    {
        case 'd':
            return 2;
        case 'a':
            return 4;
        case 'b':
            return 6;
        case 'f':
        case 'r':
            return 8;
        case 'p':
            return 10;
        default:
            return 0;
    }
}
}  // namespace

int VersionStringToNumber(std::string_view text)
{
    if (text.empty())
        return 0;
    size_t i = 0;
    auto more = [&](size_t n) { return i + n < text.size(); };

    uint32_t majorTens = 0;
    uint32_t majorUnits = DigitValue(text[0]);
    ++i;
    if (i < text.size() && text[i] >= '0' && text[i] <= '8')
    {
        majorTens = majorUnits;
        majorUnits = DigitValue(text[i]);
        ++i;
    }

    // Without a release letter the text counts as 'f', build 0: "2.6.1" packs to 0x02618000.
    uint32_t minor = 0, fix = 0, type = 8, build = 0;
    bool ended = false;
    if (i < text.size() && text[i] == '.')
    {
        // Without ended, a final dot would be read below as a release letter, turning type 8 into
        // 0.
        if (!more(1))
            ended = true;
        else
        {
            minor = DigitValue(text[i + 1]);
            i += 2;
            if (i < text.size() && text[i] == '.')
            {
                if (!more(1))
                    ended = true;
                else
                {
                    fix = DigitValue(text[i + 1]);
                    i += 2;
                }
            }
        }
    }
    if (!ended && i < text.size())
    {
        type = ReleaseType(text[i++]);
        // At most three digits, so build fits its three places.
        for (int n = 0; n < 3 && i < text.size() && IsDigit(text[i]); ++n)
            build = build * 10 + uint32_t(text[i++] - '0');
    }
    uint32_t packed = majorTens << 28 | majorUnits << 24 | minor << 20 | fix << 16 |
                      (type & 15) << 12 | (build / 100 % 10) << 8 | (build / 10 % 10) << 4 |
                      build % 10;
    return int(packed);
}
