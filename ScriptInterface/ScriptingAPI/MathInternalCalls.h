#pragma once
// The engine side of the managed math types' internal calls: structs by
// reference, results by value, each computed by the engine's math. The
// internal-call table (InternalCalls.h) names them; the managed wrappers reach
// them only through InternalCall.

#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/SphericalHarmonicsL2.h"

namespace TavixEngine::MathInternalCalls
{
using Rendering::SphericalHarmonicsL2;

// t clamped to [0, 1]; spherical in angle, linear in length.
Vector3 Vector3_INTERNAL_CALL_Slerp(Vector3& a, Vector3& b, float t);
// The identity for an axis of length 0.000001 or less.
Quaternion Quaternion_INTERNAL_CALL_AngleAxis(float angle, Vector3& axis);
// Falls back to the rotation from (0, 0, 1) to forward; a zero forward logs
// "Look rotation viewing vector is zero" and gives the identity.
Quaternion Quaternion_INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards);
// t clamped to [0, 1]; along the shorter arc.
Quaternion Quaternion_INTERNAL_CALL_Slerp(Quaternion& a, Quaternion& b, float t);
// (-x, -y, -z, w), not normalised.
Quaternion Quaternion_INTERNAL_CALL_Inverse(Quaternion& q);
// Radians, from q normalised (the identity when shorter than 0.00001).
Vector3 Quaternion_INTERNAL_CALL_Internal_ToEulerRad(Quaternion& q);
Quaternion Quaternion_INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler);
// The zero matrix for a singular one.
Matrix4x4 Matrix4x4_INTERNAL_CALL_Inverse(Matrix4x4& m);
Matrix4x4 Matrix4x4_INTERNAL_CALL_Transpose(Matrix4x4& m);
// False and the zero matrix for a singular one.
bool Matrix4x4_INTERNAL_CALL_Invert(Matrix4x4& m, Matrix4x4& result);
// Every element within 0.00001 of the identity's, bounds included.
bool Matrix4x4_get_isIdentity(Matrix4x4& self);
Matrix4x4 Matrix4x4_INTERNAL_CALL_TRS(Vector3& position, Quaternion& rotation, Vector3& scale);
Matrix4x4 Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear,
                          float zFar);
// Vertical field of view in degrees.
Matrix4x4 Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar);
// Faces included.
bool Bounds_INTERNAL_CALL_Internal_Contains(Bounds& bounds, Vector3& point);
float Bounds_INTERNAL_CALL_Internal_SqrDistance(Bounds& bounds, Vector3& point);
// Slab test: a hit when entry <= exit and exit >= 0; the entry distance is written.
bool Bounds_INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance);
Vector3 Bounds_INTERNAL_CALL_Internal_GetClosestPoint(Bounds& bounds, Vector3& point);
void SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh);
// Red, green and blue added to coefficient 0 of their channels.
void SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal(Color& color,
                                                                SphericalHarmonicsL2& sh);
void SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal(Vector3& direction,
                                                                    Color& color,
                                                                    SphericalHarmonicsL2& sh);
}  // namespace TavixEngine::MathInternalCalls
