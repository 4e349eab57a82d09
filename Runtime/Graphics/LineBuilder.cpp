/*
 * Turns a polyline into the vertices of a ribbon that faces the camera. Each point is moved into
 * view space, gets a side direction from its segment and the line of sight, and yields two
 * vertices, one on each side. Colours come from the packed table when there is one, else from a
 * blend of the two end colours. The caller supplies the output memory and a bounds box that
 * already holds starting values, since the build only widens it.
 */
#include "Runtime/Graphics/LineBuilder.h"

#include <cmath>

// Blends two channels at once in one 32-bit word. With weight f = 128, a channel going from 0 to
// 255 gives 255 * 128 >> 8 = 127. A negative difference wraps around, and the masks drop the bits
// that spill over. Entry i + 1 is read even when f is 0, so it must exist.
ColorRGBA32 InterpolatePackedColor(const ColorRGBA32* table, uint32_t position)
{
    const uint32_t i = position >> 16;
    const uint32_t f = (position >> 8) & 0xFFu;
    const uint32_t c0 = table[i].AsUInt32();
    const uint32_t c1 = table[i + 1].AsUInt32();
    const uint32_t rb =
        ((c0 & 0x00FF00FFu) + ((((c1 & 0x00FF00FFu) - (c0 & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    // Alpha and green are shifted down before the multiplication; the product by f then already
    // lies eight bits higher, where these channels belong, and needs no shift back.
    const uint32_t ag =
        ((((c1 >> 8) & 0x00FF00FFu) - ((c0 & 0xFF00FF00u) >> 8)) * f + (c0 & 0xFF00FF00u)) &
        0xFF00FF00u;
    return ColorRGBA32::FromUInt32(rb | ag);
}

namespace
{
Vector3f ViewPoint(const Matrix4x4f& m, const Vector3f& p)
{
    return m.MultiplyPoint3(p);
}

ColorRGBA32 LerpColor(ColorRGBA32 start, ColorRGBA32 end, float t)
{
    auto channel = [t](uint8_t a, uint8_t b)
    { return (1.0f - t) * (float(a) / 255.0f) + t * (float(b) / 255.0f); };
    ColorRGBA32 result;
    ConvertColorToColor32(result, ColorRGBA(channel(start.r, end.r), channel(start.g, end.g),
                                            channel(start.b, end.b), channel(start.a, end.a)));
    return result;
}

void Widen(LineBounds& bounds, const Vector3f& p)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (p[axis] < bounds.min[axis])
            bounds.min[axis] = p[axis];
        if (p[axis] > bounds.max[axis])
            bounds.max[axis] = p[axis];
    }
}
}  // namespace

void BuildLineStrip(const LineParameters& params, const Vector3f* points, int n)
{
    const Matrix4x4f& view = params.viewMatrix;
    LineStripVertex* out = params.output;
    LineBounds& bounds = *params.bounds;
    const float last = float(n - 1);

    // The next point's view position is carried over as the current one.
    Vector3f current = ViewPoint(view, points[0]);
    Vector3f direction(0, 0, 0);
    for (int i = 0; i < n; ++i)
    {
        const Vector3f c = current;
        // The last point has no next one and keeps the direction of the segment before it.
        if (i < n - 1)
        {
            const Vector3f next = ViewPoint(view, points[i + 1]);
            direction = c - next;
            current = next;
        }
        // x and y of c x d: the ribbon spreads in the view plane only.
        float sx = c.y * direction.z - c.z * direction.y;
        float sy = c.z * direction.x - c.x * direction.z;
        const float lengthSquared = sx * sx + sy * sy;
        // The side vector is zero when the segment points at the eye or has no length. Skipping
        // the division then avoids 0 / 0, and both vertices fall on the point itself.
        if (lengthSquared != 0.0f)
        {
            const float length = std::sqrt(lengthSquared);
            sx /= length;
            sy /= length;
        }

        // t follows the index, not the distance: three points get 0, 0.5 and 1 however they are
        // spaced. A single point would divide by zero, hence n >= 2.
        const float t = float(i) / last;
        const float h = ((1.0f - t) * params.startWidth + t * params.endWidth) * 0.5f;
        // 262143 is 4 * 65536 - 1, so t = 1 gives entry 3 with weight 255 and the blend never
        // reads past the fifth colour.
        const ColorRGBA32 color =
            params.colorTable != nullptr
                ? InterpolatePackedColor(params.colorTable, uint32_t(t * 262143.0))
                : LerpColor(params.startColor, params.endColor, t);

        out[2 * i] = LineStripVertex{Vector3f(c.x - sx * h, c.y - sy * h, c.z), color, t, 1.0f};
        out[2 * i + 1] = LineStripVertex{Vector3f(c.x + sx * h, c.y + sy * h, c.z), color, t, 0.0f};
        Widen(bounds, points[i]);
    }
}
