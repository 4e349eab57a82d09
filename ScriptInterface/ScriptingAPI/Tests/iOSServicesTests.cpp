// The TavixEngine.iOS classes over a recording front end: the fire date's
// conversion, texts and their clearing, scheduling, the cell's life, and
// registration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/HostTime.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/iOSServices.h"

// Given a body here so that s_Cell can exist as an object. The tests tell cells apart by address
// and do not read id.
struct LocalNotificationWrapper
{
    int id;
};

namespace
{
using System::DateTime;
using System::DateTimeKind;
using TavixEngine::iOS::LocalNotification;
using TavixEngine::iOS::NotificationServices;
using TavixEngine::iOS::NotificationType;

// The recording lambdas capture nothing, so they share this log at namespace scope. The fixture's
// constructor empties it before each test.
std::vector<std::string> s_Calls;
// The one cell that the create call hands out. Two notifications in one test would share it, and
// the log could not tell them apart.
LocalNotificationWrapper s_Cell{1};

// Names a cell by its address, so a null cell also reads as "other".
std::string Cell(LocalNotificationWrapper* cell)
{
    return cell == &s_Cell ? "cell" : "other";
}

// Swaps recording entries into the process-wide front end table for the length of one test. The
// code under test runs unchanged, and s_Calls shows what reached the front end and in which order.
class iOSServices : public ::testing::Test
{
protected:
    // The copy is taken in the initializer list, before the body overwrites the entries. Taken
    // later, it would save the recorders instead.
    iOSServices() : m_Saved(TavixEngine::g_iOSFrontEndCalls.EntriesForTests())
    {
        s_Calls.clear();
        // A reference to the live table, so each assignment below takes effect at once.
        TavixEngine::iOSFrontEndCalls& calls = TavixEngine::g_iOSFrontEndCalls.EntriesForTests();
        calls.deviceGeneration = [] { return 10001; };
        calls.createLocalNotification = []
        {
            s_Calls.push_back("create");
            return &s_Cell;
        };
        calls.destroyLocalNotification = [](LocalNotificationWrapper* cell)
        { s_Calls.push_back("destroy " + Cell(cell)); };
        calls.setFireDate = [](LocalNotificationWrapper* cell, double seconds)
        { s_Calls.push_back("fireDate " + Cell(cell) + " " + std::to_string(seconds)); };
        // A null text is logged as "(null)": appending a null pointer to a std::string is
        // undefined, and the log must tell a cleared text from an empty one.
        calls.setAlertBody = [](LocalNotificationWrapper* cell, const char* text)
        { s_Calls.push_back("body " + Cell(cell) + " " + (text ? text : "(null)")); };
        calls.setAlertAction = [](LocalNotificationWrapper* cell, const char* text)
        { s_Calls.push_back("action " + Cell(cell) + " " + (text ? text : "(null)")); };
        calls.setBadgeNumber = [](LocalNotificationWrapper* cell, int32_t number)
        { s_Calls.push_back("badge " + Cell(cell) + " " + std::to_string(number)); };
        calls.scheduleLocalNotification = [](LocalNotificationWrapper* cell)
        { s_Calls.push_back("schedule " + Cell(cell)); };
        calls.cancelAllLocalNotifications = [] { s_Calls.push_back("cancelAll"); };
        calls.clearLocalNotifications = [] { s_Calls.push_back("clear"); };
        calls.registerForNotifications = [](int32_t types, bool remote)
        { s_Calls.push_back("register " + std::to_string(types) + (remote ? " remote" : "")); };
    }
    // Puts back the whole table, which also undoes a test that empties it.
    ~iOSServices() override { TavixEngine::g_iOSFrontEndCalls.EntriesForTests() = m_Saved; }

    // Making a notification logs "create". The log is cleared afterwards, so the expected lists
    // start with the test's own first call.
    LocalNotification* NewNotification()
    {
        auto* notification = New<LocalNotification>();
        s_Calls.clear();
        return notification;
    }

private:
    TavixEngine::iOSFrontEndCalls m_Saved;
};

DateTime Date(int32_t year, int32_t month, int32_t day, int32_t hour, DateTimeKind kind)
{
    DateTime value{};
    value.ctor(year, month, day, hour, 0, 0, kind);
    return value;
}

TEST_F(iOSServices, TheFireDateIsSecondsSinceTheFirstOf2001InUTC)
{
    // POSIX zone strings count westwards, so CET-1 is one hour ahead of UTC in winter. A fixed
    // zone keeps the local dates below independent of the machine's own: 01:00 on 2 January is
    // midnight UTC, one day or 86400 seconds after the reference.
    HostSetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    LocalNotification* notification = NewNotification();
    notification->set_fireDate(Date(2001, 1, 1, 0, DateTimeKind::Utc));
    notification->set_fireDate(Date(2001, 1, 2, 0, DateTimeKind::Utc));
    notification->set_fireDate(Date(2001, 1, 2, 1, DateTimeKind::Local));        // 00:00 UTC
    notification->set_fireDate(Date(2001, 1, 2, 1, DateTimeKind::Unspecified));  // read as local
    // Dates before the reference are not clamped: one day earlier gives -86400.
    notification->set_fireDate(Date(2000, 12, 31, 0, DateTimeKind::Utc));
    HostSetTimeZone(nullptr);
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"fireDate cell 0.000000", "fireDate cell 86400.000000",
                                        "fireDate cell 86400.000000", "fireDate cell 86400.000000",
                                        "fireDate cell -86400.000000"}));
    // 730485 days lie between 1 January 0001 and 1 January 2001. At 864000000000 ticks of 100 ns a
    // day, that makes this value.
    EXPECT_EQ(LocalNotification::s_ReferenceTicks, 631139040000000000);
}

TEST_F(iOSServices, TextsAndBadgeReachTheCellAndNullClearsAText)
{
    LocalNotification* notification = NewNotification();
    notification->set_alertBody(System::String::New("Your lives are full"));
    notification->set_alertBody(nullptr);
    notification->set_alertAction(System::String::New("Play"));
    notification->set_alertAction(nullptr);
    notification->set_applicationIconBadgeNumber(3);
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"body cell Your lives are full", "body cell (null)",
                                        "action cell Play", "action cell (null)", "badge cell 3"}));
}

// Destroy nulls the wrapper, and that null is what silences the second Destroy, the setters,
// scheduling and the finalizer. The cell is therefore destroyed exactly once.
TEST_F(iOSServices, DestroyLetsTheCellGoOnceAndLaterCallsDoNothing)
{
    LocalNotification* notification = NewNotification();
    notification->Destroy();
    notification->Destroy();
    notification->set_alertBody(System::String::New("late"));
    notification->set_fireDate(Date(2001, 1, 1, 0, DateTimeKind::Utc));
    NotificationServices::ScheduleLocalNotification(notification);
    notification->Finalize();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"destroy cell"}));
    EXPECT_EQ(notification->m_NotificationWrapper, nullptr);
}

TEST_F(iOSServices, TheFinalizerDestroysTheCell)
{
    LocalNotification* notification = NewNotification();
    notification->Finalize();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"destroy cell"}));
}

// A null reference raises, while a destroyed notification is skipped in silence. The empty log
// shows that the exception comes before any front end call.
TEST_F(iOSServices, SchedulingANullNotificationRaises)
{
    const auto thrown = ScriptingAPITests::ThrownWithMessage(
        [] { NotificationServices::ScheduleLocalNotification(nullptr); });
    EXPECT_EQ(thrown.first, "NullReferenceException");
    EXPECT_EQ(thrown.second, "(null)");
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(iOSServices, ServicesPassTheirCallsOnAndRegisteringByTypesAlsoRegistersRemote)
{
    LocalNotification* notification = NewNotification();
    NotificationServices::ScheduleLocalNotification(notification);
    NotificationServices::CancelAllLocalNotifications();
    NotificationServices::ClearLocalNotifications();
    // The value 7 arrives unchanged. With the second argument left out, as in the next call,
    // remote registration is on.
    NotificationServices::RegisterForNotifications(NotificationType(7), false);
    NotificationServices::RegisterForNotifications(NotificationType::Alert);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"schedule cell", "cancelAll", "clear",
                                                 "register 7", "register 4 remote"}));
}

TEST_F(iOSServices, TheGenerationComesFromTheFrontEndAndIsZeroWithout)
{
    EXPECT_EQ(TavixEngine::iOS::Device::get_generation(), 10001);
    // Empties the table in mid-test; the fixture's destructor restores it.
    TavixEngine::g_iOSFrontEndCalls.EntriesForTests() = {};
    EXPECT_EQ(TavixEngine::iOS::Device::get_generation(), 0);
    // Without a front end a notification has no native object and does nothing.
    auto* notification = New<LocalNotification>();
    EXPECT_EQ(notification->m_NotificationWrapper, nullptr);
    notification->set_alertBody(System::String::New("x"));
    NotificationServices::ScheduleLocalNotification(notification);
}
}  // namespace
