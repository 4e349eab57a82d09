#pragma once
// Particle random values: one xorshift128 step from a state seeded by three
// multiply-add steps. A particle re-derives its stream from its seed plus a
// per-use offset, so each choice is stable for its whole life; the modules'
// own generators keep their state between draws instead.

#include <cstdint>

struct ParticleRand
{
    static constexpr uint32_t kSeedMultiplier = 1812433253u;

    uint32_t x, y, z, w;

    // The state that seed 0 gives.
    constexpr ParticleRand() : x(0), y(1), z(1812433254u), w(1900727103u) {}
    explicit constexpr ParticleRand(uint32_t seed) : x(0), y(0), z(0), w(0) { SetSeed(seed); }

    constexpr void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * kSeedMultiplier + 1;
        z = y * kSeedMultiplier + 1;
        w = z * kSeedMultiplier + 1;
    }

    constexpr uint32_t Get()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    float GetFloat() { return ToFloat(Get()); }

    // The low 23 bits as a fraction in [0, 1).
    static constexpr float ToFloat(uint32_t value)
    {
        return float(value & 0x7FFFFFu) * (1.0f / 8388608.0f);
    }
    // Bits 15 to 22.
    static constexpr uint8_t ToByte(uint32_t value) { return uint8_t((value >> 15) & 0xFFu); }
};

// The first output of the stream seeded with seed + offset.
inline uint32_t ParticleRandomValue(uint32_t seed, uint32_t offset)
{
    ParticleRand rand(seed + offset);
    return rand.Get();
}
inline float ParticleRandomFloat(uint32_t seed, uint32_t offset)
{
    return ParticleRand::ToFloat(ParticleRandomValue(seed, offset));
}
inline uint8_t ParticleRandomByte(uint32_t seed, uint32_t offset)
{
    return ParticleRand::ToByte(ParticleRandomValue(seed, offset));
}

// Offsets of the per-particle uses.
enum ParticleRandomOffset : uint32_t
{
    kParticleRandomStartSpeed = 0x96AA4DE3u,
    kParticleRandomMeshChoice = 0xBC524E5Fu,
    kParticleRandomClampVelocity = 0x13371337u,
    kParticleRandomColor = 0x591BC05Cu,
    kParticleRandomColorBySpeed = 0x40EB95E4u,
    kParticleRandomForce = 0x12460F3Bu,
    kParticleRandomVelocity = 0xE0FBD834u,
    kParticleRandomRotation = 0x6AED452Eu,
    kParticleRandomRotationBySpeed = 0xDEC4AEA1u,
    kParticleRandomSize = 0x8D2C8431u,
    kParticleRandomSizeBySpeed = 0xF3857F6Fu,
    kParticleRandomUVFrame = 0x13740583u,
    kParticleRandomUVRow = 0xAF502044u,
};
