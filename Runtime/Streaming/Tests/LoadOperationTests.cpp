// Loads through the integration queue: progress while reading, time-sliced
// integration on the main thread, and a whole load through the preload manager.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/LoadOperation.h"
#include "Runtime/Streaming/PreloadData.h"
#include "Runtime/Streaming/ProceduralLoadCalls.h"
#include "Runtime/Streaming/SceneLoadOperation.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Reads its objects as LoadOperation::Perform does, noting the progress
// after each object.
class ProgressProbe : public LoadOperation
{
public:
    void Perform() override
    {
        LoadProgress progress;
        SetupLoadProgress(progress, float(m_InstanceIDs.size()));
        progress.userData = this;
        progress.objectLoaded = [](Object* object, void* probe)
        {
            auto* self = static_cast<ProgressProbe*>(probe);
            self->seen.push_back(self->GetProgress());
            OnObjectRead(object, &self->m_IntegrationQueue);
        };
        GetPersistentManager().LoadObjectsThreaded(m_InstanceIDs.data(), int(m_InstanceIDs.size()),
                                                   progress);
        ExtractThreadedObjects();
    }

    std::vector<float> seen;
};

class LoadOperationTest : public ::testing::Test
{
protected:
    // A file of count preload-data assets; answers their instance IDs.
    std::vector<int> WriteAssets(const std::string& name, int count)
    {
        SerializedFileContents file{m_Folder / name, {}};
        std::vector<Object*> made;
        for (int i = 1; i <= count; ++i)
        {
            Object* asset = CreateObjectFromClassID(ClassID(PreloadData), 0, kMemBaseObject,
                                                    kCreateObjectDefault);
            file.objects.push_back({i, asset});
            made.push_back(asset);
        }
        EXPECT_TRUE(WriteSerializedFiles(&file, 1, false));
        for (Object* asset : made)
            DestroySingleObject(asset);
        std::vector<int> ids;
        for (int i = 1; i <= count; ++i)
            ids.push_back(GetPersistentManager().PathIDToInstanceID(file.path, i));
        return ids;
    }

    TestPersistentManager m_Persistent;
    TestTempDirectory m_Folder;
};

TEST_F(LoadOperationTest, ProgressRisesByObjectToNineTenthsThenOneAtTheEnd)
{
    auto* probe = new ProgressProbe;
    std::vector<int> ids = WriteAssets("four", 4);
    probe->GetInstanceIDs().assign(ids.data(), ids.data() + ids.size());
    probe->Perform();
    const std::vector<float> expected = {0.225f, 0.45f, 0.675f, 0.9f};
    ASSERT_EQ(probe->seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(probe->seen[i], expected[i]) << i;
    while (!probe->IntegrateTimeSliced(1000))
    {
    }
    // The plain step ends at 1.0 and leaves its list empty.
    auto* plain = new LoadResourceOperation;
    plain->Perform();
    EXPECT_FLOAT_EQ(plain->GetProgress(), 1.0f);
    EXPECT_TRUE(plain->GetInstanceIDs().empty());
    probe->Release();
    plain->Release();
}

TEST_F(LoadOperationTest, IntegrationIsDoneOnlyAtACallThatFindsTheQueueEmpty)
{
    auto* operation = new LoadResourceOperation;
    EXPECT_TRUE(operation->IntegrateTimeSliced(4));

    std::vector<int> ids = WriteAssets("two", 2);
    LoadProgress progress;
    GetPersistentManager().LoadObjectsThreaded(ids.data(), 2, progress);
    // Each ID twice (early and again by the bulk append): integrated once.
    for (int id : {ids[0], ids[0], ids[1], ids[1]})
        operation->GetIntegrationQueue().Push(id);

    // The integration lock busy on another thread: nothing is taken.
    std::atomic<bool> locked{false}, release{false};
    std::thread holder(
        [&]
        {
            GetPersistentManager().LockActivationQueue();
            locked = true;
            while (!release)
                std::this_thread::yield();
            GetPersistentManager().UnlockActivationQueue();
        });
    while (!locked)
        std::this_thread::yield();
    EXPECT_FALSE(operation->IntegrateTimeSliced(1000));
    EXPECT_EQ(operation->GetIntegrationQueue().GetStoredBytes(), 16);
    release = true;
    holder.join();

    EXPECT_FALSE(operation->IntegrateTimeSliced(1000));  // integrates all, not yet done
    EXPECT_TRUE(operation->GetIntegrationQueue().IsEmpty());
    for (int id : ids)
        EXPECT_NE(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(GetPersistentManager().GetActivationQueueSize(), 0u);
    EXPECT_TRUE(operation->IntegrateTimeSliced(1000));
    operation->Release();
}

TEST_F(LoadOperationTest, AResourceLoadThroughThePreloadManagerIntegratesEveryObject)
{
    std::vector<int> ids = WriteAssets("many", 3000);
    auto* operation = new LoadResourceOperation;
    operation->GetInstanceIDs().assign(ids.data(), ids.data() + ids.size());
    PreloadManager manager;
    manager.AddToQueue(operation);
    int steps = 0;
    while (!operation->IsDone())
    {
        manager.UpdatePreloadingSingleStep(0);
        ++steps;
        // The thread's part ends at 1.0 while the main thread still integrates.
        if (!operation->IsDone() && operation->GetStatus() == PreloadManagerOperation::kPerformed)
        {
            EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
        }
    }
    EXPECT_GE(steps, 2);
    for (int id : ids)
        ASSERT_NE(Object::IDToPointer(id), nullptr) << id;
    EXPECT_EQ(operation->GetIntegrationQueue().GetCapacity(), 0);  // chunks freed
    manager.Stop();
    operation->Release();
}
// A procedural-texture system that counts batches and keeps its current batch
// busy until the test lets it go; an update while stopping lets it go too.
class BusyBatches
{
public:
    BusyBatches() { SetProceduralLoadCalls(&kCalls); }
    ~BusyBatches() { SetProceduralLoadCalls(nullptr); }

    static inline std::atomic<int> batches{0};
    static inline std::atomic<bool> idle{true};
    // Main thread only: the flag of every update.
    static inline std::vector<bool> updates;

private:
    static constexpr ProceduralLoadCalls kCalls = {
        [] { batches.fetch_add(1); },
        [] { return idle.load(); },
        [](bool discardQueued)
        {
            updates.push_back(discardQueued);
            if (discardQueued)
                idle = true;
        },
    };
};

class ProceduralLoadTest : public LoadOperationTest
{
protected:
    void SetUp() override
    {
        LoadOperationTest::SetUp();
        BusyBatches::batches = 0;
        BusyBatches::idle = true;
        BusyBatches::updates.clear();
    }

    // Steps until the operation's thread part is done and nothing is left to
    // integrate but the wait for the batch.
    static void StepUntilPerformed(PreloadManager& manager, LoadOperation& operation)
    {
        while (operation.GetStatus() != PreloadManagerOperation::kPerformed ||
               !operation.GetIntegrationQueue().IsEmpty())
        {
            manager.UpdatePreloadingSingleStep(0);
            Thread::Sleep(0.001);
        }
    }

    BusyBatches m_Batches;
};

TEST_F(ProceduralLoadTest, EveryLoadStartsABatch)
{
    struct Case
    {
        const char* name;
        LoadOperation* operation;
    };
    auto* resource = new LoadResourceOperation;
    std::vector<int> ids = WriteAssets("one", 1);
    resource->GetInstanceIDs().assign(ids.data(), ids.data() + ids.size());
    const Case cases[] = {{"resource", resource},
                          {"scene", new LoadSceneOperation("", "", 0, 1, false)}};
    int expected = 0;
    for (const Case& c : cases)
    {
        c.operation->Perform();
        EXPECT_EQ(BusyBatches::batches.load(), ++expected) << c.name;
        c.operation->Release();
    }
}

TEST_F(ProceduralLoadTest, ALoadFinishesOnlyWhenTheMaterialsOfItsBatchAreDone)
{
    std::vector<int> ids = WriteAssets("two", 2);
    auto* operation = new LoadResourceOperation;
    operation->GetInstanceIDs().assign(ids.data(), ids.data() + ids.size());
    BusyBatches::idle = false;
    PreloadManager manager;
    manager.AddToQueue(operation);
    StepUntilPerformed(manager, *operation);
    EXPECT_EQ(BusyBatches::batches.load(), 1);

    // Every object is in; the busy batch holds the load, and each step keeps
    // the system's work moving.
    BusyBatches::updates.clear();
    for (int i = 0; i < 3; ++i)
        manager.UpdatePreloadingSingleStep(0);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FALSE(operation->IntegrateTimeSliced(1000));
    EXPECT_EQ(BusyBatches::updates, std::vector<bool>(3, false));

    BusyBatches::idle = true;
    manager.UpdatePreloadingSingleStep(0);
    EXPECT_TRUE(operation->IsDone());
    // An idle batch is not updated from the load's steps.
    EXPECT_EQ(BusyBatches::updates.size(), 3u);
    manager.Stop();
    operation->Release();
}

TEST_F(ProceduralLoadTest, StoppingDropsTheBatchesQueuedWork)
{
    auto* operation = new LoadResourceOperation;
    std::vector<int> ids = WriteAssets("one", 1);
    operation->GetInstanceIDs().assign(ids.data(), ids.data() + ids.size());
    BusyBatches::idle = false;
    PreloadManager manager;
    manager.AddToQueue(operation);
    StepUntilPerformed(manager, *operation);
    BusyBatches::updates.clear();
    manager.Stop();
    // The first stopping step discards, which ends the batch and the load.
    ASSERT_FALSE(BusyBatches::updates.empty());
    EXPECT_TRUE(BusyBatches::updates.front());
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(ProceduralLoadTest, WithoutASystemNothingWaits)
{
    SetProceduralLoadCalls(nullptr);
    auto* operation = new LoadResourceOperation;
    operation->Perform();
    EXPECT_TRUE(operation->IntegrateTimeSliced(4));
    EXPECT_EQ(BusyBatches::batches.load(), 0);
    operation->Release();
}
}  // namespace
