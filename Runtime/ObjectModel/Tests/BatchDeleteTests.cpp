#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Foundation/Utilities/MainThread.h"
#include "Runtime/ObjectModel/BatchDelete.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// What the deleting side saw: the size of each batch and whether it ran on the
// main thread.
struct Observed
{
    std::mutex lock;
    std::vector<int> batches;
    std::atomic<int> onMainThread{0};
    std::vector<bool> releasesOnMainThread;
};
Observed* s_Observed = nullptr;

void Observe(int count)
{
    std::lock_guard<std::mutex> guard(s_Observed->lock);
    s_Observed->batches.push_back(count);
    if (CurrentThreadIsMainThread())
        ++s_Observed->onMainThread;
}

// Stands in for a destructor that owns a device resource.
void ObserveAndReleaseDeviceResource(int count)
{
    Observe(count);
    QueueMainThreadRelease(
        [](void* observed) {
            static_cast<Observed*>(observed)->releasesOnMainThread.push_back(
                CurrentThreadIsMainThread());
        },
        s_Observed);
}

struct ObservedDeletion
{
    explicit ObservedDeletion(DeleteBatchObserver observer = &Observe)
    {
        s_Observed = &observed;
        SetDeleteBatchObserver(observer);
    }
    ~ObservedDeletion()
    {
        SetDeleteBatchObserver(nullptr);
        s_Observed = nullptr;
    }
    Observed observed;
};

std::vector<int> NewObjects(int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(NewTestObject<Object>(kTestQuietComponentClassID).GetInstanceID());
    return ids;
}

TEST(BatchDelete, SixHundredObjectsGoAsThreeBatchesOnTheDeleteThread)
{
    ObservedDeletion deletion;
    std::vector<int> ids = NewObjects(600);
    ids.insert(ids.begin() + 300, 12345678);  // no such object: a null entry
    StartBatchDeleteThread();
    DeleteObjectsByID(ids.data(), static_cast<int>(ids.size()));
    // Gone from the map before the thread frees them.
    for (int id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
    StopBatchDeleteThread();
    EXPECT_FALSE(IsBatchDeleteThreadRunning());
    EXPECT_EQ(deletion.observed.batches, (std::vector<int>{256, 256, 89}));
    EXPECT_EQ(deletion.observed.onMainThread.load(), 0);
}

TEST(BatchDelete, BatchesOfTheRequestedSize)
{
    struct Case
    {
        int count;
        std::vector<int> batches;
    };
    const Case cases[] = {{600, {256, 256, 88}}, {256, {256}}, {257, {256, 1}}, {1, {1}}, {0, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        ObservedDeletion deletion;
        std::vector<int> ids = NewObjects(c.count);
        StartBatchDeleteThread();
        DeleteObjectsByID(ids.data(), c.count);
        StopBatchDeleteThread();
        EXPECT_EQ(deletion.observed.batches, c.batches);
    }
}

TEST(BatchDelete, HierarchyDestroyStreamsThroughTheThread)
{
    ObservedDeletion deletion;
    StartBatchDeleteThread();
    Transform& root = NewTransform("Root");
    std::vector<int> ids{root.GetGameObject().GetInstanceID()};
    // 150 children of three objects each and the root's two: 452 objects, sent as
    // a batch of 256 and a new one of 256 with an empty tail.
    for (int i = 0; i < 150; ++i)
    {
        Transform& child = NewTransform("Child", &root);
        ids.push_back(child.GetInstanceID());
        ids.push_back(AddTestComponent<TestComponent>(child.GetGameObject()).GetInstanceID());
    }
    TakeSceneLog();
    DestroyObjectImmediate(&root.GetGameObject());
    for (int id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
    StopBatchDeleteThread();
    EXPECT_EQ(deletion.observed.batches, (std::vector<int>{256, 256}));
    EXPECT_EQ(deletion.observed.onMainThread.load(), 0);
}

TEST(BatchDelete, WithoutTheThreadObjectsAreFreedAtOnce)
{
    ObservedDeletion deletion;
    std::vector<int> ids = NewObjects(3);
    DeleteObjectsByID(ids.data(), 3);
    EXPECT_EQ(deletion.observed.batches, std::vector<int>{3});
    EXPECT_EQ(deletion.observed.onMainThread.load(), 1);
    for (int id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST(BatchDelete, DeviceReleasesFromTheDeleteThreadRunOnTheMainThread)
{
    ObservedDeletion deletion(&ObserveAndReleaseDeviceResource);
    std::vector<int> ids = NewObjects(300);
    StartBatchDeleteThread();
    DeleteObjectsByID(ids.data(), 300);
    StopBatchDeleteThread();  // runs what the thread handed back
    EXPECT_EQ(deletion.observed.releasesOnMainThread, (std::vector<bool>{true, true}));

    // Queued from another thread: waits for the main thread's turn.
    deletion.observed.releasesOnMainThread.clear();
    StartBatchDeleteThread();
    ids = NewObjects(1);
    DeleteObjectsByID(ids.data(), 1);
    StopBatchDeleteThread();
    ProcessMainThreadReleases();  // nothing left
    EXPECT_EQ(deletion.observed.releasesOnMainThread, std::vector<bool>{true});

    // Queued on the main thread: runs at once.
    deletion.observed.releasesOnMainThread.clear();
    ids = NewObjects(1);
    DeleteObjectsByID(ids.data(), 1);
    EXPECT_EQ(deletion.observed.releasesOnMainThread, std::vector<bool>{true});
}
}  // namespace
