#pragma once
// The sub-emitter module's references: two systems each that are started when
// a particle is born, collides or dies. Spawning comes with its own steps.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystem;

class SubModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(SubModule)
    SubModule() : ParticleSystemModule(false) {}

    PPtr<ParticleSystem> subEmitterBirth, subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision, subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath, subEmitterDeath1;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(subEmitterBirth, "subEmitterBirth");
        transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
        transfer.Transfer(subEmitterCollision, "subEmitterCollision");
        transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
        transfer.Transfer(subEmitterDeath, "subEmitterDeath");
        transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
    }
};
