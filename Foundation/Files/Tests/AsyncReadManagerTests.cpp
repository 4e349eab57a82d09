#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Files/AsyncReadManager.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/Tests/FileTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Memory files under "gate:" whose opens wait until the test lets them go, so
// that a test knows what the read thread is doing.
class GateHandler : public MemoryFileSystem
{
public:
    GateHandler() : MemoryFileSystem("gate:/") {}

    bool Open(FileSystemEntry& entry, FilePermission permission, FileBehaviour behaviour) override
    {
        entered.release();
        release.acquire();
        std::this_thread::sleep_for(std::chrono::milliseconds(m_DelayAfterRelease));
        return MemoryFileSystem::Open(entry, permission, behaviour);
    }

    std::binary_semaphore entered{0};
    std::binary_semaphore release{0};
    int m_DelayAfterRelease = 0;
};

class AsyncReads : public FileSystemTest
{
protected:
    // Reads size bytes at offset of the file into buffer and waits.
    int32_t Read(AsyncReadManager& manager, const std::string& path, void* buffer, uint64_t size,
                 uint64_t offset = 0)
    {
        AsyncReadRequest request;
        request.path = path.c_str();
        request.buffer = buffer;
        request.size = size;
        request.offset = offset;
        manager.QueueRequest(request);
        manager.WaitForCompletion(request);
        return request.status;
    }

    std::string ReadText(AsyncReadManager& manager, const std::string& path, uint64_t size)
    {
        std::string text(size, '\0');
        EXPECT_EQ(Read(manager, path, text.data(), size), AsyncReadRequest::kStatusDone) << path;
        return text;
    }

    // Replaces the file with a new one: a stream that is still open keeps the old bytes.
    void Replace(const std::string& name, const std::string& bytes)
    {
        unlink(Path(name).c_str());
        WriteFileBytes(Path(name), bytes);
    }
};

TEST_F(AsyncReads, RequestsEndDoneOrFailed)
{
    WriteFileBytes(Path("data"), "0123456789");
    AsyncReadManager manager;
    const struct
    {
        std::string path;
        uint64_t offset;
        uint64_t size;
        int32_t status;
        const char* bytes;
    } cases[] = {
        {Path("data"), 2, 4, AsyncReadRequest::kStatusDone, "2345"},
        {Path("data"), 0, 10, AsyncReadRequest::kStatusDone, "0123456789"},
        {Path("data"), 8, 4, AsyncReadRequest::kStatusFailed, "89"},  // past the end
        {Path("data"), 10, 0, AsyncReadRequest::kStatusDone, ""},
    };
    for (const auto& c : cases)
    {
        char buffer[16] = {};
        EXPECT_EQ(Read(manager, c.path, buffer, c.size, c.offset), c.status) << c.offset;
        EXPECT_STREQ(buffer, c.bytes) << c.offset;
    }

    AsyncReadRequest unknownKind;
    unknownKind.kind = 7;
    manager.QueueRequest(unknownKind);
    manager.WaitForCompletion(unknownKind);
    EXPECT_EQ(unknownKind.status, AsyncReadRequest::kStatusFailed);

    // Waiting for a request that was never queued, or is done, returns at once.
    AsyncReadRequest never;
    manager.WaitForCompletion(never);
    EXPECT_EQ(never.status, AsyncReadRequest::kStatusNotQueued);
    manager.WaitForCompletion(unknownKind);

    // Closing a file that is not cached completes too.
    manager.CloseCachedFile(Path("never-read").c_str());
}

TEST_F(AsyncReads, AFileThatCannotBeOpenedIsTriedAgain)
{
    AsyncReadManager manager;
    std::string path = Path("appears");
    char buffer[4] = {};
    TestLog::ExpectError("Could not open file " + path + " for read");
    EXPECT_EQ(Read(manager, path, buffer, 3), AsyncReadRequest::kStatusFailed);
    WriteFileBytes(path, "now");
    EXPECT_EQ(Read(manager, path, buffer, 3), AsyncReadRequest::kStatusDone);
    EXPECT_STREQ(buffer, "now");
}

TEST_F(AsyncReads, RequestsArePerformedInQueueOrder)
{
    // Request i reads two copies of byte i into buffer[i]: a pair performed out
    // of order leaves the earlier request's byte behind.
    const int kCount = 40;
    for (int i = 0; i < kCount; ++i)
        WriteFileBytes(Path("f" + std::to_string(i % 8)), std::string(2, char(i % 8)));
    std::vector<std::unique_ptr<AsyncReadRequest>> requests;
    std::vector<std::string> contents;
    uint8_t buffer[kCount + 1] = {};
    AsyncReadManager manager;

    // Two callers take turns, so the queue order is 0, 1, 2, ...
    std::atomic<int> next{0};
    for (int i = 0; i < kCount; ++i)
    {
        requests.push_back(std::make_unique<AsyncReadRequest>());
        requests[i]->path = Path("f" + std::to_string(i % 8)).c_str();
        requests[i]->buffer = buffer + i;
        requests[i]->size = 2;
    }
    auto caller = [&](int parity)
    {
        for (int i = parity; i < kCount; i += 2)
        {
            while (next.load() != i)
                std::this_thread::yield();
            manager.QueueRequest(*requests[i]);
            next.store(i + 1);
        }
    };
    std::thread even(caller, 0);
    std::thread odd(caller, 1);
    even.join();
    odd.join();
    manager.WaitForCompletion(*requests[kCount - 1]);
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(requests[i]->status, AsyncReadRequest::kStatusDone) << i;
        EXPECT_EQ(buffer[i], i % 8) << i;
    }
    EXPECT_EQ(buffer[kCount], (kCount - 1) % 8);
}

TEST_F(AsyncReads, KeepsFiveFilesOpenAndReopensTheLeastRecentlyUsed)
{
    AsyncReadManager manager;
    for (int i = 0; i < 6; ++i)
        WriteFileBytes(Path("f" + std::to_string(i)), "old" + std::to_string(i));
    for (int i = 0; i < 6; ++i)  // the sixth file takes the place of f0
        ReadText(manager, Path("f" + std::to_string(i)), 4);
    for (int i = 0; i < 6; ++i)
        Replace("f" + std::to_string(i), "new" + std::to_string(i));

    // Cached files are read again without reopening: their old bytes.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(ReadText(manager, Path("f" + std::to_string(i)), 4), "old" + std::to_string(i));
    // f0 was closed, so it is opened again; it takes the place of f1, now the
    // least recently used.
    EXPECT_EQ(ReadText(manager, Path("f0"), 4), "new0");
    EXPECT_EQ(ReadText(manager, Path("f1"), 4), "new1");
    EXPECT_EQ(ReadText(manager, Path("f3"), 4), "old3");
    EXPECT_EQ(ReadText(manager, Path("f0"), 4), "new0");
}

TEST_F(AsyncReads, ClosingCachedFiles)
{
    AsyncReadManager manager;
    WriteFileBytes(Path("a"), "oldA");
    WriteFileBytes(Path("b"), "oldB");
    ReadText(manager, Path("a"), 4);
    ReadText(manager, Path("b"), 4);
    Replace("a", "newA");
    Replace("b", "newB");
    manager.CloseCachedFile(Path("a").c_str());
    EXPECT_EQ(ReadText(manager, Path("a"), 4), "newA");
    EXPECT_EQ(ReadText(manager, Path("b"), 4), "oldB");

    Replace("a", "a2a2");
    Replace("b", "b2b2");
    AsyncReadRequest closeAll;
    closeAll.kind = AsyncReadRequest::kKindCloseAllFiles;
    manager.QueueRequest(closeAll);
    manager.WaitForCompletion(closeAll);
    EXPECT_EQ(closeAll.status, AsyncReadRequest::kStatusDone);
    EXPECT_EQ(ReadText(manager, Path("a"), 4), "a2a2");
    EXPECT_EQ(ReadText(manager, Path("b"), 4), "b2b2");
}

TEST_F(AsyncReads, ReadsThroughTheFileSystem)
{
    GetFileSystem()->MountMemoryFileSystem();
    ASSERT_TRUE(FileSystemEntry("mem:/m").CreateAsFile());
    {
        FileAccessor file;
        uint64_t written = 0;
        ASSERT_TRUE(file.Open("mem:/m", kWritePermission));
        ASSERT_TRUE(file.Write(6, "memory", &written));
    }
    AsyncReadManager manager;
    EXPECT_EQ(ReadText(manager, "mem:/m", 6), "memory");
    manager.CloseCachedFile("mem:/m");
    EXPECT_FALSE(FileSystemEntry("mem:/m").IsLocked());
}

TEST_F(AsyncReads, DestructionFailsWhatItDidNotPerform)
{
    GateHandler gate;
    gate.SetFileData("gate:/g", const_cast<char*>("gate"), 4, false);
    GetFileSystem()->Mount(&gate);
    WriteFileBytes(Path("r"), "rest");

    auto manager = std::make_unique<AsyncReadManager>();
    char gateBuffer[4];
    AsyncReadRequest held;
    held.path = "gate:/g";
    held.buffer = gateBuffer;
    held.size = 4;
    manager->QueueRequest(held);
    gate.entered.acquire();  // the thread has taken its batch and waits in the open

    // Queued behind the batch in progress.
    char buffers[2][4];
    AsyncReadRequest behind[2];
    for (int i = 0; i < 2; ++i)
    {
        behind[i].path = Path("r").c_str();
        behind[i].buffer = buffers[i];
        behind[i].size = 4;
        manager->QueueRequest(behind[i]);
    }
    std::atomic<bool> woken{false};
    AsyncReadManager* queuedOn = manager.get();
    std::thread waiter(
        [&]
        {
            queuedOn->WaitForCompletion(behind[1]);
            woken = true;
        });
    while (!behind[1].waiting)
        std::this_thread::yield();

    // The held open is let go just after the destruction asked the thread to quit.
    gate.m_DelayAfterRelease = 50;
    gate.release.release();
    manager.reset();
    waiter.join();
    EXPECT_TRUE(woken);
    EXPECT_EQ(held.status, AsyncReadRequest::kStatusDone);  // the batch taken was finished
    for (const AsyncReadRequest& request : behind)
    {
        EXPECT_NE(request.status, AsyncReadRequest::kStatusQueued);
        EXPECT_NE(request.status, AsyncReadRequest::kStatusNotQueued);
    }
    GetFileSystem()->Unmount(&gate);
}

TEST_F(AsyncReads, TheEngineInstance)
{
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
    CreateAsyncReadManager();
    AsyncReadManager* manager = GetAsyncReadManager();
    ASSERT_NE(manager, nullptr);
    CreateAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), manager);
    WriteFileBytes(Path("x"), "x");
    EXPECT_EQ(ReadText(*manager, Path("x"), 1), "x");
    DestroyAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
    DestroyAsyncReadManager();
}
}  // namespace
