#pragma once
// Reads one threaded command's payload from a stream, field by field, at the
// sizes and alignments of its row in the command table: the mirror of
// ThreadedCommandWriter. Pointers point into the stream and stay valid until
// the reader publishes its position.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Foundation/Threads/CommandStreamBuffer.h"
#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommands.h"

class ThreadedCommandReader
{
public:
    ThreadedCommandReader(CommandStreamBuffer& stream, uint32_t id)
        : m_Stream(stream), m_Info(GetThreadedCommandInfo(id))
    {
        TAVIX_ASSERT(m_Info != nullptr);
    }
    ThreadedCommandReader(const ThreadedCommandReader&) = delete;
    ThreadedCommandReader& operator=(const ThreadedCommandReader&) = delete;

    // The next field: its fixed size, or byteCount bytes of an array or
    // inline block. A trailing inline block may be read more than once.
    const void* Next(uint32_t byteCount = 0)
    {
        const ThreadedField& field = NextField();
        uint32_t size = field.size;
        if (field.kind == kFieldArray)
            size = byteCount;
        else if (field.kind == kFieldInline)
            size = (byteCount + 3u) & ~3u;
        return m_Stream.GetReadDataPointer(size, field.alignment > 4 ? field.alignment : 1);
    }
    template <typename T>
    T Value()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, Next(sizeof(T)), sizeof(T));
        return value;
    }
    template <typename T>
    T* Pointer()
    {
        return reinterpret_cast<T*>(Value<uint64_t>());
    }
    template <typename T>
    const T* In(uint32_t byteCount = 0)
    {
        return static_cast<const T*>(Next(byteCount));
    }
    // Passes over a field read by other means (chunked blocks, buffer data).
    void Skip() { NextField(); }

    CommandStreamBuffer& GetStream() { return m_Stream; }

private:
    const ThreadedField& NextField()
    {
        if (m_Field < m_Info->fieldCount)
            return m_Info->fields[m_Field++];
        const ThreadedField& last =
            m_Info->fields[m_Info->fieldCount > 0 ? m_Info->fieldCount - 1 : 0];
        TAVIX_ASSERT(last.kind == kFieldInline);
        return last;
    }

    CommandStreamBuffer& m_Stream;
    const ThreadedCommandInfo* m_Info;
    uint32_t m_Field = 0;
};
