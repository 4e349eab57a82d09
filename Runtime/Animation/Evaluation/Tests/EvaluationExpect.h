#pragma once
// Comparisons of four-float vectors and transforms for the kernel tests.

#include <gtest/gtest.h>

#include "Runtime/Animation/Constants/MoviraMath.h"

namespace movira
{
inline ::testing::AssertionResult
Float4Near(const math::float4& actual, const math::float4& expected, float tolerance, int lanes = 4)
{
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
}  // namespace movira
