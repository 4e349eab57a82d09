/*
 * Carries out the arithmetic on rotations and four-by-four matrices, and hands the remaining work
 * to the engine through internal calls. Euler angles are degrees for callers and radians for the
 * engine, with the conversion made here. Matrix elements lie column by column, so a step of 1
 * moves down a column and a step of 4 moves along a row. The row and column methods rely on
 * get_Item and set_Item for range checks, while the products read the elements directly.
 */
#include "ScriptInterface/ScriptingAPI/Rotation.h"

#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine
{
Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    return InternalCall(Quaternion_INTERNAL_CALL_AngleAxis)(angle, axis);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards)
{
    return InternalCall(Quaternion_INTERNAL_CALL_LookRotation)(forward, upwards);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    return InternalCall(Quaternion_INTERNAL_CALL_Slerp)(a, b, t);
}

Quaternion Quaternion::Inverse(Quaternion q)
{
    return InternalCall(Quaternion_INTERNAL_CALL_Inverse)(q);
}

Vector3 Quaternion::get_eulerAngles() const
{
    // The engine gets a local copy, so nothing it does to its argument can reach this const
    // object. Its answer is in radians and is scaled to degrees.
    Quaternion q = *this;
    return InternalCall(Quaternion_INTERNAL_CALL_Internal_ToEulerRad)(q) * kRad2Deg;
}

Quaternion Quaternion::Euler(Vector3 euler)
{
    // Degrees become radians before the call: 90 * 0.0174532924 is about 1.5708.
    Vector3 radians = euler * kDeg2Rad;
    return InternalCall(Quaternion_INTERNAL_CALL_Internal_FromEulerRad)(radians);
}

bool Quaternion::Equals(System::Object* other) const
{
    const Quaternion* q = UnboxIf<Quaternion>(other);
    // Compares the components through Vector4, not by the dot product test of operator!=, so the
    // two may disagree on rotations that are nearly equal. Another type in the box gives false.
    return q != nullptr && Vector4{x, y, z, w}.EqualsValue(Vector4{q->x, q->y, q->z, q->w});
}

System::String* Quaternion::ToString() const
{
    return NewValueText(kFourFloatsText, {x, y, z, w});
}

// Expands the rotation into the nine terms of its 3x3 matrix and applies them to the point. The
// terms hold only for a unit quaternion, and nothing here normalises it.
Vector3 operator*(Quaternion rotation, Vector3 point)
{
    // Doubling first gives the 2xy and 2wz style products with one multiplication each. For 90
    // degrees about z, (0, 0, 0.7071, 0.7071), zz and wz are both about 1, so the point (1, 0, 0)
    // becomes (0, 1, 0).
    float x = rotation.x * 2.0f;
    float y = rotation.y * 2.0f;
    float z = rotation.z * 2.0f;
    float xx = rotation.x * x;
    float yy = rotation.y * y;
    float zz = rotation.z * z;
    float xy = rotation.x * y;
    float xz = rotation.x * z;
    float yz = rotation.y * z;
    float wx = rotation.w * x;
    float wy = rotation.w * y;
    float wz = rotation.w * z;
    return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
            (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
            (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
}

namespace
{
constexpr const char* kMatrixIndexMessage = "Matrix4x4 index out of range";
}

Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 m = {};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

float Matrix4x4::get_Item(int32_t index) const
{
    if (index < 0 || index > 15)
        ThrowIndexOutOfRange(kMatrixIndexMessage);
    return Elements()[index];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    if (index < 0 || index > 15)
        ThrowIndexOutOfRange(kMatrixIndexMessage);
    Elements()[index] = value;
}

Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    // Column 2 reads indices 8 to 11. Column 4 would start at 16, which get_Item rejects.
    return {get_Item(i * 4), get_Item(i * 4 + 1), get_Item(i * 4 + 2), get_Item(i * 4 + 3)};
}

Vector4 Matrix4x4::GetRow(int32_t i) const
{
    // Row 1 reads indices 1, 5, 9 and 13. Row 4 also raises, since its last index is 16.
    return {get_Item(i), get_Item(i + 4), get_Item(i + 8), get_Item(i + 12)};
}

void Matrix4x4::SetColumn(int32_t i, Vector4 v)
{
    set_Item(i * 4, v.x);
    set_Item(i * 4 + 1, v.y);
    set_Item(i * 4 + 2, v.z);
    set_Item(i * 4 + 3, v.w);
}

void Matrix4x4::SetRow(int32_t i, Vector4 v)
{
    set_Item(i, v.x);
    set_Item(i + 4, v.y);
    set_Item(i + 8, v.z);
    set_Item(i + 12, v.w);
}

// Applies the full matrix and divides by the resulting w, as a projection needs. When the last row
// is 0, 0, 0, 1, w is 1 and the result equals that of MultiplyPoint3x4, which skips this work.
Vector3 Matrix4x4::MultiplyPoint(Vector3 v) const
{
    Vector3 p = MultiplyPoint3x4(v);
    float w = m30 * v.x + m31 * v.y + m32 * v.z + m33;
    w = 1.0f / w;
    return {p.x * w, p.y * w, p.z * w};
}

// Adds the translation in the fourth column but ignores the last row, so it suits matrices without
// projection.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 v) const
{
    return {m00 * v.x + m01 * v.y + m02 * v.z + m03, m10 * v.x + m11 * v.y + m12 * v.z + m13,
            m20 * v.x + m21 * v.y + m22 * v.z + m23};
}

// Leaves out the fourth column: a direction is turned and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::Scale(Vector3 v)
{
    Matrix4x4 m = {};
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    // Keeps w at 1, so MultiplyPoint on a scale matrix divides by 1.
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    return InternalCall(Matrix4x4_INTERNAL_CALL_TRS)(position, rotation, scale);
}

Matrix4x4 Matrix4x4::Inverse(Matrix4x4 m)
{
    return InternalCall(Matrix4x4_INTERNAL_CALL_Inverse)(m);
}

Matrix4x4 Matrix4x4::Transpose(Matrix4x4 m)
{
    return InternalCall(Matrix4x4_INTERNAL_CALL_Transpose)(m);
}

// The source is taken by value, so a caller may pass one matrix as both source and result. The
// engine's own answer is returned.
bool Matrix4x4::Invert(Matrix4x4 source, Matrix4x4& result)
{
    return InternalCall(Matrix4x4_INTERNAL_CALL_Invert)(source, result);
}

bool Matrix4x4::get_isIdentity() const
{
    Matrix4x4 copy = *this;
    return InternalCall(Matrix4x4_get_isIdentity)(copy);
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar)
{
    return InternalCall(Matrix4x4_Ortho)(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    return InternalCall(Matrix4x4_Perspective)(fov, aspect, zNear, zFar);
}

// Hashes the same four columns that Equals compares. Cover the same elements in both, or equal
// matrices could get different hashes.
int32_t Matrix4x4::GetHashCode() const
{
    return CombineHash4(GetColumn(0).GetHashCode(), GetColumn(1).GetHashCode(),
                        GetColumn(2).GetHashCode(), GetColumn(3).GetHashCode());
}

bool Matrix4x4::Equals(System::Object* other) const
{
    const Matrix4x4* m = UnboxIf<Matrix4x4>(other);
    if (m == nullptr)
        return false;
    for (int32_t i = 0; i < 4; ++i)
        if (!GetColumn(i).EqualsValue(m->GetColumn(i)))
            return false;
    return true;
}

namespace
{
// Sixteen elements row by row: a tab between them, a line end after each row.
constexpr const char* kMatrixText = "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n"
                                    "{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                                    "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n"
                                    "{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n";
// The same layout without number formats, because the elements arrive already formatted as text.
constexpr const char* kMatrixTextsText = "{0}\t{1}\t{2}\t{3}\n"
                                         "{4}\t{5}\t{6}\t{7}\n"
                                         "{8}\t{9}\t{10}\t{11}\n"
                                         "{12}\t{13}\t{14}\t{15}\n";
}  // namespace

System::String* Matrix4x4::ToString() const
{
    // The elements are listed row by row to match the text, which is not the order they have in
    // memory.
    return NewValueText(kMatrixText, {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23,
                                      m30, m31, m32, m33});
}

System::String* Matrix4x4::ToString(System::String* format) const
{
    std::string f = ToUTF8(format);
    // Each element is turned into text with the caller's format before the layout is filled in.
    auto t = [&](float value) { return FormatFloat(value, f); };
    return NewValueText(kMatrixTextsText,
                        {t(m00), t(m01), t(m02), t(m03), t(m10), t(m11), t(m12), t(m13), t(m20),
                         t(m21), t(m22), t(m23), t(m30), t(m31), t(m32), t(m33)});
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    // Built in a separate matrix, so assigning a product to one of its own operands works.
    Matrix4x4 result;
    for (int32_t r = 0; r < 4; ++r)
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            const float* ae = a.Elements();
            const float* be = b.Elements();
            // Row r of a times column c of b. For r = 1 and c = 2 it writes index 9, which is m12,
            // from a's indices 1, 5, 9, 13 and b's 8 to 11. On a column vector b therefore acts
            // first.
            result.Elements()[r + c * 4] = ae[r] * be[c * 4] + ae[r + 4] * be[c * 4 + 1] +
                                           ae[r + 8] * be[c * 4 + 2] + ae[r + 12] * be[c * 4 + 3];
        }
    }
    return result;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v)
{
    const float* e = m.Elements();
    Vector4 result;
    // Writes the result as an array, which relies on x, y, z and w of Vector4 lying side by side.
    float* out = &result.x;
    for (int32_t i = 0; i < 4; ++i)
        out[i] = e[i] * v.x + e[i + 4] * v.y + e[i + 8] * v.z + e[i + 12] * v.w;
    return result;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int32_t i = 0; i < 4; ++i)
        if (!(a.GetColumn(i) == b.GetColumn(i)))
            return false;
    return true;
}
}  // namespace TavixEngine

using namespace TavixEngine;

// The using directive above lets the registrations, and the Matrix4x4 casts inside its member
// list, name the types without their namespace.
TAVIX_MANAGED_CLASS_REGISTRATION(Quaternion, "TavixEngine", "TavixEngine", "Quaternion",
                                 QUATERNION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Matrix4x4, "TavixEngine", "TavixEngine", "Matrix4x4",
                                 MATRIX4X4_MEMBERS);
