/*
 * Gives new particles their start values, applies gravity to living ones and hands out generator
 * seeds. Start fills slots that already exist in the arrays, while StartFromRecord appends a slot
 * for a particle once it is known to be alive; both leave the writing to StartParticle. The
 * module's generator advances with each start, so the number and order of starts decide what a
 * given seed reproduces. Update clears the per-step sums that the velocity curves add to, so it
 * has to run before them in a step.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include <algorithm>
#include <atomic>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
std::atomic<uint32_t> s_SeedCounter{4919};
std::atomic<bool> s_WarnedStrippedGravity{false};

constexpr float kMinStartLifetime = 0.05f;
constexpr float kMaxStartLifetime = 100000.0f;
}  // namespace

uint32_t NextParticleSystemSeed()
{
    // fetch_add returns the value before the addition, so the + 1 gives the new count. Relaxed
    // order is enough: the atomic step alone keeps two threads from getting the same number, and
    // no other data is published through the counter.
    return s_SeedCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ResetParticleModuleSeed(ParticleRand& random, const ParticleSystemSettings& settings)
{
    // A randomSeed of 0 means "not fixed", so two resets with the same settings then give
    // different sequences.
    uint32_t seed = settings.randomSeed != 0 ? settings.randomSeed : NextParticleSystemSeed();
    random.SetSeed(seed);
}

InitialModule::InitialModule() : ParticleSystemModule(true)
{
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings,
                                   const ParticleSystemRuntimeState& state) const
{
    Vector3f gravity(0.0f, -9.81f, 0.0f);
    // The modifier is tested before the exchange, so a system without gravity does not use up the
    // one warning. exchange returns the old flag, which lets a single caller through even when
    // several threads arrive together.
    if (IPhysics* physics = GetIPhysics())
        gravity = physics->GetGravity();
    else if (m_GravityModifier != 0.0f && !s_WarnedStrippedGravity.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is "
                      "stripped, so using a default value for gravity. Disable stripping in "
                      "Player Settings to fix this.");
    gravity *= m_GravityModifier;
    // Velocities are held in the emitter's frame here, so world gravity has to be turned into that
    // frame before it is added.
    if (settings.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Update(const ParticleSystemSettings& settings,
                           const ParticleSystemRuntimeState& state,
                           ParticleSystemParticles& particles, size_t first, size_t end,
                           float dt) const
{
    Vector3f step = GetGravity(settings, state) * dt;
    // Compares squared lengths, so steps shorter than about 0.0001 are skipped, including the zero
    // step of a modifier of 0.
    if (SqrMagnitude(step) > 9.999999e-9f)
        for (size_t i = first; i < end; ++i)
            particles.velocity[i] += step;
    for (size_t i = first; i < end; ++i)
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (particles.usesRotationalSpeed)
        std::fill(particles.rotationalSpeed.begin() + first,
                  particles.rotationalSpeed.begin() + end, 0.0f);
}

void InitialModule::Start(const ParticleSystemSettings& settings,
                          ParticleSystemParticles& particles, const Matrix4x4f& emitter,
                          size_t first, float systemTime)
{
    MinMaxGradientEvalCache colors;
    m_Color.PrepareEvaluation(colors);
    // Curves are read at the system's position in its cycle: 2.5 s into a 5 s cycle gives 0.5. The
    // length must not be 0.
    float t = systemTime / settings.lengthInSec;
    Vector3f origin = emitter.GetPosition();
    Vector3f forward = emitter.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    size_t count = particles.GetParticleCount();
    for (size_t i = first; i < count; ++i)
    {
        uint32_t draw = m_Random.Get();
        // The floor keeps the start lifetime above 0, since the normalized age is measured against
        // it.
        float lifetime = std::max(m_Lifetime.Evaluate(t, ParticleRand::ToFloat(draw)), 1e-5f);
        StartParticle(particles, i, origin, forward, lifetime, lifetime, t, draw, colors);
    }
}

void InitialModule::StartParticle(ParticleSystemParticles& particles, size_t i,
                                  const Vector3f& origin, const Vector3f& forward, float lifetime,
                                  float startLifetime, float t, uint32_t draw,
                                  const MinMaxGradientEvalCache& colors)
{
    // Lifetime, size, rotation and colour share one draw, so between two constants a particle near
    // its longest life is also near its largest size.
    const float r = ParticleRand::ToFloat(draw);
    particles.position[i] = origin;
    particles.velocity[i] = forward;
    particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    particles.lifetime[i] = lifetime;
    particles.startLifetime[i] = startLifetime;
    particles.size[i] = std::max(m_Size.Evaluate(t, r), 0.0f);
    particles.rotation[i] = m_Rotation.Evaluate(t, r);
    if (particles.usesRotationalSpeed)
        particles.rotationalSpeed[i] = 0.0f;
    particles.color[i] = m_Color.Evaluate(colors, t, ParticleRand::ToByte(draw));
    // This seed stays with the particle; the motion modules derive their random blends from it, so
    // a particle keeps the same blend from step to step.
    particles.randomSeed[i] = m_Random.Get();
    if (particles.usesAxisOfRotation)
        particles.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int a = 0; a < particles.numEmitAccumulators; ++a)
        particles.emitAccumulator[a][i] = 0.0f;
}

void InitialModule::StartFromRecord(const ParticleSystemSettings& settings,
                                    ParticleSystemParticles& particles, const Matrix4x4f& emitter,
                                    const EmissionRecord& record)
{
    MinMaxGradientEvalCache colors;
    m_Color.PrepareEvaluation(colors);
    const float t = record.time / settings.lengthInSec;
    const Vector3f origin = emitter.GetPosition();
    const Vector3f forward = emitter.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    for (int i = 0; i < record.count; ++i)
    {
        const uint32_t draw = m_Random.Get();
        const float r = ParticleRand::ToFloat(draw);
        const float lifetime = std::max(m_Lifetime.Evaluate(t, r), 0.0f);
        const float spread = int64_t(i) < record.rateCount ? 1.0f : 0.0f;
        // Rate particles are spaced back in time, burst particles are not. With lifetime 2, age
        // 0.5, remainder 0.25 and 0.1 s per particle, rate particle 3 has 2 - 0.5 - 3.25 × 0.1 =
        // 1.175 s left, and a burst particle 1.5 s.
        const float remaining =
            lifetime - record.age - (float(i) + record.remainder) * record.timePerParticle * spread;
        if (remaining < 0.0f)
            continue;
        // The old count is the index of the new slot, and the arrays must grow before
        // StartParticle writes to it. Dead particles were skipped earlier, so they leave no gaps.
        const size_t k = particles.GetParticleCount();
        particles.SetUsedSize(k + 1);
        // The start lifetime is floored as in Start, so that the age stays defined.
        StartParticle(particles, k, origin, forward, remaining, std::max(lifetime, 1e-5f), t, draw,
                      colors);
    }
}

void InitialModule::CheckConsistency()
{
    // The scalar is clamped before BuildPolynomials, so the rebuilt data matches the final value.
    m_Lifetime.scalar = std::clamp(m_Lifetime.scalar, kMinStartLifetime, kMaxStartLifetime);
    m_Lifetime.BuildPolynomials();
    m_Size.scalar = std::max(m_Size.scalar, 0.0f);
    m_Size.BuildPolynomials();
    m_MaxNumParticles = std::max(m_MaxNumParticles, 0);
}
