/*
 * Runs the popups for lives, the social login, logging out and consent to the terms. A button
 * handler usually hides its popup first and leaves the next step in nextExitCallback, which is
 * assigned after the base's Hide and closes the popup or opens the following screen. Purchases and
 * logins come back through static events of the store and the user registry, subscribed in
 * OnEnable and dropped in OnDisable. What has to outlast a popup is kept in PlayerPrefs, in flags
 * of the save record and in two static switches that choose the path after logging out and after
 * the terms.
 */
#include "Game/Screens/Popups/AccountPopups.h"

#include <cstdlib>
#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/SettingsManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kFirstRunMarkerKey = "FirstRunMarker";
const char* const kDefaultLivesProductId = "lives.refill";
const char* const kTermsUrl = "https://tavix.example/terms";
// Holds 1 from the start of a login and goes back to 0 when the login fails; a successful login
// leaves it at 1.
const char* const SocialConnectPopup::ConnectAttemptKey = "SocialConnectAttempt";
const char* const SocialConnectPopup::RewardGivenKey = "SocialConnectRewardGiven";
// Shares the services' constant, so the answer is stored under the same key that code using the
// constant reads.
const char* const TermsConsentPopup::ConsentKey = Game::Services::kRecordFlagKeyA;
// Good for one logout: OnLogout acts on it and then clears it.
bool LogoutPopup::RestrictAfterLogout = false;
// When true, closing the terms leads on to the birth date screen; when false the popup just
// closes.
bool TermsConsentPopup::ContinueToBirthDate = true;

namespace
{
const char* const kBuyLivesLogText = "Out of lives: buying lives";
const char* const kAskFriendsLogText = "Out of lives: asking friends";
const char* const kTermsMessageKey = "TERMS_MESSAGE";
const char* const kTermsLinkStep = "TermsLink";
const char* const kTermsCloseStep = "TermsClosed";
// The screen numbers are the first of a pair: callers pass the number and the one after it, such
// as 42 and 43, and the orientation decides between them.
constexpr int32_t kFriendRequestScreen = 42;
constexpr int32_t kBirthDateScreen = 33;
constexpr int32_t kConnectedScreen = 46;
constexpr int32_t kConnectFailedScreen = 55;
constexpr int32_t kRestartScreen = 48;
constexpr int32_t kMapSceneIndex = 1;
}  // namespace

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::ScreenOrientationMode;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::PaymentKind;
using Game::Data::PurchaseFinishedHandler;
using Game::Services::ProgressManager;
using Game::Services::ScreenKind;
using Game::Services::SettingsManager;
using Game::Services::StoreManager;
using Online::CloudUserRecord;
using Online::UserKind;
using Online::UserRegistry;
using System::String;
using TavixEngine::Application;
using TavixEngine::Object;
using TavixEngine::PlayerPrefs;

// A marker that was never stored reads as -1 and counts as a first run; a stored 0 or more does
// not. The marker is only read here, so asking twice gives the same answer.
bool IsFirstRun()
{
    return PlayerPrefs::GetInt(String::New(kFirstRunMarkerKey), -1) < 0;
}

void ClosingPopup::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
}

// The callback is set after the base's Hide, and the popup is closed from there rather than at
// once. Handlers that want another follow-up call ScreenBase::Hide directly and set their own
// callback.
void ClosingPopup::Hide()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&ClosingPopup::CloseQuietly>(this);
}

// The argument is unused; it is there to fit the callback's signature.
void ClosingPopup::CloseQuietly(AnimatedBehaviour*)
{
    Close(false, nullptr);
}

// The base call already shows the popup, so the lives, the product and the price are filled in
// before the purchase event is subscribed.
void OutOfLivesPopup::OnEnable()
{
    ClosingPopup::OnEnable();
    StoreManager::add_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&OutOfLivesPopup::OnPurchaseFinished>(this));
}

void OutOfLivesPopup::OnDisable()
{
    ScreenBase::OnDisable();
    // The event is static and outlives the popup, so a handler left behind would still be called.
    // The handler is bound anew here, which works because removal goes by method and object.
    StoreManager::remove_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&OutOfLivesPopup::OnPurchaseFinished>(this));
}

// Fills in the widgets before the base's Show. The widgets and the price label are optional; an
// absent one is skipped.
void OutOfLivesPopup::Show()
{
    for (LivesWidget* view : {LivesView, SecondLivesView})
        if (Object::op_Implicit(view))
            view->Refresh();
    // An id set beforehand is kept; the null check has to come before the length is read.
    if (ProductId == nullptr || ProductId->get_Length() == 0)
        ProductId = String::New(kDefaultLivesProductId);
    if (Object::op_Implicit(PriceLabel))
    {
        // A price that is no whole number is shown as it is stored, so that
        // the popup still opens.
        Game::Data::StoreProductRecord* product =
            Deref(StoreManager::get_Instance())->GetProduct(String::New(kDefaultLivesProductId));
        String* price = product != nullptr ? product->PriceText : nullptr;
        const std::string text = price != nullptr ? price->ToUTF8() : std::string();
        char* end = nullptr;
        // The text counts as whole when the parse reaches its end: "12" does, "4.99" stops at the
        // point. Empty text needs its own check, because there the parse also ends on the
        // terminator, with the value 0. The range check matters where long has 64 bits: 3000000000
        // parses but does not fit an int32_t.
        const long value = std::strtol(text.c_str(), &end, 10);
        const bool whole =
            !text.empty() && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
        // The parsed number is written back, so leading zeros or spaces vanish: "007" shows as 7.
        if (whole)
            PriceLabel->set_text(String::New(std::to_string(value).c_str()));
        else
        {
            GameLog::LogError(String::Concat(String::New("Lives price is no whole number: "),
                                             price != nullptr ? price : String::New("none")));
            PriceLabel->set_text(price);
        }
    }
    ScreenBase::Show();
}

// The popup stays open while the store works; OnPurchaseFinished hides it.
void OutOfLivesPopup::OnBuy()
{
    GameLog::Log(kBuyLivesLogText);
    Deref(StoreManager::get_Instance())->Purchase(ProductId, false, false);
}

void OutOfLivesPopup::OnAskFriends()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&OutOfLivesPopup::AskFriends>(this);
}

// Runs after the hide and picks the next screen: the friend request (42 or 43) for a connected
// player, otherwise 44 or 45 for one who is old enough and the birth date (33 or 34) for the rest.
void OutOfLivesPopup::AskFriends(AnimatedBehaviour*)
{
    GameLog::Log(kAskFriendsLogText);
    get_gameObject()->SetActive(false);
    if (Deref(UserRegistry::get_Instance())->IsConnected(UserKind::SocialNetwork))
        return ShowScreenForOrientation(ScreenKind(kFriendRequestScreen),
                                        ScreenKind(kFriendRequestScreen + 1), false, false,
                                        ScreenOrientationMode(0));
    const int32_t portrait =
        Deref(SettingsManager::get_Instance())->get_IsOldEnough() ? 44 : kBirthDateScreen;
    ShowForOrientation(ScreenKind(portrait), ScreenKind(portrait + 1), false);
}

// None of the arguments is read, so any purchase reported while the popup is subscribed hides it.
void OutOfLivesPopup::OnPurchaseFinished(String*, bool, PaymentKind)
{
    Hide();
}

void SocialConnectPopup::OnEnable()
{
    ClosingPopup::OnEnable();
    if (Object::op_Implicit(Spinner))
        Spinner->SetActive(false);
    // Has to start out false: while it is true, Hide and OnConnect do nothing.
    Connecting = false;
    // Combine returns the joined handler, so the result must be assigned back to the static field;
    // handlers of other listeners stay in it.
    UserRegistry::LoggedIn = Online::KindUserHandler::Combine(
        UserRegistry::LoggedIn,
        Online::KindUserHandler::Bind<&SocialConnectPopup::OnLoggedIn>(this));
    UserRegistry::LoginFailed = Online::KindTextHandler::Combine(
        UserRegistry::LoginFailed,
        Online::KindTextHandler::Bind<&SocialConnectPopup::OnLoginFailed>(this));
    UserRegistry::FriendsLoaded = Online::KindUsersHandler::Combine(
        UserRegistry::FriendsLoaded,
        Online::KindUsersHandler::Bind<&SocialConnectPopup::OnFriendsLoaded>(this));
}

// Mirrors the subscriptions in OnEnable one for one. An event added there needs its removal here,
// or the registry goes on calling a disabled popup.
void SocialConnectPopup::OnDisable()
{
    ScreenBase::OnDisable();
    UserRegistry::LoggedIn = Online::KindUserHandler::Remove(
        UserRegistry::LoggedIn,
        Online::KindUserHandler::Bind<&SocialConnectPopup::OnLoggedIn>(this));
    UserRegistry::LoginFailed = Online::KindTextHandler::Remove(
        UserRegistry::LoginFailed,
        Online::KindTextHandler::Bind<&SocialConnectPopup::OnLoginFailed>(this));
    UserRegistry::FriendsLoaded = Online::KindUsersHandler::Remove(
        UserRegistry::FriendsLoaded,
        Online::KindUsersHandler::Bind<&SocialConnectPopup::OnFriendsLoaded>(this));
}

// Ignored while a login is running, so the player cannot dismiss the popup before the registry has
// answered. StopConnecting goes around this by calling the base's Hide.
void SocialConnectPopup::Hide()
{
    if (!Connecting)
        ClosingPopup::Hide();
}

// A second tap during a login is dropped. Without a network the attempt fails at once, and an
// existing connection succeeds at once; neither touches the stored attempt. Otherwise the login
// starts, and the registry's events end it through Succeed or Fail.
void SocialConnectPopup::OnConnect()
{
    if (Connecting)
        return;
    if (Application::get_internetReachability() == 0)
        return Fail();
    UserRegistry* registry = Deref(UserRegistry::get_Instance());
    if (registry->IsConnected(UserKind::SocialNetwork))
        return Succeed();
    PlayerPrefs::SetInt(String::New(ConnectAttemptKey), 1);
    registry->Login(UserKind::SocialNetwork);
    if (Object::op_Implicit(Spinner))
        Spinner->SetActive(true);
    Connecting = true;
}

// Common end of both outcomes. It sets no follow-up itself: the caller must assign
// nextExitCallback afterwards.
void SocialConnectPopup::StopConnecting()
{
    if (Object::op_Implicit(Spinner))
        Spinner->SetActive(false);
    Connecting = false;
    ScreenBase::Hide();
}

void SocialConnectPopup::Succeed()
{
    StopConnecting();
    nextExitCallback =
        AnimatedBehaviourCallback::Bind<&SocialConnectPopup::ShowConnectedAfterHide>(this);
}

void SocialConnectPopup::Fail()
{
    StopConnecting();
    nextExitCallback =
        AnimatedBehaviourCallback::Bind<&SocialConnectPopup::ShowFailedAfterHide>(this);
}

void SocialConnectPopup::ShowFailedAfterHide(AnimatedBehaviour*)
{
    ShowConnectFailed();
}

void SocialConnectPopup::ShowConnectedAfterHide(AnimatedBehaviour*)
{
    ShowConnected();
}

void SocialConnectPopup::ShowConnectFailed()
{
    ShowScreenForOrientation(ScreenKind(kConnectFailedScreen), ScreenKind(kConnectFailedScreen + 1),
                             true, false, ScreenOrientationMode(0));
}

void SocialConnectPopup::ShowConnected()
{
    ShowScreenForOrientation(ScreenKind(kConnectedScreen), ScreenKind(kConnectedScreen + 1), true,
                             false, ScreenOrientationMode(0));
}

// Keeps the user and grants the connection reward once. The popup stays open, because it is the
// arrival of the friends that completes the connection.
void SocialConnectPopup::OnLoggedIn(UserKind kind, CloudUserRecord* user)
{
    LoggedInUser = user;
    String* key = String::New(RewardGivenKey);
    // A missing marker reads as -1, so the first login passes and gets the coins. Once the marker
    // is 1, later logins end here, with the user already updated.
    if (PlayerPrefs::GetInt(key, -1) > 0)
        return;
    ProgressManager* progress = Deref(ProgressManager::get_Instance());
    progress->AddCoins(kSocialConnectReward, false);
    // The report takes texts, so the kind goes out as its number and the reward as decimal digits.
    Game::Services::ServiceRegistry::StoreReports::ReportGrant(
        String::New(std::to_string(int32_t(kind)).c_str()),
        String::New(std::to_string(kSocialConnectReward).c_str()));
    PlayerPrefs::SetInt(key, 1);
    Deref(progress->GetSaveRecord())->FlagE = true;
}

void SocialConnectPopup::OnLoginFailed(UserKind, String*)
{
    // Takes back the mark OnConnect made before the login.
    PlayerPrefs::SetInt(String::New(ConnectAttemptKey), 0);
    Fail();
}

// The last step of a login that worked; the friends themselves are not used here.
void SocialConnectPopup::OnFriendsLoaded(UserKind, Online::UserList*)
{
    Succeed();
}

void ConnectedPopup::OnButton()
{
    ScreenBase::Hide();
    // On the map the level is restarted at once; in any other scene the popup just closes after
    // its hide.
    if (Application::get_loadedLevel() == kMapSceneIndex)
    {
        // The popup is closed right here, so no callback from an earlier hide may remain to close
        // it again.
        nextExitCallback = nullptr;
        Close(true, nullptr);
        Deref(Game::Services::SceneTransitionManager::get_Instance())->RestartLevel();
        return;
    }
    nextExitCallback = AnimatedBehaviourCallback::Bind<&ClosingPopup::CloseQuietly>(this);
}

void LogoutPopup::OnLogout()
{
    Deref(UserRegistry::get_Instance())->Disconnect(UserKind::SocialNetwork);
    // When asked for, logging out also switches restricted mode on and forgets the birth date, so
    // the stored age no longer applies.
    if (RestrictAfterLogout)
    {
        Deref(SettingsManager::get_Instance())->SetRestrictedMode(true);
        SettingsManager::ClearBirthDate();
    }
    // Cleared on both paths, so that the next logout does not restrict the player unless it is
    // asked for again.
    RestrictAfterLogout = false;
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&LogoutPopup::CloseAllAndRestart>(this);
}

// Closes first and then opens the restart screen, whose own Hide restarts the level.
void LogoutPopup::CloseAllAndRestart(AnimatedBehaviour*)
{
    Close(true, nullptr);
    ShowRestart();
}

void LogoutPopup::ShowRestart()
{
    ShowScreenForOrientation(ScreenKind(kRestartScreen), ScreenKind(kRestartScreen + 1), false,
                             false, ScreenOrientationMode(0));
}

// Restarts straight away instead of waiting in nextExitCallback, so dismissing the popup in any
// way that calls Hide restarts the level.
void RestartPopup::Hide()
{
    ScreenBase::Hide();
    Deref(Game::Services::SceneTransitionManager::get_Instance())->RestartLevel();
}

void TermsConsentPopup::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
    WriteMessage();
}

void TermsConsentPopup::WriteMessage()
{
    if (Object::op_Implicit(MessageLabel))
        MessageLabel->set_text(LocalizedOrKey(String::New(kTermsMessageKey)));
}

// The message is written again at each change of orientation, before the base handles the change.
void TermsConsentPopup::OnOrientationChanged(ScreenOrientationMode mode)
{
    WriteMessage();
    ScreenBase::OnOrientationChanged(mode);
}

// Sends the end of the hide to OnClosed, which decides between the birth date screen and closing.
void TermsConsentPopup::Hide()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&TermsConsentPopup::OnClosed>(this);
}

// The step is reported during the first run only, while the page opens on every tap.
void TermsConsentPopup::OnLink()
{
    if (IsFirstRun())
        Game::Services::ServiceRegistry::GeneralReports::ReportStep(String::New(kTermsLinkStep));
    Application::OpenURL(String::New(kTermsUrl));
}

// Stores 1 for consent and -1 for refusal, so that a refusal is not the 0 of an unset number, and
// copies the answer to the save record. Consent goes on through Hide; refusal saves the record and
// quits, so it never reaches OnClosed from here.
void TermsConsentPopup::Answer(bool accept)
{
    PlayerPrefs::SetInt(String::New(ConsentKey), accept ? 1 : -1);
    ProgressManager* progress = Deref(ProgressManager::get_Instance());
    Deref(progress->GetSaveRecord())->FlagD = accept;
    if (accept)
        return Hide();
    // The refusal is stored in the record too, so that a record saved
    // earlier with consent does not bring it back on the next start.
    progress->Save(false);
    Application::Quit();
}

// The first-run step is reported on both paths. Close is called here only when no birth date
// screen follows.
void TermsConsentPopup::OnClosed(AnimatedBehaviour*)
{
    if (ContinueToBirthDate)
        ShowForOrientation(ScreenKind(kBirthDateScreen), ScreenKind(kBirthDateScreen + 1), true);
    if (IsFirstRun())
        Game::Services::ServiceRegistry::GeneralReports::ReportStep(String::New(kTermsCloseStep));
    if (!ContinueToBirthDate)
        Close(true, nullptr);
}
}  // namespace Game::Screens

// The registrations tie a C++ class to its managed name and member list; a class with nothing to
// list passes TAVIX_NO_MEMBERS.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ClosingPopup, "Game.Screens", "Game.Screens",
                                 "ClosingPopup", CLOSING_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::OutOfLivesPopup, "Game.Screens", "Game.Screens",
                                 "OutOfLivesPopup", OUT_OF_LIVES_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::SocialConnectPopup, "Game.Screens", "Game.Screens",
                                 "SocialConnectPopup", SOCIAL_CONNECT_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ConnectedPopup, "Game.Screens", "Game.Screens",
                                 "ConnectedPopup", CONNECTED_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ConnectFailedPopup, "Game.Screens", "Game.Screens",
                                 "ConnectFailedPopup", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LogoutPopup, "Game.Screens", "Game.Screens",
                                 "LogoutPopup", LOGOUT_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::RestartPopup, "Game.Screens", "Game.Screens",
                                 "RestartPopup", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TermsConsentPopup, "Game.Screens", "Game.Screens",
                                 "TermsConsentPopup", TERMS_CONSENT_POPUP_MEMBERS);
