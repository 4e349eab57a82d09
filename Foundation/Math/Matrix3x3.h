#pragma once
// 3x3 float matrix, column-major: element (row r, column c) at index c * 3 + r.

#include "Foundation/Math/Vector3.h"

struct Matrix4x4f;

struct Matrix3x3f
{
    float m_Data[9];

    Matrix3x3f() = default;
    // The upper-left 3x3 of a 4x4 matrix.
    explicit Matrix3x3f(const Matrix4x4f& other);

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    float Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    // (m00·x + m01·y) + m02·z, likewise for y and z.
    Vector3f MultiplyVector3(const Vector3f& v) const;

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetScale(const Vector3f& scale);
    // Rotation by angle (radians) about the axis, used as given.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Rotation R with R · from = to, for unit vectors.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    // Both answer false and leave zeros when the matrix is singular.
    bool Invert();
    bool InvertTranspose();
    Matrix3x3f& Transpose();
};

// a · b, each element summed left to right.
Matrix3x3f Multiply(const Matrix3x3f& a, const Matrix3x3f& b);
