// The 16 MB LZMA web archive fed in 16 KiB portions through a web stream, as
// a download hands it in, until the stream is done and gone (its thread
// unpacks into the memory file system while the main thread feeds and runs
// frames), beside the archive file stream fed the same body directly in
// 128 KiB pieces. Both report MB/s of unpacked data; the ratio is on
// wall-clock time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Streaming/ArchiveBenchmarkData.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/Thread.h"
#include "Runtime/Streaming/WebStream.h"

namespace
{
using namespace ArchiveBenchmark;

constexpr size_t kPortionSize = 16 * 1024;

void BM_WebStreamLzmaArchive(benchmark::State& state)
{
    Data& data = GetData();
    WebArchiveOptions options;
    const std::string file =
        MakeWebArchiveHeader(options, uint32_t(data.unpackedSize), uint32_t(data.body.size())) +
        data.body;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
    for (auto _ : state)
    {
        WebStream* stream = TAVIX_NEW(WebStream, kMemFile)("", Hash128(), 0);
        stream->AddRef();
        for (size_t at = 0; at < file.size(); at += kPortionSize)
        {
            size_t length = std::min(kPortionSize, file.size() - at);
            stream->Feed(bytes + at, length, at + length == file.size());
            UpdateWebStreams();
        }
        while (!stream->IsDone())
        {
            UpdateWebStreams();
            Thread::Sleep(0.0005);
        }
        if (stream->IsFailed())
            state.SkipWithError(stream->GetError().c_str());
        // The stream's files go with it, inside the timing.
        stream->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.unpackedSize));
}

BENCHMARK(BM_WebStreamLzmaArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
TAVIX_BENCHMARK_COMPARE("BM_WebStreamLzmaArchive/iterations:5/real_time",
                        "BM_UnpackLzmaArchive/iterations:5/real_time");
}  // namespace
