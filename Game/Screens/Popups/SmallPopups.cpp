/*
 * Holds a set of small popups, most of which show themselves when enabled and end by a timer or a
 * tap. The timed ones hand a method name and a delay to Invoke, so closing happens in a later call
 * and not in Show. DelayedNoticePopup chains show, hide, exit callback and result screen.
 * LoadingBarPopup and TimedOverlay count in Update instead, and TimedOverlay does its own showing
 * and hiding by switching its object on and off.
 */
#include "Game/Screens/Popups/SmallPopups.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/ServiceRegistry.h"
#include "Game/Services/TimedRewardManager.h"
#include "Game/Services/UIRoot.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
// The method names here are looked up by Invoke at run time, so renaming such a method means
// changing its text too.
const char* const kCloseAfterDelayMethod = "CloseAfterDelay";
const char* const kNoticeHideMethod = "HideNotice";
const char* const kNoticeResultMethod = "ShowResult";
const char* const kNoticeWarning = "The notice popup was told to warn";
const char* const kHintHideMethod = "HideHint";
const char* const kRewardLabelFormat = "You got {0}!";
const char* const kLinkPopupUrl = "https://tavix.example/news";

using Game::Board::Deref;
using Game::Board::Live;
using Game::Board::ScreenOrientationMode;
using Game::Data::AnimatedBehaviourCallback;
using Game::Services::ScreenKind;
using System::String;

namespace
{
constexpr float kRewardCloseDelay = 4.6f;
constexpr float kNoticeResultDelay = 0.3f;
constexpr float kHintHideDelay = 1.0f;
constexpr float kFillStep = 0.01f;
constexpr int32_t kResultScreen = 13;
}  // namespace

void ShownOnEnable::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
}

void RewardChestPopup::Show()
{
    // Opens the choice again for this showing; OnChest closes it at the first tap.
    chosen = false;
    ScreenBase::Show();
}

void RewardChestPopup::OnChest(int32_t chest)
{
    // One choice a showing: each further tap would claim another reward.
    if (chosen)
        return;
    // Set before any other work, so even a tap that brings no reward uses up the choice.
    chosen = true;
    TavixEngine::Sprite* sprite =
        ChestSprites != nullptr && chest >= 0 && chest < ChestSprites->get_Length()
            ? (*ChestSprites)[chest]
            : nullptr;
    if (Live(sprite) && Live(ChestImage))
        ChestImage->set_overrideSprite(sprite);
    if (Live(ChestAnimator))
        ChestAnimator->SetTrigger(String::New(Game::Services::kScreenHideTrigger));
    Game::Services::TimedRewardManager* rewards =
        Deref(Game::Services::TimedRewardManager::get_Instance());
    Game::Data::StoreProductRecord* reward = rewards->ClaimReward();
    // Without a reward there is nothing to report.
    if (reward == nullptr)
        return;
    Game::Services::ServiceRegistry::ReportRewardClaim(reward);
    // Null when the attached object is not a sprite; the picture and the text are then both left
    // out, but the popup still closes and the claim still counts.
    auto* picture = As<TavixEngine::Sprite>(reward->AttachedObject);
    if (reward->DisplayText != nullptr && Live(picture))
    {
        if (Live(RewardImage))
            RewardImage->set_overrideSprite(picture);
        if (Live(RewardLabel))
        {
            auto* args = System::ArrayOf<System::Object*>::New(1);
            (*args)[0] = reward->DisplayText;
            // The reward's text takes the place of {0}: "50 coins" would read "You got 50 coins!".
            RewardLabel->set_text(
                TavixEngine::ApiString::Format(String::New(kRewardLabelFormat), args));
        }
    }
    Invoke(String::New(kCloseAfterDelayMethod), kRewardCloseDelay);
    rewards->SetLastClaimTime(System::DateTime::get_Now());
}

void DelayedNoticePopup::ctor()
{
    ScreenBase::ctor();
    // Set after the base's constructor, as the default wait in seconds before the notice hides.
    Delay = 3.0f;
}

void DelayedNoticePopup::OnEnable()
{
    Show();
    ScreenBase::OnEnable();
}

void DelayedNoticePopup::Show()
{
    ScreenBase::Show();
    // The prefab is instantiated once and the copy reused by later showings, as long as it is
    // alive.
    if (!Live(Instance) && Live(Prefab))
        Instance = TavixEngine::Object::Instantiate(Prefab);
    Invoke(String::New(kNoticeHideMethod), Delay);
}

// The result screen waits for the end of the hide and then for another 0.3 seconds. The callback
// is assigned after the base's Hide, so it is the one that stands.
void DelayedNoticePopup::Hide()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&DelayedNoticePopup::ResultAfterHide>(this);
}

void DelayedNoticePopup::ResultAfterHide(Game::Data::AnimatedBehaviour*)
{
    Invoke(String::New(kNoticeResultMethod), kNoticeResultDelay);
}

// Opens 13 in portrait or 14 in landscape.
void DelayedNoticePopup::ShowResult()
{
    ShowScreenForOrientation(ScreenKind(kResultScreen), ScreenKind(kResultScreen + 1), true, false,
                             ScreenOrientationMode(0));
}

void DelayedNoticePopup::LogNotice()
{
    Game::Board::GameLog::LogWarning(kNoticeWarning);
}

void AutoClosePopup::ctor()
{
    ScreenBase::ctor();
    Delay = 3.0f;
}

void AutoClosePopup::OnEnable()
{
    Show();
    ScreenBase::OnEnable();
}

void AutoClosePopup::Show()
{
    ScreenBase::Show();
    // Unlike the notice above, this goes straight to closing, with no result screen to follow.
    Invoke(String::New(kCloseAfterDelayMethod), Delay);
}

// Shows nothing for a key that has no entry. The search runs through the whole list, so if a key
// occurs twice the later picture stands.
void HintPopup::ShowHint(String* key)
{
    if (Pictures == nullptr || Pictures->Entries == nullptr)
        return;
    for (int32_t i = 0; i < Pictures->Entries->get_Length(); ++i)
    {
        Game::Data::NamedPicture* entry = (*Pictures->Entries)[i];
        if (entry == nullptr || entry->Key == nullptr || !entry->Key->Equals(key))
            continue;
        if (Live(PictureImage))
        {
            PictureImage->get_gameObject()->SetActive(true);
            PictureImage->set_overrideSprite(entry->GetPicture());
        }
        ScreenBase::Show();
        Invoke(String::New(kHintHideMethod), kHintHideDelay);
    }
}

void LoadingBarPopup::OnEnable()
{
    ScreenBase::OnEnable();
    // Starts from empty at each enable, or a bar filled by an earlier showing would count as
    // finished at once.
    if (Live(FillBar))
        FillBar->set_fillFraction(0.0f);
}

void LoadingBarPopup::Update()
{
    if (!Live(FillBar))
        return;
    float fill = FillBar->get_fillFraction();
    if (fill < 1.0f)
    {
        // The step is per update and not per second, so filling takes about a hundred updates and
        // its duration follows the frame rate. The clamp holds the last step at 1: 0.995 would
        // otherwise become 1.005.
        fill = fill + kFillStep;
        FillBar->set_fillFraction(fill < 0.0f ? 0.0f : fill > 1.0f ? 1.0f : fill);
    }
    // Read back from the bar after the step, so the target opens in the same update that fills it.
    if (FillBar->get_fillFraction() >= 1.0f)
        AlternateTarget ? ShowAlternate() : ShowTarget();
}

void LinkPopup::OnEnable()
{
    Game::Services::JsonFileStore* store = Game::Services::JsonFileStore::get_Instance();
    Game::Services::UpdateNotice* notice = Live(store) ? store->get_UpdateNotice() : nullptr;
    // Hides the object only for a repeated notice. Without a store or a notice it stays as it is.
    if (notice != nullptr && notice->get_Repeat() && Live(HiddenObject))
        HiddenObject->SetActive(false);
    ShownOnEnable::OnEnable();
}

void LinkPopup::OnLink()
{
    TavixEngine::Application::OpenURL(String::New(kLinkPopupUrl));
}

void TimedOverlay::Update()
{
    // Time counts only between OnStarted and Reset, and only with AutoHide set; otherwise the
    // overlay stays until Hide is called.
    if (!Running || !AutoHide)
        return;
    Elapsed += TavixEngine::Time::get_deltaTime();
    // With a Duration of 2 and updates 0.5 seconds apart, the fourth one hides the overlay.
    if (Elapsed >= Duration)
        Hide();
}

void TimedOverlay::Show()
{
    auto* canvas = GetComponentInChildren<TavixEngine::Canvas>();
    if (Live(canvas))
    {
        auto* marker = TavixEngine::Object::FindObjectOfType<Game::Services::UICameraMarker>();
        // Without a live marker the canvas gets no camera, rather than keeping an earlier one.
        canvas->set_worldCamera(Live(marker) ? marker->GetComponent<TavixEngine::Camera>()
                                             : nullptr);
    }
    // The content is applied while the object has yet to be switched on, and the clock starts
    // last.
    ApplyContent(Content);
    get_gameObject()->SetActive(true);
    OnStarted();
}

// The state is cleared before the object goes off, and OnHidden runs after both.
void TimedOverlay::Hide()
{
    Reset();
    get_gameObject()->SetActive(false);
    OnHidden();
}

void TimedOverlay::OnStarted()
{
    Elapsed = 0.0f;
    Running = true;
}

void TimedOverlay::DestroyOverlay()
{
    TavixEngine::Object::Destroy(get_gameObject());
}

// Clears AutoHide as well, so it must be set again for a later showing that is to end by itself.
void TimedOverlay::Reset()
{
    Running = false;
    AutoHide = false;
    Elapsed = 0.0f;
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ShownOnEnable, "Game.Screens", "Game.Screens",
                                 "ShownOnEnable", SHOWN_ON_ENABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::RewardChestPopup, "Game.Screens", "Game.Screens",
                                 "RewardChestPopup", REWARD_CHEST_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::DelayedNoticePopup, "Game.Screens", "Game.Screens",
                                 "DelayedNoticePopup", DELAYED_NOTICE_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::AutoClosePopup, "Game.Screens", "Game.Screens",
                                 "AutoClosePopup", AUTO_CLOSE_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::HintPopup, "Game.Screens", "Game.Screens",
                                 "HintPopup", HINT_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LoadingBarPopup, "Game.Screens", "Game.Screens",
                                 "LoadingBarPopup", LOADING_BAR_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LinkPopup, "Game.Screens", "Game.Screens",
                                 "LinkPopup", LINK_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::BarePopupA, "Game.Screens", "Game.Screens",
                                 "BarePopupA", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::BarePopupB, "Game.Screens", "Game.Screens",
                                 "BarePopupB", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::BarePopupC, "Game.Screens", "Game.Screens",
                                 "BarePopupC", BARE_POPUP_C_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PlainScreenA, "Game.Screens", "Game.Screens",
                                 "PlainScreenA", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PlainScreenB, "Game.Screens", "Game.Screens",
                                 "PlainScreenB", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TimedOverlay, "Game.Screens", "Game.Screens",
                                 "TimedOverlay", TIMED_OVERLAY_MEMBERS);
