#pragma once
// Writes values into one bit stream, or reads them back, plainly or as a delta
// against a previous-state record: with a record, each value costs a change bit
// and the value only when it changed. Writer and reader run the same sequence
// of Pack calls; the direction decides what each does.
//
// The record holds the values of one pass back to back in host byte order:
// 32-bit integers and floats 4 bytes, bytes and flags 1 byte, view IDs their
// three 32-bit fields, byte strings a 32-bit length and the bytes.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Network/NetworkViewID.h"

namespace netkit
{
class BitStream;
}

struct Vector3f;
struct Quaternionf;

class StatePacker
{
public:
    using Record = dynamic_array<uint8_t>;

    // A delta pass: values are compared with (when writing) or rebuilt from
    // (when reading) the previous record, and this pass's values are appended
    // to newRecord.
    StatePacker(netkit::BitStream& stream, Record* newRecord, const uint8_t* previous,
                int32_t previousSize, bool reading);
    // A plain pass: no records.
    StatePacker(netkit::BitStream& stream, bool reading);

    void Pack(bool& flag);
    void Pack(uint8_t& value);
    void Pack(int32_t& value);
    void Pack(float& value, float tolerance);
    void Pack(Vector3f& value, float tolerance);
    void Pack(Quaternionf& value, float tolerance);
    void Pack(NetworkViewID& value);
    // The bytes only; both sides know the length.
    void Pack(uint8_t* bytes, int32_t length);

    // A value of this pass differed from the previous one (any value without
    // a record).
    bool HasChanged() const { return m_Changed; }
    // False once a read ran out of stream, or a view ID could not be written.
    bool IsOk() const { return m_Ok; }
    bool IsReading() const { return m_Reading; }

private:
    // The next previous value: zero past the record's end; the position always
    // advances.
    void ReadPrevious(void* value, int32_t size);
    void Append(const void* value, int32_t size);
    bool ReadChangeBit(bool& changed);
    template <typename T, typename Equal, typename WriteValue, typename ReadValue>
    void PackValue(T& value, Equal equal, WriteValue write, ReadValue read);

    netkit::BitStream* m_Stream;
    int32_t m_ReadPosition = 0;
    const uint8_t* m_Previous = nullptr;
    int32_t m_PreviousSize = 0;
    Record* m_NewRecord = nullptr;
    int32_t m_WritePosition = 0;
    bool m_Changed = false;
    bool m_Reading;
    bool m_Ok = true;
};
