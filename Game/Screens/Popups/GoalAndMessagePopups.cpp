/*
 * Holds small screens that mostly act in two steps: a hide is started, and a callback bound to its
 * end does the real work and closes. GoalBanner stops play and input while it shows and gives both
 * back in that last step. The two friend pickers send from it, so their lists must still be there
 * when the hide ends. MessagePopup instead shows a static text that has to be set before it opens.
 */
#include "Game/Screens/Popups/GoalAndMessagePopups.h"

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Online/Users/UserLists.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Widgets/FriendLists.h"
#include "Game/Services/LevelController.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/Toggle.h"

namespace Game::Screens
{
using System::String;

const char* const kGoalBannerDismissWarning = "Goal banner: it cannot be dismissed";
// Invoke finds its target by this text, so it must match the method HideBanner and its entry in
// GOAL_BANNER_MEMBERS.
const char* const kGoalBannerHideName = "HideBanner";
// One text shared by all showings: a later setter replaces it, and it stays after the popup
// closes.
String* MessagePopup::Message = nullptr;

namespace
{
const char* const kRefreshMessage = "Refresh";
}

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::Live;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;

void GoalBanner::ctor()
{
    ScreenBase::ctor();
    AutoHideDelay = kGoalBannerDelay;
}

void GoalBanner::Start()
{
    // The widget is known only as a plain behaviour, so it is told by message name;
    // DontRequireReceiver allows for one that has no such method.
    if (Live(GoalWidget))
        GoalWidget->get_gameObject()->SendMessage(
            String::New(kRefreshMessage), nullptr,
            TavixEngine::SendMessageOptions::DontRequireReceiver);
}

void GoalBanner::Show()
{
    ScreenBase::Show();
    // This pause and the lock below are undone only in ResumeStep, so each showing has to reach it
    // through Hide.
    Deref(Game::Services::LevelController::get_Instance())->Pause(nullptr);
    Deref(Game::Board::GestureRouter::get_Instance())->Lock();
    OnShowFinished(this);
    if (Live(TimeLimitObject))
    {
        Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
        // Without a live controller, or with a limit of another kind, the level counts as untimed
        // and the object is switched off.
        const bool timed =
            Live(controller) && As<Game::Board::TimeLimit>(controller->get_Limit()) != nullptr;
        TimeLimitObject->SetActive(timed);
    }
    // AutoHideDelay starts as kGoalBannerDelay, so the banner begins to hide after 2 seconds
    // unless the field has been changed.
    Invoke(String::New(kGoalBannerHideName), AutoHideDelay);
}

void GoalBanner::Hide()
{
    ScreenBase::Hide();
    // Play and input come back only after the banner has gone, not while it is still leaving.
    nextExitCallback = AnimatedBehaviourCallback::Bind<&GoalBanner::ResumeStep>(this);
}

void GoalBanner::ResumeStep(AnimatedBehaviour*)
{
    Game::Services::LevelController::Resume(nullptr);
    Deref(Game::Board::GestureRouter::get_Instance())->Unlock();
    Close(true, nullptr);
}

void GoalBanner::OnScreenOpenChanged(bool)
{
    // Neither the base nor Hide is called, so the banner stays until its delayed hide.
    GameLog::LogWarning(kGoalBannerDismissWarning);
}

void FriendSelectPopupA::Show()
{
    if (Live(FriendList))
        FriendList->Refresh();
    ScreenBase::Show();
}

void FriendSelectPopupA::OnSelectAllChanged()
{
    if (Live(FriendList) && Live(SelectAllToggle))
        FriendList->SetAllSelected(SelectAllToggle->get_isOn());
}

void FriendSelectPopupA::OnSend()
{
    // The sending waits for the end of the hide, and SendAndClose reads the selection only then.
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&FriendSelectPopupA::SendAndClose>(this);
}

void FriendSelectPopupA::SendAndClose(AnimatedBehaviour*)
{
    if (Live(FriendList))
        FriendList->SendToSelected();
    Close(true, nullptr);
}

void FriendSelectPopupB::Show()
{
    if (Live(FriendList))
        FriendList->Refresh();
    ScreenBase::Show();
}

void FriendSelectPopupB::OnSelectAllChanged()
{
    if (Live(FriendList) && Live(SelectAllToggle))
        FriendList->SetAllSelected(SelectAllToggle->get_isOn());
}

void FriendSelectPopupB::OnSend()
{
    // The base's hide is called directly, because this popup's own hide closes it without sending.
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&FriendSelectPopupB::SendAndClose>(this);
}

void FriendSelectPopupB::SendAndClose(AnimatedBehaviour*)
{
    // This list invites its selected users, where FriendSelectPopupA sends to them; if the list is
    // gone the popup still closes.
    if (Live(FriendList))
        FriendList->InviteSelected();
    Close(false, nullptr);
}

void MessagePopup::OnEnable()
{
    Show();
}

void MessagePopup::Show()
{
    ScreenBase::Show();
    // The label is filled on each show, so a text set while the popup is open appears at the next
    // one.
    if (Live(MessageLabel))
        MessageLabel->set_text(Message);
}

void MessagePopup::SetMessageKey(String* key)
{
    // The text is looked up when the key is set, not when the popup shows, so a later change of
    // language doesn't alter it.
    String* text = Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(key);
    Message = text != nullptr ? text : key;
}

void PlainPopupA::OnButton()
{
    Deref(Online::UserRegistry::get_Instance())->GetLocalUser(Online::UserKind::SocialNetwork);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::GoalBanner, "Game.Screens", "Game.Screens",
                                 "GoalBanner", GOAL_BANNER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendSelectPopupA, "Game.Screens", "Game.Screens",
                                 "FriendSelectPopupA", FRIEND_SELECT_POPUP_A_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendSelectPopupB, "Game.Screens", "Game.Screens",
                                 "FriendSelectPopupB", FRIEND_SELECT_POPUP_B_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::MessagePopup, "Game.Screens", "Game.Screens",
                                 "MessagePopup", MESSAGE_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PlainPopupA, "Game.Screens", "Game.Screens",
                                 "PlainPopupA", PLAIN_POPUP_A_MEMBERS);

// This class and PlainPopupC add no members of their own; what they do comes from ShownOnEnable.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PlainPopupB, "Game.Screens", "Game.Screens",
                                 "PlainPopupB", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PlainPopupC, "Game.Screens", "Game.Screens",
                                 "PlainPopupC", TAVIX_NO_MEMBERS);
