// The preload manager's scheduling with small operations that record what is
// done to them: priorities, hold-back, must-finish, the no-overlap wait,
// stopping, the budget table and the waiting coroutine.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Streaming/PreloadManager.h"

namespace
{
class Journal
{
public:
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Lines.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Lines;
    }
    bool Contains(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return std::find(m_Lines.begin(), m_Lines.end(), line) != m_Lines.end();
    }

private:
    std::mutex m_Lock;
    std::vector<std::string> m_Lines;
};

class TestOperation : public PreloadManagerOperation
{
public:
    TestOperation(const char* name, Journal& journal, int priority = 0)
        : m_Name(name), m_Journal(journal)
    {
        SetPriority(priority);
    }

    void Perform() override
    {
        if (checkBeforePerform != nullptr)
            m_Journal.Add(m_Name +
                          (m_Journal.Contains(checkBeforePerform) ? " after " : " before ") +
                          checkBeforePerform);
        if (performSeconds > 0.0)
            Thread::Sleep(performSeconds);
        m_Journal.Add("perform " + m_Name);
        SetProgress(0.5f);
    }
    bool IntegrateTimeSliced(int budget) override
    {
        budgets.push_back(budget);
        return true;
    }
    void IntegrateMainThread() override { m_Journal.Add("integrate " + m_Name); }
    bool GetSceneActivationAllowed() override { return activationAllowed; }
    bool MustFinishImmediately() override { return mustFinish; }
    bool MayOverlapIntegration() override { return mayOverlap; }

    bool activationAllowed = true;
    bool mustFinish = false;
    bool mayOverlap = true;
    const char* checkBeforePerform = nullptr;
    double performSeconds = 0.0;
    std::vector<int> budgets;
    bool* deleted = nullptr;

protected:
    ~TestOperation() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

private:
    std::string m_Name;
    Journal& m_Journal;
};

// Steps the manager until the condition holds (or a generous bound passes).
template <class Condition>
bool StepUntil(PreloadManager& manager, Condition condition)
{
    for (int i = 0; i < 20000 && !condition(); ++i)
    {
        manager.UpdatePreloadingSingleStep(0);
        Thread::Sleep(0.0005);
    }
    return condition();
}

class PreloadManagerTest : public ::testing::Test
{
protected:
    TestOperation* Queue(const char* name, int priority = 0)
    {
        auto* operation = new TestOperation(name, m_Journal, priority);
        m_Manager.AddToQueue(operation);
        m_Operations.push_back(operation);
        return operation;
    }

    void TearDown() override
    {
        m_Manager.Stop();
        for (TestOperation* operation : m_Operations)
            operation->Release();
    }

    Journal m_Journal;
    PreloadManager m_Manager;
    std::vector<TestOperation*> m_Operations;
};

TEST_F(PreloadManagerTest, QueuingLeavesTheThreadToTheNextStep)
{
    TestOperation* operation = Queue("a");
    EXPECT_FALSE(m_Manager.IsThreadRunning());
    EXPECT_TRUE(m_Manager.IsLoading());
    EXPECT_EQ(operation->GetRefCount(), 2);
    m_Manager.UpdatePreloadingSingleStep(0);
    EXPECT_TRUE(m_Manager.IsThreadRunning());
    EXPECT_TRUE(StepUntil(m_Manager, [&] { return operation->IsDone(); }));
    EXPECT_FALSE(m_Manager.IsLoading());
    EXPECT_EQ(operation->GetRefCount(), 1);  // the queue let go
    EXPECT_EQ(m_Journal.Lines(), (std::vector<std::string>{"perform a", "integrate a"}));
}

TEST_F(PreloadManagerTest, HigherPrioritiesGoFirstAndTiesKeepQueueOrder)
{
    Queue("a", 0);
    Queue("b", 0);
    Queue("c", 5);
    Queue("d", 5);
    Queue("e", -1);
    Queue("f", 7);
    EXPECT_TRUE(StepUntil(m_Manager, [&] { return !m_Manager.IsLoading(); }));
    // Operations finish in the order the thread took them.
    std::vector<std::string> performed, integrated;
    for (const std::string& line : m_Journal.Lines())
        (line.rfind("perform ", 0) == 0 ? performed : integrated)
            .push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(performed, (std::vector<std::string>{"f", "c", "d", "a", "b", "e"}));
    EXPECT_EQ(integrated, performed);
}

// A held-back operation stays at its loading-thread progress and keeps every
// later operation waiting; a wait for all, or a stop, finishes it anyway.
TEST_F(PreloadManagerTest, AHeldBackOperationWaitsUntilAWaitForAllOrAStop)
{
    for (bool byStop : {false, true})
    {
        TestOperation* held = Queue("held");
        TestOperation* later = Queue("later");
        held->activationAllowed = false;
        ASSERT_TRUE(StepUntil(m_Manager,
                              [&]
                              {
                                  return held->GetStatus() == PreloadManagerOperation::kPerformed &&
                                         later->GetStatus() == PreloadManagerOperation::kPerformed;
                              }));
        for (int i = 0; i < 5; ++i)
            m_Manager.UpdatePreloadingSingleStep(0);
        EXPECT_FALSE(held->IsDone());
        EXPECT_FALSE(later->IsDone());
        EXPECT_FLOAT_EQ(held->GetProgress(), 0.5f);
        if (byStop)
            m_Manager.Stop();
        else
            m_Manager.WaitForAllAsyncOperationsToComplete();
        EXPECT_TRUE(held->IsDone()) << byStop;
        EXPECT_TRUE(later->IsDone()) << byStop;
    }
}

TEST_F(PreloadManagerTest, OneMustFinishOperationTurnsTheStepIntoAWaitForAll)
{
    TestOperation* first = Queue("first");
    TestOperation* urgent = Queue("urgent");
    TestOperation* held = Queue("held");
    held->activationAllowed = false;
    urgent->mustFinish = true;
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ(m_Manager.GetThreadPriority(), Thread::kBelowNormalPriority);
}

TEST(PreloadManagerBudget, TheBudgetFollowsTheThreadPriority)
{
    const std::pair<int, int> table[] = {{-1, 4}, {0, 2},  {1, 4}, {2, 10},
                                         {3, 4},  {4, 50}, {5, 4}, {100, 4}};
    for (auto [priority, milliseconds] : table)
        EXPECT_EQ(PreloadManager::GetIntegrationBudget(priority), milliseconds) << priority;
}

TEST_F(PreloadManagerTest, StepsIntegrateWithFourMillisecondsAndAWaitForAllWithFifty)
{
    TestOperation* stepped = Queue("stepped");
    ASSERT_TRUE(StepUntil(m_Manager, [&] { return stepped->IsDone(); }));
    ASSERT_FALSE(stepped->budgets.empty());
    for (int budget : stepped->budgets)
        EXPECT_EQ(budget, 4);

    TestOperation* waited = Queue("waited");
    m_Manager.WaitForAllAsyncOperationsToComplete();
    ASSERT_FALSE(waited->budgets.empty());
    for (int budget : waited->budgets)
        EXPECT_EQ(budget, 50);
    EXPECT_EQ(m_Manager.GetThreadPriority(), Thread::kBelowNormalPriority);
}

// After an operation that may not overlap its integration, the loading thread
// takes nothing else until the main thread has integrated it.
TEST_F(PreloadManagerTest, TheThreadWaitsForTheIntegrationOfANonOverlappingOperation)
{
    TestOperation* unload = Queue("unload");
    TestOperation* next = Queue("next");
    unload->mayOverlap = false;
    next->checkBeforePerform = "integrate unload";
    EXPECT_TRUE(StepUntil(m_Manager, [&] { return next->IsDone(); }));
    EXPECT_EQ(m_Journal.Lines(), (std::vector<std::string>{"perform unload", "integrate unload",
                                                           "next after integrate unload",
                                                           "perform next", "integrate next"}));
}

// Frames on a virtual clock: each step waits for the loading thread, so an
// operation ends in the step that follows its queuing however slowly it is
// read, and one waiting for its integration holds back the next by one step.
TEST_F(PreloadManagerTest, StepsThatWaitForTheLoadingThreadTakeTheSameStepsEveryTime)
{
    struct WaitingSteps
    {
        WaitingSteps() { PreloadManager::SetStepsWaitForLoadingThread(true); }
        ~WaitingSteps() { PreloadManager::SetStepsWaitForLoadingThread(false); }
    } waiting;
    TestOperation* slow = Queue("slow");
    slow->performSeconds = 0.05;
    TestOperation* unload = Queue("unload");
    unload->mayOverlap = false;
    TestOperation* last = Queue("last");
    last->performSeconds = 0.02;
    const std::vector<TestOperation*> operations = {slow, unload, last};
    for (size_t step = 0; step < operations.size(); ++step)
    {
        m_Manager.UpdatePreloading();
        for (size_t i = 0; i < operations.size(); ++i)
            EXPECT_EQ(operations[i]->IsDone(), i <= step) << "step " << step << ", operation " << i;
    }
    EXPECT_FALSE(m_Manager.IsLoading());
    // Nor does a slow machine cut an integration short: no step is given a
    // budget of real time it could use up (an hour of milliseconds and more).
    for (const TestOperation* operation : operations)
    {
        ASSERT_FALSE(operation->budgets.empty());
        for (int budget : operation->budgets)
            EXPECT_GE(budget, 3600 * 1000);
    }
}

// Stop finishes what was started (hold-back ignored) and drops what was not:
// never performed, status 0, the waiting coroutine only cleaned up.
TEST_F(PreloadManagerTest, StopFinishesStartedOperationsAndDropsPendingOnes)
{
    TestOperation* started = Queue("started");
    started->mayOverlap = false;  // the thread then takes nothing else
    started->activationAllowed = false;
    TestOperation* pending = Queue("pending");
    int cleaned = 0;
    GameObject& owner = CreateGameObjectWithComponents("Owner", nullptr, 0);
    pending->SetCoroutineCallback(
        [](Object*, void*) { ADD_FAILURE() << "a dropped operation resumed its coroutine"; },
        &owner, &cleaned, [](void* count) { ++*static_cast<int*>(count); });
    ASSERT_TRUE(StepUntil(m_Manager, [&]
                          { return started->GetStatus() == PreloadManagerOperation::kPerformed; }));
    m_Manager.Stop();
    EXPECT_TRUE(started->IsDone());
    EXPECT_EQ(pending->GetStatus(), PreloadManagerOperation::kQueued);
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(pending->GetRefCount(), 1);
    EXPECT_FALSE(m_Manager.IsLoading());
    EXPECT_FALSE(m_Manager.IsThreadRunning());
    EXPECT_FALSE(m_Journal.Contains("perform pending"));
    DestroyObjectImmediate(&owner);
}

TEST_F(PreloadManagerTest, StopWithoutAThreadOnlyReleasesWhatIsPending)
{
    bool deleted = false;
    auto* operation = new TestOperation("never", m_Journal);
    operation->deleted = &deleted;
    m_Manager.AddToQueue(operation);
    operation->Release();  // the creator lets go: the queue's reference is the last
    m_Manager.Stop();
    EXPECT_TRUE(deleted);
    m_Manager.Stop();  // again, as the destructor does after the quit sequence
    EXPECT_TRUE(m_Journal.Lines().empty());
}

// The waiting coroutine resumes inside the step that finishes the operation
// (status already done); without its behaviour only the cleanup runs.
TEST_F(PreloadManagerTest, TheWaitingCoroutineResumesInsideTheFinishingStep)
{
    struct Waiter
    {
        TestOperation* operation;
        std::vector<std::string> events;
    };
    for (bool behaviourAlive : {true, false})
    {
        Waiter waiter{Queue("op"), {}};
        GameObject& owner = CreateGameObjectWithComponents("Behaviour", nullptr, 0);
        waiter.operation->SetCoroutineCallback(
            [](Object*, void* data)
            {
                auto* w = static_cast<Waiter*>(data);
                w->events.push_back(w->operation->IsDone() ? "resumed done" : "resumed early");
            },
            &owner, &waiter,
            [](void* data) { static_cast<Waiter*>(data)->events.push_back("cleanup"); });
        if (!behaviourAlive)
            DestroyObjectImmediate(&owner);
        ASSERT_TRUE(StepUntil(m_Manager, [&] { return waiter.operation->IsDone(); }));
        EXPECT_EQ(waiter.events, behaviourAlive
                                     ? (std::vector<std::string>{"resumed done", "cleanup"})
                                     : (std::vector<std::string>{"cleanup"}));
        EXPECT_FALSE(waiter.operation->HasCoroutineCallback());
        if (behaviourAlive)
            DestroyObjectImmediate(&owner);
    }
}
}  // namespace
