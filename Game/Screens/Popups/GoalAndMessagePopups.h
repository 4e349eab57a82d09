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
    void ResumeStep(Puzzle::AnimatedBehaviour* behaviour);
    // The back key: a warning only.
    void OnScreenOpenChanged(bool open) override;

    float AutoHideDelay;
    TavixEngine::GameObject* TimeLimitObject;
    // A widget on the banner that refreshes itself when told "Refresh".
    TavixEngine::MonoBehaviour* GoalWidget;
};

class FriendSelectPopupA : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(FriendSelectPopupA, ShownOnEnable)
    TAVIX_SCREEN_PAIR(50)

    // The friend list built again, then the base's.
    void Show() override;
    void OnSelectAllChanged();
    // Hidden; then sent and every screen closed.
    void OnSend();
    void SendAndClose(Puzzle::AnimatedBehaviour* behaviour);

    FriendPickerList* FriendList;
    TavixEngine::UI::Toggle* SelectAllToggle;
};

// Its hide closes it alone, without sending.
class FriendSelectPopupB : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(FriendSelectPopupB, ClosingPopup)
    TAVIX_SCREEN_PAIR(53)

    void Show() override;
    void OnSelectAllChanged();
    // Hidden; then sent and closed alone.
    void OnSend();
    void SendAndClose(Puzzle::AnimatedBehaviour* behaviour);

    Online::UserListView* FriendList;
    TavixEngine::UI::Toggle* SelectAllToggle;
};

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

    TavixEngine::UI::Text* MessageLabel;
    static System::String* Message;
};

// Popups that only show themselves when enabled.
class PlainPopupA : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(PlainPopupA, ShownOnEnable)

    // Asks the registry for the player's record and leaves it.
    void OnButton();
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
