#pragma once
// The sub-emitter module: two systems each that are started when a particle is
// born (emitting while it lives), collides or dies, and the per-frame records
// and queued requests through which the component spawns into them.

#include <cstddef>

#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

class ParticleSystem;

enum SubEmitterKind
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterKindCount = 3,
};

// One present sub-emitter for a frame: a copy of its emission settings and,
// for birth, how long after its parent's birth it emits.
struct SubEmitterData
{
    EmissionModule emission;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    float lengthInSec = 0.0f;  // the largest float when the sub-system loops
    ParticleSystem* system = nullptr;
};

// One spawn request, in world space; age is how long it waited.
struct SubEmitterEmission
{
    EmissionState accumulator;
    Vector3f position;
    Vector3f velocity;
    int kind;
    int index;
    int total;
    int rateCount;
    float step;
    float time;
    float age;
};

class SubModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(SubModule)
    SubModule() : ParticleSystemModule(false) {}

    PPtr<ParticleSystem> subEmitterBirth, subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision, subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath, subEmitterDeath1;

    // The systems of one kind that resolve, the unnumbered field first; 0 to 2.
    int GetSubEmitters(int kind, ParticleSystem* out[2]) const;
    // Birth, collision and death systems in that order.
    int GetAllSubEmitters(ParticleSystem* out[6]) const;
    int CountSubEmitters(int kind) const;

    // The birth emission of one step for the parents [first, end) of system.
    void UpdateBirth(ParticleSystem& system, ParticleSystemParticles& particles, size_t first,
                     size_t end, float dt) const;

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
