// One 1/60 s frame of 10,000 legacy particles through the particle animator
// (damping, force, random force, a rotation axis, growth and spin; colour keys
// off), beside a plain loop over the same records doing the same energy,
// velocity, position, bounds, size and rotation arithmetic with the same
// generator. Items are particles.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ParticleSystem/Legacy/ParticleAnimator.h"

namespace
{
constexpr size_t kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kLongLife = 1e9f;  // no particle dies during a run

const Vector3f kForce(0.0f, -9.81f, 0.0f);
const Vector3f kRandomForce(1.0f, 2.0f, 1.0f);
const Vector3f kAxis(0.0f, 0.5f, 0.0f);
constexpr float kDamping = 0.9f;
constexpr float kGrowth = 0.1f;

void Fill(ParticleArray& particles)
{
    particles.resize_initialized(kParticles, Particle{});
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float f = float(i);
        Particle& p = particles[i];
        p.position = Vector3f(f * 0.001f, 0.0f, -f * 0.002f);
        p.velocity = Vector3f(1.0f, f * 0.0001f, 2.0f);
        p.size = 1.0f;
        p.angularVelocity = 0.5f;
        p.energy = p.startEnergy = kLongLife;
        p.color = ColorRGBA32(255, 255, 255, 255);
    }
}

void BM_LegacyParticles_AnimatorFrame(benchmark::State& state)
{
    EnsureClassesRegistered();
    Transform& transform = NewBenchmarkTransform(nullptr);
    const char* const components[] = {"ParticleAnimator"};
    AddComponentsByNames(transform.GetGameObject(), components, 1);
    auto& animator = *static_cast<ParticleAnimator*>(
        transform.GetGameObject().QueryComponentExactClass(ClassID(ParticleAnimator)));
    animator.doesAnimateColor = false;
    animator.damping = kDamping;
    animator.force = kForce;
    animator.rndForce = kRandomForce;
    animator.worldRotationAxis = kAxis;
    animator.sizeGrow = kGrowth;
    ParticleArray particles(kMemParticles);
    Fill(particles);
    ParticleSharedInfo info;
    for (auto _ : state)
    {
        animator.SimulateParticles(particles, info, kStep);
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
    DestroyBenchmarkHierarchy(transform);
}
BENCHMARK(BM_LegacyParticles_AnimatorFrame);

// The same records and arithmetic, the factors worked out once before the
// run. As for the animator, they are values of the run, not constants that
// the compiler could fold into the loop.
void BM_LegacyParticles_PlainLoop(benchmark::State& state)
{
    ParticleArray particles(kMemParticles);
    Fill(particles);
    LegacyParticles::ParticleRandom random(2);
    ParticleSharedInfo info;
    float step = kStep, damping = kDamping, growth = kGrowth;
    Vector3f force = kForce, randomForce = kRandomForce, axis = kAxis;
    benchmark::DoNotOptimize(step);
    benchmark::DoNotOptimize(damping);
    benchmark::DoNotOptimize(growth);
    benchmark::DoNotOptimize(force);
    benchmark::DoNotOptimize(randomForce);
    benchmark::DoNotOptimize(axis);
    const float D = std::pow(damping, step);
    const float G = std::pow(growth + 1.0f, step);
    const Vector3f F = force * step, R = randomForce * step, a = axis * step;
    for (auto _ : state)
    {
        for (size_t i = 0; i < particles.size();)
        {
            Particle& p = particles[i];
            p.energy -= step;
            if (p.energy <= 0.0f)
            {
                RemoveParticleAt(particles, i);
                continue;
            }
            const float r1 = random.GetFloat(), r2 = random.GetFloat(), r3 = random.GetFloat();
            const Vector3f v = p.velocity * D + F +
                               Vector3f(R.x * (1.0f - r1) - R.x * r1, R.y * (1.0f - r2) - R.y * r2,
                                        R.z * (1.0f - r3) - R.z * r3);
            p.velocity =
                v + Vector3f(a.y * v.z - a.z * v.y, a.z * v.x - a.x * v.z, a.x * v.y - a.y * v.x);
            p.position += p.velocity * step;
            p.size *= G;
            info.ExtendBounds(p.position);
            p.rotation += p.angularVelocity * step;
            ++i;
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_LegacyParticles_PlainLoop);

TAVIX_BENCHMARK_COMPARE("BM_LegacyParticles_AnimatorFrame", "BM_LegacyParticles_PlainLoop");
}  // namespace
