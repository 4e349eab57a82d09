// The orientation helpers and the status bar's answers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrontEnd/UI/OrientationSupport.h"
#include "Classes/FrontEnd/UI/TavixViewControllerBase.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Platform/Host/HostAssertion.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// Converts to the radians that the rotation takes, so the tables below can be written in degrees.
HostAffineTransform Degrees(double degrees)
{
    return HostAffineTransform::Rotation(degrees * M_PI / 180.0);
}

TEST(OrientationSupport, OrientationAfterTransformFollowsItsTable)
{
    struct Case
    {
        double degrees;
        int results[4];  // for orientations 1-4
    };
    // A row gives the results for orientations 1 to 4 in turn: at 90 degrees 1 becomes 3 and 4
    // becomes 1. The rows for 90.4, -89.6 and 0.4 repeat those of 90, -90 and 0, so an error of
    // 0.4 degrees is tolerated.
    const Case cases[] = {
        {0.0, {1, 2, 3, 4}},    {90.0, {3, 4, 2, 1}}, {-90.0, {4, 3, 1, 2}}, {180.0, {2, 1, 4, 3}},
        {-180.0, {2, 1, 4, 3}}, {90.4, {3, 4, 2, 1}}, {-89.6, {4, 3, 1, 2}}, {0.4, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        for (int orientation = 1; orientation <= 4; ++orientation)
            EXPECT_EQ(OrientationAfterTransform(orientation, Degrees(c.degrees)),
                      c.results[orientation - 1])
                << orientation << " turned by " << c.degrees;
    // The cases the launch screen relies on.
    EXPECT_EQ(OrientationAfterTransform(3, Degrees(90.0)), 2);
    EXPECT_EQ(OrientationAfterTransform(3, Degrees(-90.0)), 1);
    // The zero transform turns nothing.
    EXPECT_EQ(OrientationAfterTransform(4, HostAffineTransform{0, 0, 0, 0, 0, 0}), 4);
}

TEST(OrientationSupport, ATurnOfAnOrientationOutsideTheFourIsPrintedAndKeepsIt)
{
    ConsoleCapture console;
    EXPECT_EQ(OrientationAfterTransform(0, Degrees(90.0)), 0);
    EXPECT_EQ(OrientationAfterTransform(7, Degrees(180.0)), 7);
    // A turn of 0 gives back even an unknown orientation without printing, so the console holds
    // just the two lines of the calls above.
    EXPECT_EQ(OrientationAfterTransform(5, Degrees(0.0)), 5);
    EXPECT_EQ(console.Text(), "rotation unhandled: 90\nrotation unhandled: 180\n");
}

TEST(OrientationSupport, AnyOtherAngleIsAProgrammingError)
{
    static std::vector<std::string> s_Reports;
    // Static storage keeps its contents when the test is repeated in one process, so it is emptied
    // first.
    s_Reports.clear();
    HostSetAssertionHandler([](const char* message, const char* file, int)
                            { s_Reports.push_back(std::string(file) + ": " + message); });
    // 45 is none of the allowed angles. The handler returns, so the call goes on and gives the
    // orientation back unchanged.
    EXPECT_EQ(OrientationAfterTransform(1, Degrees(45.0)), 1);
    HostSetAssertionHandler(nullptr);
    EXPECT_EQ(s_Reports,
              (std::vector<std::string>{
                  "Classes/FrontEnd/UI/OrientationSupport: rotDeg == 0 || rotDeg == 90 || "
                  "rotDeg == -90 || rotDeg == 180 || rotDeg == -180"}));
}

// The transform between two orientations turns the first into the second.
TEST(OrientationSupport, TheTransformBetweenTwoOrientationsLeadsFromOneToTheOther)
{
    // All 16 pairs are tried, including those from an orientation to itself, where the transform
    // must turn nothing.
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to)
                << from << " to " << to;
    // Pairs of input and result: values above 4 become 1, while 0 and -1 pass through unchanged.
    const int normalized[][2] = {{0, 0}, {1, 1}, {4, 4}, {5, 1}, {99, 1}, {-1, -1}};
    for (const auto& n : normalized)
        EXPECT_EQ(NormalizeOrientation(n[0]), n[1]);
    // Orientation 1 is the reference for the others, and values outside the four are treated like
    // it.
    EXPECT_TRUE(TransformForOrientation(1).IsIdentity());
    EXPECT_TRUE(TransformForOrientation(0).IsIdentity());
    EXPECT_TRUE(TransformForOrientation(6).IsIdentity());
}

TEST(OrientationSupport, OrientViewSwapsTheBoundsOnAQuarterTurnOnly)
{
    HostViewController controller;  // the interface is in portrait
    struct Case
    {
        int orientation;
        double width, height;
    };
    // Each turn is relative to the one before.
    const Case steps[] = {{3, 960.0, 640.0},
                          {4, 960.0, 640.0},
                          {2, 640.0, 960.0},
                          {1, 640.0, 960.0},
                          {1, 640.0, 960.0}};
    HostView view({0.0, 0.0, 640.0, 960.0});
    for (const Case& step : steps)
    {
        // Works on the view as the last step left it. From 3 to 4 is a half turn, so 960 by 640
        // stays; from 4 to 2 is a quarter turn and swaps the sides; the repeated 1 changes
        // nothing.
        OrientView(controller, view, step.orientation);
        EXPECT_NEAR(view.bounds.width, step.width, 1e-9) << step.orientation;
        EXPECT_NEAR(view.bounds.height, step.height, 1e-9) << step.orientation;
        // The turns add up in the view's transform, so measured from portrait it gives the current
        // orientation and not just the last step.
        EXPECT_EQ(OrientationAfterTransform(1, view.transform), step.orientation);
    }
}

TEST(StatusBar, StyleAndHiddenComeFromTheApplicationInformation)
{
    struct Case
    {
        const char* json;  // the value, or "" for none
        int style;
        bool hidden;
    };
    // The same value goes through both functions, although an application would keep them under
    // separate keys. A style name read as a flag is false because it starts with U, and a flag
    // read as a style gives 0.
    const Case cases[] = {
        {"", 0, true},
        {"\"UIStatusBarStyleBlackOpaque\"", 1, false},
        {"\"UIStatusBarStyleBlackTranslucent\"", 1, false},
        {"\"UIStatusBarStyleDefault\"", 0, false},
        {"\"UIStatusBarStyleLightContent\"", 0, false},
        {"true", 0, true},
        {"false", 0, false},
        {"1", 0, true},
        {"0", 0, false},
        {"\"YES\"", 0, true},
        {"\"NO\"", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        JSONValue value;
        const bool present = *c.json != '\0';
        if (present)
        {
            ASSERT_TRUE(ParseJSON(c.json, value));
        }
        EXPECT_EQ(StatusBarStyleForInfoValue(present ? &value : nullptr), c.style);
        EXPECT_EQ(StatusBarHiddenForInfoValue(present ? &value : nullptr), c.hidden);
    }
}
}  // namespace
