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

ManagedRoutine ParticleWatchRoutine::Steps()
{
    for (;;)
    {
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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ParticleAutoDestroy, "Game.Board", "Game.Puzzle",
                             "ParticleAutoDestroy")
{
    using P = Game::Puzzle::ParticleAutoDestroy;
    b.Field("DeactivateOnly", &P::DeactivateOnly);
    b.Method("Start", &P::Start, kScriptingMethodPrivate);
    b.Method("WatchParticles", &P::WatchParticles);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ParticleWatchRoutine, "Game.Board", "Game.Puzzle",
                             "ParticleWatchRoutine")
{
    using R = Game::Puzzle::ParticleWatchRoutine;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("state", &R::state, kScriptingFieldPrivate);
    b.Field("current", &R::current, kScriptingFieldPrivate);
    b.Field("owner", &R::owner, kScriptingFieldPrivate);
    b.NativeMember("routine", &R::routine);
    b.Method(".ctor", &R::ctor);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
}
