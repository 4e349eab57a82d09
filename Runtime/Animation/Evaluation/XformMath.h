#pragma once
// Four-lane arithmetic on float4 and xform: Hamilton products of (x, y, z, w)
// quaternions (a * b applies b first), the conjugate as every inverse, and
// normalising by a refined reciprocal square root estimate.

#include <cmath>

#include "Runtime/Animation/Constants/MoviraMath.h"

namespace movira
{
namespace math
{
inline float4 operator+(const float4& a, const float4& b)
{
    return float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline float4 operator-(const float4& a, const float4& b)
{
    return float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline float4 operator-(const float4& a)
{
    return float4(-a.x, -a.y, -a.z, -a.w);
}
// Lane by lane.
inline float4 operator*(const float4& a, const float4& b)
{
    return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
inline float4 operator/(const float4& a, const float4& b)
{
    return float4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w);
}
inline float4 operator*(const float4& a, float s)
{
    return float4(a.x * s, a.y * s, a.z * s, a.w * s);
}
inline float4 operator*(float s, const float4& a)
{
    return a * s;
}
inline float4& operator+=(float4& a, const float4& b)
{
    return a = a + b;
}
inline float4& operator-=(float4& a, const float4& b)
{
    return a = a - b;
}

inline float dot(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// w is 0.
inline float4 cross(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0);
}
inline float4 lerp(const float4& a, const float4& b, float w)
{
    return a + (b - a) * w;
}

// The estimate the refinement starts from: the correctly rounded reciprocal square
// root, so that every processor gives the same bits (a hardware estimate differs
// between makers in its last bits). 0 gives +infinity, as a hardware estimate does.
inline float RsqrtEstimate(float value)
{
    return static_cast<float>(1.0 / std::sqrt(static_cast<double>(value)));
}

// The estimate refined by two Newton-Raphson steps; 0 gives the raw estimate.
inline float Rsqrt(float value)
{
    float estimate = RsqrtEstimate(value);
    if (value == 0)
        return estimate;
    estimate = estimate * (1.5f - 0.5f * value * estimate * estimate);
    return estimate * (1.5f - 0.5f * value * estimate * estimate);
}

// Four lanes (quaternions).
inline float4 normalize(const float4& q)
{
    return q * Rsqrt(dot(q, q));
}
// x, y, z (vectors).
inline float4 normalize3(const float4& v)
{
    return v * Rsqrt(dot3(v, v));
}
inline float length3(const float4& v)
{
    return std::sqrt(dot3(v, v));
}

inline float4 quatIdentity()
{
    return float4(0, 0, 0, 1);
}
inline float4 quatConj(const float4& q)
{
    return float4(-q.x, -q.y, -q.z, q.w);
}
inline float4 quatMul(const float4& a, const float4& b)
{
    return float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                  a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                  a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                  a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline float4 quatMulVec(const float4& q, const float4& v)
{
    const float4 u = cross(q, v) * 2.0f;
    return v + u * q.w + cross(q, u);
}
// b, sign-flipped when it points away from a.
inline float4 quatAlign(const float4& a, const float4& b)
{
    return dot(a, b) < 0 ? -b : b;
}
// normalise(a + w (±b - a)).
inline float4 quatNlerp(const float4& a, const float4& b, float w)
{
    return normalize(lerp(a, quatAlign(a, b), w));
}
// The rotation scaled by w: normalise(w x, w y, w z, q.w).
inline float4 quatWeight(const float4& q, float w)
{
    return normalize(float4(q.x * w, q.y * w, q.z * w, q.w));
}

inline xform xformIdentity()
{
    return xform();
}
// parent ∘ child.
inline xform xformMul(const xform& parent, const xform& child)
{
    xform result;
    result.t = parent.t + quatMulVec(parent.q, parent.s * child.t);
    result.q = normalize(quatMul(parent.q, child.q));
    result.s = parent.s * child.s;
    return result;
}
// The child's local transform from its parent's global one and its own.
inline xform xformInvMul(const xform& parent, const xform& global)
{
    xform result;
    result.t = quatMulVec(quatConj(parent.q), global.t - parent.t) / parent.s;
    result.q = normalize(quatMul(quatConj(parent.q), global.q));
    result.s = global.s / parent.s;
    return result;
}
}  // namespace math
}  // namespace movira
