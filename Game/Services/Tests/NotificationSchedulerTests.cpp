// The reminders on a fixed wall clock, over a front end that records the
// notifications handed to it: which kinds a number of lives schedules, their
// delays moved out of the night or to the evening, the birthday's target, and
// the switch and start-up that keep the platform's list untouched.

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Game/Services/LivesManager.h"
#include "Game/Services/NotificationScheduler.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SettingsManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Platform/Host/HostTime.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/iOSServices.h"

// The front-end calls pass pointers to this global type, so the test gives it one field for each
// setter that the fixture installs.
struct LocalNotificationWrapper
{
    // Starts as NaN so that a notification scheduled without a fire date fails EXPECT_NEAR, since
    // no comparison with NaN holds.
    double fireDate = NAN;
    std::string body;
    std::string action;
    // The tests expect -1, so a badge left at 0 by a setter that was never called fails the check.
    int32_t badge = 0;
};

namespace DataTests
{
using namespace Game::Board;

namespace
{
using System::DateTime;

// The platform's calls in order, and the notifications scheduled since the last cancel.
std::vector<std::string> s_Calls;
std::vector<LocalNotificationWrapper> s_Scheduled;
// The one cell that createLocalNotification hands out. Each create resets it and each schedule
// copies it into s_Scheduled, so a notification must be filled in and scheduled before the next is
// created. It is static, so the destroy hook has nothing to free.
LocalNotificationWrapper s_Cell;

// 1 June 2026, 12:00:00 UTC: 13:00 local (UTC+1).
constexpr double kReminderNoon = 1780315200.0;
// Seconds from 1970 to 1 January 2001, the fire date's origin.
constexpr double k2001 = 978307200.0;

// Each test begins with an empty call log, notifications switched on and a scheduler marked as not
// started. A test that wants a pause to schedule must call Start first; one that only asks
// NotificationContentFactory for delays need not.
class NotificationSchedulerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        // POSIX zone strings count hours west of Greenwich, so -1 is one hour ahead of UTC. The
        // string has no daylight rule, which keeps June at UTC+1.
        HostSetTimeZone("CET-1");
        HostSetWallClock(kReminderNoon);
        // The copy is taken before the first hook is replaced, because `calls` refers to the live
        // table. TearDown writes the copy back.
        m_Saved = TavixEngine::g_iOSFrontEndCalls.EntriesForTests();
        TavixEngine::iOSFrontEndCalls& calls = TavixEngine::g_iOSFrontEndCalls.EntriesForTests();
        calls.createLocalNotification = []
        {
            s_Cell = LocalNotificationWrapper{};
            return &s_Cell;
        };
        calls.destroyLocalNotification = [](LocalNotificationWrapper*) {};
        calls.setFireDate = [](LocalNotificationWrapper* cell, double seconds)
        { cell->fireDate = seconds; };
        // A null text is recorded as a marker, as a std::string can't be assigned a null pointer.
        // The first test checks that no body carries it.
        calls.setAlertBody = [](LocalNotificationWrapper* cell, const char* text)
        { cell->body = text ? text : "(null)"; };
        calls.setAlertAction = [](LocalNotificationWrapper* cell, const char* text)
        { cell->action = text ? text : "(null)"; };
        calls.setBadgeNumber = [](LocalNotificationWrapper* cell, int32_t number)
        { cell->badge = number; };
        calls.scheduleLocalNotification = [](LocalNotificationWrapper* cell)
        {
            s_Calls.push_back("schedule");
            // Stores a copy, since the next create overwrites the cell.
            s_Scheduled.push_back(*cell);
        };
        calls.cancelAllLocalNotifications = []
        {
            s_Calls.push_back("cancelAll");
            s_Scheduled.clear();
        };
        calls.clearLocalNotifications = [] { s_Calls.push_back("clear"); };
        calls.registerForNotifications = [](int32_t types, bool remote)
        { s_Calls.push_back("register " + std::to_string(types) + (remote ? " remote" : "")); };
        s_Calls.clear();
        s_Scheduled.clear();
        TavixEngine::PlayerPrefs::DeleteAll();
        // The quitting flags are static and would carry over from an earlier test, so each is
        // reset before its get_Instance.
        SingletonBehaviour<LivesManager>::s_Quitting = false;
        LivesManager::get_Instance()->initialised = false;
        ProgressManager::get_Instance()->Record = nullptr;
        ProgressManager::get_Instance()->Load();
        ProgressManager::get_Instance()->SetNotificationsEnabled(true);
        SingletonBehaviour<NotificationScheduler>::s_Quitting = false;
        m_Scheduler = NotificationScheduler::get_Instance();
        m_Scheduler->initialised = false;
        m_Scheduler->contents = nullptr;
    }
    void TearDown() override
    {
        TavixEngine::g_iOSFrontEndCalls.EntriesForTests() = m_Saved;
        ProgressManager::get_Instance()->Record = nullptr;
        TavixEngine::PlayerPrefs::DeleteAll();
        HostSetWallClock(NAN);
        HostSetTimeZone(nullptr);
        ServicesScene::TearDown();
    }
    // `lives` of 5 with the next life due in `toNext` seconds.
    static void WithLives(int32_t lives, double toNext)
    {
        // The lives go into both the progress record and the manager. The next life is stored as a
        // time counted from now, so the wall clock must be set before this is called.
        LivesManager* manager = LivesManager::get_Instance();
        manager->Initialise();
        ProgressManager::get_Instance()->SetLives(lives);
        manager->set_Lives(lives);
        manager->set_NextLifeTime(DateTime::get_Now().AddSeconds(toNext));
    }
    static std::vector<int32_t> Kinds(NotificationScheduler* scheduler)
    {
        // Keeps the order in which the contents iterate, which the tests compare. `contents` must
        // already have been built, as it is null after SetUp.
        std::vector<int32_t> kinds;
        for (auto entry : *scheduler->contents)
            kinds.push_back(int32_t(entry.key));
        return kinds;
    }
    // The local time of a delay from now.
    static DateTime At(float delay) { return DateTime::get_Now().AddSeconds(delay); }

    TavixEngine::iOSFrontEndCalls m_Saved;
    NotificationScheduler* m_Scheduler = nullptr;
};

TEST_F(NotificationSchedulerTest, TheLivesDecideWhichRemindersAreScheduledInOrder)
{
    m_Scheduler->Start();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"register 5", "clear", "cancelAll"}));
    const struct
    {
        int32_t lives;
        std::vector<int32_t> kinds;
    } cases[] = {
        {5, {1, 4, 5, 6}},
        {3, {0, 1, 4, 5, 6}},
        {1, {0, 1, 4, 5, 6}},
        {0, {0, 1, 4, 2, 5, 6}},
    };
    // One started scheduler serves all the cases, so each pause has to replace the contents of the
    // one before. With no lives, kind 2 comes between 4 and 5: the order is not numeric, which is
    // why whole lists are compared.
    for (const auto& c : cases)
    {
        WithLives(c.lives, 600.0);
        s_Calls.clear();
        m_Scheduler->OnApplicationPause(true);
        EXPECT_EQ(Kinds(m_Scheduler), c.kinds) << c.lives;
        // cancelAll empties s_Scheduled, so this counts the current pause alone. It must stop the
        // test on a mismatch, because the loop below indexes the list.
        ASSERT_EQ(s_Scheduled.size(), c.kinds.size()) << c.lives;
        EXPECT_EQ(s_Calls[0], "clear");
        EXPECT_EQ(s_Calls[1], "cancelAll");
        size_t i = 0;
        for (auto entry : *m_Scheduler->contents)
        {
            const LocalNotificationWrapper& n = s_Scheduled[i++];
            EXPECT_EQ(n.body, Utf8(entry.value->Body)) << c.lives;
            EXPECT_NE(n.body, "(null)");
            EXPECT_EQ(n.action, kNotificationActionText);
            EXPECT_EQ(n.badge, -1);
            // The delay counts from the wall clock and the fire date from 2001: for a delay of
            // 2400 s, 1780315200 + 2400 - 978307200 = 802010400.
            EXPECT_NEAR(n.fireDate, kReminderNoon + entry.value->Delay - k2001, 0.001) << c.lives;
        }
    }
}

TEST_F(NotificationSchedulerTest, LivesFullCountsTheMissingIntervalsAndAvoidsTheNight)
{
    // Two of the five lives are missing. The first is due in 600 s and the second one interval of
    // 1800 s later, so the lives are full after 2400 s.
    WithLives(3, 600.0);
    NotificationContent* content = NotificationContentFactory::Create(NotificationKind::LivesFull);
    EXPECT_EQ(content->Delay, 2400.0f);  // 13:40 local: not moved
    EXPECT_EQ(content->Kind, NotificationKind::LivesFull);

    // 23:00 local: 2400 s later is 23:40, left; 05:00 local: 05:40 moves to 09:00.
    const struct
    {
        double clock;
        float delay;
    } cases[] = {{kReminderNoon + 10 * 3600.0, 2400.0f},
                 {kReminderNoon + 16 * 3600.0, 4 * 3600.0f}};
    for (const auto& c : cases)
    {
        HostSetWallClock(c.clock);
        // Repeated for each clock, since the time stored for the next life was counted from the
        // previous one.
        WithLives(3, 600.0);
        EXPECT_EQ(NotificationContentFactory::Create(NotificationKind::LivesFull)->Delay, c.delay)
            << c.clock;
    }
    HostSetWallClock(kReminderNoon + 16 * 3600.0);  // 05:00 local
    // 05:00 plus 3 h is 08:00, still night, so the delay grows until it ends at 09:00.
    EXPECT_EQ(At(NotificationContentFactory::AvoidNight(3 * 3600.0f)).get_Hour(), 9);
    // 09:00 itself is already outside the night, so a delay that lands on it is kept.
    EXPECT_EQ(NotificationContentFactory::AvoidNight(4 * 3600.0f), 4 * 3600.0f);
    EXPECT_EQ(NotificationContentFactory::AvoidNight(-6 * 3600.0f), -6 * 3600.0f);  // 23:00
}

TEST_F(NotificationSchedulerTest, EveningsAndTheBirthdayLandAt18)
{
    HostSetWallClock(kReminderNoon - 2 * 3600.0 - 45 * 60.0);  // 10:15 local
    // From 10:15 to 18:00 is 7 h 45 min, or 27900 s.
    EXPECT_EQ(NotificationContentFactory::SnapToEvening(0.0f), 7 * 3600.0f + 45 * 60.0f);
    // 18:00 or later: 18:00 of the next day.
    EXPECT_EQ(NotificationContentFactory::SnapToEvening(7 * 3600.0f + 45 * 60.0f),
              7 * 3600.0f + 45 * 60.0f + 86400.0f);
    // Lands at 19:15, past the evening, so it gives the same 114300 s as landing on 18:00 exactly.
    EXPECT_EQ(NotificationContentFactory::SnapToEvening(9 * 3600.0f),
              7 * 3600.0f + 45 * 60.0f + 86400.0f);
    // Seven days on is 8 June at 10:15, which moves forward to 18:00 of that same day.
    const DateTime week = At(NotificationContentFactory::SnapToEvening(604800.0f));
    EXPECT_EQ(week.get_Day(), 8);
    EXPECT_EQ(week.get_Hour(), 18);
    // 1 June, 10:15 local, to 2 June, 18:00.
    EXPECT_EQ(NotificationContentFactory::SecondsToTomorrowEvening(),
              86400.0f + 7 * 3600.0f + 45 * 60.0f);

    // On 1 June 2026 a birthday already past goes to 2027, and so does today's, although 18:00 is
    // still ahead. 4 July stays in 2026. 29 February becomes the 28th, as 2027 is not a leap year.
    const struct
    {
        int32_t month, day;
        int32_t year, targetDay;
    } births[] = {{5, 20, 2027, 20}, {6, 1, 2027, 1}, {7, 4, 2026, 4}, {2, 29, 2027, 28}};
    for (const auto& b : births)
    {
        DateTime born{};
        // The birth year 2000 is a leap year, so 29 February is a valid date to construct.
        born.ctor(2000, b.month, b.day, 0, 0, 0, System::DateTimeKind::Local);
        TavixEngine::PlayerPrefs::SetString(Str(kBirthDateKey), born.ToString());
        // A year of seconds in single precision: within 2 s of 18:00.
        DateTime target{};
        target.ctor(b.year, b.month, b.targetDay, 18, 0, 0, System::DateTimeKind::Local);
        // A year is about 31.5 million seconds, a range where neighbouring floats are 2 apart.
        EXPECT_NEAR(NotificationContentFactory::SecondsToBirthday(),
                    target.SecondsSince(DateTime::get_Now()), 2.0)
            << b.month << "/" << b.day;
    }
    // In May, for 20 May: next year.
    HostSetWallClock(kReminderNoon - 12 * 86400.0);  // 20 May 2026
    DateTime born{};
    born.ctor(2001, 5, 20, 0, 0, 0, System::DateTimeKind::Local);
    TavixEngine::PlayerPrefs::SetString(Str(kBirthDateKey), born.ToString());
    DateTime nextYear{};
    nextYear.ctor(2027, 5, 20, 18, 0, 0, System::DateTimeKind::Local);
    EXPECT_NEAR(NotificationContentFactory::SecondsToBirthday(),
                nextYear.SecondsSince(DateTime::get_Now()), 2.0);
}

TEST_F(NotificationSchedulerTest, SwitchedOffOrNotStartedTheListIsLeftOrCleared)
{
    m_Scheduler->Start();
    WithLives(5, 0.0);
    // With the switch off, a pause still rebuilds `contents` but makes no platform call, not even
    // a cancel. Schedule, called directly, obeys the switch too.
    ProgressManager::get_Instance()->SetNotificationsEnabled(false);
    EXPECT_FALSE(NotificationScheduler::AreNotificationsEnabled());
    s_Calls.clear();
    m_Scheduler->OnApplicationPause(true);
    EXPECT_TRUE(s_Calls.empty());
    ASSERT_NE(m_Scheduler->contents, nullptr);
    EXPECT_EQ(Kinds(m_Scheduler), (std::vector<int32_t>{1, 4, 5, 6}));
    m_Scheduler->Schedule(NotificationContentFactory::Create(NotificationKind::TestReminder));
    EXPECT_TRUE(s_Calls.empty());

    NotificationScheduler::SetNotificationsEnabled(true);
    EXPECT_TRUE(NotificationScheduler::AreNotificationsEnabled());
    NotificationContent* test = NotificationContentFactory::Create(NotificationKind::TestReminder);
    EXPECT_EQ(Utf8(test->Body), kTestReminderText);
    EXPECT_EQ(test->Delay, 60.0f);
    test->Delay = -120.0f;  // a past fire date is handed over as it is
    m_Scheduler->Schedule(test);
    // Exactly one: Start emptied the list, and the reminder offered while the switch was off never
    // reached it.
    ASSERT_EQ(s_Scheduled.size(), 1u);
    EXPECT_NEAR(s_Scheduled[0].fireDate, kReminderNoon - 120.0 - k2001, 0.001);
    // A kind without a reminder still yields an object, with a null body and no delay.
    NotificationContent* none = NotificationContentFactory::Create(NotificationKind::Unused);
    EXPECT_EQ(none->Body, nullptr);
    EXPECT_EQ(none->Delay, 0.0f);

    // Before Start, a pause clears the platform's list but puts nothing in its place.
    m_Scheduler->initialised = false;
    s_Calls.clear();
    m_Scheduler->OnApplicationPause(true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"clear", "cancelAll"}));
    m_Scheduler->ScheduleAll();  // not started: nothing scheduled
    EXPECT_EQ(s_Calls.size(), 2u);
}
}  // namespace
}  // namespace DataTests
