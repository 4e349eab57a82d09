/*
 * Both widgets set an animator trigger and leave the follow-up step in the inherited
 * nextExitCallback, which runs when the animation ends. That field holds one callback, so a later
 * assignment replaces the one before it. Where no live animator exists no animation end can be
 * awaited, so both Hide methods call their OnHidden step directly.
 */
#include "Game/Screens/Widgets/TransitionOverlay.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Screens/Widgets/LocalizedTexts.h"
#include "Game/Services/ScreenBase.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
const char* const kOverlayShowLog = "TransitionOverlay: show";
const char* const kOverlayHideLog = "TransitionOverlay: hide";
const char* const kOverlayHiddenLog = "TransitionOverlay: hidden";
const char* const kOverlayProgressPrefix = "Loading: ";
const char* const kOverlayProgressSuffix = "%";
const char* const kTextHintLog = "TextTutorialHint: target ";

using Game::Board::GameLog;
using System::String;
using TavixEngine::Animator;
using TavixEngine::Object;

void TransitionOverlay::Awake()
{
    Object::DontDestroyOnLoad(this);
    FindAnimator();
}

void TransitionOverlay::FindAnimator()
{
    // An animator found earlier is kept, but one that has been destroyed no longer counts as set
    // and is searched for again.
    if (Object::op_Implicit(OverlayAnimator))
        return;
    // The true argument includes inactive objects, which matters because OnHidden leaves this
    // object inactive and Show searches before activating it.
    if (auto* animators = get_gameObject()->GetComponentsInChildren<Animator>(true);
        animators->get_Length() > 0)
        OverlayAnimator = (*animators)[0];
}

void TransitionOverlay::Show()
{
    GameLog::Log(kOverlayShowLog);
    FindAnimator();
    // Undoes OnHidden, which left the object inactive and the animator off. Both have to be on
    // again before the trigger is set, or the show animation could not play.
    get_gameObject()->SetActive(true);
    if (!Object::op_Implicit(OverlayAnimator))
        return;
    OverlayAnimator->set_enabled(true);
    OverlayAnimator->SetTrigger(String::New(Game::Services::kScreenShowTrigger));
}

void TransitionOverlay::Hide()
{
    GameLog::Log(kOverlayHideLog);
    FindAnimator();
    if (!Object::op_Implicit(OverlayAnimator))
    {
        OnHidden();
        return;
    }
    OverlayAnimator->SetTrigger(String::New(Game::Services::kScreenHideTrigger));
    nextExitCallback =
        Game::Data::AnimatedBehaviourCallback::Bind<&TransitionOverlay::OnHidden>(this);
}

// The parameter is unused: it only gives the method the signature that the callback needs, and
// Hide leaves it out when calling directly.
void TransitionOverlay::OnHidden(Game::Data::AnimatedBehaviour*)
{
    GameLog::Log(kOverlayHiddenLog);
    FindAnimator();
    if (Object::op_Implicit(OverlayAnimator))
        OverlayAnimator->set_enabled(false);
    get_gameObject()->SetActive(false);
}

void TransitionOverlay::PlaceInFrontOfCamera()
{
    TavixEngine::Transform* transform = get_transform();
    transform->set_position(
        Game::Board::Deref(TavixEngine::Camera::get_main())->get_transform()->get_position());
    // The offset follows world z, not the camera's own direction, so the overlay is in front of a
    // camera that looks along positive z. A camera at (3, 2, -10) puts it at (3, 2, 2).
    transform->set_position(transform->get_position() + TavixEngine::Vector3{0.0f, 0.0f, 12.0f});
}

void TransitionOverlay::LogProgress(float fraction)
{
    // Takes a fraction of one, so 0.5 is logged as 50 percent. The value is neither clamped nor
    // rounded here.
    GameLog::Log(Game::Board::JoinTexts({kOverlayProgressPrefix,
                                         System::SingleToText(fraction * 100.0f)->ToUTF8(),
                                         kOverlayProgressSuffix}));
}
void TextTutorialHint::StartStep()
{
    HintAnimator = GetComponent<Animator>();
    TutorialHint::StartStep();
    // Read after the base step and before Refresh, which logs it. Without a record the id is 0.
    HintTargetId = Record != nullptr ? Record->Id : 0;
    Refresh();
}

void TextTutorialHint::Refresh()
{
    GameLog::Log(Game::Board::JoinTexts({kTextHintLog, std::to_string(HintTargetId)}));
    // A hint without a record shows its marker too; only a record of kind 2 hides it.
    if (Object::op_Implicit(Marker))
        Marker->SetActive(Record == nullptr || Record->Kind != kUnmarkedKind);
}

void TextTutorialHint::Show()
{
    TutorialHint::Show();
    Refresh();
    if (Object::op_Implicit(Bubble) && Record != nullptr)
    {
        // The record's key replaces one given earlier through SetText. Without a record the bubble
        // is left as it was.
        TextKey = Record->TextKey;
        ShowText();
    }
    if (!Object::op_Implicit(HintAnimator))
        return;
    HintAnimator->set_enabled(true);
    HintAnimator->SetTrigger(String::New(Game::Services::kScreenShowTrigger));
    // Hide assigns the same field, so a hide during the show animation puts OnHidden in place of
    // this destruction. Without an animator the method has already returned, and no destruction is
    // arranged.
    nextExitCallback =
        Game::Data::AnimatedBehaviourCallback::Bind<&Game::Services::TutorialHint::DestroySelf>(
            this);
}

void TextTutorialHint::Hide()
{
    if (!Object::op_Implicit(HintAnimator))
    {
        OnHidden(this);
        return;
    }
    HintAnimator->set_enabled(true);
    HintAnimator->SetTrigger(String::New(Game::Services::kScreenHideTrigger));
    nextExitCallback =
        Game::Data::AnimatedBehaviourCallback::Bind<&Game::Services::TutorialHint::OnHidden>(this);
}

void TextTutorialHint::SetText(String* key)
{
    // A null key falls back to the record's key, and to null when there is no record either.
    TextKey = key != nullptr ? key : (Record != nullptr ? Record->TextKey : nullptr);
    ShowText();
}

void TextTutorialHint::ShowText()
{
    // Without a bubble, or without a LocalizedText on it, TextKey stays stored but nothing is
    // displayed.
    if (!Object::op_Implicit(Bubble))
        return;
    if (auto* text = Bubble->GetComponent<LocalizedText>(); Object::op_Implicit(text))
    {
        // The key is written first, so that the subscription starts with the new one.
        text->Key = TextKey;
        text->Subscribe();
    }
}

bool TextTutorialHint::HasAnimator()
{
    return Object::op_Implicit(HintAnimator);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TransitionOverlay, "Game.Screens", "Game.Screens",
                                 "TransitionOverlay", TRANSITION_OVERLAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TextTutorialHint, "Game.Screens", "Game.Screens",
                                 "TextTutorialHint", TEXT_TUTORIAL_HINT_MEMBERS);
