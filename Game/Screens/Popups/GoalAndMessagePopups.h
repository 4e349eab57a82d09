#pragma once
// Small screens: GoalBanner (1/2), which opens every level with play paused
// and input locked and hides itself after its delay; the friend selection
// popups FriendSelectPopupA (50/51, a friend picker) and FriendSelectPopupB
// (53/54, a user list), which send to the selected friends; MessagePopup
// (78), which shows the text its opener stored; and PlainPopupA, B and C,
// whose content is all in their prefabs.

#include "Game/Screens/Popups/AccountPopups.h"
#include "Game/Screens/Popups/SmallPopups.h"

namespace TavixEngine::UI
{
class Toggle;
}

namespace Game::Online
{
class UserListView;
}

namespace Game::Screens
{
class FriendPickerList;

// The banner's warning when asked to go, and the name of its delayed hide.
extern const char* const kGoalBannerDismissWarning;
extern const char* const kGoalBannerHideName;
constexpr float kGoalBannerDelay = 2.0f;

#define GOAL_BANNER_MEMBERS(X)                                                                     \
    X(Field, float, AutoHideDelay, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::GameObject*, TimeLimitObject, kScriptingFieldPublic)                     \
    /* A widget on the banner that refreshes itself when told "Refresh". */                        \
    X(Field, TavixEngine::MonoBehaviour*, GoalWidget, kScriptingFieldPublic)                       \
    X(Constructor)                                                                                 \
    X(Methods, Start, HideBanner, ResumeStep)

class GoalBanner : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(GoalBanner, ShownOnEnable)
    TAVIX_SCREEN_PAIR(1)

    void ctor();
    // The goal widget refreshed.
    void Start();
    // The base's; play paused, input locked, the animator let go at once,
    // the time-limit object for a timed level, the hide after AutoHideDelay.
    void Show() override;
    // The delayed call's target.
    void HideBanner() { Hide(); }
    // The base's; once hidden, the resume step.
    void Hide() override;
    // Play resumed, input unlocked, every screen closed.
    void ResumeStep(Game::Data::AnimatedBehaviour* behaviour);
    // The back key: a warning only.
    void OnScreenOpenChanged(bool open) override;

    TAVIX_MANAGED_MEMBERS(GOAL_BANNER_MEMBERS)
};

#define FRIEND_SELECT_POPUP_A_MEMBERS(X)                                                           \
    X(Field, FriendPickerList*, FriendList, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::UI::Toggle*, SelectAllToggle, kScriptingFieldPublic)                     \
    X(Methods, OnSelectAllChanged, OnSend, SendAndClose)

class FriendSelectPopupA : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(FriendSelectPopupA, ShownOnEnable)
    TAVIX_SCREEN_PAIR(50)

    // The friend list built again, then the base's.
    void Show() override;
    void OnSelectAllChanged();
    // Hidden; then sent and every screen closed.
    void OnSend();
    void SendAndClose(Game::Data::AnimatedBehaviour* behaviour);

    TAVIX_MANAGED_MEMBERS(FRIEND_SELECT_POPUP_A_MEMBERS)
};

#define FRIEND_SELECT_POPUP_B_MEMBERS(X)                                                           \
    X(Field, Online::UserListView*, FriendList, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Toggle*, SelectAllToggle, kScriptingFieldPublic)                     \
    X(Methods, OnSelectAllChanged, OnSend, SendAndClose)

// Its hide closes it alone, without sending.
class FriendSelectPopupB : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(FriendSelectPopupB, ClosingPopup)
    TAVIX_SCREEN_PAIR(53)

    void Show() override;
    void OnSelectAllChanged();
    // Hidden; then sent and closed alone.
    void OnSend();
    void SendAndClose(Game::Data::AnimatedBehaviour* behaviour);

    TAVIX_MANAGED_MEMBERS(FRIEND_SELECT_POPUP_B_MEMBERS)
};

#define MESSAGE_POPUP_MEMBERS(X)                                                                   \
    X(Field, TavixEngine::UI::Text*, MessageLabel, kScriptingFieldPublic)                          \
    X(Static, System::String*, Message, kScriptingFieldPublic)                                     \
    X(Methods, OnClose, SetMessage, SetMessageKey)

// Its hide closes it alone.
class MessagePopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(MessagePopup, ClosingPopup)

    // Show alone: the popup hooks no screen events and plays no sound.
    void OnEnable() override;
    // The base's, then the label shows Message.
    void Show() override;
    void OnClose() { Close(false, nullptr); }

    static void SetMessage(System::String* text) { Message = text; }
    // The key's text in the current language (the key when it has none).
    static void SetMessageKey(System::String* key);

    TAVIX_MANAGED_MEMBERS(MESSAGE_POPUP_MEMBERS)
};

#define PLAIN_POPUP_A_MEMBERS(X) X(Method, OnButton)

// Popups that only show themselves when enabled.
class PlainPopupA : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(PlainPopupA, ShownOnEnable)

    // Asks the registry for the player's record and leaves it.
    void OnButton();

    TAVIX_MANAGED_MEMBERS(PLAIN_POPUP_A_MEMBERS)
};

class PlainPopupB : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(PlainPopupB, ShownOnEnable)
};

class PlainPopupC : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(PlainPopupC, ShownOnEnable)
};
}  // namespace Game::Screens
