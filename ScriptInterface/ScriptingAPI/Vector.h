/*
 * Defines the script-visible vector structs with their short arithmetic inline, so that native
 * code and scripts share one memory layout. Each struct takes its fields from a member list macro,
 * and Vector.cpp reuses the same list to register the type. Magnitudes, distances and the tolerant
 * operators all reduce to a sum of squares, with a root taken just where a length is needed.
 * Bodies that need a complete Vector3 or the free operators come after the structs or in
 * Vector.cpp, and the assertions at the end pin the layout that indexed access depends on.
 */
#pragma once
// TavixEngine.Vector2, Vector3 and Vector4: plain values laid out as their float
// fields. The equality operators accept a squared distance below
// kVectorEqualitySqrThreshold; Equals compares the floats exactly.

#include <cstddef>
#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/ValueTypeSupport.h"

namespace System
{
// A declaration is enough, as the structs here handle strings just by pointer.
class String;
}

namespace TavixEngine
{
// A vector no longer than this normalises to zero (bits 0x3727C5AC).
inline constexpr float kVectorNormalizeThreshold = 1e-5f;
// The float square of 1e-5 (bits 0x2EDBE6FE).
inline constexpr float kVectorEqualitySqrThreshold = 9.99999944e-11f;

// Declared early because the conversions in Vector2 name it before its definition.
struct Vector3;

// X is applied to each entry, so one list serves both the struct body and the registration. The
// struct writes no x or y itself; they come from the Field entries, whose order therefore has to
// agree with the offsets asserted at the end.
#define VECTOR2_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, float, x, kScriptingFieldPublic)                                                      \
    X(Field, float, y, kScriptingFieldPublic)                                                      \
    X(Constructor)                                                                                 \
    X(Methods, Equals, GetHashCode, ToString)

// Two floats passed and returned by value. Most operations return a new vector; ctor, set_Item and
// Normalize write to the object itself.
struct Vector2
{
    TAVIX_MANAGED_STRUCT(Vector2)

    TAVIX_MANAGED_MEMBERS(VECTOR2_MEMBERS)

    void ctor(float inX, float inY)
    {
        // ctor is an ordinary method, not a C++ constructor: it fills storage that already exists.
        // Native code here builds values with braces instead, in field order.
        x = inX;
        y = inY;
    }

    static Vector2 get_zero() { return {0.0f, 0.0f}; }
    static Vector2 get_one() { return {1.0f, 1.0f}; }
    static Vector2 get_up() { return {0.0f, 1.0f}; }
    static Vector2 get_down() { return {0.0f, -1.0f}; }

    // Accepts 0 for x and 1 for y; any other index, negatives included, throws. set_Item checks
    // the same way before it writes.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Costs no square root, so prefer it for comparing lengths: (3, 4) gives 25 where
    // get_magnitude gives 5. Very large components can overflow the squares to infinity.
    float get_sqrMagnitude() const { return x * x + y * y; }
    float SqrMagnitude() const { return get_sqrMagnitude(); }
    static float SqrMagnitude(Vector2 v) { return v.get_sqrMagnitude(); }
    float get_magnitude() const { return Mathf::Sqrt(get_sqrMagnitude()); }
    static float Distance(Vector2 a, Vector2 b);

    // Changes the object in place, while get_normalized leaves it alone and returns the result.
    // Both give zero for a vector at or below the threshold, so the result isn't guaranteed to
    // have length 1.
    void Normalize();
    Vector2 get_normalized() const;
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);

    // Drops z, so going to Vector2 and back through ToVector3 returns a z of 0.
    static Vector2 FromVector3(const Vector3& v);
    Vector3 ToVector3() const;

    // The shift makes the order of the components count. With component hashes 1 and 2 the result
    // is 1 ^ 8 = 9; swapped, it is 2 ^ 4 = 6.
    int32_t GetHashCode() const { return FloatHash(x) ^ ShiftLeft(FloatHash(y), 2); }
    // Float equality per component (NaN equals NaN, +0 equals -0).
    bool EqualsValue(const Vector2& other) const
    {
        return FloatEquals(x, other.x) && FloatEquals(y, other.y);
    }
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
};

// ctor and ToString are overloaded here, so a bare member pointer would be ambiguous; each cast
// selects one signature. A new overload needs its own MethodAs entry with a matching cast.
#define VECTOR3_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, float, x, kScriptingFieldPublic)                                                      \
    X(Field, float, y, kScriptingFieldPublic)                                                      \
    X(Field, float, z, kScriptingFieldPublic)                                                      \
    X(MethodAs, ".ctor", static_cast<void (Vector3::*)(float, float, float)>(&Vector3::ctor))      \
    X(MethodAs, ".ctor", static_cast<void (Vector3::*)(float, float)>(&Vector3::ctor))             \
    X(Methods, Equals, GetHashCode)                                                                \
    X(MethodAs, "ToString", static_cast<System::String* (Vector3::*)() const>(&Vector3::ToString)) \
    X(MethodAs, "ToString",                                                                        \
      static_cast<System::String* (Vector3::*)(System::String*) const>(&Vector3::ToString))

// Three floats, used for points and directions alike. Several operations exist both as a static
// taking a value and as a member, and the members forward to the statics so that the two can't
// drift apart.
struct Vector3
{
    TAVIX_MANAGED_STRUCT(Vector3)

    TAVIX_MANAGED_MEMBERS(VECTOR3_MEMBERS)

    void ctor(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }
    void ctor(float inX, float inY)
    {
        x = inX;
        y = inY;
        // Written explicitly because ctor works on existing storage, which may hold an older z.
        z = 0.0f;
    }

    static Vector3 get_zero() { return {0.0f, 0.0f, 0.0f}; }
    static Vector3 get_one() { return {1.0f, 1.0f, 1.0f}; }
    // The named directions fix the axes: forward is +z, up is +y and right is +x.
    static Vector3 get_forward() { return {0.0f, 0.0f, 1.0f}; }
    static Vector3 get_back() { return {0.0f, 0.0f, -1.0f}; }
    static Vector3 get_up() { return {0.0f, 1.0f, 0.0f}; }
    static Vector3 get_down() { return {0.0f, -1.0f, 0.0f}; }
    static Vector3 get_left() { return {-1.0f, 0.0f, 0.0f}; }
    static Vector3 get_right() { return {1.0f, 0.0f, 0.0f}; }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b)
    {
        // The order of the arguments sets the sign: right crossed with up gives (0, 0, 1), which
        // is forward, and swapping them gives back. Parallel inputs give zero.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float SqrMagnitude(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    static float Magnitude(Vector3 v) { return Mathf::Sqrt(SqrMagnitude(v)); }
    float get_magnitude() const { return Magnitude(*this); }
    static float Distance(Vector3 a, Vector3 b);
    // Works per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1,
    // 2, 0).
    static Vector3 Min(Vector3 a, Vector3 b)
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b)
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }

    // Returns the unit vector and leaves the caller's value alone; the overload without arguments
    // below overwrites its object.
    static Vector3 Normalize(Vector3 v);
    void Normalize() { *this = Normalize(*this); }
    Vector3 get_normalized() const { return Normalize(*this); }

    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // Spherical interpolation through the engine.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    // Steps at most maxDistanceDelta along the straight line and stops exactly on target. A
    // negative step moves away from target, unless the two points already coincide.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Keeps the direction and shortens the length to maxLength; vectors within the limit come back
    // unchanged.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    // Degrees between the two directions.
    static float Angle(Vector3 from, Vector3 to);

    int32_t GetHashCode() const
    {
        // x, y and z hashes are shifted differently before mixing, so reordered components tend to
        // differ. Component hashes 1, 2 and 8 give 1 ^ 8 ^ 2 = 11.
        return FloatHash(x) ^ ShiftLeft(FloatHash(y), 2) ^ (FloatHash(z) >> 2);
    }
    // Float equality per component (NaN equals NaN, +0 equals -0).
    bool EqualsValue(const Vector3& other) const
    {
        return FloatEquals(x, other.x) && FloatEquals(y, other.y) && FloatEquals(z, other.z);
    }
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
    System::String* ToString(System::String* format) const;
};

// No casts are needed as in the Vector3 list, since ctor and ToString have one signature each.
#define VECTOR4_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, float, x, kScriptingFieldPublic)                                                      \
    X(Field, float, y, kScriptingFieldPublic)                                                      \
    X(Field, float, z, kScriptingFieldPublic)                                                      \
    X(Field, float, w, kScriptingFieldPublic)                                                      \
    X(Constructor)                                                                                 \
    X(Methods, Equals, GetHashCode, ToString)

// Four floats in which w counts like the others: it takes part in lengths, products, equality and
// the hash.
struct Vector4
{
    TAVIX_MANAGED_STRUCT(Vector4)

    TAVIX_MANAGED_MEMBERS(VECTOR4_MEMBERS)

    void ctor(float inX, float inY, float inZ, float inW)
    {
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }

    static Vector4 get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static Vector4 get_one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The dot product of a vector with itself is the sum of its squares, w included.
    static float SqrMagnitude(Vector4 v) { return Dot(v, v); }
    float get_sqrMagnitude() const { return Dot(*this, *this); }
    float get_magnitude() const { return Mathf::Sqrt(Dot(*this, *this)); }

    // Sets w to 0, not 1, so code that wants a homogeneous point has to set w afterwards.
    static Vector4 FromVector3(const Vector3& v) { return {v.x, v.y, v.z, 0.0f}; }
    static Vector4 FromVector2(const Vector2& v) { return {v.x, v.y, 0.0f, 0.0f}; }

    int32_t GetHashCode() const
    {
        return CombineHash4(FloatHash(x), FloatHash(y), FloatHash(z), FloatHash(w));
    }
    // Float equality per component (NaN equals NaN, +0 equals -0).
    bool EqualsValue(const Vector4& other) const;
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
};

// Operators: component-wise; a * f and f * a multiply every component.
inline Vector2 operator+(Vector2 a, Vector2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vector2 operator-(Vector2 a, Vector2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vector2 operator-(Vector2 a)
{
    return {-a.x, -a.y};
}
inline Vector2 operator*(Vector2 a, float f)
{
    return {a.x * f, a.y * f};
}
inline Vector2 operator*(float f, Vector2 a)
{
    return {a.x * f, a.y * f};
}
inline Vector2 operator/(Vector2 a, float f)
{
    // No check for zero: dividing by 0 gives infinities or NaN, so callers such as Normalize test
    // the length first.
    return {a.x / f, a.y / f};
}
inline bool operator==(Vector2 a, Vector2 b)
{
    // Tolerant in distance: a gap of 0.000005 in x squares to 2.5e-11 and counts as equal, while
    // 0.00002 gives 4e-10 and doesn't. Closeness doesn't chain, so a == b and b == c don't imply a
    // == c. A NaN component makes the test false even against itself, unlike Equals.
    return (a - b).get_sqrMagnitude() < kVectorEqualitySqrThreshold;
}
inline bool operator!=(Vector2 a, Vector2 b)
{
    return !(a == b);
}

inline Vector3 operator+(Vector3 a, Vector3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(Vector3 a, Vector3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator-(Vector3 a)
{
    return {-a.x, -a.y, -a.z};
}
inline Vector3 operator*(Vector3 a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}
inline Vector3 operator*(float f, Vector3 a)
{
    return {a.x * f, a.y * f, a.z * f};
}
inline Vector3 operator/(Vector3 a, float f)
{
    return {a.x / f, a.y / f, a.z / f};
}
inline bool operator==(Vector3 a, Vector3 b)
{
    // The gaps of all components add up: 0.000007 in x alone squares to 4.9e-11 and passes, but
    // the same gap in x, y and z sums to about 1.5e-10 and fails.
    return Vector3::SqrMagnitude(a - b) < kVectorEqualitySqrThreshold;
}
inline bool operator!=(Vector3 a, Vector3 b)
{
    // Defined as the negation of ==, so the two stay opposite even for NaN, where != is true.
    return !(a == b);
}

inline Vector4 operator+(Vector4 a, Vector4 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 operator-(Vector4 a, Vector4 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 operator*(Vector4 a, float f)
{
    return {a.x * f, a.y * f, a.z * f, a.w * f};
}
inline Vector4 operator*(float f, Vector4 a)
{
    return {a.x * f, a.y * f, a.z * f, a.w * f};
}
inline Vector4 operator/(Vector4 a, float f)
{
    return {a.x / f, a.y / f, a.z / f, a.w / f};
}
inline bool operator==(Vector4 a, Vector4 b)
{
    return Vector4::SqrMagnitude(a - b) < kVectorEqualitySqrThreshold;
}

inline Vector2 Vector2::FromVector3(const Vector3& v)
{
    // Defined down here because reading v needs the complete Vector3.
    return {v.x, v.y};
}
inline Vector3 Vector2::ToVector3() const
{
    return {x, y, 0.0f};
}

// get_Item and set_Item reach later fields by counting floats from x, so padding or a reordered
// field would make them touch the wrong memory. These checks turn such a change into a build
// error.
static_assert(sizeof(Vector2) == 8 && offsetof(Vector2, y) == 4);
static_assert(sizeof(Vector3) == 12 && offsetof(Vector3, y) == 4 && offsetof(Vector3, z) == 8);
static_assert(sizeof(Vector4) == 16 && offsetof(Vector4, z) == 8 && offsetof(Vector4, w) == 12);
}  // namespace TavixEngine
