// The lives manager on a fixed wall clock: spending lives, the refill by the
// time elapsed since the stored due moment, and that moment surviving a
// restart of the game on the same preferences file.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Platform/Host/HostTime.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestChildProcess.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Board;

namespace
{
// 1 June 2026, 12:00:00 UTC.
constexpr double kLivesNoon = 1780315200.0;

System::DateTime LocalAt(double wallSeconds)
{
    HostSetWallClock(wallSeconds);
    return System::DateTime::get_Now();
}

std::string StoredNextLife()
{
    return Utf8(TavixEngine::PlayerPrefs::GetString(Str(kNextLifeTimeKey), Str("")));
}

class LivesManagerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        HostSetTimeZone("CET-1");
        HostSetWallClock(kLivesNoon);
        ResetLives();
    }
    void TearDown() override
    {
        ResetLives();
        HostSetWallClock(NAN);
        HostSetTimeZone(nullptr);
        ServicesScene::TearDown();
    }
    static void ResetLives()
    {
        TavixEngine::PlayerPrefs::DeleteAll();
        SingletonBehaviour<LivesManager>::s_Quitting = false;
        // The scene keeps its manager: a new run starts it afresh.
        LivesManager::get_Instance()->initialised = false;
        ProgressManager::get_Instance()->Record = nullptr;
    }
    // A manager over a new record holding `lives`, the due moment stored
    // `dueIn` seconds from now (none stored for NaN), initialised.
    static LivesManager* Started(int32_t lives, double dueIn)
    {
        ProgressManager* progress = ProgressManager::get_Instance();
        progress->Load();
        progress->SetLives(lives);
        if (!std::isnan(dueIn))
            TavixEngine::PlayerPrefs::SetString(
                Str(kNextLifeTimeKey),
                LocalAt(kLivesNoon + dueIn).ToString(Str(kStoredDateTimeFormat)));
        HostSetWallClock(kLivesNoon);
        LivesManager* manager = LivesManager::get_Instance();
        manager->Initialise();
        return manager;
    }
    // Seconds from now to the stored due moment.
    static double StoredDueIn()
    {
        System::DateTime stored{};
        EXPECT_TRUE(System::DateTime::TryParse(Str(StoredNextLife().c_str()), &stored))
            << StoredNextLife();
        return stored.SecondsSince(System::DateTime::get_Now());
    }
};

TEST_F(LivesManagerTest, TheRefillCreditsWholeIntervalsPastTheDueMomentAndKeepsTheNextOne)
{
    const struct Case
    {
        int32_t lives;
        double dueIn;  // seconds from now; NaN: nothing stored
        int32_t livesAfter;
        double storedDueIn;
    } cases[] = {
        {5, NAN, 5, NAN},         // a fresh install: full, nothing stored
        {3, -10.0, 4, 1790.0},    // one life due 10 s ago
        {1, -4500.0, 3, 900.0},   // 2.5 intervals ago: two lives, not three
        {4, -36000.0, 5, 0.0},    // 10 hours ago: capped, now stored
        {2, 600.0, 2, 600.0},     // not due yet: nothing changes
        {0, -1800.0, 1, 1800.0},  // exactly one interval ago
    };
    for (const Case& c : cases)
    {
        ResetLives();
        LivesManager* manager = Started(c.lives, c.dueIn);
        EXPECT_EQ(manager->get_Lives(), c.livesAfter) << c.lives << " " << c.dueIn;
        EXPECT_EQ(ProgressManager::get_Instance()->GetLives(), c.livesAfter);
        if (std::isnan(c.storedDueIn))
            EXPECT_EQ(StoredNextLife(), "");
        else
            EXPECT_DOUBLE_EQ(StoredDueIn(), c.storedDueIn) << c.lives << " " << c.dueIn;
        const double toNext = manager->GetSecondsToNextLife();
        if (c.livesAfter == 5)
            EXPECT_TRUE(toNext == -1.0 || toNext == 0.0) << toNext;
        else
            EXPECT_EQ(toNext, c.storedDueIn) << c.lives << " " << c.dueIn;
    }
}

TEST_F(LivesManagerTest, SpendingALifeStartsTheCountdownOnlyWhenFullOrRunOut)
{
    LivesManager* manager = Started(5, NAN);
    manager->UseLife();
    EXPECT_EQ(manager->get_Lives(), 4);
    EXPECT_EQ(ProgressManager::get_Instance()->GetLives(), 4);
    EXPECT_DOUBLE_EQ(StoredDueIn(), 1800.0);
    EXPECT_EQ(manager->GetSecondsToNextLife(), 1800.0);

    HostSetWallClock(kLivesNoon + 60.0);
    manager->UseLife();
    EXPECT_EQ(manager->get_Lives(), 3);
    EXPECT_DOUBLE_EQ(StoredDueIn(), 1740.0);  // the same moment, a minute closer
    HostSetWallClock(kLivesNoon + 1800.5);
    EXPECT_EQ(manager->GetSecondsToNextLife(), 1800.0);  // the life came back at its moment
    EXPECT_EQ(manager->get_Lives(), 4);
}

TEST_F(LivesManagerTest, AtNoLivesUseLifeStillPassesZeroOn)
{
    LivesManager* manager = Started(1, 900.0);
    manager->UseLife();
    EXPECT_EQ(manager->get_Lives(), 0);
    EXPECT_FALSE(manager->HasLives());
    ProgressManager::get_Instance()->Record->Counter = 3;  // shows whether 0 is passed again
    manager->UseLife();
    EXPECT_EQ(manager->get_Lives(), 0);
    EXPECT_EQ(ProgressManager::get_Instance()->GetLives(), 0);
    EXPECT_DOUBLE_EQ(StoredDueIn(), 900.0);  // the countdown kept running
}

TEST_F(LivesManagerTest, HasLivesNeedsAMaximumOfOneOrMore)
{
    LivesManager* manager = Started(3, 100.0);
    EXPECT_TRUE(manager->HasLives());
    for (int32_t max : {0, -1})
    {
        manager->set_MaxLives(max);
        EXPECT_FALSE(manager->HasLives()) << max;
    }
}

TEST_F(LivesManagerTest, AddingWhileFullStoresNothing)
{
    TestTempDirectory folder;
    const std::string file = folder / "UserDefaults";
    HostDefaultsSetFile(file.c_str());
    LivesManager* manager = Started(5, NAN);
    TavixEngine::PlayerPrefs::Save();
    std::ifstream before(file, std::ios::binary);
    std::stringstream was;
    was << before.rdbuf();
    HostSetWallClock(kLivesNoon + 500.0);
    manager->AddLives(2);
    manager->RefillAll();
    manager->RefillByElapsedTime();
    TavixEngine::PlayerPrefs::Save();
    std::ifstream after(file, std::ios::binary);
    std::stringstream now;
    now << after.rdbuf();
    EXPECT_EQ(now.str(), was.str());
    ProgressManager::get_Instance()->Record = nullptr;
    HostDefaultsSetFile(nullptr);
}

TEST_F(LivesManagerTest, ANegativeIntervalCountsAsNoneAndAnUnreadableTextAsAbsent)
{
    LivesManager* manager = Started(2, 100.0);
    manager->set_RefillSeconds(-30);
    manager->set_NextLifeTime(LocalAt(kLivesNoon - 5000.0));
    HostSetWallClock(kLivesNoon);
    manager->RefillByElapsedTime();
    EXPECT_EQ(manager->get_Lives(), 3);  // one life, no division
    EXPECT_DOUBLE_EQ(StoredDueIn(), 0.0);

    ResetLives();
    TavixEngine::PlayerPrefs::SetString(Str(kNextLifeTimeKey), Str("13/45/2026 99:00"));
    TestLog::ExpectWarning("LivesManager: unreadable next life time: 13/45/2026 99:00");
    ProgressManager::get_Instance()->Load();
    ProgressManager::get_Instance()->SetLives(2);
    LivesManager* again = LivesManager::get_Instance();
    again->Initialise();
    EXPECT_EQ(again->get_Lives(), 3);  // due now, like an absent text
    EXPECT_DOUBLE_EQ(StoredDueIn(), 1800.0);
}

TEST_F(LivesManagerTest, ADueMomentCenturiesAwayFillsOrWaitsWithoutOverflow)
{
    const struct Case
    {
        System::DateTime due;
        bool fills;
    } cases[] = {
        {System::DateTime{}, true},                               // the first possible date
        {System::DateTime::get_Now().AddSeconds(6.0e10), false},  // far in the future
    };
    for (const Case& c : cases)
    {
        LivesManager* manager = Started(2, NAN);
        const int32_t before = manager->get_Lives();
        manager->set_NextLifeTime(c.due);
        manager->RefillByElapsedTime();
        EXPECT_EQ(manager->get_Lives(), c.fills ? 5 : before);
        ResetLives();
    }
}

// Run in a process of its own by the next test: the game started again on
// TAVIX_LIVES_PREFS at wall clock TAVIX_LIVES_CLOCK writes its lives to TAVIX_LIVES_OUT.
TEST_F(LivesManagerTest, DISABLED_RestartProcess)
{
    const char* file = std::getenv("TAVIX_LIVES_PREFS");
    const char* clock = std::getenv("TAVIX_LIVES_CLOCK");
    const char* out = std::getenv("TAVIX_LIVES_OUT");
    ASSERT_TRUE(file != nullptr && clock != nullptr && out != nullptr);
    HostDefaultsSetFile(file);
    HostSetWallClock(std::atof(clock));
    ProgressManager::get_Instance()->Load();
    LivesManager* manager = LivesManager::get_Instance();
    manager->Initialise();
    std::ofstream(out) << manager->get_Lives() << " " << manager->GetSecondsToNextLife();
    ProgressManager::get_Instance()->Record = nullptr;
    HostDefaultsSetFile(nullptr);
}

TEST_F(LivesManagerTest, TheDueMomentSurvivesARestart)
{
    TestTempDirectory folder;
    const std::string file = folder / "UserDefaults";
    const std::string out = folder / "lives.txt";
    HostDefaultsSetFile(file.c_str());
    LivesManager* manager = Started(5, NAN);
    manager->UseLife();
    TavixEngine::PlayerPrefs::Save();
    ProgressManager::get_Instance()->Record = nullptr;
    HostDefaultsSetFile(nullptr);

    const struct
    {
        double later;
        const char* seen;
    } runs[] = {{1799.0, "4 1"}, {1800.0, "5 0"}};
    for (const auto& run : runs)
    {
        ASSERT_EQ(
            RunTestInChildProcess("LivesManagerTest.DISABLED_RestartProcess",
                                  {"TAVIX_LIVES_PREFS=" + file, "TAVIX_LIVES_OUT=" + out,
                                   "TAVIX_LIVES_CLOCK=" + std::to_string(kLivesNoon + run.later)}),
            0);
        std::ifstream in(out);
        std::string seen;
        std::getline(in, seen);
        EXPECT_EQ(seen, run.seen) << run.later;
    }
}
}  // namespace
}  // namespace DataTests
