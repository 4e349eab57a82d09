/*
 * Builds, applies, multiplies and inverts 3x3 matrices. The setters overwrite all nine elements
 * and return the matrix, so calls can be chained. Inversion borrows the 4x4 elimination, and
 * InvertTranspose is built from Invert and Transpose.
 */
#include "Foundation/Math/Matrix3x3.h"

#include <cmath>
#include <utility>

#include "Foundation/Math/Matrix4x4.h"

Matrix3x3f::Matrix3x3f(const Matrix4x4f& other)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = other.Get(row, column);
}

Vector3f Matrix3x3f::MultiplyVector3(const Vector3f& v) const
{
    const float* m = m_Data;
    return Vector3f(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                    m[2] * v.x + m[5] * v.y + m[8] * v.z);
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    SetZero();
    m_Data[0] = scale.x;
    m_Data[4] = scale.y;
    m_Data[8] = scale.z;
    return *this;
}

// Rodrigues' formula, which gives a pure rotation only for a unit axis. About (0, 0, 1) by a
// quarter turn, element (1, 0) becomes 1 and (0, 1) becomes -1, so x turns towards y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    float s = std::sin(angle);
    float c = std::cos(angle);
    float k = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    Get(0, 0) = c + k * (x * x);
    Get(1, 0) = k * (x * y) + s * z;
    Get(2, 0) = k * (x * z) - s * y;
    Get(0, 1) = k * (x * y) - s * z;
    Get(1, 1) = c + k * (y * y);
    Get(2, 1) = k * (y * z) + s * x;
    Get(0, 2) = k * (x * z) + s * y;
    Get(1, 2) = k * (y * z) - s * x;
    Get(2, 2) = c + k * (z * z);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float e = to.z * from.z + (to.y * from.y + to.x * from.x);
    // For nearly parallel vectors the cross product vanishes, and h below would divide by almost
    // zero.
    if (static_cast<double>(e) > 0.999999)
        return SetIdentity();

    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to from.
        Vector3f u(0.0f, from.z, -from.y);
        // When from lies almost along x, the first choice of u is too short to normalize, so a
        // perpendicular in the xz plane replaces it.
        if (static_cast<double>(from.y * from.y + from.z * from.z) < 0.000001)
            u = Vector3f(-from.z, 0.0f, from.x);
        u = Normalize(u);
        // v, from and u form an orthonormal frame. The sum below keeps v and negates the other
        // two, so from maps to exactly -from rather than to the given to.
        Vector3f v = Cross(u, from);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                Get(row, column) =
                    v[row] * v[column] - from[row] * from[column] - u[row] * u[column];
        return *this;
    }

    Vector3f v = Cross(from, to);
    // For unit vectors this equals 1 / (1 + e). From x to y, e is 0, v is (0, 0, 1) and h is 1,
    // which yields a quarter turn about z.
    float h = (1.0f - e) / Dot(v, v);
    Get(0, 0) = e + h * v.x * v.x;
    Get(0, 1) = h * v.x * v.y - v.z;
    Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y;
    Get(2, 1) = h * v.y * v.z + v.x;
    Get(2, 2) = e + h * v.z * v.z;
    return *this;
}

bool Matrix3x3f::Invert()
{
    // The widened matrix has an identity last row and column, so the upper-left 3x3 of its inverse
    // is the inverse wanted. Inverting in place works because Invert copies its input before
    // writing.
    Matrix4x4f wide(*this);
    bool inverted = wide.Invert(wide);
    *this = Matrix3x3f(wide);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    bool inverted = Invert();
    Transpose();
    return inverted;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

Matrix3x3f Multiply(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.Get(row, column) = a.Get(row, 0) * b.Get(0, column) +
                                   a.Get(row, 1) * b.Get(1, column) +
                                   a.Get(row, 2) * b.Get(2, column);
    return out;
}
