#pragma once
// The networking kit's bit stream: bits go most significant bit first within
// each byte, and a value that starts inside a byte continues bit by bit;
// multi-byte values are big-endian. A stream either owns a growable buffer
// (for writing) or reads over bytes it was given, without copying them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace netkit
{
class BitStream
{
public:
    BitStream() = default;
    // Reads over data; the bytes must outlive the stream.
    BitStream(const uint8_t* data, uint32_t lengthBytes);
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // Writing (owned streams only).
    void WriteBit(bool bit);
    // The low `count` bits of value (count <= 64), most significant first.
    void WriteBits(uint64_t value, uint32_t count);
    void WriteU8(uint8_t value) { WriteBits(value, 8); }
    void WriteU16(uint16_t value) { WriteBits(value, 16); }
    void WriteU32(uint32_t value) { WriteBits(value, 32); }
    void WriteI32(int32_t value) { WriteBits(uint32_t(value), 32); }
    void WriteU64(uint64_t value) { WriteBits(value, 64); }
    void WriteFloat(float value);
    void WriteBytes(const void* data, size_t length);
    // The first `bits` bits of data, as another stream's bits.
    void WriteBitRun(const uint8_t* data, uint32_t bits);

    // Reading: false, with nothing consumed, when too few bits are left.
    bool ReadBit(bool& bit);
    bool ReadBits(uint64_t& value, uint32_t count);
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadU64(uint64_t& value);
    bool ReadFloat(float& value);
    bool ReadBytes(void* data, size_t length);
    bool IgnoreBits(uint32_t bits);

    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(uint32_t bits) { m_ReadOffset = bits <= m_BitsUsed ? bits : m_BitsUsed; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    // The stream's bytes; the last one is padded with zero bits.
    const uint8_t* GetData() const { return m_View != nullptr ? m_View : m_Buffer.data(); }
    bool IsView() const { return m_View != nullptr; }

    // Empties an owned stream (its capacity stays).
    void Reset();

private:
    std::vector<uint8_t> m_Buffer;
    const uint8_t* m_View = nullptr;
    uint32_t m_BitsUsed = 0;
    uint32_t m_ReadOffset = 0;
};
}  // namespace netkit
