#pragma once
// Rotation quaternion (x, y, z, w), w the scalar part. q1 * q2 applies q2 first.
// The conversions to and from matrices and Euler angles are in Rotations.h.

#include <cmath>

#include "Foundation/Math/Vector3.h"

struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW)
        : x(inX), y(inY), z(inZ), w(inW)
    {
    }

    static constexpr Quaternionf Identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

inline bool operator==(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Quaternionf& a, const Quaternionf& b)
{
    return !(a == b);
}

// The general product: every component of both factors takes part, zeros
// included, each sum taken left to right.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// The inverse rotation of a unit quaternion.
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}

// ((x·x + y·y) + z·z) + w·w
inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}

inline Quaternionf Normalize(const Quaternionf& q)
{
    float length = Magnitude(q);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// Normalize, but a quaternion shorter than 0.00001 gives the identity.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float length = Magnitude(q);
    if (length < 0.00001f)
        return Quaternionf::Identity();
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// v rotated by the unit quaternion q (q·v·q⁻¹), through the rotation matrix's
// elements; each row's sum taken left to right.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}
