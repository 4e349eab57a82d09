// Script notification cells, scheduling, registration and received payloads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/EntryPoints/Notifications.h"
#include "Platform/Host/HostNotifications.h"

namespace
{
class Notifications : public ::testing::Test
{
protected:
    Notifications()
    {
        HostResetNotifications();
        ResetNotifications();
    }
    ~Notifications() override
    {
        HostResetNotifications();
        ResetNotifications();
    }
};

JSONValue Payload(const char* text)
{
    JSONValue value;
    EXPECT_TRUE(ParseJSON(text, value)) << text;
    return value;
}

std::vector<std::string> UserInfoKeys(const RemoteNotificationRecord& record)
{
    std::vector<std::string> keys;
    if (record.userInfo)
        for (const JSONValue::Member& member : *record.userInfo)
            keys.push_back(member.first.c_str());
    return keys;
}

TEST_F(Notifications, PayloadsGiveTheirAlertBadgeSoundAndUserInfo)
{
    struct Case
    {
        const char* payload;
        const char* alertBody;
        bool hasAction;
        int32_t badge;
        const char* sound;
        std::vector<std::string> userInfo;
        bool userInfoMade;
    };
    const Case cases[] = {
        {R"({"aps":{"alert":"Lives are full"}})", "Lives are full", true, 0, "", {}, false},
        {R"({"aps":{"alert":{"body":"Come back","show-view":false}}})",
         "Come back",
         false,
         0,
         "",
         {},
         false},
        {R"({"aps":{"alert":{"show-view":true}}})", "", true, 0, "", {}, false},
        {R"({"aps":{"alert":{"body":"x","show-view":"NO"}}})", "x", false, 0, "", {}, false},
        {R"({"aps":{"alert":{"body":"x","show-view":"yes"}}})", "x", true, 0, "", {}, false},
        {R"({"aps":{"badge":3,"sound":"chime.caf"}})", "", true, 3, "chime.caf", {}, false},
        {R"({"aps":{"badge":1e12}})", "", true, INT32_MAX, "", {}, false},
        {R"({"level":12,"gift":"coins"})", "", true, 0, "", {"level", "gift"}, true},
        {R"({"aps":{"alert":"Hi"},"id":"a1"})", "Hi", true, 0, "", {"id"}, true},
        {R"({"aps":"not a dictionary","id":1,"id":2})", "", true, 0, "", {"id"}, true},
        {R"({})", "", true, 0, "", {}, false},
        {R"([1,2])", "", true, 0, "", {}, false},
    };
    for (const Case& c : cases)
    {
        const RemoteNotificationRecord record = ParseRemoteNotification(Payload(c.payload));
        EXPECT_EQ(record.alertBody, c.alertBody) << c.payload;
        EXPECT_EQ(record.hasAction, c.hasAction) << c.payload;
        EXPECT_EQ(record.badge, c.badge) << c.payload;
        EXPECT_EQ(record.soundName, c.sound) << c.payload;
        EXPECT_EQ(UserInfoKeys(record), c.userInfo) << c.payload;
        EXPECT_EQ(record.userInfo != nullptr, c.userInfoMade) << c.payload;
    }
    // A key given twice keeps its last value.
    const RemoteNotificationRecord twice = ParseRemoteNotification(Payload(R"({"id":1,"id":2})"));
    EXPECT_EQ(twice.userInfo->front().second.AsNumber(), 2.0);
}

TEST_F(Notifications, ACellsFieldsAreScheduledAsACopy)
{
    LocalNotificationWrapper* cell = CreateLocalNotificationWrapper();
    ASSERT_TRUE(cell->notification);
    SetLocalNotificationFireDate(cell, 86400.0);
    SetLocalNotificationAlertBody(cell, "Your lives are full");
    SetLocalNotificationAlertAction(cell, "Play");
    SetLocalNotificationBadgeNumber(cell, 2);
    testing::internal::CaptureStdout();
    ScheduleLocalNotification(cell);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "Local notification scheduled: fire date 86400.000000, body \"Your lives are full\"\n");
    SetLocalNotificationAlertBody(cell, nullptr);
    SetLocalNotificationAlertAction(cell, nullptr);
    EXPECT_FALSE(cell->notification->alertBody);
    EXPECT_FALSE(cell->notification->alertAction);
    // The scheduled copy outlives the cell.
    DestroyLocalNotificationWrapper(cell);
    ASSERT_EQ(HostScheduledLocalNotifications().size(), 1u);
    const HostLocalNotification& scheduled = HostScheduledLocalNotifications()[0];
    EXPECT_EQ(scheduled.fireDate, 86400.0);
    EXPECT_EQ(scheduled.alertBody, "Your lives are full");
    EXPECT_EQ(scheduled.alertAction, "Play");
    EXPECT_EQ(scheduled.applicationIconBadgeNumber, 2);

    CancelAllLocalNotifications();
    EXPECT_TRUE(HostScheduledLocalNotifications().empty());
    DestroyLocalNotificationWrapper(nullptr);
}

TEST_F(Notifications, WithoutLocalNotificationsACellStaysEmptyAndDoesNothing)
{
    HostGetNotificationSupport().localNotificationClass = false;
    LocalNotificationWrapper* cell = CreateLocalNotificationWrapper();
    EXPECT_FALSE(cell->notification);
    SetLocalNotificationFireDate(cell, 1.0);
    SetLocalNotificationAlertBody(cell, "x");
    SetLocalNotificationBadgeNumber(cell, 1);
    ScheduleLocalNotification(cell);
    EXPECT_TRUE(HostScheduledLocalNotifications().empty());
    DestroyLocalNotificationWrapper(cell);
}

TEST_F(Notifications, CancellingNeedsTheApplicationsScheduledList)
{
    LocalNotificationWrapper* cell = CreateLocalNotificationWrapper();
    ScheduleLocalNotification(cell);
    HostGetNotificationSupport().scheduledList = false;
    CancelAllLocalNotifications();
    EXPECT_EQ(HostScheduledLocalNotifications().size(), 1u);
    DestroyLocalNotificationWrapper(cell);
}

TEST_F(Notifications, RegistrationAsksForSettingsAndRemoteAsToldAndClearsTheLastAnswer)
{
    struct Case
    {
        bool withoutTypes;
        bool remote;
        std::vector<std::string> registrations;
        bool answerKept;
    };
    const Case cases[] = {
        {true, true, {"settings 7", "remote"}, false},
        {true, false, {"settings 7"}, true},
        {false, true, {"remote 7"}, false},
        {false, false, {}, true},
    };
    for (const Case& c : cases)
    {
        HostResetNotifications();
        HostGetNotificationSupport().registerWithoutTypes = c.withoutTypes;
        SetDeviceToken({0xab, 0xcd});
        SetRemoteRegistrationError("offline");
        RegisterForNotifications(7, c.remote);
        EXPECT_EQ(HostNotificationRegistrations(), c.registrations);
        EXPECT_EQ(GetDeviceToken() != nullptr, c.answerKept);
        EXPECT_EQ(GetRemoteRegistrationError(), c.answerKept ? "offline" : "");
    }
}

TEST_F(Notifications, ReceivedNotificationsAreKeptUntilLocalOnesAreCleared)
{
    HostLocalNotification local;
    local.alertBody = "Gift";
    AddReceivedLocalNotification(local);
    AddReceivedRemoteNotification(Payload(R"({"aps":{"alert":"Hi","badge":1}})"));
    ASSERT_EQ(GetReceivedLocalNotifications().size(), 1u);
    EXPECT_EQ(GetReceivedLocalNotifications()[0].alertBody, "Gift");
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), 1u);
    EXPECT_EQ(GetReceivedRemoteNotifications()[0].badge, 1);
    ClearLocalNotifications();
    EXPECT_TRUE(GetReceivedLocalNotifications().empty());
    EXPECT_EQ(GetReceivedRemoteNotifications().size(), 1u);
}

TEST_F(Notifications, ARegistrationErrorWithoutDescriptionIsUnknown)
{
    for (const char* description : {static_cast<const char*>(nullptr), ""})
    {
        SetRemoteRegistrationError(description);
        EXPECT_EQ(GetRemoteRegistrationError(), "unknown error");
    }
    SetRemoteRegistrationError("no network");
    EXPECT_EQ(GetRemoteRegistrationError(), "no network");
}
}  // namespace
