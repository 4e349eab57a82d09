#pragma once
// Float-to-half conversion by two tables indexed by the float's 8-bit biased
// exponent: a base value (the half's exponent and leading bits) and a shift for
// the mantissa. Truncates (no rounding); NaN keeps its top mantissa bits. The
// image blitter's half paths round instead (Runtime/Image/HalfFloat.h).

#include <cstddef>
#include <cstdint>
#include <cstring>

struct HalfConverter
{
    uint16_t m_Base[256];
    uint8_t m_Shift[256];
    uint8_t m_Initialized;

    // Fills both tables, then sets the initialised flag.
    static constexpr void Initialize(HalfConverter& table)
    {
        for (int index = 0; index < 256; ++index)
        {
            int e = index - 127;
            uint16_t base;
            uint8_t shift;
            if (e < -24)
                base = 0, shift = 24;
            else if (e <= -15)
                base = uint16_t(0x0400 >> (-e - 14)), shift = uint8_t(-e - 1);
            else if (e <= 15)
                base = uint16_t((e + 15) << 10), shift = 13;
            else if (e <= 127)
                base = 0x7C00, shift = 24;
            else
                base = 0x7C00, shift = 13;
            table.m_Base[index] = base;
            table.m_Shift[index] = shift;
        }
        table.m_Initialized = 1;
    }

    // Builds the tables first when they are not built yet.
    uint16_t Convert(float value)
    {
        if (m_Initialized == 0)
            Initialize(*this);
        return ConvertBuilt(value);
    }

    // The half of value from tables that are built already.
    uint16_t ConvertBuilt(float value) const
    {
        uint32_t f;
        std::memcpy(&f, &value, sizeof(f));
        uint32_t exponent = (f >> 23) & 0xFF;
        return uint16_t(m_Base[exponent] | ((f >> 16) & 0x8000) |
                        ((f & 0x7FFFFF) >> (m_Shift[exponent] & 31)));
    }
};

// The engine's one table, built while the program is compiled: it is never
// written at run time, so converters on any thread share it without a race.
extern HalfConverter g_HalfConverter;

// One float to half through the engine's table. Any thread may convert: the
// table is built before the program runs and never written again.
inline void ConvertFloatToHalf(const float* source, uint16_t* destination)
{
    *destination = g_HalfConverter.ConvertBuilt(*source);
}

// count floats to halves, each as ConvertFloatToHalf.
inline void ConvertFloatsToHalf(const float* source, uint16_t* destination, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        destination[i] = g_HalfConverter.ConvertBuilt(source[i]);
}
