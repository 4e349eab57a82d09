/*
 * Compares, converts and edits text byte by byte. The conversions use fixed buffers or size their
 * result beforehand, and the editing routines build new strings, leaving their input unchanged.
 */
#include "Foundation/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
inline unsigned char FoldLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The value of a hex digit, or -1.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char kHexDigits[] = "0123456789abcdef";
}  // namespace

// substr clips to the text's length, so a text shorter than the prefix compares unequal; an empty
// prefix matches everything.
bool BeginsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

int StrCmp(const char* a, const char* b)
{
    // Unsigned bytes make values from 0x80 up sort after ASCII, whether or not plain char is
    // signed.
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    // Testing only x for the terminator is enough: if b ends first, the bytes differ and the loop
    // stops.
    while (*x != 0 && *x == *y)
        ++x, ++y;
    return int(*x) - int(*y);
}

int StrICmp(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && FoldLower(*x) == FoldLower(*y))
        ++x, ++y;
    return int(FoldLower(*x)) - int(FoldLower(*y));
}

EngineString ToUpper(std::string_view text)
{
    EngineString result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return result;
}

int StringToInt(const char* text)
{
    // strtol skips leading white space and stops at the first non-digit; text without a number
    // gives 0.
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

EngineString IntToString(int value)
{
    // The longest 32-bit value, "-2147483648", needs 11 characters and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%i", value);
    return EngineString(buffer);
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '+' || *p == '-')
    {
        if (*p == '-')
            sign = -1.0;
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
        value = value * 10.0 + double(*p++ - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += double(*p++ - '0') * weight;
            weight *= 0.1;
        }
    }
    if (consumed != nullptr)
        *consumed = int(p - text);
    return float(sign * value);
}

EngineString BytesToHexString(const uint8_t bytes[16])
{
    // Each snprintf also writes a terminator, which the next pair overwrites; the last one needs
    // the 33rd byte.
    char buffer[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(buffer + 2 * i, 3, "%02hhx", bytes[i]);
    return EngineString(buffer, 32);
}

// Writes no terminator, so the string overload below can pass a buffer of exactly 2 * count
// characters.
void BytesToHex(const void* bytes, size_t count, char* out)
{
    const auto* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kHexDigits[in[i] >> 4];
        out[2 * i + 1] = kHexDigits[in[i] & 15];
    }
}

EngineString BytesToHex(const void* bytes, size_t count)
{
    EngineString result(2 * count, '\0');
    BytesToHex(bytes, count, result.data());
    return result;
}

bool HexToBytes(std::string_view text, size_t count, void* out)
{
    // Halving the text size avoids overflow in 2 * count for a huge count. Text beyond the needed
    // digits is ignored.
    if (text.size() / 2 < count)
        return false;
    // All digits are checked before the first write, so a failure leaves out untouched.
    for (size_t i = 0; i < 2 * count; ++i)
        if (HexDigitValue(text[i]) < 0)
            return false;
    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(HexDigitValue(text[2 * i]) << 4 | HexDigitValue(text[2 * i + 1]));
    return true;
}

EngineString Trim(std::string_view text, std::string_view characters)
{
    size_t first = text.find_first_not_of(characters);
    // Text made up only of the given characters, or empty, ends here, so the search from the back
    // always finds something.
    if (first == std::string_view::npos)
        return EngineString();
    size_t last = text.find_last_not_of(characters);
    return EngineString(text.substr(first, last - first + 1));
}

void SplitString(std::string_view text, char separator, EngineStringVector& out, int maxCount)
{
    int taken = 0;
    size_t position = 0;
    while (position < text.size())
    {
        // With maxCount 2, "a,b,c" gives "a" and "b,c". The rest is not searched for separators,
        // so "a,,b" gives "a" and ",b".
        if (maxCount > 0 && taken == maxCount - 1)
        {
            out.emplace_back(text.substr(position));
            return;
        }
        size_t end = text.find(separator, position);
        if (end == std::string_view::npos)
            end = text.size();
        // Empty pieces are neither stored nor counted towards maxCount.
        if (end > position)
        {
            out.emplace_back(text.substr(position, end - position));
            ++taken;
        }
        // After the last piece this lands past the end of the text, which stops the loop.
        position = end + 1;
    }
}

EngineString JoinWithSeparator(std::string_view a, std::string_view separator, std::string_view b)
{
    EngineString result(a);
    // The separator goes in only between two non-empty parts, so an empty side leaves no stray
    // separator.
    if (!a.empty() && !b.empty())
        result += separator;
    result += b;
    return result;
}

EngineString ConcatenateStrings(const char* a, const char* b)
{
    EngineString result(a);
    result += b;
    return result;
}

EngineString ConcatenateStrings(const EngineString& a, const char* b)
{
    EngineString result(a);
    result += b;
    return result;
}
