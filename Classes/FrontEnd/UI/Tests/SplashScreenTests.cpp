// The launch screen: its image names for the host's screen and idiom, the
// storyboard case, turning with the interface, and the activity indicator.

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/EntryPoints/ApplicationInfo.h"
#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/UI/SplashScreen.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Members without the outer braces: Info adds those, and a test can append more members after a
// comma.
const char kBothFamilies[] =
    R"("UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait",
       "UIInterfaceOrientationPortraitUpsideDown", "UIInterfaceOrientationLandscapeRight",
       "UIInterfaceOrientationLandscapeLeft"])";
const char kPortraitOnly[] =
    R"("UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"])";

// Tests describe a bundle with Info, bring the launch screen up with Show and then look at the
// view and its controller. The launch screen, the indicator, the host's settings and the
// application information are shared by the whole process, so the destructor undoes each of them.
class LaunchScreen : public ::testing::Test
{
protected:
    LaunchScreen() { HostResetInterface(); }
    ~LaunchScreen() override
    {
        // The indicator sits on the launch screen, so it goes before its parent.
        HideActivityIndicator();
        HideLaunchScreen();
        HostResetInterface();
        HostResetScreens();
        // The folder is let go before the reload, so that the information is no longer read from
        // this test's bundle. The directory itself still exists here, since members are destroyed
        // after the destructor's body.
        HostSetFolder(kHostBundleFolder, nullptr);
        ReloadApplicationInfo();
        ForgetLaunchStoryboardName();
    }

    // The bundle's information: the members of one JSON object.
    void Info(const std::string& members)
    {
        // The unnamed stream is closed at the end of this statement, so the file is complete when
        // the reload reads it.
        std::ofstream(m_Bundle / "Info.json") << "{" << members << "}";
        HostSetFolder(kHostBundleFolder, m_Bundle.Path().c_str());
        ReloadApplicationInfo();
        // The storyboard's name is remembered apart from the information, so a reload alone would
        // leave the one from the previous call.
        ForgetLaunchStoryboardName();
    }

    // The launch screen on a screen of that many points, scale and idiom, with
    // the interface in the orientation.
    SplashScreen& Show(float width, float height, float scale, int idiom, int orientation = 1)
    {
        // The screen, idiom and orientation are set before showing, because the image's name is
        // chosen from them.
        HostConfigureMainScreen(width, height, scale);
        HostSetUserInterfaceIdiom(idiom);
        HostConfigureInterface(orientation);
        ShowLaunchScreen(HostKeyWindow());
        // The reference is good until HideLaunchScreen; tests that loop over cases take a new one
        // in each pass.
        return *SplashScreen::Instance();
    }

    TestTempDirectory m_Bundle;
};

TEST_F(LaunchScreen, TheImageIsNamedAfterTheDeviceItsScaleAndTheOrientation)
{
    struct Case
    {
        const char* name;
        const char* orientations;
        float width, height, scale;
        int idiom, orientation;
        const char* image;
    };
    // The first row, 568 points high at scale 2, gives 568h@2x. Scale 3 does not always give @3x:
    // the 667-point phone and the tablet both fall back to @2x. In landscape the longer side still
    // names the image, 736 and not 414. The orientation is named for the tablets and the 736-point
    // phone, but not in the last row, which allows all four orientations as well.
    const Case cases[] = {
        {"portrait phone, 568 points", kPortraitOnly, 320, 568, 2, 0, 1, "LaunchImage-700-568h@2x"},
        {"zoomed phone, 667 points", kPortraitOnly, 375, 667, 3, 0, 1, "LaunchImage-800-667h@2x"},
        {"736-point phone in landscape", kBothFamilies, 736, 414, 3, 0, 3,
         "LaunchImage-800-Landscape-736h@3x"},
        {"tablet in portrait", kBothFamilies, 768, 1024, 2, 1, 1,
         "LaunchImage-700-Portrait@2x~ipad"},
        {"tablet at scale 3", kBothFamilies, 768, 1024, 3, 1, 1,
         "LaunchImage-700-Portrait@2x~ipad"},
        {"tablet at scale 1 in landscape", kBothFamilies, 1024, 768, 1, 1, 4,
         "LaunchImage-700-Landscape~ipad"},
        {"other phone at scale 1", kBothFamilies, 320, 480, 1, 0, 1, "LaunchImage-700"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Info(c.orientations);
        SplashScreen& splash = Show(c.width, c.height, c.scale, c.idiom, c.orientation);
        EXPECT_EQ(splash.ImageName(), c.image);
        ASSERT_NE(splash.ImageView(), nullptr);
        // The name is worked out whether or not the file exists; a missing file leaves the path
        // empty, and the image view is made all the same.
        EXPECT_EQ(splash.ImageView()->imagePath, "");  // no such file
        EXPECT_EQ(splash.XibView(), nullptr);
        EXPECT_EQ(HostGetRootViewController(), SplashScreenController::Instance());
        EXPECT_EQ(splash.Superview(), &HostKeyWindow());
        HideLaunchScreen();
    }
}

TEST_F(LaunchScreen, TheBundlesPngOfThatNameIsTheImage)
{
    Info(kPortraitOnly);
    // Written before showing, as the file is looked for at that time. Three letters are enough,
    // since the test checks the path and not the picture.
    std::ofstream(m_Bundle / "LaunchImage-700-568h@2x.png") << "png";
    SplashScreen& splash = Show(320, 568, 2, 0);
    ASSERT_NE(splash.ImageView(), nullptr);
    EXPECT_EQ(splash.ImageView()->imagePath, m_Bundle / "LaunchImage-700-568h@2x.png");
}

TEST_F(LaunchScreen, APhoneNamingTheLaunchStoryboardLoadsNoImage)
{
    struct Case
    {
        const char* storyboard;
        int idiom;
        bool storyboardShown;
    };
    // Both conditions must hold, the name LaunchScreen and idiom 0: the second row fails on the
    // name, the third on the idiom.
    const Case cases[] = {
        {"LaunchScreen", 0, true}, {"Other", 0, false}, {"LaunchScreen", 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.storyboard);
        Info(std::string(kPortraitOnly) + R"(, "UILaunchStoryboardName": ")" + c.storyboard + "\"");
        SplashScreen& splash = Show(320, 568, 2, c.idiom);
        // The storyboard's view and the image view exclude each other, and the image's name stays
        // empty when the storyboard is used.
        EXPECT_EQ(splash.XibView() != nullptr, c.storyboardShown);
        EXPECT_EQ(splash.ImageView() == nullptr, c.storyboardShown);
        EXPECT_EQ(splash.ImageName().empty(), c.storyboardShown);
        HideLaunchScreen();
    }
}

// A phone's splash that does not turn keeps portrait; a landscape-only
// storyboard turns the interface to landscape right.
TEST_F(LaunchScreen, TheSupportedOrientationsFollowTheFlagsAfterCreate)
{
    struct Case
    {
        const char* info;
        float width, height;
        int mask;
        int interface;
    };
    // A mask adds 1 << orientation: 2 + 4 for the two portraits, 8 + 16 for the two landscapes.
    // The first two rows share their information, so it is the screen's size that decides whether
    // the splash turns. The last row lists both landscapes but yields 8, orientation 3 alone, and
    // so moves the interface there from the 1 that Show sets.
    const Case cases[] = {
        {kBothFamilies, 320, 568, 2 + 4, 1},
        {kBothFamilies, 414, 736, 2 + 4 + 8 + 16, 1},
        {R"("UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeRight",
            "UIInterfaceOrientationLandscapeLeft"], "UILaunchStoryboardName": "LaunchScreen")",
         320, 568, 8, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        Info(c.info);
        Show(c.width, c.height, 2, 0);
        EXPECT_EQ(SplashScreenController::Instance()->SupportedInterfaceOrientations(), c.mask);
        EXPECT_EQ(HostInterfaceOrientation(), c.interface);
        HideLaunchScreen();
    }
}

TEST_F(LaunchScreen, ARotatingSplashTakesTheImageOfTheNewOrientation)
{
    Info(kBothFamilies);
    SplashScreen& splash = Show(414, 736, 3, 0);
    EXPECT_EQ(splash.ImageName(), "LaunchImage-800-Portrait-736h@3x");
    // The turn changes the launch screen in place: the same object is read before and after, with
    // a new image name and with width and height exchanged.
    HostSetDeviceOrientation(4);
    EXPECT_EQ(HostInterfaceOrientation(), 4);
    EXPECT_EQ(splash.ImageName(), "LaunchImage-800-Landscape-736h@3x");
    // It resizes with the window.
    EXPECT_EQ(splash.frame.width, 736.0);
    EXPECT_EQ(splash.frame.height, 414.0);
}

TEST_F(LaunchScreen, TheIndicatorShowsCentredOnceAndOnlyForAStyle)
{
    Info(kPortraitOnly);
    SplashScreen& splash = Show(320, 568, 2, 0);
    // A style of -1 asks for no indicator, so none is created.
    ShowActivityIndicator(&splash, -1);
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    ShowActivityIndicator(&splash, 2);
    ActivityIndicator* indicator = ActivityIndicator::Instance();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->IsAnimating());
    EXPECT_EQ(indicator->Style(), 2);
    EXPECT_EQ(indicator->Superview(), &splash);
    EXPECT_EQ(indicator->contentScaleFactor, 2.0f);
    // Half of the 320 by 568 screen is 160 by 284, where the indicator's centre must lie whatever
    // its own size.
    EXPECT_EQ(indicator->frame.x + indicator->frame.width * 0.5, 160.0);
    EXPECT_EQ(indicator->frame.y + indicator->frame.height * 0.5, 284.0);
    // While an indicator is showing, another call keeps that object and does not add a second one.
    ShowActivityIndicator(&splash, 0);
    EXPECT_EQ(ActivityIndicator::Instance(), indicator);
    HideActivityIndicator();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    // The indicator has left its parent's subviews and has not merely been forgotten by Instance.
    EXPECT_TRUE(splash.Subviews().size() == 1);  // the image view
}

// In a window the launch image fills it, scaled, until the engine presents
// its first frame over it.
TEST_F(LaunchScreen, InAWindowTheImageFillsTheWindow)
{
    Info(kPortraitOnly);
    // Left red, right blue.
    uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    // The image is two pixels wide, so when it is stretched over the window each colour takes
    // about half of the width.
    ASSERT_TRUE(SaveImageToPNGFile(ImageReference(2, 1, 8, kTexFormatRGBA32, pixels),
                                   (m_Bundle / "LaunchImage-700.png").c_str()));
    // SDL reads this variable when its video part starts, so it has to be set before the window is
    // created. The offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The window's scale of 0.5 turns 640 points into the 320 pixels expected of the drawable
    // below.
    HostConfigureWindow({640, 960, 0.5f, 1});
    std::string error;
    ASSERT_TRUE(HostCreateMainWindow(error)) << error;
    SplashScreen& splash = Show(640, 960, 1, 0);
    EXPECT_EQ(splash.ImageName(), "LaunchImage-700");

    // What the window shows, read on a context of the test.
    HostGLContext reader = HostCreateWindowGLContext(3, nullptr, error);
    // Zero from the start, so if nothing can be read the colour comparisons fail and do not meet
    // chance values.
    uint8_t left[4] = {}, right[4] = {};
    int width = 0, height = 0;
    HostGetWindowDrawableSize(width, height);
    if (reader != nullptr)
    {
        // Both samples lie one pixel in from their edge at half height, for a width of 320 at 1
        // and 318, far from the middle where scaling can blend red with blue.
        glReadPixels(1, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
        glReadPixels(width - 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
        HostDestroyWindowGLContext(reader);
    }
    // The clean-up comes before the ASSERT below, which leaves the test at once when it fails and
    // would otherwise skip it.
    HostCloseWindow();
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(width, 320);
    EXPECT_EQ(std::vector<uint8_t>(left, left + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(right, right + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
}

// From launching to the game's first frames: the launch screen and the
// indicator of the information's style, then the game's view.
TEST_F(LaunchScreen, TheGameUIReplacesTheIndicatorAndTheLaunchScreen)
{
    Info(std::string(kPortraitOnly) + R"(, "Tavix_LoadingActivityIndicatorStyle": 1)");
    // An engine that reports success without doing any work, so the views seen here come from the
    // front end alone.
    static const FrontEndEngine kEngine = {
        [](const char*) { return true; },
        [] { return true; },
        [] {},
        [] {},
        [] { return false; },
        [](int) {},
        [](int) {},
        [] {},
        [] {},
        [] {},
        [] { return true; },
        [] { return 2; },
        false,
    };
    ConsoleCapture console;
    TavixAppController app(kEngine);
    app.DidFinishLaunching("/bundle");
    // Launching puts up both views at once, the indicator on top of the launch screen with style 1
    // from the information above. Animations stay off until the game's view has taken over.
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    ASSERT_NE(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance()->Superview(), SplashScreen::Instance());
    EXPECT_EQ(ActivityIndicator::Instance()->Style(), 1);
    EXPECT_EQ(HostGetRootViewController(), SplashScreenController::Instance());
    EXPECT_TRUE(HostKeyWindowVisible());
    EXPECT_FALSE(HostAnimationsEnabled());
    app.DidBecomeActive();
    // No run loop turns in this test, so the tasks that start-up left for the main thread are run
    // by hand before the result is checked.
    HostRunMainThreadTasks();
    EXPECT_TRUE(app.IsAppReady());
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(HostGetRootViewController(), app.RootViewController());
    // The game's root view is the window's only child, so the launch screen has been taken out and
    // is not just covered.
    EXPECT_EQ(HostKeyWindow().Subviews(), std::vector<HostView*>{app.RootView()});
    EXPECT_TRUE(HostAnimationsEnabled());
    app.Shutdown();
}
}  // namespace
