#pragma once
// The culling baselines' box test, written out plainly: a box is out when it
// lies wholly behind one of the planes (normals inward).

#include <cmath>

#include "Runtime/Camera/Intersection.h"

inline bool PlainBoxInsidePlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].normal;
        const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                            std::fabs(n.z) * box.m_Extent.z;
        if (Dot(n, box.m_Center) + planes[i].distance + reach < 0.0f)
            return false;
    }
    return true;
}
