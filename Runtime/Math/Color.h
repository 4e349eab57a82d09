#pragma once
// The engine's two colour types: four floats, and four bytes.

#include <cstdint>
#include <cstring>

struct ColorRGBA
{
    float r, g, b, a;

    ColorRGBA() = default;
    constexpr ColorRGBA(float inR, float inG, float inB, float inA = 1.0f)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

inline bool operator==(const ColorRGBA& x, const ColorRGBA& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const ColorRGBA& x, const ColorRGBA& y)
{
    return !(x == y);
}

// Bytes r, g, b, a in memory order: read as a little-endian 32-bit word, red is
// the low byte and alpha the high byte. Stored as one "unsigned int" "rgba".
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }

    uint32_t AsUInt32() const
    {
        uint32_t word;
        std::memcpy(&word, this, sizeof(word));
        return word;
    }
    static ColorRGBA32 FromUInt32(uint32_t word)
    {
        ColorRGBA32 color;
        std::memcpy(&color, &word, sizeof(word));
        return color;
    }

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = AsUInt32();
        transfer.Transfer(rgba, "rgba");
        *this = FromUInt32(rgba);
    }
};

inline bool operator==(const ColorRGBA32& x, const ColorRGBA32& y)
{
    return x.AsUInt32() == y.AsUInt32();
}
inline bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y)
{
    return !(x == y);
}

// A float channel as an n-bit field of maximum value maximum: below 0 and NaN
// give 0, above 1 gives maximum, otherwise value · maximum + 0.5 truncated.
inline uint32_t QuantizeColorChannel(float value, uint32_t maximum)
{
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return maximum;
    return static_cast<uint32_t>(value * float(maximum) + 0.5f);
}

// The 32-bit colour of a float colour, channel by channel (8-bit fields).
inline void ConvertColorToColor32(ColorRGBA32& destination, const ColorRGBA& source)
{
    destination = ColorRGBA32(
        uint8_t(QuantizeColorChannel(source.r, 255)), uint8_t(QuantizeColorChannel(source.g, 255)),
        uint8_t(QuantizeColorChannel(source.b, 255)), uint8_t(QuantizeColorChannel(source.a, 255)));
}
