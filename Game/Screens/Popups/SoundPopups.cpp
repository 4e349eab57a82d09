/*
 * Shows and changes the stored music and sound effects switches in two popups, and holds the board
 * while a third is open. A toggle change ends in a ChangeSwitch, which compares the new value with
 * the settings record, reports a real difference, writes the record, applies the value to the
 * sound player and hands the settings back to the progress manager. Buttons that lead to another
 * screen start the hide and leave a step in nextExitCallback; that step closes the popup and shows
 * the next screen. The pause popup works in the same way, but its steps also release the board or
 * spend a life.
 */
#include "Game/Screens/Popups/SoundPopups.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Records/RecordJson.h"
#include "Game/Screens/Widgets/ConnectionButton.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ServiceRegistry.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/UI/Toggle.h"

namespace Game::Screens
{
using System::String;

const char* const kSwitchAttributeKey = "Enabled";
const char* const kMusicSwitchEvent = "MusicSwitch";
const char* const kSoundSwitchEvent = "SoundSwitch";
const char* const kNotificationsSwitchEvent = "NotificationsSwitch";
const char* const kNoAnalyticsWarning = "No analytics service: the switch is not reported";

namespace
{
const char* const kGameSoundRefreshLogText = "Level sound: sound ";
const char* const kGameSoundRefreshMusicText = ", music ";
const char* const kGameSoundMusicLogText = "Level sound: music ";
const char* const kGameSoundSoundLogText = "Level sound: sound ";
const char* const kGameSoundCloseLogText = "Level sound: closed";
const char* const kLevelSoundContext = "LevelPause";
// Each of these is the lower index of a screen pair; callers pass it together with the index plus
// one, so 23 stands for screens 23 and 24.
constexpr int32_t kSettingsScreen = 23;
constexpr int32_t kFriendSelectScreen = 53;
constexpr int32_t kPauseScreen = 3;
constexpr int32_t kLevelFailedScreen = 5;

// The stored switch of the settings, music or sound effects.
bool& SwitchOf(Game::Data::PlayerSettingsRecord* settings, bool music)
{
    // The result refers into the record itself, so an assignment through it changes the stored
    // switch. The record must not be null.
    return music ? settings->MusicEnabled : settings->SoundEnabled;
}

// Reaches the sound player only; the record and the save are left to the caller.
void ApplySwitch(bool music, bool on)
{
    Game::Audio::GameSoundPlayer* player =
        Game::Board::Deref(Game::Audio::GameSoundPlayer::get_Instance());
    if (music)
        player->SetMusicEnabled(on);
    else
        player->SetSoundEnabled(on);
}

const char* EventOf(bool music)
{
    return music ? kMusicSwitchEvent : kSoundSwitchEvent;
}

Game::Services::ScreenKind Kind(int32_t index)
{
    return Game::Services::ScreenKind(index);
}
}  // namespace

using Game::Board::GameLog;
using Game::Board::Live;
using Game::Board::ScreenOrientationMode;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::RecordJson::BooleanText;
using Game::Services::ProgressManager;

bool ReportSwitch(const char* eventName, bool value)
{
    Game::Services::ServiceRegistry* services = Game::Services::ServiceRegistry::get_Instance();
    // A missing registry and a missing service both end as null here, so the one check below
    // covers them.
    auto* analytics = services != nullptr
                          ? As<Game::ServiceAdapters::AnalyticsService>(
                                services->Get(Game::ServiceAdapters::ServiceKey::Analytics))
                          : nullptr;
    if (analytics == nullptr)
    {
        GameLog::LogWarning(kNoAnalyticsWarning);
        return false;
    }
    auto* attributes = New<Game::ServiceAdapters::TextMap>();
    // The value travels as text: music turned off is sent as MusicSwitch with Enabled holding the
    // text for false.
    attributes->set_Item(String::New(kSwitchAttributeKey), BooleanText(value));
    Game::ServiceAdapters::AnalyticsService::TagEvent(String::New(eventName), attributes);
    return true;
}

void SoundSettingsPopup::OnEnable()
{
    // The record is taken again at each enable, before Show reads the switches from it. The base
    // call below names ScreenBase rather than the direct base ClosingPopup, so any OnEnable there
    // would be bypassed.
    SaveRecord = ProgressManager::get_Instance()->GetSaveRecord();
    Show();
    ScreenBase::OnEnable();
}

void SoundSettingsPopup::Show()
{
    // Covers a Show that comes before any enable has taken the record.
    if (SaveRecord == nullptr)
        SaveRecord = ProgressManager::get_Instance()->GetSaveRecord();
    Game::Data::PlayerSettingsRecord* settings = SaveRecord->get_Settings();
    if (Live(MusicToggle))
        MusicToggle->set_isOn(settings->MusicEnabled);
    if (Live(SoundToggle))
        SoundToggle->set_isOn(settings->SoundEnabled);
    ScreenBase::Show();
    // Bound after the base's Show, so the button gets screenAnimator as it stands once that has
    // run.
    if (Live(ConnectButton))
    {
        ConnectButton->Bind(this, screenAnimator);
        ConnectButton->Refresh();
    }
}

void SoundSettingsPopup::OnSettingsButton()
{
    ScreenBase::Hide();
    // Set after Hide, so this step replaces any callback that Hide itself may have left. Calling
    // ShowSettings directly would swap the screens before the hide had played.
    nextExitCallback = AnimatedBehaviourCallback::Bind<&SoundSettingsPopup::ShowSettings>(this);
}

void SoundSettingsPopup::OnFriendsButton()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&SoundSettingsPopup::ShowFriends>(this);
}

void SoundSettingsPopup::ShowSettings(AnimatedBehaviour*)
{
    Close(true, nullptr);
    ShowScreenForOrientation(Kind(kSettingsScreen), Kind(kSettingsScreen + 1), true, false,
                             ScreenOrientationMode::Unknown);
}

void SoundSettingsPopup::ShowFriends(AnimatedBehaviour*)
{
    Close(true, nullptr);
    ShowScreenForOrientation(Kind(kFriendSelectScreen), Kind(kFriendSelectScreen + 1), true, false,
                             ScreenOrientationMode::Unknown);
}

void SoundSettingsPopup::OnMusicChanged(bool value)
{
    ChangeSwitch(true, value);
}

void SoundSettingsPopup::OnSoundChanged(bool value)
{
    ChangeSwitch(false, value);
}

// Shared by both toggles; music picks the record's field, the event and the player's setter
// together, so the three can't disagree.
void SoundSettingsPopup::ChangeSwitch(bool music, bool value)
{
    Game::Data::PlayerSettingsRecord* settings =
        SaveRecord != nullptr ? SaveRecord->get_Settings() : nullptr;
    if (settings != nullptr)
    {
        // The comparison must come before the store, or the two would always be equal and nothing
        // would be reported. With true stored, a call with false reports once and stores false; a
        // second call with false reports nothing but still applies and saves.
        if (value != SwitchOf(settings, music))
            ReportSwitch(EventOf(music), value);
        SwitchOf(settings, music) = value;
    }
    // Outside the check, so the player follows the toggle even when there is no record to store it
    // in.
    ApplySwitch(music, value);
    ProgressManager::get_Instance()->SetSettings(settings);
}

void GameSoundPopup::ctor()
{
    ScreenBase::ctor();
    // Both count as on until Show finds settings to copy from.
    MusicOn = true;
    SoundOn = true;
}

void GameSoundPopup::Show()
{
    Settings = ProgressManager::get_Instance()->GetSettings();
    if (Settings != nullptr)
    {
        SoundOn = Settings->SoundEnabled;
        MusicOn = Settings->MusicEnabled;
    }
    // The fields are filled before the base's Show, and the toggles are set only after it.
    ScreenBase::Show();
    Refresh();
}

void GameSoundPopup::Refresh()
{
    Game::Data::PlayerSettingsRecord* settings = Game::Board::Deref(Settings);
    GameLog::Log(String::Concat(
        String::Concat(String::New(kGameSoundRefreshLogText), BooleanText(settings->SoundEnabled)),
        String::Concat(String::New(kGameSoundRefreshMusicText),
                       BooleanText(settings->MusicEnabled))));
    if (Live(MusicToggle))
        MusicToggle->set_isOn(settings->MusicEnabled);
    if (Live(SoundToggle))
        SoundToggle->set_isOn(settings->SoundEnabled);
}

// The argument is ignored; ChangeSwitch reads the state from the toggle itself, which therefore
// must be assigned.
void GameSoundPopup::OnMusicChanged(bool)
{
    ChangeSwitch(true, MusicToggle);
}

void GameSoundPopup::OnSoundChanged(bool)
{
    ChangeSwitch(false, SoundToggle);
}

void GameSoundPopup::ChangeSwitch(bool music, TavixEngine::UI::Toggle* toggle)
{
    const bool value = Game::Board::Deref(toggle)->get_isOn();
    (music ? MusicOn : SoundOn) = value;
    GameLog::Log(String::Concat(
        String::New(music ? kGameSoundMusicLogText : kGameSoundSoundLogText), BooleanText(value)));
    // Without settings only MusicOn or SoundOn changes: nothing is reported, applied or saved.
    // SoundSettingsPopup differs here, as it still applies the value.
    if (Settings == nullptr)
        return;
    if (value != SwitchOf(Settings, music))
        ReportSwitch(EventOf(music), value);
    SwitchOf(Settings, music) = value;
    ApplySwitch(music, value);
    ProgressManager::get_Instance()->SetSettings(Settings);
}

void GameSoundPopup::OnClose()
{
    GameLog::Log(kGameSoundCloseLogText);
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&GameSoundPopup::ReturnToPause>(this);
}

// Runs as the exit callback that OnClose leaves. The analytics context is set to the pause one
// last, after the pause popup has been requested.
void GameSoundPopup::ReturnToPause(AnimatedBehaviour*)
{
    Close(true, nullptr);
    ShowScreenForOrientation(Kind(kPauseScreen), Kind(kPauseScreen + 1), true, false,
                             ScreenOrientationMode::Unknown);
    Game::Board::Deref(Game::Services::ServiceRegistry::get_Instance())
        ->SetAnalyticsContext(String::New(kLevelSoundContext));
}

void PausePopup::OnEnable()
{
    Game::Board::SwapController* controller =
        Game::Board::Deref(Game::Board::SwapController::get_Instance());
    // Pause and board play are two separate states; ResumeStep undoes both, so a change to one
    // place needs the same change in the other.
    controller->SetPaused(true);
    controller->SetBoardEnabled(false);
    ScreenBase::OnEnable();
    Show();
}

// Used in place of ScreenBase::Hide by both ways out, which differ only in the step passed as
// then.
void PausePopup::HideByAnimator(AnimatedBehaviourCallback* then)
{
    if (!Live(screenAnimator))
        screenAnimator = GetComponent<TavixEngine::Animator>();
    if (Live(screenAnimator))
    {
        // Enabled before the trigger is set, so that a disabled animator can play the hide.
        screenAnimator->set_enabled(true);
        screenAnimator->SetTrigger(String::New(Game::Services::kScreenHideTrigger));
    }
    nextExitCallback = then;
}

void PausePopup::Hide()
{
    HideByAnimator(AnimatedBehaviourCallback::Bind<&PausePopup::ResumeStep>(this));
}

void PausePopup::OnQuit()
{
    HideByAnimator(AnimatedBehaviourCallback::Bind<&PausePopup::QuitStep>(this));
}

void PausePopup::OnScreenOpenChanged(bool)
{
    // The flag isn't looked at: either value resumes, with no hide animation and no use of
    // nextExitCallback. The argument is only there to fit the callback's signature, and ResumeStep
    // ignores it.
    ResumeStep(this);
}

void PausePopup::ResumeStep(AnimatedBehaviour*)
{
    Close(true, nullptr);
    Game::Board::SwapController* controller =
        Game::Board::Deref(Game::Board::SwapController::get_Instance());
    controller->SetPaused(false);
    controller->SetBoardEnabled(true);
}

// Unlike ResumeStep, this makes no call to unpause the board or turn its play back on.
void PausePopup::QuitStep(AnimatedBehaviour*)
{
    Close(false, nullptr);
    // The life goes first, so that the failed popup shows what is left.
    Game::Board::Deref(Game::Services::LivesManager::get_Instance())->UseLife();
    ShowScreenForOrientation(Kind(kLevelFailedScreen), Kind(kLevelFailedScreen + 1), true, false,
                             ScreenOrientationMode::Unknown);
}
}  // namespace Game::Screens

// The member lists are the macros beside each class in the header. A method must be added there to
// be registered; ChangeSwitch, for one, is left out and is reached only from C++.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::SoundSettingsPopup, "Game.Screens", "Game.Screens",
                                 "SoundSettingsPopup", SOUND_SETTINGS_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::GameSoundPopup, "Game.Screens", "Game.Screens",
                                 "GameSoundPopup", GAME_SOUND_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PausePopup, "Game.Screens", "Game.Screens",
                                 "PausePopup", PAUSE_POPUP_MEMBERS);
