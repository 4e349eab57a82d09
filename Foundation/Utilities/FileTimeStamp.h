#pragma once
// File modification times: the seconds since 1970 in the upper 32 bits, 0 in
// the lower 32 bits; the zero stamp has both 0.

#include <cstdint>

struct FileTimeStamp
{
    uint32_t lower = 0;
    uint32_t upper = 0;

    static FileTimeStamp FromPosixTime(int64_t seconds)
    {
        return FileTimeStamp{0, uint32_t(seconds)};
    }
    // The file layer's 64-bit time.
    uint64_t ToUInt64() const { return uint64_t(upper) << 32 | lower; }
};
