#pragma once
// The particle module as the core reaches it (slot GetIParticleSystem, null
// while the module is absent).

class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;

    // Waits for the frame's particle update jobs; the renderer pass calls it
    // before it brings renderers up to date.
    virtual void SyncJobs() = 0;
};
