#pragma once
// Three-component float vector. Every operation rounds each multiplication and
// addition separately, in the order written.

#include <cmath>

struct Vector3f
{
    float x, y, z;

    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

inline bool operator==(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const Vector3f& a, const Vector3f& b)
{
    return !(a == b);
}
inline Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3f operator-(const Vector3f& v)
{
    return Vector3f(-v.x, -v.y, -v.z);
}
inline Vector3f operator*(const Vector3f& v, float s)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline Vector3f operator*(float s, const Vector3f& v)
{
    return Vector3f(s * v.x, s * v.y, s * v.z);
}
inline Vector3f operator/(const Vector3f& v, float s)
{
    return Vector3f(v.x / s, v.y / s, v.z / s);
}

// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

// (a.x·b.x + a.y·b.y) + a.z·b.z
inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}

// sqrt((x² + y²) + z²)
inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(Dot(v, v));
}

// Divides each component by the length; a zero vector gives NaNs.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}

inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z);
}

inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y, a.z < b.z ? b.z : a.z);
}
