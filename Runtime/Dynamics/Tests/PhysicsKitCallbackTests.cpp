// The kit's way into the engine: its memory, its error reports, its tasks on
// the job queue and the completion of a simulation.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Dynamics/PhysicsKitCallbacks.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
// What the tests keep of one log entry, copied into strings of its own so that it outlasts the
// callback.
struct LoggedEntry
{
    std::string message;
    std::string file;
    int line;
    uint32_t mode;
};
std::vector<LoggedEntry> s_Logged;

// The log takes a plain function, which has no place for a test's own data, so the entries go to a
// global list.
void RecordEntry(const EngineString& message, EngineString&, EngineString&, int, EngineString& file,
                 int& line, uint32_t mode, int)
{
    s_Logged.push_back({message.c_str(), file.c_str(), line, mode});
}

TEST(PhysicsErrorStream, DropsWarningsAndLogsTheRestByCode)
{
    struct Case
    {
        int code;
        // Whether the message gets to the log at all; error then tells whether it arrives there as
        // an error.
        bool logged;
        bool error;
    };
    // Both kinds of warning are dropped, debug information is logged as a plain message, and the
    // three remaining codes are errors.
    const Case cases[] = {
        {physics3d::kDebugWarning, false, false},   {physics3d::kPerfWarning, false, false},
        {physics3d::kDebugInfo, true, false},       {physics3d::kInvalidOperation, true, true},
        {physics3d::kInvalidParameter, true, true}, {physics3d::kInternalError, true, true},
    };
    SetLogPreprocessCallback(&RecordEntry);
    for (const Case& c : cases)
    {
        s_Logged.clear();
        const std::string message = "kit says " + std::to_string(c.code);
        if (c.error)
            TestLog::ExpectError(message);
        GetPhysicsErrorStream().reportError(c.code, message.c_str(), "NpScene.cpp", 321);
        // An assertion, because the lines after it read the first entry.
        ASSERT_EQ(s_Logged.size(), c.logged ? 1u : 0u) << c.code;
        if (!c.logged)
            continue;
        EXPECT_EQ(s_Logged[0].message, message);
        EXPECT_EQ((s_Logged[0].mode & kError) != 0, c.error) << c.code;
        // Errors name the kit's source; debug information names none.
        EXPECT_EQ(s_Logged[0].file, c.error ? "NpScene.cpp" : "") << c.code;
        if (c.error)
        {
            EXPECT_EQ(s_Logged[0].line, 321);
        }
    }
    // The callback is global, so it has to be taken off again, or later tests would go on filling
    // the list.
    SetLogPreprocessCallback(nullptr);
}

TEST(PhysicsKitAllocator, GivesAlignedBlocksOfThePhysicsLabel)
{
    MemoryManager& manager = GetMemoryManager();
    std::vector<void*> blocks;
    // Sizes below, at and between multiples of 16, and one just over 4096, so that alignment
    // cannot come from the size alone.
    for (size_t size : {1u, 3u, 16u, 24u, 100u, 4097u})
    {
        void* block = GetPhysicsKitAllocator().allocate(size, "PxActor", "NpActor.cpp", 7);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        EXPECT_EQ(manager.FindAllocator(block), manager.GetAllocator(kMemPhysics)) << size;
        // The blocks stay allocated until the loop is over, so the later ones are checked while
        // the earlier ones are still in use.
        blocks.push_back(block);
    }
    for (void* block : blocks)
        GetPhysicsKitAllocator().deallocate(block);
}

// A task that counts its runs and whether it was released after running
// (counted last: the waiting test may destroy the task right after).
struct CountingTask final : physics3d::LightCpuTask
{
    void run() override { runs.fetch_add(1); }
    const char* getName() const override { return "counting"; }
    void release() override
    {
        LightCpuTask::release();
        // Adds the runs so far and not 1: a release ahead of the run would add 0, and the waiting
        // test would not take the task for finished.
        released.fetch_add(runs.load());
    }
    // Both counters are atomic because a worker may write them while the test's thread reads them.
    std::atomic<int> runs{0};
    std::atomic<int> released{0};
};

// The parameter is the number of workers the job queue is created with.
class PhysicsJobDispatcherTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { CreateJobQueue(GetParam()); }
    void TearDown() override { DestroyJobQueue(); }
};

TEST_P(PhysicsJobDispatcherTest, RunsEachTaskOnceThenReleasesIt)
{
    EXPECT_EQ(GetPhysicsJobDispatcher().getWorkerCount(), uint32_t(GetParam()));
    // Sized once and never grown: the atomic counters can be neither copied nor moved, and the
    // dispatcher holds on to the tasks' addresses until they are released.
    std::vector<CountingTask> tasks(16);
    for (CountingTask& task : tasks)
        GetPhysicsJobDispatcher().submitTask(task);
    // The waiting thread runs jobs itself. With zero workers it is the only one to do so, and a
    // mere wait would never end.
    for (CountingTask& task : tasks)
        while (task.released.load() == 0)
            ExecuteOneJob();
    for (CountingTask& task : tasks)
    {
        EXPECT_EQ(task.runs.load(), 1);
        EXPECT_EQ(task.released.load(), 1);
    }
}

// A dynamic sphere falls onto a static box in the engine's scene, stepped
// through the completion task: the same poses whoever runs the kit's tasks.
std::vector<physics3d::Transform> FallInTheEngineScene()
{
    physics3d::Physics& physics = *GetPhysicsSDK();
    physics3d::Scene& scene = *GetPhysicsScene();
    physics3d::Material& material = *KitMaterialAt(0);
    physics3d::RigidStatic* floor = physics.createRigidStatic(physics3d::Transform{});
    floor->attachShape(
        *physics.createShape(physics3d::Geometry::Box(physics3d::Vec3{5, 0.5f, 5}), material));
    scene.addActor(*floor);
    physics3d::RigidDynamic* ball =
        physics.createRigidDynamic(physics3d::Transform{{}, physics3d::Vec3{0.2f, 4, 0}});
    ball->attachShape(*physics.createShape(physics3d::Geometry::Sphere(0.5f), material));
    scene.addActor(*ball);
    std::vector<physics3d::Transform> poses;
    for (int i = 0; i < 100; ++i)
    {
        SimulateAndFetch(scene, GetSceneCompletionTask(), 0.02f);
        // Once the results are fetched, the completion task must already report that it is done.
        EXPECT_TRUE(GetSceneCompletionTask().IsDone());
        poses.push_back(ball->getGlobalPose());
    }
    // The scene is the engine's shared one, so both actors leave it at the end, and the next run
    // starts from the same state.
    ball->release();
    floor->release();
    return poses;
}

TEST(PhysicsCompletionTask, ASimulationCompletesOnZeroAndFourWorkersAlike)
{
    EXPECT_STREQ(GetSceneCompletionTask().getName(), "Completion Task");
    std::vector<std::vector<physics3d::Transform>> runs;
    // Zero workers leave the kit's tasks to the calling thread, four spread them over threads.
    for (int workers : {0, 4})
    {
        CreateJobQueue(workers);
        runs.push_back(FallInTheEngineScene());
        DestroyJobQueue();
    }
    runs.push_back(FallInTheEngineScene());  // no queue at all: the tasks run in place
    for (size_t run = 1; run < runs.size(); ++run)
        for (size_t i = 0; i < runs[0].size(); ++i)
        {
            // Compared exactly and without a tolerance: how the tasks are spread must not change
            // even the last bit of a pose.
            EXPECT_EQ(runs[0][i].p.y, runs[run][i].p.y) << run << " " << i;
            EXPECT_EQ(runs[0][i].q.x, runs[run][i].q.x) << run << " " << i;
        }
    EXPECT_LT(runs[0].front().p.y, 4.0f);
    // After 100 steps of 0.02, two seconds in all, the ball has come to rest: the floor's half
    // height of 0.5 plus the radius of 0.5 puts its centre at 1.
    EXPECT_NEAR(runs[0].back().p.y, 1.0f, 0.05f);
}

// Covers no worker, a single one and several at once.
INSTANTIATE_TEST_SUITE_P(Workers, PhysicsJobDispatcherTest, ::testing::Values(0, 1, 4));
}  // namespace
