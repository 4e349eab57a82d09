// Flags the front end raises while scripts must not run, delivered at the
// frame's fixed point: the four static script methods, then pause and resume.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/EntryPoints/PlatformEvents.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace PlatformEventScripts
{
std::vector<std::string> g_Calls;

#define LISTENERS_MEMBERS(X) X(Methods, Displays, BannerClicked, BannerLoaded, InterstitialLoaded)

// Stands in for the display and ad classes: each static method records its name.
class Listeners : public System::Object
{
    TAVIX_MANAGED_CLASS(Listeners, System::Object)
    static void Displays() { g_Calls.push_back("Displays"); }
    static void BannerClicked() { g_Calls.push_back("BannerClicked"); }
    static void BannerLoaded() { g_Calls.push_back("BannerLoaded"); }
    static void InterstitialLoaded() { g_Calls.push_back("InterstitialLoaded"); }

    TAVIX_MANAGED_MEMBERS(LISTENERS_MEMBERS)
};

#define PAUSE_LISTENER_MEMBERS(X) X(Method, OnApplicationPause)

class PauseListener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PauseListener, TavixEngine::MonoBehaviour)
    void OnApplicationPause(bool paused)
    {
        g_Calls.push_back(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
    }

    TAVIX_MANAGED_MEMBERS(PAUSE_LISTENER_MEMBERS)
};
}  // namespace PlatformEventScripts

TAVIX_MANAGED_CLASS_REGISTRATION(PlatformEventScripts::Listeners, "Assembly-Game", "Game",
                                 "Listeners", LISTENERS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PlatformEventScripts::PauseListener, "Assembly-Game", "Game",
                                 "PauseListener", PAUSE_LISTENER_MEMBERS);

namespace
{
using Calls = std::vector<std::string>;

class PlatformEvents : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        PlatformEventScripts::g_Calls.clear();
        CommonScriptingClasses& common = TestWorld::Manager().GetCommonClasses();
        ScriptingClassPtr listeners = TestWorld::GameClass("Listeners");
        common.displayFireDisplaysUpdated = FindMethodByName(listeners, "Displays", 0);
        common.adBannerViewWasClicked = FindMethodByName(listeners, "BannerClicked", 0);
        common.adBannerViewWasLoaded = FindMethodByName(listeners, "BannerLoaded", 0);
        common.adInterstitialWasLoaded = FindMethodByName(listeners, "InterstitialLoaded", 0);
    }
    void TearDown() override
    {
        CommonScriptingClasses& common = TestWorld::Manager().GetCommonClasses();
        common.displayFireDisplaysUpdated = nullptr;
        common.adBannerViewWasClicked = nullptr;
        common.adBannerViewWasLoaded = nullptr;
        common.adInterstitialWasLoaded = nullptr;
        ScriptComponentTest::TearDown();
    }
    Calls DeliverFrame()
    {
        PlatformEventScripts::g_Calls.clear();
        DeliverPendingPlatformEvents();
        return PlatformEventScripts::g_Calls;
    }
};

TEST_F(PlatformEvents, RaisedFlagsAreDeliveredOnceInTheirOrder)
{
    AddScript(NewGameObject("Game"), "PauseListener");
    NotifyApplicationResume();
    NotifyBannerLoaded();
    NotifyBannerLoaded();
    NotifyApplicationPause();
    NotifyInterstitialLoaded();
    NotifyDisplaysChanged();
    NotifyBannerClicked();
    EXPECT_EQ(DeliverFrame(),
              (Calls{"Displays", "BannerClicked", "BannerLoaded", "InterstitialLoaded",
                     "OnApplicationPause(true)", "OnApplicationPause(false)"}));
    EXPECT_EQ(DeliverFrame(), Calls{});
}

TEST_F(PlatformEvents, OneFlagAloneAndAbsentScriptMethods)
{
    AddScript(NewGameObject("Game"), "PauseListener");
    NotifyApplicationPause();
    EXPECT_EQ(DeliverFrame(), Calls{"OnApplicationPause(true)"});
    // Without the script classes the flags are still lowered.
    TestWorld::Manager().GetCommonClasses().adBannerViewWasLoaded = nullptr;
    NotifyBannerLoaded();
    EXPECT_EQ(DeliverFrame(), Calls{});
    TestWorld::Manager().GetCommonClasses().adBannerViewWasLoaded =
        FindMethodByName(TestWorld::GameClass("Listeners"), "BannerLoaded", 0);
    EXPECT_EQ(DeliverFrame(), Calls{});
}
}  // namespace
