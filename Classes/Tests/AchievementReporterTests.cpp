// The game's achievement reporter over the local game service (also as the
// game's scripts reach it, through the report entry the player installs), and
// the install-conversion hook around the application controller's launch.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Classes/FrontEnd/GCNative.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "GameKits/ConversionTracking/ConversionTracking.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Kits/GameCenterService/HostGameCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Each test gets its own state file in a temporary folder, with a signed-out player and one
// achievement, "half", at 50 percent. The service is global to the process, so the constructor
// installs it and the destructor takes it out again.
class AchievementReporter : public ::testing::Test
{
protected:
    AchievementReporter()
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Open reads it.
        std::ofstream(folder / "state.json")
            << R"({"localPlayer": {"alias": "Ada", "playerID": "G:1"},
                  "achievements": [{"identifier": "half", "percentComplete": 50}]})";
        std::string error;
        HostSetGameCenter(HostGameCenter::Open(folder / "state.json", error));
        EXPECT_NE(HostGetGameCenter(), nullptr) << error;
    }
    // Runs before the members are destroyed, so the service is uninstalled while its folder still
    // exists.
    ~AchievementReporter() override { HostSetGameCenter(nullptr); }

    HostGameCenter& Service() { return *HostGetGameCenter(); }
    // Authentication finishes asynchronously; without the wait a report could still find the
    // player signed out and take the logging path.
    void SignIn()
    {
        Service().Authenticate([](const std::string&) {});
        Service().WaitUntilIdle();
    }
    // The raw text of the file, so that a test can compare it whole or search it.
    std::string StateFile()
    {
        std::ifstream file(folder / "state.json");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    TestTempDirectory folder;
    ConsoleCapture console;
};

TEST_F(AchievementReporter, AReportBeforeSignInOnlyLogs)
{
    const std::string before = StateFile();
    GCNativeReportAchievement("first", 100.0f);
    Service().WaitUntilIdle();
    EXPECT_EQ(ConsoleCapture::Texts(),
              std::vector<std::string>{"Please Authenticate before Reporting Achievement\n"});
    EXPECT_EQ(StateFile(), before);

    // Service() dereferences the global, so from here on the test must not call it.
    HostSetGameCenter(nullptr);  // no service at all: the same
    GCNativeReportAchievement(nullptr, 100.0f);
    EXPECT_EQ(ConsoleCapture::Texts().size(), 2u);
    EXPECT_EQ(ConsoleCapture::Texts().back(), "Please Authenticate before Reporting Achievement\n");
}

TEST_F(AchievementReporter, AReportOf100IsAcceptedWithItsBanner)
{
    SignIn();
    GCNativeReportAchievement("first", 100.0f);
    Service().WaitUntilIdle();
    EXPECT_EQ(ConsoleCapture::Texts(),
              (std::vector<std::string>{"Creating Achievement: first\n",
                                        "Achievement Succesfully Reported.\n"}));
    EXPECT_EQ(Service().Banners(), std::vector<std::string>{"first"});
    EXPECT_NE(StateFile().find("\"first\""), std::string::npos);

    // The failed report adds its error line but no banner, so the list still holds just the
    // "first" of the accepted report.
    Service().SetFailure(HostGameCenterOperation::kReportAchievements, "offline");
    GCNativeReportAchievement("half", 100.0f);
    Service().WaitUntilIdle();
    EXPECT_EQ(ConsoleCapture::Texts().back(), "Achievement Submission Failed with Error:offline\n");
    EXPECT_EQ(Service().Banners(), std::vector<std::string>{"first"});
}

TEST_F(AchievementReporter, TheGamesReportsReachTheServiceThroughTheEntryThePlayerInstalls)
{
    namespace Sdks = Tavix::ServiceSdks;
    SignIn();
    Sdks::GameCenterBridge::SetReportEntry(&GCNativeReportAchievement);
    Sdks::GameCenterBridge::ReportAchievement("half", 100.0f);
    Service().WaitUntilIdle();
    // The entry is global, so it is taken out before the checks; a failing ASSERT below would
    // otherwise leave it for later tests.
    Sdks::GameCenterBridge::SetReportEntry(nullptr);
    Sdks::ResetServiceSdks();
    EXPECT_EQ(Service().Banners(), std::vector<std::string>{"half"});
    const std::string state = StateFile();
    // The search for 100 starts at the identifier, so a match earlier in the file does not count.
    // The file began with 50 for "half", so finding 100 shows the report was stored.
    const size_t half = state.find("\"half\"");
    ASSERT_NE(half, std::string::npos) << state;
    EXPECT_NE(state.find("100", half), std::string::npos) << state;
}

// The launch's engine: it records how many conversions were reported when the
// controller's own launch work reached it, and may fail.
std::vector<size_t> s_ConversionsAtLaunch;
bool s_StartFails = false;

// The entries are matched to the fields of FrontEndEngine by position, so their order must follow
// the struct's declaration.
const FrontEndEngine kLaunchEngine = {
    [](const char*)
    {
        s_ConversionsAtLaunch.push_back(RecordedConversions().size());
        return !s_StartFails;
    },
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

TEST(InstallConversionHook, EveryLaunchReportsOneConversionBeforeTheControllersOwnWork)
{
    for (const bool fails : {false, true})
    {
        SCOPED_TRACE(fails);
        ClearRecordedConversions();
        s_ConversionsAtLaunch.clear();
        s_StartFails = fails;
        ConsoleCapture console;
        {
            // The inner scope destroys the controller before the main-thread tasks are cleared and
            // the records are checked.
            TavixAppController controller(kLaunchEngine);
            controller.DidFinishLaunching("/bundle");
            // The launch's result is the controller's own.
            EXPECT_EQ(controller.HasEnded(), fails);
            EXPECT_EQ(controller.ExitStatus(), fails ? 1 : 0);
            // A failed first half has already taken the engine down, so a Shutdown is due just for
            // the launch that succeeded.
            if (!fails)
                controller.Shutdown();
        }
        HostClearMainThreadTasks();
        ASSERT_EQ(RecordedConversions().size(), 1u);
        EXPECT_EQ(RecordedConversions()[0].conversionID, "372405");
        EXPECT_FALSE(RecordedConversions()[0].value.has_value());
        EXPECT_FALSE(RecordedConversions()[0].repeatable);
        // One entry means the first half ran once; its value 1 means the conversion was already
        // recorded by then. A hook running after the launch work would give 0.
        EXPECT_EQ(s_ConversionsAtLaunch, std::vector<size_t>{1});
        ASSERT_GE(ConsoleCapture::Texts().size(), 2u);
        EXPECT_EQ(ConsoleCapture::Texts()[0], "My Code is executing!\n");
        EXPECT_EQ(ConsoleCapture::Texts()[1], "-> applicationDidFinishLaunching()\n");
    }
}
}  // namespace
