#pragma once
// NotificationScheduler: the reminders the device shows while the game is
// away (lives full, next life, tomorrow evening, a week, a month, the
// birthday), rebuilt and handed to the notification service at each pause
// unless the player switched them off. NotificationContentFactory builds
// each reminder's text and delay from the player's state and the local clock.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Services
{
enum class NotificationKind : int32_t
{
    LivesFull = 0,
    WeekReminder = 1,
    NextLife = 2,
    Unused = 3,
    MonthReminder = 4,
    BirthdayReminder = 5,
    DailyReminder = 6,
    TestReminder = 7,
};
TAVIX_MANAGED_ENUM(NotificationKind);

extern const char* const kNotificationActionText;
extern const char* const kTestReminderText;
extern const char* const kLivesFullTextKey;
extern const char* const kWeekReminderTextKey;
extern const char* const kNextLifeTextKey;
extern const char* const kMonthReminderTextKey;
extern const char* const kBirthdayReminderTextKey;
extern const char* const kDailyReminderTextKey;

#define NOTIFICATION_CONTENT_MEMBERS(X)                                                            \
    X(Field, NotificationKind, Kind, kScriptingFieldPublic)                                        \
    X(Field, System::String*, ActionText, kScriptingFieldPublic)                                   \
    X(Field, System::String*, Body, kScriptingFieldPublic)                                         \
    X(Field, float, Delay, kScriptingFieldPublic) /* seconds from creation to the fire date */

class NotificationContent : public System::Object
{
    TAVIX_MANAGED_CLASS(NotificationContent, System::Object)

    TAVIX_MANAGED_MEMBERS(NOTIFICATION_CONTENT_MEMBERS)
};

using NotificationContents =
    System::Collections::Generic::Dictionary<NotificationKind, NotificationContent*>;

#define NOTIFICATION_CONTENT_FACTORY_MEMBERS(X)                                                    \
    X(Methods, Create, AvoidNight, SnapToEvening, SecondsToBirthday, SecondsToTomorrowEvening)

class NotificationContentFactory : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(NotificationContentFactory, TavixEngine::MonoBehaviour)

    // The kind's action text, body and delay, read from the clock and the
    // player's state now.
    static NotificationContent* Create(NotificationKind kind);
    // A delay whose moment falls between 00:00 and 08:59 moves to 09:00 that morning.
    static float AvoidNight(float seconds);
    // A delay whose moment falls before 18:00 moves to 18:00 that day; one at
    // 18:00 or later to 18:00 the next day.
    static float SnapToEvening(float seconds);
    // Seconds to 18:00 on the stored birth date's month and day: this year
    // when the current month is before it, else next year (28 February for
    // 29 February in a year without it).
    static float SecondsToBirthday();
    static float SecondsToTomorrowEvening();

    TAVIX_MANAGED_MEMBERS(NOTIFICATION_CONTENT_FACTORY_MEMBERS)
};

#define NOTIFICATION_SCHEDULER_MEMBERS(X)                                                          \
    X(Field, bool, initialised, kScriptingFieldPrivate)                                            \
    X(Field, NotificationContents*, contents, kScriptingFieldPrivate)                              \
    /* The settings screen's copy of the switch. */                                                \
    X(Field, bool, EnabledFlag, kScriptingFieldPublic)                                             \
    X(Methods, Start, RegisterAndReset, ScheduleAll, Reschedule, Schedule, CancelAll,              \
      SetNotificationsEnabled, AreNotificationsEnabled, OnApplicationPause)

class NotificationScheduler : public Game::Board::SingletonBehaviour<NotificationScheduler>
{
    TAVIX_MANAGED_CLASS(NotificationScheduler,
                        Game::Board::SingletonBehaviour<NotificationScheduler>)

    void Start();
    // Registers for alert and badge notifications (not remote), clears the
    // delivered ones and cancels the scheduled ones.
    void RegisterAndReset();
    // Builds contents anew (kind 0 below 5 lives, kind 2 at none), then Reschedule.
    void ScheduleAll();
    // Once started and switched on: cancels everything and schedules contents in order.
    void Reschedule();
    void Schedule(NotificationContent* content);
    static void CancelAll();
    static void SetNotificationsEnabled(bool enabled);
    static bool AreNotificationsEnabled();
    // Rebuilds and reschedules once started; before that cancels everything.
    void OnApplicationPause(bool paused);

    TAVIX_MANAGED_MEMBERS(NOTIFICATION_SCHEDULER_MEMBERS)
};
}  // namespace Game::Services
