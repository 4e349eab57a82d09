// Full-screen movies and system ads: what pauses and resumes the engine, where
// banners sit, and what the host's own movie player and ad service do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/FrontEnd/PlayerRunLoop.h"
#include "Classes/FrontEnd/Tavix/AdBanner.h"
#include "Classes/FrontEnd/Tavix/MPVideoContext.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/UI/TavixViewControllerBase.h"
#include "Platform/Host/HostInputScript.h"
#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// The engine's pause as the application controller sets it.
bool s_Paused = false;
// Keeps the order and number of pause calls, which s_Paused alone can't show: two pauses in a row
// would leave the same flag as one.
std::vector<std::string> s_PauseCalls;
// The entries are matched to FrontEndEngine's members by position, so they must keep that struct's
// order. The lambdas need no captures because s_Paused and s_PauseCalls have static storage.
const FrontEndEngine kPauseEngine = {
    [](const char*) { return true; },
    [] { return true; },
    [] {},
    [] {},
    [] { return s_Paused; },
    [](int paused)
    {
        s_Paused = paused != 0;
        s_PauseCalls.push_back(paused != 0 ? "pause" : "resume");
    },
    [](int) {},
    [] {},
    [] {},
    [] {},
    [] { return true; },
    [] { return 0; },
    false,
};

// An application controller over that engine.
class PausingTest : public ::testing::Test
{
protected:
    // The log and the flag outlive a test, so each fixture starts them afresh. The controller
    // member is constructed before this body runs, so the reset also covers whatever its
    // construction did.
    PausingTest()
    {
        s_Paused = false;
        s_PauseCalls.clear();
    }
    // Repeats until a pass runs no task, because a task can queue another one. This happens in the
    // destructor body, while the controller is still alive for tasks that use it.
    ~PausingTest() override
    {
        while (HostRunMainThreadTasks() > 0)
        {
        }
    }
    TavixAppController controller{kPauseEngine};
};

// A movie player that plays until told otherwise.
class EndlessMovies : public Media::MediaFactory
{
public:
    class Player : public Media::MoviePlayer
    {
    public:
        using MoviePlayer::MoviePlayer;
        // Starts playing without queueing an end, so the movie stays current until a touch or a
        // finish ends it.
        void PrepareToPlay() override { Play(); }
    };
    Media::Ref<Media::MoviePlayer> MakeMoviePlayer(const std::string& url) override
    {
        return Media::MakeRef<Player>(url);
    }
};

class MovieTest : public PausingTest
{
protected:
    void SetUp() override { Media::SetMediaFactory(&movies); }
    // The current movie is global and would carry over into the next test. It is finished before
    // the factory is unset, and both happen before the movies member that the factory pointer
    // refers to is destroyed.
    void TearDown() override
    {
        FinishCurrentMovie();
        Media::SetMediaFactory(nullptr);
    }
    EndlessMovies movies;
};

TEST_F(MovieTest, ATouchEndsTheMovieOnlyWhenItCancelsOnTouch)
{
    for (bool cancelOnTouch : {false, true})
    {
        SCOPED_TRACE(cancelOnTouch);
        // The 1 is the scaling mode, checked on the player below. The engine is paused inside this
        // call, but the player is made by a queued task, so MoviePlayer() stays null until the
        // main-thread tasks run.
        Media::Ref<MPVideoContext> movie =
            MPVideoContext::InitAndPlay("file:///intro.mp4", 0xff, 0, 1, cancelOnTouch);
        EXPECT_TRUE(s_Paused);
        EXPECT_EQ(CurrentMovie(), movie.Get());
        EXPECT_EQ(movie->MoviePlayer(), nullptr);  // starts after the current event
        HostRunMainThreadTasks();
        Media::Ref<Media::MoviePlayer> player = movie->MoviePlayer();
        ASSERT_TRUE(player);
        EXPECT_TRUE(player->playing);
        EXPECT_EQ(player->scalingMode, 1);
        ASSERT_NE(movie->HolderView(), nullptr);
        EXPECT_EQ(movie->HolderView()->Subviews(), std::vector<HostView*>{&player->view});
        // A whole touch is sent. With cancelOnTouch true there is then no current movie, the
        // engine has resumed and the player is stopped; with false the movie plays on and the
        // pause holds.
        movie->HolderView()->TouchesBegan();
        movie->HolderView()->TouchesEnded();
        EXPECT_EQ(CurrentMovie() == nullptr, cancelOnTouch);
        EXPECT_EQ(s_Paused, !cancelOnTouch);
        EXPECT_EQ(player->playing, !cancelOnTouch);
        EXPECT_EQ(player->stopped, cancelOnTouch);
        // Ends the movie that ignored the touch. Where the touch already ended it, there is no
        // current movie and the engine simply stays resumed.
        FinishCurrentMovie();
        EXPECT_FALSE(s_Paused);
        // A second finish finds nothing and resumes nothing.
        s_Paused = true;
        // Finish() is called on the context itself, not through FinishCurrentMovie(), and the
        // pause set just above is expected to be cleared by it.
        movie->Finish();
        EXPECT_FALSE(s_Paused);
    }
}

TEST_F(MovieTest, TheMovieFollowsTheRenderingViewsLayout)
{
    // The main screen is shared by the whole process, so it is reset before the test relies on it
    // and again after the resize below.
    HostResetScreens();
    // Launching comes first because the movie's holder is expected to be a subview of the
    // controller's root view.
    controller.DidFinishLaunching("/bundle");
    Media::Ref<MPVideoContext> movie =
        MPVideoContext::InitAndPlay("file:///intro.mp4", 0, 0, 1, false);
    HostRunMainThreadTasks();
    MovieHolderView* holder = movie->HolderView();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->Superview(), controller.RootView());
    HostResizeMainScreen(800.0f, 600.0f);
    // The holder and the movie view inside it are checked after the rendering view's layout pass,
    // which must carry the new 800 x 600 size to both.
    controller.GetTavixView().LayoutSubviews();
    for (const HostView* view : {static_cast<HostView*>(holder), holder->movieView})
    {
        EXPECT_EQ(view->frame.width, 800.0);
        EXPECT_EQ(view->frame.height, 600.0);
    }
    HostResetScreens();
}

TEST_F(MovieTest, FinishingWithoutAMovieDoesNothing)
{
    // Set directly, without a pause call, so that a stray resume would show up as false.
    s_Paused = true;
    FinishCurrentMovie();
    EXPECT_TRUE(s_Paused);
}

TEST_F(MovieTest, TheHostsMoviePlayerEndsAtOnceAndTheEngineResumes)
{
    // With no factory set, the host's own player is used. Its start and its end take separate
    // passes over the task queue, so the movie is still current after the first pass and gone
    // after the second.
    Media::SetMediaFactory(nullptr);
    MPVideoContext::InitAndPlay("file:///intro.mp4", 0, 0, 0, false);
    EXPECT_TRUE(s_Paused);
    HostRunMainThreadTasks();  // the movie starts
    ASSERT_NE(CurrentMovie(), nullptr);
    HostRunMainThreadTasks();  // and ends
    EXPECT_EQ(CurrentMovie(), nullptr);
    EXPECT_FALSE(s_Paused);
}

// Without a player nothing reports an end, so the context stays current and the engine stays
// paused until TearDown() finishes the movie.
TEST_F(MovieTest, AMoviePlayerThatCannotBeMadeLeavesTheEnginePaused)
{
    Media::SetMediaFactory(nullptr);  // the host's makes none for no URL
    MPVideoContext::InitAndPlay("", 0, 0, 0, true);
    HostRunMainThreadTasks();
    EXPECT_TRUE(s_Paused);
    ASSERT_NE(CurrentMovie(), nullptr);
    EXPECT_EQ(CurrentMovie()->MoviePlayer(), nullptr);
}

// Ads over a 320 x 480 parent view.
class AdTest : public PausingTest
{
protected:
    void SetUp() override { parent.SetFrame({0, 0, 320, 480}); }
    // Turns a centre point into a frame with a top-left origin: Centered(160, 455, 320, 50) is {0,
    // 430, 320, 50}, whose bottom edge is the parent's 480.
    static HostRect Centered(double x, double y, double width, double height)
    {
        return {x - width / 2, y - height / 2, width, height};
    }
    static void ExpectFrame(const HostView& view, const HostRect& expected)
    {
        EXPECT_EQ(view.frame.x, expected.x);
        EXPECT_EQ(view.frame.y, expected.y);
        EXPECT_EQ(view.frame.width, expected.width);
        EXPECT_EQ(view.frame.height, expected.height);
    }
    HostView parent;
};

// The layout packs two fields of two bits, the vertical one lowest: 0 is top or left, 1 bottom or
// right, 2 centre, 3 manual. So 5 is bottom right, 10 is centre in both directions, and 15 or -1
// sets both fields to manual. A standard banner looks at bit 0 alone, which is why 10 puts it at
// the top, centred on y 25.
TEST_F(AdTest, BannersSitWhereTheirLayoutSays)
{
    struct Case
    {
        const char* name;
        int adType, layout;
        HostRect frame;
    };
    const Case cases[] = {
        // The horizontal field and bit 1 are ignored for a standard banner.
        {"standard, bottom right", kHostAdTypeBanner, 5, Centered(160, 455, 320, 50)},
        {"standard, centre", kHostAdTypeBanner, 10, Centered(160, 25, 320, 50)},
        {"rectangle, centre", kHostAdTypeMediumRectangle, 10, Centered(160, 240, 300, 250)},
        {"rectangle, bottom right", kHostAdTypeMediumRectangle, 5, Centered(170, 355, 300, 250)},
        {"rectangle, top left", kHostAdTypeMediumRectangle, 0, Centered(150, 125, 300, 250)},
        {"rectangle, manual", kHostAdTypeMediumRectangle, -1, Centered(100, 200, 300, 250)},
        {"rectangle, manual fields", kHostAdTypeMediumRectangle, 15, Centered(100, 200, 300, 250)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TavixADBanner banner(&parent, c.layout, c.adType);
        EXPECT_EQ(banner.View()->Superview(), &parent);
        EXPECT_FALSE(banner.AdVisible());
        // Given to every case, though it shows just in the manual ones: the others must keep the
        // place their layout names, not (100, 200).
        banner.PositionForUserLayout(100, 200);
        banner.ShowBanner(true);
        ExpectFrame(*banner.View(), c.frame);
    }
}

TEST_F(AdTest, ABannerNotShownWaitsBelowTheBottomEdgeUnhidden)
{
    TavixADBanner banner(&parent, 5);
    banner.ShowBanner(true);
    banner.ShowBanner(false);
    // Parked by position, not by the hidden flag: the centre is at y 530, so the top edge is at
    // 505, below the parent's 480.
    ExpectFrame(*banner.View(), Centered(160, 480 + 50, 320, 50));
    EXPECT_FALSE(banner.View()->hidden);
    // A rotation hides it meanwhile; afterwards it shows only when meant to.
    HostPostNotification(kTavixInterfaceWillChangeOrientation, nullptr, nullptr);
    EXPECT_TRUE(banner.View()->hidden);
    HostPostNotification(kTavixInterfaceDidChangeOrientation, nullptr, nullptr);
    EXPECT_TRUE(banner.View()->hidden);
    // From here the banner is meant to be seen, so the same pair of notifications that left it
    // hidden above must now unhide it.
    banner.ShowBanner(true);
    HostPostNotification(kTavixInterfaceWillChangeOrientation, nullptr, nullptr);
    HostPostNotification(kTavixInterfaceDidChangeOrientation, nullptr, nullptr);
    EXPECT_FALSE(banner.View()->hidden);
}

TEST_F(AdTest, ABannerActionInTheApplicationPausesUntilItFinishes)
{
    TavixADBanner banner(&parent, 1);
    EXPECT_TRUE(banner.BannerViewActionShouldBegin(*banner.View(), true));
    EXPECT_FALSE(s_Paused);  // leaving the application: the system pauses
    // False means the action stays inside the application, so the engine is paused here and
    // BannerViewActionDidFinish() has to resume it. Both kinds of action are allowed to begin.
    EXPECT_TRUE(banner.BannerViewActionShouldBegin(*banner.View(), false));
    EXPECT_TRUE(s_Paused);
    banner.BannerViewActionDidFinish(*banner.View());
    EXPECT_FALSE(s_Paused);
}

TEST_F(AdTest, AFailedBannerIsPrintedAndTakenOffScreen)
{
    TavixADBanner banner(&parent, 1);
    banner.ShowBanner(true);
    // Created just before the failure, so that the error is the single text expected in it.
    ConsoleCapture console;
    HostAdBannerFail("No ad to show");
    EXPECT_EQ(console.Texts(), std::vector<std::string>{"ADBannerView error: No ad to show\n"});
    EXPECT_FALSE(banner.AdVisible());
    // The parked centre, 480 + 50, less half the banner's height of 50, gives a top edge of 505.
    EXPECT_EQ(banner.View()->frame.y, 480 + 50 - 25);
}

// The game's root controller: posts the view notifications as the engine's do.
class GameController : public HostViewController
{
public:
    void ViewWillAppear(bool) override { Post(kTavixViewWillAppear); }
    void ViewDidAppear(bool) override { Post(kTavixViewDidAppear); }
    void ViewWillDisappear(bool) override { Post(kTavixViewWillDisappear); }
    void ViewDidDisappear(bool) override { Post(kTavixViewDidDisappear); }
    std::vector<std::string> posted;

private:
    // Logs the name before posting, so the log keeps the order of the calls even if an observer
    // reacts to the notification.
    void Post(const char* name)
    {
        posted.push_back(name);
        HostPostNotification(name, this, nullptr);
    }
};

// State() goes from 0 to 1 when the ad is asked for, to 2 once it covers the game, and back to 0
// on closing. The pause belongs to the step to 2, not to Show(), and the second Show() adds no
// second pause.
TEST_F(AdTest, AnInterstitialShownTwicePausesOnceAndResumesWhenTheGameReappears)
{
    GameController game;
    TavixInterstitialAd ad(&game, true);
    ad.Show();
    ad.Show();
    EXPECT_EQ(TavixInterstitialAd::State(), 1);
    EXPECT_FALSE(s_Paused);
    HostRunMainThreadTasks();  // the game's view disappears behind it
    EXPECT_EQ(game.posted,
              (std::vector<std::string>{"kTavixViewWillDisappear", "kTavixViewDidDisappear"}));
    EXPECT_EQ(TavixInterstitialAd::State(), 2);
    EXPECT_TRUE(s_Paused);
    HostAdInterstitialClose();
    EXPECT_EQ(TavixInterstitialAd::State(), 0);
    EXPECT_EQ(s_PauseCalls, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_NE(ad.View(), nullptr);  // auto reload: a fresh one
}

TEST_F(AdTest, AFailedInterstitialReloadsEvenWithoutAutoReload)
{
    GameController game;
    TavixInterstitialAd ad(&game, false);
    // Presenting marks this ad so that its replacement can be told apart by Presented() being
    // false. Comparing addresses would not do, since a new object may reuse the old one's.
    ad.View()->PresentFromViewController(&game);  // marks the first one
    HostRunMainThreadTasks();
    ConsoleCapture console;
    HostAdInterstitialFail("Ad inventory unavailable");
    EXPECT_EQ(console.Texts(),
              std::vector<std::string>{"ADInterstitialAd error: Ad inventory unavailable\n"});
    ASSERT_NE(ad.View(), nullptr);
    EXPECT_FALSE(ad.View()->Presented());
    // Used up without auto reload: none is made.
    ad.InterstitialAdActionDidFinish(*ad.View());
    EXPECT_EQ(ad.View(), nullptr);
}
TEST_F(AdTest, AnInputScriptLoadsClicksFailsAndClosesTheAds)
{
    std::vector<HostScriptEvent> events;
    std::string error;
    // The leading numbers are frames. The click gives the first pause and resume; the failure at 4
    // makes a fresh interstitial, which is shown at 5 and closed at 6 for the second pair.
    ASSERT_TRUE(HostParseInputScript("1 ad-banner-loaded\n"
                                     "2 ad-banner-click\n"
                                     "3 ad-interstitial-loaded\n"
                                     "4 ad-interstitial-fail Timeout\n"
                                     "6 ad-interstitial-close\n"
                                     "7 ad-banner-fail No ad to show\n",
                                     events, error))
        << error;
    // The clock setting is global to the process, so the real clock is put back after the loop.
    HostSetClock(HostClockKind::kVirtual);
    ConsoleCapture console;
    controller.DidFinishLaunching("/bundle", LaunchOptionsFromInputScript(events));
    controller.DidBecomeActive();
    // The ads must exist before the loop starts, because the scripted events act on them as the
    // frames go by.
    TavixADBanner banner(&parent, 1);
    banner.ShowBanner(true);
    GameController game;
    TavixInterstitialAd ad(&game, false);
    // The interstitial is shown once the fresh one exists (after its failure).
    int frame = 0;
    EXPECT_EQ(RunApplicationLoop(controller, events, 8,
                                 [&]
                                 {
                                     // Frame 5 lies between the scripted failure at 4 and the
                                     // close at 6, so the close finds an interstitial on screen.
                                     if (++frame == 5)
                                         ad.Show();
                                 }),
              RunLoopEnd::kFramesDone);
    controller.Shutdown();
    HostSetClock(HostClockKind::kReal);
    EXPECT_EQ(s_PauseCalls, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
    EXPECT_EQ(TavixInterstitialAd::State(), 0);
    EXPECT_EQ(ad.View(), nullptr);  // used up, no auto reload
    EXPECT_FALSE(banner.AdVisible());
    std::vector<std::string> errors;
    // Keeps just the texts containing "error", so other output of the run does not matter, while
    // the order of the two failures still does.
    for (const std::string& text : ConsoleCapture::Texts())
        if (text.find("error") != std::string::npos)
            errors.push_back(text);
    EXPECT_EQ(errors, (std::vector<std::string>{"ADInterstitialAd error: Timeout\n",
                                                "ADBannerView error: No ad to show\n"}));
}
}  // namespace
