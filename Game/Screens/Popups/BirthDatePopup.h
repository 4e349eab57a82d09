#pragma once
// BirthDatePopup (33/34): the player's birth date, typed into three fields or
// picked in the native date picker. A valid date goes to the settings, which
// derive the age check from it; outside scene 0 a player old enough goes on
// to the social connection (44/45). In scene 0 the popup cannot be closed
// without a date.

#include <cstdint>

#include "Game/Screens/Popups/AccountPopups.h"
#include "Kits/ClassLibrary/SystemDateTime.h"

namespace TavixEngine::UI
{
class Selectable;
}

namespace Game::Data
{
class DatePicker;
}  // namespace Game::Data

namespace Game::Screens
{
// The picker's object, the confirmation's log prefix and the first-run steps.
extern const char* const kBirthDatePickerObjectName;
extern const char* const kBirthDateLogPrefix;
extern const char* const kBirthDateShownStep;
extern const char* const kBirthDatePickerStep;
extern const char* const kBirthDateConfirmedStep;

#define BIRTH_DATE_POPUP_MEMBERS(X)                                                                \
    X(Field, TavixEngine::UI::Text*, MonthText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Text*, DayText, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::UI::Text*, YearText, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::GameObject*, CloseButtonObject, kScriptingFieldPublic)                   \
    X(Field, TavixEngine::UI::Selectable*, CloseButton, kScriptingFieldPublic)                     \
    X(Field, System::DateTime, Date, kScriptingFieldPublic)                                        \
    X(Field, Game::Data::DatePicker*, Picker, kScriptingFieldPublic)                               \
    X(Field, bool, KeepCallback, kScriptingFieldPublic)                                            \
    X(Methods, OnDatePicked, OnOpenPicker, OnConfirm, ContinueToConnect, ReadTypedDate, IsValidDate)

class BirthDatePopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(BirthDatePopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(33)

    // The base's, Show, the picker made and listened to.
    void OnEnable() override;
    // The base's, the picker destroyed and no longer heard.
    void OnDisable() override;
    // The close button outside scene 0; the stored date shown.
    void Show() override;
    // In scene 0 (unless kept) the callback is dropped.
    void Close(bool clearHistory, Game::Data::AnimatedBehaviourCallback* callback) override;

    void OnDatePicked(System::DateTime date);
    // The picker on the shown date, or today less the age threshold.
    void OnOpenPicker();
    void OnConfirm();
    void ContinueToConnect(Game::Data::AnimatedBehaviour* behaviour);

    // The typed date (month 1, day 1, year 3000 for empty fields); false when
    // the fields make no calendar date.
    bool ReadTypedDate(System::DateTime* date);
    // Earlier than now and neither extreme.
    static bool IsValidDate(System::DateTime date);

    TAVIX_MANAGED_MEMBERS(BIRTH_DATE_POPUP_MEMBERS)

private:
    void WriteTexts();
};
}  // namespace Game::Screens
