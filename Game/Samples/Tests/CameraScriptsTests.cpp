// The widening of a sample's camera on screens narrower than its layout.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Samples/CameraScripts.h"

namespace
{
using Game::Samples::WidenedFieldOfView;
using Game::Samples::WidenedOrthographicSize;

// The half width a camera shows at unit distance (perspective) or the half
// width itself (orthographic), for a vertical size and an aspect.
float HalfWidthOfView(float fieldOfView, float aspect)
{
    return std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f) * aspect;
}

TEST(FitWidthToScreen, ANarrowerScreenShowsTheLayoutsWidthAndAWiderOneKeepsTheStoredSize)
{
    const struct
    {
        float size, designAspect, aspect, expected;
    } cases[] = {
        {4.0f, 1.0f, 1.0f, 4.0f},             // the layout's own screen
        {4.0f, 1.0f, 1.5f, 4.0f},             // wider: the height stays
        {4.0f, 1.0f, 640.0f / 960.0f, 6.0f},  // a square layout on the default screen
        {4.25f, 1.5f, 0.75f, 8.5f},
        {4.0f, 1.0f, 0.0f, 4.0f},  // no screen yet
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WidenedOrthographicSize(c.size, c.designAspect, c.aspect), c.expected)
            << c.size << " at " << c.designAspect << " on " << c.aspect;
}

TEST(FitWidthToScreen, APerspectiveCameraKeepsItsHorizontalViewOnANarrowerScreen)
{
    const struct
    {
        float fieldOfView, designAspect, aspect;
    } cases[] = {
        {60.0f, 4.0f / 3.0f, 640.0f / 960.0f}, {60.0f, 16.0f / 9.0f, 0.5f}, {30.0f, 1.0f, 0.25f}};
    for (const auto& c : cases)
    {
        const float widened = WidenedFieldOfView(c.fieldOfView, c.designAspect, c.aspect);
        EXPECT_GT(widened, c.fieldOfView);
        EXPECT_LT(widened, 180.0f);
        EXPECT_NEAR(HalfWidthOfView(widened, c.aspect),
                    HalfWidthOfView(c.fieldOfView, c.designAspect), 1e-4f)
            << c.fieldOfView << " at " << c.designAspect << " on " << c.aspect;
    }
    EXPECT_FLOAT_EQ(WidenedFieldOfView(60.0f, 4.0f / 3.0f, 4.0f / 3.0f), 60.0f);
    EXPECT_FLOAT_EQ(WidenedFieldOfView(60.0f, 4.0f / 3.0f, 2.0f), 60.0f);
}
}  // namespace
