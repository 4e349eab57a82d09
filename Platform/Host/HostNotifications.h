#pragma once
// The application's notification services, standing in for the platform's:
// local-notification objects, the application's list of scheduled local
// notifications (printed when scheduled, never shown: there is no
// notification centre on screen), the registration requests for user and
// remote notifications (their answers come from input scripts), and a
// notification centre that delivers named notifications to observers.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A local notification: the fields scripts set.
struct HostLocalNotification
{
    std::optional<double> fireDate;  // seconds after 1 January 2001, 00:00 UTC
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    int64_t applicationIconBadgeNumber = 0;
};

// What this host's application offers; all of it by default. Tests take
// pieces away to play older systems.
struct HostNotificationSupport
{
    bool localNotificationClass = true;  // local-notification objects exist
    bool scheduledList = true;           // the application lists scheduled ones
    bool registerWithoutTypes = true;    // the newer remote registration, with user settings
};
HostNotificationSupport& HostGetNotificationSupport();

// A copy goes into the scheduled list, printed as one line.
void HostScheduleLocalNotification(const HostLocalNotification& notification);
void HostCancelAllLocalNotifications();
const std::vector<HostLocalNotification>& HostScheduledLocalNotifications();

// The registrations asked for, in order: "settings TYPES", "remote" or
// "remote TYPES" (the older way, with the types).
void HostRegisterUserNotificationSettings(int32_t types);
void HostRegisterForRemoteNotifications();
void HostRegisterForRemoteNotificationTypes(int32_t types);
const std::vector<std::string>& HostNotificationRegistrations();

// Empties the scheduled list and the registrations, and restores the support.
void HostResetNotifications();

// The notification centre. A posted notification reaches every observer of
// its name, in the order they were added; object is the sender and userInfo
// what the poster attached (each null or an object the poster documents).
struct HostNotification
{
    std::string name;
    const void* object;
    const void* userInfo;
};
using HostNotificationObserver = std::function<void(const HostNotification&)>;
// Answers an identifier for HostRemoveNotificationObserver.
int HostAddNotificationObserver(const char* name, HostNotificationObserver observer);
void HostRemoveNotificationObserver(int identifier);
void HostPostNotification(const char* name, const void* object, const void* userInfo);
