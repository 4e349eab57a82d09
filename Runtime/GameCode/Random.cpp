/*
 * Holds one process-wide generator state, seeded from the clock during static initialization and
 * reseeded by calling SeedRandomGenerator again.
 */
#include "Runtime/GameCode/Random.h"

#include <ctime>

namespace
{
RandomState s_GlobalRandomState;

struct SeedAtStart
{
    SeedAtStart() { SeedRandomGenerator(); }
} s_SeedAtStart;
}  // namespace

RandomState* GetGlobalRandomState()
{
    return &s_GlobalRandomState;
}

void SeedRandomGenerator()
{
    s_GlobalRandomState = MakeRandomState(static_cast<uint32_t>(std::time(nullptr)));
}
