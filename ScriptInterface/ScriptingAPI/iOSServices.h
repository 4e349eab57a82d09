#pragma once
// The classes of TavixEngine.iOS: the device's generation, local
// notifications built field by field, and the notification services that
// schedule and cancel them and register for user and remote notifications.
// The front end does the work; its calls are filled when it starts.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ClassLibrary/SystemString.h"

struct LocalNotificationWrapper;

namespace TavixEngine
{
namespace iOS
{
// The kinds of notification to register for (badge 1, sound 2, alert 4).
enum class NotificationType : int32_t
{
    None = 0,
    Badge = 1,
    Sound = 2,
    Alert = 4,
};
TAVIX_MANAGED_ENUM(NotificationType)

#define DEVICE_MEMBERS(X) X(Method, get_generation)

class Device : public System::Object
{
    TAVIX_MANAGED_CLASS(Device, System::Object)

    // 0 for a model the table does not know.
    static int32_t get_generation();

    TAVIX_MANAGED_MEMBERS(DEVICE_MEMBERS)
};

#define LOCAL_NOTIFICATION_MEMBERS(X)                                                              \
    X(FieldAs, "notificationWrapper", void*, m_NotificationWrapper,                                \
      kScriptingFieldPrivate) /* the front end's LocalNotificationWrapper */                       \
    X(Constructor)                                                                                 \
    X(Methods, set_fireDate, set_alertBody, set_alertAction, set_applicationIconBadgeNumber,       \
      Destroy)

class LocalNotification : public System::Object
{
    TAVIX_MANAGED_CLASS(LocalNotification, System::Object)

    // Makes the native notification.
    void ctor();
    // Converted to UTC, passed as seconds since 1 January 2001, 00:00 UTC.
    void set_fireDate(System::DateTime value);
    // Null clears the text.
    void set_alertBody(System::String* value);
    void set_alertAction(System::String* value);
    void set_applicationIconBadgeNumber(int32_t value);
    // Lets the native notification go; calls after it do nothing.
    void Destroy();
    void Finalize() override;

    // The ticks of 1 January 2001, 00:00 UTC.
    static const int64_t s_ReferenceTicks;

    TAVIX_MANAGED_MEMBERS(LOCAL_NOTIFICATION_MEMBERS)
};

#define NOTIFICATION_SERVICES_MEMBERS(X)                                                           \
    X(Methods, ScheduleLocalNotification, CancelAllLocalNotifications, ClearLocalNotifications)    \
    X(MethodAs, "RegisterForNotifications",                                                        \
      static_cast<void (*)(TavixEngine::iOS::NotificationType, bool)>(                             \
          &NotificationServices::RegisterForNotifications))                                        \
    X(MethodAs, "RegisterForNotifications",                                                        \
      static_cast<void (*)(TavixEngine::iOS::NotificationType)>(                                   \
          &NotificationServices::RegisterForNotifications))

class NotificationServices : public System::Object
{
    TAVIX_MANAGED_CLASS(NotificationServices, System::Object)

    // A null notification raises System.NullReferenceException "(null)".
    static void ScheduleLocalNotification(LocalNotification* notification);
    static void CancelAllLocalNotifications();
    static void ClearLocalNotifications();
    static void RegisterForNotifications(NotificationType types, bool registerForRemote);
    // Registers for remote notifications as well.
    static void RegisterForNotifications(NotificationType types);

    TAVIX_MANAGED_MEMBERS(NOTIFICATION_SERVICES_MEMBERS)
};
}  // namespace iOS

// What the iOS classes need of the front end; unset calls do nothing (a
// notification made without the front end has no native object).
struct iOSFrontEndCalls
{
    int (*deviceGeneration)();
    LocalNotificationWrapper* (*createLocalNotification)();
    void (*destroyLocalNotification)(LocalNotificationWrapper* cell);
    void (*setFireDate)(LocalNotificationWrapper* cell, double seconds);
    void (*setAlertBody)(LocalNotificationWrapper* cell, const char* text);
    void (*setAlertAction)(LocalNotificationWrapper* cell, const char* text);
    void (*setBadgeNumber)(LocalNotificationWrapper* cell, int32_t number);
    void (*scheduleLocalNotification)(LocalNotificationWrapper* cell);
    void (*cancelAllLocalNotifications)();
    void (*clearLocalNotifications)();
    void (*registerForNotifications)(int32_t types, bool registerForRemote);
};
extern constinit CallTable<iOSFrontEndCalls> g_iOSFrontEndCalls;

namespace iOSInternalCalls
{
int32_t Device_get_generation();
void LocalNotification_Destroy(iOS::LocalNotification* self);
void LocalNotification_InitWrapper(iOS::LocalNotification* self);
void LocalNotification_SetFireDate(iOS::LocalNotification* self, double seconds);
void LocalNotification_set_alertAction(iOS::LocalNotification* self, System::String* value);
void LocalNotification_set_alertBody(iOS::LocalNotification* self, System::String* value);
void LocalNotification_set_applicationIconBadgeNumber(iOS::LocalNotification* self, int32_t value);
void NotificationServices_CancelAllLocalNotifications();
void NotificationServices_ClearLocalNotifications();
void NotificationServices_RegisterForNotifications(iOS::NotificationType types,
                                                   bool registerForRemote);
void NotificationServices_ScheduleLocalNotification(iOS::LocalNotification* notification);
}  // namespace iOSInternalCalls
}  // namespace TavixEngine
