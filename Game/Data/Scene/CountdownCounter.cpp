#include "Game/Data/Scene/CountdownCounter.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/AudioClip.h"

namespace Game::Puzzle
{
void StateSoundBehaviour::Arm()
{
    nextEnterCallback = AnimatedBehaviourCallback::Bind<&StateSoundBehaviour::PlayClip>(this);
}

void StateSoundBehaviour::OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                               TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    AnimatedBehaviour::OnAnimatorStateEnter(animator, state, layer);
    Arm();
}

void StateSoundBehaviour::PlayClip(AnimatedBehaviour*)
{
    // The player is gone once the game quits: the sound is skipped then.
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    if (Live(clip) && player != nullptr)
        player->PlayClip(clip);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CountdownCounter, "Game.Data", "Game.Puzzle",
                             "CountdownCounter")
{
    using T = Game::Puzzle::CountdownCounter;
    b.Field("maximum", &T::maximum);
    b.Field("current", &T::current);
    b.Method("Set", &T::Set);
    b.Method("Notify", &T::Notify);
    b.Method("Decrement", &T::Decrement);
    b.Method("Reset", &T::Reset);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::StateSoundRelay, "Game.Data", "Game.Puzzle",
                             "StateSoundRelay")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::StateSoundBehaviour, "Game.Data", "Game.Puzzle",
                             "StateSoundBehaviour")
{
    using T = Game::Puzzle::StateSoundBehaviour;
    b.Field("clip", &T::clip);
    b.Method("OnEnable", &T::OnEnable);
    b.Method("Arm", &T::Arm);
    b.Method("OnAnimatorStateEnter", &T::OnAnimatorStateEnter);
    b.Method("PlayClip", &T::PlayClip);
}
