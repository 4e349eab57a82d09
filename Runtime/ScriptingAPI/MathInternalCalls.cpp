/*
 * Implements the math calls of the managed value types with the engine's math library. Most
 * functions follow one path: Engine() reinterprets the arguments as engine types, an engine
 * routine computes, and Managed() turns the result back. Those conversions copy, except the one
 * for spherical harmonics, which yields a reference so that the engine changes the caller's object
 * in place.
 */
#include "Runtime/ScriptingAPI/MathInternalCalls.h"

#include <bit>
#include <cmath>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Utilities/Logging.h"

namespace TavixEngine::MathInternalCalls
{
namespace
{
// The managed types and the engine's have one layout.
Vector3f Engine(const Vector3& v)
{
    // bit_cast compiles only if both types have the same size and are trivially copyable, but it
    // does not compare the order of the fields; a change to either type must keep them matched.
    return std::bit_cast<Vector3f>(v);
}
Quaternionf Engine(const Quaternion& q)
{
    return std::bit_cast<Quaternionf>(q);
}
Matrix4x4f Engine(const Matrix4x4& m)
{
    return std::bit_cast<Matrix4x4f>(m);
}
AABB Engine(const Bounds& b)
{
    return std::bit_cast<AABB>(b);
}
::SphericalHarmonicsL2& Engine(SphericalHarmonicsL2& sh)
{
    static_assert(sizeof(::SphericalHarmonicsL2) == sizeof(SphericalHarmonicsL2));
    // Writes through this reference land in the managed value. The assertion above covers the size
    // only, so the coefficient order has to agree as well.
    return reinterpret_cast<::SphericalHarmonicsL2&>(sh);
}
Vector3 Managed(const Vector3f& v)
{
    return std::bit_cast<Vector3>(v);
}
Quaternion Managed(const Quaternionf& q)
{
    return std::bit_cast<Quaternion>(q);
}
Matrix4x4 Managed(const Matrix4x4f& m)
{
    return std::bit_cast<Matrix4x4>(m);
}
}  // namespace

Vector3 Vector3_INTERNAL_CALL_Slerp(Vector3& a, Vector3& b, float t)
{
    // Clamping t to 0..1 prevents extrapolation: t = 1.5 gives the same result as t = 1.
    return Managed(SlerpVector3(Engine(a), Engine(b), Mathf::Clamp01(t)));
}

Quaternion Quaternion_INTERNAL_CALL_AngleAxis(float angle, Vector3& axis)
{
    Vector3f v = Engine(axis);
    float length = Magnitude(v);
    // An axis of almost no length has no direction, and dividing by its length below would blow
    // up.
    if (length <= 0.000001f)
        return Quaternion::get_identity();
    // Degrees to half the angle in radians: 90 gives about 0.785. With the axis (0, 2, 0) the
    // result is then about (0, 0.707, 0, 0.707), so the axis need not be normalized.
    float half = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
    Vector3f xyz = v / length * std::sin(half);
    return {xyz.x, xyz.y, xyz.z, std::cos(half)};
}

Quaternion Quaternion_INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards)
{
    Vector3f f = Engine(forward);
    Quaternionf q;
    if (LookRotationToQuaternion(f, Engine(upwards), q))
        return Managed(q);
    // Reached when forward and upwards give no rotation. If forward still has a length, the
    // rotation that takes +Z to forward is used and upwards is ignored; otherwise a message is
    // logged and the identity returned.
    float length = Magnitude(f);
    if (length > 0.00001f)
    {
        Matrix3x3f m;
        m.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), f / length);
        return Managed(Normalize(MatrixToQuaternion(m)));
    }
    LogString("Look rotation viewing vector is zero");
    return Quaternion::get_identity();
}

Quaternion Quaternion_INTERNAL_CALL_Slerp(Quaternion& a, Quaternion& b, float t)
{
    return Managed(Slerp(Engine(a), Engine(b), Mathf::Clamp01(t)));
}

Quaternion Quaternion_INTERNAL_CALL_Inverse(Quaternion& q)
{
    // The conjugate equals the inverse only for a unit quaternion: (0, 0, 0, 2) comes back
    // unchanged, although its inverse is (0, 0, 0, 0.5).
    return Managed(Conjugate(Engine(q)));
}

Vector3 Quaternion_INTERNAL_CALL_Internal_ToEulerRad(Quaternion& q)
{
    return Managed(QuaternionToEuler(NormalizeSafe(Engine(q))));
}

Quaternion Quaternion_INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler)
{
    return Managed(EulerToQuaternion(Engine(euler)));
}

Matrix4x4 Matrix4x4_INTERNAL_CALL_Inverse(Matrix4x4& m)
{
    Matrix4x4f result;
    // Success is not reported here; Matrix4x4_INTERNAL_CALL_Invert returns it.
    Engine(m).Invert(result);
    return Managed(result);
}

Matrix4x4 Matrix4x4_INTERNAL_CALL_Transpose(Matrix4x4& m)
{
    Matrix4x4f result = Engine(m);
    result.Transpose();
    return Managed(result);
}

bool Matrix4x4_INTERNAL_CALL_Invert(Matrix4x4& m, Matrix4x4& result)
{
    Matrix4x4f inverse;
    bool inverted = Engine(m).Invert(inverse);
    // Written even when the inversion fails, so callers must look at the returned flag. The
    // inverse is built in a local, so m and result may be the same matrix.
    result = Managed(inverse);
    return inverted;
}

bool Matrix4x4_get_isIdentity(Matrix4x4& self)
{
    // Compares with a tolerance, so small rounding errors still count as identity.
    return Engine(self).IsIdentity(0.00001f);
}

Matrix4x4 Matrix4x4_INTERNAL_CALL_TRS(Vector3& position, Quaternion& rotation, Vector3& scale)
{
    Matrix4x4f m;
    m.SetTRS(Engine(position), Engine(rotation), Engine(scale));
    return Managed(m);
}

Matrix4x4 Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return Managed(m);
}

Matrix4x4 Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return Managed(m);
}

bool Bounds_INTERNAL_CALL_Internal_Contains(Bounds& bounds, Vector3& point)
{
    return Engine(bounds).IsInside(Engine(point));
}

float Bounds_INTERNAL_CALL_Internal_SqrDistance(Bounds& bounds, Vector3& point)
{
    return CalculateSqrDistancePointAABB(Engine(point), Engine(bounds));
}

bool Bounds_INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance)
{
    return IntersectRayAABB(Engine(ray.m_Origin), Engine(ray.m_Direction), Engine(bounds),
                            distance);
}

Vector3 Bounds_INTERNAL_CALL_Internal_GetClosestPoint(Bounds& bounds, Vector3& point)
{
    Vector3f closest;
    float sqrDistance;
    // The routine also delivers the squared distance, which is dropped here.
    CalculateClosestPoint(Engine(point), Engine(bounds), closest, sqrDistance);
    return Managed(closest);
}

void SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh)
{
    Engine(sh).SetZero();
}

void SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal(Color& color,
                                                                SphericalHarmonicsL2& sh)
{
    // Only red, green and blue contribute; alpha is ignored.
    Engine(sh).AddAmbientLight(Vector3f(color.r, color.g, color.b));
}

void SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal(Vector3& direction,
                                                                    Color& color,
                                                                    SphericalHarmonicsL2& sh)
{
    Engine(sh).AddDirectionalLight(Engine(direction), Vector3f(color.r, color.g, color.b));
}
}  // namespace TavixEngine::MathInternalCalls
