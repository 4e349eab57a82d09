#pragma once
// UTF-8 and UTF-16 conversion between engine text and script strings, and the
// platform identifier of the scripting interface.

#include "Foundation/Utilities/Annotations.h"
#include <cstddef>
#include <cstdint>

enum TAVIX_NODISCARD ConversionResult
{
    kConversionOK = 0,
    kSourceExhausted = 1,  // the input ends inside a multi-byte sequence
    kTargetExhausted = 2,  // no room for the next character
    kSourceIllegal = 3,
};

// Both positions advance to the first character not converted (for every
// failure, the start of the offending sequence or unit).
ConversionResult ConvertUTF8toUTF16(const uint8_t** source, const uint8_t* sourceEnd,
                                    uint16_t** target, uint16_t* targetEnd);
// Lenient: unpaired surrogates are encoded by themselves instead of refused.
ConversionResult ConvertUTF16toUTF8(const uint16_t** source, const uint16_t* sourceEnd,
                                    uint8_t** target, uint8_t* targetEnd, bool lenient);

// out holds at least length units. False (count 0) on illegal input; otherwise
// true with the units written, also when the input ends inside a sequence.
bool UTF8ToUTF16(const char* text, size_t length, uint16_t* out, size_t* outCount);
// Lenient; out holds at least 4 bytes a unit. False (count 0) on illegal input.
bool UTF16ToUTF8(const uint16_t* text, size_t length, char* out, size_t* outCount);

// The identifier of this platform in the scripting interface's platform list.
inline constexpr int GetRuntimePlatform()
{
    return 8;
}
