// Output cache files over untrusted bytes: the input is a cache file as
// found on disk, read for a texture whose output format the first byte picks
// (Format modulo 4). A file is taken only when it is exactly a record, its
// size and the chain the record describes; a file taken reads exactly that
// many bytes, and one refused leaves nothing behind.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzGraphics.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceCache.h"

namespace
{
const std::string& CachePath()
{
    static const std::string path =
        "/tmp/tavix-substance-cache-fuzz-" + std::to_string(static_cast<long>(getpid())) + ".cache";
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClassesOnNullDevice();
    if (size == 0)
        return 0;
    const std::string& path = CachePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    ProceduralTexture* texture = FuzzNewObject<ProceduralTexture>();
    texture->SetFormat(data[0] % 4);
    texture->ResolveOutputFormat();
    SubstanceCache::Outputs read;
    const bool taken = SubstanceCache::ReadOutputFile(path.c_str(), *texture, read);
    if (taken != (read.size() == 1))
        __builtin_trap();
    for (auto& [owner, record] : read)
    {
        const int mips = record.mipCount != 0
                             ? record.mipCount
                             : CalculateMipMapCount3D(record.width, record.height, 1);
        const int64_t chain =
            CalculateMipChainSize(record.width, record.height, texture->GetOutputFormat(), mips);
        if (size_t(chain) + 20 != size - 1)
            __builtin_trap();
        FreeWithLabel(record.pixels, kMemSubstance);
    }
    std::remove(path.c_str());
    DestroySingleObject(texture);
    return 0;
}

namespace
{
std::vector<uint8_t> CacheFile(uint16_t width, uint16_t height, uint8_t mips, uint32_t n,
                               size_t pixels)
{
    SubstanceOutputRecord record = {};
    record.width = width;
    record.height = height;
    record.mipCount = mips;
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&record),
                               reinterpret_cast<const uint8_t*>(&record) + sizeof(record));
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&n),
                 reinterpret_cast<const uint8_t*>(&n) + 4);
    bytes.insert(bytes.end(), pixels, 0x5A);
    return bytes;
}
}  // namespace

FuzzSeeds MakeFuzzSeeds()
{
    return {
        {"rgba-whole", FuzzJoin({1}, CacheFile(2, 2, 1, 16, 16))},
        {"rgba-full-chain", FuzzJoin({1}, CacheFile(4, 2, 0, 32 + 8 + 4, 44))},
        {"pvrtc-whole", FuzzJoin({0}, CacheFile(8, 8, 1, 32, 32))},
        {"short", FuzzJoin({1}, CacheFile(2, 2, 1, 16, 15))},
        {"long", FuzzJoin({1}, CacheFile(2, 2, 1, 16, 17))},
        {"wrong-size", FuzzJoin({3}, CacheFile(2, 2, 1, 12, 12))},
        {"huge-size", FuzzJoin({1}, CacheFile(2, 2, 1, 0xFFFFFFF0u, 16))},
    };
}
