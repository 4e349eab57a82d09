// The overlay panel screen: the panel opened once however often it is asked
// for, the map camera's follower off while it is open, and the same steps
// without a follower or a panel.

#include <gtest/gtest.h>

#include "Game/Screens/Popups/OverlayPanelScreen.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Services/CameraFollow.h"

namespace DataTests
{
namespace
{
using Game::Services::CameraFollow;

class OverlayPanelTest : public PopupScene
{
protected:
    OverlayPanelScreen* NewScreen(bool panel)
    {
        GameObject& object = NewGameObject("Overlay", false);
        auto* screen = AddScripted<OverlayPanelScreen>(object);
        if (panel)
            screen->Panel = Managed(NewGameObject("Panel", false))->get_transform();
        return screen;
    }
    // How many of the log lines are the text.
    static int32_t Logged(const char* text)
    {
        const std::vector<std::string> lines = LogLines();
        return int32_t(std::count(lines.begin(), lines.end(), std::string(text)));
    }
};

TEST_F(OverlayPanelTest, OpeningTwiceOpensOnceAndOneCloseGivesTheCameraBack)
{
    auto* fitter = Add<CameraFollow>(NewGameObject("Camera", false));
    fitter->set_enabled(true);
    fitter->get_gameObject()->SetActive(true);
    OverlayPanelScreen* screen = NewScreen(true);
    TavixEngine::GameObject* panel = screen->Panel->get_gameObject();
    screen->RequestOpen();
    screen->RequestOpen();
    EXPECT_EQ(Logged(kOverlayOpenLogText), 1);
    EXPECT_TRUE(screen->IsOpen);
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_EQ(screen->CameraFitter, fitter);
    EXPECT_FALSE(fitter->get_enabled());
    screen->RequestClose();
    EXPECT_FALSE(screen->IsOpen);
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_TRUE(fitter->get_enabled());
    // Closing while closed does the steps again.
    screen->RequestClose();
    EXPECT_EQ(Logged(kOverlayCloseLogText), 2);
}

TEST_F(OverlayPanelTest, WithoutAFollowerOnlyThePanelTogglesAndWithoutAPanelNothingOpens)
{
    OverlayPanelScreen* screen = NewScreen(true);
    screen->RequestOpen();
    EXPECT_TRUE(screen->IsOpen);
    EXPECT_EQ(screen->CameraFitter, nullptr);
    screen->RequestClose();
    EXPECT_FALSE(screen->IsOpen);

    OverlayPanelScreen* bare = NewScreen(false);
    bare->RequestOpen();
    bare->RequestOpen();
    EXPECT_FALSE(bare->IsOpen);
    EXPECT_EQ(Logged(kOverlayOpenLogText), 3);
}
TEST_F(OverlayPanelTest, ItsShowFindsTheFollowerAndKeepsTheAnimatorGoingAfterTheShow)
{
    auto* fitter = Add<CameraFollow>(NewGameObject("Camera"));
    Prefab<OverlayPanelScreen>(70);
    auto* screen = Show<OverlayPanelScreen>(70);
    screen->Show();  // its prefab's own step: the enable does not show
    EXPECT_EQ(screen->CameraFitter, fitter);
    auto* animator = screen->GetComponent<TavixEngine::Animator>();
    EXPECT_TRUE(animator->get_enabled());
    // The base's end would let the animator go; the screen's plays its third trigger.
    EndAnimation(screen);
    EXPECT_TRUE(animator->get_enabled());
    EXPECT_TRUE(Active(screen));
}
}  // namespace
}  // namespace DataTests
