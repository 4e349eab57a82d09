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
#include "Platform/Kits/Localisation/LanguageManager.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/UI/Text.h"
#include "Runtime/UI/Toggle.h"

namespace Game::Screens
{
using System::String;

const char* const kGoalBannerDismissWarning = "Goal banner: it cannot be dismissed";
const char* const kGoalBannerHideName = "HideBanner";
String* MessagePopup::Message = nullptr;

namespace
{
const char* const kRefreshMessage = "Refresh";
}

using Puzzle::AnimatedBehaviour;
using Puzzle::AnimatedBehaviourCallback;
using Puzzle::Deref;
using Puzzle::GameLog;
using Puzzle::Live;

void GoalBanner::ctor()
{
    ScreenBase::ctor();
    AutoHideDelay = kGoalBannerDelay;
}

void GoalBanner::Start()
{
    if (Live(GoalWidget))
        GoalWidget->get_gameObject()->SendMessage(
            String::New(kRefreshMessage), nullptr,
            TavixEngine::SendMessageOptions::DontRequireReceiver);
}

void GoalBanner::Show()
{
    ScreenBase::Show();
    Deref(Puzzle::LevelController::get_Instance())->Pause(nullptr);
    Deref(Puzzle::GestureRouter::get_Instance())->Lock();
    OnShowFinished(this);
    if (Live(TimeLimitObject))
    {
        Puzzle::SwapController* controller = Puzzle::SwapController::get_Instance();
        const bool timed =
            Live(controller) && As<Puzzle::TimeLimit>(controller->get_Limit()) != nullptr;
        TimeLimitObject->SetActive(timed);
    }
    Invoke(String::New(kGoalBannerHideName), AutoHideDelay);
}

void GoalBanner::Hide()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&GoalBanner::ResumeStep>(this);
}

void GoalBanner::ResumeStep(AnimatedBehaviour*)
{
    Puzzle::LevelController::Resume(nullptr);
    Deref(Puzzle::GestureRouter::get_Instance())->Unlock();
    Close(true, nullptr);
}

void GoalBanner::OnScreenOpenChanged(bool)
{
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
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&FriendSelectPopupB::SendAndClose>(this);
}

void FriendSelectPopupB::SendAndClose(AnimatedBehaviour*)
{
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
    if (Live(MessageLabel))
        MessageLabel->set_text(Message);
}

void MessagePopup::SetMessageKey(String* key)
{
    String* text = Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(key);
    Message = text != nullptr ? text : key;
}

void PlainPopupA::OnButton()
{
    Deref(Online::UserRegistry::get_Instance())->GetLocalUser(Online::UserKind::SocialNetwork);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::GoalBanner, "Game.Screens", "Game.Screens",
                             "GoalBanner")
{
    using S = Game::Screens::GoalBanner;
    b.Field("AutoHideDelay", &S::AutoHideDelay);
    b.Field("TimeLimitObject", &S::TimeLimitObject);
    b.Field("GoalWidget", &S::GoalWidget);
    b.Method(".ctor", &S::ctor);
    b.Method("Start", &S::Start);
    b.Method("HideBanner", &S::HideBanner);
    b.Method("ResumeStep", &S::ResumeStep);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::FriendSelectPopupA, "Game.Screens", "Game.Screens",
                             "FriendSelectPopupA")
{
    using S = Game::Screens::FriendSelectPopupA;
    b.Field("FriendList", &S::FriendList);
    b.Field("SelectAllToggle", &S::SelectAllToggle);
    b.Method("OnSelectAllChanged", &S::OnSelectAllChanged);
    b.Method("OnSend", &S::OnSend);
    b.Method("SendAndClose", &S::SendAndClose);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::FriendSelectPopupB, "Game.Screens", "Game.Screens",
                             "FriendSelectPopupB")
{
    using S = Game::Screens::FriendSelectPopupB;
    b.Field("FriendList", &S::FriendList);
    b.Field("SelectAllToggle", &S::SelectAllToggle);
    b.Method("OnSelectAllChanged", &S::OnSelectAllChanged);
    b.Method("OnSend", &S::OnSend);
    b.Method("SendAndClose", &S::SendAndClose);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::MessagePopup, "Game.Screens", "Game.Screens",
                             "MessagePopup")
{
    using S = Game::Screens::MessagePopup;
    b.Field("MessageLabel", &S::MessageLabel);
    b.StaticField("Message", &S::Message);
    b.Method("OnClose", &S::OnClose);
    b.Method("SetMessage", &S::SetMessage);
    b.Method("SetMessageKey", &S::SetMessageKey);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::PlainPopupA, "Game.Screens", "Game.Screens",
                             "PlainPopupA")
{
    b.Method("OnButton", &Game::Screens::PlainPopupA::OnButton);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::PlainPopupB, "Game.Screens", "Game.Screens",
                             "PlainPopupB")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::PlainPopupC, "Game.Screens", "Game.Screens",
                             "PlainPopupC")
{
}
