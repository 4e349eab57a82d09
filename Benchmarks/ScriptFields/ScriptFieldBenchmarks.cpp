// Script fields of 10^4 objects of a game-data class written and read through
// the class's cached command lists, beside a hand-written C++ write and read
// of the same bytes into plain C++ records (fields per second).
//
// A tile: kind (int), weight (float), locked (bool), colour (byte enum), name
// (string), position (Vector2), tint (Color32), cell (a struct of two ints),
// neighbours (int array of 4) and timings (float list of 3): 11 stored values.
// Each object is read as an object read is: the reader bound to its range,
// the fields read, the reader released. Reads land in objects that already
// hold arrays of the right length (steady state); names are new strings, as
// the managed side always makes them.
//
// The same objects are also read by a stored type tree (the matched read of
// data written by an older layout): once with the tree of the class itself,
// once with the tree and bytes of the fields in another order, each beside the
// streamed read.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ScriptFields/TransferScriptFields.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace ScriptFieldBenchmarks
{
constexpr int kObjectCount = 10000;
// Tile has ten fields; eleven comes from counting the cell's x and y apart, while the position,
// the tint and each collection count as one. It only scales the reported rate.
constexpr int kFieldsPerObject = 11;

// The one-byte underlying type is what the plain reader and writer rely on when they move a single
// byte for the colour.
enum class TileColor : uint8_t
{
    kRed,
    kGreen,
    kBlue
};
TAVIX_MANAGED_ENUM(TileColor)
TAVIX_MANAGED_ENUM_METADATA(TileColor, "Assembly-Benchmarks", "Benchmarks", "TileColor");

// The list is used twice, in the struct's body and in its registration below, so the fields and
// their metadata cannot drift apart.
#define CELL_MEMBERS(X)                                                                            \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, x, kScriptingFieldPublic)                                                    \
    X(Field, int32_t, y, kScriptingFieldPublic)

struct Cell
{
    TAVIX_MANAGED_STRUCT(Cell)
    TAVIX_MANAGED_MEMBERS(CELL_MEMBERS)
};

// The order here is the order in the stored bytes. A change to a field has to be followed in
// ReadPlainTile, WritePlainTile, the copy in MakeShuffled, SHUFFLED_TILE_MEMBERS and
// kFieldsPerObject.
#define TILE_MEMBERS(X)                                                                            \
    X(Field, int32_t, kind, kScriptingFieldPublic)                                                 \
    X(Field, float, weight, kScriptingFieldPublic)                                                 \
    X(Field, bool, locked, kScriptingFieldPublic)                                                  \
    X(Field, TileColor, color, kScriptingFieldPublic)                                              \
    X(Field, System::String*, name, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Vector2, position, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Color32, tint, kScriptingFieldPublic)                                    \
    X(Field, Cell, cell, kScriptingFieldPublic)                                                    \
    X(Field, System::ArrayOf<int32_t>*, neighbours, kScriptingFieldPublic)                         \
    X(Field, System::Collections::Generic::List<float>*, timings, kScriptingFieldPublic)

class Tile : public System::Object
{
    TAVIX_MANAGED_CLASS(Tile, System::Object)
    TAVIX_MANAGED_MEMBERS(TILE_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(Cell, "Assembly-Benchmarks", "Benchmarks", "Cell", CELL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tile, "Assembly-Benchmarks", "Benchmarks", "Tile", TILE_MEMBERS);

// The same ten names and types as in TILE_MEMBERS, since these bytes are read back into Tile
// objects; only the order differs.
#define SHUFFLED_TILE_MEMBERS(X)                                                                   \
    X(Field, System::Collections::Generic::List<float>*, timings, kScriptingFieldPublic)           \
    X(Field, Cell, cell, kScriptingFieldPublic)                                                    \
    X(Field, System::String*, name, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Color32, tint, kScriptingFieldPublic)                                    \
    X(Field, int32_t, kind, kScriptingFieldPublic)                                                 \
    X(Field, System::ArrayOf<int32_t>*, neighbours, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Vector2, position, kScriptingFieldPublic)                                \
    X(Field, TileColor, color, kScriptingFieldPublic)                                              \
    X(Field, float, weight, kScriptingFieldPublic)                                                 \
    X(Field, bool, locked, kScriptingFieldPublic)

// Tile's fields stored in another order.
class ShuffledTile : public System::Object
{
    TAVIX_MANAGED_CLASS(ShuffledTile, System::Object)
    TAVIX_MANAGED_MEMBERS(SHUFFLED_TILE_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(ShuffledTile, "Assembly-Benchmarks", "Benchmarks", "ShuffledTile",
                                 SHUFFLED_TILE_MEMBERS);

// The same record in plain C++, with its hand-written stream form.
struct PlainTile
{
    int32_t kind = 0;
    float weight = 0;
    // A byte rather than a bool, so any stored value can be copied in and written out again
    // unchanged.
    uint8_t locked = 0;
    uint8_t color = 0;
    std::string name;
    float position[2] = {};
    uint8_t tint[4] = {};
    int32_t cell[2] = {};
    std::vector<int32_t> neighbours;
    std::vector<float> timings;
};

// Walks the bytes of one record by copying, so the source needs no alignment. It checks no bounds:
// the lengths in the data are taken as they are, and the pointer must be at the start of a
// complete record.
class PlainCursor
{
public:
    explicit PlainCursor(const uint8_t* data) : m_Begin(data), m_Current(data) {}
    template <class T>
    void Read(T& value)
    {
        std::memcpy(&value, m_Current, sizeof(T));
        m_Current += sizeof(T);
    }
    void Read(void* data, size_t size)
    {
        std::memcpy(data, m_Current, size);
        m_Current += size;
    }
    // Rounds the offset from the record's start, not the address, up to a multiple of four: offset
    // 9 becomes (9 + 3) & ~3 = 12, and 12 stays 12. This agrees with the stream's own padding
    // because records start at multiples of four there.
    void Align() { m_Current = m_Begin + ((m_Current - m_Begin + 3) & ~ptrdiff_t(3)); }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Current;
};

// Tile 0 shows the layout: kind at 0, weight at 4, locked at 8, colour at 12, the name's length at
// 16 and its six characters at 20, padding to 28, then position at 28, tint at 36, cell at 40, the
// count and four neighbours from 48, the count and three timings from 68, ending at 84.
void ReadPlainTile(const uint8_t* data, PlainTile& tile)
{
    PlainCursor cursor(data);
    cursor.Read(tile.kind);
    cursor.Read(tile.weight);
    cursor.Read(tile.locked);
    cursor.Align();
    cursor.Read(tile.color);
    cursor.Align();
    uint32_t length;
    cursor.Read(length);
    // The resizes here and below keep the capacity of an earlier read, so reading the same record
    // into the same tile again needs no new memory.
    tile.name.resize(length);
    cursor.Read(tile.name.data(), length);
    cursor.Align();
    cursor.Read(tile.position, sizeof tile.position);
    cursor.Read(tile.tint, sizeof tile.tint);
    cursor.Read(tile.cell, sizeof tile.cell);
    uint32_t count;
    cursor.Read(count);
    tile.neighbours.resize(count);
    cursor.Read(tile.neighbours.data(), count * sizeof(int32_t));
    cursor.Read(count);
    tile.timings.resize(count);
    cursor.Read(tile.timings.data(), count * sizeof(float));
}

// Appends one record in the layout that ReadPlainTile takes. The padding is worked out from the
// size of the whole buffer, so the buffer must be at a multiple of four on entry, which the caller
// sees to between records.
void WritePlainTile(const PlainTile& tile, std::vector<uint8_t>& out)
{
    auto put = [&](const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    // Growing the vector this way fills the padding with zeros.
    auto align = [&] { out.resize((out.size() + 3) & ~size_t(3)); };
    put(&tile.kind, 4);
    put(&tile.weight, 4);
    put(&tile.locked, 1);
    align();
    put(&tile.color, 1);
    align();
    uint32_t length = uint32_t(tile.name.size());
    put(&length, 4);
    put(tile.name.data(), length);
    align();
    put(tile.position, sizeof tile.position);
    put(tile.tint, sizeof tile.tint);
    put(tile.cell, sizeof tile.cell);
    uint32_t count = uint32_t(tile.neighbours.size());
    put(&count, 4);
    put(tile.neighbours.data(), count * sizeof(int32_t));
    count = uint32_t(tile.timings.size());
    put(&count, 4);
    put(tile.timings.data(), count * sizeof(float));
}

// The script world, 10^4 tiles kept alive by a GC handle, their stored bytes
// and each one's range.
struct World
{
    // The order matters: the script world comes before any class is used, the cache and the tiles
    // before WriteAll, which reads both, and MakeShuffled last, as it copies from the finished
    // tiles.
    World()
    {
        BuildScriptWorld();
        cache = MonoScriptCache::Create(Tile::GetScriptingClassStatic(), 0);
        MonoScriptCache::Retain(cache);
        System::ArrayOf<Tile*>* array = System::ArrayOf<Tile*>::New(kObjectCount);
        // The handle holds the array, and the array holds the tiles put into it, so a collection
        // during or after the loop leaves them alive.
        tiles = ScriptingGCHandleNewPinned(array);
        for (int i = 0; i < kObjectCount; ++i)
        {
            Tile* tile = static_cast<Tile*>(ScriptingObjectNew(Tile::GetScriptingClassStatic()));
            tile->kind = i % 7;
            tile->weight = float(i) * 0.5f;
            tile->locked = (i & 1) != 0;
            tile->color = TileColor(i % 3);
            tile->name = System::String::New(("tile " + std::to_string(i)).c_str());
            tile->position = TavixEngine::Vector2{float(i % 9), float(i / 9)};
            // The red part wraps at 256: tile 300 gets 44.
            tile->tint = TavixEngine::Color32{uint8_t(i), 128, 64, 255};
            tile->cell = Cell{i % 9, i / 9};
            // The array and the list are given their final lengths here, which is what lets the
            // timed reads find collections that already fit.
            tile->neighbours = System::ArrayOf<int32_t>::New(4);
            for (int n = 0; n < 4; ++n)
                tile->neighbours->Data()[n] = i + n;
            tile->timings = New<System::Collections::Generic::List<float>>();
            for (float t : {0.25f, 0.5f, 0.75f})
                tile->timings->Add(t);
            array->Data()[i] = tile;
        }
        bytes = WriteAll();
        MakeShuffled();
    }

    // The array is fetched through the handle, the one lasting reference to it that this struct
    // keeps.
    System::ArrayOf<Tile*>* Tiles() const
    {
        return static_cast<System::ArrayOf<Tile*>*>(ScriptingGCHandleGetTarget(tiles));
    }

    // Refills ranges on each call, also when timed, while bytes keeps the constructor's result.
    // The two still agree because the reads put back the values the tiles were stored from.
    std::vector<uint8_t> WriteAll()
    {
        System::ArrayOf<Tile*>* array = Tiles();
        return Write(Tile::GetScriptingClassStatic(), cache, ranges,
                     [&](int i) -> System::Object* { return array->Data()[i]; });
    }

    // The fields of the objects (object(i) for i below kObjectCount), one after
    // another, aligned; each one's range into ranges.
    template <class ObjectAt>
    static std::vector<uint8_t> Write(ScriptingClassPtr klass, MonoScriptCache* scriptCache,
                                      std::vector<std::pair<size_t, size_t>>& objectRanges,
                                      ObjectAt object)
    {
        // The writer collects the output in fixed-size blocks, so it can grow without moving what
        // is already written.
        BlockMemoryCacheWriter memory(kMemTempAlloc);
        BinaryWriteTransfer transfer(kNoTransferOptions);
        transfer.GetCachedWriter().InitWriting(memory);
        objectRanges.clear();
        for (int i = 0; i < kObjectCount; ++i)
        {
            size_t start = transfer.GetCachedWriter().GetPosition();
            TransferScriptFields(transfer, object(i), klass, scriptCache);
            // The size is taken before the padding, so a range covers only the object's own bytes,
            // while the next object still starts at a multiple of four, as PlainCursor needs.
            objectRanges.push_back({start, transfer.GetCachedWriter().GetPosition() - start});
            transfer.Align();
        }
        // Finishes the writing before the length and the blocks are read below.
        transfer.GetCachedWriter().CompleteWriting();
        std::vector<uint8_t> out(memory.GetFileLength());
        // Byte i lies in block i / kBlockSize at place i % kBlockSize. The readers are given one
        // contiguous buffer, so the blocks are joined here.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = memory.GetCacheBlocks()[i / BlockMemoryCacheWriter::kBlockSize]
                                            [i % BlockMemoryCacheWriter::kBlockSize];
        return out;
    }

    // The tree of the class's fields under "Base".
    static void GenerateTree(System::Object* object, MonoScriptCache* scriptCache, TypeTree& tree)
    {
        tree.Reset();
        TypeTreeTransfer transfer(tree, kNoTransferOptions, nullptr, 0);
        transfer.BeginField("Base", "MonoBehaviour", nullptr, kNoFieldMetaFlags);
        TransferScriptFields(transfer, object, ScriptingObjectGetClass(object), scriptCache);
        transfer.EndField();
    }

    // The same tiles stored with ShuffledTile's layout, and its tree.
    void MakeShuffled()
    {
        // Any tile would do here: the object supplies its class and fields, and the tiles share
        // one class.
        GenerateTree(Tiles()->Data()[0], cache, tree);
        MonoScriptCache* shuffledCache =
            MonoScriptCache::Create(ShuffledTile::GetScriptingClassStatic(), 0);
        // Held for both the write and the tree below, and let go only after the last use.
        MonoScriptCache::Retain(shuffledCache);
        System::ArrayOf<Tile*>* array = Tiles();
        ShuffledTile* shuffled = nullptr;
        // Makes a fresh object for each index, so the 10^4 copies are never gathered in a list.
        // Name, neighbours and timings are shared with the tile, not duplicated. The last object
        // stays in shuffled for the tree.
        auto copy = [&](int i) -> System::Object*
        {
            const Tile* tile = array->Data()[i];
            shuffled = static_cast<ShuffledTile*>(
                ScriptingObjectNew(ShuffledTile::GetScriptingClassStatic()));
            shuffled->timings = tile->timings;
            shuffled->cell = tile->cell;
            shuffled->name = tile->name;
            shuffled->tint = tile->tint;
            shuffled->kind = tile->kind;
            shuffled->neighbours = tile->neighbours;
            shuffled->position = tile->position;
            shuffled->color = tile->color;
            shuffled->weight = tile->weight;
            shuffled->locked = tile->locked;
            return shuffled;
        };
        shuffledBytes =
            Write(ShuffledTile::GetScriptingClassStatic(), shuffledCache, shuffledRanges, copy);
        // Has to follow the write: shuffled is null until copy has run.
        GenerateTree(shuffled, shuffledCache, shuffledTree);
        MonoScriptCache::Release(shuffledCache);
    }

    // Made for Tile and used for all reads into tiles, the shuffled bytes included, since it goes
    // with the class being filled and not with the stored layout.
    MonoScriptCache* cache = nullptr;
    ScriptingGCHandle tiles = 0;
    std::vector<uint8_t> bytes;
    // Start and size of each tile's record in bytes, by the tile's index.
    std::vector<std::pair<size_t, size_t>> ranges;
    TypeTree tree;
    std::vector<uint8_t> shuffledBytes;
    std::vector<std::pair<size_t, size_t>> shuffledRanges;
    TypeTree shuffledTree;
};

World& GetWorld()
{
    // Built at the first call and shared from then on. The benchmarks call this ahead of their
    // loops, so the building is not timed.
    static World world;
    return world;
}

void BM_ScriptFieldsRead(benchmark::State& state)
{
    World& world = GetWorld();
    uint8_t* blocks[] = {world.bytes.data()};
    // The whole buffer is passed as a single block, so the block size equals the total length.
    MemoryCacherReadBlocks memory(blocks, int(world.bytes.size()), world.bytes.size());
    System::ArrayOf<Tile*>* array = world.Tiles();
    ScriptingClassPtr klass = Tile::GetScriptingClassStatic();
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; ++i)
        {
            // A new transfer for each object, inside the timed loop, because the set-up and
            // release of the reader are part of what reading one object costs.
            BinaryReadTransfer transfer(kNoTransferOptions, kMemBaseObject);
            CachedBlockReader& reader = transfer.GetCachedReader();
            reader.InitRead(memory, world.ranges[size_t(i)].first, world.ranges[size_t(i)].second);
            TransferScriptFields(transfer, array->Data()[i], klass, world.cache);
            reader.EndRead();
        }
        // Makes the compiler treat the fields as used, so the stores into the tiles are kept.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount * kFieldsPerObject);
    // Clears away the strings that the reads left behind, after the timing, so that the next
    // benchmark does not start with this garbage.
    ScriptRuntimeCollect();
}
BENCHMARK(BM_ScriptFieldsRead)->Unit(benchmark::kMillisecond);

// Each object read by a stored tree, as a file with type trees is read.
void ReadMatched(benchmark::State& state, const TypeTree& tree, std::vector<uint8_t>& bytes,
                 const std::vector<std::pair<size_t, size_t>>& ranges)
{
    World& world = GetWorld();
    uint8_t* blocks[] = {bytes.data()};
    MemoryCacherReadBlocks memory(blocks, int(bytes.size()), bytes.size());
    System::ArrayOf<Tile*>* array = world.Tiles();
    ScriptingClassPtr klass = Tile::GetScriptingClassStatic();
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; ++i)
        {
            const auto& [start, size] = ranges[size_t(i)];
            // The transfer and its reader are given the same start and size, so the tree is laid
            // over exactly the bytes of this object.
            TypeTreeReadTransfer transfer(tree, start, size, kNoTransferOptions, kMemBaseObject);
            CachedBlockReader& reader = transfer.GetCachedReader();
            reader.InitRead(memory, start, size);
            // Opens the root under which GenerateTree put the fields; it has to be closed again
            // before the reader is released.
            transfer.BeginField("Base", "MonoBehaviour", nullptr, true);
            TransferScriptFields(transfer, array->Data()[i], klass, world.cache);
            transfer.EndField();
            reader.EndRead();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount * kFieldsPerObject);
    ScriptRuntimeCollect();
}

void BM_ScriptFieldsMatchedRead(benchmark::State& state)
{
    World& world = GetWorld();
    ReadMatched(state, world.tree, world.bytes, world.ranges);
}
BENCHMARK(BM_ScriptFieldsMatchedRead)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_ScriptFieldsMatchedRead", "BM_ScriptFieldsRead");

void BM_ScriptFieldsMatchedReadShuffled(benchmark::State& state)
{
    World& world = GetWorld();
    ReadMatched(state, world.shuffledTree, world.shuffledBytes, world.shuffledRanges);
}
BENCHMARK(BM_ScriptFieldsMatchedReadShuffled)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_ScriptFieldsMatchedReadShuffled", "BM_ScriptFieldsRead");

void BM_HandWrittenRead(benchmark::State& state)
{
    World& world = GetWorld();
    // Kept across iterations, so the strings and vectors have their capacity after the first pass,
    // in step with the script objects, whose collections also exist already.
    std::vector<PlainTile> tiles(kObjectCount);
    for (auto _ : state)
    {
        // Only the start of each range is needed, as a record carries the lengths of its own name
        // and collections.
        for (int i = 0; i < kObjectCount; ++i)
            ReadPlainTile(world.bytes.data() + world.ranges[size_t(i)].first, tiles[size_t(i)]);
        benchmark::DoNotOptimize(tiles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount * kFieldsPerObject);
}
BENCHMARK(BM_HandWrittenRead)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_ScriptFieldsRead", "BM_HandWrittenRead");

void BM_ScriptFieldsWrite(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.WriteAll().size());
    state.SetItemsProcessed(state.iterations() * kObjectCount * kFieldsPerObject);
    ScriptRuntimeCollect();
}
BENCHMARK(BM_ScriptFieldsWrite)->Unit(benchmark::kMillisecond);

void BM_HandWrittenWrite(benchmark::State& state)
{
    World& world = GetWorld();
    std::vector<PlainTile> tiles(kObjectCount);
    // The plain tiles are filled from the stored bytes, untimed, so both writers put out the same
    // values.
    for (int i = 0; i < kObjectCount; ++i)
        ReadPlainTile(world.bytes.data() + world.ranges[size_t(i)].first, tiles[size_t(i)]);
    std::vector<std::pair<size_t, size_t>> ranges;
    for (auto _ : state)
    {
        // Starts empty in each iteration, so its growth is timed, as the script side also begins
        // with an empty writer each time.
        std::vector<uint8_t> out;
        ranges.clear();
        for (const PlainTile& tile : tiles)
        {
            size_t start = out.size();
            WritePlainTile(tile, out);
            ranges.push_back({start, out.size() - start});
            // Keeps the multiple of four that WritePlainTile expects on entry, and, as in
            // World::Write, comes after the range is noted, so padding would not count towards a
            // record.
            out.resize((out.size() + 3) & ~size_t(3));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount * kFieldsPerObject);
}
BENCHMARK(BM_HandWrittenWrite)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_ScriptFieldsWrite", "BM_HandWrittenWrite");
}  // namespace ScriptFieldBenchmarks
