/*
 * Shows the player's settings and passes each change or button on to the service or popup behind
 * it. Show fills the labels and toggles from the services, and the Refresh methods switch the
 * matching objects; the events subscribed in OnEnable call some of them again while the screen is
 * enabled. Buttons that must wait for the hide animation call the base's Hide and leave the next
 * step in nextExitCallback. The game-service button carries its decision there in a
 * GameServiceStep.
 */
#include "Game/Screens/Popups/SettingsScreen.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Achievements/Achievements.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Popups/GoalAndMessagePopups.h"
#include "Game/Screens/Popups/SoundPopups.h"
#include "Game/Services/NotificationScheduler.h"
#include "Game/Services/SettingsManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/Toggle.h"

namespace Game::Screens
{
const char* const kGameVersionText = "1.0";
const char* const kLoggedInKey = "SETTINGS_LOGGED_IN";
const char* const kLoggedOutKey = "SETTINGS_LOGGED_OUT";
const char* const kSupportUrl = "https://tavix.example/support";
const char* const kPrivacyUrl = "https://tavix.example/privacy";
const char* const kRestoreLogText = "Settings: purchases restored ";
const char* const kRestoreSuccessText = "Your purchases have been restored.";

namespace
{
// Except for the first and the message screen, these are portrait numbers for ShowPair, which
// takes the next number as the landscape one.
constexpr int32_t kScreen72 = 72;
constexpr int32_t kTermsScreen = 66;
constexpr int32_t kLogoutScreen = 57;
constexpr int32_t kConnectScreen = 44;
constexpr int32_t kBirthDateScreen = 33;
constexpr int32_t kMessageScreen = 78;

using Game::Services::ScreenKind;
using System::String;

// The live instance of a service singleton, without making one.
template <class T>
T* Existing()
{
    return Game::Board::SingletonBehaviour<T>::FindExisting();
}

// A key without a translation is shown as the key itself, so the label never receives null.
String* Localised(const char* key)
{
    String* text =
        Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(String::New(key));
    return text != nullptr ? text : String::New(key);
}

void SetActive(TavixEngine::GameObject* object, bool active)
{
    if (Game::Board::Live(object))
        object->SetActive(active);
}

// A toggle that is missing counts as off, so the refreshes then show the "off" object.
bool IsOn(TavixEngine::UI::Toggle* toggle)
{
    return Game::Board::Live(toggle) && toggle->get_isOn();
}

// Without a settings manager the answer is no, which sends the player to the birth date screen.
bool IsOldEnough()
{
    Game::Services::SettingsManager* settings = Existing<Game::Services::SettingsManager>();
    return settings != nullptr && settings->get_IsOldEnough();
}

// Relies on each landscape screen having the number after its portrait one: 57 gives the pair 57
// and 58.
void ShowPair(Game::Services::ScreenBase* screen, int32_t portrait, bool hideCurrent)
{
    screen->ShowScreenForOrientation(ScreenKind(portrait), ScreenKind(portrait + 1), hideCurrent,
                                     false, Game::Board::ScreenOrientationMode::Unknown);
}
}  // namespace

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::Live;
using Game::Data::AchievementManager;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::RestoreEndedHandler;
using Game::Services::NotificationScheduler;
using Game::Services::RestrictedModeHandler;
using Game::Services::SettingsManager;
using Game::Services::StoreManager;
using Online::UserKind;
using Online::UserRegistry;

void SettingsScreen::OnEnable()
{
    ScreenBase::OnEnable();
    // These events belong to the classes, not to this screen, so each handler added here must be
    // removed in OnDisable; otherwise a disabled screen would still be called.
    SettingsManager::add_RestrictedModeChanged(
        RestrictedModeHandler::Bind<&SettingsScreen::OnRestrictionChanged>(this));
    AchievementManager::add_SignInChanged(
        System::ActionOf<bool>::Bind<&SettingsScreen::OnSignInChanged>(this));
    StoreManager::add_RestoreFinished(
        RestoreEndedHandler::Bind<&SettingsScreen::OnRestoreFinished>(this));
    Show();
}

void SettingsScreen::OnDisable()
{
    ScreenBase::OnDisable();
    SettingsManager::remove_RestrictedModeChanged(
        RestrictedModeHandler::Bind<&SettingsScreen::OnRestrictionChanged>(this));
    AchievementManager::remove_SignInChanged(
        System::ActionOf<bool>::Bind<&SettingsScreen::OnSignInChanged>(this));
    StoreManager::remove_RestoreFinished(
        RestoreEndedHandler::Bind<&SettingsScreen::OnRestoreFinished>(this));
}

void SettingsScreen::Show()
{
    ScreenBase::Show();
    if (Live(VersionLabel))
    {
        String* format = VersionLabel->get_text();
        std::string text = format != nullptr ? format->ToUTF8() : std::string();
        const std::string version = kGameVersionText;
        // Replaces every placeholder, so "Version {0}" becomes "Version 1.0". The search goes on
        // behind the inserted text and so never scans it again. On a later Show the label has no
        // placeholder left and keeps its text.
        for (size_t at = text.find("{0}"); at != std::string::npos;
             at = text.find("{0}", at + version.size()))
            text.replace(at, 3, version);
        VersionLabel->set_text(String::New(text.c_str()));
    }
    RefreshLoginLabels();
    // The toggles are set from the stored values before the refresh, because the refresh reads the
    // toggle and not the service.
    if (Existing<NotificationScheduler>() != nullptr)
    {
        if (Live(NotificationsToggle))
            NotificationsToggle->set_isOn(NotificationScheduler::AreNotificationsEnabled());
        RefreshNotificationObjects();
    }
    if (Existing<SettingsManager>() != nullptr)
    {
        if (Live(RestrictedToggle))
            RestrictedToggle->set_isOn(SettingsManager::IsRestrictedMode());
        RefreshRestrictedObjects();
        RefreshUnrestrictedObjects();
    }
}

// Keeps the social state in SocialLoggedIn, which SocialContinuation later uses to choose between
// logout and connection.
void SettingsScreen::RefreshLoginLabels()
{
    SocialLoggedIn = Deref(UserRegistry::get_Instance())->IsConnected(UserKind::SocialNetwork);
    if (Live(SocialLabel))
        SocialLabel->set_text(Localised(SocialLoggedIn ? kLoggedInKey : kLoggedOutKey));
    AchievementManager* achievements = Existing<AchievementManager>();
    // Signed in takes both the manager's own flag and the authentication check; one alone shows
    // the logged-out text.
    GameServiceSignedIn = achievements != nullptr && achievements->get_IsSignedIn() &&
                          AchievementManager::IsAuthenticated();
    if (Live(GameServiceLabel))
        GameServiceLabel->set_text(Localised(GameServiceSignedIn ? kLoggedInKey : kLoggedOutKey));
}

void SettingsScreen::RefreshNotificationObjects()
{
    if (Existing<NotificationScheduler>() == nullptr)
        return;
    SetActive(NotificationsOnObject, IsOn(NotificationsToggle));
    SetActive(NotificationsOffObject, !IsOn(NotificationsToggle));
}

void SettingsScreen::RefreshRestrictedObjects()
{
    SetActive(RestrictedOnObject, IsOn(RestrictedToggle));
    SetActive(RestrictedOffObject, !IsOn(RestrictedToggle));
}

// Reads the stored mode, not the toggle, so these objects change only once the mode really has.
// OnRestrictionChanged calls this when the manager reports a change.
void SettingsScreen::RefreshUnrestrictedObjects()
{
    const bool unrestricted = !SettingsManager::IsRestrictedMode();
    SetActive(UnrestrictedObjectA, unrestricted);
    SetActive(UnrestrictedObjectB, unrestricted);
}

void SettingsScreen::OnNotificationsChanged()
{
    const bool on = IsOn(NotificationsToggle);
    // The flag on the instance is set only if a scheduler exists; the setting is written and
    // reported either way.
    if (NotificationScheduler* scheduler = Existing<NotificationScheduler>())
        scheduler->EnabledFlag = on;
    NotificationScheduler::SetNotificationsEnabled(on);
    ReportSwitch(kNotificationsSwitchEvent, on);
    RefreshNotificationObjects();
}

// Three cases: the toggle agrees with the stored mode, so that mode is set again; restriction is
// wanted while the social network is connected, so a logout has to come first; or the mode simply
// changes, and the birth date is cleared with it. Turning restriction off takes the last way even
// when connected.
void SettingsScreen::OnRestrictedChanged()
{
    const bool wanted = IsOn(RestrictedToggle);
    const bool stored = SettingsManager::IsRestrictedMode();
    LastRestricted = stored;
    SettingsManager* settings = Deref(SettingsManager::get_Instance());
    if (wanted == stored)
        settings->SetRestrictedMode(wanted);
    else if (wanted && Deref(UserRegistry::get_Instance())->IsConnected(UserKind::SocialNetwork))
    {
        // Restricted mode follows the logout there.
        ScreenBase::Hide();
        // Set after Hide, so this is the callback that stands. The stored mode has not changed at
        // this point.
        nextExitCallback =
            AnimatedBehaviourCallback::Bind<&SettingsScreen::LogoutThenRestrict>(this);
    }
    else
    {
        settings->SetRestrictedMode(wanted);
        SettingsManager::ClearBirthDate();
    }
    RefreshRestrictedObjects();
}

// Runs at the end of the hide. The static flag tells the logout popup that restricted mode is to
// follow, so it must be set before that popup is shown.
void SettingsScreen::LogoutThenRestrict(AnimatedBehaviour*)
{
    get_gameObject()->SetActive(false);
    LogoutPopup::RestrictAfterLogout = true;
    ShowPair(this, kLogoutScreen, false);
}

void SettingsScreen::OnLink(int32_t which)
{
    // The button's number is the index: 0 opens the terms, 1 support and 2 privacy. Any other
    // number opens nothing.
    const char* addresses[] = {kTermsUrl, kSupportUrl, kPrivacyUrl};
    if (which >= 0 && which < 3)
        TavixEngine::Application::OpenURL(String::New(addresses[which]));
}

void SettingsScreen::OnScreen72()
{
    ShowScreen(ScreenKind(kScreen72), true);
}

void SettingsScreen::OnTerms()
{
    // The flag is static and outlives a single popup, so it is cleared here in case another path
    // left it set.
    TermsConsentPopup::ContinueToBirthDate = false;
    ShowPair(this, kTermsScreen, true);
}

void SettingsScreen::OnSocial()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&SettingsScreen::SocialContinuation>(this);
}

// SocialLoggedIn is read at the end of the hide, so a label refresh during the animation still
// counts.
void SettingsScreen::SocialContinuation(AnimatedBehaviour*)
{
    if (SocialLoggedIn)
        ShowPair(this, kLogoutScreen, false);
    else
        ConnectChoice();
    get_gameObject()->SetActive(false);
}

void SettingsScreen::ConnectChoice()
{
    ShowPair(this, IsOldEnough() ? kConnectScreen : kBirthDateScreen, false);
}

void SettingsScreen::OnGameService()
{
    auto* step = New<GameServiceStep>();
    // The step outlives this call and needs the screen later, both to close it and to show the
    // next one from it.
    step->Screen = this;
    ScreenBase::Hide();
    AchievementManager* achievements = Existing<AchievementManager>();
    // Decided at the tap and not checked again in Run, whereas the age is looked up only when Run
    // needs it.
    step->OpenView = achievements != nullptr && achievements->get_IsSignedIn() &&
                     AchievementManager::IsAuthenticated();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&GameServiceStep::Run>(step);
}

// An existing sign-in opens the platform's view whatever the age; the age matters only for a new
// sign-in.
void GameServiceStep::Run(AnimatedBehaviour*)
{
    // Closed first: closing every screen afterwards would take the birth date away.
    Screen->Close(true, nullptr);
    if (OpenView)
        Deref(AchievementManager::get_Instance())->OpenPlatformView();
    else if (!IsOldEnough())
        ShowPair(Screen, kBirthDateScreen, false);
    else
        Deref(AchievementManager::get_Instance())->SignIn();
}

void SettingsScreen::OnRestore()
{
    Deref(StoreManager::get_Instance())->RestorePurchases();
}

void SettingsScreen::OnLogoutPopup()
{
    ShowPair(this, kLogoutScreen, false);
}

// On success the fixed message replaces the store's text; on failure that text is shown as it
// came. The message must be set before its screen is opened, and the same screen serves both
// orientations.
void SettingsScreen::OnRestoreFinished(bool success, String* text)
{
    GameLog::Log(
        String::Concat(String::New(kRestoreLogText), String::New(success ? "True" : "False")));
    MessagePopup::SetMessage(success ? String::New(kRestoreSuccessText) : text);
    ShowForOrientation(ScreenKind(kMessageScreen), ScreenKind(kMessageScreen), false);
}
}  // namespace Game::Screens

// The member list used here is the one that declares the fields in the class, so a new field or
// bound method goes into that list.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::SettingsScreen, "Game.Screens", "Game.Screens",
                                 "SettingsScreen", SETTINGS_SCREEN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::GameServiceStep, "Game.Screens", "Game.Screens",
                                 "GameServiceStep", GAME_SERVICE_STEP_MEMBERS);
