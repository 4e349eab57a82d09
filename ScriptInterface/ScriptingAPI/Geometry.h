/*
 * Holds four geometry value types as plain floats and derives everything else on demand. Bounds
 * keeps a centre and half size, so its min and max setters rebuild both through SetMinMax; Rect
 * keeps its low corner and size, so moving the corner moves the far edges too. Ray and Plane
 * normalise their vector in ctor, and GetPoint and Raycast build on that. The member lists supply
 * each type's fields and the members to register, and the assertions at the end pin the resulting
 * layout.
 */
#pragma once
// TavixEngine.Bounds, Ray, Plane and Rect. The box queries (containment,
// distance, closest point, ray intersection) are the engine's.

#include <cstddef>
#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// Bounds declares methods that take a Ray by value before Ray is defined; a declaration needs only
// the name, while the bodies need the full type.
struct Ray;

// The struct writes out no fields of its own: m_Center and m_Extents come from this list, and
// their order here gives the offsets asserted at the end. Each ToString entry casts to one exact
// signature because the bare name of an overloaded method is ambiguous.
#define BOUNDS_MEMBERS(X)                                                                          \
    X(Field, Vector3, m_Center, kScriptingFieldPrivate)                                            \
    X(Field, Vector3, m_Extents, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Equals, GetHashCode)                                                                \
    X(MethodAs, "ToString", static_cast<System::String* (Bounds::*)() const>(&Bounds::ToString))   \
    X(MethodAs, "ToString",                                                                        \
      static_cast<System::String* (Bounds::*)(System::String*) const>(&Bounds::ToString))

// An axis-aligned box by its centre and half size.
struct Bounds
{
    TAVIX_MANAGED_STRUCT(Bounds)

    TAVIX_MANAGED_MEMBERS(BOUNDS_MEMBERS)

    void ctor(Vector3 center, Vector3 size)
    {
        m_Center = center;
        // Callers give the full size and the box stores half: size (4,2,6) becomes extents
        // (2,1,3).
        m_Extents = size * 0.5f;
    }

    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size() const { return m_Extents * 2.0f; }
    void set_size(Vector3 value) { m_Extents = value * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    // Holds the opposite corner still, so both centre and extents change: an x span of 0 to 4 with
    // its min set to 2 ends with centre 3 and extent 1.
    void set_min(Vector3 value) { SetMinMax(value, get_max()); }
    Vector3 get_max() const { return m_Center + m_Extents; }
    void set_max(Vector3 value) { SetMinMax(get_min(), value); }

    void SetMinMax(Vector3 min, Vector3 max)
    {
        // Extents must be set first, since the centre is computed from them. Nothing orders the
        // corners: min 4 and max 0 on an axis store extent -2 and centre 2, and get_min then still
        // returns 4.
        m_Extents = (max - min) * 0.5f;
        m_Center = min + m_Extents;
    }
    void Encapsulate(Vector3 point)
    {
        // Grows only as far as needed: x from 0 to 2 with a point at 5 becomes 0 to 5, centre and
        // extent both 2.5. A point already inside leaves the span as it was, up to rounding.
        SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
    }
    void Encapsulate(Bounds other)
    {
        // Two opposite corners are enough for an axis-aligned box, since they carry its lowest and
        // highest value on each axis.
        Encapsulate(other.m_Center - other.m_Extents);
        Encapsulate(other.m_Center + other.m_Extents);
    }
    void Expand(float amount)
    {
        // The amount is the growth of the whole size, so each face moves by half: Expand(2) turns
        // 0 to 4 into -1 to 5. A negative amount shrinks the box and can take the extents below
        // zero.
        amount *= 0.5f;
        m_Extents = m_Extents + Vector3{amount, amount, amount};
    }
    void Expand(Vector3 amount) { m_Extents = m_Extents + amount * 0.5f; }
    // Touching boxes intersect.
    bool Intersects(Bounds other) const;

    bool Contains(Vector3 point) const;
    float SqrDistance(Vector3 point) const;
    Vector3 ClosestPoint(Vector3 point) const;
    bool IntersectRay(Ray ray) const;
    bool IntersectRay(Ray ray, float& distance) const;

    int32_t GetHashCode() const
    {
        // Without the shift, a box whose centre equals its extents would hash to 0 every time,
        // because the two equal hashes would cancel in the xor.
        return m_Center.GetHashCode() ^ ShiftLeft(m_Extents.GetHashCode(), 2);
    }
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
    System::String* ToString(System::String* format) const;
};

inline bool operator==(const Bounds& a, const Bounds& b)
{
    return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents;
}
inline bool operator!=(const Bounds& a, const Bounds& b)
{
    return !(a == b);
}

#define RAY_MEMBERS(X)                                                                             \
    X(Field, Vector3, m_Origin, kScriptingFieldPrivate)                                            \
    X(Field, Vector3, m_Direction, kScriptingFieldPrivate)                                         \
    X(Constructor)                                                                                 \
    X(Method, ToString)

struct Ray
{
    TAVIX_MANAGED_STRUCT(Ray)

    TAVIX_MANAGED_MEMBERS(RAY_MEMBERS)

    void ctor(Vector3 origin, Vector3 direction)
    {
        m_Origin = origin;
        // Unit length is what makes the distance in GetPoint, and enter in Plane::Raycast, a true
        // length along the ray. No setter here changes the direction afterwards.
        m_Direction = Vector3::Normalize(direction);
    }

    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }

    System::String* ToString() const;
};

#define PLANE_MEMBERS(X)                                                                           \
    X(Field, Vector3, m_Normal, kScriptingFieldPrivate)                                            \
    X(Field, float, m_Distance, kScriptingFieldPrivate)                                            \
    X(Constructor)

// The points p with normal · p + distance = 0.
struct Plane
{
    TAVIX_MANAGED_STRUCT(Plane)

    TAVIX_MANAGED_MEMBERS(PLANE_MEMBERS)

    void ctor(Vector3 inNormal, Vector3 inPoint)
    {
        m_Normal = Vector3::Normalize(inNormal);
        // Uses the normalised m_Normal, so the line above must run first. Normal (0,2,0) through
        // point (0,3,0) gives distance -3; the raw inNormal would give -6, which does not fit the
        // stored normal.
        m_Distance = -Vector3::Dot(m_Normal, inPoint);
    }

    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // Whether the ray meets the plane in front of its origin; enter is the
    // distance along the ray (0 when the ray runs parallel).
    bool Raycast(Ray ray, float& enter) const;
};

// The order of the fields sets the offsets asserted below. Of the three ctor overloads only the
// one with four floats is listed, picked out by the cast.
#define RECT_MEMBERS(X)                                                                            \
    X(Field, float, m_XMin, kScriptingFieldPrivate)                                                \
    X(Field, float, m_YMin, kScriptingFieldPrivate)                                                \
    X(Field, float, m_Width, kScriptingFieldPrivate)                                               \
    X(Field, float, m_Height, kScriptingFieldPrivate)                                              \
    X(MethodAs, ".ctor", static_cast<void (Rect::*)(float, float, float, float)>(&Rect::ctor))     \
    X(Methods, Equals, GetHashCode, ToString)

struct Rect
{
    TAVIX_MANAGED_STRUCT(Rect)

    TAVIX_MANAGED_MEMBERS(RECT_MEMBERS)

    void ctor(float x, float y, float width, float height)
    {
        m_XMin = x;
        m_YMin = y;
        m_Width = width;
        m_Height = height;
    }
    void ctor(Vector2 position, Vector2 size) { ctor(position.x, position.y, size.x, size.y); }
    void ctor(Rect source) { *this = source; }

    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        // Turns edges into corner and size: (1, 2, 4, 6) gives x 1, y 2, width 3, height 4. Edges
        // in the wrong order give a negative size, which is kept as it is.
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float get_x() const { return m_XMin; }
    // Moves the whole rectangle, since the width stays: a span of 1 to 4 set to x 3 becomes 3 to
    // 6. Bounds::set_min, by contrast, keeps the far side in place.
    void set_x(float value) { m_XMin = value; }
    float get_y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }
    float get_xMin() const { return m_XMin; }
    float get_yMin() const { return m_YMin; }
    float get_xMax() const { return m_XMin + m_Width; }
    float get_yMax() const { return m_YMin + m_Height; }
    Vector2 get_position() const { return {m_XMin, m_YMin}; }
    Vector2 get_center() const { return {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f}; }
    Vector2 get_size() const { return {m_Width, m_Height}; }

    // Inclusive at x and y, exclusive at x + width and y + height.
    bool Contains(Vector2 point) const
    {
        // With a zero or negative width or height no point can pass both tests on that axis, so
        // such a rectangle contains nothing.
        return point.x >= m_XMin && point.x < m_XMin + m_Width && point.y >= m_YMin &&
               point.y < m_YMin + m_Height;
    }
    bool Contains(Vector3 point) const { return Contains(Vector2{point.x, point.y}); }

    int32_t GetHashCode() const
    {
        // The hashes go in as x, width, y, height, which is not the field order; reordering them
        // may change the resulting hash codes.
        return CombineHash4(FloatHash(m_XMin), FloatHash(m_Width), FloatHash(m_YMin),
                            FloatHash(m_Height));
    }
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
};

inline bool operator==(const Rect& a, const Rect& b)
{
    // Plain float comparison without tolerance, so a rectangle holding a NaN is not equal even to
    // itself. Equals goes through FloatEquals instead.
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width &&
           a.m_Height == b.m_Height;
}
inline bool operator!=(const Rect& a, const Rect& b)
{
    return !(a == b);
}

// A Vector3 takes 12 bytes, so the second member starts at 12 with no padding. Adding or
// reordering a field in a member list stops the build here.
static_assert(sizeof(Bounds) == 24 && offsetof(Bounds, m_Extents) == 12);
static_assert(sizeof(Ray) == 24 && offsetof(Ray, m_Direction) == 12);
static_assert(sizeof(Plane) == 16 && offsetof(Plane, m_Distance) == 12);
static_assert(sizeof(Rect) == 16 && offsetof(Rect, m_YMin) == 4 && offsetof(Rect, m_Width) == 8 &&
              offsetof(Rect, m_Height) == 12);
}  // namespace TavixEngine
