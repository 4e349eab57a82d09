#pragma once
// The account popups: OutOfLivesPopup (11/12: buy lives or ask friends),
// SocialConnectPopup (44/45: the social login with a one-time reward),
// ConnectedPopup (46/47), ConnectFailedPopup (55/56), LogoutPopup (57/58),
// RestartPopup (48/49: any hide reloads the scene) and TermsConsentPopup
// (66/67: the terms accepted or declined).

#include <cstdint>

#include "Game/Online/Users/UserRecords.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/StoreManager.h"

namespace TavixEngine
{
class GameObject;
namespace UI
{
class Text;
}
}  // namespace TavixEngine

namespace Game::Screens
{
class LivesWidget;

// The first-run marker that other first-run code writes (-1 until then).
extern const char* const kFirstRunMarkerKey;
extern const char* const kDefaultLivesProductId;
// The terms the consent popup and the settings screen link to.
extern const char* const kTermsUrl;
constexpr int32_t kSocialConnectReward = 10;

// Whether first-run steps are still reported (the marker below 0).
bool IsFirstRun();

#define CLOSING_POPUP_MEMBERS(X) X(Method, CloseQuietly)

// A screen whose hide ends in ScreenBase::Close (false, none).
class ClosingPopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(ClosingPopup, Game::Services::ScreenBase)

    // The base's, then Show.
    void OnEnable() override;
    void Hide() override;
    void CloseQuietly(Game::Data::AnimatedBehaviour* behaviour);

    TAVIX_MANAGED_MEMBERS(CLOSING_POPUP_MEMBERS)
};

#define TAVIX_SCREEN_PAIR(portrait)                                                                \
    Game::Services::ScreenKind GetPortraitIndex() override                                         \
    {                                                                                              \
        return Game::Services::ScreenKind(portrait);                                               \
    }                                                                                              \
    Game::Services::ScreenKind GetLandscapeIndex() override                                        \
    {                                                                                              \
        return Game::Services::ScreenKind((portrait) + 1);                                         \
    }

#define OUT_OF_LIVES_POPUP_MEMBERS(X)                                                              \
    X(Field, LivesWidget*, LivesView, kScriptingFieldPublic)                                       \
    X(Field, LivesWidget*, SecondLivesView, kScriptingFieldPublic)                                 \
    X(Field, System::String*, ProductId, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::UI::Text*, PriceLabel, kScriptingFieldPublic)                            \
    X(Methods, OnBuy, OnAskFriends, AskFriends, OnPurchaseFinished)

class OutOfLivesPopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(OutOfLivesPopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(11)

    // The base's, Show, the purchase handler.
    void OnEnable() override;
    void OnDisable() override;
    // The lives views, the product id, the default product's price, then the base's.
    void Show() override;
    void OnBuy();
    void OnAskFriends();
    // Friend requests when connected, else the connection or the birth date.
    void AskFriends(Game::Data::AnimatedBehaviour* behaviour);
    void OnPurchaseFinished(System::String* productId, bool success,
                            Game::Data::PaymentKind payment);

    TAVIX_MANAGED_MEMBERS(OUT_OF_LIVES_POPUP_MEMBERS)
};

#define SOCIAL_CONNECT_POPUP_MEMBERS(X)                                                            \
    X(Field, TavixEngine::GameObject*, Spinner, kScriptingFieldPublic)                             \
    X(Field, bool, Connecting, kScriptingFieldPublic)                                              \
    X(Field, Online::CloudUserRecord*, LoggedInUser, kScriptingFieldPublic)                        \
    X(Methods, OnConnect, OnLoggedIn, OnLoginFailed, OnFriendsLoaded, ShowConnectFailed,           \
      ShowConnected, ShowFailedAfterHide, ShowConnectedAfterHide)

class SocialConnectPopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(SocialConnectPopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(44)

    // The base's, Show, the spinner hidden, the three registry handlers.
    void OnEnable() override;
    void OnDisable() override;
    // Nothing while connecting.
    void Hide() override;

    void OnConnect();
    void OnLoggedIn(Online::UserKind kind, Online::CloudUserRecord* user);
    void OnLoginFailed(Online::UserKind kind, System::String* text);
    void OnFriendsLoaded(Online::UserKind kind, Online::UserList* users);
    void ShowConnectFailed();
    void ShowConnected();
    void ShowFailedAfterHide(Game::Data::AnimatedBehaviour* behaviour);
    void ShowConnectedAfterHide(Game::Data::AnimatedBehaviour* behaviour);

    static const char* const ConnectAttemptKey;
    static const char* const RewardGivenKey;

    TAVIX_MANAGED_MEMBERS(SOCIAL_CONNECT_POPUP_MEMBERS)

private:
    void Succeed();
    void Fail();
    void StopConnecting();
};

#define CONNECTED_POPUP_MEMBERS(X) X(Method, OnButton)

class ConnectedPopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(ConnectedPopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(46)

    // In scene 1 every screen closed and the scene reloaded; else a close.
    void OnButton();

    TAVIX_MANAGED_MEMBERS(CONNECTED_POPUP_MEMBERS)
};

class ConnectFailedPopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(ConnectFailedPopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(55)
};

#define LOGOUT_POPUP_MEMBERS(X)                                                                    \
    X(Static, bool, RestrictAfterLogout, kScriptingFieldPublic)                                    \
    X(Methods, OnLogout, ShowRestart, CloseAllAndRestart, EmptyHook)

class LogoutPopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(LogoutPopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(57)

    // Logs out (with the flag: restricted, birth date forgotten), then restart.
    void OnLogout();
    void ShowRestart();
    void CloseAllAndRestart(Game::Data::AnimatedBehaviour* behaviour);
    void EmptyHook() {}

    TAVIX_MANAGED_MEMBERS(LOGOUT_POPUP_MEMBERS)
};

class RestartPopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(RestartPopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(48)

    // The base's, then the scene reloaded.
    void Hide() override;
};

#define TERMS_CONSENT_POPUP_MEMBERS(X)                                                             \
    X(Field, TavixEngine::UI::Text*, MessageLabel, kScriptingFieldPublic)                          \
    X(Static, bool, ContinueToBirthDate, kScriptingFieldPublic)                                    \
    X(Methods, OnLink, Answer, OnClosed)

class TermsConsentPopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(TermsConsentPopup, Game::Services::ScreenBase)
    TAVIX_SCREEN_PAIR(66)

    // The base's, Show, the message.
    void OnEnable() override;
    // The message again, then the base's.
    void OnOrientationChanged(Game::Board::ScreenOrientationMode mode) override;
    void Hide() override;
    void OnLink();
    // Accept: stored, hidden. Decline: stored, the record saved, the game quits.
    void Answer(bool accept);
    void OnClosed(Game::Data::AnimatedBehaviour* behaviour);

    static const char* const ConsentKey;

    TAVIX_MANAGED_MEMBERS(TERMS_CONSENT_POPUP_MEMBERS)

private:
    void WriteMessage();
};
}  // namespace Game::Screens
