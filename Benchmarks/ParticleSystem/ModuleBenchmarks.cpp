// One 1/60 s sub-step of 10,000 particles with the velocity, force and clamp
// velocity modules enabled, then the colour module over a render copy, beside
// a plain loop over the same arrays doing the same arithmetic. Items are
// particles.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"
#include "Runtime/ParticleSystem/Modules/MotionModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
// Runs one particle workload twice, through an engine ParticleSystem and over bare vectors, and
// pairs the two timings by name at the end. The constants, StartVelocity and SetFade feed both
// sides, so a changed input reaches both. Each function prepares its arrays before the timing loop
// and then advances them from iteration to iteration without a reset. Rendered colours go to a
// separate buffer, so the fade is applied to the unchanged particle colours each time.
constexpr size_t kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kLife = 1e9f;  // no particle dies during a run
constexpr float kLimit = 3.0f;
constexpr float kDampen = 0.5f;
const Vector3f kDrift(0.5f, 0.0f, 0.25f);
const Vector3f kForce(0.0f, -2.0f, 0.0f);

// BuildPolynomials has to follow the write so that it works from the new scalar.
void SetScalar(MinMaxCurve& curve, float value)
{
    curve.scalar = value;
    curve.BuildPolynomials();
}

// Opaque white to transparent black over the life.
void SetFade(Gradient& gradient)
{
    gradient.keys[0] = ColorRGBA32(255, 255, 255, 255);
    gradient.keys[1] = ColorRGBA32(0, 0, 0, 0);
    // Colour and alpha keys have their own times and counts but share the key's ColorRGBA32, so
    // both tracks get the same two times.
    gradient.colorTimes[0] = gradient.alphaTimes[0] = 0;
    gradient.colorTimes[1] = gradient.alphaTimes[1] = Gradient::kTimeEnd;
    gradient.m_NumColorKeys = gradient.m_NumAlphaKeys = 2;
}

// Spreads the speeds around kLimit so that both clamp outcomes occur in the first step. With
// kDrift added, and before the force, the speed is about 2.70 at i = 0 and about 4.83 at i = 9999,
// against a limit of 3.
Vector3f StartVelocity(size_t i)
{
    return Vector3f(1.0f, float(i) * 0.0004f, 2.0f);
}

void BM_Particles_ModulesStep(benchmark::State& state)
{
    // The class must be registered before it can be created by its class ID below.
    EnsureClassesRegistered();
    auto* system = static_cast<ParticleSystem*>(
        CreateObjectFromClassID(ClassID(ParticleSystem), 0, kMemBaseObject, kCreateObjectDefault));
    system->GetSettings().moveWithTransform = false;
    VelocityModule& velocity = system->GetVelocityModule();
    velocity.SetEnabled(true);
    SetScalar(velocity.x, kDrift.x);
    SetScalar(velocity.y, kDrift.y);
    SetScalar(velocity.z, kDrift.z);
    ForceModule& force = system->GetForceModule();
    force.SetEnabled(true);
    SetScalar(force.x, kForce.x);
    SetScalar(force.y, kForce.y);
    SetScalar(force.z, kForce.z);
    ClampVelocityModule& clamp = system->GetClampVelocityModule();
    clamp.SetEnabled(true);
    SetScalar(clamp.magnitude, kLimit);
    clamp.dampen = kDampen;
    ColorModule& color = system->GetColorModule();
    color.SetEnabled(true);
    // Selects the single-gradient mode, for which maxGradient is the one filled in.
    color.gradient.minMaxState = kMinMaxGradientGradient;
    SetFade(color.gradient.maxGradient);

    ParticleSystemParticles& p = system->GetParticles();
    p.SetUsedSize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        p.position[i] = Vector3f(float(i) * 0.001f, 0.0f, 0.0f);
        p.velocity[i] = StartVelocity(i);
        p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.rotation[i] = p.size[i] = 1.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = uint32_t(i);
        p.startLifetime[i] = kLife;
        // Staggers the ages so that the colour lookups cover the whole gradient: i = 2500 has 0.75
        // of its life left, an age of 0.25. The shortest life, at i = 9999, is still about 1e5
        // seconds.
        p.lifetime[i] = kLife * (1.0f - float(i) / float(kParticles));
    }
    std::vector<ColorRGBA32> render(kParticles);
    for (auto _ : state)
    {
        system->SimulateParticles(0, kStep);
        // The colour module writes into this copy. Refreshing it each iteration keeps one step's
        // fade from being multiplied into the next.
        std::copy(p.color.begin(), p.color.end(), render.begin());
        color.Update(p, render.data(), 0, kParticles);
        benchmark::DoNotOptimize(p.position.data());
        benchmark::DoNotOptimize(render.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
    DestroySingleObject(system);
}
BENCHMARK(BM_Particles_ModulesStep);

// The same arithmetic over plain arrays, every value known in advance.
void BM_Particles_ModulesPlainLoop(benchmark::State& state)
{
    std::vector<Vector3f> position(kParticles), velocity(kParticles), animated(kParticles);
    std::vector<float> lifetime(kParticles), startLifetime(kParticles, kLife);
    std::vector<ColorRGBA32> color(kParticles, ColorRGBA32(255, 255, 255, 255)), render(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        position[i] = Vector3f(float(i) * 0.001f, 0.0f, 0.0f);
        velocity[i] = StartVelocity(i);
        lifetime[i] = kLife * (1.0f - float(i) / float(kParticles));
    }
    Gradient fade;
    SetFade(fade);
    OptimizedGradient table;
    // The lookup table is built once, outside the timed loop.
    fade.BuildOptimized(table);
    const Vector3f dv = kForce * kStep;
    for (auto _ : state)
    {
        size_t count = kParticles;
        for (size_t i = 0; i < count; ++i)
        {
            animated[i] = kDrift;
            velocity[i] += dv;
            const Vector3f v = velocity[i] + animated[i];
            const float s = Magnitude(v);
            // Speeds of 1e-5 or less give a zero direction instead of a division by almost
            // nothing.
            const Vector3f u = s > 1e-5f ? v / s : Vector3f(0.0f, 0.0f, 0.0f);
            // Above the limit, the speed moves only part of the way down: s = 5 gives 3 * 0.5 +
            // 0.5 * 5 = 4.
            const float limited = s <= kLimit ? s : kLimit * kDampen + (1.0f - kDampen) * s;
            // The limit applies to the combined velocity, so the animated part is taken out again
            // before storing; the position pass adds it back.
            velocity[i] = u * limited - animated[i];
        }
        for (size_t i = 0; i < count;)
        {
            lifetime[i] -= kStep;
            if (lifetime[i] < 0.0f)
            {
                // Fills the gap with the last live particle and leaves i where it is, so the moved
                // particle is aged too. The other arrays need no move, since their values are the
                // same for every particle.
                --count;
                position[i] = position[count];
                velocity[i] = velocity[count];
                lifetime[i] = lifetime[count];
            }
            else
            {
                ++i;
            }
        }
        for (size_t i = 0; i < count; ++i)
            position[i] += (velocity[i] + animated[i]) * kStep;
        for (size_t i = 0; i < count; ++i)
        {
            const float age = (startLifetime[i] - lifetime[i]) / startLifetime[i];
            // The clamp keeps the age within 0 to 1 before it is scaled to gradient time, so the
            // conversion to unsigned never sees a negative value.
            const uint32_t t = uint32_t(std::clamp(age, 0.0f, 1.0f) * float(Gradient::kTimeEnd));
            render[i] = ModulateColor(color[i], ColorRGBA32::FromUInt32(table.Evaluate(t)));
        }
        benchmark::DoNotOptimize(position.data());
        benchmark::DoNotOptimize(render.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_Particles_ModulesPlainLoop);

// The pair is given as strings, so renaming either function means changing its name here too.
TAVIX_BENCHMARK_COMPARE("BM_Particles_ModulesStep", "BM_Particles_ModulesPlainLoop");
}  // namespace
