#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
std::string g_Trace;

void Init(void* tag)
{
    g_Trace += "i";
    g_Trace += static_cast<const char*>(tag);
}

void Cleanup(void* tag)
{
    g_Trace += "c";
    g_Trace += static_cast<const char*>(tag);
}

void InitThatRegisters(void*)
{
    g_Trace += "r";
    RegisterInitCleanupPair(&Init, nullptr, -100, const_cast<char*>("late"));
}

// Registered in the order 1, 0, -1 while static constructors run; the runtime
// initialise pass ran them before the tests.
InitCleanupRegistration s_One(&Init, &Cleanup, 1, const_cast<char*>("1"));
InitCleanupRegistration s_Zero(&Init, &Cleanup, 0, const_cast<char*>("0"));
InitCleanupRegistration s_MinusOne(&Init, &Cleanup, -1, const_cast<char*>("-1"));
InitCleanupRegistration s_Registers(&InitThatRegisters, nullptr, 2);

struct Counted
{
    static int constructed;
    static int destroyed;
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }
};
int Counted::constructed = 0;
int Counted::destroyed = 0;

TEST(RuntimeInitializeAndCleanup, InitsRunByOrderAndLateRegistrationsInTheSamePass)
{
    // The initialise pass ran before the tests: our entries in order -1, 0, 1,
    // then the one that registers, then what it registered (after the rest).
    EXPECT_EQ(g_Trace, "i-1i0i1rilate");
}

TEST(RuntimeInitializeAndCleanup, SecondPassRunsNoInitTwice)
{
    std::string before = g_Trace;
    RunRuntimeInitializeCallbacks();
    EXPECT_EQ(g_Trace, before);
}

TEST(RuntimeInitializeAndCleanup, CleanupsRunInReverseOrder)
{
    // The cleanup pass is one-way for the process: run it in a child.
    EXPECT_EXIT(
        {
            g_Trace.clear();
            RunRuntimeCleanupCallbacks();
            std::exit(g_Trace == "c1c0c-1" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

StaticObjectHolder<Counted> s_AtConstruction("A", "Area", kMemUtility, kStaticCreateAtConstruction);
StaticObjectHolder<Counted> s_InInit("B", "", kMemUtility, kStaticCreateInInitializePass);
StaticObjectHolder<Counted> s_OnAccess("0123456789012345678901234567890123456789", "Managers",
                                       kMemUtility, kStaticCreateOnFirstAccess);

TEST(RuntimeInitializeAndCleanup, StaticObjectModes)
{
    // A at static construction, B by the initialise pass, the third on first access.
    EXPECT_TRUE(s_AtConstruction.IsCreated());
    EXPECT_TRUE(s_InInit.IsCreated());
    EXPECT_FALSE(s_OnAccess.IsCreated());
    EXPECT_EQ(Counted::constructed, 2);
    Counted* first = &s_OnAccess.Get();
    EXPECT_EQ(first, &s_OnAccess.Get());
    EXPECT_EQ(Counted::constructed, 3);

    EXPECT_EXIT(
        {
            RunRuntimeCleanupCallbacks();
            bool ok = Counted::destroyed == 3 && !s_OnAccess.IsCreated();
            RunRuntimeCleanupCallbacks();  // destroying twice frees nothing twice
            std::exit(ok && Counted::destroyed == 3 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RuntimeInitializeAndCleanup, NamesAreCutTo31Characters)
{
    EXPECT_EQ(std::string(s_OnAccess.GetName()), "0123456789012345678901234567890");
    EXPECT_EQ(std::string(s_OnAccess.GetArea()), "Managers");
    EXPECT_EQ(std::string(s_AtConstruction.GetName()), "A");
}
}  // namespace
