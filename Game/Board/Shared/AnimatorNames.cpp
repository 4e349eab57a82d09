#include "Game/Board/Shared/AnimatorNames.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/Random.h"

namespace Game::Puzzle
{
void DrawIdleValues(TavixEngine::Animator* animator, float aMin, float aMax, float bMin, float bMax)
{
    if (!Live(animator))
        return;
    animator->SetFloat(System::String::New(kIdleA), TavixEngine::Random::Range(aMin, aMax));
    animator->SetFloat(System::String::New(kIdleB), TavixEngine::Random::Range(bMin, bMax));
}
}  // namespace Game::Puzzle
