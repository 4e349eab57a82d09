/*
 * Works out from two stored preferences, the restricted switch and the birth date, whether the
 * player counts as old enough. Evaluate does the deciding and caches the answer in IsOldEnough;
 * the setters and ResetEntryFlag end by calling it. Evaluate and SetRestrictedMode can call each
 * other, and the switch already stored as on is what ends that loop.
 */
#include "Game/Services/SettingsManager.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Json/JsonNode.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Json;
using System::DateTime;
using System::String;
using TavixEngine::PlayerPrefs;

const char* const kRestrictedModeKey = "RestrictedMode";
const char* const kBirthDateKey = "BirthDate";
const char* const kRestrictedModeLogFormat = "SettingsManager: restricted mode ";

RestrictedModeHandler* SettingsManager::RestrictedModeChanged = nullptr;

namespace
{
const char* const kUnreadableBirthDateLogText = "SettingsManager: unreadable birth date: ";

// The stored text, null when absent.
String* StoredBirthDate()
{
    return PlayerPrefs::GetString(String::New(kBirthDateKey), nullptr);
}

// On false the date holds nothing usable, so callers test the result before they read it.
bool Parse(String* text, DateTime& date)
{
    return text != nullptr && DateTime::TryParse(text, &date);
}
}  // namespace

bool SettingsManager::OldEnoughOn(DateTime date)
{
    // A year counts as 365 days, so the minimum of 14 years asks for 5110 days.
    return DateTime::get_Now().DaysSince(date) >= double(MinimumAgeYears) * 365.0;
}

void SettingsManager::Evaluate()
{
    DateTime date{};
    // The switch goes first: while it is on, the stored date is not even read.
    if (IsRestrictedMode())
        IsOldEnough = false;
    else if (String* text = StoredBirthDate(); !Parse(text, date))
    {
        // A null text stored by SetBirthDate reads back empty: no date, nothing to report.
        if (text != nullptr && text->get_Length() > 0)
            GameLog::LogWarning(String::Concat(String::New(kUnreadableBirthDateLogText), text));
        IsOldEnough = false;
    }
    else
    {
        IsOldEnough = OldEnoughOn(date);
        // A date 3650 days back falls short of 5110, so the switch is turned on. That call
        // evaluates again, finds the switch on and stops there.
        if (!IsOldEnough)
            SetRestrictedMode(true);
    }
    IsEvaluated = true;
}

void SettingsManager::ResetEntryFlag()
{
    BirthDateEnteredThisRun = false;
    Evaluate();
}

void SettingsManager::SetRestrictedMode(bool on)
{
    // Stored before the event, so a handler that asks IsRestrictedMode already gets the new value.
    // Switching off with a too-young date stored raises the event twice, first with false and then
    // with true, as the evaluation below turns the switch on again.
    PlayerPrefs::SetInt(String::New(kRestrictedModeKey), on ? 1 : 0);
    GameLog::LogError(
        String::Concat(String::New(kRestrictedModeLogFormat), String::New(on ? "True" : "False")));
    if (RestrictedModeChanged != nullptr)
        RestrictedModeChanged->Invoke(on);
    Evaluate();
}

bool SettingsManager::IsRestrictedMode()
{
    return PlayerPrefs::GetInt(String::New(kRestrictedModeKey), 0) == 1;
}

bool SettingsManager::PassesAgeTest()
{
    DateTime date{};
    return Parse(StoredBirthDate(), date) && OldEnoughOn(date);
}

void SettingsManager::SetBirthDate(DateTime date)
{
    const int64_t ticks = date.get_Ticks();
    // The two extreme dates stand for no date. Their null text does not parse later, so
    // GetBirthDate answers with the earliest date.
    PlayerPrefs::SetString(String::New(kBirthDateKey),
                           ticks == 0 || ticks == DateTime::kMaxTicks ? nullptr : date.ToString());
    Evaluate();
}

DateTime SettingsManager::GetBirthDate()
{
    DateTime date{};
    return Parse(StoredBirthDate(), date) ? date : System::DateTimeMinValue();
}

void SettingsManager::ClearBirthDate()
{
    PlayerPrefs::DeleteKey(String::New(kBirthDateKey));
}

bool SettingsManager::HasNode(JsonNode* node)
{
    return !JsonNode::IsMissing(node);
}

void SettingsManager::add_RestrictedModeChanged(RestrictedModeHandler* handler)
{
    RestrictedModeChanged = RestrictedModeHandler::Combine(RestrictedModeChanged, handler);
}

void SettingsManager::remove_RestrictedModeChanged(RestrictedModeHandler* handler)
{
    RestrictedModeChanged = RestrictedModeHandler::Remove(RestrictedModeChanged, handler);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::RestrictedModeHandler, "Game.Data", "Game.Puzzle",
                                 "RestrictedModeHandler", RESTRICTED_MODE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::SettingsManager, "Game.Data", "Game.Puzzle",
                                 "SettingsManager", SETTINGS_MANAGER_MEMBERS);
