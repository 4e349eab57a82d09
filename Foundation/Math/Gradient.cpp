/*
 * Sets up gradients, repairs their key counts and merges the colour and alpha lists into one
 * integer lookup table. BuildOptimized gathers the times of both lists, removes duplicates, sorts
 * them, then samples each list at every remaining time through FindGradientSegment. The table is a
 * snapshot, so later key changes need another build.
 */
#include "Foundation/Math/Gradient.h"

#include <cstring>
#include <utility>

namespace
{
// Finds the key segment holding t (clamped into the keys' span) and its
// fraction in 0..256. Answers false when the times are out of order and no
// segment holds t.
bool FindGradientSegment(const uint16_t* times, int count, uint32_t t, int& segment, uint32_t& f)
{
    uint32_t first = times[0];
    uint32_t last = times[count - 1];
    if (t < first)
        t = first;
    if (t > last)
        t = last;
    for (int s = 0; s + 1 < count; ++s)
    {
        if (t <= times[s + 1])
        {
            uint32_t start = times[s];
            uint32_t width = uint32_t(times[s + 1]) - start;
            if (width == 0)
                width = 1;
            segment = s;
            // With keys at 0 and 65535, t = 32768 gives 32768 after the division and f = 128; t =
            // 65535 gives exactly 256. The shift fits 32 bits because t - start is at most 65535.
            f = (((t - start) << 16) / width) >> 8;
            return true;
        }
    }
    return false;
}
}  // namespace

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        keys[i] = i < 2 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
        colorTimes[i] = i == 1 ? kTimeEnd : 0;
        alphaTimes[i] = colorTimes[i];
    }
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::RepairKeyCounts()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        // Only rgb is copied, since the alpha in slot 1 belongs to the alpha list, which may be
        // valid.
        keys[1].r = keys[0].r;
        keys[1].g = keys[0].g;
        keys[1].b = keys[0].b;
        colorTimes[0] = 0;
        colorTimes[1] = kTimeEnd;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        keys[1].a = keys[0].a;
        alphaTimes[0] = 0;
        alphaTimes[1] = kTimeEnd;
    }
}

void Gradient::BuildOptimized(OptimizedGradient& table) const
{
    std::memset(&table, 0, sizeof(table));
    const int colorCount = m_NumColorKeys < kMaxKeys ? m_NumColorKeys : kMaxKeys;
    const int alphaCount = m_NumAlphaKeys < kMaxKeys ? m_NumAlphaKeys : kMaxKeys;

    uint32_t* times = table.times;
    int n = 0;
    for (int i = 0; i < colorCount; ++i)
        times[n++] = colorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        times[n++] = alphaTimes[i];

    // Drop repeated times, moving the last time into each hole.
    for (int k = 0; k < n - 1; ++k)
    {
        for (int b = k + 1; b < n;)
        {
            // b stays put after a swap because the time moved into its place has not been compared
            // yet.
            if (times[b] == times[k])
                std::swap(times[b], times[--n]);
            else
                ++b;
        }
    }
    // At most 16 entries: an exchange sort that steps back after each exchange.
    for (int i = 1; i < n;)
    {
        if (times[i] < times[i - 1])
        {
            std::swap(times[i], times[i - 1]);
            if (i > 1)
                --i;
        }
        else
        {
            ++i;
        }
    }

    for (int m = 0; m < n; ++m)
    {
        // A list that yields no segment leaves its channels at this opaque white.
        uint32_t color = 0xFFFFFFFF;
        int s;
        uint32_t f;
        if (colorCount >= 2 && FindGradientSegment(colorTimes, colorCount, times[m], s, f))
            color = BlendColorRGBA32(keys[s].AsUInt32(), keys[s + 1].AsUInt32(), f);
        if (alphaCount >= 2 && FindGradientSegment(alphaTimes, alphaCount, times[m], s, f))
        {
            uint32_t a0 = keys[s].a;
            uint32_t a1 = keys[s + 1].a;
            // Falling alpha wraps below zero and the mask brings it back: a0 = 255, a1 = 0, f =
            // 128 gives 127.
            uint32_t alpha = (a0 + (((a1 - a0) * f) >> 8)) & 0xFF;
            color = (color & 0x00FFFFFF) | (alpha << 24);
        }
        table.colors[m] = color;
    }

    table.count = uint32_t(n);
    for (int i = 1; i < n; ++i)
    {
        uint32_t gap = times[i] - times[i - 1];
        // The added 1 makes up for the truncated division. A gap of 3 gives 5592406, and 3 times
        // that shifted by 16 is 256; without it the end of the gap would reach only 255.
        table.reciprocals[i] = 0x1000000 / (gap > 1 ? gap : 1) + 1;
    }
}
