#pragma once
// Reads what a threaded client wrote into its queue, value by value, at the
// sizes and alignments of the command table, as the worker will.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Threads/CommandStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommands.h"

using ByteString = std::vector<uint8_t>;

// A matrix whose elements all differ.
inline Matrix4x4f TestMatrix(float base)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = base + float(i) * 0.5f;
    return matrix;
}

template <typename T>
void AppendBytes(ByteString& out, const T& value)
{
    if constexpr (std::is_pointer_v<T>)
        AppendBytes(out, reinterpret_cast<uint64_t>(value));
    else
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
}

// The bytes of the values one after another.
template <typename... T>
ByteString Pack(const T&... values)
{
    ByteString out;
    (AppendBytes(out, values), ...);
    return out;
}

class ThreadedTestReader
{
public:
    explicit ThreadedTestReader(CommandStreamBuffer& stream) : m_Stream(stream) {}

    uint32_t Command()
    {
        const uint32_t id = m_Stream.ReadValue();
        m_Info = GetThreadedCommandInfo(id);
        m_Field = 0;
        return id;
    }
    const ThreadedCommandInfo* Info() const { return m_Info; }
    // The next field of the command's row: a fixed value whole (a flag byte's
    // first byte), or byteCount bytes of an array or inline block.
    ByteString Field(uint32_t byteCount = 0)
    {
        const ThreadedField& field =
            m_Info->fields[std::min<uint32_t>(m_Field++, m_Info->fieldCount - 1u)];
        const bool fixed =
            field.kind == kFieldValue || field.kind == kFieldFlagByte || field.kind == kFieldName;
        const uint32_t size = fixed ? field.size : (byteCount + 3u) & ~3u;
        const uint8_t* data = Raw(size, field.alignment);
        const uint32_t kept = field.kind == kFieldFlagByte ? 1u : fixed ? size : byteCount;
        return ByteString(data, data + kept);
    }
    const uint8_t* Raw(uint32_t size, uint32_t alignment)
    {
        return static_cast<const uint8_t*>(
            m_Stream.GetReadDataPointer(size, alignment > 4 ? alignment : 1));
    }
    uint32_t Offset(const void* pointer) const
    {
        return uint32_t(static_cast<const uint8_t*>(pointer) -
                        static_cast<const uint8_t*>(m_Stream.GetBuffer()));
    }
    void Release() { m_Stream.ReadReleaseData(); }

private:
    CommandStreamBuffer& m_Stream;
    const ThreadedCommandInfo* m_Info = nullptr;
    uint32_t m_Field = 0;
};

// A threaded client without a worker: the test reads its queue in its place.
class ClientStream : public ::testing::Test
{
protected:
    ClientStream() : client(true, true), reader(client.GetMainQueue())
    {
        // Bytes a command leaves unwritten read as zero.
        std::memset(client.GetMainQueue().GetBuffer(), 0, kThreadedMainQueueSize);
    }

    // Publishes what the client wrote and reads the next command's ID.
    uint32_t Next()
    {
        client.GetMainQueue().WriteSubmitData();
        return reader.Command();
    }
    // Nothing follows what was read so far.
    void ExpectNothingMore()
    {
        client.InsertBlendBarrier();
        EXPECT_EQ(Next(), kGfxCmdInsertBlendBarrier);
        reader.Release();
    }

    GfxDeviceClient client;
    ThreadedTestReader reader;
};
