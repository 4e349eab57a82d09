#pragma once
// The engine's vectors as the kit's, and back.

#include "Platform/Physics3D/Physics3D.h"
#include "Runtime/Math/Vector3.h"

inline physics3d::Vec3 KitVector(const Vector3f& v)
{
    return physics3d::Vec3{v.x, v.y, v.z};
}

inline Vector3f EngineVector(const physics3d::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
