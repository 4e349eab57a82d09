#pragma once
// TransitionOverlay: an overlay kept across scene loads that shows and hides
// itself with the screens' animator triggers and deactivates itself once its
// hide animation has ended (at once without an animator). It can stand 12
// units in front of the main camera and logs load progress.

#include "Game/Data/Scene/AnimatedBehaviour.h"

namespace Game::Screens
{
extern const char* const kOverlayShowLog;
extern const char* const kOverlayHideLog;
extern const char* const kOverlayHiddenLog;
extern const char* const kOverlayProgressPrefix;
extern const char* const kOverlayProgressSuffix;

class TransitionOverlay : public Puzzle::AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(TransitionOverlay, Puzzle::AnimatedBehaviour)

    // Kept across loads; the animator found.
    void Awake();
    // The first animator of the object and its children, unless one is set.
    void FindAnimator();
    // Active, with the animator on and the show trigger set.
    void Show();
    // The hide trigger, hidden when its animation ends; hidden at once without an animator.
    void Hide();
    // The animator off and the object inactive.
    void OnHidden(Puzzle::AnimatedBehaviour* = nullptr);
    // At the main camera's position, then 12 units further along world z.
    void PlaceInFrontOfCamera();
    // "<prefix><fraction x 100><suffix>" in the game log.
    static void LogProgress(float fraction);

    TavixEngine::Animator* OverlayAnimator;
};
}  // namespace Game::Screens
