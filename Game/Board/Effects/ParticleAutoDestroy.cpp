#include "Game/Board/Effects/ParticleAutoDestroy.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/ParticleSystem.h"

namespace Game::Puzzle
{
const char* const kWatchParticlesRoutine = "WatchParticles";

void ParticleAutoDestroy::Start()
{
    StartCoroutine(System::String::New(kWatchParticlesRoutine));
}

System::Collections::IEnumerator* ParticleAutoDestroy::WatchParticles()
{
    return New<ParticleWatchRoutine>(this);
}

bool ParticleWatchRoutine::MoveNext()
{
    if (state < 0)
        return false;
    if (state == 1)
    {
        auto* system = Deref(owner->GetComponent<TavixEngine::ParticleSystem>());
        if (!system->IsAlive(true))
        {
            state = -1;
            if (owner->DeactivateOnly)
                owner->get_gameObject()->SetActive(false);
            else
                TavixEngine::Object::Destroy(owner->get_gameObject());
            return false;
        }
    }
    state = 1;
    current = New<TavixEngine::WaitForSeconds>(kParticleWatchInterval);
    return true;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::ParticleAutoDestroy, "Game.Board", "Game.Puzzle",
                                 "ParticleAutoDestroy", PARTICLE_AUTO_DESTROY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::ParticleWatchRoutine, "Game.Board", "Game.Puzzle",
                                 "ParticleWatchRoutine", PARTICLE_WATCH_ROUTINE_MEMBERS);
