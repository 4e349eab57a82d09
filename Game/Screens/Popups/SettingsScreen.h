#pragma once
// SettingsScreen (23/24): the notification and restricted-mode switches, the
// social and game-service login states with their buttons, the version, the
// links, the restore of purchases and the way to the logout, terms and
// connection popups. While enabled it follows the restricted mode, the game
// service's sign-in and the end of a restore.

#include "Game/Screens/Popups/AccountPopups.h"

namespace TavixEngine::UI
{
class Toggle;
}

namespace Game::Screens
{
// The version shown in place of the label's "{0}", the labels' two keys,
// the three link addresses after the terms, the restore's log text and the
// message of a restore that succeeded.
extern const char* const kGameVersionText;
extern const char* const kLoggedInKey;
extern const char* const kLoggedOutKey;
extern const char* const kSupportUrl;
extern const char* const kPrivacyUrl;
extern const char* const kRestoreLogText;
extern const char* const kRestoreSuccessText;

class SettingsScreen : public Puzzle::ScreenBase
{
    TAVIX_MANAGED_CLASS(SettingsScreen, Puzzle::ScreenBase)
    TAVIX_SCREEN_PAIR(23)

    // The base's, the three handlers (restriction, sign-in, restore), Show.
    void OnEnable() override;
    // The base's, the same handlers removed in the same order.
    void OnDisable() override;
    // The base's, the version, the login labels, the switches of the
    // services that exist.
    void Show() override;

    void OnNotificationsChanged();
    void OnRestrictedChanged();
    void OnLink(int32_t which);
    void OnScreen72();
    void OnTerms();
    void OnSocial();
    void OnGameService();
    void OnRestore();
    void OnLogoutPopup();
    // The connection popup for a player old enough, else the birth date.
    void ConnectChoice();

    void OnRestrictionChanged(bool) { RefreshUnrestrictedObjects(); }
    void OnSignInChanged(bool) { RefreshLoginLabels(); }
    void OnRestoreFinished(bool success, System::String* text);

    // The hides' ends.
    void SocialContinuation(Puzzle::AnimatedBehaviour* behaviour);
    void LogoutThenRestrict(Puzzle::AnimatedBehaviour* behaviour);

    void RefreshLoginLabels();
    void RefreshNotificationObjects();
    void RefreshRestrictedObjects();
    void RefreshUnrestrictedObjects();

    TavixEngine::UI::Text* SocialLabel;
    TavixEngine::UI::Text* GameServiceLabel;
    TavixEngine::GameObject* NotificationsOnObject;
    TavixEngine::GameObject* NotificationsOffObject;
    TavixEngine::UI::Toggle* NotificationsToggle;
    TavixEngine::GameObject* RestrictedOnObject;
    TavixEngine::GameObject* RestrictedOffObject;
    TavixEngine::UI::Toggle* RestrictedToggle;
    bool LastRestricted;
    TavixEngine::UI::Text* VersionLabel;
    TavixEngine::GameObject* UnrestrictedObjectA;
    TavixEngine::GameObject* UnrestrictedObjectB;
    bool SocialLoggedIn;
    bool GameServiceSignedIn;
};

// The game-service button's decision, carried into the end of the hide.
class GameServiceStep : public System::Object
{
    TAVIX_MANAGED_CLASS(GameServiceStep, System::Object)

    // The service's own view, or the birth date, or a sign-in; then every
    // screen closed.
    void Run(Puzzle::AnimatedBehaviour* behaviour);

    SettingsScreen* Screen;
    bool OpenView;
};
}  // namespace Game::Screens
