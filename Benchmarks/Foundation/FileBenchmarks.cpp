// 64 KB block reads of a 64 MB file, in order and at shuffled block offsets:
// through File (stdio beneath the virtual file system), through the
// asynchronous read thread (one request at a time, and two in flight as the
// serialized-file reader keeps them), and with plain pread as the baseline.
// The file is read once before timing, so all of them read from the page cache.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Foundation/Files/AsyncReadManager.h"
#include "Foundation/Files/File.h"

namespace
{
// Four benchmark bodies share one fixture, made on first use: a file of pseudo-random bytes and
// two lists of byte offsets into it. The benchmark argument is a Pattern value, which picks the
// list and later the label. Each body walks its list with a running block counter, starts over
// when the list is used up, and hands the counter to Finish, which turns it into a rate. The
// fixture is made and the file or read manager set up before the timed loop, so none of that is
// measured.
constexpr size_t kBlockSize = 64 * 1024;
constexpr size_t kFileSize = 64 * 1024 * 1024;
// The division is exact, 64 MB / 64 KB = 1024, so the last block ends exactly at the end of the
// file and a full read is expected at each offset.
constexpr size_t kBlockCount = kFileSize / kBlockSize;

enum Pattern
{
    kSequential = 0,
    kRandom = 1,
};

// The file and the block order, made once per run and removed at exit.
struct Fixture
{
    std::string path;
    std::vector<uint64_t> sequential;
    std::vector<uint64_t> shuffled;

    Fixture()
    {
        const char* root = std::getenv("TAVIX_TEST_TMP");
        std::filesystem::path folder =
            root != nullptr ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(folder);
        // The process id in the name keeps two runs at the same time from overwriting or removing
        // each other's file.
        path = (folder / ("tavix-file-benchmark-" + std::to_string(getpid()))).string();

        // The fixed seed repeats the same contents from run to run. The same engine goes on to
        // shuffle the offsets, so the random order repeats too, but it would change with the
        // number of words drawn here.
        std::mt19937_64 random(42);
        std::vector<uint64_t> bytes(kFileSize / sizeof(uint64_t));
        for (uint64_t& word : bytes)
            word = random();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is opened again below.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), kFileSize);

        sequential.resize(kBlockCount);
        std::iota(sequential.begin(), sequential.end(), 0);
        // Turns block numbers into byte offsets: block 3 becomes 3 * 65536 = 196608.
        for (uint64_t& block : sequential)
            block *= kBlockSize;
        shuffled = sequential;
        std::shuffle(shuffled.begin(), shuffled.end(), random);

        // Warm the page cache.
        std::vector<char> buffer(kBlockSize);
        int fd = open(path.c_str(), O_RDONLY);
        for (uint64_t offset : sequential)
            benchmark::DoNotOptimize(pread(fd, buffer.data(), kBlockSize, off_t(offset)));
        close(fd);
    }

    ~Fixture() { std::filesystem::remove(path); }

    const std::vector<uint64_t>& Offsets(int64_t pattern) const
    {
        return pattern == kRandom ? shuffled : sequential;
    }
};

const Fixture& GetFixture()
{
    // A function-local static is built by the first caller and destroyed at exit, so the file is
    // written only if a benchmark that needs it runs.
    static Fixture fixture;
    return fixture;
}

// Expects the pattern as the first benchmark argument. kIsRate divides the megabytes by the
// elapsed time: 1000 blocks are 65.536 MB, which over 0.5 s gives 131.072 MB/s.
void Finish(benchmark::State& state, size_t blocks)
{
    state.counters["MB/s"] =
        benchmark::Counter(double(blocks * kBlockSize) / 1e6, benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) == kRandom ? "random" : "sequential");
}

void BM_Pread(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    const std::vector<uint64_t>& offsets = fixture.Offsets(state.range(0));
    std::vector<char> buffer(kBlockSize);
    int fd = open(fixture.path.c_str(), O_RDONLY);
    size_t blocks = 0;
    for (auto _ : state)
    {
        // The counter keeps growing while the index wraps: block 1024 reads offsets[0] again.
        uint64_t offset = offsets[blocks++ % kBlockCount];
        if (pread(fd, buffer.data(), kBlockSize, off_t(offset)) != ssize_t(kBlockSize))
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    close(fd);
    Finish(state, blocks);
}

void BM_File(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    const std::vector<uint64_t>& offsets = fixture.Offsets(state.range(0));
    std::vector<char> buffer(kBlockSize);
    File file;
    // An error reported before the loop leaves it with no iterations, so nothing is read from a
    // file that failed to open.
    if (!file.Open(fixture.path.c_str(), kReadPermission))
        state.SkipWithError("open failed");
    size_t blocks = 0;
    for (auto _ : state)
    {
        uint64_t offset = offsets[blocks++ % kBlockCount];
        if (file.Read(offset, buffer.data(), kBlockSize) != kBlockSize)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(state, blocks);
}

void BM_AsyncRead(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    const std::vector<uint64_t>& offsets = fixture.Offsets(state.range(0));
    AsyncReadManager manager;
    std::vector<char> buffer(kBlockSize);
    AsyncReadRequest request;
    request.path = fixture.path.c_str();
    request.buffer = buffer.data();
    request.size = kBlockSize;
    size_t blocks = 0;
    for (auto _ : state)
    {
        // The one request object can be refilled here because the previous pass waited for it to
        // complete.
        request.offset = offsets[blocks++ % kBlockCount];
        manager.QueueRequest(request);
        manager.WaitForCompletion(request);
        if (request.status != AsyncReadRequest::kStatusDone)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(state, blocks);
}

// The next block is queued before the current one is waited for.
void BM_AsyncReadTwoInFlight(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    const std::vector<uint64_t>& offsets = fixture.Offsets(state.range(0));
    AsyncReadManager manager;
    // Each request has a buffer of its own, as both may be in flight together.
    std::vector<char> buffers[2] = {std::vector<char>(kBlockSize), std::vector<char>(kBlockSize)};
    AsyncReadRequest requests[2];
    for (int i = 0; i < 2; ++i)
    {
        requests[i].path = fixture.path.c_str();
        requests[i].buffer = buffers[i].data();
        requests[i].size = kBlockSize;
    }
    size_t blocks = 0;
    // Queues the first block ahead of the loop, so that the first pass already has a request to
    // wait for.
    requests[0].offset = offsets[0];
    manager.QueueRequest(requests[0]);
    for (auto _ : state)
    {
        // The two requests swap roles on each pass. With blocks at 0, requests[0] is current and
        // requests[1] is queued for offsets[1]; with blocks at 1, requests[0] is free again, its
        // wait being over, and is queued for offsets[2].
        AsyncReadRequest& current = requests[blocks % 2];
        AsyncReadRequest& next = requests[(blocks + 1) % 2];
        ++blocks;
        next.offset = offsets[blocks % kBlockCount];
        manager.QueueRequest(next);
        manager.WaitForCompletion(current);
        if (current.status != AsyncReadRequest::kStatusDone)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(current.buffer);
    }
    // The last pass leaves its next request pending. It must finish before the requests and
    // buffers go out of scope. It is not counted in blocks, so the rate covers only reads waited
    // for inside the loop.
    manager.WaitForCompletion(requests[blocks % 2]);
    Finish(state, blocks);
}

BENCHMARK(BM_Pread)->Arg(kSequential)->Arg(kRandom);
BENCHMARK(BM_File)->Arg(kSequential)->Arg(kRandom);
// Wall-clock time is used because the read happens on another thread, and the calling thread's CPU
// time would leave it out.
BENCHMARK(BM_AsyncRead)->Arg(kSequential)->Arg(kRandom)->UseRealTime();
BENCHMARK(BM_AsyncReadTwoInFlight)->Arg(kSequential)->Arg(kRandom)->UseRealTime();
}  // namespace
