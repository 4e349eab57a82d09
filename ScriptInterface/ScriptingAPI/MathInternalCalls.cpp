/*
 * Computes the managed math types' operations with the engine's math. Most functions follow one
 * path: the managed structs are reinterpreted as engine types by Same, an engine routine runs on
 * these copies, and the result is converted back. The spherical harmonics functions instead change
 * the caller's object in place through Engine. Nothing is kept between calls.
 */
#include "ScriptInterface/ScriptingAPI/MathInternalCalls.h"

#include <bit>
#include <cmath>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Foundation/Utilities/Logging.h"

namespace TavixEngine::MathInternalCalls
{
namespace
{
// The managed types and the engine's have one layout: a value of one is the
// same bits as the other.
template <typename To, typename From>
To Same(const From& value)
{
    // bit_cast refuses to compile when the sizes differ or a type is not trivially copyable, but
    // it does not notice reordered fields. Changing the field order of either type would silently
    // swap components.
    return std::bit_cast<To>(value);
}

::SphericalHarmonicsL2& Engine(SphericalHarmonicsL2& sh)
{
    // Returns a view of the caller's own object, not a copy, so that the additions below
    // accumulate in it. Only the size is checked; the coefficient order must match too.
    static_assert(sizeof(::SphericalHarmonicsL2) == sizeof(SphericalHarmonicsL2));
    return reinterpret_cast<::SphericalHarmonicsL2&>(sh);
}
}  // namespace

Vector3 Vector3_INTERNAL_CALL_Slerp(Vector3& a, Vector3& b, float t)
{
    return Same<Vector3>(SlerpVector3(Same<Vector3f>(a), Same<Vector3f>(b), Mathf::Clamp01(t)));
}

Quaternion Quaternion_INTERNAL_CALL_AngleAxis(float angle, Vector3& axis)
{
    Vector3f v = Same<Vector3f>(axis);
    float length = Magnitude(v);
    // Guards the division by length below. The axis need not be of unit length: 90 degrees about
    // (0, 2, 0) has length 2 and half angle 0.7854, giving about (0, 0.7071, 0, 0.7071).
    if (length <= 0.000001f)
        return Quaternion::get_identity();
    float half = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
    Vector3f xyz = v / length * std::sin(half);
    return {xyz.x, xyz.y, xyz.z, std::cos(half)};
}

Quaternion Quaternion_INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards)
{
    Vector3f f = Same<Vector3f>(forward);
    Quaternionf q;
    if (LookRotationToQuaternion(f, Same<Vector3f>(upwards), q))
        return Same<Quaternion>(q);
    // Reached when no rotation could be built from the two vectors. If forward still has a usable
    // length, the fallback turns (0, 0, 1) onto it and ignores upwards, so the roll is no longer
    // the caller's choice. This case is not logged.
    float length = Magnitude(f);
    if (length > 0.00001f)
    {
        Matrix3x3f m;
        m.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), f / length);
        return Same<Quaternion>(Normalize(MatrixToQuaternion(m)));
    }
    LogString("Look rotation viewing vector is zero");
    return Quaternion::get_identity();
}

Quaternion Quaternion_INTERNAL_CALL_Slerp(Quaternion& a, Quaternion& b, float t)
{
    return Same<Quaternion>(Slerp(Same<Quaternionf>(a), Same<Quaternionf>(b), Mathf::Clamp01(t)));
}

// The conjugate equals the inverse only for a unit quaternion, so callers must pass a normalised
// one. For (0, 0, 0, 2) the result is (0, 0, 0, 2), while the true inverse has w = 0.5.
Quaternion Quaternion_INTERNAL_CALL_Inverse(Quaternion& q)
{
    return Same<Quaternion>(Conjugate(Same<Quaternionf>(q)));
}

Vector3 Quaternion_INTERNAL_CALL_Internal_ToEulerRad(Quaternion& q)
{
    return Same<Vector3>(QuaternionToEuler(NormalizeSafe(Same<Quaternionf>(q))));
}

// Takes radians; a caller holding degrees must convert them first.
Quaternion Quaternion_INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler)
{
    return Same<Quaternion>(EulerToQuaternion(Same<Vector3f>(euler)));
}

Matrix4x4 Matrix4x4_INTERNAL_CALL_Inverse(Matrix4x4& m)
{
    Matrix4x4f result;
    // The success flag is dropped here, so a caller that must tell a singular matrix from a
    // regular one needs the Invert call below.
    Same<Matrix4x4f>(m).Invert(result);
    return Same<Matrix4x4>(result);
}

Matrix4x4 Matrix4x4_INTERNAL_CALL_Transpose(Matrix4x4& m)
{
    // Transposes a copy, which leaves the caller's matrix unchanged although it arrives by
    // reference.
    Matrix4x4f result = Same<Matrix4x4f>(m);
    result.Transpose();
    return Same<Matrix4x4>(result);
}

bool Matrix4x4_INTERNAL_CALL_Invert(Matrix4x4& m, Matrix4x4& result)
{
    Matrix4x4f inverse;
    bool inverted = Same<Matrix4x4f>(m).Invert(inverse);
    // Written whether or not the inversion succeeded. Since m was copied before this assignment, m
    // and result may be the same matrix.
    result = Same<Matrix4x4>(inverse);
    return inverted;
}

bool Matrix4x4_get_isIdentity(Matrix4x4& self)
{
    return Same<Matrix4x4f>(self).IsIdentity(0.00001f);
}

Matrix4x4 Matrix4x4_INTERNAL_CALL_TRS(Vector3& position, Quaternion& rotation, Vector3& scale)
{
    Matrix4x4f m;
    m.SetTRS(Same<Vector3f>(position), Same<Quaternionf>(rotation), Same<Vector3f>(scale));
    return Same<Matrix4x4>(m);
}

Matrix4x4 Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return Same<Matrix4x4>(m);
}

Matrix4x4 Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return Same<Matrix4x4>(m);
}

bool Bounds_INTERNAL_CALL_Internal_Contains(Bounds& bounds, Vector3& point)
{
    return Same<AABB>(bounds).IsInside(Same<Vector3f>(point));
}

float Bounds_INTERNAL_CALL_Internal_SqrDistance(Bounds& bounds, Vector3& point)
{
    return CalculateSqrDistancePointAABB(Same<Vector3f>(point), Same<AABB>(bounds));
}

bool Bounds_INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance)
{
    return IntersectRayAABB(Same<Vector3f>(ray.m_Origin), Same<Vector3f>(ray.m_Direction),
                            Same<AABB>(bounds), distance);
}

// The engine routine also yields the squared distance, which is dropped here; Internal_SqrDistance
// is the call that returns it.
Vector3 Bounds_INTERNAL_CALL_Internal_GetClosestPoint(Bounds& bounds, Vector3& point)
{
    Vector3f closest;
    float sqrDistance;
    CalculateClosestPoint(Same<Vector3f>(point), Same<AABB>(bounds), closest, sqrDistance);
    return Same<Vector3>(closest);
}

// Adding light accumulates, so a probe that is to be rebuilt from nothing must be cleared first.
void SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh)
{
    Engine(sh).SetZero();
}

void SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal(Color& color,
                                                                SphericalHarmonicsL2& sh)
{
    // Alpha is dropped, and the three channels are passed on without any colour space conversion.
    Engine(sh).AddAmbientLight(Vector3f(color.r, color.g, color.b));
}

void SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal(Vector3& direction,
                                                                    Color& color,
                                                                    SphericalHarmonicsL2& sh)
{
    // The direction is passed as given; no step here normalises it.
    Engine(sh).AddDirectionalLight(Same<Vector3f>(direction), Vector3f(color.r, color.g, color.b));
}
}  // namespace TavixEngine::MathInternalCalls
