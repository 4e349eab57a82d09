/*
 * Lays one command into the stream: the constructor writes the ID, later calls consume the fields
 * of the command's table row through NextField, and End publishes if the row's flags ask for it.
 * m_Field is the shared cursor, so calls must follow the row's field order, with Skip for a field
 * left out. Fixed, array and inline fields go through Reserve, which turns the field's kind into a
 * byte count; Chunked and BufferData pass their data to the stream themselves.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedCommandWriter.h"

#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"

namespace
{
// Positions stay 4-aligned, so only larger alignments move the start.
inline uint32_t StreamAlignment(uint32_t alignment)
{
    return alignment > 4 ? alignment : 1;
}

inline uint32_t RoundUp4(uint32_t size)
{
    // Keeps the position 4-aligned, which StreamAlignment relies on: 5 bytes take 8, 8 stay 8 and
    // 0 stays 0.
    return (size + 3u) & ~3u;
}
}  // namespace

ThreadedCommandWriter::ThreadedCommandWriter(CommandStreamBuffer& stream, uint32_t id)
    : m_Stream(stream), m_Info(GetThreadedCommandInfo(id))
{
    TAVIX_ASSERT(m_Info != nullptr && (m_Info->flags & kCmdReserved) == 0);
    m_Stream.WriteValue(id);
}

const ThreadedField& ThreadedCommandWriter::NextField()
{
    TAVIX_ASSERT(m_Info->fieldCount > 0);
    if (m_Field >= m_Info->fieldCount)
    {
        // Only a trailing inline block repeats.
        const ThreadedField& last = m_Info->fields[m_Info->fieldCount - 1];
        TAVIX_ASSERT(last.kind == kFieldInline);
        // The cursor stays past the end, so further calls get this same field again.
        return last;
    }
    return m_Info->fields[m_Field++];
}

void* ThreadedCommandWriter::Reserve(uint32_t byteCount)
{
    const ThreadedField& field = NextField();
    uint32_t size = field.size;
    if (field.kind == kFieldArray)
        size = byteCount;
    else if (field.kind == kFieldInline)
        size = RoundUp4(byteCount);
    else
        TAVIX_ASSERT(byteCount == 0 || byteCount == field.size);
    return m_Stream.GetWriteDataPointer(size, StreamAlignment(field.alignment));
}

void ThreadedCommandWriter::Flag(bool value)
{
    // Checked here because Reserve takes a field of any kind and moves the cursor on.
    TAVIX_ASSERT(m_Field < m_Info->fieldCount && m_Info->fields[m_Field].kind == kFieldFlagByte);
    // The other three bytes of the slot are not written.
    *static_cast<uint8_t*>(Reserve()) = value ? 1 : 0;
}

void ThreadedCommandWriter::Array(const void* elements, uint32_t count)
{
    TAVIX_ASSERT(m_Field < m_Info->fieldCount && m_Info->fields[m_Field].kind == kFieldArray);
    // Worked out before Reserve, which moves m_Field to the next field. Three elements of 16 bytes
    // give 48.
    const uint32_t size = count * m_Info->fields[m_Field].size;
    void* slot = Reserve(size);
    if (size != 0)
        std::memcpy(slot, elements, size);
}

void ThreadedCommandWriter::Inline(const void* data, uint32_t size)
{
    void* slot = Reserve(size);
    if (size != 0)
        std::memcpy(slot, data, size);
}

void ThreadedCommandWriter::Chunked(const void* data, uint32_t size)
{
    const ThreadedField& field = NextField();
    TAVIX_ASSERT(field.kind == kFieldChunked);
    m_Stream.WriteChunkedBlock(data, size, field.alignment, kThreadedChunkSize);
}

void ThreadedCommandWriter::Name(uint64_t object, const char* name)
{
    if (name == nullptr)
        name = "";  // a missing name travels as an empty one
    // The closing zero counts, so "abc" gives length 4 and an empty name gives 1.
    const uint32_t length = uint32_t(std::strlen(name)) + 1;
    auto* slot = static_cast<NameHeader*>(Reserve());
    slot->object = object;
    slot->length = int32_t(length);
    Inline(name, length);
}

void ThreadedCommandWriter::Skip()
{
    NextField();
}

void ThreadedCommandWriter::BufferData(const void* data, uint32_t size, bool byReference,
                                       bool recording)
{
    const ThreadedField& field = NextField();
    TAVIX_ASSERT(field.kind == kFieldBufferData);
    if (byReference)
    {
        // Only the address travels, so the caller's data must stay alive and unchanged until the
        // reading side has used it.
        const uint64_t address = reinterpret_cast<uint64_t>(data);
        std::memcpy(m_Stream.GetWriteDataPointer(sizeof(address), 8), &address, sizeof(address));
    }
    else if (size > m_Stream.GetCurrentSize() / 2 && !recording)
        m_Stream.WriteChunkedBlock(data, size, 4, kThreadedChunkSize);
    else
    {
        m_Stream.WriteSubmitData();
        void* slot = m_Stream.GetWriteDataPointer(RoundUp4(size), 1);
        if (size != 0)
            std::memcpy(slot, data, size);
    }
    // Reached by all three forms, so the data is published even where the row lacks kCmdSubmit, as
    // with UpdateIndexBuffer.
    m_Stream.WriteSubmitData();
}

void ThreadedCommandWriter::End()
{
    if ((m_Info->flags & kCmdSubmit) != 0)
        m_Stream.WriteSubmitData();
}
