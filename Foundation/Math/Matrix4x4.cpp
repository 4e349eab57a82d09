/*
 * Builds, combines, inverts and classifies 4x4 transforms that act on column vectors, with the
 * translation in elements 12 to 14. The setters replace the whole matrix, while Translate and
 * Scale multiply onto the right of what is there, so their effect comes first when a point is
 * transformed. Invert handles general matrices by elimination; InvertAffine and
 * MultiplyAffineMatrices assume a bottom row of 0 0 0 1 and do less work. The strided point
 * functions at the end share one loop.
 */
#include "Foundation/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Math/VectorKernels.h"

#if defined(__FAST_MATH__)
#error "The math must round as written: build without -ffast-math."
#endif

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& other)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = other.Get(row, column);
        Get(3, column) = 0.0f;
    }
    m_Data[12] = m_Data[13] = m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
}

// The bottom row is not read and there is no division by w, so a projection matrix does not give
// projected points here.
Vector3f Matrix4x4f::MultiplyPoint3(const Vector3f& v) const
{
    const float* m = m_Data;
    return Vector3f(m[12] + (m[0] * v.x + m[4] * v.y + m[8] * v.z),
                    m[13] + (m[1] * v.x + m[5] * v.y + m[9] * v.z),
                    m[14] + (m[2] * v.x + m[6] * v.y + m[10] * v.z));
}

// Leaves out the translation, as suits directions and offsets.
Vector3f Matrix4x4f::MultiplyVector3(const Vector3f& v) const
{
    const float* m = m_Data;
    return Vector3f(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                    m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    SetIdentity();
    m_Data[12] = translation.x;
    m_Data[13] = translation.y;
    m_Data[14] = translation.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetZero();
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(rotation, *this);
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation,
                               const Vector3f& scale)
{
    QuaternionToMatrix4x4(rotation, *this);
    // Scaling the columns of the rotation gives T · R · S: a point is scaled along its own axes,
    // then rotated, then moved.
    for (int row = 0; row < 3; ++row)
    {
        m_Data[row] *= scale.x;
        m_Data[4 + row] *= scale.y;
        m_Data[8 + row] *= scale.z;
    }
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

// The inverse of T · R is the inverse rotation times a move by -position. The conjugate is the
// inverse only for a unit quaternion. Translate adds to elements 12 to 14, so it relies on the
// conversion leaving them zero.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    return Translate(-position);
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetPositionAndBasis(Vector3f(0.0f, 0.0f, 0.0f), x, y, z);
}

// The vectors become rows. For an orthonormal basis this is the inverse of SetBasis with the same
// vectors.
Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f* rows[3] = {&a, &b, &c};
    SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = (*rows[row])[column];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& position, const Vector3f& x,
                                            const Vector3f& y, const Vector3f& z)
{
    const Vector3f* columns[4] = {&x, &y, &z, &position};
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = (*columns[column])[row];
        Get(3, column) = column == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

// Maps the box to -1..1 on each axis, looking down negative z: z = -zNear gives -1 and z = -zFar
// gives 1. With left 0 and right 800, x is scaled by 0.0025 and moved by -1, so 800 lands on 1.
// Opposite bounds must differ, as their differences are divisors.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear,
                                 float zFar)
{
    SetZero();
    m_Data[0] = 2.0f / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[12] = -(left + right) / (right - left);
    m_Data[13] = -(bottom + top) / (top - bottom);
    m_Data[14] = -(zNear + zFar) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

// Takes top before bottom, the reverse of SetOrtho.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear,
                                   float zFar)
{
    SetZero();
    m_Data[0] = (zNear + zNear) / (right - left);
    m_Data[8] = (left + right) / (right - left);
    m_Data[5] = (zNear + zNear) / (top - bottom);
    m_Data[9] = (top + bottom) / (top - bottom);
    m_Data[10] = -(zNear + zFar) / (zFar - zNear);
    m_Data[14] = (-((zFar + zFar) * zNear)) / (zFar - zNear);
    // Makes the resulting w equal to -z, so the later division by w shrinks distant points.
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    // fovY is in degrees. For 90, turns is 0.125, the angle is a quarter of pi, and the cotangent
    // is 1.
    float turns = (fovY * 0.5f) / 360.0f;
    float angle = (turns + turns) * 3.14159265358979f;
    float cotangent = std::cos(angle) / std::sin(angle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow the call, which clears the matrix and puts the plain cotangent here. Only the
    // horizontal scale depends on the aspect.
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotanHalfFov, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = cotanHalfFov;
    m_Data[5] = cotanHalfFov;
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[14] = ((zNear + zNear) * zFar) / (zNear - zFar);
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    // The product goes to a local first, so other may be this matrix and no operand is overwritten
    // while it is read.
    Matrix4x4f product;
    MultiplyMatrices4x4(this, &other, &product);
    *this = product;
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    float* m = m_Data;
    // Row 3 is included, so this equals multiplying by a translation matrix on the right even when
    // the bottom row is not 0 0 0 1.
    for (int i = 0; i < 4; ++i)
        m[12 + i] = m[12 + i] + (m[i] * t.x + m[4 + i] * t.y + m[8 + i] * t.z);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    for (int i = 0; i < 4; ++i)
    {
        m_Data[i] *= scale.x;
        m_Data[4 + i] *= scale.y;
        m_Data[8 + i] *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
            std::swap(Get(row, column), Get(column, row));
    return *this;
}

// Gauss-Jordan elimination with partial pivoting on the rows (M | I).
bool Matrix4x4f::Invert(Matrix4x4f& out) const
{
    float rows[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[i][c] = Get(i, c);
            rows[i][4 + c] = i == c ? 1.0f : 0.0f;
        }
    }
    // Pivoting swaps these pointers instead of the rows' contents. The rows are a copy, so out may
    // be this matrix.
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    // The three compare-and-swap steps, run from the bottom up, carry the largest absolute value
    // of column 0 into r0. A zero pivot after them means the whole column is zero and the matrix
    // is singular.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    if (r0[0] == 0.0f)
    {
        out.SetZero();
        return false;
    }

    float m1 = r1[0] / r0[0];
    float m2 = r2[0] / r0[0];
    float m3 = r3[0] / r0[0];
    // Column 0 of the lower rows is not cleared, because it is never read again.
    for (int c = 1; c < 8; ++c)
    {
        float s = r0[c];
        // Much of the right half is still zero at this stage, and a zero there would subtract
        // nothing.
        if (c >= 4 && s == 0.0f)
            continue;
        r1[c] -= m1 * s;
        r2[c] -= m2 * s;
        r3[c] -= m3 * s;
    }

    // r0 is settled, so only the three remaining rows compete for the column 1 pivot.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
    {
        out.SetZero();
        return false;
    }

    m2 = r2[1] / r1[1];
    m3 = r3[1] / r1[1];
    for (int c = 2; c < 8; ++c)
    {
        float s = r1[c];
        if (c >= 4 && s == 0.0f)
            continue;
        r2[c] -= m2 * s;
        r3[c] -= m3 * s;
    }

    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
    {
        out.SetZero();
        return false;
    }

    m3 = r3[2] / r2[2];
    for (int c = 3; c < 8; ++c)
        r3[c] -= m3 * r2[c];

    // One row is left, so there is nothing to swap with: a zero here means singular.
    if (r3[3] == 0.0f)
    {
        out.SetZero();
        return false;
    }

    // Back substitution starts here. r3 must be divided by its pivot first, since the rows above
    // subtract multiples of its finished right half.
    float s = 1.0f / r3[3];
    for (int c = 4; c < 8; ++c)
        r3[c] *= s;

    // Each factor is read from the left half, which is no longer updated. This pass finishes r2
    // and removes column 3 from r1 and r0; the next two passes finish r1 and then r0 in the same
    // way.
    m2 = r2[3];
    s = 1.0f / r2[2];
    float m1b = r1[3];
    float m0 = r0[3];
    for (int c = 4; c < 8; ++c)
    {
        r2[c] = s * (r2[c] - r3[c] * m2);
        r1[c] -= r3[c] * m1b;
        r0[c] -= r3[c] * m0;
    }

    m1b = r1[2];
    s = 1.0f / r1[1];
    m0 = r0[2];
    for (int c = 4; c < 8; ++c)
    {
        r1[c] = s * (r1[c] - r2[c] * m1b);
        r0[c] -= r2[c] * m0;
    }

    m0 = r0[1];
    s = 1.0f / r0[0];
    for (int c = 4; c < 8; ++c)
        r0[c] = s * (r0[c] - r1[c] * m0);

    // The pointers are in pivot order, which may differ from the order of the rows array, so the
    // result must be read through them.
    const float* result[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            out.Get(i, c) = result[i][4 + c];
    return true;
}

// Inverts the upper-left 3x3 by cofactors over the determinant, then derives the translation from
// it. The bottom row is taken as 0 0 0 1 without a check. For a uniform scale of 2 with x
// translation 6, det is 8, o[0] is 0.5 and o[12] is -3, so x = 1 goes to 8 and back to 1.
bool Matrix4x4f::InvertAffine(Matrix4x4f& out) const
{
    const Matrix4x4f source = *this;  // out may be this
    const float* m = source.m_Data;
    auto a = [&](int row, int column) { return source.Get(row, column); };

    // Sum the positive and the negative determinant terms apart.
    const float terms[6] = {
        a(0, 0) * a(1, 1) * a(2, 2),  a(0, 1) * a(1, 2) * a(2, 0),  a(0, 2) * a(1, 0) * a(2, 1),
        -a(0, 2) * a(1, 1) * a(2, 0), -a(0, 1) * a(1, 0) * a(2, 2), -a(0, 0) * a(1, 2) * a(2, 1),
    };
    float positive = 0.0f;
    float negative = 0.0f;
    for (float term : terms)
    {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    }
    float det = positive + negative;
    // Rejects determinants smaller in size than about 3.2e-13. A uniform scale of 0.0001 passes
    // with 1e-12, while 0.00005 fails with 1.25e-13.
    if (static_cast<double>(det * det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    float inv = 1.0f / det;
    float* o = out.m_Data;
    o[0] = inv * (m[5] * m[10] - m[9] * m[6]);
    // u, w, v and d hold cofactors before their sign change. They are stored negated below and
    // used again, unnegated, in the translation.
    float u = inv * (m[4] * m[10] - m[6] * m[8]);
    o[8] = inv * (m[4] * m[9] - m[5] * m[8]);
    float w = inv * (m[1] * m[10] - m[2] * m[9]);
    o[5] = inv * (m[0] * m[10] - m[2] * m[8]);
    float v = inv * (m[0] * m[9] - m[1] * m[8]);
    o[2] = inv * (m[1] * m[6] - m[2] * m[5]);
    float d = inv * (m[0] * m[6] - m[2] * m[4]);
    o[10] = inv * (m[0] * m[5] - m[1] * m[4]);
    o[4] = -u;
    o[1] = -w;
    o[9] = -v;
    o[6] = -d;

    // The translation is minus the inverted 3x3 times the old translation. Since o[4] is -u,
    // subtracting m[13] * u adds m[13] * o[4]; the next two lines use w, v and d likewise.
    o[12] = -((m[12] * o[0] - m[13] * u) + m[14] * o[8]);
    o[13] = -((m[13] * o[5] - m[12] * w) - m[14] * v);
    o[14] = -((m[12] * o[2] - m[13] * d) + m[14] * o[10]);

    o[3] = o[7] = o[11] = 0.0f;
    o[15] = 1.0f;
    return true;
}

double Matrix4x4f::GetDeterminant() const
{
    // Widened before multiplying: the product of two floats is exact in double, so the
    // subtractions in the minors lose far less than they would in float.
    double e[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            e[row][column] = Get(row, column);

    // Laplace expansion along row 0 with the 2x2 minors of rows 2 and 3.
    double m23_01 = e[2][0] * e[3][1] - e[2][1] * e[3][0];
    double m23_02 = e[2][0] * e[3][2] - e[2][2] * e[3][0];
    double m23_03 = e[2][0] * e[3][3] - e[2][3] * e[3][0];
    double m23_12 = e[2][1] * e[3][2] - e[2][2] * e[3][1];
    double m23_13 = e[2][1] * e[3][3] - e[2][3] * e[3][1];
    double m23_23 = e[2][2] * e[3][3] - e[2][3] * e[3][2];

    // c0 to c3 are the 3x3 minors left when row 0 and one column are removed. They share the six
    // 2x2 minors, and the alternating signs are applied in the return.
    double c0 = e[1][1] * m23_23 - e[1][2] * m23_13 + e[1][3] * m23_12;
    double c1 = e[1][0] * m23_23 - e[1][2] * m23_03 + e[1][3] * m23_02;
    double c2 = e[1][0] * m23_13 - e[1][1] * m23_03 + e[1][3] * m23_01;
    double c3 = e[1][0] * m23_12 - e[1][1] * m23_02 + e[1][2] * m23_01;
    return e[0][0] * c0 - e[0][1] * c1 + e[0][2] * c2 - e[0][3] * c3;
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float expected = row == column ? 1.0f : 0.0f;
            // Written as a negated test so that a NaN element fails it; a plain greater-than would
            // let NaN pass as identity. ApproxEqual does the same.
            if (!(std::fabs(Get(row, column) - expected) <= epsilon))
                return false;
        }
    }
    return true;
}

bool Matrix4x4f::ApproxEqual(const Matrix4x4f& other, float epsilon) const
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(std::fabs(m_Data[i] - other.m_Data[i]) <= epsilon))
            return false;
    }
    return true;
}

// Reads only the upper three rows of a and b, taking both bottom rows as 0 0 0 1. The local c lets
// result be either operand.
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& result)
{
    Matrix4x4f c;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            c.Get(i, j) =
                a.Get(i, 0) * b.Get(0, j) + a.Get(i, 1) * b.Get(1, j) + a.Get(i, 2) * b.Get(2, j);
        c.Get(i, 3) = a.Get(i, 3) + (a.Get(i, 0) * b.Get(0, 3) + a.Get(i, 1) * b.Get(1, 3) +
                                     a.Get(i, 2) * b.Get(2, 3));
    }
    c.Get(3, 0) = c.Get(3, 1) = c.Get(3, 2) = 0.0f;
    c.Get(3, 3) = 1.0f;
    result = c;
}

TransformType ClassifyMatrixScale(const Matrix4x4f& matrix, float epsilon)
{
    // The column lengths are the scales along the three axes. Lengths carry no sign, so a
    // mirroring matrix with unit columns still counts as having no scale.
    float lengths[3];
    for (int column = 0; column < 3; ++column)
        lengths[column] = Magnitude(
            Vector3f(matrix.Get(0, column), matrix.Get(1, column), matrix.Get(2, column)));
    float minLength = std::min(std::min(lengths[0], lengths[1]), lengths[2]);
    float maxLength = std::max(std::max(lengths[0], lengths[1]), lengths[2]);

    double e = epsilon;
    if (minLength >= 1.0 - e && maxLength <= 1.0 + e)
        return kNoScaleTransform;
    // The zero test guards the division, so a matrix with a collapsed axis is reported as
    // non-uniform, even when all three are zero. With epsilon 0.01, lengths 2, 2 and 2.01 have a
    // ratio of 1.005 and count as uniform.
    if (minLength != 0.0f && maxLength / minLength < 1.0 + e)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}

void TransformPoints3x3(const Matrix4x4f& matrix, const Vector3f* in, Vector3f* out, size_t count)
{
    // Each result is complete before it is stored, so out may equal in.
    for (size_t i = 0; i < count; ++i)
        out[i] = matrix.MultiplyVector3(in[i]);
}

namespace
{
// The member function is a template argument, so one loop serves points and directions without a
// choice per element.
template <Vector3f (Matrix4x4f::*Multiply)(const Vector3f&) const>
void TransformStrided(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out,
                      size_t outStride, size_t count)
{
    const char* source = static_cast<const char*>(in);
    char* destination = static_cast<char*>(out);
    // Strides are in bytes. Only the bytes of one vector are written per step, so other data
    // between the vectors is kept.
    for (size_t i = 0; i < count; ++i, source += inStride, destination += outStride)
    {
        Vector3f v;
        // Copied bytewise because a strided position need not be aligned for a Vector3f.
        std::memcpy(&v, source, sizeof(v));
        v = (matrix.*Multiply)(v);
        std::memcpy(destination, &v, sizeof(v));
    }
}
}  // namespace

void TransformPoints3x3Strided(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out,
                               size_t outStride, size_t count)
{
    // Rotates and scales only; the translation is ignored, unlike in TransformPoints3x4Strided.
    TransformStrided<&Matrix4x4f::MultiplyVector3>(matrix, in, inStride, out, outStride, count);
}

void TransformPoints3x4Strided(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out,
                               size_t outStride, size_t count)
{
    TransformStrided<&Matrix4x4f::MultiplyPoint3>(matrix, in, inStride, out, outStride, count);
}
