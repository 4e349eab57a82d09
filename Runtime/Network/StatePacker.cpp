/*
 * Packs values through one routine for both directions, so that a type's change test, write and
 * read stand side by side. Most scalar overloads hand these to PackValue as lambdas; flags and
 * byte strings have their own paths because their encoding differs. In a delta pass the read
 * position moves through the previous record while this pass's values are appended to the new one,
 * which can then serve as the previous record of the next pass. Writer and reader need the same
 * order of calls and matching previous records, or the values that follow a mismatch come out
 * wrong.
 */
#include "Runtime/Network/StatePacker.h"

#include <cmath>
#include <cstring>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Kits/NetworkKit/BitStream.h"

StatePacker::StatePacker(netkit::BitStream& stream, Record* newRecord, const uint8_t* previous,
                         int32_t previousSize, bool reading)
    : m_Stream(&stream), m_Previous(previous),
      m_PreviousSize(previous != nullptr ? previousSize : 0), m_NewRecord(newRecord),
      m_Reading(reading)
{
}

StatePacker::StatePacker(netkit::BitStream& stream, bool reading)
    : m_Stream(&stream), m_Reading(reading)
{
}

void StatePacker::ReadPrevious(void* value, int32_t size)
{
    // A value is taken whole or not at all: with 3 bytes left, a 4-byte read gives 0. The position
    // moves on even then, so later values also come out as zero instead of being read from the
    // leftover bytes.
    if (m_Previous != nullptr && m_ReadPosition >= 0 && m_PreviousSize - m_ReadPosition >= size)
        std::memcpy(value, m_Previous + m_ReadPosition, size_t(size));
    else
        std::memset(value, 0, size_t(size));
    m_ReadPosition += size;
}

void StatePacker::Append(const void* value, int32_t size)
{
    if (size <= 0)
        return;
    size_t at = m_NewRecord->size();
    m_NewRecord->resize_uninitialized(at + size_t(size), true);
    std::memcpy(m_NewRecord->data() + at, value, size_t(size));
    m_WritePosition += size;
}

bool StatePacker::ReadChangeBit(bool& changed)
{
    if (m_Stream->ReadBit(changed))
        return true;
    m_Ok = false;
    return false;
}

template <typename T, typename Equal, typename WriteValue, typename ReadValue>
void StatePacker::PackValue(T& value, Equal equal, WriteValue write, ReadValue read)
{
    if (m_NewRecord == nullptr)
    {
        if (m_Reading)
            m_Ok &= read(value);
        else
        {
            m_Ok &= write(value);
            m_Changed = true;
        }
        return;
    }
    T previous;
    ReadPrevious(&previous, int32_t(sizeof(T)));
    if (m_Reading)
    {
        bool changed = false;
        // A missing change bit is treated as unchanged, so the value still gets defined contents
        // while m_Ok records the failure.
        if (!ReadChangeBit(changed) || !changed)
            value = previous;
        else
            m_Ok &= read(value);
        // Record the value even when it was unchanged or its read failed, or the values after it
        // would sit at other offsets in the next pass.
        Append(&value, int32_t(sizeof(T)));
        return;
    }
    if (equal(value, previous))
    {
        // Within tolerance the record keeps the previous value, so drifts add
        // up against what the receiver holds.
        m_Stream->WriteBit(false);
        Append(&previous, int32_t(sizeof(T)));
        return;
    }
    m_Stream->WriteBit(true);
    m_Ok &= write(value);
    Append(&value, int32_t(sizeof(T)));
    m_Changed = true;
}

// The bit carries the flag itself, even with a record, since a change bit would cost as much as
// the value. When writing with a record, the previous flag only decides HasChanged: past the end
// of the old record it counts as 0, so a first false is no change and a first true is one.
void StatePacker::Pack(bool& flag)
{
    uint8_t previous = 0;
    if (m_NewRecord != nullptr)
        ReadPrevious(&previous, 1);
    if (m_Reading)
    {
        bool bit;
        if (m_Stream->ReadBit(bit))
            flag = bit;
        else
            m_Ok = false;
    }
    else
    {
        m_Stream->WriteBit(flag);
        if (m_NewRecord == nullptr || previous != (flag ? 1 : 0))
            m_Changed = true;
    }
    if (m_NewRecord != nullptr)
    {
        uint8_t stored = flag ? 1 : 0;
        Append(&stored, 1);
    }
}

void StatePacker::Pack(uint8_t& value)
{
    PackValue(
        value, [](uint8_t a, uint8_t b) { return a == b; },
        [this](uint8_t v)
        {
            m_Stream->WriteU8(v);
            return true;
        },
        [this](uint8_t& v) { return m_Stream->ReadU8(v); });
}

void StatePacker::Pack(int32_t& value)
{
    PackValue(
        value, [](int32_t a, int32_t b) { return a == b; },
        [this](int32_t v)
        {
            m_Stream->WriteI32(v);
            return true;
        },
        [this](int32_t& v) { return m_Stream->ReadI32(v); });
}

void StatePacker::Pack(float& value, float tolerance)
{
    // With a tolerance of 0.1 and 1.0 recorded, 1.06 is not sent and 1.0 stays recorded; 1.12 is
    // then 0.12 away and goes out. A NaN fails the comparison whatever the tolerance, so it is
    // sent in each pass.
    PackValue(
        value, [tolerance](float a, float b) { return std::fabs(a - b) <= tolerance; },
        [this](float v)
        {
            m_Stream->WriteFloat(v);
            return true;
        },
        [this](float& v) { return m_Stream->ReadFloat(v); });
}

void StatePacker::Pack(Vector3f& value, float tolerance)
{
    // Each axis has its own change bit, so moving along x alone costs three bits and one float in
    // a delta pass.
    Pack(value.x, tolerance);
    Pack(value.y, tolerance);
    Pack(value.z, tolerance);
}

void StatePacker::Pack(Quaternionf& value, float tolerance)
{
    // The parts are rebuilt separately and not normalised here, so a mix of old and new ones may
    // be slightly off unit length.
    Pack(value.x, tolerance);
    Pack(value.y, tolerance);
    Pack(value.z, tolerance);
    Pack(value.w, tolerance);
}

void StatePacker::Pack(NetworkViewID& value)
{
    static_assert(sizeof(NetworkViewID) == 12, "a view ID is recorded as its three fields");
    PackValue(
        value, [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; },
        [this](const NetworkViewID& v) { return v.Write(*m_Stream); },
        [this](NetworkViewID& v) { return v.Read(*m_Stream); });
}

void StatePacker::Pack(uint8_t* bytes, int32_t length)
{
    if (length < 0 || (length > 0 && bytes == nullptr))
    {
        m_Ok = false;
        return;
    }
    auto readBytes = [&]()
    {
        if (m_Stream->ReadBytes(bytes, size_t(length)))
            return true;
        return false;
    };
    if (m_NewRecord == nullptr)
    {
        if (m_Reading)
            m_Ok &= readBytes();
        else
        {
            m_Stream->WriteBytes(bytes, size_t(length));
            m_Changed = true;
        }
        return;
    }
    // The previous string: its length, then its bytes; empty past the end.
    int32_t previousLength = 0;
    ReadPrevious(&previousLength, 4);
    const uint8_t* previousBytes = nullptr;
    if (previousLength < 0 || m_Previous == nullptr || m_ReadPosition > m_PreviousSize ||
        m_PreviousSize - m_ReadPosition < previousLength)
    {
        // No whole previous string here: it is empty, and the position moves
        // on by this pass's length (a length read from past the end means
        // nothing).
        m_ReadPosition += length;
        previousLength = 0;
    }
    else
    {
        previousBytes = m_Previous + m_ReadPosition;
        m_ReadPosition += previousLength;
    }
    if (m_Reading)
    {
        bool changed = false;
        if (!ReadChangeBit(changed) || !changed)
        {
            // The writer reports no change only for equal lengths, so they differ here only when
            // the bit was missing or the two sides disagree. With 2 bytes recorded and a 4-byte
            // buffer, 2 are copied and the other 2 zeroed.
            int32_t kept = previousLength < length ? previousLength : length;
            if (kept > 0)
                std::memmove(bytes, previousBytes, size_t(kept));
            if (length > kept)
                std::memset(bytes + kept, 0, size_t(length - kept));
        }
        else
            m_Ok &= readBytes();
    }
    else
    {
        // Compared by length and every byte: a change after a zero byte counts.
        bool same = previousLength == length &&
                    (length == 0 || std::memcmp(previousBytes, bytes, size_t(length)) == 0);
        m_Stream->WriteBit(!same);
        if (!same)
        {
            m_Stream->WriteBytes(bytes, size_t(length));
            m_Changed = true;
        }
    }
    // The length goes first, since the next pass reads it to find how many bytes belong to the
    // string.
    Append(&length, 4);
    Append(bytes, length);
}
