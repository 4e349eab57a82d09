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

// The 32-bit colour of a float colour, channel by channel: below 0 and NaN give
// 0, above 1 gives 255, otherwise value · 255 + 0.5 truncated (rounded).
inline void ConvertColorToColor32(ColorRGBA32& destination, const ColorRGBA& source)
{
    auto channel = [](float value) -> uint8_t
    {
        if (!(value >= 0.0f))
            return 0;
        if (value > 1.0f)
            return 255;
        return static_cast<uint8_t>(value * 255.0f + 0.5f);
    };
    destination =
        ColorRGBA32(channel(source.r), channel(source.g), channel(source.b), channel(source.a));
}
