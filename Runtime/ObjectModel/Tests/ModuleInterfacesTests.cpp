/*
 * Checks two small global facilities: the module interface slots, which must hand back the pointer
 * last set, and the random number generator with its seeding, compared with fixed values.
 */
#include <gtest/gtest.h>

#include "Runtime/GameCode/Random.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
TEST(ModuleInterfaces, SlotsAreNullUntilTheirModuleSetsThem)
{
    // No module is linked into this test: every slot starts empty.
    alignas(16) char implementation[16];
// Expands once per entry of the .def file. Each slot is cleared again, since it is global and the
// local storage ends with the test.
#define MODULE_INTERFACE(type, name)                                                               \
    EXPECT_EQ(Get##name(), nullptr) << #name;                                                      \
    Set##name(reinterpret_cast<type*>(implementation));                                            \
    EXPECT_EQ(Get##name(), reinterpret_cast<type*>(implementation));                               \
    Set##name(nullptr);
#include "Runtime/ObjectModel/ModuleInterfaces.def"
#undef MODULE_INTERFACE
}

TEST(Random, Xorshift128MatchesTheReferenceSequence)
{
    RandomState s{123456789u, 362436069u, 521288629u, 88675123u};
    EXPECT_EQ(NextRandom(s), 3701687786u);
    EXPECT_EQ(NextRandom(s), 458299110u);
    EXPECT_EQ(NextRandom(s), 2500872618u);
}

// Each expected word is the one before times 0x6C078965 plus 1, kept to 32 bits: 0 gives 1, 1
// gives 0x6C078966, and that gives 0x714ACB3F.
TEST(Random, SeedExpandsIntoFourWords)
{
    RandomState s = MakeRandomState(0);
    EXPECT_EQ(s.x, 0u);
    EXPECT_EQ(s.y, 1u);
    EXPECT_EQ(s.z, 0x6C078966u);
    EXPECT_EQ(s.w, 0x714ACB3Fu);

    // The global state was seeded from the current second: the same seed gives
    // the same sequence.
    RandomState global = *GetGlobalRandomState();
    // The first word is the seed itself, so x is enough to rebuild the state. This holds only
    // while no number has been drawn from the global state.
    RandomState again = MakeRandomState(global.x);
    EXPECT_EQ(again.w, global.w);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NextRandom(again), NextRandom(*GetGlobalRandomState()));
}
}  // namespace
