#include "Game/Screens/Popups/SmallPopups.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/ServiceRegistry.h"
#include "Game/Services/TimedRewardManager.h"
#include "Game/Services/UIRoot.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/Application.h"
#include "Runtime/ScriptingAPI/Camera.h"
#include "Runtime/ScriptingAPI/Canvas.h"
#include "Runtime/ScriptingAPI/Sprite.h"
#include "Runtime/ScriptingAPI/Time.h"
#include "Runtime/UI/Image.h"
#include "Runtime/UI/Text.h"

namespace Game::Screens
{
const char* const kCloseAfterDelayMethod = "CloseAfterDelay";
const char* const kNoticeHideMethod = "HideNotice";
const char* const kNoticeResultMethod = "ShowResult";
const char* const kNoticeWarning = "The notice popup was told to warn";
const char* const kHintHideMethod = "HideHint";
const char* const kRewardLabelFormat = "You got {0}!";
const char* const kLinkPopupUrl = "https://tavix.example/news";

using Puzzle::AnimatedBehaviourCallback;
using Puzzle::Deref;
using Puzzle::Live;
using Puzzle::ScreenKind;
using Puzzle::ScreenOrientationMode;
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
    chosen = false;
    ScreenBase::Show();
}

void RewardChestPopup::OnChest(int32_t chest)
{
    // One choice a showing: each further tap would claim another reward.
    if (chosen)
        return;
    chosen = true;
    TavixEngine::Sprite* sprite =
        ChestSprites != nullptr && chest >= 0 && chest < ChestSprites->get_Length()
            ? (*ChestSprites)[chest]
            : nullptr;
    if (Live(sprite) && Live(ChestImage))
        ChestImage->set_overrideSprite(sprite);
    if (Live(ChestAnimator))
        ChestAnimator->SetTrigger(String::New(Puzzle::kScreenHideTrigger));
    Puzzle::TimedRewardManager* rewards = Deref(Puzzle::TimedRewardManager::get_Instance());
    Puzzle::StoreProductRecord* reward = rewards->ClaimReward();
    // Without a reward there is nothing to report.
    if (reward == nullptr)
        return;
    Puzzle::ServiceRegistry::ReportRewardClaim(reward);
    auto* picture = As<TavixEngine::Sprite>(reward->AttachedObject);
    if (reward->DisplayText != nullptr && Live(picture))
    {
        if (Live(RewardImage))
            RewardImage->set_overrideSprite(picture);
        if (Live(RewardLabel))
        {
            auto* args = System::ArrayOf<System::Object*>::New(1);
            (*args)[0] = reward->DisplayText;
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
    if (!Live(Instance) && Live(Prefab))
        Instance = TavixEngine::Object::Instantiate(Prefab);
    Invoke(String::New(kNoticeHideMethod), Delay);
}

void DelayedNoticePopup::Hide()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&DelayedNoticePopup::ResultAfterHide>(this);
}

void DelayedNoticePopup::ResultAfterHide(Puzzle::AnimatedBehaviour*)
{
    Invoke(String::New(kNoticeResultMethod), kNoticeResultDelay);
}

void DelayedNoticePopup::ShowResult()
{
    ShowScreenForOrientation(ScreenKind(kResultScreen), ScreenKind(kResultScreen + 1), true, false,
                             ScreenOrientationMode(0));
}

void DelayedNoticePopup::LogNotice()
{
    Puzzle::GameLog::LogWarning(kNoticeWarning);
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
    Invoke(String::New(kCloseAfterDelayMethod), Delay);
}

void HintPopup::ShowHint(String* key)
{
    if (Pictures == nullptr || Pictures->Entries == nullptr)
        return;
    for (int32_t i = 0; i < Pictures->Entries->get_Length(); ++i)
    {
        Puzzle::NamedPicture* entry = (*Pictures->Entries)[i];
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
        fill = fill + kFillStep;
        FillBar->set_fillFraction(fill < 0.0f ? 0.0f : fill > 1.0f ? 1.0f : fill);
    }
    if (FillBar->get_fillFraction() >= 1.0f)
        AlternateTarget ? ShowAlternate() : ShowTarget();
}

void LinkPopup::OnEnable()
{
    Puzzle::JsonFileStore* store = Puzzle::JsonFileStore::get_Instance();
    Puzzle::UpdateNotice* notice = Live(store) ? store->get_UpdateNotice() : nullptr;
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
    if (!Running || !AutoHide)
        return;
    Elapsed += TavixEngine::Time::get_deltaTime();
    if (Elapsed >= Duration)
        Hide();
}

void TimedOverlay::Show()
{
    auto* canvas = GetComponentInChildren<TavixEngine::Canvas>();
    if (Live(canvas))
    {
        auto* marker = TavixEngine::Object::FindObjectOfType<Puzzle::UICameraMarker>();
        canvas->set_worldCamera(Live(marker) ? marker->GetComponent<TavixEngine::Camera>()
                                             : nullptr);
    }
    ApplyContent(Content);
    get_gameObject()->SetActive(true);
    OnStarted();
}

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

void TimedOverlay::Reset()
{
    Running = false;
    AutoHide = false;
    Elapsed = 0.0f;
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::ShownOnEnable, "Game.Screens", "Game.Screens",
                             "ShownOnEnable")
{
    b.Method("OnEnable", &Game::Screens::ShownOnEnable::OnEnable);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::RewardChestPopup, "Game.Screens", "Game.Screens",
                             "RewardChestPopup")
{
    using P = Game::Screens::RewardChestPopup;
    b.Field("ChestImage", &P::ChestImage);
    b.Field("RewardImage", &P::RewardImage);
    b.Field("RewardLabel", &P::RewardLabel);
    b.Field("ChestSprites", &P::ChestSprites);
    b.Field("ChestAnimator", &P::ChestAnimator);
    b.Field("chosen", &P::chosen, kScriptingFieldPrivate);
    b.Method("Show", &P::Show);
    b.Method("OnChest", &P::OnChest);
    b.Method("CloseAfterDelay", &P::CloseAfterDelay);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::DelayedNoticePopup, "Game.Screens", "Game.Screens",
                             "DelayedNoticePopup")
{
    using P = Game::Screens::DelayedNoticePopup;
    b.Field("Prefab", &P::Prefab);
    b.Field("Delay", &P::Delay);
    b.Field("Instance", &P::Instance, kScriptingFieldPrivate);
    b.Method(".ctor", &P::ctor);
    b.Method("OnEnable", &P::OnEnable);
    b.Method("Show", &P::Show);
    b.Method("Hide", &P::Hide);
    b.Method("ResultAfterHide", &P::ResultAfterHide);
    b.Method("HideNotice", &P::HideNotice);
    b.Method("ShowResult", &P::ShowResult);
    b.Method("LogNotice", &P::LogNotice);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::AutoClosePopup, "Game.Screens", "Game.Screens",
                             "AutoClosePopup")
{
    using P = Game::Screens::AutoClosePopup;
    b.Field("Delay", &P::Delay);
    b.Method(".ctor", &P::ctor);
    b.Method("OnEnable", &P::OnEnable);
    b.Method("Show", &P::Show);
    b.Method("CloseAfterDelay", &P::CloseAfterDelay);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::HintPopup, "Game.Screens", "Game.Screens", "HintPopup")
{
    using P = Game::Screens::HintPopup;
    b.Field("Pictures", &P::Pictures);
    b.Field("PictureImage", &P::PictureImage);
    b.Method("OnClose", &P::OnClose);
    b.Method("HideHint", &P::HideHint);
    b.Method("ShowHint", &P::ShowHint);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::LoadingBarPopup, "Game.Screens", "Game.Screens",
                             "LoadingBarPopup")
{
    using P = Game::Screens::LoadingBarPopup;
    b.Field("FillBar", &P::FillBar);
    b.Field("AlternateTarget", &P::AlternateTarget);
    b.Method("OnEnable", &P::OnEnable);
    b.Method("Update", &P::Update);
    b.Method("ShowAlternate", &P::ShowAlternate);
    b.Method("ShowTarget", &P::ShowTarget);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::LinkPopup, "Game.Screens", "Game.Screens", "LinkPopup")
{
    using P = Game::Screens::LinkPopup;
    b.Field("HiddenObject", &P::HiddenObject);
    b.Method("OnEnable", &P::OnEnable);
    b.Method("OnLink", &P::OnLink);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::BarePopupA, "Game.Screens", "Game.Screens",
                             "BarePopupA")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::BarePopupB, "Game.Screens", "Game.Screens",
                             "BarePopupB")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::BarePopupC, "Game.Screens", "Game.Screens",
                             "BarePopupC")
{
    b.Method("OnEnable", &Game::Screens::BarePopupC::OnEnable);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::PlainScreenA, "Game.Screens", "Game.Screens",
                             "PlainScreenA")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::PlainScreenB, "Game.Screens", "Game.Screens",
                             "PlainScreenB")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::TimedOverlay, "Game.Screens", "Game.Screens",
                             "TimedOverlay")
{
    using O = Game::Screens::TimedOverlay;
    b.Field("Content", &O::Content, kScriptingFieldPrivate);
    b.Field("AutoHide", &O::AutoHide);
    b.Field("Duration", &O::Duration);
    b.Field("Running", &O::Running);
    b.Field("Elapsed", &O::Elapsed);
    b.Method(".ctor", &O::ctor);
    b.Method("Update", &O::Update);
    b.Method("Show", &O::Show);
    b.Method("Hide", &O::Hide);
    b.Method("ApplyContent", &O::ApplyContent);
    b.Method("OnStarted", &O::OnStarted);
    b.Method("OnHidden", &O::OnHidden);
    b.Method("DestroyOverlay", &O::DestroyOverlay);
    b.Method("Reset", &O::Reset);
}
