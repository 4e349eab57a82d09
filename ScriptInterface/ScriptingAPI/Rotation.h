/*
 * Lays out the rotation and matrix values that scripts and native code work on as plain floats.
 * One macro list per type supplies both its fields and its managed registration, so the order of a
 * list is also the order in memory. The matrix methods depend on that order, because they reach
 * elements through a float pointer to the first one, and the assertions at the end of the file pin
 * it down. Small operations are inline here, and the overloads with fewer or separate arguments
 * reduce to a single main form.
 */
#pragma once
// TavixEngine.Quaternion and TavixEngine.Matrix4x4. Products, dot products,
// indexers and comparisons run here; construction from angles and directions,
// interpolation, inversion, TRS and projections are the engine's.

#include <cstddef>
#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// Degrees to radians and back.
inline constexpr float kDeg2Rad = 0.0174532924f;
// The reciprocal of kDeg2Rad: 1.5707963 radians times this is about 90 degrees.
inline constexpr float kRad2Deg = 57.2957802f;
// Two rotations are unequal when their dot product is at most this (0.999999).
inline constexpr float kQuaternionEqualityDot = 0.999998987f;

// The fields x, y, z and w are declared through this list and nowhere else. Moving an entry moves
// the field, and the assertion on w's offset guards the last one.
#define QUATERNION_MEMBERS(X)                                                                      \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, float, x, kScriptingFieldPublic)                                                      \
    X(Field, float, y, kScriptingFieldPublic)                                                      \
    X(Field, float, z, kScriptingFieldPublic)                                                      \
    X(Field, float, w, kScriptingFieldPublic)                                                      \
    X(Constructor)                                                                                 \
    X(Methods, Equals, GetHashCode, ToString)

struct Quaternion
{
    TAVIX_MANAGED_STRUCT(Quaternion)

    TAVIX_MANAGED_MEMBERS(QUATERNION_MEMBERS)

    void ctor(float inX, float inY, float inZ, float inW)
    {
        // An ordinary method and not a C++ constructor: it fills a value that already exists. The
        // four numbers are stored as given, without being normalised.
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }

    // The rotation that turns nothing: w is the cosine of half the angle, and the cosine of 0 is
    // 1.
    static Quaternion get_identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // For unit quaternions this is the cosine of half the angle between the rotations, from -1 to
    // 1, where 1 means the same components. operator!= is built on it.
    static float Dot(Quaternion a, Quaternion b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards);
    static Quaternion LookRotation(Vector3 forward)
    {
        // World up serves as the second direction when the caller gives none.
        return LookRotation(forward, Vector3::get_up());
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Inverse(Quaternion q);
    Vector3 get_eulerAngles() const;
    // Angles in degrees, like those of the Vector3 overload that does the conversion.
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    static Quaternion Euler(Vector3 euler);

    // Mixes the hashes of all four components, so a rotation and its negation, which turn a point
    // alike, are hashed as different values.
    int32_t GetHashCode() const
    {
        return CombineHash4(FloatHash(x), FloatHash(y), FloatHash(z), FloatHash(w));
    }
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
};

// The Hamilton product: rhs is applied first.
inline Quaternion operator*(Quaternion lhs, Quaternion rhs)
{
    // Two turns of 90 degrees about z, each (0, 0, 0.7071, 0.7071), give z = 0.5 + 0.5 = 1 and w =
    // 0.5 - 0.5 = 0, which is a turn of 180 degrees. Swapping the operands changes the sign of the
    // cross terms, so the order matters.
    return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
            lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
            lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
            lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
}

// The point rotated by the rotation.
Vector3 operator*(Quaternion rotation, Vector3 point);

// There is no equality operator: a rotation and its negation compare unequal.
inline bool operator!=(Quaternion a, Quaternion b)
{
    // Assumes unit quaternions. The limit lets rotations up to about 0.16 degrees apart pass as
    // the same. A rotation and its negation have a dot product of -1 and so count as unequal.
    return Quaternion::Dot(a, b) <= kQuaternionEqualityDot;
}

// The fields run down each column before moving to the next, and Elements() depends on that order.
// ToString has two overloads, so each entry needs a cast to pick one; both are registered under
// the same managed name.
#define MATRIX4X4_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, float, m00, kScriptingFieldPublic)                                                    \
    X(Field, float, m10, kScriptingFieldPublic)                                                    \
    X(Field, float, m20, kScriptingFieldPublic)                                                    \
    X(Field, float, m30, kScriptingFieldPublic)                                                    \
    X(Field, float, m01, kScriptingFieldPublic)                                                    \
    X(Field, float, m11, kScriptingFieldPublic)                                                    \
    X(Field, float, m21, kScriptingFieldPublic)                                                    \
    X(Field, float, m31, kScriptingFieldPublic)                                                    \
    X(Field, float, m02, kScriptingFieldPublic)                                                    \
    X(Field, float, m12, kScriptingFieldPublic)                                                    \
    X(Field, float, m22, kScriptingFieldPublic)                                                    \
    X(Field, float, m32, kScriptingFieldPublic)                                                    \
    X(Field, float, m03, kScriptingFieldPublic)                                                    \
    X(Field, float, m13, kScriptingFieldPublic)                                                    \
    X(Field, float, m23, kScriptingFieldPublic)                                                    \
    X(Field, float, m33, kScriptingFieldPublic)                                                    \
    X(Methods, Equals, GetHashCode)                                                                \
    X(MethodAs, "ToString",                                                                        \
      static_cast<System::String* (Matrix4x4::*)() const>(&Matrix4x4::ToString))                   \
    X(MethodAs, "ToString",                                                                        \
      static_cast<System::String* (Matrix4x4::*)(System::String*) const>(&Matrix4x4::ToString))

// Sixteen floats, column by column: element (row, column) at row + 4 * column.
struct Matrix4x4
{
    TAVIX_MANAGED_STRUCT(Matrix4x4)

    TAVIX_MANAGED_MEMBERS(MATRIX4X4_MEMBERS)

    static Matrix4x4 get_zero() { return {}; }
    static Matrix4x4 get_identity();

    // Takes the flat index, 0 to 15, and raises an index exception outside that range.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    // Row 1, column 2 becomes index 1 + 2 * 4 = 9. Only the combined index is range checked, not
    // row and column on their own.
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }

    Vector4 GetColumn(int32_t i) const;
    Vector4 GetRow(int32_t i) const;
    void SetColumn(int32_t i, Vector4 v);
    void SetRow(int32_t i, Vector4 v);

    Vector3 MultiplyPoint(Vector3 v) const;
    Vector3 MultiplyPoint3x4(Vector3 v) const;
    Vector3 MultiplyVector(Vector3 v) const;

    static Matrix4x4 Scale(Vector3 v);
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // Replaces all sixteen elements; nothing of the previous matrix is kept.
    void SetTRS(Vector3 position, Quaternion rotation, Vector3 scale)
    {
        *this = TRS(position, rotation, scale);
    }
    static Matrix4x4 Inverse(Matrix4x4 m);
    // Works on a copy passed by value, so this matrix stays as it is.
    Matrix4x4 get_inverse() const { return Inverse(*this); }
    static Matrix4x4 Transpose(Matrix4x4 m);
    Matrix4x4 get_transpose() const { return Transpose(*this); }
    static bool Invert(Matrix4x4 source, Matrix4x4& result);
    bool get_isIdentity() const;
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    int32_t GetHashCode() const;
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
    System::String* ToString(System::String* format) const;

    // Views the sixteen fields as one array starting at m00. This holds only while they are
    // contiguous floats in list order, and no range check is made, unlike in get_Item.
    const float* Elements() const { return &m00; }
    float* Elements() { return &m00; }
};

// Applied to a column vector, the product a * b does b first and then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, Vector4 v);
// The four columns pairwise equal under the Vector4 equality operator.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
// The exact opposite of operator==, unlike the quaternion operator, which has its own tolerance
// test.
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b)
{
    return !(a == b);
}

// Four floats of 4 bytes with no padding put w at byte 12.
static_assert(sizeof(Quaternion) == 16 && offsetof(Quaternion, w) == 12);
// m10 at byte 4 shows that the next float is the next row, and m01 at 16 that a column takes four
// floats. m33 is element 3 + 4 * 3 = 15, at byte 60.
static_assert(sizeof(Matrix4x4) == 64 && offsetof(Matrix4x4, m10) == 4 &&
              offsetof(Matrix4x4, m01) == 16 && offsetof(Matrix4x4, m33) == 60);
}  // namespace TavixEngine
