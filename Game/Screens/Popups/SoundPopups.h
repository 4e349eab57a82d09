#pragma once
// The screens that switch the music and the sound effects, and the pause
// popup. SoundSettingsPopup (25/26, over the map) and GameSoundPopup (29/30,
// in a level) show the stored switches; a change is stored, applied through
// the sound player and saved, and a real change is reported to analytics.
// PausePopup (3/4) holds the board paused and its play off while it is open;
// it resumes, or quits the level at the cost of a life.

#include "Game/Screens/Popups/AccountPopups.h"
#include "Game/Screens/Popups/SmallPopups.h"

namespace TavixEngine::UI
{
class Toggle;
}

namespace Game::Data
{
class PlayerSaveRecord;
class PlayerSettingsRecord;
}  // namespace Game::Data

namespace Game::Screens
{
class SocialConnectButton;

// The attribute that carries a switch's new value, shared by every switch
// event, and the three switches' event names.
extern const char* const kSwitchAttributeKey;
extern const char* const kMusicSwitchEvent;
extern const char* const kSoundSwitchEvent;
extern const char* const kNotificationsSwitchEvent;
// Logged when a switch cannot be reported.
extern const char* const kNoAnalyticsWarning;

// The switch's event with its value, through the analytics service under
// key 4; without that service a warning and false, so that the caller still
// applies and saves the switch.
bool ReportSwitch(const char* eventName, bool value);

#define SOUND_SETTINGS_POPUP_MEMBERS(X)                                                            \
    X(Field, TavixEngine::UI::Toggle*, SoundToggle, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::UI::Toggle*, MusicToggle, kScriptingFieldPublic)                         \
    X(Field, SocialConnectButton*, ConnectButton, kScriptingFieldPublic)                           \
    X(Field, Game::Data::PlayerSaveRecord*, SaveRecord, kScriptingFieldPublic)                     \
    X(Methods, OnSettingsButton, OnFriendsButton, ShowSettings, ShowFriends, OnMusicChanged,       \
      OnSoundChanged)

class SoundSettingsPopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(SoundSettingsPopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(25)

    // The save record, Show, then the screen base's.
    void OnEnable() override;
    // The toggles from the stored switches, the base's, the connect button.
    void Show() override;
    // Replaced by the settings screen (23/24) or the friend selection (53/54).
    void OnSettingsButton();
    void OnFriendsButton();
    void ShowSettings(Game::Data::AnimatedBehaviour* behaviour);
    void ShowFriends(Game::Data::AnimatedBehaviour* behaviour);
    void OnMusicChanged(bool value);
    void OnSoundChanged(bool value);

    TAVIX_MANAGED_MEMBERS(SOUND_SETTINGS_POPUP_MEMBERS)

private:
    void ChangeSwitch(bool music, bool value);
};

#define GAME_SOUND_POPUP_MEMBERS(X)                                                                \
    X(Field, TavixEngine::UI::Toggle*, SoundToggle, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::UI::Toggle*, MusicToggle, kScriptingFieldPublic)                         \
    X(Field, bool, MusicOn, kScriptingFieldPublic)                                                 \
    X(Field, bool, SoundOn, kScriptingFieldPublic)                                                 \
    X(Field, Game::Data::PlayerSettingsRecord*, Settings, kScriptingFieldPublic)                   \
    X(Constructor)                                                                                 \
    X(Methods, Refresh, OnMusicChanged, OnSoundChanged, OnClose, ReturnToPause)

class GameSoundPopup : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(GameSoundPopup, ShownOnEnable)
    TAVIX_SCREEN_PAIR(29)

    void ctor();
    // The settings taken, the base's, the toggles refreshed.
    void Show() override;
    void Refresh();
    void OnMusicChanged(bool value);
    void OnSoundChanged(bool value);
    // Back to the pause popup once hidden.
    void OnClose();
    void ReturnToPause(Game::Data::AnimatedBehaviour* behaviour);

    TAVIX_MANAGED_MEMBERS(GAME_SOUND_POPUP_MEMBERS)

private:
    void ChangeSwitch(bool music, TavixEngine::UI::Toggle* toggle);
};

#define PAUSE_POPUP_MEMBERS(X) X(Methods, OnResume, OnQuit, ResumeStep, QuitStep)

class PausePopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(PausePopup, Game::Services::ScreenBase)
    TAVIX_SCREEN_PAIR(3)

    // The board paused and its play off, the base's, Show.
    void OnEnable() override;
    // The animator's hide alone (no sound, no music), then the resume step.
    void Hide() override;
    void OnResume() { Hide(); }
    // The same hide, then the quit step.
    void OnQuit();
    // The back key: the resume step at once.
    void OnScreenOpenChanged(bool open) override;
    // Closed, the board unpaused and its play on.
    void ResumeStep(Game::Data::AnimatedBehaviour* behaviour);
    // Closed, the level failed popup (5/6), a life spent.
    void QuitStep(Game::Data::AnimatedBehaviour* behaviour);

private:
    void HideByAnimator(Game::Data::AnimatedBehaviourCallback* then);

    TAVIX_MANAGED_MEMBERS(PAUSE_POPUP_MEMBERS)
};
}  // namespace Game::Screens
