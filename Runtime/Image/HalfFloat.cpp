#include "Runtime/Image/HalfFloat.h"

namespace
{
constexpr HalfTables MakeHalfTables()
{
    HalfTables tables{};
    BuildHalfTables(tables);
    return tables;
}
}  // namespace

constinit const HalfTables g_HalfTables = MakeHalfTables();

uint16_t FloatToHalfSlow(uint32_t x)
{
    const uint32_t s = (x >> 16) & 0x8000;
    const int e = int((x >> 23) & 0xFF);
    int d = e - 112;
    uint32_t m = x & 0x7FFFFF;
    if (d <= 0)
    {
        if (d < -10)
            return 0;
        m = (m | 0x800000) >> (1 - d);
        if (m & 0x1000)
            m += 0x2000;
        return uint16_t(s | (m >> 13));
    }
    if (e == 255)
    {
        if (m == 0)
            return uint16_t(s | 0x7C00);
        // A payload only in the dropped low bits still has to stay a NaN.
        uint32_t payload = m >> 13;
        return uint16_t(s | 0x7C00 | (payload != 0 ? payload : 0x200));
    }
    if (x & 0x1000)
    {
        m += 0x2000;
        if (m & 0x800000)
            m = 0, d = e - 111;
    }
    if (d >= 31)
    {
        // Raise the processor's overflow condition as a real conversion would.
        volatile float f = 1e10f;
        for (int i = 0; i < 10; ++i)
            f = f * f;
        return uint16_t(s | 0x7C00);
    }
    return uint16_t(s | uint32_t(d) << 10 | m >> 13);
}
