/*
 * Turns decimal text into 32-bit signed and 64-bit unsigned integers. Both parsers first narrow
 * the text to its digits through one shared helper, then read the digits from left to right and
 * check each character before using it. Int32Parse reports failure by throwing, UInt64Parse by its
 * result code with the value left at zero. A stray character outranks overflow in both, since
 * reading goes on to the end after the range is exceeded.
 */
#include "Platform/ClassLibrary/SystemNumber.h"

#include "Platform/ClassLibrary/SystemException.h"

namespace System
{
namespace
{
// The digits of a number text: white space around it dropped, one sign read.
struct NumberDigits
{
    const char16_t* chars;
    int32_t begin;
    int32_t end;
    bool negative;
};

NumberDigits DigitsOf(String* text)
{
    NumberDigits digits{text->GetChars(), 0, text->get_Length(), false};
    while (digits.begin < digits.end && IsWhiteSpace(digits.chars[digits.begin]))
        ++digits.begin;
    while (digits.end > digits.begin && IsWhiteSpace(digits.chars[digits.end - 1]))
        --digits.end;
    // A lone sign leaves an empty range, which both parsers refuse. In "+-5" or "- 5" the second
    // character stays and fails the digit check.
    if (digits.begin < digits.end &&
        (digits.chars[digits.begin] == u'-' || digits.chars[digits.begin] == u'+'))
        digits.negative = digits.chars[digits.begin++] == u'-';
    return digits;
}
}  // namespace

int32_t Int32Parse(String* text)
{
    if (text == nullptr)
        Throw(New<ArgumentNullException>(String::New("Value cannot be null.")));
    const auto [chars, begin, end, negative] = DigitsOf(text);
    int32_t i = begin;
    if (i == end)
        Throw(New<FormatException>(String::New("Input string was not in a correct format.")));
    int64_t value = 0;
    bool overflow = false;
    for (; i < end; ++i)
    {
        char16_t c = chars[i];
        if (c < u'0' || c > u'9')
            Throw(New<FormatException>(String::New("Input string was not in a correct format.")));
        if (!overflow)
        {
            value = value * 10 + (c - u'0');
            // The limit is one above INT32_MAX because the sign is applied later: "-2147483648" is
            // accepted, while "2147483648" fails the check after the loop.
            overflow = value > int64_t(INT32_MAX) + 1;
        }
    }
    if (negative)
        value = -value;
    if (overflow || value > INT32_MAX || value < INT32_MIN)
        Throw(New<OverflowException>(
            String::New("Value was either too large or too small for an Int32.")));
    return static_cast<int32_t>(value);
}

NumberParseResult UInt64Parse(String* text, uint64_t& value)
{
    value = 0;
    if (text == nullptr)
        return kNumberNotANumber;
    const auto [chars, begin, end, negative] = DigitsOf(text);
    int32_t i = begin;
    if (i == end)
        return kNumberNotANumber;
    bool overflow = false;
    uint64_t result = 0;
    for (; i < end; ++i)
    {
        const char16_t c = chars[i];
        if (c < u'0' || c > u'9')
            return kNumberNotANumber;
        const uint64_t digit = uint64_t(c - u'0');
        // Tested before multiplying, as wraparound would go unseen. With 1844674407370955161 read
        // so far, a 5 still fits, but a 6 lowers the bound to 1844674407370955160 and overflows.
        if (result > (UINT64_MAX - digit) / 10)
            overflow = true;
        else
            result = result * 10 + digit;
    }
    if (overflow || (negative && result != 0))
        return kNumberOverflow;
    value = result;
    return kNumberParsed;
}
}  // namespace System
