// One 1/60 s frame of 10,000 legacy particles through the particle animator
// (damping, force, random force, a rotation axis, growth and spin; colour keys
// off), beside a plain loop over the same records doing the same energy,
// velocity, position, bounds, size and rotation arithmetic with the same
// generator; and 10,000 camera-facing legacy particles drawn by the particle
// renderer into the device's dynamic buffer (one chunk of 36-byte quads),
// beside a plain loop writing the same quads. Items are particles.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/ParticleSystem/ParticleDrawing.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Legacy/ParticleAnimator.h"
#include "Runtime/ParticleSystem/Legacy/ParticleEmitter.h"
#include "Runtime/ParticleSystem/Legacy/ParticleRenderer.h"

namespace
{
// Times two parts of the legacy particle system, each against a plain loop doing the same
// arithmetic on the same 10,000 records. The first pair advances particles by one step per
// iteration, and the particles carry over from frame to frame. The second pair turns fixed
// particles into camera-facing quads. Fill and FillQuads derive the starting records from the
// index alone, so both sides of a pair begin with identical input.
constexpr size_t kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;
// Neighbouring floats near 1e9 are 64 apart, so subtracting a step of 1/60 leaves the energy
// unchanged however long the run is.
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
    // The plain loop does no colour work, so the animator's must be off for the two to be
    // comparable.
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
        // The array is not refilled between iterations: each frame continues from the one before.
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
    // A fixed seed makes the loop draw the same random sequence in each run.
    LegacyParticles::ParticleRandom random(2);
    ParticleSharedInfo info;
    float step = kStep, damping = kDamping, growth = kGrowth;
    Vector3f force = kForce, randomForce = kRandomForce, axis = kAxis;
    benchmark::DoNotOptimize(step);
    benchmark::DoNotOptimize(damping);
    benchmark::DoNotOptimize(growth);
    // One float at a time: the barrier may pass a whole object through a register.
    for (Vector3f* v : {&force, &randomForce, &axis})
        for (int k = 0; k < 3; ++k)
            benchmark::DoNotOptimize((*v)[k]);
    // Per-second rates become per-step factors through the power: 0.9 gives about 0.99824 and a
    // growth of 0.1 about 1.00159. Sixty steps multiply back to 0.9 and 1.1.
    const float D = std::pow(damping, step);
    const float G = std::pow(growth + 1.0f, step);
    // Scaled by the step once, so that the loop only adds: the y part of F is -9.81 / 60, about
    // -0.1635.
    const Vector3f F = force * step, R = randomForce * step, a = axis * step;
    for (auto _ : state)
    {
        // The header has no increment because a removal leaves another particle, if any, at index
        // i, which must be handled next. Only a surviving particle moves i on.
        for (size_t i = 0; i < particles.size();)
        {
            Particle& p = particles[i];
            p.energy -= step;
            if (p.energy <= 0.0f)
            {
                RemoveParticleAt(particles, i);
                continue;
            }
            // Separate declarations fix the order of the three draws; as arguments of one call
            // their order would be unspecified.
            const float r1 = random.GetFloat(), r2 = random.GetFloat(), r3 = random.GetFloat();
            // R * (1 - r) - R * r maps a draw of 0 to R, 0.5 to 0 and 1 to -R, so the random force
            // pushes both ways. A draw of 0.25 gives half of R.
            const Vector3f v = p.velocity * D + F +
                               Vector3f(R.x * (1.0f - r1) - R.x * r1, R.y * (1.0f - r2) - R.y * r2,
                                        R.z * (1.0f - r3) - R.z * r3);
            // Adds the cross product of axis and velocity, a small turn about the axis. With a.y =
            // 0.5 / 60 and v = (1, 0, 2) it adds about (0.0167, 0, -0.0083). The velocity before
            // the turn is kept in v because each component needs the old values of the others.
            p.velocity =
                v + Vector3f(a.y * v.z - a.z * v.y, a.z * v.x - a.x * v.z, a.x * v.y - a.y * v.x);
            // Uses the velocity just updated, not the one from the start of the frame.
            p.position += p.velocity * step;
            p.size *= G;
            info.ExtendBounds(p.position);
            p.rotation += p.angularVelocity * step;
            ++i;
        }
        benchmark::DoNotOptimize(particles.data());
    }
    // With fewer particles the loop would have done less work than the item count claims, so the
    // result is rejected.
    if (particles.size() != kParticles)
        state.SkipWithError("particles died");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_LegacyParticles_PlainLoop);

TAVIX_BENCHMARK_COMPARE("BM_LegacyParticles_AnimatorFrame", "BM_LegacyParticles_PlainLoop");

void FillQuads(ParticleArray& particles)
{
    particles.resize_initialized(kParticles, Particle{});
    for (size_t i = 0; i < kParticles; ++i)
    {
        Particle& p = particles[i];
        // A grid of 100 by 100 places, 0.1 apart, spread over seven depths: particle 250 sits at
        // (5, 0.2, 5).
        p.position = Vector3f(float(i % 100) * 0.1f, float(i / 100) * 0.1f, float(i % 7));
        p.rotation = float(i) * 0.01f;
        p.size = 0.5f;
        p.energy = p.startEnergy = 1.0f;
        // The cast wraps at 256, so green repeats along the particles.
        p.color = ColorRGBA32(255, uint8_t(i), 0, 255);
    }
}

void BM_LegacyParticles_RenderQuads(benchmark::State& state)
{
    EnsureClassesRegistered();
    MemoryDevice device;
    // The plain loop transforms with this same matrix, which keeps the quads of both sides alike.
    device.SetViewMatrix(ParticleBenchmarkView());
    Transform& cameraTransform = NewBenchmarkTransform(nullptr);
    const char* cameraComponents[] = {"Camera"};
    AddComponentsByNames(cameraTransform.GetGameObject(), cameraComponents, 1);
    GetRenderRegistry().SetCurrentCamera(static_cast<Camera*>(
        cameraTransform.GetGameObject().QueryComponentExactClass(ClassID(Camera))));
    Transform& transform = NewBenchmarkTransform(nullptr);
    const char* components[] = {"EllipsoidParticleEmitter", "ParticleRenderer"};
    AddComponentsByNames(transform.GetGameObject(), components, 2);
    auto& emitter = *static_cast<ParticleEmitter*>(
        transform.GetGameObject().QueryComponentDerivedFrom(ClassID(ParticleEmitter)));
    // Written straight into the emitter's own array, so no emission or simulation is needed before
    // drawing.
    FillQuads(emitter.GetParticles());
    auto& renderer = *static_cast<ParticleRenderer*>(
        transform.GetGameObject().QueryComponentExactClass(ClassID(ParticleRenderer)));
    renderer.m_MaxParticleSize = 1000.0f;  // no quad reaches the cap
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    channels.Bind(kShaderChannelNormal, kVertexInputNormal);
    channels.Bind(kShaderChannelColor, kVertexInputColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    for (auto _ : state)
        renderer.Render(0, channels);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
    // Cleared before the camera is destroyed, so that the registry does not keep a pointer to a
    // dead object.
    GetRenderRegistry().SetCurrentCamera(nullptr);
    DestroyBenchmarkHierarchy(transform);
    DestroyBenchmarkHierarchy(cameraTransform);
}
BENCHMARK(BM_LegacyParticles_RenderQuads);

// The same quads: view-space corners of the turned square, the normal toward
// the eye, colour and whole-texture coordinates.
void BM_LegacyParticles_PlainQuadLoop(benchmark::State& state)
{
    const Matrix4x4f view = ParticleBenchmarkView();
    ParticleArray particles(kMemParticles);
    FillQuads(particles);
    // Allocated once outside the loop: 40,000 vertices of 36 bytes, about 1.44 MB, overwritten in
    // each iteration.
    std::vector<ParticleRenderer::Vertex> out(kParticles * 4);
    // In the order of the corners below: the first, at (-h, h), gets (0, 1).
    const Vector2f uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vector3f normal(0.0f, 0.0f, 1.0f);
    for (auto _ : state)
    {
        ParticleRenderer::Vertex* v = out.data();
        for (const Particle& particle : particles)
        {
            // Only the centre goes through the view matrix. The corners are offset afterwards in
            // view space, at the centre's depth, which makes the quad face the camera.
            const Vector3f p = view.MultiplyPoint3(particle.position);
            const float h = 0.5f * particle.size;
            const float sn = std::sin(particle.rotation), cs = std::cos(particle.rotation);
            const float dx[4] = {-h, h, h, -h}, dy[4] = {h, h, -h, -h};
            // Turns each corner clockwise for a positive rotation, with y up: at a quarter turn sn
            // is 1 and cs is 0, so (-h, h) moves to (h, h).
            for (int k = 0; k < 4; ++k)
                *v++ = ParticleRenderer::Vertex{
                    Vector3f(p.x + dx[k] * cs + dy[k] * sn, p.y - dx[k] * sn + dy[k] * cs, p.z),
                    normal, particle.color, uv[k]};
        }
        benchmark::DoNotOptimize(out.data());
        // Together with the line above, makes the compiler treat the vertices as read, so the
        // writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_LegacyParticles_PlainQuadLoop);

TAVIX_BENCHMARK_COMPARE("BM_LegacyParticles_RenderQuads", "BM_LegacyParticles_PlainQuadLoop");
}  // namespace
