/*
 * Finds the sub-systems that resolve and turns the age of parent particles into birth emission.
 * GetSubEmitters packs what it finds to the front of out, so an index counts present systems
 * rather than fields. UpdateBirth uses that index for both the frame's records and the particles'
 * accumulators, which the owner must have set up beforehand.
 */
#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/ParticleSystem.h"

int SubModule::GetSubEmitters(int kind, ParticleSystem* out[2]) const
{
    const PPtr<ParticleSystem>* slots[kSubEmitterKindCount][2] = {
        {&subEmitterBirth, &subEmitterBirth1},
        {&subEmitterCollision, &subEmitterCollision1},
        {&subEmitterDeath, &subEmitterDeath1}};
    if (kind < 0 || kind >= kSubEmitterKindCount)
        return 0;
    int count = 0;
    for (const PPtr<ParticleSystem>* slot : slots[kind])
        if (ParticleSystem* system = *slot)
            out[count++] = system;
    return count;
}

int SubModule::GetAllSubEmitters(ParticleSystem* out[6]) const
{
    int count = 0;
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
        count += GetSubEmitters(kind, out + count);
    return count;
}

int SubModule::CountSubEmitters(int kind) const
{
    ParticleSystem* systems[2];
    return GetSubEmitters(kind, systems);
}

void SubModule::UpdateBirth(ParticleSystem& system, ParticleSystemParticles& p, size_t first,
                            size_t end, float dt) const
{
    const int count = std::min(system.GetSubEmitterCount(kSubEmitterBirth), p.numEmitAccumulators);
    for (int i = 0; i < count; ++i)
    {
        const SubEmitterData& data = system.GetSubEmitterData(kSubEmitterBirth, i);
        for (size_t j = first; j < end; ++j)
        {
            // Lifetime has already been reduced by dt, so this is the age at the step's start: 5 -
            // 4.9 - 0.02 = 0.08, or 0.03 into emission after a 0.05 delay.
            const float age =
                std::max(p.startLifetime[j] - p.lifetime[j] - dt, 0.0f) - data.startDelay;
            if (!(age >= 0.0f && age < data.lengthInSec))
                continue;
            EmissionState accumulator;
            // The fraction is kept per parent, so low rates add up over steps.
            accumulator.remainder = p.emitAccumulator[i][j];
            system.TriggerSubEmitter(accumulator, data, p, kSubEmitterBirth, i, j, age, dt,
                                     data.lengthInSec);
            p.emitAccumulator[i][j] = accumulator.remainder;
        }
    }
}
