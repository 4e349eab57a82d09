#pragma once
// SettingsManager: the age gate. The birth date the player entered once is
// kept as text in the preferences beside a sticky restricted mode: a date
// that shows a player younger than MinimumAgeYears turns the mode on, and
// only an explicit switch-off with a passing date (or none) turns it off.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ClassLibrary/SystemDelegate.h"

namespace Game::Json
{
class JsonNode;
}  // namespace Game::Json

namespace Game::Services
{
extern const char* const kRestrictedModeKey;
extern const char* const kBirthDateKey;
// Logged at error level with the switch's new value ("True" or "False").
extern const char* const kRestrictedModeLogFormat;

#define RESTRICTED_MODE_HANDLER_MEMBERS(X)                                                         \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// The restricted mode's new value.
class RestrictedModeHandler final : public System::TypedDelegate<RestrictedModeHandler, void(bool)>
{
    TAVIX_MANAGED_CLASS(RestrictedModeHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(RESTRICTED_MODE_HANDLER_MEMBERS)
};

#define SETTINGS_MANAGER_MEMBERS(X)                                                                \
    X(Field, int32_t, MinimumAgeYears, kScriptingFieldPublic)                                      \
    X(Field, bool, IsOldEnough, kScriptingFieldPrivate)                                            \
    X(Field, bool, IsEvaluated, kScriptingFieldPrivate)                                            \
    X(Field, bool, BirthDateEnteredThisRun, kScriptingFieldPrivate)                                \
    X(Static, RestrictedModeHandler*, RestrictedModeChanged, kScriptingFieldPrivate)               \
    X(Constructor)                                                                                 \
    X(Methods, Evaluate, ResetEntryFlag, SetRestrictedMode, IsRestrictedMode, PassesAgeTest,       \
      SetBirthDate, GetBirthDate, ClearBirthDate, HasNode)                                         \
    X(Event, RestrictedModeChanged)                                                                \
    X(Methods, get_IsOldEnough, set_IsOldEnough, get_IsEvaluated, set_IsEvaluated,                 \
      get_BirthDateEnteredThisRun, set_BirthDateEnteredThisRun)

class SettingsManager : public Game::Board::SingletonBehaviour<SettingsManager>
{
    TAVIX_MANAGED_CLASS(SettingsManager, Game::Board::SingletonBehaviour<SettingsManager>)

    void ctor() { MinimumAgeYears = 14; }

    // IsOldEnough from the switch and the stored date (a too-young date turns
    // the switch on); IsEvaluated is set last.
    void Evaluate();
    void ResetEntryFlag();
    // Stores the switch, logs it, raises RestrictedModeChanged, evaluates again.
    void SetRestrictedMode(bool on);
    static bool IsRestrictedMode();
    // The age rule on the stored date only: no side effects, the switch ignored.
    bool PassesAgeTest();
    // Stores the date's text (a null text for the earliest or latest date), then evaluates.
    void SetBirthDate(System::DateTime date);
    // The stored date; the earliest representable date for none or an unreadable text.
    static System::DateTime GetBirthDate();
    // Deletes the stored date; nothing is evaluated.
    static void ClearBirthDate();
    static bool HasNode(Game::Json::JsonNode* node);

    static void add_RestrictedModeChanged(RestrictedModeHandler* handler);
    static void remove_RestrictedModeChanged(RestrictedModeHandler* handler);

    bool get_IsOldEnough() { return IsOldEnough; }
    void set_IsOldEnough(bool value) { IsOldEnough = value; }
    bool get_IsEvaluated() { return IsEvaluated; }
    void set_IsEvaluated(bool value) { IsEvaluated = value; }
    bool get_BirthDateEnteredThisRun() { return BirthDateEnteredThisRun; }
    void set_BirthDateEnteredThisRun(bool value) { BirthDateEnteredThisRun = value; }

    TAVIX_MANAGED_MEMBERS(SETTINGS_MANAGER_MEMBERS)

private:
    // The age rule: MinimumAgeYears * 365 days (with fractions) from the date to now.
    bool OldEnoughOn(System::DateTime date);
};
}  // namespace Game::Services
