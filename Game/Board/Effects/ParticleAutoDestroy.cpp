/*
 * Start hands the engine a routine by name, the name leads to WatchParticles, and that wraps this
 * component in a ParticleWatchRoutine whose Steps loop waits, tests and at last retires the
 * object.
 */
#include "Game/Board/Effects/ParticleAutoDestroy.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"

namespace Game::Board
{
// Must stay equal to the method's name, as StartCoroutine finds the method by this string.
const char* const kWatchParticlesRoutine = "WatchParticles";

void ParticleAutoDestroy::Start()
{
    StartCoroutine(System::String::New(kWatchParticlesRoutine));
}

System::Collections::IEnumerator* ParticleAutoDestroy::WatchParticles()
{
    return New<ParticleWatchRoutine>(this);
}

ManagedRoutine ParticleWatchRoutine::Steps()
{
    for (;;)
    {
        // Waiting before the first test keeps an effect that has not emitted yet from being taken
        // as finished.
        co_yield New<TavixEngine::WaitForSeconds>(kParticleWatchInterval);
        auto* system = Deref(owner->GetComponent<TavixEngine::ParticleSystem>());
        if (!system->IsAlive(true))
            break;
    }
    if (owner->DeactivateOnly)
        owner->get_gameObject()->SetActive(false);
    else
        TavixEngine::Object::Destroy(owner->get_gameObject());
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ParticleAutoDestroy, "Game.Board", "Game.Puzzle",
                                 "ParticleAutoDestroy", PARTICLE_AUTO_DESTROY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ParticleWatchRoutine, "Game.Board", "Game.Puzzle",
                                 "ParticleWatchRoutine", PARTICLE_WATCH_ROUTINE_MEMBERS);
