// Unpacking a 16 MB LZMA web archive body into the memory file system, fed in
// 128 KiB pieces as a download delivers it, beside the xz tool decoding the
// same LZMA data (the .lzma file it wrote) to /dev/null. Both report MB/s of
// unpacked data; the benchmark main prints the ratio on wall-clock time (xz
// runs as a child process, so the CPU-time ratio means nothing here).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Streaming/ArchiveBenchmarkData.h"
#include "Runtime/Streaming/FileStream.h"

namespace
{
using namespace ArchiveBenchmark;

void BM_UnpackLzmaArchive(benchmark::State& state)
{
    Data& data = GetData();
    const uint8_t* body = reinterpret_cast<const uint8_t*>(data.body.data());
    for (auto _ : state)
    {
        // The stream's files go with it, inside the timing.
        CompressedFileStreamMemory stream(0);
        for (size_t at = 0; at < data.body.size(); at += kPieceSize)
            stream.Process(body + at, std::min(kPieceSize, data.body.size() - at));
        stream.Finish();
        if (stream.HasError() || stream.GetProducedSize() != data.unpackedSize)
            state.SkipWithError(stream.GetError().c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.unpackedSize));
}

void BM_XzDecodeBaseline(benchmark::State& state)
{
    Data& data = GetData();
    std::string command = "xz -dc --format=lzma '" + data.lzmaPath + "' > /dev/null";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("xz failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.unpackedSize));
}

BENCHMARK(BM_UnpackLzmaArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_XzDecodeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
TAVIX_BENCHMARK_COMPARE("BM_UnpackLzmaArchive/iterations:5/real_time",
                        "BM_XzDecodeBaseline/iterations:5/real_time");
}  // namespace
