/*
 * Exercises the object pool, a stack that makes an element only when it has none to hand out and
 * runs an optional action on each take and each give-back. The actions used here write their names
 * into one shared string, so a test can check which ran and in what order; a test that reads the
 * string clears it first. Counts follow from two figures: active elements are those created less
 * those lying in the pool. Further tests cover giving one element back twice, callers that name
 * the action they expect, and pools of plain values.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/GenericList.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/UI/ObjectPool.h"

namespace ObjectPoolTests
{
using System::Collections::Generic::List;
using TavixEngine::Events::EventAction;
using TavixEngine::UI::ObjectPool;
using Pool = ObjectPool<List<int32_t>*>;

const char kReleasedTwice[] =
    "An element was given back to the pool while it is the last one given back.";

// Shared by all the actions below, each adding its name and a space, so the text gives the calls
// in order.
std::string g_Calls;
void OnGet(List<int32_t>*)
{
    g_Calls += "get ";
}
// Empties the list, as the UI library's list pools do.
void OnRelease(List<int32_t>* list)
{
    g_Calls += "release ";
    list->Clear();
}

// Both actions are null, which the pool accepts. One element taken and given back leaves created
// 1, inactive 1 and active 0.
TEST(ObjectPool, CreatesOnlyWhenEmptyAndCountsWhatItHolds)
{
    auto* pool = New<Pool>(nullptr, nullptr);
    List<int32_t>* first = pool->Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool->get_createdCount(), 1);
    EXPECT_EQ(pool->get_activeCount(), 1);
    pool->Release(first);
    EXPECT_EQ(pool->get_inactiveCount(), 1);
    EXPECT_EQ(pool->get_activeCount(), 0);

    EXPECT_EQ(pool->Get(), first);  // reused, not created
    // The pool is empty again after the reuse, so this take has to create: created goes to 2 with
    // none inactive.
    List<int32_t>* second = pool->Get();
    EXPECT_NE(second, first);
    EXPECT_EQ(pool->get_createdCount(), 2);
    EXPECT_EQ(pool->get_activeCount(), 2);
    EXPECT_EQ(pool->get_inactiveCount(), 0);
}

// The take action runs for a new element and for a reused one alike, hence the second "get"
// although nothing is created.
TEST(ObjectPool, RunsItsActionsOnEveryGetAndRelease)
{
    g_Calls.clear();
    auto* pool = New<Pool>(EventAction<List<int32_t>*>::Bind<&OnGet>(),
                           EventAction<List<int32_t>*>::Bind<&OnRelease>());
    List<int32_t>* list = pool->Get();
    list->Add(7);
    pool->Release(list);
    EXPECT_EQ(list->get_Count(), 0);
    pool->Get();
    EXPECT_EQ(g_Calls, "get release get ");
}

// Only the top of the stack is compared, so a repeat further down goes unnoticed. The pushes are
// a, b, a, a: four inactive against two created, which makes the active count 2 - 4 = -2.
TEST(ObjectPool, GivingBackTheTopElementAgainLogsAndPushesItAnyway)
{
    auto* pool = New<Pool>(nullptr, nullptr);
    List<int32_t>* a = pool->Get();
    List<int32_t>* b = pool->Get();
    pool->Release(a);
    pool->Release(b);
    pool->Release(a);  // a is not on top: no error
    EXPECT_TRUE(TestLog::Reports().empty());

    TestLog::ExpectError(kReleasedTwice);
    pool->Release(a);
    EXPECT_EQ(TestLog::Reports().size(), 1u);
    EXPECT_EQ(pool->get_inactiveCount(), 4);
    EXPECT_EQ(pool->get_activeCount(), -2);
}

// Empties the list just as OnRelease does, so the count alone cannot tell the two apart; the
// logged name can.
void OnReleaseToo(List<int32_t>* list)
{
    g_Calls += "too ";
    list->Clear();
}

// A caller that names the function it expects the give-back action to be must
// still get whatever the delegate binds when it is something else.
TEST(ObjectPool, GivingBackKnowingTheActionRunsWhatTheDelegateBinds)
{
    using Action = EventAction<List<int32_t>*>;
    // Builds a pool with the given action, returns a list of two elements through the caller's
    // function, and answers how many elements are left: 0 if an action emptied it, 2 if none ran.
    auto giveBack = [](Action* action, auto release)
    {
        g_Calls.clear();
        auto* pool = New<Pool>(nullptr, action);
        List<int32_t>* list = pool->Get();
        list->Add(1);
        list->Add(2);
        release(pool, list);
        EXPECT_EQ(pool->get_inactiveCount(), 1);
        // Taking the list back logs nothing, as this pool has no take action, so g_Calls holds
        // just what the give-back ran.
        EXPECT_EQ(pool->Get(), list);
        return list->get_Count();
    };
    auto knowingOnRelease = [](Pool* pool, List<int32_t>* list)
    { pool->ReleaseKnowing<&OnRelease>(list); };

    EXPECT_EQ(giveBack(Action::Bind<&OnRelease>(), knowingOnRelease), 0);
    EXPECT_EQ(g_Calls, "release ");
    // The caller names OnRelease but the delegate binds the other function: only "too" may be
    // logged.
    EXPECT_EQ(giveBack(Action::Bind<&OnReleaseToo>(), knowingOnRelease), 0);
    EXPECT_EQ(g_Calls, "too ");
    EXPECT_EQ(giveBack(Action::Combine(Action::Bind<&OnRelease>(), Action::Bind<&OnReleaseToo>()),
                       knowingOnRelease),
              0);
    EXPECT_EQ(g_Calls, "release too ");
    // With no delegate at all the named function must not run either, so the two elements stay.
    EXPECT_EQ(giveBack(nullptr, knowingOnRelease), 2);
    EXPECT_EQ(g_Calls, "");
}

void OnGetToo(List<int32_t>*)
{
    g_Calls += "too ";
}

// The same on taking: a caller naming the function it expects the take action
// to be gets whatever the delegate binds.
TEST(ObjectPool, TakingKnowingTheActionRunsWhatTheDelegateBinds)
{
    using Action = EventAction<List<int32_t>*>;
    // Every expected text repeats its calls, since each case takes twice: once creating the list
    // and once reusing it.
    const struct
    {
        Action* action;
        const char* calls;
    } cases[] = {
        {Action::Bind<&OnGet>(), "get get "},
        {Action::Bind<&OnGetToo>(), "too too "},
        {Action::Combine(Action::Bind<&OnGet>(), Action::Bind<&OnGetToo>()), "get too get too "},
        {nullptr, ""},
    };
    for (const auto& c : cases)
    {
        g_Calls.clear();
        auto* pool = New<Pool>(c.action, nullptr);
        List<int32_t>* made = pool->GetKnowing<&OnGet>();
        // The release action is null here, so the give-back between the two takes adds nothing to
        // the log.
        pool->Release(made);
        EXPECT_EQ(pool->GetKnowing<&OnGet>(), made);
        EXPECT_EQ(pool->get_createdCount(), 1);
        EXPECT_EQ(g_Calls, c.calls);
    }
}

// Expanded twice, by the struct for its members and by the registration at the end, so both see
// the same fields.
#define OBJECT_POOL_TESTS_POINT_MEMBERS(X)                                                         \
    X(Field, int32_t, x, kScriptingFieldPublic)                                                    \
    X(Field, int32_t, y, kScriptingFieldPublic)

struct Point
{
    TAVIX_MANAGED_STRUCT(Point)
    TAVIX_MANAGED_MEMBERS(OBJECT_POOL_TESTS_POINT_MEMBERS)
};

// Two equal values are not the same object, so giving p back twice raises no error and the pool
// simply holds two.
TEST(ObjectPool, MakesZeroedValuesAndNeverCallsThemTheSameObject)
{
    auto* pool = New<ObjectPool<Point>>(nullptr, nullptr);
    // The pool is empty, so this value is newly made; its fields must be zero and not whatever the
    // memory held.
    Point p = pool->Get();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    pool->Release(p);
    pool->Release(p);
    EXPECT_TRUE(TestLog::Reports().empty());
    EXPECT_EQ(pool->get_inactiveCount(), 2);
}
}  // namespace ObjectPoolTests

TAVIX_MANAGED_CLASS_REGISTRATION(ObjectPoolTests::Point, "RuntimeTests", "ObjectPoolTests", "Point",
                                 OBJECT_POOL_TESTS_POINT_MEMBERS);
