#pragma once
// Allocation-free geometric tests shared by culling, physics and the raycast interface.

#include <cmath>

#include "Runtime/Math/AABB.h"

// On every axis the centres are at most the sum of the extents apart: boxes
// that touch intersect.
inline bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a.m_Center[axis] - b.m_Center[axis]) > a.m_Extent[axis] + b.m_Extent[axis])
            return false;
    return true;
}
