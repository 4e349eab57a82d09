/*
 * Puts the board's shared animator names to use on engine animators. The functions that may be
 * given a missing animator test Live first and then do nothing; the weight setter leaves that test
 * to its caller.
 */
#include "Game/Board/Shared/AnimatorNames.h"

#include "Game/Board/Shared/NullCheck.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
namespace
{
constexpr float kMarkerWeight = 0.5f;
}

void FireTrigger(TavixEngine::Animator* animator, const char* trigger)
{
    if (Live(animator))
        animator->SetTrigger(System::String::New(trigger));
}

void SetMarkerLayerWeight(TavixEngine::Animator* animator, float weight)
{
    // GetLayerIndex gives -1 for an unknown name, so an animator without this layer is left
    // unchanged.
    int32_t layer = animator->GetLayerIndex(System::String::New(kMarkerLayer));
    if (layer >= 0)
        animator->SetLayerWeight(layer, weight);
}

void ShowAnimatorMarker(TavixEngine::Animator* animator, bool shown)
{
    if (!Live(animator))
        return;
    SetMarkerLayerWeight(animator, shown ? kMarkerWeight : 0.0f);
    // A trigger stays set until a transition consumes it, so unmarking resets it; otherwise the
    // mark could still play later.
    if (shown)
        animator->SetTrigger(System::String::New(kMarkerTrigger));
    else
        animator->ResetTrigger(System::String::New(kMarkerTrigger));
}

void DrawIdleValues(TavixEngine::Animator* animator, float aMin, float aMax, float bMin, float bMax)
{
    if (!Live(animator))
        return;
    animator->SetFloat(System::String::New(kIdleA), TavixEngine::Random::Range(aMin, aMax));
    animator->SetFloat(System::String::New(kIdleB), TavixEngine::Random::Range(bMin, bMax));
}
}  // namespace Game::Board
