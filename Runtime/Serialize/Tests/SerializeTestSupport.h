#pragma once
// Helpers of the serialization tests: small engine classes with references,
// streams written and read through memory blocks of any size, and a byte
// builder for expected stored forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/EditorExtension.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

// A structure holding a reference, for nesting inside objects.
struct TestLink
{
    int tag = 0;
    class TestReferrer* target = nullptr;

    static const char* GetTypeString() { return "TestLink"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tag, "tag");
        transfer.Transfer(target, "target");
    }
};

// An engine class whose fields reach other objects in every way a routine can.
class TestReferrer : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = kTestReferrerClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    TAVIX_DECLARE_TRANSFER()

    explicit TestReferrer(MemLabelIdentifier label, ObjectCreationMode mode)
        : EditorExtension(label, mode)
    {
    }

    int number = 0;
    TestReferrer* followed = nullptr;  // kFieldFollowReference
    TestReferrer* notFollowed = nullptr;
    dynamic_array<TestReferrer*> list;  // kFieldFollowReference
    TestLink link;                      // kFieldFollowReference on the structure
    EngineString label;

    // How many times a remap walk ran over any TestReferrer.
    static int s_RemapWalks;

protected:
    ~TestReferrer() override = default;
};

// A concrete named asset (NamedObject is abstract).
class TestNamedAsset : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = kTestNamedAssetClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    explicit TestNamedAsset(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }

protected:
    ~TestNamedAsset() override = default;
};

// A named asset for the loading tests: a number, a reference followed on demand
// (PPtr), one resolved while the asset is read (direct), and bytes that live in
// the stream or, with inSideFile, in the file's "res" side file (the stream
// then holds their count and offset). Its after-load calls go to LoadLog().
class TestLoadAsset : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = kTestLoadAssetClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    TAVIX_DECLARE_TRANSFER()

    explicit TestLoadAsset(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode), pixels(label)
    {
        ++s_Alive;
    }
    void OnAfterLoadThreaded() override { ++threadedAfterLoads; }
    void OnAfterLoad(AwakeMode awakeMode) override;

    int number = 0;
    PPtr<TestLoadAsset> next;
    TestLoadAsset* direct = nullptr;
    int32_t inSideFile = 0;
    uint32_t sideFileOffset = 0;  // written for inSideFile; not read back
    dynamic_array<uint8_t> pixels;
    int threadedAfterLoads = 0;

    // While set, reading an asset dereferences its next reference (as a script
    // constructor might).
    static bool s_DereferenceWhileReading;
    // Assets constructed and not yet destroyed, in the object map or not.
    static std::atomic<int> s_Alive;

protected:
    ~TestLoadAsset() override { --s_Alive; }
};

// "<name> awake <mode>" for every after-load call of a TestLoadAsset.
std::vector<std::string>& LoadLog();

template <class T>
T* NewTestObject()
{
    return static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Writes through a BlockMemoryCacheWriter; returns the bytes written.
template <class Body>
Bytes WriteStream(uint32_t options, Body body)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryWriteTransfer transfer(options);
    transfer.GetCachedWriter().InitWriting(cache);
    body(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    Bytes bytes(cache.GetFileLength());
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = cache.GetCacheBlocks()[i / BlockMemoryCacheWriter::kBlockSize]
                                         [i % BlockMemoryCacheWriter::kBlockSize];
    return bytes;
}

template <class T>
Bytes WriteValue(T& value, uint32_t options = kNoTransferOptions)
{
    return WriteStream(options,
                       [&](BinaryWriteTransfer& transfer) { transfer.Transfer(value, "value"); });
}

// Bytes cut into blocks of one size, readable through a MemoryCacherReadBlocks.
class BlockedBytes
{
public:
    BlockedBytes(const Bytes& bytes, size_t blockSize);
    MemoryCacherReadBlocks& GetCache() { return m_Cache; }

private:
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<uint8_t*> m_Blocks;
    MemoryCacherReadBlocks m_Cache;
};

inline BlockedBytes::BlockedBytes(const Bytes& bytes, size_t blockSize)
    : m_Cache(nullptr, 0, blockSize)
{
    for (size_t start = 0; start < bytes.size() || m_Storage.empty(); start += blockSize)
    {
        // Each block is exactly blockSize bytes; bytes past the data are marked.
        std::vector<uint8_t> block(blockSize, 0xEE);
        size_t count = std::min(blockSize, bytes.size() - std::min(start, bytes.size()));
        std::copy_n(bytes.begin() + std::ptrdiff_t(start), count, block.begin());
        m_Storage.push_back(std::move(block));
    }
    for (auto& block : m_Storage)
        m_Blocks.push_back(block.data());
    m_Cache = MemoryCacherReadBlocks(m_Blocks.data(), int(bytes.size()), blockSize);
}

// Reads [start, start + size) of the bytes (all of them by default) with the
// backend; returns the position reached and whether the reader was flagged.
struct ReadResult
{
    size_t position;
    bool outOfBounds;
};

template <class Backend, class Body>
ReadResult ReadStream(const Bytes& bytes, uint32_t options, Body body, size_t blockSize = 256,
                      size_t start = 0, size_t size = size_t(-1))
{
    BlockedBytes blocks(bytes, blockSize);
    Backend transfer(options, kMemBaseObject);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.InitRead(blocks.GetCache(), start, size == size_t(-1) ? bytes.size() - start : size);
    body(transfer);
    ReadResult result{reader.EndRead(), reader.IsOutOfBounds()};
    return result;
}

template <class Backend, class T>
ReadResult ReadValue(const Bytes& bytes, T& value, uint32_t options = kNoTransferOptions)
{
    return ReadStream<Backend>(bytes, options,
                               [&](Backend& transfer) { transfer.Transfer(value, "value"); });
}

using Build = std::function<void(ByteBuilder&)>;

// Equality of read-back values. Types without == get an overload of their own
// at global scope in the test file (found by argument lookup from CheckForm).
template <class T>
bool Same(const T& a, const T& b)
{
    return a == b;
}
template <class T, size_t Align>
bool Same(const dynamic_array<T, Align>& a, const dynamic_array<T, Align>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The value's stored form in the running byte order is exactly `build` with a
// little-endian builder; it reads back from that, and from the same form
// built big-endian through the byte-swapped reader.
template <class T>
void CheckForm(const char* what, T value, const Build& build)
{
    SCOPED_TRACE(what);
    ByteBuilder little(false), big(true);
    build(little);
    build(big);
    T copy = value;
    EXPECT_EQ(WriteValue(copy), little.Get());
    T native{};
    ReadResult result = ReadValue<BinaryReadTransfer>(little.Get(), native);
    EXPECT_TRUE(Same(native, value));
    EXPECT_EQ(result.position, little.Get().size());
    T swapped{};
    result = ReadValue<SwappedBinaryReadTransfer>(big.Get(), swapped);
    EXPECT_TRUE(Same(swapped, value));
    EXPECT_EQ(result.position, big.Get().size());
}

// One type-tree node per row: level, type, name, byte size, index, flags,
// version, array mark.
struct Row
{
    int level;
    std::string type, name;
    int byteSize, index;
    uint32_t flags;
    int version = 1;
    int isArray = 0;
};

inline std::vector<Row> Rows(const TypeTree& tree)
{
    std::vector<Row> rows;
    for (int i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        rows.push_back({node.level, tree.GetTypeName(i), tree.GetFieldName(i), node.byteSize,
                        node.index, node.metaFlags, node.version, node.isArray});
    }
    return rows;
}

// The tree of a value transferred as the field "Base".
template <class T>
std::vector<Row> Generate(T& value, uint32_t options, TypeTree& tree)
{
    TypeTreeTransfer transfer(tree, options, &value, sizeof(T));
    transfer.Transfer(value, "Base");
    return Rows(tree);
}

inline bool operator==(const Row& a, const Row& b)
{
    return a.level == b.level && a.type == b.type && a.name == b.name && a.byteSize == b.byteSize &&
           a.index == b.index && a.flags == b.flags && a.version == b.version &&
           a.isArray == b.isArray;
}

inline void PrintTo(const Row& r, std::ostream* out)
{
    *out << "{" << r.level << " " << r.type << " " << r.name << " " << r.byteSize << " " << r.index
         << " 0x" << std::hex << r.flags << std::dec << " v" << r.version << " a" << r.isArray
         << "}";
}

// Reads the whole of bytes as a T stored with the tree; false when the reader was flagged.
template <class T>
bool ReadMatched(const TypeTree& tree, const Bytes& bytes, T& value,
                 uint32_t options = kNoTransferOptions,
                 const RenamedFieldRegistry* renamed = nullptr, size_t blockSize = 256)
{
    BlockedBytes blocks(bytes, blockSize);
    TypeTreeReadTransfer transfer(tree, 0, bytes.size(), options, kMemBaseObject);
    transfer.SetRenamedFields(renamed);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.InitRead(blocks.GetCache(), 0, bytes.size());
    transfer.Transfer(value, "Base");
    reader.EndRead();
    return !reader.IsOutOfBounds();
}

void DestroyTestObjects(std::initializer_list<Object*> objects);

// A persistent manager for each test and a scratch folder for its files.
class FileLoadTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return m_Folder / name; }
    // Writes the files; the objects stay run-time objects.
    void Write(const std::vector<SerializedFileContents>& files, bool typeTrees = false);
    TestLoadAsset* NewAsset(const char* name, int number = 0);
    // Loads every object of the file and integrates it; their IDs in path ID order.
    std::vector<int> LoadFile(const std::string& path, int flags = 0);

    TestTempDirectory m_Folder;
    std::unique_ptr<TestPersistentManager> m_Manager;
};
