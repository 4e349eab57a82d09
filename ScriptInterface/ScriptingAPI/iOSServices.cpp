/*
 * Lets scripts schedule iOS local notifications, register for notifications and read the device
 * generation. The script classes forward through InternalCall, and the functions in
 * iOSInternalCalls do the work by calling function pointers in g_iOSFrontEndCalls. An entry there
 * may be null, in which case the call does nothing or gives a default. A LocalNotification owns
 * one native object through m_NotificationWrapper, made in its constructor and given up in
 * Destroy; once that pointer is null, setters and scheduling quietly do nothing.
 */
#include "ScriptInterface/ScriptingAPI/iOSServices.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace iOS
{
namespace
{
// Ticks at midnight UTC on 1 January 2001, the reference date from which Apple's NSDate counts
// seconds.
int64_t ReferenceTicks()
{
    System::DateTime reference{};
    reference.ctor(2001, 1, 1, 0, 0, 0, System::DateTimeKind::Utc);
    return reference.get_Ticks();
}
}  // namespace

const int64_t LocalNotification::s_ReferenceTicks = ReferenceTicks();

int32_t Device::get_generation()
{
    return InternalCall(iOS_Device_get_generation)();
}

void LocalNotification::ctor()
{
    InternalCall(iOS_LocalNotification_InitWrapper)(this);
}

void LocalNotification::set_fireDate(System::DateTime value)
{
    // Both sides of the subtraction must be in UTC, or the fire time would be off by the local
    // offset.
    const System::DateTime utc = value.ToUniversalTime();
    // A tick is 100 nanoseconds, hence the division: one minute past the reference is 600000000
    // ticks and gives 60.0, and an earlier date gives a negative number. The subtraction is done
    // in int64_t because a double cannot hold full tick counts of this size exactly.
    const double seconds = double(utc.get_Ticks() - s_ReferenceTicks) / 10000000.0;
    InternalCall(iOS_LocalNotification_SetFireDate)(this, seconds);
}

void LocalNotification::set_alertBody(System::String* value)
{
    InternalCall(iOS_LocalNotification_set_alertBody)(this, value);
}

void LocalNotification::set_alertAction(System::String* value)
{
    InternalCall(iOS_LocalNotification_set_alertAction)(this, value);
}

void LocalNotification::set_applicationIconBadgeNumber(int32_t value)
{
    InternalCall(iOS_LocalNotification_set_applicationIconBadgeNumber)(this, value);
}

void LocalNotification::Destroy()
{
    InternalCall(iOS_LocalNotification_Destroy)(this);
}

void LocalNotification::Finalize()
{
    // Shares Destroy with scripts, which works after an explicit Destroy because the cleared
    // pointer turns the second call into a no-op.
    FinalizeWith(this, [this] { Destroy(); });
}

void NotificationServices::ScheduleLocalNotification(LocalNotification* notification)
{
    InternalCall(iOS_NotificationServices_ScheduleLocalNotification)(notification);
}

void NotificationServices::CancelAllLocalNotifications()
{
    InternalCall(iOS_NotificationServices_CancelAllLocalNotifications)();
}

void NotificationServices::ClearLocalNotifications()
{
    InternalCall(iOS_NotificationServices_ClearLocalNotifications)();
}

void NotificationServices::RegisterForNotifications(NotificationType types, bool registerForRemote)
{
    InternalCall(iOS_NotificationServices_RegisterForNotifications)(types, registerForRemote);
}

void NotificationServices::RegisterForNotifications(NotificationType types)
{
    // Leaving out the second argument also registers for remote notifications.
    RegisterForNotifications(types, true);
}

TAVIX_MANAGED_ENUM_METADATA(NotificationType, "TavixEngine", "TavixEngine.iOS", "NotificationType");
}  // namespace iOS

// constinit guarantees constant initialisation, so the table exists before any dynamic initialiser
// runs. Its entries are tested for null at each use.
constinit CallTable<iOSFrontEndCalls> g_iOSFrontEndCalls{"iOSFrontEndCalls"};

namespace iOSInternalCalls
{
namespace
{
// The notification's native object, or null (none made, or destroyed).
LocalNotificationWrapper* Cell(iOS::LocalNotification* self)
{
    // Raises for a null notification, while a notification without a native object just yields
    // null; callers must handle the second case.
    return static_cast<LocalNotificationWrapper*>(RaiseIfNull(self)->m_NotificationWrapper);
}

// Calls set(cell, arguments...) when the notification has a cell and the
// front end the call.
template <typename Set, typename... Arguments>
void SetOnCell(iOS::LocalNotification* self, Set set, Arguments... arguments)
{
    // Cell runs before either test, so a null notification raises even when the front end lacks
    // the call.
    LocalNotificationWrapper* cell = Cell(self);
    if (cell != nullptr && set != nullptr)
        set(cell, arguments...);
}

template <typename Set>
void SetText(iOS::LocalNotification* self, Set set, System::String* value)
{
    if (value == nullptr)
    {
        // A null string reaches the front end as a null pointer, which keeps it distinct from an
        // empty string.
        SetOnCell(self, set, static_cast<const char*>(nullptr));
        return;
    }
    const std::string text = value->ToUTF8();
    // The characters belong to the local string and die when this function returns, so a front end
    // that keeps the text has to copy it.
    SetOnCell(self, set, text.c_str());
}
}  // namespace

int32_t Device_get_generation()
{
    auto query = g_iOSFrontEndCalls->deviceGeneration;
    // Gives 0 when the front end offers no query.
    return query != nullptr ? query() : 0;
}

void LocalNotification_Destroy(iOS::LocalNotification* self)
{
    LocalNotificationWrapper* cell = Cell(self);
    if (cell == nullptr)
        return;
    // Cleared before the native call, so a repeated Destroy, or the finaliser after it, finds null
    // and cannot release the object twice. It is cleared even when the front end has no destroy
    // entry.
    self->m_NotificationWrapper = nullptr;
    if (auto destroy = g_iOSFrontEndCalls->destroyLocalNotification)
        destroy(cell);
}

void LocalNotification_InitWrapper(iOS::LocalNotification* self)
{
    auto create = g_iOSFrontEndCalls->createLocalNotification;
    // Without a create entry the notification is still constructed, only with a null wrapper, and
    // its setters then have no effect.
    RaiseIfNull(self)->m_NotificationWrapper = create != nullptr ? create() : nullptr;
}

void LocalNotification_SetFireDate(iOS::LocalNotification* self, double seconds)
{
    SetOnCell(self, g_iOSFrontEndCalls->setFireDate, seconds);
}

void LocalNotification_set_alertAction(iOS::LocalNotification* self, System::String* value)
{
    SetText(self, g_iOSFrontEndCalls->setAlertAction, value);
}

void LocalNotification_set_alertBody(iOS::LocalNotification* self, System::String* value)
{
    SetText(self, g_iOSFrontEndCalls->setAlertBody, value);
}

void LocalNotification_set_applicationIconBadgeNumber(iOS::LocalNotification* self, int32_t value)
{
    SetOnCell(self, g_iOSFrontEndCalls->setBadgeNumber, value);
}

void NotificationServices_CancelAllLocalNotifications()
{
    if (auto cancel = g_iOSFrontEndCalls->cancelAllLocalNotifications)
        cancel();
}

void NotificationServices_ClearLocalNotifications()
{
    if (auto clear = g_iOSFrontEndCalls->clearLocalNotifications)
        clear();
}

void NotificationServices_RegisterForNotifications(iOS::NotificationType types,
                                                   bool registerForRemote)
{
    if (auto registerFor = g_iOSFrontEndCalls->registerForNotifications)
        registerFor(int32_t(types), registerForRemote);
}

void NotificationServices_ScheduleLocalNotification(iOS::LocalNotification* notification)
{
    // Passes no further arguments, so the entry gets the native object alone. A notification
    // already destroyed is skipped without an error.
    SetOnCell(notification, g_iOSFrontEndCalls->scheduleLocalNotification);
}
}  // namespace iOSInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::iOS::Device, "TavixEngine", "TavixEngine.iOS",
                                 "Device", DEVICE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::iOS::LocalNotification, "TavixEngine",
                                 "TavixEngine.iOS", "LocalNotification",
                                 LOCAL_NOTIFICATION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::iOS::NotificationServices, "TavixEngine",
                                 "TavixEngine.iOS", "NotificationServices",
                                 NOTIFICATION_SERVICES_MEMBERS);
