// 10,000 billboard particles written by their renderer into the device's
// dynamic buffer (4 vertices of 52 bytes each, in two chunks), beside a plain
// loop writing the same vertices into a buffer of the same size. Items are
// particles.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/ParticleSystem/ParticleDrawing.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace
{
// Times a ParticleSystemRenderer filling a memory-backed vertex buffer against a loop that
// computes billboard corners by hand. Both sides take positions from Position and the camera from
// ParticleBenchmarkView, and repeat the same rotation, size and colour formulas in their own
// setup. Particles stay still, so every iteration writes the same vertices. The engine side
// depends on MemoryDevice being current from before the scene is built until after it is
// destroyed.
constexpr size_t kParticles = 10000;

// Lays the particles out as a 100 by 100 grid with seven depths: i = 205 gives x = 0.5, y = 0.2, z
// = 2.
Vector3f Position(size_t i)
{
    return Vector3f(float(i % 100) * 0.1f, float(i / 100) * 0.1f, float(i % 7));
}

void BM_Particles_WriteBillboards(benchmark::State& state)
{
    EnsureClassesRegistered();
    // Becomes the current device on construction and restores the previous one on destruction, so
    // it is declared before anything that draws.
    MemoryDevice device;
    device.SetViewMatrix(ParticleBenchmarkView());
    Transform& transform = NewBenchmarkTransform(nullptr);
    EngineString error;
    auto* system = static_cast<ParticleSystem*>(
        AddComponent(transform.GetGameObject(), ClassID(ParticleSystem), &error));
    ParticleSystemParticles& p = system->GetParticles();
    p.SetUsedSize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        p.position[i] = Position(i);
        p.velocity[i] = p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.rotation[i] = float(i) * 0.01f;
        p.size[i] = 0.5f;
        // The green value wraps every 256 particles: i = 300 gives 44.
        p.color[i] = ColorRGBA32(255, uint8_t(i), 0, 255);
        p.randomSeed[i] = uint32_t(i);
        p.lifetime[i] = p.startLifetime[i] = 1.0f;
    }
    // The five bound channels account for the 52-byte vertex: 12 for position, 12 for normal, 4
    // for colour, 8 for texture coordinates and 16 for the tangent.
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    channels.Bind(kShaderChannelNormal, kVertexInputNormal);
    channels.Bind(kShaderChannelColor, kVertexInputColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    channels.Bind(kShaderChannelTangent, kVertexInputGeneric0);
    ParticleSystemRenderer& renderer = *system->GetRenderer();
    for (auto _ : state)
        renderer.Render(0, channels);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
    // Runs while the memory device is still current, since locals are destroyed only after this
    // call.
    DestroyBenchmarkHierarchy(transform);
}
BENCHMARK(BM_Particles_WriteBillboards);

// The same vertices: view-space corners of the rotated square, world-space
// normals facing the camera, colour, whole-texture coordinates twice.
void BM_Particles_PlainBillboardLoop(benchmark::State& state)
{
    const Matrix4x4f view = ParticleBenchmarkView();
    std::vector<Vector3f> position(kParticles);
    std::vector<float> rotation(kParticles), size(kParticles);
    std::vector<ColorRGBA32> color(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        position[i] = Position(i);
        rotation[i] = float(i) * 0.01f;
        size[i] = 0.5f;
        color[i] = ColorRGBA32(255, uint8_t(i), 0, 255);
    }
    std::vector<ParticleVertex> out(kParticles * 4);
    const float* m = view.GetPtr();
    // The inverse rotation is the transpose: its rows are the view's columns.
    const Vector3f right(m[0], m[4], m[8]), up(m[1], m[5], m[9]), back(m[2], m[6], m[10]);
    // At an angle of pi/2 the sine is 1 and the cosine practically 0, so normals come out as the
    // back axis, while the corner term is still computed. The factor 0.70710677 is 1/sqrt(2),
    // which brings a corner offset of length sqrt(2) to unit length.
    const float facing = std::sin(1.5707964f);
    const float spread = std::cos(1.5707964f) * 0.70710677f;
    // Listed in the same corner order as dx and dy below; the two must stay in step.
    const Vector2f uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
        {
            const Vector3f& p = position[i];
            // The matrix is column-major, with the translation in elements 12 to 14.
            const Vector3f c(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                             m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                             m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
            const float s = size[i] * 0.5f;
            const float sn = std::sin(rotation[i]), cs = std::cos(rotation[i]);
            // At rotation 0, d = -1 and e = 1, so the corners run top left, top right, bottom
            // right, bottom left. With s = 0.25 the first lies at (-0.25, 0.25) from the centre. A
            // positive rotation turns the square clockwise in view space.
            const float d = sn - cs, e = sn + cs;
            const float dx[4] = {d, e, -d, -e}, dy[4] = {e, -d, -e, d};
            ParticleVertex* v = &out[i * 4];
            for (int k = 0; k < 4; ++k)
            {
                v[k].position = Vector3f(c.x + dx[k] * s, c.y + dy[k] * s, c.z);
                v[k].normal = back * facing + (right * dx[k] + up * dy[k]) * spread;
                v[k].color = color[i];
                v[k].uv = uv[k];
                v[k].tangent = Vector4f(uv[k].x, uv[k].y, 0.0f, 0.0f);
            }
        }
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the vertex writes as observed, so they cannot be dropped or
        // merged across iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
BENCHMARK(BM_Particles_PlainBillboardLoop);

TAVIX_BENCHMARK_COMPARE("BM_Particles_WriteBillboards", "BM_Particles_PlainBillboardLoop");
}  // namespace
