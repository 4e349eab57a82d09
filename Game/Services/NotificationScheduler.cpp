/*
 * Turns the player's lives, birth date and the local clock into reminders and hands them to the
 * device as local notifications. OnApplicationPause leads to ScheduleAll, which has the factory
 * build one content per kind, drops those that do not fit the current lives, and lets Reschedule
 * replace whatever was scheduled before. Delays are plain seconds from now, shifted so that most
 * reminders land at a reasonable hour. Start must have run before anything is scheduled; until
 * then a pause only cancels.
 */
#include "Game/Services/NotificationScheduler.h"

#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SettingsManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/iOSServices.h"

namespace Game::Services
{
using System::DateTime;
using System::String;
using TavixEngine::iOS::LocalNotification;
using TavixEngine::iOS::NotificationServices;
using TavixEngine::iOS::NotificationType;

const char* const kNotificationActionText = "Play";
const char* const kTestReminderText = "Test reminder";
const char* const kLivesFullTextKey = "NOTIFICATION_LIVES_FULL";
const char* const kWeekReminderTextKey = "NOTIFICATION_WEEK";
const char* const kNextLifeTextKey = "NOTIFICATION_NEXT_LIFE";
const char* const kMonthReminderTextKey = "NOTIFICATION_MONTH";
const char* const kBirthdayReminderTextKey = "NOTIFICATION_BIRTHDAY";
const char* const kDailyReminderTextKey = "NOTIFICATION_DAILY";

namespace
{
// The lives the full-lives reminder counts up to: one less than the default maximum.
constexpr int32_t kLivesFullFactor = 4;
constexpr double kWeekSeconds = 604800.0;
// 30 days of 86400 seconds, not a calendar month.
constexpr double kMonthSeconds = 2592000.0;

// The calendar day of `day` at hour:00:00, a local time.
DateTime DayAt(int32_t year, int32_t month, int32_t day, int32_t hour)
{
    DateTime value{};
    value.ctor(year, month, day, hour, 0, 0, System::DateTimeKind::Local);
    return value;
}

DateTime DayAt(const DateTime& day, int32_t hour)
{
    return DayAt(day.get_Year(), day.get_Month(), day.get_Day(), hour);
}

String* Localised(const char* key)
{
    // The text is looked up when a content is built, so a change of language shows in the
    // reminders only after they are built again.
    return Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(String::New(key));
}

double SecondsToNextLife()
{
    // More than a read: it runs the refill check of LivesManager, which may credit lives and store
    // the new count.
    return LivesManager::get_Instance()->GetSecondsToNextLife();
}
}  // namespace

NotificationContent* NotificationContentFactory::Create(NotificationKind kind)
{
    auto* content = New<NotificationContent>();
    content->Kind = kind;
    content->ActionText = String::New(kNotificationActionText);
    switch (kind)
    {
        case NotificationKind::LivesFull:
        {
            ProgressManager* progress = ProgressManager::get_Instance();
            const int32_t lives = progress->GetLives();
            const double interval = double(progress->GetSaveRecord()->CounterInterval);
            content->Body = Localised(kLivesFullTextKey);
            // The countdown covers the life now on its way, and the product covers those after it.
            // With an interval of 600, 2 lives and 300 seconds to the next one, this is 600 * (4 -
            // 2) + 300 = 1500 seconds. At 4 lives only the countdown is left.
            content->Delay = AvoidNight(
                float(interval * double(kLivesFullFactor - lives) + SecondsToNextLife()));
            break;
        }
        case NotificationKind::WeekReminder:
            content->Body = Localised(kWeekReminderTextKey);
            content->Delay = SnapToEvening(float(kWeekSeconds));
            break;
        case NotificationKind::NextLife:
            content->Body = Localised(kNextLifeTextKey);
            content->Delay = AvoidNight(float(SecondsToNextLife()));
            break;
        case NotificationKind::MonthReminder:
            content->Body = Localised(kMonthReminderTextKey);
            content->Delay = SnapToEvening(float(kMonthSeconds));
            break;
        case NotificationKind::BirthdayReminder:
            content->Body = Localised(kBirthdayReminderTextKey);
            content->Delay = SecondsToBirthday();
            break;
        case NotificationKind::DailyReminder:
            content->Body = Localised(kDailyReminderTextKey);
            content->Delay = SecondsToTomorrowEvening();
            break;
        case NotificationKind::TestReminder:
            content->Body = String::New(kTestReminderText);
            content->Delay = 60.0f;
            break;
        // A kind without a case, such as Unused, comes back with its kind and action text but with
        // no body or delay assigned.
        default:
            break;
    }
    return content;
}

float NotificationContentFactory::AvoidNight(float seconds)
{
    const DateTime moment = DateTime::get_Now().AddSeconds(seconds);
    // The hour is a whole number, so above 8 means 09:00 or later. At 22:00 a delay of 18000
    // seconds lands at 03:00; the 21600 seconds from there to 09:00 are added, giving 39600.
    if (moment.get_Hour() > 8)
        return seconds;
    return float(double(seconds) + DayAt(moment, 9).SecondsSince(moment));
}

float NotificationContentFactory::SnapToEvening(float seconds)
{
    const DateTime moment = DateTime::get_Now().AddSeconds(seconds);
    DateTime evening = DayAt(moment, 18);
    if (moment.get_Hour() >= 18)
        evening = DayAt(evening.AddDays(1.0), 18);
    return float(double(seconds) + evening.SecondsSince(moment));
}

float NotificationContentFactory::SecondsToBirthday()
{
    const DateTime born = SettingsManager::GetBirthDate();
    const DateTime now = DateTime::get_Now();
    // For a birth month of June, a date in March gives this year and a date in September gives the
    // next.
    const int32_t year = now.get_Month() < born.get_Month() ? now.get_Year() : now.get_Year() + 1;
    int32_t day = born.get_Day();
    // The Gregorian rule: 2028 and 2000 have a 29 February, 2100 does not.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    // DateTime rejects 29 February in a year without it, so the day must be lowered before the
    // date is built.
    if (born.get_Month() == 2 && day == 29 && !leap)
        day = 28;
    // Above 16777216 seconds, about 194 days, a float no longer holds every whole second, so a
    // distant birthday can be off by a few seconds.
    return float(DayAt(year, born.get_Month(), day, 18).SecondsSince(now));
}

float NotificationContentFactory::SecondsToTomorrowEvening()
{
    const DateTime now = DateTime::get_Now();
    // Tomorrow is meant even before 18:00 today, so the delay is more than 18 and at most 42
    // hours: 115200 seconds when asked at 10:00, 79200 when asked at 20:00.
    return float(DayAt(now.AddDays(1.0), 18).SecondsSince(now));
}

void NotificationScheduler::Start()
{
    RegisterAndReset();
    // Opens the way for Schedule and Reschedule, which return while it is false; registration has
    // been requested by then.
    initialised = true;
}

void NotificationScheduler::RegisterAndReset()
{
    // The scoped enum is combined through its integer values and cast back to make one set of
    // flags.
    NotificationServices::RegisterForNotifications(
        NotificationType(int32_t(NotificationType::Alert) | int32_t(NotificationType::Badge)),
        false);
    CancelAll();
}

void NotificationScheduler::ScheduleAll()
{
    // A new dictionary for each build. Add refuses a key it already holds, so adding to the old
    // one would fail at the second pause, and order must name each kind only once.
    contents = New<NotificationContents>();
    const NotificationKind order[] = {
        NotificationKind::LivesFull,        NotificationKind::WeekReminder,
        NotificationKind::MonthReminder,    NotificationKind::NextLife,
        NotificationKind::BirthdayReminder, NotificationKind::DailyReminder};
    NotificationContent* made[std::size(order)];
    for (size_t i = 0; i < std::size(order); ++i)
        made[i] = NotificationContentFactory::Create(order[i]);
    // The lives are read after all contents are built, because building them runs the refill
    // check, which may raise the stored count.
    ProgressManager* progress = ProgressManager::get_Instance();
    for (size_t i = 0; i < std::size(order); ++i)
    {
        // At 5 lives both lives reminders are left out and four entries remain; at 2 only the
        // next-life one is left out; at 0 all six stay.
        if (order[i] == NotificationKind::LivesFull && !(progress->GetLives() <= kLivesFullFactor))
            continue;
        if (order[i] == NotificationKind::NextLife && progress->GetLives() != 0)
            continue;
        contents->Add(order[i], made[i]);
    }
    Reschedule();
}

void NotificationScheduler::Reschedule()
{
    if (!initialised || !AreNotificationsEnabled())
        return;
    // Clears the previous set first, so that repeated pauses do not pile up copies of the same
    // reminder. The loop after it needs contents, which ScheduleAll creates.
    CancelAll();
    for (auto entry : *contents)
        Schedule(entry.value);
}

void NotificationScheduler::Schedule(NotificationContent* content)
{
    // Checks the same conditions as Reschedule because it can also be called by itself with a
    // single content.
    if (content == nullptr || !initialised || !AreNotificationsEnabled())
        return;
    auto* notification = New<LocalNotification>();
    notification->set_alertAction(content->ActionText);
    // A delay in the past is handed over as it is.
    notification->set_fireDate(DateTime::get_Now().AddSeconds(content->Delay));
    notification->set_alertBody(content->Body);
    notification->set_applicationIconBadgeNumber(-1);
    NotificationServices::ScheduleLocalNotification(notification);
}

void NotificationScheduler::CancelAll()
{
    NotificationServices::ClearLocalNotifications();
    NotificationServices::CancelAllLocalNotifications();
}

void NotificationScheduler::SetNotificationsEnabled(bool enabled)
{
    // Only passes the switch on; nothing is scheduled or cancelled here.
    ProgressManager::get_Instance()->SetNotificationsEnabled(enabled);
}

bool NotificationScheduler::AreNotificationsEnabled()
{
    // Read from the settings at each call; EnabledFlag plays no part in the decision.
    return ProgressManager::get_Instance()->GetSettings()->ThirdSwitch;
}

void NotificationScheduler::OnApplicationPause(bool)
{
    // The argument is not looked at, so a call with false rebuilds the reminders just as one with
    // true does, with delays measured afresh.
    if (initialised)
        ScheduleAll();
    else
        CancelAll();
}

TAVIX_MANAGED_ENUM_METADATA(NotificationKind, "Game.Data", "Game.Puzzle", "NotificationKind");
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::NotificationContent, "Game.Data", "Game.Puzzle",
                                 "NotificationContent", NOTIFICATION_CONTENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::NotificationContentFactory, "Game.Data",
                                 "Game.Puzzle", "NotificationContentFactory",
                                 NOTIFICATION_CONTENT_FACTORY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::NotificationScheduler, "Game.Data", "Game.Puzzle",
                                 "NotificationScheduler", NOTIFICATION_SCHEDULER_MEMBERS);
