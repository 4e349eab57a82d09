#pragma once
// A particle system's own settings (stored with the component) and its runtime
// state (never stored): where it is in its cycle, whether it plays and emits,
// the frame's emitter matrices, velocity and bounds.

#include <cstdint>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector3.h"

struct ParticleSystemSettings
{
    float lengthInSec = 5.0f;  // one cycle, kept in [0.1, 100000]
    float startDelay = 0.0f;   // kept at 0 or more
    float speed = 1.0f;        // playback speed, kept at 0 or more
    uint32_t randomSeed = 0;   // 0 asks for a fresh seed from the module-wide counter
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;  // simulate in local space

    void CheckConsistency();
};

// The emission module's carry between steps: the interval between emitted
// particles as a fraction of the step, and the fractional particle count.
struct EmissionState
{
    float interval = 0.0f;
    float remainder = 0.0f;

    void Clear()
    {
        interval = 0.0f;
        remainder = 0.0f;
    }
};

// One emission event of a fast-forward rebuilt in closed form.
struct EmissionRecord
{
    float time;             // time in cycle at emission
    float age;              // seconds since emission
    float remainder;        // the emission accumulator's remainder then
    float timePerParticle;  // its interval × the step
    int count;              // particles of the event
    int64_t rateCount;      // of them from the rate, the rest from bursts
};

struct ParticleSystemRuntimeState
{
    float accumulatedDt = 0.0f;  // scaled frame time not yet simulated
    float delayLeft = 0.0f;

    bool playing = false;
    bool needRestart = true;  // every Play restarts the cycle while set
    bool stopEmitting = false;
    bool isSubEmitter = false;
    bool collectSubEmissions = false;
    bool supportsProcedural = true;
    bool runtimeModified = false;  // set when scripts change the system; not culled then
    bool culled = false;

    double cullTime = 0.0;
    int loopCount = 0;

    Matrix4x4f localToWorld;  // without scale
    Matrix4x4f worldToLocal;  // the inverse of its rotation
    Vector3f emitterVelocity{0.0f, 0.0f, 0.0f};
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};

    Vector3f boundsMin{0.0f, 0.0f, 0.0f};
    Vector3f boundsMax{0.0f, 0.0f, 0.0f};
    float maxSize = 0.0f;  // largest particle size seen

    float timeInCycle = 0.0f;

    int raycastBudget = 0;
    int raycastWindowStart = 0;

    EmissionState emission;

    ParticleSystemRuntimeState()
    {
        localToWorld.SetIdentity();
        worldToLocal.SetIdentity();
    }
};

// The matrices that bring a module's vectors into the simulation space
// (toSimulation) and back (fromSimulation): a local-space module in a world-space
// system turns by the emitter's rotation, a world-space module in a local-space
// system by its inverse. False, with both identity, when the spaces agree.
bool GetModuleSpaceMatrices(bool simulationInWorld, bool moduleInWorld,
                            const ParticleSystemRuntimeState& state, Matrix4x4f& toSimulation,
                            Matrix4x4f& fromSimulation);
