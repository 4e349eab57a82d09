#pragma once
// Writes one threaded command into a stream: the ID, then each payload value
// at the size and alignment its row of the command table gives, field by
// field. End publishes the command when the row says so.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Foundation/Threads/CommandStreamBuffer.h"
#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommands.h"

class ThreadedCommandWriter
{
public:
    ThreadedCommandWriter(CommandStreamBuffer& stream, uint32_t id);
    ThreadedCommandWriter(const ThreadedCommandWriter&) = delete;
    ThreadedCommandWriter& operator=(const ThreadedCommandWriter&) = delete;

    // Room for the next field: its fixed size, or byteCount for an array or
    // inline block. A trailing inline block may be written more than once.
    void* Reserve(uint32_t byteCount = 0);
    template <typename T>
    T* Value(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        void* slot = Reserve(sizeof(T));
        std::memcpy(slot, &value, sizeof(T));
        return static_cast<T*>(slot);
    }
    // A pointer as an 8-byte value.
    void Pointer(const void* pointer) { Value(reinterpret_cast<uint64_t>(pointer)); }
    // Writes the first byte of a 4-byte slot.
    void Flag(bool value);
    // count elements of the field's element size.
    void Array(const void* elements, uint32_t count);
    void Inline(const void* data, uint32_t size);
    // Data in chunks of 4096 bytes, each followed by a marker and published.
    void Chunked(const void* data, uint32_t size);
    // The 16-byte header naming the object, then the text with its zero.
    void Name(uint64_t object, const char* name);
    // Passes over a field that this call does not carry.
    void Skip();
    // Buffer data: the caller's address (by reference), a chunked block (more
    // than half the stream and not recording) or, after publishing what came
    // before, an inline block; published after.
    void BufferData(const void* data, uint32_t size, bool byReference, bool recording);
    // Publishes the command when its row says so.
    void End();

    const ThreadedCommandInfo& GetInfo() const { return *m_Info; }
    CommandStreamBuffer& GetStream() { return m_Stream; }
    // The offset of a written value from the start of the stream's storage.
    uint32_t OffsetOf(const void* value) const
    {
        return uint32_t(static_cast<const char*>(value) -
                        static_cast<const char*>(m_Stream.GetBuffer()));
    }

private:
    const ThreadedField& NextField();

    CommandStreamBuffer& m_Stream;
    const ThreadedCommandInfo* m_Info;
    uint32_t m_Field = 0;
};
