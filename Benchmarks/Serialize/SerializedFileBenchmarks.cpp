// Opening a version-15 file of 10^4 small named assets and reading every
// object (with the reader alone, and through the persistent manager with
// integration), against reading the same bytes with pread (the header, the metadata
// and each object's bytes, one call each; and the whole file in one call).
// Objects are read with the streamed backend when the stored layout is the
// current one, and with the type-tree-matched one when it has an extra field.
// The file is read once before timing, so all of them read from the page cache.
// items_per_second counts objects per CPU second of the calling thread alone;
// wall_items_per_second counts them per wall-clock second, the time a caller
// waits, the file's reading thread included.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Files/AsyncReadManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/SerializedFileBuilder.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Testing/TestClassIDs.h"

namespace
{
constexpr int kObjectCount = 10000;

// A small asset: a name, a count and 16 values (about 90 bytes stored).
class BenchmarkAsset : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = kBenchmarkAssetClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    TAVIX_DECLARE_TRANSFER()

    BenchmarkAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    int32_t count = 0;
    dynamic_array<float> values;

protected:
    ~BenchmarkAsset() override = default;
};

template <class TransferFunction>
void BenchmarkAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(count, "m_Count");
    transfer.Transfer(values, "m_Values");
}
TAVIX_IMPLEMENT_TRANSFER(BenchmarkAsset);

void RegisterBenchmarkAsset()
{
    if (Object::FindClassInfo(ClassID(NamedObject)) == nullptr)
        NamedObject::RegisterClassInfo();
    RegisterClassInfo(
        BenchmarkAsset::kClassID, ClassID(NamedObject), "BenchmarkAsset", sizeof(BenchmarkAsset),
        [](MemLabelIdentifier label, ObjectCreationMode mode) -> Object*
        { return ClassRegistrationDetail::ProduceObject<BenchmarkAsset>(label, mode); },
        false);
}

struct Fixture
{
    std::string paths[2];                               // 0: current layout, 1: changed layout
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // each object's bytes
    uint32_t metadataSize = 0;
    size_t fileSize = 0;

    Fixture()
    {
        RegisterClass(BenchmarkAsset::kClassID, &RegisterBenchmarkAsset, nullptr, nullptr, nullptr);
        RegisterAllClasses();
        InitializeAllClasses();
        CreateAsyncReadManager();

        const char* root = std::getenv("TAVIX_TEST_TMP");
        std::filesystem::path folder =
            root != nullptr ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(folder);

        auto* asset = static_cast<BenchmarkAsset*>(CreateObjectFromClassID(
            BenchmarkAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        TypeTree trees[2];
        GenerateObjectTypeTree(*asset, trees[0], kNoTransferOptions);
        trees[1] = trees[0];
        int extra = trees[1].AddChildNode(0);
        trees[1].SetTypeName(extra, "int");
        trees[1].SetFieldName(extra, "m_Retired");
        trees[1].GetNode(extra).byteSize = 4;

        BuiltFile built;
        for (int i = 0; i < kObjectCount; ++i)
        {
            asset->SetName(("asset " + std::to_string(i)).c_str());
            asset->count = i;
            asset->values.resize_initialized(16, float(i));
            Bytes data =
                WriteStream(kReadWriteFromSerializedFile, [&](BinaryWriteTransfer& transfer)
                            { asset->VirtualTransfer(transfer); });
            data.insert(data.end(), 4, 0);  // m_Retired of the changed layout
            built.objects.push_back({i + 1, uint32_t(built.data.size()), uint32_t(data.size()),
                                     BenchmarkAsset::kClassID, BenchmarkAsset::kClassID});
            built.data.insert(built.data.end(), data.begin(), data.end());
        }
        DestroySingleObject(asset);

        for (int layout = 0; layout < 2; ++layout)
        {
            built.types = {{BenchmarkAsset::kClassID, &trees[layout], {}, {}}};
            // The current layout reads 4 bytes fewer than stored: size it exactly.
            for (BuiltObject& object : built.objects)
                object.byteSize -= layout == 0 ? 4 : 0;
            Bytes bytes = BuildSerializedFile(built);
            for (BuiltObject& object : built.objects)
                object.byteSize += layout == 0 ? 4 : 0;
            paths[layout] = (folder / ("tavix-serialized-file-benchmark-" +
                                       std::to_string(getpid()) + "-" + std::to_string(layout)))
                                .string();
            WriteFileBytes(paths[layout], bytes);
            if (layout == 0)
            {
                metadataSize = HeaderWord(bytes, 0);
                fileSize = bytes.size();
                for (const BuiltObject& object : built.objects)
                    ranges.push_back(
                        {HeaderWord(bytes, 3) + object.byteStart, object.byteSize - 4});
            }
        }
        std::vector<char> warm(fileSize * 2);
        for (const std::string& path : paths)
        {
            int fd = open(path.c_str(), O_RDONLY);
            benchmark::DoNotOptimize(pread(fd, warm.data(), warm.size(), 0));
            close(fd);
        }
    }

    ~Fixture()
    {
        for (const std::string& path : paths)
            std::filesystem::remove(path);
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

using WallClock = std::chrono::steady_clock;

// Objects per wall-clock second of the loop that began then.
void SetWallItemsPerSecond(benchmark::State& state, WallClock::time_point began)
{
    double seconds = std::chrono::duration<double>(WallClock::now() - began).count();
    if (seconds > 0)
        state.counters["wall_items_per_second"] =
            double(state.iterations()) * kObjectCount / seconds;
}

void BM_SerializedFileOpenAndReadAll(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const std::string& path = fixture.paths[state.range(0)];
    auto* target = static_cast<BenchmarkAsset*>(
        CreateObjectFromClassID(BenchmarkAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const WallClock::time_point began = WallClock::now();
    for (auto _ : state)
    {
        SerializedFile* file = SerializedFile::Create();
        if (file->InitializeRead(path.c_str(), ResourceImageGroup(), 7168, 0) != 0)
            state.SkipWithError("the file did not open");
        for (int64_t id = 1; id <= kObjectCount; ++id)
            file->ReadObject(id, 0, true, nullptr, nullptr, *target);
        benchmark::DoNotOptimize(target->count);
        file->Release();
    }
    SetWallItemsPerSecond(state, began);
    DestroySingleObject(target);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
}
BENCHMARK(BM_SerializedFileOpenAndReadAll)->ArgName("changedLayout")->Arg(0)->Arg(1);

void BM_PreadHeaderMetadataAndEachObject(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<char> metadata(fixture.metadataSize + 20);
    std::vector<char> object(4096);
    const WallClock::time_point began = WallClock::now();
    for (auto _ : state)
    {
        int fd = open(fixture.paths[0].c_str(), O_RDONLY);
        benchmark::DoNotOptimize(pread(fd, metadata.data(), metadata.size(), 0));
        for (const auto& [start, size] : fixture.ranges)
            benchmark::DoNotOptimize(pread(fd, object.data(), size, off_t(start)));
        close(fd);
    }
    SetWallItemsPerSecond(state, began);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
}
BENCHMARK(BM_PreadHeaderMetadataAndEachObject);

void BM_PreadWholeFile(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<char> bytes(fixture.fileSize);
    const WallClock::time_point began = WallClock::now();
    for (auto _ : state)
    {
        int fd = open(fixture.paths[0].c_str(), O_RDONLY);
        benchmark::DoNotOptimize(pread(fd, bytes.data(), bytes.size(), 0));
        close(fd);
    }
    SetWallItemsPerSecond(state, began);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
}
BENCHMARK(BM_PreadWholeFile);
TAVIX_BENCHMARK_COMPARE("BM_SerializedFileOpenAndReadAll/changedLayout:0",
                        "BM_PreadHeaderMetadataAndEachObject");
TAVIX_BENCHMARK_COMPARE("BM_SerializedFileOpenAndReadAll/changedLayout:0", "BM_PreadWholeFile");
// The same file loaded through the persistent manager: every object produced,
// read on the calling thread into its activation-queue entry and integrated
// (entered into the instance-ID map, awoken), as a scene load does with a
// fresh instance-ID range. Each iteration opens the file anew; destroying the
// objects and closing the file is left out of the timing.
void BM_PersistentManagerLoadFileAndIntegrate(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    PersistentManager& manager = GetPersistentManager();
    dynamic_array<int> ids(kMemTempAlloc);
    for (auto _ : state)
    {
        LoadProgress progress;
        if (manager.LoadFileCompletelyThreaded(fixture.paths[0], nullptr, ids, -1,
                                               PersistentManager::kLoadFlagFreshInstanceIDs,
                                               progress) == FileLoadResult::kFailed)
            state.SkipWithError("the file did not load");
        manager.IntegrateAllThreadedObjects();
        state.PauseTiming();
        for (int instanceID : ids)
            DestroySingleObject(Object::IDToPointer(instanceID));
        manager.UnloadStream(fixture.paths[0], true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
}
BENCHMARK(BM_PersistentManagerLoadFileAndIntegrate);
TAVIX_BENCHMARK_COMPARE("BM_PersistentManagerLoadFileAndIntegrate",
                        "BM_SerializedFileOpenAndReadAll/changedLayout:0");
TAVIX_BENCHMARK_COMPARE("BM_PersistentManagerLoadFileAndIntegrate", "BM_PreadWholeFile");
}  // namespace
