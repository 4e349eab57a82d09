#pragma once
// The modules that change particle motion in each sub-step: velocity and force
// over lifetime, wind zones, and the speed limit. Vectors of a module whose
// space differs from the simulation space are carried across by the emitter's
// rotation (GetModuleSpaceMatrices).

#include <cstddef>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

struct MinMaxAABB;
struct Matrix4x4f;

// Three curves, one per axis, in the module's space.
class AxisCurvesModule : public ParticleSystemModule
{
public:
    AxisCurvesModule() : ParticleSystemModule(false) {}

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;

protected:
    template <class TransferFunction>
    void TransferCurves(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
    }

    ParticleRand m_Random;  // in the seed-0 state, never reseeded
};

class VelocityModule : public AxisCurvesModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(VelocityModule)

    // animatedVelocity of [first, end) += the curves at each particle's age.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;
    // Closed form over each particle's age: the travel so far added to position,
    // the current value to animatedVelocity.
    void UpdateProcedural(const ParticleSystemSettings& settings,
                          const ParticleSystemRuntimeState& state,
                          ParticleSystemParticles& particles) const;
    // The travel over a lifetime of T, per axis; in the emitter's frame.
    void CalculateProceduralBounds(MinMaxAABB& box, const Matrix4x4f& emitter, float T) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCurves(transfer);
        transfer.Align();
    }
};

class ForceModule : public AxisCurvesModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(ForceModule)

    bool randomizePerFrame = false;

    // velocity of [first, end) += the force at each particle's age × dt; with
    // randomizePerFrame the random values come from the module's generator.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt);
    // Closed form: the velocity gained added to velocity, the travel to position.
    void UpdateProcedural(const ParticleSystemSettings& settings,
                          const ParticleSystemRuntimeState& state,
                          ParticleSystemParticles& particles) const;
    void CalculateProceduralBounds(MinMaxAABB& box, const Matrix4x4f& emitter, float T) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCurves(transfer);
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(ExternalForcesModule)
    ExternalForcesModule() : ParticleSystemModule(false) {}

    float multiplier = 1.0f;

    // One frame's wind zone, in world space.
    struct Zone
    {
        Vector3f position;
        Vector3f direction;  // the zone's z axis, scale included
        int mode;
        float radius;
        float strength;
    };

    // The scene's enabled wind zones as they are now; the pulse runs on the time
    // since the last level load.
    void PrepareWindZones(const ParticleSystemSettings& settings,
                          const ParticleSystemRuntimeState& state);
    void FreeWindZones() { m_Zones.clear_dealloc(); }
    const dynamic_array<Zone>& GetZones() const { return m_Zones; }
    // velocity of [first, end) += the wind × multiplier × dt.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

private:
    dynamic_array<Zone> m_Zones{kMemParticles};
};

class ClampVelocityModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(ClampVelocityModule)
    ClampVelocityModule() : ParticleSystemModule(false) {}

    MinMaxCurve x, y, z, magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;

    void CheckConsistency();
    // The total velocity of [first, end) limited per axis or by magnitude;
    // animatedVelocity stays, velocity takes the difference.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
};
