#pragma once
// Rectangle by its corner (x, y) and its size.

#include "Foundation/Math/Vector2.h"

struct Rectf
{
    float x, y, width, height;

    Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    // Inclusive at x and y, exclusive at x + width and y + height.
    bool Contains(const Vector2f& p) const
    {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }

    // The intersection with other; an empty overlap leaves zero width or height.
    void Clip(const Rectf& other)
    {
        const float right = x + width < other.x + other.width ? x + width : other.x + other.width;
        const float top = y + height < other.y + other.height ? y + height : other.y + other.height;
        x = x > other.x ? x : other.x;
        y = y > other.y ? y : other.y;
        width = right - x > 0.0f ? right - x : 0.0f;
        height = top - y > 0.0f ? top - y : 0.0f;
    }

    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

inline bool operator==(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rectf& a, const Rectf& b)
{
    return !(a == b);
}
