// The engine's hashes and CRC-32 beside zlib's crc32 and the standard library's
// string hash, over the same buffers. "bytes/cycle" counts time-stamp-counter
// cycles.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>
#include <x86intrin.h>
#include <zlib.h>

#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/SpookyHash.h"

namespace
{
// Times hash functions over prefixes of one pseudo-random 64 KB buffer, which is filled on the
// first call and shared from then on. Each benchmark wraps its hash in a callable taking a pointer
// and a length, and RunHash does the timing and the counters. The benchmark argument is the prefix
// length and must not exceed the buffer's 65536 bytes, since RunHash does not check it.
const std::vector<uint8_t>& Buffer()
{
    static const std::vector<uint8_t> buffer = []
    {
        std::vector<uint8_t> bytes(1 << 16);
        uint32_t seed = 1;
        for (uint8_t& b : bytes)
        {
            // A linear congruential step that relies on unsigned wrap-around. The byte comes from
            // bits 16 to 23 because the lowest bits of such a generator repeat quickly. The first
            // step gives 1103527590, whose byte is 198.
            seed = seed * 1103515245u + 12345u;
            b = uint8_t(seed >> 16);
        }
        return bytes;
    }();
    return buffer;
}

template <typename Hash>
void RunHash(benchmark::State& state, Hash hash)
{
    const uint8_t* data = Buffer().data();
    size_t length = size_t(state.range(0));
    uint64_t start = __rdtsc();
    for (auto _ : state)
        benchmark::DoNotOptimize(hash(data, length));
    uint64_t cycles = __rdtsc() - start;
    int64_t bytes = int64_t(state.iterations()) * int64_t(length);
    state.SetBytesProcessed(bytes);
    // 1000 iterations over 4096 bytes in 2048000 cycles give 2.0. The count spans the whole loop,
    // so at 16 bytes the loop's own cost weighs most.
    state.counters["bytes/cycle"] = cycles != 0 ? double(bytes) / double(cycles) : 0.0;
}

void BM_CRC32(benchmark::State& state)
{
    RunHash(state, [](const uint8_t* data, size_t length)
            { return CRC32Done(CRC32Feed(CRC32Begin(), data, length)); });
}

void BM_ZlibCRC32(benchmark::State& state)
{
    // The inner call with Z_NULL returns zlib's starting value for a checksum.
    RunHash(state, [](const uint8_t* data, size_t length)
            { return crc32(crc32(0L, Z_NULL, 0), data, uInt(length)); });
}

void BM_SpookyHash128(benchmark::State& state)
{
    RunHash(state,
            [](const uint8_t* data, size_t length)
            {
                // The two words go in as zero seeds and come back as the 128-bit hash; the xor
                // makes both halves count as used.
                uint64_t a = 0;
                uint64_t b = 0;
                SpookyHash::Hash128(data, length, &a, &b);
                return a ^ b;
            });
}

void BM_MurmurHash64A(benchmark::State& state)
{
    RunHash(state, [](const uint8_t* data, size_t length)
            { return MurmurHash64A(data, length, 0xdeadbeef186726feULL); });
}

void BM_MurmurHash2A(benchmark::State& state)
{
    RunHash(state, [](const uint8_t* data, size_t length)
            { return MurmurHash2A(data, length, 0x9747b28c); });
}

void BM_StdHash(benchmark::State& state)
{
    RunHash(state,
            [](const uint8_t* data, size_t length)
            {
                // The view only wraps the pointer and length, so no string copy is timed.
                return std::hash<std::string_view>()(
                    std::string_view(reinterpret_cast<const char*>(data), length));
            });
}
}  // namespace

BENCHMARK(BM_CRC32)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_ZlibCRC32)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_SpookyHash128)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_MurmurHash64A)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_MurmurHash2A)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_StdHash)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
