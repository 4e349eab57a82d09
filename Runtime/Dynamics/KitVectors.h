/*
 * Copies vectors and quaternions component by component between the engine's types and the kit's,
 * with no change of axes, sign, scale or length, so a round trip gives back the same values.
 */
#pragma once
// The engine's vectors and rotations as the kit's, and back.

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Kits/Physics3DKit/Physics3D.h"

inline physics3d::Vec3 KitVector(const Vector3f& v)
{
    return physics3d::Vec3{v.x, v.y, v.z};
}

inline Vector3f EngineVector(const physics3d::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline physics3d::Quat KitRotation(const Quaternionf& q)
{
    return physics3d::Quat{q.x, q.y, q.z, q.w};
}

inline Quaternionf EngineRotation(const physics3d::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
