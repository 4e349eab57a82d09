// The particle module's start and stop: the engine's particle interface and
// the player loop's particle hooks.

#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/IParticleSystem.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
class ParticlesModule : public IParticleSystem
{
public:
    void SyncJobs() override { ParticleSystem::SyncJobs(); }
};

ParticlesModule* s_Module = nullptr;

// After a loaded scene's objects were awakened: systems that started playing
// on awake get their first update at once.
void UpdateAllAtOnce()
{
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

void StartParticlesModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = TAVIX_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Module);
    InstallFrameStep(FrameStep::ParticlesBeginUpdate, "TavixParticleSystem",
                     &ParticleSystem::BeginUpdateAll);
    InstallFrameStep(FrameStep::ParticlesEndUpdate, "TavixParticleSystem",
                     &ParticleSystem::EndUpdateAll);
    GetGlobalCallbacks().sceneLoadCleanup.Register(&UpdateAllAtOnce);
}

void StopParticlesModule()
{
    if (s_Module == nullptr)
        return;
    GetGlobalCallbacks().sceneLoadCleanup.Unregister(&UpdateAllAtOnce);
    RemoveFrameStep(FrameStep::ParticlesBeginUpdate, "TavixParticleSystem");
    RemoveFrameStep(FrameStep::ParticlesEndUpdate, "TavixParticleSystem");
    SetIParticleSystem(nullptr);
    TAVIX_DELETE(s_Module, kMemParticles);
    s_Module = nullptr;
}

ModuleRegistration s_ParticlesModule(kModuleParticleSystem, &StartParticlesModule,
                                     &StopParticlesModule);
}  // namespace
