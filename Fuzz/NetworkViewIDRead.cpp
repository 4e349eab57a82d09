// Compact view IDs and the state packer's reads over any bytes. A view ID that
// reads writes back in no more bits and reads again as itself; the packer's
// delta reads, with the input's head as the previous record, append exactly
// the record sizes of the values read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Fuzz/FuzzSeeds.h"
#include "Kits/NetworkKit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"

using netkit::BitStream;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitStream in(data, uint32_t(size));
    for (;;)
    {
        uint32_t start = in.GetReadOffset();
        NetworkViewID id;
        if (!id.Read(in))
        {
            if (in.GetReadOffset() != start || !id.IsUnassigned())
                __builtin_trap();
            break;
        }
        // A small ID read from a long form writes back in the short one.
        BitStream out;
        if (!id.Write(out) || out.GetNumberOfBitsUsed() > in.GetReadOffset() - start)
            __builtin_trap();
        BitStream again(out.GetData(), out.GetNumberOfBytesUsed());
        NetworkViewID back;
        if (!back.Read(again) || back != id)
            __builtin_trap();
    }

    int32_t recordSize = size > 0 ? int32_t(data[0] % 64) : 0;
    if (size_t(recordSize) + 1 > size)
        recordSize = size > 0 ? int32_t(size - 1) : 0;
    const uint8_t* record = size > 0 ? data + 1 : nullptr;
    BitStream values(data, uint32_t(size));
    StatePacker::Record rebuilt;
    StatePacker packer(values, &rebuilt, record, recordSize, true);
    bool flag = false;
    uint8_t byte = 0;
    int32_t integer = 0;
    float number = 0;
    Vector3f vector(0, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    NetworkViewID viewID;
    uint8_t bytes[5] = {};
    packer.Pack(flag);
    packer.Pack(byte);
    packer.Pack(integer);
    packer.Pack(number, 0.001f);
    packer.Pack(vector, 0.001f);
    packer.Pack(rotation, 0.001f);
    packer.Pack(viewID);
    packer.Pack(bytes, 5);
    if (rebuilt.size() != 1 + 1 + 4 + 4 + 12 + 16 + 12 + 4 + 5)
        __builtin_trap();

    BitStream plainValues(data, uint32_t(size));
    StatePacker plain(plainValues, true);
    plain.Pack(integer);
    plain.Pack(viewID);
    plain.Pack(rotation, 0.0f);
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    return {
        {"short-scene", {0x3F, 0xFF}},
        {"short-allocated", {0x7F, 0xFF, 0x40, 0x00}},
        {"long-scene", {0x9F, 0xFF, 0xFF, 0xFF}},
        {"long-allocated", {0xBF, 0xFF, 0xFF, 0xFF}},
        {"wide", {0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {"cut-long", {0x80, 0x00, 0x00}},
        {"record-and-values", {8, 5, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0x80, 0, 0, 0, 0x12, 0x34}},
    };
}
