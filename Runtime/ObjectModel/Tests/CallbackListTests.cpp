/*
 * Tests the fixed-size callback lists and the module start-up built on them. Callbacks append a
 * character to a shared trace, so the trace shows which ran and in which order; it is cleared
 * before each run that is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
std::string g_Trace;
CallbackArray<void()>* g_List = nullptr;

// Each character makes a separate function with its own address, by which Unregister tells
// callbacks apart.
template <char C>
void Mark()
{
    g_Trace += C;
}

void RemovesB()
{
    g_Trace += 'r';
    g_List->Unregister(&Mark<'b'>);
}

void AddsC()
{
    g_Trace += 'a';
    g_List->Register(&Mark<'c'>);
}

TEST(CallbackArray, AFullListRefusesAndReports)
{
    CallbackArray<void()> list;
    // The same callback may be registered repeatedly, and each registration takes a slot.
    for (int i = 0; i < kCallbackArraySize; ++i)
        ASSERT_TRUE(list.Register(&Mark<'x'>));
    TestLog::ExpectError("Callback list is full: at most 24 callbacks can be registered. The "
                         "callback was not added.");
    EXPECT_FALSE(list.Register(&Mark<'y'>));
    g_Trace.clear();
    list.Invoke();
    EXPECT_EQ(g_Trace, std::string(24, 'x'));
}

TEST(CallbackArray, RemovalClearsEverySlotAndAddsReuseTheFirstFreeSlot)
{
    CallbackArray<void()> list;
    list.Register(&Mark<'a'>);
    list.Register(&Mark<'b'>);
    list.Register(&Mark<'a'>);
    list.Register(&Mark<'c'>);
    list.Unregister(&Mark<'a'>);
    list.Unregister(&Mark<'z'>);  // absent: nothing
    // Removal leaves holes instead of closing up: a b a c becomes - b - c. The next callback fills
    // slot 0, giving d b - c and the trace "dbc".
    EXPECT_EQ(list.GetCount(), 2);
    list.Register(&Mark<'d'>);
    g_Trace.clear();
    list.Invoke();
    EXPECT_EQ(g_Trace, "dbc");
}

TEST(CallbackArray, ChangesDuringARunAffectTheRestOfIt)
{
    CallbackArray<void()> list;
    g_List = &list;
    list.Register(&RemovesB);
    list.Register(&Mark<'b'>);
    list.Register(&AddsC);
    g_Trace.clear();
    list.Invoke();
    EXPECT_EQ(g_Trace,
              "ra");  // b removed before its turn; c went into the freed slot 1, behind the run
    g_Trace.clear();
    list.Invoke();
    // The slots are now RemovesB, c, AddsC. AddsC registers another c in slot 3, ahead of the run
    // this time, so c is called twice.
    EXPECT_EQ(g_Trace, "rcac");
}

void Halve(Camera&, float& a, float& b, float& c)
{
    a *= 0.5f, b *= 0.5f, c *= 0.5f;
}

void AddOne(Camera&, float& a, float& b, float& c)
{
    a += 1, b += 1, c += 1;
}

TEST(GlobalCallbacks, CameraParametersPassFromCallbackToCallback)
{
    CallbackArray<void(Camera&, float&, float&, float&)>& list =
        GetGlobalCallbacks().cameraRenderParameters;
    list.Register(&Halve);
    list.Register(&AddOne);
    float a = 2, b = 4, c = 8;
    // The values pass by reference through both callbacks in order: 2 is halved to 1 and raised to
    // 2, 4 gives 3 and 8 gives 5. The other order would turn 2 into 1.5.
    list.Invoke(*reinterpret_cast<Camera*>(&a), a, b, c);
    // This list is global, so the callbacks must not stay behind for other users.
    list.Unregister(&Halve);
    list.Unregister(&AddOne);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 3.0f);
    EXPECT_EQ(c, 5.0f);
}

// A stand-in UI module: it enters the lifecycle lists twice.
void UIInit()
{
    g_Trace += 'U';
}
void UICleanup()
{
    g_Trace += 'u';
}
// Registers during static initialisation, before any test runs.
ModuleRegistration s_TestUIModule(kModuleUI, &UIInit, &UICleanup);

void AfterInitialize()
{
    g_Trace += '3';
}

TEST(ModuleLifecycle, ModulesRegisterOnceInTheirOrder)
{
    ModuleLifecycleCallbacks callbacks;
    callbacks.afterInitialize.Register(&AfterInitialize);
    g_Trace.clear();
    RunModuleInitializationOnce(callbacks);
    // Only the after-initialise callback has run: the modules were entered in the lists, but
    // UIInit was not called.
    EXPECT_EQ(g_Trace, "3");
    EXPECT_TRUE(callbacks.done);

    // UI, the empty module, ..., UI again: each in the initialise and cleanup lists.
    EXPECT_EQ(callbacks.initialize.GetSlot(0), &UIInit);
    EXPECT_EQ(callbacks.cleanup.GetSlot(0), &UICleanup);
    EXPECT_NE(callbacks.initialize.GetSlot(1), nullptr);
    EXPECT_EQ(callbacks.initialize.GetSlot(2), &UIInit);
    int count = callbacks.initialize.GetCount();
    EXPECT_EQ(count, 3);

    // A second run must change nothing, neither adding the modules again nor repeating the
    // callback.
    RunModuleInitializationOnce(callbacks);
    EXPECT_EQ(callbacks.initialize.GetCount(), count);
    EXPECT_EQ(callbacks.cleanup.GetCount(), count);
    EXPECT_EQ(g_Trace, "3");

    g_Trace.clear();
    callbacks.initialize.Invoke();
    callbacks.cleanup.Invoke();
    // The module in slot 1 leaves no trace, so only the two UI entries of each list show.
    EXPECT_EQ(g_Trace, "UUuu");
}
}  // namespace
