#pragma once
// ParticleAutoDestroy: on a particle effect object. Twice a second, from half
// a second after it starts, it asks the object's particle system (with its
// children) whether any particle is still alive; once none is, the object is
// deactivated (DeactivateOnly) or destroyed.

#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
// The name the watch routine is started by, and the time between two tests.
extern const char* const kWatchParticlesRoutine;
constexpr float kParticleWatchInterval = 0.5f;

#define PARTICLE_AUTO_DESTROY_MEMBERS(X)                                                           \
    X(Field, bool, DeactivateOnly, kScriptingFieldPublic)                                          \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, WatchParticles)

class ParticleAutoDestroy : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ParticleAutoDestroy, TavixEngine::MonoBehaviour)

    void Start();
    System::Collections::IEnumerator* WatchParticles();

    TAVIX_MANAGED_MEMBERS(PARTICLE_AUTO_DESTROY_MEMBERS)
};

#define PARTICLE_WATCH_ROUTINE_MEMBERS(X)                                                          \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, ParticleAutoDestroy*, owner, kScriptingFieldPrivate)                                  \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

class ParticleWatchRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(ParticleWatchRoutine, System::Object)

    void ctor(ParticleAutoDestroy* owner_) { owner = owner_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(PARTICLE_WATCH_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
