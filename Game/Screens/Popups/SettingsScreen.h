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

#define SETTINGS_SCREEN_MEMBERS(X)                                                                 \
    X(Field, TavixEngine::UI::Text*, SocialLabel, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::UI::Text*, GameServiceLabel, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::GameObject*, NotificationsOnObject, kScriptingFieldPublic)               \
    X(Field, TavixEngine::GameObject*, NotificationsOffObject, kScriptingFieldPublic)              \
    X(Field, TavixEngine::UI::Toggle*, NotificationsToggle, kScriptingFieldPublic)                 \
    X(Field, TavixEngine::GameObject*, RestrictedOnObject, kScriptingFieldPublic)                  \
    X(Field, TavixEngine::GameObject*, RestrictedOffObject, kScriptingFieldPublic)                 \
    X(Field, TavixEngine::UI::Toggle*, RestrictedToggle, kScriptingFieldPublic)                    \
    X(Field, bool, LastRestricted, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::UI::Text*, VersionLabel, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::GameObject*, UnrestrictedObjectA, kScriptingFieldPublic)                 \
    X(Field, TavixEngine::GameObject*, UnrestrictedObjectB, kScriptingFieldPublic)                 \
    X(Field, bool, SocialLoggedIn, kScriptingFieldPublic)                                          \
    X(Field, bool, GameServiceSignedIn, kScriptingFieldPublic)                                     \
    X(Methods, OnNotificationsChanged, OnRestrictedChanged, OnLink, OnScreen72, OnTerms, OnSocial, \
      OnGameService, OnRestore, OnLogoutPopup, ConnectChoice, OnRestrictionChanged,                \
      OnSignInChanged, OnRestoreFinished, SocialContinuation, LogoutThenRestrict)

class SettingsScreen : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(SettingsScreen, Game::Services::ScreenBase)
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
    void SocialContinuation(Game::Data::AnimatedBehaviour* behaviour);
    void LogoutThenRestrict(Game::Data::AnimatedBehaviour* behaviour);

    void RefreshLoginLabels();
    void RefreshNotificationObjects();
    void RefreshRestrictedObjects();
    void RefreshUnrestrictedObjects();

    TAVIX_MANAGED_MEMBERS(SETTINGS_SCREEN_MEMBERS)
};

#define GAME_SERVICE_STEP_MEMBERS(X)                                                               \
    X(Field, SettingsScreen*, Screen, kScriptingFieldPublic)                                       \
    X(Field, bool, OpenView, kScriptingFieldPublic)                                                \
    X(Method, Run)

// The game-service button's decision, carried into the end of the hide.
class GameServiceStep : public System::Object
{
    TAVIX_MANAGED_CLASS(GameServiceStep, System::Object)

    // The service's own view, or the birth date, or a sign-in; then every
    // screen closed.
    void Run(Game::Data::AnimatedBehaviour* behaviour);

    TAVIX_MANAGED_MEMBERS(GAME_SERVICE_STEP_MEMBERS)
};
}  // namespace Game::Screens
