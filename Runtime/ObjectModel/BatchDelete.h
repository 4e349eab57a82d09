#pragma once
// Deleting engine objects off the main thread. The main thread takes the
// objects out of the instance-ID map (so nothing finds them any more) and hands
// their pointers in batches of at most 256 through a 1 MB stream to the thread
// "BatchDeleteObjects", which runs their destructors and frees their memory.
//
// Stream: a 32-bit count n, then at the next 8-byte boundary n object pointers
// (null entries are skipped); a count of 0 ends the thread.
//
// Destructors on that thread must not release graphics-device resources
// themselves: they hand the release to QueueMainThreadRelease, and the main
// thread runs it in ProcessMainThreadReleases.

class Object;

enum
{
    kMaxDeleteBatchSize = 256
};

struct DeleteBatch
{
    int capacity;
    int count;
    Object** objects;  // inside the stream while the thread runs
};

void StartBatchDeleteThread();
// Ends the thread after it has freed everything submitted, then runs the
// releases it handed back. No batch may be submitted afterwards.
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

// Reserves a batch of min(n, 256) pointers.
void BeginDeleteBatch(DeleteBatch& batch, int n);
// Takes the batch's objects out of the map (under the object-map lock) and
// hands them over; without the thread they are deleted here and now.
void SubmitDeleteBatch(DeleteBatch& batch);
// Appends the object (dropping it from its file first when persistent); a full
// batch is submitted and a new one of 256 begun.
void AddToDeleteBatch(Object* object, DeleteBatch& batch);
// The objects of the IDs (absent ones skipped), in batches of at most 256.
void DeleteObjectsByID(const int* instanceIDs, int count);

// Runs release(userData) on the main thread: at once when called there, else
// queued for the next ProcessMainThreadReleases.
void QueueMainThreadRelease(void (*release)(void* userData), void* userData);
// Main thread: runs the queued releases in order.
void ProcessMainThreadReleases();

// Called on the deleting thread with the size of every batch it frees.
using DeleteBatchObserver = void (*)(int count);
void SetDeleteBatchObserver(DeleteBatchObserver observer);
