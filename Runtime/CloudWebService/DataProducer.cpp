/*
 * Takes events through a block's life: AddEvent fills the current block, FlushCheck notices that
 * additions have paused and schedules SaveJob, and SaveJob detaches the block, saves it and offers
 * it to the listener. ReleaseBlock then makes it free again, called by SaveJob or by the
 * dispatcher if that kept the block. m_Mutex guards the choice of the current block and the busy
 * marks, while m_Token and m_Pending carry news of changes to FlushCheck.
 */
#include "Runtime/CloudWebService/DataProducer.h"

#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"

namespace TavixEngine::CloudWebService
{
DataProducer::DataProducer() : m_Clock(&GetTimeSinceStartup)
{
    for (int i = 0; i < kDataProducerBlockCount; ++i)
    {
        // A save job receives just the block's address, so the block must know its producer and
        // its own place in the array.
        m_Blocks[i].owner = this;
        m_Blocks[i].index = i;
    }
}

void DataProducer::Setup(const std::string& folder, ICloudJobScheduler* scheduler,
                         IDataProducerListener* listener, int flushDelay, const std::string& header)
{
    for (DataBlock& block : m_Blocks)
        block.folder = folder;
    m_Scheduler = scheduler;
    m_Listener = listener;
    m_FlushDelay = flushDelay;
    m_Header = header;
}

bool DataProducer::AddEvent(std::string_view text, uint32_t tag)
{
    TAVIX_FAIL_IF(text.find('\n') != std::string_view::npos ||
                      text.find('\0') != std::string_view::npos,
                  "A cloud event's text may hold neither a line break nor a zero byte: the event "
                  "is not added",
                  false);
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (state.load() != 1)
        return false;
    int index = m_CurrentIndex.load();
    if (index == kNoCurrentDataBlock)
    {
        index = 0;
        while (index < kDataProducerBlockCount && m_Busy[index])
            ++index;
        TAVIX_FAIL_IF(index == kDataProducerBlockCount,
                      "Every cloud data block is still being saved or sent: the event is not "
                      "added",
                      false);
        DataBlock& block = m_Blocks[index];
        block.Reset();
        block.header = m_Header;
        block.AssignName();
        m_Busy[index] = true;
        m_CurrentIndex.store(index);
        // Called with m_Mutex held, so a listener must not call AddEvent or ReleaseBlock from
        // here: the mutex is not recursive.
        if (m_Listener != nullptr)
            m_Listener->OnDataBlockStarted(block);
    }
    DataBlock& block = m_Blocks[index];
    block.events.Append(DataEvent::Create(text, tag));
    block.dirty = true;
    block.flushFlags[0] = true;
    // The fifth change, made in block 2, gives 5 << 16 | 2 = 327682. The count makes the token
    // differ even when the same block is changed again.
    uint64_t changes = (m_Token.load() >> 16) + 1;
    m_Token.store(changes << 16 | uint64_t(index));
    m_Pending.store(1);
    return true;
}

void DataProducer::FlushCheck()
{
    if (state.load() != 1 || m_Pending.load() == 0)
        return;
    double now = m_Clock();
    uint64_t token = m_Token.load();
    if (token != m_LastSeenToken)
    {
        m_LastChangeTime = now;
        m_LastSeenToken = token;
    }
    // The difference is cut to whole seconds: with a delay of 5, 4.9 counts as 4 and waits on. A
    // delay of 0 lets the first check after an event pass.
    if (int64_t(now - m_LastChangeTime) < m_FlushDelay)
        return;
    m_Pending.exchange(0);
    int index = int(m_LastSeenToken & 0xFFFF);
    if (index >= kDataProducerBlockCount)
        return;
    m_Blocks[index].flushFlags[1] = true;
    m_Scheduler->ScheduleJob(kFileSystemJobQueue, &DataProducer::SaveJob, &m_Blocks[index]);
}

void DataProducer::SaveJob(void* data)
{
    DataBlock& block = *static_cast<DataBlock*>(data);
    DataProducer& producer = *block.owner;
    // AddEvent sets the first flag and FlushCheck the second. Both are cleared below, so a
    // repeated job without new events does nothing.
    if (!block.flushFlags[0] || !block.flushFlags[1] || !producer.IsRunningState())
        return;
    {
        // Later events start a new block.
        std::lock_guard<std::mutex> lock(producer.m_Mutex);
        int expected = block.index;
        // Clears the current index only if it still names this block; another block may have
        // become current.
        producer.m_CurrentIndex.compare_exchange_strong(expected, kNoCurrentDataBlock);
    }
    block.flushFlags[0] = false;
    block.flushFlags[1] = false;
    // A failed save is only logged: the block is still offered, with its events in memory.
    if (block.dirty && !block.Save())
        ErrorString(("The cloud data block " + block.name + " could not be saved").c_str());
    if (producer.m_Listener != nullptr && producer.IsRunningState())
        producer.m_Listener->OnDataBlockReady(block);
    if (!block.heldByDispatcher)
        producer.ReleaseBlock(block);
}

void DataProducer::ReleaseBlock(DataBlock& block)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The reset happens before the busy mark is cleared and under the lock, so AddEvent cannot
    // pick a block that is half reset.
    block.Reset();
    m_Busy[block.index] = false;
}
}  // namespace TavixEngine::CloudWebService
