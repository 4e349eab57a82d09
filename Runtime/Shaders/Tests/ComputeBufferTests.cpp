/*
 * Exercises compute buffers' uploads, counter copies, IDs and live list. Where device calls
 * matter, the expected text is compared with a recording device's log, and ClearCalls first drops
 * what setup logged. The device is declared before the buffer holders, because destruction runs in
 * reverse and buffers have to go while their device is still current. The last test uses no log
 * and draws IDs from several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/ComputeBuffer.h"

namespace
{
// Is the current device for as long as it lives, then puts back the one it found. Several at once
// must therefore end in reverse order of creation.
class CurrentRecordingDevice : public RecordingGfxDevice
{
public:
    CurrentRecordingDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~CurrentRecordingDevice() override { SetGfxDevice(m_Previous); }

private:
    GfxDevice* m_Previous;
};

EngineString Call(const std::string& text)
{
    return EngineString(text.c_str());
}

// Owns one buffer for a scope. Pass it by reference, as the id lambda below does: a copy would
// destroy the same buffer a second time.
struct BufferHolder
{
    BufferHolder(int32_t count, int32_t stride, int32_t type)
        : buffer(ComputeBuffer::InitBuffer(count, stride, type))
    {
    }
    ~BufferHolder() { ComputeBuffer::DestroyBuffer(buffer); }
    ComputeBuffer* operator->() const { return buffer; }
    ComputeBuffer* buffer;
};

TEST(ComputeBuffer, SetDataUploadsTheWholeElementsThatFit)
{
    CurrentRecordingDevice device;
    BufferHolder buffer(10, 16, 0);
    // IDs depend on how many were drawn before, so the expected text takes the real one instead of
    // a fixed number.
    const std::string id = std::to_string(buffer->GetDeviceBuffer());
    const std::vector<uint8_t> data(200, 1);
    struct Case
    {
        const uint8_t* data;
        uint64_t length;
        const char* uploaded;  // null: no call
    };
    // The buffer holds 10 * 16 = 160 bytes, so 200 is cut to 160. 40 bytes hold two whole
    // elements, 32 bytes. 15 bytes hold none, yet the call is still made with 0; null data or a
    // zero length makes no call.
    const Case cases[] = {
        {data.data(), 200, "160"}, {data.data(), 40, "32"},   {data.data(), 15, "0"},
        {nullptr, 40, nullptr},    {data.data(), 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        device.ClearCalls();
        buffer->SetData(c.data, c.length);
        RecordingGfxDevice::CallList expected;
        if (c.uploaded != nullptr)
            expected.push_back(Call("SetComputeBufferData(" + id + ", #1, " + c.uploaded + ")"));
        EXPECT_EQ(device.GetCalls(), expected);
    }
}

TEST(ComputeBuffer, ABufferWithoutElementsHasNoDeviceBufferAndIgnoresCalls)
{
    CurrentRecordingDevice device;
    for (auto [count, stride] : {std::pair{0, 16}, std::pair{4, 0}, std::pair{-1, 4}})
    {
        // The counter type matters here: without it CopyCount would do nothing anyway, and the
        // check would not show that the empty buffer is the reason.
        BufferHolder empty(count, stride, ComputeBuffer::kTypeCounter);
        BufferHolder plain(1, 4, 0);
        device.ClearCalls();
        const uint8_t data[16] = {};
        empty->SetData(data, sizeof data);
        ComputeBuffer::CopyCount(empty.buffer, plain.buffer, 0);
        EXPECT_EQ(empty->GetDeviceBuffer(), 0u);
        EXPECT_TRUE(device.GetCalls().empty());
    }
}

TEST(ComputeBuffer, CopyCountNeedsACounterInTheSource)
{
    CurrentRecordingDevice device;
    BufferHolder plain(4, 4, 0);
    BufferHolder append(4, 4, ComputeBuffer::kTypeAppend);
    // The extra bit checks that the counter flag is recognised when it is not the whole type
    // value.
    BufferHolder counter(4, 4, ComputeBuffer::kTypeCounter | 1);
    device.ClearCalls();
    // A counter in the destination does not make up for one lacking in the source; a null on
    // either side is ignored as well.
    ComputeBuffer::CopyCount(plain.buffer, counter.buffer, 12);
    ComputeBuffer::CopyCount(nullptr, plain.buffer, 12);
    ComputeBuffer::CopyCount(counter.buffer, nullptr, 12);
    EXPECT_TRUE(device.GetCalls().empty());

    ComputeBuffer::CopyCount(counter.buffer, plain.buffer, 12);
    ComputeBuffer::CopyCount(append.buffer, plain.buffer, 0);
    const auto id = [](const BufferHolder& b) { return std::to_string(b->GetDeviceBuffer()); };
    EXPECT_EQ(device.GetCalls(),
              (RecordingGfxDevice::CallList{
                  Call("CopyComputeBufferCount(" + id(counter) + ", " + id(plain) + ", 12)"),
                  Call("CopyComputeBufferCount(" + id(append) + ", " + id(plain) + ", 0)")}));
}

TEST(ComputeBuffer, IDsCountUpAndAreNeverReused)
{
    CurrentRecordingDevice device;
    // A plain pointer instead of a holder, since the buffer has to be destroyed halfway through
    // the test.
    ComputeBuffer* first = ComputeBuffer::InitBuffer(2, 8, 0);
    const ComputeBufferID firstID = first->GetDeviceBuffer();
    EXPECT_NE(firstID, 0u);
    EXPECT_EQ(device.GetCalls().back(),
              Call("CreateComputeBuffer(" + std::to_string(firstID) + ", 2, 8, 0)"));
    ComputeBuffer::DestroyBuffer(first);
    EXPECT_EQ(device.GetCalls("DestroyComputeBuffer").size(), 1u);
    BufferHolder second(2, 8, 0);
    // The exact successor holds only while nothing else draws an ID between the two creations.
    EXPECT_EQ(second->GetDeviceBuffer(), firstID + 1);
}

TEST(ComputeBuffer, LiveBuffersAreListedNewestFirst)
{
    CurrentRecordingDevice device;
    // Buffers from elsewhere may already be alive, so the old head of the list is remembered
    // instead of assuming null.
    ComputeBuffer* before = ComputeBuffer::GetFirst();
    auto* a = ComputeBuffer::InitBuffer(1, 4, 0);
    auto* b = ComputeBuffer::InitBuffer(1, 4, 0);
    auto* c = ComputeBuffer::InitBuffer(1, 4, 0);
    EXPECT_EQ(ComputeBuffer::GetFirst(), c);
    // Removes from the middle first, which must join c to a, and then twice from the head.
    ComputeBuffer::DestroyBuffer(b);
    EXPECT_EQ(c->GetNext(), a);
    EXPECT_EQ(a->GetNext(), before);
    ComputeBuffer::DestroyBuffer(c);
    EXPECT_EQ(ComputeBuffer::GetFirst(), a);
    ComputeBuffer::DestroyBuffer(a);
    EXPECT_EQ(ComputeBuffer::GetFirst(), before);
}

// The shared counter every device hands out (the recording device's log is
// not for several threads).
TEST(ComputeBuffer, IDsTakenOnManyThreadsAtOnceAreDistinct)
{
    NullGfxDevice device;
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    std::vector<ComputeBufferID> all(kThreads * kEach);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&all, &device, t]
            {
                // Each thread writes only its own 200 slots (thread 3 fills 600 to 799), so the
                // vector needs no lock.
                for (int i = 0; i < kEach; ++i)
                    all[size_t(t * kEach + i)] = device.CreateComputeBufferID();
            });
    for (std::thread& thread : threads)
        thread.join();
    // Sorting puts equal IDs side by side, so comparing neighbours finds any duplicate among the
    // 1600.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    // 0 is what a buffer without a device buffer reports, so it must not be handed out.
    EXPECT_EQ(std::count(all.begin(), all.end(), 0u), 0);
}
}  // namespace
