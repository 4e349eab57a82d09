// The streamed read backends over untrusted bytes. The first byte picks the
// backend (bit 0: byte-swapped), the block size (bits 1-3) and whether an
// array is read from a resource image (bit 4); the rest is the stream, read as
// one record of every value form. Whatever the bytes, nothing may be sized
// beyond what the stream can back: every container holds at most as many
// elements as the stream has bytes.
//
// Seeds (Fuzz/Corpus/StreamedRead): whole and cut records in both byte orders,
// with and without an image, and records with huge counts, made by
// Fuzz/StreamedReadSeeds.py.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Utilities/Logging.h"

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
