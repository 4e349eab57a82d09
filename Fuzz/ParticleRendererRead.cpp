// A stored particle renderer over untrusted bytes. The first byte picks the
// reader (0 native, 1 byte-swapped, 2 matched against the class's own type
// tree); the rest is the stored form. Whatever the bytes, the checks after
// loading keep the largest size at 0 or more and the normal blend in 0..1, the
// mesh cache holds only meshes that resolve, and the stored settings write and
// sort a few quads of every kind of particle.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
// Particles at rest, moving, far away and not numbers.
void FillParticles(ParticleSystemParticles& p)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f positions[4] = {{0, 0, -5}, {1, 2, -3}, {1e30f, -1e30f, inf}, {nan, 0, nan}};
    const Vector3f velocities[4] = {{0, 0, 0}, {3, 0, 0}, {inf, 0, 0}, {nan, nan, nan}};
    p.SetUsedSize(4);
    for (size_t i = 0; i < 4; ++i)
    {
        p.position[i] = positions[i];
        p.velocity[i] = velocities[i];
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[i] = float(i);
        p.size[i] = i == 3 ? nan : 1.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = uint32_t(i);
        p.lifetime[i] = 0.5f;
        p.startLifetime[i] = i == 2 ? inf : 1.0f;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClassesWithNullDevice();
    if (size == 0)
        return 0;
    ParticleSystemRenderer* renderer = FuzzNewObject<ParticleSystemRenderer>();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *renderer,
                   &FuzzNewObject<ParticleSystemRenderer>);
    renderer->CheckConsistency();
    renderer->OnAfterLoad(kDidLoadFromDisk);
    const ParticleSystemRendererData& stored = renderer->GetData();
    if (!(stored.maxParticleSize >= 0.0f) ||
        !(stored.normalDirection >= 0.0f && stored.normalDirection <= 1.0f))
        __builtin_trap();
    for (int i = 0; i < renderer->GetCachedMeshCount(); ++i)
        if (renderer->GetCachedMesh(i) == nullptr)
            __builtin_trap();

    ParticleSystemParticles particles;
    FillParticles(particles);
    ParticleRenderArrays arrays;
    arrays.Resize(4);
    for (size_t i = 0; i < 4; ++i)
    {
        arrays.color[i] = particles.color[i];
        arrays.size[i] = particles.size[i];
    }
    QuadWriterSettings settings;
    settings.renderMode = stored.renderMode;
    settings.viewModel.SetIdentity();
    settings.view.SetIdentity();
    settings.inverseViewRotation.SetIdentity();
    settings.maxParticleSize = stored.maxParticleSize;
    settings.cameraVelocityScale = stored.cameraVelocityScale;
    settings.velocityScale = stored.velocityScale;
    settings.lengthScale = stored.lengthScale;
    settings.normalDirection = stored.normalDirection;
    std::vector<ParticleVertex> vertices(16);
    WriteParticleQuads(settings, particles, arrays, 0, 4, vertices.data());
    uint32_t order[4];
    SortParticleOrder(stored.sortMode, settings.view, particles, 4, order);
    bool seen[4] = {false, false, false, false};
    for (uint32_t index : order)
    {
        if (index >= 4 || seen[index])
            __builtin_trap();
        seen[index] = true;
    }
    DestroySingleObject(renderer);
    return 0;
}

// A default renderer and a stretched, sorted one, through each reader.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClassesWithNullDevice();
    auto stored = [](auto configure)
    {
        ParticleSystemRenderer* renderer = FuzzNewObject<ParticleSystemRenderer>();
        configure(*renderer);
        std::vector<uint8_t> bytes = WriteObjectToBytes(*renderer);
        DestroySingleObject(renderer);
        return bytes;
    };
    std::vector<uint8_t> plain = stored([](ParticleSystemRenderer&) {});
    std::vector<uint8_t> stretched = stored(
        [](ParticleSystemRenderer& renderer)
        {
            ParticleSystemRendererData& data = renderer.GetData();
            data.renderMode = kParticleRenderStretch;
            data.sortMode = kParticleSortByDepth;
            data.velocityScale = 0.5f;
            data.cameraVelocityScale = 0.25f;
            data.normalDirection = 0.5f;
        });
    return {
        {"plain-native", FuzzJoin({0}, plain)},
        {"plain-swapped", FuzzJoin({1}, plain)},
        {"plain-type-tree", FuzzJoin({2}, plain)},
        {"stretched-native", FuzzJoin({0}, stretched)},
        {"stretched-type-tree", FuzzJoin({2}, stretched)},
    };
}
