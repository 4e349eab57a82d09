/*
 * Compares vectors, transforms and whole poses for tests, either within a tolerance with a message
 * naming the part that differs, or as a plain yes or no for a pose.
 */
#pragma once
// Comparisons of four-float vectors and transforms for the kernel tests.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Constants/MoviraMath.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"

namespace movira
{
inline ::testing::AssertionResult
Float4Near(const math::float4& actual, const math::float4& expected, float tolerance, int lanes = 4)
{
    // Written as a negated <= so that a NaN in either vector fails, since every comparison with
    // NaN is false.
    for (int i = 0; i < lanes; ++i)
        if (!(std::abs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                   << ") is not (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
                   << expected.w << ") in lane " << i;
    return ::testing::AssertionSuccess();
}

// t and s in x, y, z; q in all four lanes.
inline ::testing::AssertionResult XformNear(const math::xform& actual, const math::xform& expected,
                                            float tolerance)
{
    ::testing::AssertionResult t = Float4Near(actual.t, expected.t, tolerance, 3);
    // The first part that differs ends the check. The rotation is compared lane by lane, so q and
    // -q count as different here.
    if (!t)
        return t << " (translation)";
    ::testing::AssertionResult q = Float4Near(actual.q, expected.q, tolerance);
    if (!q)
        return q << " (rotation)";
    ::testing::AssertionResult s = Float4Near(actual.s, expected.s, tolerance, 3);
    if (!s)
        return s << " (scale)";
    return ::testing::AssertionSuccess();
}

// Every transform bit for bit.
inline bool SamePoseXforms(const SkeletonPose& a, const SkeletonPose& b)
{
    // The count comes from a alone, so b must hold at least as many transforms.
    for (uint32_t i = 0; i < a.m_Count; ++i)
        if (!(a.m_X[i] == b.m_X[i]))
            return false;
    return true;
}

inline bool PoseIsFinite(const SkeletonPose& pose)
{
    // Looks at all four lanes of rotation and translation, and not at scale. An empty pose counts
    // as finite.
    for (uint32_t i = 0; i < pose.m_Count; ++i)
        for (int lane = 0; lane < 4; ++lane)
            if (!std::isfinite(pose.m_X[i].q[lane]) || !std::isfinite(pose.m_X[i].t[lane]))
                return false;
    return true;
}
}  // namespace movira
