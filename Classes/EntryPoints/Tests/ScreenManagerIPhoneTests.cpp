#include <gtest/gtest.h>

#include "Classes/EntryPoints/ScreenManagerIPhone.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    ScreenManagerIPhoneTest() { ResetScreenManagerIPhoneState(); }
    ~ScreenManagerIPhoneTest() override { ResetScreenManagerIPhoneState(); }

    ScreenManagerIPhone screen;
};

TEST_F(ScreenManagerIPhoneTest, TheReportedOrientationIsCorrectedByTheSurfacesShape)
{
    struct Case
    {
        int width, height, reported, current;
    };
    const Case cases[] = {{1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 3, 2},
                          {640, 1136, 4, 1}, {640, 1136, 1, 1}, {1136, 640, 3, 3},
                          {640, 640, 2, 2},  {640, 640, 4, 4}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(screen.UpdateSurfaceSizeAndOrientation(c.width, c.height, c.reported), c.current)
            << c.width << "x" << c.height << " as " << c.reported;
        EXPECT_EQ(screen.GetScreenOrientation(), c.current);
        EXPECT_EQ(screen.GetWidth(), c.width);
        EXPECT_EQ(screen.GetHeight(), c.height);
    }
}

TEST_F(ScreenManagerIPhoneTest, AnUnknownOrientationStopsBeforeTheSizeChanges)
{
    screen.UpdateSurfaceSizeAndOrientation(640, 960, 1);
    EXPECT_EQ(screen.UpdateSurfaceSizeAndOrientation(800, 600, 0), 0);
    EXPECT_EQ(screen.GetScreenOrientation(), 0);
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 960);
}

TEST_F(ScreenManagerIPhoneTest, ARequestTakesTheShapeOfTheEffectiveRequestedOrientation)
{
    struct Case
    {
        int requestedOrientation;
        int width, height;
    };
    // The device is held in landscape throughout.
    const Case cases[] = {
        {3, 1136, 640}, {4, 1136, 640}, {1, 640, 1136}, {2, 640, 1136}, {5, 1136, 640}};
    for (const Case& c : cases)
    {
        ResetScreenManagerIPhoneState();
        screen.UpdateSurfaceSizeAndOrientation(1136, 640, 3);
        screen.RequestOrientation(c.requestedOrientation);
        screen.RequestResolution(640, 1136, 1, -1);
        EXPECT_EQ(screen.GetRequestedWidth(), c.width) << c.requestedOrientation;
        EXPECT_EQ(screen.GetRequestedHeight(), c.height) << c.requestedOrientation;
    }
}

TEST_F(ScreenManagerIPhoneTest, TheCurrentSizeIsTheRequestOrElseTheSurfaces)
{
    struct Case
    {
        int requestedWidth, requestedHeight;
        int width, height;
    };
    const Case cases[] = {{0, 0, 640, 960},
                          {-1, -1, 640, 960},
                          {480, 720, 480, 720},
                          {720, 480, 480, 720},
                          {480, 0, 480, 960}};
    for (const Case& c : cases)
    {
        ResetScreenManagerIPhoneState();
        screen.RequestResolution(c.requestedWidth, c.requestedHeight, 1, -1);
        screen.UpdateSurfaceSizeAndOrientation(640, 960, 1);
        EXPECT_EQ(screen.GetWidth(), c.width) << c.requestedWidth << "x" << c.requestedHeight;
        EXPECT_EQ(screen.GetHeight(), c.height) << c.requestedWidth << "x" << c.requestedHeight;
        EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);
    }
}

TEST_F(ScreenManagerIPhoneTest, AutomaticRotationStaysRequestedWhileTheEffectiveOneFollows)
{
    screen.RequestOrientation(5);
    EXPECT_TRUE(screen.IsAutorotationRequested());
    const int updates[][3] = {{640, 960, 1}, {960, 640, 4}, {960, 640, 3}};
    for (const auto& u : updates)
    {
        screen.UpdateSurfaceSizeAndOrientation(u[0], u[1], u[2]);
        EXPECT_TRUE(screen.IsAutorotationRequested());
        EXPECT_EQ(screen.GetEffectiveRequestedOrientation(), u[2]);
    }
    // A fixed request follows the device from the next surface update on.
    screen.RequestOrientation(1);
    EXPECT_EQ(screen.GetEffectiveRequestedOrientation(), 1);
    screen.UpdateSurfaceSizeAndOrientation(960, 640, 3);
    EXPECT_EQ(screen.GetEffectiveRequestedOrientation(), 3);
}

TEST_F(ScreenManagerIPhoneTest, DefaultOrientationSettingsRequestTheirOrientation)
{
    const int cases[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {7, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        ResetScreenManagerIPhoneState();
        screen.RequestDefaultOrientation(c[0]);
        EXPECT_EQ(screen.GetEffectiveRequestedOrientation(), c[1]) << c[0];
    }
}

TEST_F(ScreenManagerIPhoneTest, TheSleepTimeoutIsTheIdleTimer)
{
    const int cases[][2] = {{-2, 15}, {-1, -1}, {0, 15}, {-1, -1}, {30, 15}};
    for (const auto& c : cases)
    {
        screen.SetSleepTimeout(c[0]);
        EXPECT_EQ(screen.GetSleepTimeout(), c[1]) << c[0];
    }
}

TEST_F(ScreenManagerIPhoneTest, SettingTheOrientationDirectlyIsRefused)
{
    screen.UpdateSurfaceSizeAndOrientation(640, 960, 1);
    ConsoleCapture console;
    screen.SetScreenOrientation(3);
    EXPECT_EQ(ConsoleCapture::Text(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
}

// The base manager, with the immediate change recorded.
class RecordingScreenManager : public ScreenManager
{
public:
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int rate) override
    {
        applied = {width, height, fullScreen ? 1 : 0, rate};
        ++calls;
        return false;
    }
    int GetWidth() const override { return 320; }
    int GetHeight() const override { return 480; }
    struct Applied
    {
        int width, height, fullScreen, refreshRate;
    } applied = {};
    int calls = 0;
};

TEST(ScreenManager, ApplyingARequestFillsWhatWasNotRequestedFromTheCurrentState)
{
    struct Case
    {
        int width, height, fullScreen, refreshRate;
        RecordingScreenManager::Applied applied;
    };
    const Case cases[] = {{-1, -1, 1, -1, {320, 480, 1, 0}},
                          {-1, -1, 0, -1, {320, 480, 0, 0}},
                          {-1, -1, 2, -1, {320, 480, 0, 0}},
                          {800, 600, -1, 30, {800, 600, 0, 30}}};
    for (const Case& c : cases)
    {
        RecordingScreenManager screen;
        EXPECT_FALSE(screen.ApplyRequestedResolution());
        screen.RequestResolution(c.width, c.height, c.fullScreen, c.refreshRate);
        EXPECT_TRUE(screen.ApplyRequestedResolution());
        EXPECT_EQ(screen.calls, 1);
        EXPECT_EQ(screen.applied.width, c.applied.width);
        EXPECT_EQ(screen.applied.height, c.applied.height);
        EXPECT_EQ(screen.applied.fullScreen, c.applied.fullScreen) << c.fullScreen;
        EXPECT_EQ(screen.applied.refreshRate, c.applied.refreshRate);
        EXPECT_FALSE(screen.ApplyRequestedResolution());
    }
}

TEST(ScreenManager, APendingFullScreenFlagAloneStillAppliesAndAnswersTrue)
{
    RecordingScreenManager screen;
    screen.RequestSetFullscreen(true);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    EXPECT_EQ(screen.applied.width, 320);
    EXPECT_EQ(screen.applied.fullScreen, 1);
    EXPECT_EQ(screen.GetRequestedFullScreen(), -1);
}

TEST(ScreenManager, OrientationMaskAndCursorLock)
{
    ScreenManager screen;
    screen.EnableOrientation(1, true);
    screen.EnableOrientation(8, true);
    screen.EnableOrientation(2, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), 9);
    EXPECT_TRUE(screen.IsOrientationEnabled(4));
    EXPECT_FALSE(screen.IsOrientationEnabled(2));
    EXPECT_FALSE(screen.IsOrientationEnabled(0));
    screen.EnableOrientation(1, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), 8);
    screen.SetScreenSize(639.5f, 959.4f);
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 959);
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
}
}  // namespace
