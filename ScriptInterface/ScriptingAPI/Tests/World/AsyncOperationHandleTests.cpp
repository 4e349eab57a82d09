// A script handle gives its operation's reference back exactly once: in its
// finalizer, or at shutdown when the collector has not finalized it by then.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Kits/ScriptRuntime/ScriptRuntime.h"

#include "Runtime/GameCode/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using ScriptingAPITests::ThrownClass;

// Counts its deletions.
class CountedOperation : public ::AsyncOperation
{
public:
    explicit CountedOperation(std::atomic<int>& deletions) : m_Deletions(deletions) {}
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

protected:
    ~CountedOperation() override { ++m_Deletions; }

private:
    std::atomic<int>& m_Deletions;
};

TEST(AsyncOperationHandleTest, TheOperationIsReleasedOnceByFinalizerOrShutdown)
{
    struct Case
    {
        const char* name;
        bool finalizedBeforeShutdown;
        bool otherReference;  // a waiting coroutine or the queue holds one too
        int deletionsAfterShutdown;
    };
    const Case cases[] = {
        {"finalized, then shutdown", true, false, 1},
        {"still held at shutdown", false, false, 1},
        {"still held, shared", false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<int> deletions = 0;
        auto* operation = new CountedOperation(deletions);
        if (c.otherReference)
            operation->AddRef();
        TavixEngine::AsyncOperation* handle = TavixEngine::AsyncOperation::Wrap(operation);
        ASSERT_NE(handle, nullptr);
        EXPECT_TRUE(handle->get_isDone());
        if (c.finalizedBeforeShutdown)
            handle->Finalize();

        TavixEngine::ReleaseAsyncOperationHandles();
        EXPECT_EQ(deletions, c.deletionsAfterShutdown);
        EXPECT_EQ(handle->m_Ptr, nullptr);
        // A finalizer that runs after shutdown finds nothing to release.
        handle->Finalize();
        EXPECT_EQ(deletions, c.deletionsAfterShutdown);
        EXPECT_EQ(ThrownClass([&] { handle->get_isDone(); }), "System.NullReferenceException");
        if (c.otherReference)
        {
            EXPECT_EQ(operation->GetRefCount(), 1);
            operation->Release();
            EXPECT_EQ(deletions, 1);
        }
    }
    EXPECT_EQ(TavixEngine::AsyncOperation::Wrap(nullptr), nullptr);
}

TEST(AsyncOperationHandleTest, HandlesNoScriptReachesAreFinalizedAndGiveTheirOperationBack)
{
    ScriptRuntimeRunFinalizers();  // whatever earlier tests left
    std::atomic<int> deletions = 0;
    // Made on a thread that then ends: no stack holds them any more.
    std::thread(
        [&]
        {
            ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
            for (int i = 0; i < 20; ++i)
                TavixEngine::AsyncOperation::Wrap(new CountedOperation(deletions));
            ScriptRuntimeThreadDetach(thread);
        })
        .join();
    ScriptRuntimeCollect();
    ScriptRuntimeRunFinalizers();
    // The collector scans conservatively: a stale word may keep one alive.
    EXPECT_GT(deletions, 0);
}
}  // namespace
