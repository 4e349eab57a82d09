/*
 * Plays a sound at each state enter through a one-shot callback, armed when the behaviour is
 * enabled and again after every enter; the countdown counter has only its registration here.
 */
#include "Game/Data/Scene/CountdownCounter.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::Audio;

void StateSoundBehaviour::Arm()
{
    nextEnterCallback = AnimatedBehaviourCallback::Bind<&StateSoundBehaviour::PlayClip>(this);
}

void StateSoundBehaviour::OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                               TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    // The base call runs the callback armed earlier, so arming must follow it: the enter plays the
    // clip once and leaves a new callback for the next one.
    AnimatedBehaviour::OnAnimatorStateEnter(animator, state, layer);
    Arm();
}

// The parameter is there to fit the callback's signature and is not read.
void StateSoundBehaviour::PlayClip(AnimatedBehaviour*)
{
    // The player is gone once the game quits: the sound is skipped then.
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    if (Live(clip) && player != nullptr)
        player->PlayClip(clip);
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::CountdownCounter, "Game.Data", "Game.Puzzle",
                                 "CountdownCounter", COUNTDOWN_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::StateSoundRelay, "Game.Data", "Game.Puzzle",
                                 "StateSoundRelay", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::StateSoundBehaviour, "Game.Data", "Game.Puzzle",
                                 "StateSoundBehaviour", STATE_SOUND_BEHAVIOUR_MEMBERS);
