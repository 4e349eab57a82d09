#pragma once
// Marsaglia's xorshift128 generator, and the engine's one global random state
// that the scripting interface's random functions advance.

#include <cstdint>

struct RandomState
{
    uint32_t x, y, z, w;
};

// x = seed and each next word 1812433253 * previous + 1 (modulo 2^32).
inline RandomState MakeRandomState(uint32_t seed)
{
    RandomState s;
    s.x = seed;
    s.y = 1812433253u * s.x + 1u;
    s.z = 1812433253u * s.y + 1u;
    s.w = 1812433253u * s.z + 1u;
    return s;
}

// One xorshift128 step; the result is the new w.
inline uint32_t NextRandom(RandomState& s)
{
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

// The global state, seeded from the wall-clock second before any engine code
// runs (processes started in the same second draw the same sequence).
RandomState* GetGlobalRandomState();
void SeedRandomGenerator();
