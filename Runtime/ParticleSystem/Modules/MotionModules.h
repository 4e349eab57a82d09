#pragma once
// The modules that change particle motion in each sub-step: velocity and force
// over lifetime, wind zones, and the speed limit. Their fields, defaults and
// checks; they run once their simulation steps exist.

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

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

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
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
