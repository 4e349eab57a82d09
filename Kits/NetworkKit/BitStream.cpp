/*
 * Packs values into a byte buffer bit by bit and reads them back, highest bit first, so multi-byte
 * values come out in big-endian order on any machine. Writes append at m_BitsUsed and reads
 * advance m_ReadOffset, so a reader must ask for the same widths in the same order as the writer.
 * A stream either owns its buffer or views the caller's bytes, and writing to a view trips an
 * assert. A read past the end returns false and moves nothing.
 */
#include "Kits/NetworkKit/BitStream.h"

#include <cassert>
#include <cstring>

namespace netkit
{
// A non-null m_View marks a view, so empty input, whose pointer may be null, gets the address of
// an empty literal. The bytes are not copied and must outlive the stream.
BitStream::BitStream(const uint8_t* data, uint32_t lengthBytes)
    : m_View(lengthBytes != 0 ? data : reinterpret_cast<const uint8_t*>("")),
      m_BitsUsed(lengthBytes * 8)
{
}

void BitStream::WriteBit(bool bit)
{
    WriteBits(bit ? 1 : 0, 1);
}

void BitStream::WriteBits(uint64_t value, uint32_t count)
{
    assert(m_View == nullptr && count <= 64);
    if (count == 0)
        return;
    // New bytes must be zero because the bit loop only ORs ones in. With 3 bits used and 8 to add,
    // (3 + 8 + 7) / 8 gives 2 bytes.
    m_Buffer.resize((m_BitsUsed + count + 7) / 8, 0);
    // Whole bytes go at once when the stream is byte-aligned.
    while (count >= 8 && (m_BitsUsed & 7) == 0)
    {
        count -= 8;
        m_Buffer[m_BitsUsed / 8] = uint8_t(value >> count);
        m_BitsUsed += 8;
    }
    // For 0xABC in 12 bits from an aligned start, 0xAB is already stored and this loop leaves 0xC0
    // in the next byte.
    while (count > 0)
    {
        --count;
        if ((value >> count) & 1)
            m_Buffer[m_BitsUsed / 8] |= uint8_t(0x80 >> (m_BitsUsed & 7));
        ++m_BitsUsed;
    }
}

void BitStream::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteU32(bits);
}

void BitStream::WriteBytes(const void* data, size_t length)
{
    assert(m_View == nullptr);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if ((m_BitsUsed & 7) == 0)
    {
        m_Buffer.resize(m_BitsUsed / 8 + length);
        if (length != 0)
            std::memcpy(m_Buffer.data() + m_BitsUsed / 8, bytes, length);
        m_BitsUsed += uint32_t(length * 8);
        return;
    }
    for (size_t i = 0; i < length; ++i)
        WriteBits(bytes[i], 8);
}

void BitStream::WriteBitRun(const uint8_t* data, uint32_t bits)
{
    WriteBytes(data, bits / 8);
    // The leftover bits sit at the top of the last byte: for 12 bits, data[1] >> 4. With none left
    // over, data[bits / 8] may lie past the end and is not touched.
    if (bits % 8 != 0)
        WriteBits(data[bits / 8] >> (8 - bits % 8), bits % 8);
}

bool BitStream::ReadBit(bool& bit)
{
    uint64_t value;
    if (!ReadBits(value, 1))
        return false;
    bit = value != 0;
    return true;
}

bool BitStream::ReadBits(uint64_t& value, uint32_t count)
{
    if (count > 64 || count > GetNumberOfUnreadBits())
        return false;
    const uint8_t* data = GetData();
    uint64_t result = 0;
    while (count >= 8 && (m_ReadOffset & 7) == 0)
    {
        result = (result << 8) | data[m_ReadOffset / 8];
        m_ReadOffset += 8;
        count -= 8;
    }
    while (count > 0)
    {
        result = (result << 1) | ((data[m_ReadOffset / 8] >> (7 - (m_ReadOffset & 7))) & 1);
        ++m_ReadOffset;
        --count;
    }
    value = result;
    return true;
}

bool BitStream::ReadU8(uint8_t& value)
{
    uint64_t v;
    if (!ReadBits(v, 8))
        return false;
    value = uint8_t(v);
    return true;
}

bool BitStream::ReadU16(uint16_t& value)
{
    uint64_t v;
    if (!ReadBits(v, 16))
        return false;
    value = uint16_t(v);
    return true;
}

bool BitStream::ReadU32(uint32_t& value)
{
    uint64_t v;
    if (!ReadBits(v, 32))
        return false;
    value = uint32_t(v);
    return true;
}

bool BitStream::ReadI32(int32_t& value)
{
    uint32_t v;
    if (!ReadU32(v))
        return false;
    value = int32_t(v);
    return true;
}

bool BitStream::ReadU64(uint64_t& value)
{
    return ReadBits(value, 64);
}

bool BitStream::ReadFloat(float& value)
{
    uint32_t bits;
    if (!ReadU32(bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool BitStream::ReadBytes(void* data, size_t length)
{
    // Dividing the unread bits, rather than multiplying length by 8, keeps a huge length from
    // overflowing.
    if (length > GetNumberOfUnreadBits() / 8)
        return false;
    uint8_t* out = static_cast<uint8_t*>(data);
    if ((m_ReadOffset & 7) == 0)
    {
        if (length != 0)
            std::memcpy(out, GetData() + m_ReadOffset / 8, length);
        m_ReadOffset += uint32_t(length * 8);
        return true;
    }
    // The check above already covers these reads, so their results need no test.
    for (size_t i = 0; i < length; ++i)
        ReadU8(out[i]);
    return true;
}

bool BitStream::IgnoreBits(uint32_t bits)
{
    if (bits > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bits;
    return true;
}

void BitStream::Reset()
{
    assert(m_View == nullptr);
    m_Buffer.clear();
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}
}  // namespace netkit
