#pragma once
// DataProducer: collects events into one of four data blocks. A block closes
// once no event was added for the flush delay; its save job then writes it
// to disk on the file-system queue and offers it to the listener (the data
// dispatcher). Events are added and the flush is checked on the main thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "Runtime/CloudWebService/DataBlock.h"

namespace TavixEngine::CloudWebService
{
class ICloudJobScheduler;

class IDataProducerListener
{
public:
    // A block that events now go into; its name is given.
    virtual void OnDataBlockStarted(DataBlock& block) = 0;
    // A closed block, saved (file-system job thread).
    virtual void OnDataBlockReady(DataBlock& block) = 0;
    virtual ~IDataProducerListener() = default;
};

enum
{
    kDataProducerBlockCount = 4,
    kNoCurrentDataBlock = 4
};

class DataProducer
{
public:
    DataProducer();
    DataProducer(const DataProducer&) = delete;
    DataProducer& operator=(const DataProducer&) = delete;

    // Where blocks are stored, what runs the save jobs, who hears of blocks,
    // the flush delay in seconds and the header of every new block.
    void Setup(const std::string& folder, ICloudJobScheduler* scheduler,
               IDataProducerListener* listener, int flushDelay, const std::string& header);

    // Appends an event to the current block, starting one when there is none.
    // False (with an error) while not running, for a text holding "\n" or a
    // zero byte (a stored line ends there), or when all four blocks are busy.
    bool AddEvent(std::string_view text, uint32_t tag);
    // Once a frame: schedules the save of the current block once no event
    // was added for the flush delay.
    void FlushCheck();
    // The save job of one block (file-system job thread).
    static void SaveJob(void* block);
    // Gives a block the dispatcher has finished with back to the producer.
    void ReleaseBlock(DataBlock& block);

    // Seconds since start-up (tests replace it).
    void SetClock(double (*clock)()) { m_Clock = clock; }

    DataBlock& GetBlock(int index) { return m_Blocks[index]; }
    int GetCurrentIndex() const { return m_CurrentIndex.load(); }
    bool IsPending() const { return m_Pending.load() != 0; }

    // 0 stopped, 1 running, 2 running as the save job and the dispatcher see it.
    std::atomic<int> state{0};

private:
    bool IsRunningState() const
    {
        int value = state.load();
        return value == 1 || value == 2;
    }

    int m_FlushDelay = 0;
    std::string m_Header;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    DataBlock m_Blocks[kDataProducerBlockCount];
    // Blocks not free for new events: current, saving or held by the dispatcher.
    bool m_Busy[kDataProducerBlockCount] = {};
    std::atomic<int> m_CurrentIndex{kNoCurrentDataBlock};
    std::atomic<int> m_Pending{0};
    // The count of changes above, the current block's index in the low 16 bits.
    std::atomic<uint64_t> m_Token{0};
    uint64_t m_LastSeenToken = 0;
    double m_LastChangeTime = 0.0;
    double (*m_Clock)();
    // Between adding events and a save job taking its block away.
    std::mutex m_Mutex;
};
}  // namespace TavixEngine::CloudWebService
