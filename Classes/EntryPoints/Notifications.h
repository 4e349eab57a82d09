#pragma once
// Local and remote notifications on the engine's side: script notification
// cells over the host's local-notification objects, scheduling and
// registration, and what the application controller hands over: received
// notifications, the remote device token and the registration error. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Utilities/JSONReader.h"
#include "Platform/Host/HostNotifications.h"

// One script notification's native object: a local notification, or nothing
// when the host has no such objects (every setter and scheduling then do
// nothing).
struct LocalNotificationWrapper
{
    std::unique_ptr<HostLocalNotification> notification;
};

// A received remote notification's payload.
struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badge = 0;
    std::string soundName;
    // Every key but "aps"; made at the first such key.
    std::unique_ptr<JSONValue::Members> userInfo;
};

LocalNotificationWrapper* CreateLocalNotificationWrapper();
// Null does nothing.
void DestroyLocalNotificationWrapper(LocalNotificationWrapper* cell);
// Seconds after 1 January 2001, 00:00 UTC.
void SetLocalNotificationFireDate(LocalNotificationWrapper* cell, double seconds);
// A null text clears the field.
void SetLocalNotificationAlertBody(LocalNotificationWrapper* cell, const char* text);
void SetLocalNotificationAlertAction(LocalNotificationWrapper* cell, const char* text);
void SetLocalNotificationBadgeNumber(LocalNotificationWrapper* cell, int32_t number);
void ScheduleLocalNotification(LocalNotificationWrapper* cell);
// Only where the application lists its scheduled notifications.
void CancelAllLocalNotifications();
// Forgets the received local notifications.
void ClearLocalNotifications();

// The user settings for the types where the host registers without types;
// then, when asked, remote registration (clearing token and error first).
void RegisterForNotifications(int32_t types, bool registerForRemote);
void RegisterForRemoteNotifications(int32_t types);

void AddReceivedLocalNotification(const HostLocalNotification& notification);
void AddReceivedRemoteNotification(const JSONValue& userInfo);
RemoteNotificationRecord ParseRemoteNotification(const JSONValue& payload);
void SetDeviceToken(const std::vector<uint8_t>& token);
// Null or empty: "unknown error".
void SetRemoteRegistrationError(const char* description);

// What has been kept, for tests.
const std::vector<HostLocalNotification>& GetReceivedLocalNotifications();
const std::vector<RemoteNotificationRecord>& GetReceivedRemoteNotifications();
// Null when there is none.
const std::vector<uint8_t>* GetDeviceToken();
const std::string& GetRemoteRegistrationError();
// Forgets everything kept (tests).
void ResetNotifications();
