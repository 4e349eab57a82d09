// The streamed read of 10^5 small objects beside a raw memcpy of the same
// bytes. Each object is read as an object read is: the reader is bound to the
// object's range of the stream (InitRead), the routine runs, and the reader is
// released (EndRead). Objects are read into records that already hold storage
// of the right size (steady state: no allocation).
//
// An object is a transform-like record: rotation, position, scale, layer,
// tag, active flag, a short name and a short list of IDs (72 to 80 bytes).
//
// Large arrays: one object holding 2^20 floats (4 MB), read the same way into
// a record that holds an array of that size, beside a memcpy of its bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

namespace
{
struct SmallObject
{
    Quaternionf rotation{0, 0, 0, 1};
    Vector3f position{0, 0, 0};
    Vector3f scale{1, 1, 1};
    uint32_t layer = 0;
    uint16_t tag = 0;
    bool active = true;
    EngineString name;
    dynamic_array<int32_t> ids{kMemTempAlloc};

    static const char* GetTypeString() { return "SmallObject"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rotation, "m_LocalRotation");
        transfer.Transfer(position, "m_LocalPosition");
        transfer.Transfer(scale, "m_LocalScale");
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(active, "m_IsActive");
        transfer.Align();
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(ids, "m_Ids");
    }
};

// The same record written in the other byte order, value by value.
template <class T>
void WriteReversed(CachedBlockWriter& writer, T value)
{
    SwapEndianBytes(value);
    writer.Write(value);
}

void WriteReversed(CachedBlockWriter& writer, const SmallObject& object)
{
    for (float value : {object.rotation.x, object.rotation.y, object.rotation.z, object.rotation.w,
                        object.position.x, object.position.y, object.position.z, object.scale.x,
                        object.scale.y, object.scale.z})
        WriteReversed(writer, value);
    WriteReversed(writer, object.layer);
    WriteReversed(writer, object.tag);
    writer.Write(uint8_t(object.active ? 1 : 0));
    writer.Align4();
    WriteReversed(writer, uint32_t(object.name.size()));
    writer.Write(object.name.data(), object.name.size());
    writer.Align4();
    WriteReversed(writer, uint32_t(object.ids.size()));
    for (int32_t id : object.ids)
        WriteReversed(writer, id);
}

const int kObjectCount = 100000;

// The objects written once into 256-byte blocks, with each object's range, in
// the running byte order or the other one.
struct Stream
{
    BlockMemoryCacheWriter cache{kMemTempAlloc};
    std::vector<std::pair<size_t, size_t>> ranges;
    std::vector<SmallObject> targets;

    explicit Stream(bool reversed)
    {
        BinaryWriteTransfer transfer(0);
        CachedBlockWriter& writer = transfer.GetCachedWriter();
        writer.InitWriting(cache);
        for (int i = 0; i < kObjectCount; ++i)
        {
            SmallObject object;
            object.position = Vector3f(float(i), 2.0f, -float(i));
            object.layer = uint32_t(i % 32);
            object.tag = uint16_t(i % 7);
            object.name = FormatString("Object %d", i % 1000).c_str();
            for (int k = 0; k < 4; ++k)
                object.ids.push_back(i * 4 + k);
            size_t start = writer.GetPosition();
            if (reversed)
                WriteReversed(writer, object);
            else
                transfer.Transfer(object, "Base");
            ranges.push_back({start, writer.GetPosition() - start});
            targets.push_back(object);
        }
        writer.CompleteWriting();
    }
};

template <class Backend = BinaryReadTransfer>
Stream& GetStream()
{
    static Stream stream(Backend::IsSwapping());
    return stream;
}

template <class Backend>
void BM_StreamedRead(benchmark::State& state)
{
    Stream& stream = GetStream<Backend>();
    MemoryCacherReadBlocks blocks(stream.cache.GetCacheBlocks(), int(stream.cache.GetFileLength()),
                                  BlockMemoryCacheWriter::kBlockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; ++i)
        {
            Backend transfer(0, kMemTempAlloc);
            CachedBlockReader& reader = transfer.GetCachedReader();
            reader.InitRead(blocks, stream.ranges[size_t(i)].first,
                            stream.ranges[size_t(i)].second);
            transfer.Transfer(stream.targets[size_t(i)], "Base");
            reader.EndRead();
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.cache.GetFileLength()));
    state.counters["objects"] =
        benchmark::Counter(double(state.iterations()) * kObjectCount, benchmark::Counter::kIsRate);
}

// The bytes of the cache's blocks copied into one buffer, as fast as memcpy can.
void CopyBlocks(benchmark::State& state, BlockMemoryCacheWriter& cache)
{
    size_t length = cache.GetFileLength();
    std::vector<uint8_t> destination(length);
    uint8_t* const* blocks = cache.GetCacheBlocks();
    for (auto _ : state)
    {
        for (size_t offset = 0; offset < length; offset += BlockMemoryCacheWriter::kBlockSize)
        {
            size_t size = std::min<size_t>(BlockMemoryCacheWriter::kBlockSize, length - offset);
            std::memcpy(destination.data() + offset,
                        blocks[offset / BlockMemoryCacheWriter::kBlockSize], size);
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

// The same bytes as the small records.
void BM_MemcpyBaseline(benchmark::State& state)
{
    CopyBlocks(state, GetStream().cache);
}

BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_StreamedRead, BinaryReadTransfer)->Unit(benchmark::kMillisecond);
// The same objects written in the other byte order.
BENCHMARK_TEMPLATE(BM_StreamedRead, SwappedBinaryReadTransfer)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_StreamedRead<BinaryReadTransfer>", "BM_MemcpyBaseline");

struct LargeArray
{
    dynamic_array<float> values{kMemTempAlloc};

    static const char* GetTypeString() { return "LargeArray"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values, "m_Values");
    }
};

constexpr size_t kLargeArrayCount = size_t(1) << 20;

struct LargeArrayStream
{
    BlockMemoryCacheWriter cache{kMemTempAlloc};
    LargeArray target;

    LargeArrayStream()
    {
        LargeArray source;
        source.values.resize_uninitialized(kLargeArrayCount);
        for (size_t i = 0; i < kLargeArrayCount; ++i)
            source.values[i] = float(i) * 0.5f;
        BinaryWriteTransfer transfer(0);
        CachedBlockWriter& writer = transfer.GetCachedWriter();
        writer.InitWriting(cache);
        transfer.Transfer(source, "Base");
        writer.CompleteWriting();
        target.values.resize_initialized(kLargeArrayCount);
    }
};

LargeArrayStream& GetLargeArrayStream()
{
    static LargeArrayStream stream;
    return stream;
}

void BM_StreamedReadLargeArray(benchmark::State& state)
{
    LargeArrayStream& stream = GetLargeArrayStream();
    size_t length = stream.cache.GetFileLength();
    MemoryCacherReadBlocks blocks(stream.cache.GetCacheBlocks(), int(length),
                                  BlockMemoryCacheWriter::kBlockSize);
    for (auto _ : state)
    {
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        CachedBlockReader& reader = transfer.GetCachedReader();
        reader.InitRead(blocks, 0, length);
        transfer.Transfer(stream.target, "Base");
        reader.EndRead();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

// The same bytes as the large array.
void BM_MemcpyLargeArray(benchmark::State& state)
{
    CopyBlocks(state, GetLargeArrayStream().cache);
}

BENCHMARK(BM_MemcpyLargeArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedReadLargeArray)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_StreamedReadLargeArray", "BM_MemcpyLargeArray");
}  // namespace
