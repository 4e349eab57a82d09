#pragma once
// The geometry of drawn particles: the per-particle render arrays (colour,
// size and sheet frame after the appearance modules), the screen-size limit,
// the four quad writers and the sort keys. Quads are four 52-byte vertices in
// view space (normals in world space), in the channel order of mask 0x8F.

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"

class ParticleSystem;
struct ParticleSystemParticles;

// Position, normal, colour, texture coordinate 0 and the tangent channel (the
// next sheet frame's u and v, the blend towards it, 0).
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector4f tangent;
};
static_assert(sizeof(ParticleVertex) == 52);

constexpr uint32_t kParticleVertexChannels = 0x8F;

// What the appearance modules make of each particle for drawing.
struct ParticleRenderArrays
{
    dynamic_array<ColorRGBA32> color{kMemTempAlloc};
    dynamic_array<float> size{kMemTempAlloc};
    dynamic_array<float> frame{kMemTempAlloc};  // empty unless a sheet animates

    void Resize(size_t count);
};

// Colours and sizes copied from the particles [first, end) and changed by the
// colour, colour-by-speed, size and size-by-speed modules; sheet frames from
// the texture sheet module (an existing frame array is zeroed otherwise).
void ComputeRenderData(const ParticleSystem& system, const ParticleSystemParticles& particles,
                       ParticleRenderArrays& arrays, size_t first, size_t end);

// Everything the quad writers share for one renderer's draw.
struct QuadWriterSettings
{
    int renderMode = 0;
    Matrix4x4f viewModel;            // V x model: particle space to view space
    Matrix4x4f view;                 // V: world to view space
    Matrix4x4f inverseViewRotation;  // view space to world space, rotation only
    // The size limit: none without a camera.
    bool hasCamera = false;
    bool orthographic = false;
    float farPlaneWidth = 0.0f;
    float farClip = 1.0f;
    float maxParticleSize = 0.5f;
    Vector3f cameraVelocity{0.0f, 0.0f, 0.0f};  // world units per second, world space
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float normalDirection = 1.0f;
    int tilesX = 1;
    int tilesY = 1;
};

// The drawn size of a particle of size at view depth z (negative in front).
float LimitParticleSize(const QuadWriterSettings& settings, float size, float z);

// Writes four vertices per particle of [first, end) into out, in order.
void WriteParticleQuads(const QuadWriterSettings& settings,
                        const ParticleSystemParticles& particles,
                        const ParticleRenderArrays& arrays, size_t first, size_t end,
                        ParticleVertex* out);

// Sort keys: 40000 x view depth (mode 1, sortRow the third row of the sort
// matrix) or x age (mode 2, mode 3 negated), saturated to 32 bits.
int32_t ParticleSortKey(int sortMode, const Vector3f& sortRow, const Vector3f& position,
                        float startLifetime, float lifetime);
// The order of [0, count) by ascending key; order[i] is the particle drawn i-th.
void SortParticleOrder(int sortMode, const Matrix4x4f& sortMatrix,
                       const ParticleSystemParticles& particles, size_t count, uint32_t* order);
// Moves element order[i] to slot i by swapping along the permutation's cycles;
// swap(a, b) exchanges two slots. order is consumed.
template <class Swap>
void ApplyParticleOrder(uint32_t* order, size_t count, Swap swap)
{
    for (size_t i = 0; i < count; ++i)
    {
        size_t j = i;
        while (order[j] != i)
        {
            const size_t k = order[j];
            swap(j, k);
            order[j] = uint32_t(j);
            j = k;
        }
        order[j] = uint32_t(j);
    }
}
