/*
 * Converts text between UTF-8 and UTF-16 in both directions. The two Convert functions move the
 * caller's pointers past what they converted and stop at a character that is cut off, illegal or
 * too big for the space left, so a caller can tell how far they came. The two shorter functions
 * wrap them for whole strings, rely on an output buffer of worst-case size and report a count
 * instead of pointers.
 */
#include "Runtime/Streaming/UnicodeConversion.h"

namespace
{
// Following bytes after a lead byte: 0 for 00-BF, 1 for C0-DF, 2 for E0-EF,
// 3 for F0-F7, 4 or 5 above.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    return lead < 0xFC ? 4 : 5;
}

// Needs length readable bytes. Besides stray following bytes it rejects overlong forms (C0, C1, E0
// with a second byte below A0, F0 below 90), surrogates (ED above 9F) and values above 10FFFF (F4
// above 8F).
bool IsLegalUTF8(const uint8_t* sequence, int length)
{
    uint8_t lead = sequence[0];
    if (length == 1)
        return lead < 0x80;
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    for (int i = 1; i < length; ++i)
        if (sequence[i] < 0x80 || sequence[i] > 0xBF)
            return false;
    uint8_t second = sequence[1];
    switch (lead)
    {
        case 0xE0:
            return second >= 0xA0;
        case 0xED:
            return second <= 0x9F;
        case 0xF0:
            return second >= 0x90;
        case 0xF4:
            return second <= 0x8F;
        default:
            return true;
    }
}

// Indexed by the sequence's length in bytes, 1 to 4.
constexpr uint32_t kLeadMarks[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
}  // namespace

ConversionResult ConvertUTF8toUTF16(const uint8_t** source, const uint8_t* sourceEnd,
                                    uint16_t** target, uint16_t* targetEnd)
{
    const uint8_t* in = *source;
    uint16_t* out = *target;
    ConversionResult result = kConversionOK;
    while (in < sourceEnd)
    {
        int trailing = TrailingBytes(*in);
        // Comes before the legality check, which reads the following bytes. E2 82 at the end needs
        // two more bytes after the lead but has one, so the input stays at E2.
        if (trailing >= sourceEnd - in)
        {
            result = kSourceExhausted;
            break;
        }
        if (trailing > 3 || !IsLegalUTF8(in, trailing + 1))
        {
            result = kSourceIllegal;
            break;
        }
        // The mask drops the length bits of the lead. E2 82 AC gives 2, then 0x82, then 0x20AC.
        uint32_t c = in[0] & (0x7F >> trailing);
        for (int i = 1; i <= trailing; ++i)
            c = (c << 6) | (in[i] & 0x3F);
        if (c >= 0x10000)
        {
            // Checked for both units at once, so a pair is never split. 0x1F600 becomes D83D DE00.
            if (targetEnd - out < 2)
            {
                result = kTargetExhausted;
                break;
            }
            c -= 0x10000;
            *out++ = uint16_t(0xD800 + (c >> 10));
            *out++ = uint16_t(0xDC00 + (c & 0x3FF));
        }
        else
        {
            if (out >= targetEnd)
            {
                result = kTargetExhausted;
                break;
            }
            *out++ = uint16_t(c);
        }
        in += trailing + 1;
    }
    *source = in;
    *target = out;
    return result;
}

ConversionResult ConvertUTF16toUTF8(const uint16_t** source, const uint16_t* sourceEnd,
                                    uint8_t** target, uint8_t* targetEnd, bool lenient)
{
    const uint16_t* in = *source;
    uint8_t* out = *target;
    ConversionResult result = kConversionOK;
    while (in < sourceEnd)
    {
        uint32_t c = in[0];
        int units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && in + 1 < sourceEnd)
        {
            if (in[1] >= 0xDC00 && in[1] <= 0xDFFF)
            {
                // The reverse of the split above: D83D DE00 gives 0xF400 + 0x200 + 0x10000 =
                // 0x1F600.
                c = ((c - 0xD800) << 10) + (in[1] - 0xDC00) + 0x10000;
                units = 2;
            }
            else if (!lenient)
            {
                result = kSourceIllegal;
                break;
            }
        }
        else if (c >= 0xDC00 && c <= 0xDFFF && !lenient)
        {
            result = kSourceIllegal;
            break;
        }
        int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (targetEnd - out < length)
        {
            result = kTargetExhausted;
            break;
        }
        // Filled from the back, six bits at a time; what remains goes into the lead. 0x20AC gives
        // AC, 82 and then E2.
        for (int i = length - 1; i > 0; --i)
        {
            out[i] = uint8_t(0x80 | (c & 0x3F));
            c >>= 6;
        }
        out[0] = uint8_t(c | kLeadMarks[length]);
        out += length;
        in += units;
    }
    *source = in;
    *target = out;
    return result;
}

bool UTF8ToUTF16(const char* text, size_t length, uint16_t* out, size_t* outCount)
{
    // The output needs room for length units, which is enough: no byte yields more than one. A
    // sequence cut off at the end is left out and the result is still true.
    const uint8_t* in = reinterpret_cast<const uint8_t*>(text);
    uint16_t* end = out;
    if (ConvertUTF8toUTF16(&in, in + length, &end, out + length) == kSourceIllegal)
    {
        *outCount = 0;
        return false;
    }
    *outCount = size_t(end - out);
    return true;
}

bool UTF16ToUTF8(const uint16_t* text, size_t length, char* out, size_t* outCount)
{
    // The output needs 4 * length bytes; a unit takes at most three, a pair four. Being lenient,
    // the call encodes lone surrogates as three bytes instead of stopping.
    const uint16_t* in = text;
    uint8_t* start = reinterpret_cast<uint8_t*>(out);
    uint8_t* end = start;
    if (ConvertUTF16toUTF8(&in, text + length, &end, start + 4 * length, true) == kSourceIllegal)
    {
        *outCount = 0;
        return false;
    }
    *outCount = size_t(end - start);
    return true;
}
