#pragma once
// ParticleGroup watches a particle system with the systems under it and
// switches its object off once they are over; DetachedParticles lets its
// particles outlive their parent and destroys its object when they are over.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class ParticleSystem;
}

namespace Game::Board
{
#define PARTICLE_GROUP_MEMBERS(X)                                                                  \
    X(Field, TavixEngine::ParticleSystem*, MainSystem, kScriptingFieldPrivate)                     \
    X(Field, System::ArrayOf<TavixEngine::ParticleSystem*>*, Systems, kScriptingFieldPrivate)      \
    X(Field, bool, Stopped, kScriptingFieldPrivate)                                                \
    X(Field, bool, DestroyWhenDone, kScriptingFieldPublic)                                         \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Methods, Stop, AllAlive)                                                                     \
    X(Method, Update, kScriptingMethodPrivate)

class ParticleGroup : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ParticleGroup, TavixEngine::MonoBehaviour)

    // The object's system and the systems under it (or under the object).
    void Start();
    // Switches the emission off everywhere; nothing without any system.
    void Stop();
    // Every entry of Systems plays; true for none.
    bool AllAlive();
    // Finishes in a frame where the main system is over and some entry is
    // too (without a main system, once some entry is over).
    void Update();

    TAVIX_MANAGED_MEMBERS(PARTICLE_GROUP_MEMBERS)
};

#define DETACHED_PARTICLES_MEMBERS(X)                                                              \
    X(Field, TavixEngine::ParticleSystem*, Particles, kScriptingFieldPublic)                       \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, Update, kScriptingMethodPrivate)

class DetachedParticles : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DetachedParticles, TavixEngine::MonoBehaviour)

    // Takes the system and leaves the parent, staying where it is.
    void Start();
    // Destroys the object once its particles are over.
    void Update();

    TAVIX_MANAGED_MEMBERS(DETACHED_PARTICLES_MEMBERS)
};
}  // namespace Game::Board
