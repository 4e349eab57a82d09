#pragma once
// What the legacy particle components share: the particle record and array,
// the record through which an emitter tells its animator, collider and
// renderer about its particles, and the module's four random generators.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

struct Particle
{
    Vector3f position;  // in the emitter's simulation space
    Vector3f velocity;  // units per second, same space
    float size;
    float rotation;         // radians
    float angularVelocity;  // radians per second
    float energy;           // seconds left; dead at 0 or less
    float startEnergy;
    ColorRGBA32 color;
};
static_assert(sizeof(Particle) == 48);

// The most particles an emitter holds: 65000 quad vertices.
constexpr size_t kMaxLegacyParticles = 16250;

// Allocated with kMemParticles; appended particles are zero-filled.
using ParticleArray = dynamic_array<Particle>;

// Removes particle index by moving the last one into its slot, so the slot
// holds another particle afterwards (or the array ended there).
inline void RemoveParticleAt(ParticleArray& particles, size_t index)
{
    particles[index] = particles.back();
    particles.pop_back();
}

struct ParticleSharedInfo
{
    // Bounds of the positions in simulation space; empty is +inf / -inf.
    Vector3f boundsMin = Vector3f(kInfinity, kInfinity, kInfinity);
    Vector3f boundsMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);
    float maxSize = 0.0f;
    float maxSizeAfterGrowth = 0.0f;
    float maxEnergy = 0.0f;  // in [0, 1e20]
    bool worldSpace = true;
    bool hasEmitted = false;  // cleared only when the emitter is deactivated
    bool emittingNow = false;

    void ResetBounds()
    {
        boundsMin = Vector3f(kInfinity, kInfinity, kInfinity);
        boundsMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);
    }
    void ExtendBounds(const Vector3f& point)
    {
        boundsMin = Min(boundsMin, point);
        boundsMax = Max(boundsMax, point);
    }
    bool HasBounds() const { return boundsMin.x <= boundsMax.x; }

private:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
};

namespace LegacyParticles
{
// A 32-bit xorshift generator (four words of state, seeded by three
// multiply-add steps: the modern particles' stream) with the module's own float.
class ParticleRandom
{
public:
    explicit ParticleRandom(uint32_t seed) : m_State(seed) {}

    void SetSeed(uint32_t seed) { m_State.SetSeed(seed); }
    uint32_t Get() { return m_State.Get(); }
    // The low 23 bits times 1.192093e-7 (just above 2^-23), so that the largest
    // gives exactly 1.
    float GetFloat() { return float(Get() & 0x007FFFFFu) * 1.192093e-7f; }

    ParticleRand& State() { return m_State; }
    const ParticleRand& State() const { return m_State; }

private:
    ParticleRand m_State;
};

// "A value between a and b drawn with r": r = 1 gives a, r = 0 gives b.
inline float DrawnBetween(float a, float b, float r)
{
    return a * r + b * (1.0f - r);
}

// 2π in 32-bit floats.
constexpr float kTwoPi = 6.28318530717958647692f;

// A point of the ellipsoid of the given radii from a height u in [-1, 1], an
// angle and a radius factor k.
Vector3f EllipsoidPoint(float u, float phi, float k, const Vector3f& radii);

// Each generator is shared by every component of its kind; all four go back to
// their seeds after a single scene load.
enum Generator
{
    kAnimatorGenerator,   // seed 2: the animator's random force
    kEllipsoidGenerator,  // seed 3: every draw of an ellipsoid spawn
    kMeshGenerator,       // seed 4: every draw of a mesh spawn
    kEmitterGenerator,    // seed 5: the emission rate of every emitter
    kGeneratorCount
};
ParticleRandom& GetGenerator(Generator generator);
void ReseedGenerator(Generator generator);
// The class inits put a generator's reseed into the list run after a single
// scene load; their cleanups take it out again.
void AddGeneratorReseed(Generator generator);
void RemoveGeneratorReseed(Generator generator);

// Float to unsigned: truncation toward zero, 0 for negative values and NaN,
// saturating above the range.
inline uint32_t ToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return UINT32_MAX;
    return uint32_t(value);
}
}  // namespace LegacyParticles

// The per-frame update of every emitter in the update list (front to back),
// with the time manager's deltaTime; nothing below 0.0001 seconds.
void UpdateLegacyParticles();
