/*
 * Runs web requests on the test's own thread against a scripted backend and a virtual clock, so
 * that waits of many seconds take no time. Each sleep moves ScriptedBackend::s_Now on, and both
 * the attempts and the reachability questions note that time. The tests then compare the gaps
 * between the noted times with the delays the request carries.
 */
#include <gtest/gtest.h>

#include <deque>

#include "Runtime/CloudWebService/WebRequestJob.h"

using namespace TavixEngine::CloudWebService;

namespace
{
// Answers each attempt with the next scripted status, at once.
class ScriptedBackend final : public IWebRequestBackend
{
public:
    struct Answer
    {
        bool transferred;
        int status;
    };

    // Counted to show that a request ends the backend once, however many attempts it made.
    void Finish() override { ++finishes; }
    bool Start(const std::string&, const WebHeaderMap&, const void*, size_t) override
    {
        attemptTimes.push_back(s_Now);
        return true;
    }
    // Done at once, so time passes only in the waits between attempts and not during one.
    bool IsDone(double) override { return true; }
    const uint8_t* GetResponseBody(size_t& length) override
    {
        length = 2;
        return reinterpret_cast<const uint8_t*>("ok");
    }
    bool GetResponseHeaders(WebHeaderMap&, int& status) override
    {
        // An attempt asks for the headers once, so each attempt uses up one answer. After the
        // script runs out the answers are 200, which ends the retries.
        Answer answer = answers.empty() ? Answer{true, 200} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        status = answer.status;
        return answer.transferred;
    }

    std::deque<Answer> answers;
    std::vector<double> attemptTimes;
    int finishes = 0;
    static inline double s_Now = 0.0;
};

// Virtual time: each sleep moves it on; the network comes up after a count
// of reachability questions.
struct VirtualWorld
{
    static inline std::vector<double> s_Checks;
    static inline int s_DownChecks = 0;
    static void Sleep(double seconds) { ScriptedBackend::s_Now += seconds; }
    static int Reachability()
    {
        s_Checks.push_back(ScriptedBackend::s_Now);
        // The present question is already in the list: with s_DownChecks at 4, the first four get
        // 0 and the fifth gets 2.
        return int(s_Checks.size()) > s_DownChecks ? 2 : 0;
    }
};

class RecordingListener final : public IWebRequestJobListener
{
public:
    void OnWebRequestDone(WebRequestJobData& request) override
    {
        ++calls;
        failed = request.failed;
    }
    int calls = 0;
    bool failed = false;
};

// The context's sleep is a plain function pointer and its lambda can capture nothing, so the
// lambda reaches the context through this.
WebRequestJobContext* s_Context = nullptr;

class WebRequestJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The statics keep their values between tests, and the expected times count from zero.
        ScriptedBackend::s_Now = 0.0;
        VirtualWorld::s_Checks.clear();
        VirtualWorld::s_DownChecks = 0;
        context.running = 1;
        context.backend = &backend;
        context.sleep = &VirtualWorld::Sleep;
        context.reachability = &VirtualWorld::Reachability;
        request.context = &context;
        request.listener = &listener;
        request.retryDelays = &delays;
    }
    static std::vector<double> Gaps(const std::vector<double>& times)
    {
        std::vector<double> gaps;
        for (size_t i = 1; i < times.size(); ++i)
            gaps.push_back(times[i] - times[i - 1]);
        return gaps;
    }

    // The request points at these members, so they have to live as long as it is used.
    std::vector<uint32_t> delays = {2, 10};
    ScriptedBackend backend;
    WebRequestJobContext context;
    RecordingListener listener;
    WebRequestJobData request;
};

// The first check comes at 0 and moves the index to the delay of 10, and the wait ends at the
// first step beyond it, 10.25. After that the delays are used up, and each wait is one step of
// 0.25.
TEST_F(WebRequestJobTest, WithoutNetworkTheSecondCheckWaitsForTheSecondDelayThenAQuarter)
{
    VirtualWorld::s_DownChecks = 4;
    RunWebRequest(request);
    // The index moves past the first delay before the first wait.
    EXPECT_EQ(Gaps(VirtualWorld::s_Checks), (std::vector<double>{10.25, 0.25, 0.25, 0.25}));
    EXPECT_EQ(context.lastReachability, 2);
    // The network wait used the same index, so it must be back at 0 for the retries to begin with
    // the first delay.
    EXPECT_EQ(request.retryIndex, 0u);
    ASSERT_EQ(backend.attemptTimes.size(), 1u);
    EXPECT_FALSE(request.failed);
    EXPECT_EQ(listener.calls, 1);

    // A known network is not asked again.
    RunWebRequest(request);
    EXPECT_EQ(VirtualWorld::s_Checks.size(), 5u);
}

TEST_F(WebRequestJobTest, FailedAnswersAreRetriedAfterEachDelayThenEveryQuarter)
{
    backend.answers = {{true, 500}, {true, 503}, {false, 0}, {true, 404}, {true, 201}};
    RunWebRequest(request);
    // Here a delay is read before the index moves, so the first one counts: 2 gives 2.25 and 10
    // gives 10.25, then one step each.
    EXPECT_EQ(Gaps(backend.attemptTimes), (std::vector<double>{2.25, 10.25, 0.25, 0.25}));
    EXPECT_FALSE(request.failed);
    EXPECT_EQ(request.statusCode, 201);
    EXPECT_EQ(request.responseBody, "ok");
    EXPECT_EQ(request.retryIndex, 0u);
    EXPECT_EQ(backend.finishes, 1);
}

TEST_F(WebRequestJobTest, OnlyTwoHundredsSucceedAndTwoHundredEvenWithoutTheBackendsWord)
{
    struct Case
    {
        bool transferred;
        int status;
        bool success;
    };
    const Case cases[] = {
        {false, 200, true}, {true, 200, true},  {true, 204, true},  {false, 204, false},
        {true, 500, false}, {true, 404, false}, {true, 304, false}, {false, 0, false},
    };
    // Without delays a failed answer ends the request, so its status is still there to compare
    // instead of being cleared for a retry.
    request.retryDelays = nullptr;  // one attempt each
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        backend.answers = {{c.transferred, c.status}};
        RunWebRequest(request);
        EXPECT_EQ(request.failed, !c.success);
        EXPECT_EQ(request.statusCode, c.status);
    }
    EXPECT_EQ(listener.calls, int(std::size(cases)));
}

TEST_F(WebRequestJobTest, AStoppedContextEndsTheWaitAsAFailureWithoutAnAttempt)
{
    // More failures than the test can reach, so only the stopped context can end the wait.
    VirtualWorld::s_DownChecks = 1000;
    // Stops the context at the third sleep.
    context.sleep = [](double seconds)
    {
        ScriptedBackend::s_Now += seconds;
        // Sleeps of 0.25 reach 0.75 at the third one, long before the second check is due at
        // 10.25.
        if (ScriptedBackend::s_Now >= 0.75)
            s_Context->running = 0;
    };
    s_Context = &context;
    RunWebRequest(request);
    EXPECT_TRUE(request.failed);
    EXPECT_TRUE(backend.attemptTimes.empty());
    // The backend was not used, so it is not finished either, but the listener still hears of the
    // failure.
    EXPECT_EQ(backend.finishes, 0);
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(WebRequestJobTest, NoContextStartsNothing)
{
    EXPECT_FALSE(StartWebRequest(nullptr, request));
}
}  // namespace
