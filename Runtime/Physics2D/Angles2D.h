#pragma once
// 2D angles of 3D rotations: the rotation about the world z axis, in radians.

#include <cmath>

#include "Foundation/Math/Quaternion.h"

// Components keep 2D angles in degrees.
constexpr float kDegreesToRadians2D = 0.017453292f;

// The angle about z of a rotation.
inline float AngleAboutZ(const Quaternionf& q)
{
    return 2.0f * std::atan2(q.z, q.w);
}

// The rotation about the world z axis by angle radians.
inline Quaternionf RotationAboutZ(float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle));
}
