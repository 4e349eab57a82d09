// The streamed read backends over untrusted bytes. The first byte picks the
// backend (bit 0: byte-swapped), the block size (bits 1-3) and whether an
// array is read from a resource image (bit 4); the rest is the stream, read as
// one record of every value form. Whatever the bytes, nothing may be sized
// beyond what the stream can back: every container holds at most as many
// elements as the stream has bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/Logging.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"

namespace
{
struct Record
{
    int32_t number = 0;
    EngineString name;
    std::vector<EngineString> names;
    std::map<int32_t, dynamic_array<float>> map;
    std::set<int16_t> set;
    std::pair<uint8_t, double> pair;
    Vector3f position;
    Matrix4x4f matrix;
    std::vector<std::vector<int32_t>> nested;
    dynamic_array<uint16_t> fromImage;
    bool flag = false;
    dynamic_array<uint8_t> bytes;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer, ResourceImage* image)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(name, "name");
        transfer.Transfer(names, "names");
        transfer.Transfer(map, "map");
        transfer.Transfer(set, "set");
        transfer.Transfer(pair, "pair");
        transfer.Transfer(position, "position");
        transfer.Transfer(matrix, "matrix");
        transfer.Transfer(nested, "nested");
        transfer.GetCachedReader().ArmResourceImage(image);
        transfer.Transfer(fromImage, "fromImage");
        transfer.GetCachedReader().DisarmResourceImage();
        transfer.Transfer(flag, "flag");
        transfer.Align();
        uint32_t size = 0;
        transfer.TransferTypeless(&size, "bytes");
        bytes.resize_uninitialized(size);
        transfer.TransferTypelessData(size, bytes.data());
    }

    size_t LargestCount() const
    {
        size_t largest = std::max({name.size(), names.size(), map.size(), set.size(), nested.size(),
                                   fromImage.size(), bytes.size()});
        for (const EngineString& entry : names)
            largest = std::max(largest, entry.size());
        for (const auto& entry : map)
            largest = std::max(largest, entry.second.size());
        for (const auto& entry : nested)
            largest = std::max(largest, entry.size());
        return largest;
    }
};

template <class Backend>
void Read(MemoryCacherReadBlocks& cache, size_t size, ResourceImage* image)
{
    Backend transfer(0, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(cache, 0, size);
    Record record;
    record.Transfer(transfer, image);
    transfer.GetCachedReader().EndRead();
    // The image's elements are bounded by the image, the rest by the stream.
    if (record.LargestCount() > std::max<size_t>(size, 64))
        __builtin_trap();
}

// The counts a stored record gives its containers.
struct StoredCounts
{
    uint32_t names = 2, map = 1, set = 2, nested = 2, bytes = 5;
};

// Record in the stored form of the streamed backends; with image, fromImage is
// a count and an offset into the resource image.
Bytes StoredRecord(bool bigEndian, bool image = false, const StoredCounts& counts = {})
{
    ByteBuilder out(bigEndian);
    out.I32(-7).String("record");
    out.U32(counts.names).String("ab").String("cde");
    out.U32(counts.map).I32(3).U32(2).F32(1.5f).F32(-2.0f);
    out.U32(counts.set).U16(uint16_t(-1)).U16(4);
    out.U8(9).F64(0.25);
    out.F32(1).F32(2).F32(3);
    for (int i = 0; i < 16; ++i)
        out.F32(float(i));
    out.U32(counts.nested).U32(1).I32(5).U32(0);
    if (image)
        out.U32(4).U32(8);
    else
        out.U32(3).U16(1).U16(2).U16(3);
    out.U8(1).Align();
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    out.U32(counts.bytes).Raw(bytes, sizeof(bytes)).Align();
    return out.Get();
}

// Corrupt streams report on the console; the reports are expected here.
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SetConsolePrintCallback(&Quiet), true);
    (void)quiet;
    if (size == 0)
        return 0;
    static const size_t kBlockSizes[8] = {4, 8, 12, 16, 64, 256, 1024, 7168};
    uint8_t options = data[0];
    size_t blockSize = kBlockSizes[(options >> 1) & 7];
    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> blocks;
    for (size_t start = 1; start < size || storage.empty(); start += blockSize)
    {
        std::vector<uint8_t> block(blockSize, 0);
        for (size_t i = 0; i < blockSize && start + i < size; ++i)
            block[i] = data[start + i];
        storage.push_back(std::move(block));
    }
    for (std::vector<uint8_t>& block : storage)
        blocks.push_back(block.data());
    MemoryCacherReadBlocks cache(blocks.data(), int(size - 1), blockSize);

    uint16_t imageData[32] = {};
    ResourceImage image;
    image.data = imageData;
    image.size = sizeof(imageData);
    ResourceImage* armed = (options & 16) != 0 ? &image : nullptr;

    if ((options & 1) != 0)
        Read<SwappedBinaryReadTransfer>(cache, size - 1, armed);
    else
        Read<BinaryReadTransfer>(cache, size - 1, armed);
    return 0;
}

// Whole and cut records in both byte orders, with and without an image, and
// records with huge counts.
FuzzSeeds MakeFuzzSeeds()
{
    const uint8_t native = 4 << 1, swapped = native | 1, imaged = native | 16;
    auto seed = [](const char* name, uint8_t options, Bytes record)
    {
        record.insert(record.begin(), options);
        return FuzzSeed{name, record};
    };
    Bytes cut = StoredRecord(false);
    cut.resize(100);
    StoredCounts hugeCounts;
    hugeCounts.names = 0xFFFFFFFF, hugeCounts.map = 0x10000000;
    StoredCounts hugeBytes;
    hugeBytes.bytes = 0x7FFFFFFF, hugeBytes.set = 0xFFFF;
    return {
        seed("whole-native", native, StoredRecord(false)),
        seed("whole-swapped", swapped, StoredRecord(true)),
        seed("whole-image", imaged, StoredRecord(false, true)),
        seed("small-blocks", 0, StoredRecord(false)),
        seed("cut-in-matrix", native, cut),
        seed("huge-counts", native, StoredRecord(false, false, hugeCounts)),
        seed("huge-bytes", swapped | (7 << 1), StoredRecord(true, false, hugeBytes)),
    };
}
