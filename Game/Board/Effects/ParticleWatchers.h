#pragma once
// ParticleGroup watches a particle system with the systems under it and
// switches its object off once they are over; DetachedParticles lets its
// particles outlive their parent and destroys its object when they are over.

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class ParticleSystem;
}

namespace Game::Puzzle
{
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

    TavixEngine::ParticleSystem* MainSystem;
    System::ArrayOf<TavixEngine::ParticleSystem*>* Systems;
    bool Stopped;
    bool DestroyWhenDone;
};

class DetachedParticles : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DetachedParticles, TavixEngine::MonoBehaviour)

    // Takes the system and leaves the parent, staying where it is.
    void Start();
    // Destroys the object once its particles are over.
    void Update();

    TavixEngine::ParticleSystem* Particles;
};
}  // namespace Game::Puzzle
