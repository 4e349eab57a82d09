/*
 * Splits the deletion of objects in two: the calling thread runs PrepareDestroy on each object,
 * and a worker thread frees the memory. A batch is opened with BeginDeleteBatch, filled, and
 * handed over with SubmitDeleteBatch; its pointers travel through a command stream as a count
 * followed by that many slots. While no worker runs, the batch sits in temporary memory and is
 * freed during the submit. In the other direction, work that has to happen on the main thread is
 * queued under a lock until ProcessMainThreadReleases runs it.
 */
#include "Runtime/ObjectModel/BatchDelete.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/CommandStreamBuffer.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/MainThread.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
enum : uint32_t
{
    kStreamSize = 1024 * 1024,
    // The writing and the reading side have to use the same alignment, or the reader would look
    // for the pointers at the wrong place.
    kPointerAlignment = 8,
};

// Thread and stream share one allocation, which may go only after the thread has ended.
struct BatchDeleteThread
{
    Thread thread;
    CommandStreamBuffer stream;
};

struct MainThreadRelease
{
    void (*release)(void*);
    void* userData;
};

BatchDeleteThread* s_Deleter = nullptr;
// Atomic because it can be set on one thread while the worker reads it.
std::atomic<DeleteBatchObserver> s_Observer{nullptr};
Mutex s_ReleaseLock;
// Guarded by s_ReleaseLock; null while nothing is queued.
dynamic_array<MainThreadRelease>* s_Releases = nullptr;

// Runs on the worker, or on the submitting thread when there is none. The observer gets the number
// of slots, which includes the null ones.
void FreeObjects(Object** objects, int count)
{
    if (DeleteBatchObserver observer = s_Observer.load())
        observer(count);
    for (int i = 0; i < count; ++i)
        if (objects[i] != nullptr)
            DeleteObjectMemory(objects[i]);
}

void* BatchDeleteThreadMain(void* userData)
{
    CommandStreamBuffer& stream = static_cast<BatchDeleteThread*>(userData)->stream;
    for (;;)
    {
        const uint32_t count = stream.ReadValue();
        // A count of zero is the stop mark that StopBatchDeleteThread writes.
        if (count == 0)
            break;
        // Points straight into the stream's memory, so the space is released only after the
        // objects are freed. Released earlier, it could be overwritten by the next batch.
        auto** objects = static_cast<Object**>(const_cast<void*>(
            stream.GetReadDataPointer(count * sizeof(Object*), kPointerAlignment)));
        FreeObjects(objects, static_cast<int>(count));
        stream.ReadReleaseData();
    }
    stream.ReadReleaseData();
    return nullptr;
}
}  // namespace

void StartBatchDeleteThread()
{
    if (s_Deleter != nullptr)
        return;
    s_Deleter = TAVIX_NEW(BatchDeleteThread, kMemThread);
    s_Deleter->stream.Create(CommandStreamBuffer::kModeThreaded, kStreamSize);
    s_Deleter->thread.SetName("BatchDeleteObjects");
    s_Deleter->thread.SetPriority(Thread::kBelowNormalPriority);
    // Comes last because the worker starts to read the stream at once.
    s_Deleter->thread.Run(&BatchDeleteThreadMain, s_Deleter);
}

void StopBatchDeleteThread()
{
    if (s_Deleter == nullptr)
        return;
    // The mark queues up behind the batches already submitted, so the worker frees those before it
    // stops.
    s_Deleter->stream.WriteValue(0);
    s_Deleter->stream.WriteSubmitData();
    s_Deleter->thread.WaitForExit();
    TAVIX_DELETE(s_Deleter, kMemThread);
    s_Deleter = nullptr;
    // Freeing the last batches may have queued releases. With the worker gone, this call picks
    // them all up.
    ProcessMainThreadReleases();
}

bool IsBatchDeleteThreadRunning()
{
    return s_Deleter != nullptr;
}

void BeginDeleteBatch(DeleteBatch& batch, int n)
{
    // A larger request is cut to the maximum, so callers have to go by batch.capacity and not by
    // the n they passed.
    const int capacity = std::clamp(n, 0, static_cast<int>(kMaxDeleteBatchSize));
    batch.capacity = capacity;
    batch.count = 0;
    if (s_Deleter != nullptr)
    {
        CommandStreamBuffer& stream = s_Deleter->stream;
        // The count goes into the stream before the batch is filled and cannot change afterwards,
        // which is why the submit has to fill up unused slots.
        stream.WriteValue(static_cast<uint32_t>(capacity));
        // The caller writes its pointers directly into the stream. Nothing else may be written
        // there until this batch is submitted, so one batch is open at a time.
        batch.objects = static_cast<Object**>(
            stream.GetWriteDataPointer(capacity * sizeof(Object*), kPointerAlignment));
    }
    else
    {
        batch.objects = static_cast<Object**>(
            TAVIX_MALLOC(kMemTempAlloc, std::max(capacity, 1) * sizeof(Object*)));
    }
}

void SubmitDeleteBatch(DeleteBatch& batch)
{
    // Each object leaves the map under the object-map lock; its destroy
    // callbacks run outside it.
    for (int i = 0; i < batch.count; ++i)
        if (batch.objects[i] != nullptr)
            Object::PrepareDestroy(batch.objects[i]);
    // The reader goes through the full capacity. With capacity 8 and count 5, slots 5 to 7 would
    // otherwise hold leftover memory that it would take for objects.
    for (int i = batch.count; i < batch.capacity; ++i)
        batch.objects[i] = nullptr;
    if (s_Deleter != nullptr)
    {
        s_Deleter->stream.WriteSubmitData();
    }
    else
    {
        FreeObjects(batch.objects, batch.capacity);
        FreeWithLabel(batch.objects, kMemTempAlloc);
    }
    // The memory now belongs to the worker or is freed. The batch has to be begun again before
    // further use.
    batch.objects = nullptr;
    batch.count = batch.capacity = 0;
}

void AddToDeleteBatch(Object* object, DeleteBatch& batch)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // Cuts the object's link to its file, so that it is not loaded again from there.
    // DeleteObjectsByID keeps that link.
    if (object->IsPersistent() && manager != nullptr)
        manager->MakeObjectUnpersistent(object->GetInstanceID(), kRecordDestroyedInFile);
    // A full batch is sent off and a new one opened, so the batch is still open on return and the
    // caller has to submit the last one.
    if (batch.count == batch.capacity)
    {
        SubmitDeleteBatch(batch);
        BeginDeleteBatch(batch, kMaxDeleteBatchSize);
    }
    batch.objects[batch.count++] = object;
}

void DeleteObjectsByID(const int* instanceIDs, int count)
{
    // Objects of a file keep their link to it: the next dereference of one
    // loads it again under the same instance ID.
    for (int start = 0; start < count; start += kMaxDeleteBatchSize)
    {
        DeleteBatch batch;
        // The capacity is the smaller of the maximum and what is left, so the reads below stay
        // within instanceIDs. Two and a half times the maximum makes three batches, the last half
        // as large.
        BeginDeleteBatch(batch, count - start);
        for (int i = 0; i < batch.capacity; ++i)
            batch.objects[batch.count++] = Object::IDToPointer(instanceIDs[start + i]);
        SubmitDeleteBatch(batch);
    }
}

void QueueMainThreadRelease(void (*release)(void* userData), void* userData)
{
    // On the main thread the release runs at once and without the lock, ahead of any still queued
    // by other threads.
    if (CurrentThreadIsMainThread())
    {
        release(userData);
        return;
    }
    Mutex::AutoLock lock(s_ReleaseLock);
    if (s_Releases == nullptr)
        s_Releases = TAVIX_NEW(dynamic_array<MainThreadRelease>, kMemThread)(kMemThread);
    s_Releases->push_back({release, userData});
}

void ProcessMainThreadReleases()
{
    dynamic_array<MainThreadRelease>* releases;
    {
        // The list is taken over under the lock but run outside it, so other threads are not held
        // up by the callbacks. What they queue meanwhile starts a new list for the next call.
        Mutex::AutoLock lock(s_ReleaseLock);
        releases = s_Releases;
        s_Releases = nullptr;
    }
    if (releases == nullptr)
        return;
    for (const MainThreadRelease& each : *releases)
        each.release(each.userData);
    TAVIX_DELETE(releases, kMemThread);
}

void SetDeleteBatchObserver(DeleteBatchObserver observer)
{
    // Null turns the reports off, as FreeObjects checks for it.
    s_Observer.store(observer);
}
