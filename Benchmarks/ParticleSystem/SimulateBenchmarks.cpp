// One 1/60 s sub-step of 10,000 particles under gravity through the particle
// system's simulation, beside a plain loop over the same arrays doing the same
// velocity, position and lifetime arithmetic. Items are particles.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
// Measures a gravity-only simulation step in the engine against separate passes over plain
// vectors. Fill and the plain setup repeat the same starting formulas, so a change to one belongs
// in the other. Both sides keep advancing the same particles through all iterations, and the long
// life keeps the count at 10,000 throughout.
constexpr size_t kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;
// Floats near 1e9 are 64 apart, so subtracting 1/60 rounds back to the same value and the lifetime
// never runs down, however many iterations are timed.
constexpr float kLongLife = 1e9f;  // no particle dies during a run

// The used size is set first because the loop then writes each array by index.
void Fill(ParticleSystemParticles& p)
{
    p.SetUsedSize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        float f = float(i);
        p.position[i] = Vector3f(f * 0.001f, 0.0f, -f * 0.002f);
        p.velocity[i] = Vector3f(1.0f, f * 0.0001f, 2.0f);
        p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.rotation[i] = p.size[i] = 1.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = uint32_t(i);
        p.lifetime[i] = p.startLifetime[i] = kLongLife;
    }
}

void BM_Particles_SimulateStep(benchmark::State& state)
{
    EnsureClassesRegistered();
    auto* system = static_cast<ParticleSystem*>(
        CreateObjectFromClassID(ClassID(ParticleSystem), 0, kMemBaseObject, kCreateObjectDefault));
    system->GetSettings().moveWithTransform = false;  // gravity as it is, not turned
    // A modifier of 1 applies gravity at full strength, to match the fixed vector in the plain
    // loop.
    system->GetInitialModule().SetGravityModifier(1.0f);
    Fill(system->GetParticles());
    for (auto _ : state)
    {
        system->SimulateParticles(0, kStep);
        benchmark::DoNotOptimize(system->GetParticles().position.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
    // The system was created directly, without a GameObject, so it is destroyed here by itself.
    DestroySingleObject(system);
}
BENCHMARK(BM_Particles_SimulateStep);

// The same arithmetic over plain arrays, gravity known in advance.
void BM_Particles_PlainLoop(benchmark::State& state)
{
    std::vector<Vector3f> position(kParticles), velocity(kParticles), animated(kParticles);
    std::vector<float> lifetime(kParticles, kLongLife);
    for (size_t i = 0; i < kParticles; ++i)
    {
        float f = float(i);
        position[i] = Vector3f(f * 0.001f, 0.0f, -f * 0.002f);
        velocity[i] = Vector3f(1.0f, f * 0.0001f, 2.0f);
    }
    const Vector3f gravity(0.0f, -9.81f, 0.0f);
    for (auto _ : state)
    {
        // Each step adds -9.81 / 60 = -0.1635 to the y velocity.
        const Vector3f dv = gravity * kStep;
        size_t count = kParticles;
        for (size_t i = 0; i < count; ++i)
            velocity[i] += dv;
        for (size_t i = 0; i < count; ++i)
            animated[i] = Vector3f(0.0f, 0.0f, 0.0f);
        // The index advances only when a particle survives; after a removal the same slot holds
        // the former last particle, which still has to be aged. Animated velocities are zero
        // everywhere, so they need no copy.
        for (size_t i = 0; i < count;)
        {
            lifetime[i] -= kStep;
            if (lifetime[i] < 0.0f)
            {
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
        // Positions move last, with the velocity already updated: a particle starting at y
        // velocity 0 falls about 0.0027 in its first step.
        for (size_t i = 0; i < count; ++i)
            position[i] += (velocity[i] + animated[i]) * kStep;
        benchmark::DoNotOptimize(position.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_Particles_PlainLoop);

TAVIX_BENCHMARK_COMPARE("BM_Particles_SimulateStep", "BM_Particles_PlainLoop");
}  // namespace
