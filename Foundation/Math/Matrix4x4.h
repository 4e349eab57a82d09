#pragma once
// 4x4 float matrix, column-major, acting on column vectors: element (row r,
// column c) is at index c * 4 + r, a point p maps to M · p, and A · B applies B
// first. The translation of an affine matrix is elements 12, 13, 14.
// Scalar operations round each multiplication and addition separately in the
// order written; only the 4x4 product is fused (VectorKernels.h).

#include <cstddef>

#include "Foundation/Math/Vector3.h"

struct Matrix3x3f;
struct Quaternionf;

// How a matrix scales: a bit set (Transform keeps combinations of these).
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
};

struct Matrix4x4f
{
    float m_Data[16];

    Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]);
    // Upper-left 3x3 from the matrix, zero translation, bottom row (0, 0, 0, 1).
    explicit Matrix4x4f(const Matrix3x3f& other);

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    float Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }

    // m[12] + ((m[0]·x + m[4]·y) + m[8]·z), likewise for y and z.
    Vector3f MultiplyPoint3(const Vector3f& v) const;
    // (m[0]·x + m[4]·y) + m[8]·z, likewise for y and z: no translation.
    Vector3f MultiplyVector3(const Vector3f& v) const;

    // Builders: each overwrites all 16 elements.
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation,
                       const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetPositionAndBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                    const Vector3f& z);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Note the order: top before bottom.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear,
                           float zFar);
    // Vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotanHalfFov, float zNear, float zFar);

    // this = this · other, fused like MultiplyMatrices4x4.
    Matrix4x4f& operator*=(const Matrix4x4f& other);
    // this = this · translation(t)
    Matrix4x4f& Translate(const Vector3f& translation);
    // this = this · diag(s.x, s.y, s.z, 1)
    Matrix4x4f& Scale(const Vector3f& scale);
    Matrix4x4f& Transpose();

    // General inverse; false and 16 zeros when singular. out may be this.
    bool Invert(Matrix4x4f& out) const;
    // Inverse of an affine matrix; false and 16 zeros when nearly singular.
    bool InvertAffine(Matrix4x4f& out) const;
    double GetDeterminant() const;

    bool IsIdentity(float epsilon = 0.00001f) const;
    bool ApproxEqual(const Matrix4x4f& other, float epsilon) const;

    static const char* GetTypeString() { return "Matrix4x4f"; }
    // Fields "e<row><column>", row by row, although memory is column by column.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23",
                                               "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }
};

// Upper 3x4 of A · B with the bottom row forced to (0, 0, 0, 1).
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& result);

// kNoScaleTransform, kUniformScaleTransform or kNonUniformScaleTransform by the
// lengths of the first three columns.
TransformType ClassifyMatrixScale(const Matrix4x4f& matrix, float epsilon);

// out_i = upper 3x3 · in_i over contiguous 3-float vectors. Input and output do
// not overlap; count may be 0.
void TransformPoints3x3(const Matrix4x4f& matrix, const Vector3f* in, Vector3f* out, size_t count);
void TransformPoints3x3Strided(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out,
                               size_t outStride, size_t count);
// out_i = (M · (in_i, 1)).xyz with byte strides.
void TransformPoints3x4Strided(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out,
                               size_t outStride, size_t count);
