/*
 * Plays recorded graphics commands on the real device, one at a time, from a stream that the
 * client fills. RunLoop reads from m_CurrentStream until a quit arrives; RunCommand takes the ID,
 * has Dispatch perform it, then publishes the read position for the IDs in kPublishTable. Display
 * lists use the same path: pushing one swaps m_CurrentStream for a read-only stream over its data,
 * and popping restores the stream below. Startup must have made the device before the first
 * command, and the context passes between threads by a release followed by a claim.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <atomic>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/CommandStreamBuffer.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommands.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

namespace
{
std::atomic<uint32_t> s_LastCommand{0};
}  // namespace

GfxDeviceWorker::GfxDeviceWorker(int maxDepth, CommandStreamBuffer* mainStream)
    : m_TemporaryBuffer(kMemDynamicArray), m_CurrentStream(mainStream), m_MainStream(mainStream),
      m_MaxDepth(maxDepth), m_AsyncJobCopies(kMemGfxThread)
{
    m_Stats.Reset();
    m_PlaybackStreams = static_cast<CommandStreamBuffer**>(
        TAVIX_MALLOC(kMemGfxThread, sizeof(CommandStreamBuffer*) * size_t(maxDepth)));
    m_PlaybackLists = static_cast<ThreadedDisplayList**>(
        TAVIX_MALLOC(kMemGfxThread, sizeof(ThreadedDisplayList*) * size_t(maxDepth)));
    for (int i = 0; i < maxDepth; ++i)
    {
        m_PlaybackStreams[i] = TAVIX_NEW(CommandStreamBuffer, kMemGfxThread)();
        m_PlaybackLists[i] = nullptr;
    }
    m_Semaphores[kStartedSemaphore].Signal();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        // Joined before anything is freed, since the thread uses the streams and the device until
        // it ends.
        m_Thread->WaitForExit(true);
        TAVIX_DELETE(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
        // The thread gave the context up when it ended.
        if (m_RealDevice != nullptr)
            m_RealDevice->ClaimThreadContext();
    }
    SetRenderThread();
    if (m_RealDevice != nullptr)
    {
        // Running jobs need the device and their copies, so they finish before the device goes.
        CompleteAsyncJobs();
        DestroyRealGfxDevice();
        m_RealDevice = nullptr;
    }
    for (int i = 0; i < m_MaxDepth; ++i)
    {
        // A quit inside a display list leaves its slot filled. PopDisplayList empties the slots it
        // has released, so none is released twice.
        if (m_PlaybackLists[i] != nullptr)
            m_PlaybackLists[i]->Release(kMemGfxThread);
        TAVIX_DELETE(m_PlaybackStreams[i], kMemGfxThread);
        m_PlaybackStreams[i] = nullptr;
    }
    TAVIX_FREE(kMemGfxThread, m_PlaybackStreams);
    TAVIX_FREE(kMemGfxThread, m_PlaybackLists);
}

GfxDevice* GfxDeviceWorker::Startup(GfxDeviceRenderer renderer, bool startThread, bool creationFlag)
{
    GfxDevice* device = CreateRealGfxDevice(renderer, creationFlag);
    if (device == nullptr)
        return nullptr;
    TAVIX_ASSERT(device->IsThreadable());
    m_RealDevice = static_cast<GfxThreadableDevice*>(device);
    SetRealGfxDevice(device);
    if (startThread)
    {
        m_Thread = TAVIX_NEW(Thread, kMemGfxThread)();
        m_Thread->SetName("TavixGfxDeviceWorker");
        // Released before the thread runs, because ThreadEntry claims the context at once.
        m_RealDevice->ReleaseThreadContext();
        m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadProcessor());
        m_Thread->SetPriority(GetThreadPriority());
    }
    return device;
}

void* GfxDeviceWorker::ThreadEntry(void* data)
{
    auto* worker = static_cast<GfxDeviceWorker*>(data);
    worker->m_RealDevice->ClaimThreadContext();
    SetRenderThread();
    worker->m_RealDevice->OnDeviceCreated(true);
    worker->RunLoop();
    // The thread ends: the destroying thread takes the context over.
    if (worker->m_OwnsDevice)
        worker->m_RealDevice->ReleaseThreadContext();
    return nullptr;
}

void GfxDeviceWorker::RunLoop()
{
    while (!m_Quit)
        RunCommand(*m_CurrentStream);
    // The quit is answered last: once it is, the client may free this worker
    // and the stream (a worker run on the caller's thread is not joined).
    Reply();
}

uint32_t GfxDeviceWorker::GetLastCommand()
{
    return s_LastCommand.load(std::memory_order_relaxed);
}

void GfxDeviceWorker::ReportUnhandledCommand(uint32_t lastCommand, uint32_t command,
                                             CommandStreamBuffer&)
{
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", int(command),
                             int(lastCommand))
                    .c_str());
}

void GfxDeviceWorker::WaitOnCommandFence(int32_t fence)
{
    // The difference is taken unsigned and read as signed, so the order survives overflow: fence
    // -2147483648 against counter 2147483647 gives 1 and waits, where a plain compare would return
    // at once. The loop rechecks because a signal may belong to an earlier fence.
    while (int32_t(uint32_t(fence) - uint32_t(m_CommandFence.load())) > 0)
        m_Semaphores[kFenceSemaphore].WaitForSignal();
}

int32_t GfxDeviceWorker::GetLastPresentedFrame() const
{
    return m_LastPresentedFrame.load();
}

void GfxDeviceWorker::GetFrameStats(GfxDeviceStats& destination)
{
    Mutex::AutoLock lock(m_StatsMutex);
    destination.CopyFrom(m_Stats);
    destination.CopyFrameTimesFrom(m_Stats);
    destination.renderThreadTime = m_Stats.renderThreadTime;
}

const void* GfxDeviceWorker::ReadBufferData(CommandStreamBuffer& stream, uint32_t size,
                                            bool byReference)
{
    if (byReference)
    {
        uint64_t address = 0;
        std::memcpy(&address, stream.GetReadDataPointer(sizeof(address), 8), sizeof(address));
        stream.ReadReleaseData();
        return reinterpret_cast<const void*>(address);
    }
    // A blob over half the stream arrives in chunks: with a size of 1000, 501 bytes do and 500 do
    // not. The writer has to split by the same rule. A display list is already whole in memory, so
    // its blobs are read in place.
    if (int32_t(size) > int32_t(stream.GetCurrentSize() / 2) && m_Depth == 0)
    {
        m_TemporaryBuffer.resize_uninitialized(size);
        stream.ReadChunkedBlock(m_TemporaryBuffer.data(), size, 4, kThreadedChunkSize);
        return m_TemporaryBuffer.data();
    }
    stream.ReadReleaseData();
    // Rounded up to a multiple of 4: 13 bytes take 16.
    return stream.GetReadDataPointer((size + 3u) & ~3u, 1);
}

void GfxDeviceWorker::EmptyTemporaryBuffer()
{
    m_TemporaryBuffer.clear_dealloc();
}

// Commands.

namespace
{
// The commands whose handling publishes the read position.
constexpr uint32_t kPublishing[] = {
    10004, 10010, 10011, 10012, 10013, 10035, 10037, 10046, 10048, 10050, 10051, 10052, 10053,
    10054, 10055, 10062, 10063, 10064, 10065, 10066, 10067, 10068, 10069, 10070, 10073, 10074,
    10075, 10076, 10077, 10078, 10079, 10082, 10085, 10086, 10087, 10088, 10089, 10090, 10092,
    10093, 10095, 10116, 10117, 10118, 10140, 10147, 10148, 10151, 10153,
};

struct PublishTable
{
    // Indexed by ID less the first. kPublishTable is constexpr, so an ID outside the range fails
    // to compile.
    bool publishes[kThreadedCommandCount] = {};
    constexpr PublishTable()
    {
        for (uint32_t id : kPublishing)
            publishes[id - kGfxCmdFirst] = true;
    }
};
constexpr PublishTable kPublishTable;
}  // namespace

void GfxDeviceWorker::RunCommand(CommandStreamBuffer& stream)
{
    const uint32_t id = stream.ReadValue();
    const uint32_t last = s_LastCommand.load(std::memory_order_relaxed);
    // Handlers may read the payload in place, so its space is given back after them. The table is
    // indexed once Dispatch has accepted the ID, which keeps unknown IDs out of it.
    if (!Dispatch(id, stream))
        ReportUnhandledCommand(last, id, stream);
    else if (kPublishTable.publishes[id - kGfxCmdFirst])
        stream.ReadReleaseData();
    s_LastCommand.store(id, std::memory_order_relaxed);
}

bool GfxDeviceWorker::CheckedCount(uint32_t id, int32_t count)
{
    if (count >= 0 && count <= kMaxCountedEntries)
        return true;
    ErrorString(FormatString("Gfx command %d skipped: %d entries (at most %d)", int(id), int(count),
                             int(kMaxCountedEntries))
                    .c_str());
    return false;
}

// Display lists.

void GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    // Callers check the depth first, so a slot is free. The slot takes over one reference, which
    // PopDisplayList releases.
    m_PlaybackLists[m_Depth] = list;
    m_CurrentStream = m_PlaybackStreams[m_Depth];
    m_CurrentStream->CreateReadOnly(list->GetData(), list->GetSize());
    ++m_Depth;
}

void GfxDeviceWorker::PopDisplayList()
{
    if (m_Depth <= 0)
        return;
    --m_Depth;
    if (ThreadedDisplayList* list = m_PlaybackLists[m_Depth])
    {
        m_PlaybackLists[m_Depth] = nullptr;
        list->Release(kMemGfxThread);
    }
    // From depth 2 to 1 the stream is that of slot 0, and from 1 to 0 the main stream.
    m_CurrentStream = m_Depth < 1 ? m_MainStream : m_PlaybackStreams[m_Depth - 1];
}

void GfxDeviceWorker::SkipNestedList(ThreadedDisplayList* list)
{
    ErrorString(FormatString("Gfx display list skipped: more than %d nested", m_MaxDepth).c_str());
    list->Release(kMemGfxThread);  // the reference of this call
}

void GfxDeviceWorker::CallDisplayListImmediate(ThreadedDisplayList* list)
{
    // Taken before the depth check, as both the skip and the pop release one reference.
    list->AddRef();
    if (m_Depth >= m_MaxDepth)
        return SkipNestedList(list);
    // Nested calls raise the depth further, so play stops when it is back at this level: from 1 up
    // to 3 and down to 1.
    const int outer = m_Depth;
    PushDisplayList(list);
    while (m_Depth > outer)
        RunCommand(*m_CurrentStream);
}
