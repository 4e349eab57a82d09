#pragma once
// TransitionOverlay: an overlay kept across scene loads that shows and hides
// itself with the screens' animator triggers and deactivates itself once its
// hide animation has ended (at once without an animator). It can stand 12
// units in front of the main camera and logs load progress.
// TextTutorialHint: a tutorial hint with a localised text bubble, an animator
// and a marker hidden for hints of kind 2; its show destroys it once the
// animation that follows ends, unless a hide comes first.

#include "Game/Data/Scene/AnimatedBehaviour.h"
#include "Game/Services/Tutorial.h"

namespace Game::Screens
{
extern const char* const kOverlayShowLog;
extern const char* const kOverlayHideLog;
extern const char* const kOverlayHiddenLog;
extern const char* const kOverlayProgressPrefix;
extern const char* const kOverlayProgressSuffix;
extern const char* const kTextHintLog;

#define TRANSITION_OVERLAY_MEMBERS(X)                                                              \
    X(Field, TavixEngine::Animator*, OverlayAnimator, kScriptingFieldPrivate)                      \
    X(Methods, Awake, FindAnimator, Show, Hide, OnHidden, PlaceInFrontOfCamera, LogProgress)

class TransitionOverlay : public Game::Data::AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(TransitionOverlay, Game::Data::AnimatedBehaviour)

    // Kept across loads; the animator found.
    void Awake();
    // The first animator of the object and its children, unless one is set.
    void FindAnimator();
    // Active, with the animator on and the show trigger set.
    void Show();
    // The hide trigger, hidden when its animation ends; hidden at once without an animator.
    void Hide();
    // The animator off and the object inactive.
    void OnHidden(Game::Data::AnimatedBehaviour* = nullptr);
    // At the main camera's position, then 12 units further along world z.
    void PlaceInFrontOfCamera();
    // "<prefix><fraction x 100><suffix>" in the game log.
    static void LogProgress(float fraction);

    TAVIX_MANAGED_MEMBERS(TRANSITION_OVERLAY_MEMBERS)
};

#define TEXT_TUTORIAL_HINT_MEMBERS(X)                                                              \
    X(Field, TavixEngine::GameObject*, Bubble, kScriptingFieldPublic)                              \
    X(Field, System::String*, TextKey, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, HintTargetId, kScriptingFieldPrivate)                                        \
    X(Field, TavixEngine::Animator*, HintAnimator, kScriptingFieldPrivate)                         \
    X(Field, TavixEngine::GameObject*, Marker, kScriptingFieldPublic)                              \
    X(Methods, StartStep, Show, Hide, Refresh, SetText, DismissHint, HasAnimator)

class TextTutorialHint : public Game::Services::TutorialHint
{
    TAVIX_MANAGED_CLASS(TextTutorialHint, Game::Services::TutorialHint)

    static constexpr int32_t kUnmarkedKind = 2;

    // The animator, the base's step, the record's id, the refresh.
    void StartStep() override;
    // The base's show, the refresh, the record's text, the show trigger.
    void Show() override;
    // The hide trigger, then the base's hidden step; at once without an animator.
    void Hide() override;
    // Logs the target; the marker shown unless the record is of kind 2.
    void Refresh();
    // The key, else the record's, on the bubble's text.
    void SetText(System::String* key);
    void DismissHint() { TutorialHint::Dismiss(); }
    bool HasAnimator();

    TAVIX_MANAGED_MEMBERS(TEXT_TUTORIAL_HINT_MEMBERS)

private:
    void ShowText();
};
}  // namespace Game::Screens
