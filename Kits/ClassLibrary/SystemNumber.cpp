/*
 * Turns managed strings into numbers and floating-point values back into text, without consulting
 * the machine's locale. The integer parsers share DigitsOf for trimming and the sign, then gather
 * digits themselves and differ in how they report bad text and overflow. Floating text takes two
 * steps: PlainNumber reduces the accepted styles to a simple C-style text, and std::from_chars
 * converts it, with AtLeastOne called only to tell overflow from underflow. Apart from Int32Parse,
 * which throws, the parsers zero their output first and set it to a result only on success.
 */
#include "Kits/ClassLibrary/SystemNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Kits/ClassLibrary/SystemException.h"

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

// Needs a non-null text, which the callers check first. " -42 " gives begin 2, end 4 and negative
// true; a lone "-" gives begin equal to end, which the callers treat as no number.
NumberDigits DigitsOf(String* text)
{
    NumberDigits digits{text->GetChars(), 0, text->get_Length(), false};
    while (digits.begin < digits.end && IsWhiteSpace(digits.chars[digits.begin]))
        ++digits.begin;
    while (digits.end > digits.begin && IsWhiteSpace(digits.chars[digits.end - 1]))
        --digits.end;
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
    // Runs on after an overflow, so a bad character later in the text still raises FormatException
    // rather than OverflowException.
    for (; i < end; ++i)
    {
        char16_t c = chars[i];
        if (c < u'0' || c > u'9')
            Throw(New<FormatException>(String::New("Input string was not in a correct format.")));
        if (!overflow)
        {
            value = value * 10 + (c - u'0');
            // 2147483648 is let through here because it is the magnitude of INT32_MIN; the check
            // after the sign is applied refuses it when positive. Once the flag is set value stops
            // growing, so the 64-bit sum cannot overflow.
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
        // Tests result * 10 + digit > UINT64_MAX without computing the sum, which would wrap. With
        // result 1844674407370955161, digit 5 still fits and digit 6 does not.
        if (result > (UINT64_MAX - digit) / 10)
            overflow = true;
        else
            result = result * 10 + digit;
    }
    // "-0" passes and "-1" counts as overflow. Malformed text has already returned
    // kNumberNotANumber.
    if (overflow || (negative && result != 0))
        return kNumberOverflow;
    value = result;
    return kNumberParsed;
}
bool Int32TryParse(String* text, int32_t& value)
{
    value = 0;
    if (text == nullptr)
        return false;
    const auto [chars, begin, end, negative] = DigitsOf(text);
    if (begin == end)
        return false;
    int64_t result = 0;
    for (int32_t i = begin; i < end; ++i)
    {
        const char16_t c = chars[i];
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 + (c - u'0');
        // Can stop at once, unlike Int32Parse, since overflow and bad text give the same false.
        // The limit keeps the magnitude at or below 2147483648, so a negated result never falls
        // below INT32_MIN.
        if (result > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        result = -result;
    if (result > INT32_MAX)
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

namespace
{
// The number of a text in every number style, as a plain C-locale text for
// from_chars ("-12.5e3"), or empty when it is not one; special holds the
// infinities and NaN.
std::string PlainNumber(String* text, double& special, bool& isSpecial)
{
    isSpecial = false;
    std::u16string s(text->GetChars(), static_cast<size_t>(text->get_Length()));
    size_t begin = 0, end = s.size();
    while (begin < end && IsWhiteSpace(s[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(s[end - 1]))
        --end;
    s = s.substr(begin, end - begin);
    if (s == u"Infinity" || s == u"+Infinity" || s == u"-Infinity" || s == u"NaN")
    {
        isSpecial = true;
        special = s == u"NaN"    ? std::numeric_limits<double>::quiet_NaN()
                  : s[0] == u'-' ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::infinity();
        return "n";
    }
    constexpr char16_t kCurrency = u'\u00A4';
    bool negative = false, signed_ = false, parentheses = false, currency = false;
    // Called at each place where the currency sign may stand; the flag lets it match once in the
    // whole text, and white space after it is skipped too.
    auto takeCurrency = [&](size_t& i)
    {
        if (!currency && i < s.size() && s[i] == kCurrency)
        {
            currency = true;
            ++i;
            while (i < s.size() && IsWhiteSpace(s[i]))
                ++i;
        }
    };
    size_t i = 0;
    takeCurrency(i);
    if (i < s.size() && s[i] == u'(')
    {
        parentheses = true;
        ++i;
    }
    takeCurrency(i);
    // No sign is read after an opening parenthesis, so "(-5)" finds no digits and is refused.
    if (!parentheses && i < s.size() && (s[i] == u'-' || s[i] == u'+'))
    {
        signed_ = true;
        negative = s[i++] == u'-';
    }
    takeCurrency(i);
    std::string plain;
    bool digits = false, point = false;
    // Commas are dropped once a digit has been seen and before the point, with no check of group
    // sizes: "1,234.5" becomes "1234.5". A second point ends the scan.
    for (; i < s.size(); ++i)
    {
        const char16_t c = s[i];
        if (c >= u'0' && c <= u'9')
        {
            plain += char(c);
            digits = true;
        }
        else if (c == u',' && !point && digits)
            continue;
        else if (c == u'.' && !point)
        {
            plain += '.';
            point = true;
        }
        else
            break;
    }
    if (!digits)
        return {};
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E'))
    {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+'))
            exponent += char(s[j++]);
        size_t first = j;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
            exponent += char(s[j++]);
        // An "e" without digits leaves i on it, so the end check below refuses "5e".
        if (j > first)
        {
            plain += exponent;
            i = j;
        }
    }
    while (i < s.size() && IsWhiteSpace(s[i]))
        ++i;
    takeCurrency(i);
    if (!parentheses && !signed_ && i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    takeCurrency(i);
    if (parentheses)
    {
        if (i >= s.size() || s[i] != u')')
            return {};
        negative = true;
        ++i;
    }
    takeCurrency(i);
    if (i != s.size())
        return {};
    // A leading '+' is never written, since std::from_chars does not accept one.
    return negative ? "-" + plain : plain;
}
// Whether a plain number's magnitude is at least 1 (its first significant
// digit lies at or left of the decimal point), which tells an overflow from
// an underflow when the value is out of range.
bool AtLeastOne(const std::string& plain)
{
    size_t i = plain[0] == '-' ? 1 : 0;
    int64_t position = 0;  // the significant digit's power of ten
    bool found = false, point = false;
    int64_t integerDigits = 0, leadingFractionZeros = 0;
    for (; i < plain.size() && plain[i] != 'e'; ++i)
    {
        if (plain[i] == '.')
        {
            point = true;
            continue;
        }
        if (!found && plain[i] == '0')
        {
            if (point)
                ++leadingFractionZeros;
            continue;
        }
        if (!found)
            found = true;
        if (!point)
            ++integerDigits;
    }
    if (!found)
        return false;
    // "123.4" has three integer digits, so position 2; "0.05" has one leading fraction zero, so
    // position -2.
    position = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    int64_t exponent = 0;
    if (i < plain.size())
    {
        const bool negative = plain[i + 1] == '-';
        // The bound stops the exponent growing past what 64 bits hold, however many digits the
        // text has.
        for (size_t j = i + 1; j < plain.size(); ++j)
            if (plain[j] >= '0' && plain[j] <= '9' && exponent < INT32_MAX)
                exponent = exponent * 10 + (plain[j] - '0');
        if (negative)
            exponent = -exponent;
    }
    // "0.05e400" gives -2 + 400, an overflow; "1e-400" gives -400, an underflow.
    return position + exponent >= 0;
}
}  // namespace

namespace
{
// Converts straight to F, so the range is that of the target type: "1e39" is a number as a double
// but out of range as a float.
template <typename F>
bool FloatingTryParse(String* text, F& value)
{
    value = 0;
    if (text == nullptr)
        return false;
    bool isSpecial;
    double special = 0;
    const std::string plain = PlainNumber(text, special, isSpecial);
    if (isSpecial)
    {
        value = static_cast<F>(special);
        return true;
    }
    if (plain.empty())
        return false;
    F result = 0;
    // On a range error from_chars leaves result untouched and reports the same code for too large
    // and too small, hence AtLeastOne.
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    if (end != plain.data() + plain.size())
        return false;
    if (error == std::errc::result_out_of_range)
    {
        // Underflow reads as zero; overflow is no number.
        if (AtLeastOne(plain))
            return false;
        // The sign survives underflow: "-1e-400" reads as negative zero.
        result = plain[0] == '-' ? -F(0) : F(0);
    }
    else if (error != std::errc())
        return false;
    value = result;
    return true;
}
}  // namespace

bool DoubleTryParse(String* text, double& value)
{
    return FloatingTryParse(text, value);
}

bool SingleTryParse(String* text, float& value)
{
    return FloatingTryParse(text, value);
}

namespace
{
template <typename F>
String* FloatingText(F value)
{
    if (std::isnan(value))
        return String::New("NaN");
    if (std::isinf(value))
        return String::New(value < 0 ? "-Infinity" : "Infinity");
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    (void)error;  // the shortest form of a float always fits 64 characters
    for (char* c = text; c != end; ++c)
        if (*c == 'e')
            *c = 'E';
    // to_chars writes no terminating zero, so the length has to be passed.
    return String::New(text, static_cast<size_t>(end - text));
}
}  // namespace

String* DoubleToText(double value)
{
    return FloatingText(value);
}

// The value stays a float all the way: widened to double, 0.1f would print as 0.10000000149011612.
String* SingleToText(float value)
{
    return FloatingText(value);
}
}  // namespace System
