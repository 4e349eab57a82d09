/*
 * Loads the stored birth date, lets the player retype it or pick it, and stores the confirmed one
 * before choosing where to go next. Show and OnDatePicked both put a date in Date and copy it to
 * the three text fields through WriteTexts. OnConfirm parses the fields again instead of using
 * Date, so what the fields show is what gets stored. The scene check decides whether the popup can
 * be closed, whether Close keeps its callback and which exit follows a confirmed date.
 */
#include "Game/Screens/Popups/BirthDatePopup.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/SettingsManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/UI/Selectable.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kBirthDatePickerObjectName = "BirthDatePicker";
const char* const kBirthDateLogPrefix = "Birth date typed: ";
const char* const kBirthDateShownStep = "BirthDateShown";
const char* const kBirthDatePickerStep = "BirthDatePicker";
const char* const kBirthDateConfirmedStep = "BirthDateConfirmed";

namespace
{
// Stands in for a year that is empty or no number. It still parses as a date, but lies later than
// now, so IsValidDate turns it down.
constexpr int32_t kEmptyYear = 3000;
// The portrait index of SocialConnectPopup; adding 1 gives the landscape one.
constexpr int32_t kConnectScreen = 44;

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::DateChosenHandler;
using Game::Data::DatePicker;
using Game::Services::ScreenKind;
using Game::Services::SettingsManager;
using System::DateTime;
using System::String;
using TavixEngine::Object;

bool InFirstScene()
{
    return TavixEngine::Application::get_loadedLevel() == 0;
}

void ReportStep(const char* step)
{
    if (IsFirstRun())
        Game::Services::ServiceRegistry::GeneralReports::ReportStep(String::New(step));
}

// A field's whole number; false for an empty or unset field.
enum class FieldRead
{
    Empty,
    Number,
    NotANumber,
};

// Writes value only when it returns Number, so callers must look at the result first. The whole
// text has to be used up: "12" gives 12, while "12a" and "12 " give NotANumber.
FieldRead ReadField(TavixEngine::UI::Text* field, int32_t* value)
{
    if (!Object::op_Implicit(field))
        return FieldRead::Empty;
    String* text = field->get_text();
    if (text == nullptr || text->get_Length() == 0)
        return FieldRead::Empty;
    const std::string utf8 = text->ToUTF8();
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(utf8.c_str(), &end, 10);
    // errno catches numbers too big for long; the INT32 bounds matter where long has 64 bits,
    // since the cast below would otherwise cut the value.
    if (end == utf8.c_str() || *end != '\0' || errno != 0 || read < INT32_MIN || read > INT32_MAX)
        return FieldRead::NotANumber;
    *value = int32_t(read);
    return FieldRead::Number;
}

void WriteNumber(TavixEngine::UI::Text* field, int32_t value)
{
    if (Object::op_Implicit(field))
        field->set_text(String::New(std::to_string(value).c_str()));
}

// The lowest and highest DateTime values count as no real date, both when showing and when
// confirming.
bool IsExtreme(DateTime date)
{
    const int64_t ticks = date.get_Ticks();
    return ticks == 0 || ticks == DateTime::kMaxTicks;
}
}  // namespace

void BirthDatePopup::OnEnable()
{
    ClosingPopup::OnEnable();
    if (!Object::op_Implicit(Picker))
    {
        auto* object = New<TavixEngine::GameObject>(String::New(kBirthDatePickerObjectName));
        Picker = object->AddComponent<DatePicker>();
    }
    // The event is static, so it reaches every subscribed popup and holds on to this one until
    // OnDisable removes the handler.
    DatePicker::add_DateChosen(DateChosenHandler::Bind<&BirthDatePopup::OnDatePicked>(this));
}

void BirthDatePopup::OnDisable()
{
    ScreenBase::OnDisable();
    if (Object::op_Implicit(Picker))
        Object::Destroy(Picker->get_gameObject());
    // Cleared so that the next OnEnable makes a new picker.
    Picker = nullptr;
    DatePicker::remove_DateChosen(DateChosenHandler::Bind<&BirthDatePopup::OnDatePicked>(this));
}

void BirthDatePopup::Show()
{
    ScreenBase::Show();
    KeepCallback = false;
    const bool closable = !InFirstScene();
    if (Object::op_Implicit(CloseButtonObject))
        CloseButtonObject->SetActive(closable);
    if (Object::op_Implicit(CloseButton))
        CloseButton->set_interactable(closable);
    // Reloaded on each Show, so a date picked but never confirmed is dropped.
    Date = SettingsManager::GetBirthDate();
    WriteTexts();
}

void BirthDatePopup::Close(bool clearHistory, AnimatedBehaviourCallback* callback)
{
    if (InFirstScene() && !KeepCallback)
        callback = nullptr;
    ScreenBase::Close(clearHistory, callback);
}

// An extreme date returns early and leaves the fields as they were. The step is reported from
// here, so in a first run it goes out after each pick as well as on Show.
void BirthDatePopup::WriteTexts()
{
    if (IsExtreme(Date))
        return;
    ReportStep(kBirthDateShownStep);
    WriteNumber(MonthText, Date.get_Month());
    WriteNumber(DayText, Date.get_Day());
    WriteNumber(YearText, Date.get_Year());
}

void BirthDatePopup::OnDatePicked(DateTime date)
{
    Date = date;
    WriteTexts();
}

void BirthDatePopup::OnOpenPicker()
{
    if (!Object::op_Implicit(Picker))
        return;
    ReportStep(kBirthDatePickerStep);
    DateTime shown = Date;
    // No date yet: the picker starts at the latest birthday that meets the age threshold. With a
    // threshold of 13, 29 February 2024 gives 28 February 2011, because 2011 has no 29th. Date
    // itself stays unset until a pick arrives.
    if (Date.get_Ticks() == 0)
    {
        // Today less the threshold in years; 29 February becomes the 28th.
        const DateTime now = DateTime::get_Now();
        const int32_t year =
            now.get_Year() - Deref(SettingsManager::get_Instance())->MinimumAgeYears;
        const int32_t day = now.get_Month() == 2 && now.get_Day() == 29 ? 28 : now.get_Day();
        shown.ctor(year < 1 ? 1 : year, now.get_Month(), day, now.get_Hour(), 0, 0,
                   System::DateTimeKind::Local);
    }
    DatePicker::Show(shown, Picker->get_gameObject());
}

// Month and day fall back to 1 when empty or not a number. An empty month with day 5 and year 2001
// becomes "01/05/2001".
bool BirthDatePopup::ReadTypedDate(DateTime* date)
{
    int32_t month = 1, day = 1, year = kEmptyYear;
    int32_t value = 0;
    FieldRead read = ReadField(MonthText, &value);
    if (read != FieldRead::Empty)
        month = read == FieldRead::Number ? value : 1;
    read = ReadField(DayText, &value);
    if (read != FieldRead::Empty)
        day = read == FieldRead::Number ? value : 1;
    // A year that is no number is no year: read as 1 it would pass the age check.
    if (ReadField(YearText, &value) == FieldRead::Number)
        year = value;
    // Three int32 values of at most 11 characters, two slashes and the terminator need 36 bytes.
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, year);
    return DateTime::TryParse(String::New(text), date);
}

bool BirthDatePopup::IsValidDate(DateTime date)
{
    return !IsExtreme(date) && date.get_Ticks() < DateTime::get_Now().get_Ticks();
}

void BirthDatePopup::OnConfirm()
{
    DateTime date{};
    // Fields that make no date, such as 02/30/2001, leave the popup open with the text as typed.
    if (!ReadTypedDate(&date))
        return;
    GameLog::Log(String::Concat(String::New(kBirthDateLogPrefix), date.ToString()));
    SettingsManager* settings = Deref(SettingsManager::get_Instance());
    settings->set_BirthDateEnteredThisRun(true);
    if (!IsValidDate(date))
        return;
    // Stored before get_IsOldEnough is asked, because the age check works from the stored date.
    settings->SetBirthDate(date);
    // Called on ScreenBase directly, passing over ClosingPopup::Hide, as the exit callback is
    // picked just below.
    ScreenBase::Hide();
    if (!InFirstScene() && settings->get_IsOldEnough())
        nextExitCallback =
            AnimatedBehaviourCallback::Bind<&BirthDatePopup::ContinueToConnect>(this);
    else
        nextExitCallback = AnimatedBehaviourCallback::Bind<&ClosingPopup::CloseQuietly>(this);
    ReportStep(kBirthDateConfirmedStep);
}

// Runs as the exit callback: the connection popup is requested first, then this one closes.
void BirthDatePopup::ContinueToConnect(AnimatedBehaviour*)
{
    ShowScreenForOrientation(ScreenKind(kConnectScreen), ScreenKind(kConnectScreen + 1), false,
                             false, Game::Board::ScreenOrientationMode(0));
    Close(false, nullptr);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::BirthDatePopup, "Game.Screens", "Game.Screens",
                                 "BirthDatePopup", BIRTH_DATE_POPUP_MEMBERS);
