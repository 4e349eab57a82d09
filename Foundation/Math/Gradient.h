#pragma once
// Colour gradients of up to eight colour keys and eight alpha keys at 16-bit
// times (0 = start, 65535 = end), stored inline, and the merged fixed-point
// table they are evaluated through with integer arithmetic only.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/TransferColor32.h"
#include "Foundation/Utilities/TransferOptions.h"

// Blends two colour words (r in the low byte) by f in 0..256 with wrapping
// 32-bit arithmetic: f = 0 gives c0, f = 256 gives c1.
inline uint32_t BlendColorRGBA32(uint32_t c0, uint32_t c1, uint32_t f)
{
    uint32_t rb0 = c0 & 0x00FF00FF;
    uint32_t drb = ((c1 & 0x00FF00FF) - rb0) * f;
    uint32_t rb = rb0 + (drb >> 8);
    uint32_t ga0 = c0 & 0xFF00FF00;
    uint32_t dga = ((c1 >> 8) & 0x00FF00FF) - (ga0 >> 8);
    uint32_t ga = dga * f + ga0;
    return (rb & 0xFF) | (ga & 0xFF00) | (rb & 0xFF0000) | (ga & 0xFF000000);
}

// Colour and alpha merged at every key time of both lists, with 24-bit
// reciprocals of the gaps so that evaluation needs no division.
struct OptimizedGradient
{
    static constexpr int kMaxTimes = 16;
    uint32_t colors[kMaxTimes];  // colour words at each merged time
    uint32_t times[kMaxTimes];   // ascending, 0..65535
    // Entry i ≥ 1: 2^24 / (times[i] − times[i−1]) + 1, a zero gap counted as 1.
    uint32_t reciprocals[kMaxTimes];
    uint32_t count;

    // The colour word at a 16-bit time; times outside the table hold its ends.
    uint32_t Evaluate(uint32_t time) const
    {
        if (count <= 1)
            return colors[0];
        uint32_t t = time;
        if (t < times[0])
            t = times[0];
        if (t > times[count - 1])
            t = times[count - 1];
        uint32_t i = 1;
        while (times[i] < t)
            ++i;
        uint32_t f = (reciprocals[i] * (t - times[i - 1])) >> 16;
        return BlendColorRGBA32(colors[i - 1], colors[i], f);
    }
};

struct Gradient
{
    static constexpr int kMaxKeys = 8;
    static constexpr uint16_t kTimeEnd = 65535;

    // The rgb of slot i is colour key i, its alpha is alpha key i.
    ColorRGBA32 keys[kMaxKeys];
    uint16_t colorTimes[kMaxKeys];
    uint16_t alphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;  // 2..8
    uint8_t m_NumAlphaKeys;  // 2..8

    // Opaque white from start to end.
    Gradient();

    void BuildOptimized(OptimizedGradient& table) const;

    // Brings counts read from data into 2..8: short lists become two keys of
    // slot 0's value at the start and end, longer ones are cut to eight.
    void RepairKeyCounts();

    static const char* GetTypeString() { return "GradientNEW"; }
    // The eight key words (in swapped data each reversed as one 32-bit value),
    // the colour times, the alpha times, both counts, padding to 4. Reads
    // repair the counts.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapping())
            return;  // no object references
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {
            "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {
            "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            TransferColor32(transfer, keys[i], kKeyNames[i], Color32Field::kGradientKey,
                            kFieldHidden);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(colorTimes[i], kColorTimeNames[i], kFieldHidden);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(alphaTimes[i], kAlphaTimeNames[i], kFieldHidden);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kFieldHidden);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kFieldHidden);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            RepairKeyCounts();
    }
};
