/*
 * Exercises a byte stream between one writer and one reader in three forms: a threaded ring, a
 * growable buffer and a read-only view of the caller's bytes. In the ring tests the writer fills
 * space and submits it, while the reader consumes in the same sequence, with the same sizes and
 * alignments, and then releases the space. All of them but the wrapping test run the reader on a
 * second thread and compare the results after the join, so plain variables can carry them over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Foundation/Threads/CommandStreamBuffer.h"

namespace
{
constexpr uint32_t kMB = 1024 * 1024;

// A reproducible byte pattern and a checksum that sees order and position.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed;
    for (uint8_t& b : bytes)
    {
        // The product wraps modulo 2^32, as unsigned arithmetic allows. The byte is taken from the
        // top because the low bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// Sums the bytes in a and the successive values of a in b, so b changes when bytes swap places.
// For {1, 2} a goes 2, 4 and b goes 2, 6; for {2, 1} a again ends at 4, but b ends at 7. Both stay
// below 2^32, so each fits one half of the result.
uint64_t Checksum(const uint8_t* data, size_t size)
{
    uint64_t a = 1;
    uint64_t b = 0;
    for (size_t i = 0; i < size; ++i)
    {
        a = (a + data[i]) % 4294967291u;
        b = (b + a) % 4294967291u;
    }
    return b << 32 | a;
}

// The callbacks are plain functions without user data, so they count in globals; a test that
// checks a counter sets it to 0 first.
std::atomic<int> g_WriterBlocks{0};
std::atomic<int> g_ReaderBlocks{0};
void CountWriterBlocks(bool waiting)
{
    if (waiting)
        g_WriterBlocks.fetch_add(1);
}
void CountReaderBlocks(bool waiting)
{
    if (waiting)
        g_ReaderBlocks.fetch_add(1);
}

TEST(CommandStreamBuffer, StreamsThreeMegabytesThroughAOneMegabyteRing)
{
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeThreaded, kMB);
    EXPECT_EQ(buffer.GetChunkSize(), kMB / 2);
    g_WriterBlocks = 0;
    buffer.SetWriterWaitCallback(&CountWriterBlocks);
    // The 5 extra bytes leave a tail that fills neither a 16-byte unit nor a half-megabyte step:
    // 3145733 = 6 * 524288 + 5.
    const std::vector<uint8_t> sent = Pattern(3 * kMB + 5, 17);
    std::vector<uint8_t> received(sent.size());
    uint32_t trailer = 0;

    std::thread reader(
        [&]
        {
            // Lag behind until the writer has had to block on the full ring.
            while (g_WriterBlocks.load() == 0)
                std::this_thread::yield();
            buffer.ReadChunkedBlock(received.data(), uint32_t(received.size()), 16, kMB / 2);
            trailer = buffer.ReadValue();
            buffer.ReadReleaseData();
        });
    buffer.WriteChunkedBlock(sent.data(), uint32_t(sent.size()), 16, kMB / 2);
    buffer.WriteValue(0xC0FFEE);
    buffer.WriteSubmitData();
    reader.join();

    EXPECT_EQ(Checksum(received.data(), received.size()), Checksum(sent.data(), sent.size()));
    EXPECT_EQ(received, sent);
    EXPECT_EQ(trailer, 0xC0FFEEu);
    EXPECT_GE(g_WriterBlocks.load(), 1);
    EXPECT_GT(buffer.GetWriterBlockedSeconds(), 0.0);
}

TEST(CommandStreamBuffer, RunningTotalsPast4GigabytesKeepTheStreamWhole)
{
    // 256 KB records through a 1 MB ring until more than 2^32 bytes have passed.
    // Each record carries its number and a checksum of it at both ends; the
    // bytes between are not touched, so the test costs positions, not copies.
    constexpr uint32_t kRecord = 256 * 1024;
    // 2^14 records of 2^18 bytes make 2^32. The sizes average 16 bytes less than kRecord, which
    // adds up to about one record over the run, so the 40 extra ones still carry the total past
    // the limit.
    constexpr uint32_t kRecords = (uint32_t(1) << 14) + 40;  // 2^32 + 40 records' worth
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeThreaded, kMB);
    std::atomic<uint32_t> bad{0};
    uint64_t readSum = 0;
    std::thread reader(
        [&]
        {
            for (uint32_t i = 0; i < kRecords; ++i)
            {
                const uint32_t size = kRecord - 16 * (i % 3);
                auto* record = static_cast<const uint32_t*>(buffer.GetReadDataPointer(size, 16));
                const uint32_t* tail = record + size / 4 - 2;
                if (record[0] != i || record[1] != ~i || tail[0] != i || tail[1] != ~i)
                    bad.fetch_add(1);
                // In 32 bits i + ~i is 0xFFFFFFFF for every i, so equal sums speak for the number
                // of intact records; their order is checked by the comparisons with i.
                readSum += record[0] + tail[1];
                if (buffer.ReadValue() != i * 7)
                    bad.fetch_add(1);
                // The record is read in place, so its space goes back to the writer only after the
                // last look at it.
                buffer.ReadReleaseData();
            }
        });
    uint64_t writeSum = 0;
    for (uint32_t i = 0; i < kRecords; ++i)
    {
        const uint32_t size = kRecord - 16 * (i % 3);
        auto* record = static_cast<uint32_t*>(buffer.GetWriteDataPointer(size, 16));
        uint32_t* tail = record + size / 4 - 2;
        record[0] = tail[0] = i;
        record[1] = tail[1] = ~i;
        writeSum += i + ~i;
        buffer.WriteValue(i * 7);
        buffer.WriteSubmitData();
    }
    reader.join();
    EXPECT_EQ(bad.load(), 0u);
    EXPECT_EQ(readSum, writeSum);
}

TEST(CommandStreamBuffer, WrappingRangesRestartAtZeroOnBothSides)
{
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeThreaded, 64);
    for (uint32_t i = 0; i < 15; ++i)
        buffer.WriteValue(i);
    buffer.WriteSubmitData();
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_EQ(buffer.ReadValue(), i);
    // This thread is writer and reader in one. It gives back bytes 0 to 59 first, because the
    // range restarting at 0 needs them and no other thread could end a wait for them.
    buffer.ReadReleaseData();

    // Position 60: a 16-byte range would end at 76, so it restarts at 0.
    auto* written = static_cast<char*>(buffer.GetWriteDataPointer(16, 4));
    EXPECT_EQ(written, static_cast<char*>(buffer.GetBuffer()));
    std::memcpy(written, "0123456789abcdef", 16);
    buffer.WriteSubmitData();
    auto* read = static_cast<const char*>(buffer.GetReadDataPointer(16, 4));
    EXPECT_EQ(read, written);
    EXPECT_EQ(std::memcmp(read, "0123456789abcdef", 16), 0);
    buffer.ReadReleaseData();
}

TEST(CommandStreamBuffer, ReaderThatSeesDataDuringItsSpinNeverBlocks)
{
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeThreaded, 4096);
    buffer.SetSpinCount(1 << 30);  // far longer than the writer takes
    g_ReaderBlocks = 0;
    buffer.SetReaderWaitCallback(&CountReaderBlocks);
    std::atomic<bool> readerStarted{false};
    uint32_t value = 0;
    std::thread reader(
        [&]
        {
            readerStarted.store(true);
            value = buffer.ReadValue();
            buffer.ReadReleaseData();
        });
    // Writing starts only once the reader thread runs; otherwise the value could be there before
    // the reader first looks, and its spin would go unused.
    while (!readerStarted.load())
        std::this_thread::yield();
    buffer.WriteValue(42);
    buffer.WriteSubmitData();
    reader.join();
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(g_ReaderBlocks.load(), 0);
    EXPECT_EQ(buffer.GetReaderBlockedSeconds(), 0.0);
}

TEST(CommandStreamBuffer, PingPongWithBlockingOnBothSides)
{
    // No spinning: every shortage blocks, so each hand-over goes through the
    // waiting flags and the semaphores.
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeThreaded, 256);
    buffer.SetSpinCount(0);
    constexpr uint32_t kValues = 20000;
    uint64_t sum = 0;
    std::thread reader(
        [&]
        {
            for (uint32_t i = 0; i < kValues; ++i)
            {
                sum += buffer.ReadValue();
                // The reader releases every 5 values and the writer submits every 3, so the
                // batches drift against each other. At most 4 read values stay unreleased and 2
                // written ones unsubmitted, far fewer than the 64 the ring holds, so neither side
                // starves the other.
                if (i % 5 == 4)
                    buffer.ReadReleaseData();
            }
            buffer.ReadReleaseData();
        });
    for (uint32_t i = 0; i < kValues; ++i)
    {
        buffer.WriteValue(i);
        if (i % 3 == 2)
            buffer.WriteSubmitData();
    }
    // 20000 = 3 * 6666 + 2, so the loop leaves the last two values unsubmitted and the reader
    // would wait for them forever.
    buffer.WriteSubmitData();
    reader.join();
    EXPECT_EQ(sum, uint64_t(kValues) * (kValues - 1) / 2);
}

TEST(CommandStreamBuffer, EmptyAndOddSizedStreamingBlocks)
{
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeThreaded, 1024);
    const std::vector<uint8_t> sent = Pattern(1001, 3);
    std::vector<uint8_t> received(sent.size());
    std::thread reader(
        [&]
        {
            buffer.ReadChunkedBlock(nullptr, 0, 4, 100);
            // The 7 and the 9 act as markers: if an empty, skipped or odd-sized block moved the
            // two sides by different amounts, they would come out wrong.
            EXPECT_EQ(buffer.ReadValue(), 7u);
            buffer.ReadChunkedBlock(nullptr, 300, 8, 128);  // skipped
            buffer.ReadChunkedBlock(received.data(), uint32_t(received.size()), 1, 333);
            EXPECT_EQ(buffer.ReadValue(), 9u);
            buffer.ReadReleaseData();
        });
    buffer.WriteChunkedBlock(nullptr, 0, 4, 100);
    buffer.WriteValue(7);
    buffer.WriteChunkedBlock(sent.data(), 300, 8, 128);
    buffer.WriteChunkedBlock(sent.data(), uint32_t(sent.size()), 1, 333);
    buffer.WriteValue(9);
    buffer.WriteSubmitData();
    reader.join();
    EXPECT_EQ(received, sent);
}

TEST(CommandStreamBuffer, GrowableBufferGrowsAndKeepsWhatWasWritten)
{
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeGrowable, 16);
    for (uint32_t i = 0; i < 4; ++i)
        buffer.WriteValue(i);
    EXPECT_EQ(buffer.GetCurrentSize(), 16u);
    buffer.WriteValue(4);  // past the size: grows by at least 8192
    EXPECT_EQ(buffer.GetCurrentSize(), 20u);
    auto* values = static_cast<const uint32_t*>(buffer.GetBuffer());
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(values[i], i);
    // 20 + 8000 = 8020 bytes still fit the 16 + 8192 = 8208 that the first growth made at least.
    uint32_t* more = static_cast<uint32_t*>(buffer.GetWriteDataPointer(8000, 4));
    ASSERT_NE(more, nullptr);
    more[1999] = 7;  // the last word still lies inside the first growth

    buffer.ResetGrowable();
    EXPECT_EQ(buffer.GetCurrentSize(), 0u);
    buffer.WriteValue(99);
    EXPECT_EQ(static_cast<const uint32_t*>(buffer.GetBuffer())[0], 99u);
}

TEST(CommandStreamBuffer, GrowableBufferMakesRoomPastAnAlignedBegin)
{
    // At the end of a 16-byte buffer, a 64-aligned range begins at 64: growing by
    // the request alone (16 + 20000) would stop 48 bytes short of its end.
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeGrowable, 16);
    for (uint32_t i = 0; i < 4; ++i)
        buffer.WriteValue(i);
    auto* big = static_cast<char*>(buffer.GetWriteDataPointer(20000, 64));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big - static_cast<char*>(buffer.GetBuffer()), 64);
    std::memset(big, 1, 20000);
    EXPECT_EQ(buffer.GetCurrentSize(), 64u + 20000u);
    // Bytes 12 to 15 were written before the growth and must have survived it.
    EXPECT_EQ(static_cast<const uint32_t*>(buffer.GetBuffer())[3], 3u);
}

TEST(CommandStreamBuffer, ReadOnlyBufferIsReadableAtOnce)
{
    uint8_t bytes[100];
    for (int i = 0; i < 100; ++i)
        bytes[i] = uint8_t(i);
    CommandStreamBuffer buffer;
    buffer.CreateReadOnly(bytes, sizeof(bytes));
    // Getting the caller's own address back shows that the bytes were not copied.
    EXPECT_EQ(buffer.GetReadDataPointer(100, 1), bytes);
    // Nothing more to read, and a read-only buffer takes no writes.
    EXPECT_EQ(buffer.GetReadDataPointer(1, 1), nullptr);
    EXPECT_EQ(buffer.GetWriteDataPointer(4, 4), nullptr);
    buffer.Destroy();  // the bytes stay the caller's
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
    EXPECT_EQ(bytes[99], 99);
}
}  // namespace
