/*
 * Checks how SerializedFile opens files and reads objects, using files built byte by byte for
 * versions 2 to 15 and, in the last test, files from the writer. Most tests describe a file with
 * TwoAssets, alter a field or a header word, write it to one scratch path through Open and compare
 * the returned status. Reads then go through ReadName, which loads an object into a fresh asset
 * and returns its name. The fixture holds one open file at a time, so each Open releases the one
 * before it. Errors the reader should log are announced with TestLog::ExpectError before the call
 * that causes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Foundation/Files/AsyncReadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/SerializedFileBuilder.h"
#include "Runtime/Serialize/TypeTreeIterator.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Doubles as a printf format: TargetPlatformRule fills in the platform number to get the exact
// text it expects.
const char* const kPlatformMessage =
    "The file can not be loaded because it was created for another build target that is not "
    "compatible with this platform.\nPlease make sure to build AssetBundles using the build target "
    "platform that it is used by.\nFile's Build target is: %d\n";

struct SerializedFileFixture : ::testing::Test
{
    TestTempDirectory folder;
    // Built from folder, which therefore has to be declared before it.
    std::string path = folder / "level0";
    SerializedFile* file = nullptr;
    TypeTree assetTree;

    void SetUp() override
    {
        // Exists for as long as a file can be open: TearDown releases the file first and destroys
        // the manager after it.
        CreateAsyncReadManager();
        TestNamedAsset* asset = NewTestObject<TestNamedAsset>();
        // The current layout of the class. It serves both as the tree stored in the built files
        // and as the one stored trees are compared with.
        GenerateObjectTypeTree(*asset, assetTree, kNoTransferOptions);
        DestroyTestObjects({asset});
    }
    void TearDown() override
    {
        if (file != nullptr)
            file->Release();
        DestroyAsyncReadManager();
    }

    // Writes the bytes over the previous file and opens them, returning the status of
    // InitializeRead: 0 for success, otherwise nonzero. References taken from the earlier file
    // must not be used after this call. The new file object is kept even when opening fails, and
    // the next Open or TearDown releases it.
    int Open(const Bytes& bytes, uint32_t options = 0, uint32_t readOffset = 0,
             uint32_t readEnd = uint32_t(-1))
    {
        if (file != nullptr)
            file->Release();
        WriteFileBytes(path, bytes);
        file = SerializedFile::Create();
        return file->InitializeRead(path.c_str(), ResourceImageGroup(), 7168, options, readOffset,
                                    readEnd);
    }

    BuiltFile TwoAssets(int version, bool bigEndian, bool typeTrees = true)
    {
        return TwoNamedAssets(version, bigEndian, TestNamedAsset::kClassID, &assetTree, typeTrees);
    }

    // Uses a new asset for each read, so no name is carried over from an earlier one. The name is
    // copied into a string before the asset is destroyed.
    std::string ReadName(int64_t pathID, bool* withTypeTree = nullptr)
    {
        TestNamedAsset* asset = NewTestObject<TestNamedAsset>();
        bool typeTreeRead = false;
        const TypeTree* tree = nullptr;
        file->ReadObject(pathID, 0, true, &tree, &typeTreeRead, *asset);
        std::string name = asset->GetName();
        if (withTypeTree != nullptr)
            *withTypeTree = typeTreeRead;
        DestroyTestObjects({asset});
        return name;
    }

    // The reader's error text for a refused engine version. The version goes in unchanged, so one
    // with a line break gives a message with a line break, and a file without version text gives
    // an empty one.
    std::string VersionMessage(const std::string& actual) const
    {
        return "Invalid serialized file version. File: \"" +
               std::filesystem::absolute(path).string() +
               "\". Expected version: 5.1.3f1. Actual version: " + actual + ".";
    }
};

TEST_F(SerializedFileFixture, EveryVersionInBothByteOrdersOpensAndReadsItsObjects)
{
    for (int version = 2; version <= 15; ++version)
    {
        for (bool bigEndian : {false, true})
        {
            // Versions 2 to 6 run with trees only and 7 to 15 with and without, which makes 5 * 2
            // + 9 * 2 * 2 = 46 files.
            for (bool typeTrees : {true, false})
            {
                // Without a version string a file needs its trees.
                if (!typeTrees && version < 7)
                    continue;
                SCOPED_TRACE(testing::Message() << "version " << version << " big endian "
                                                << bigEndian << " trees " << typeTrees);
                BuiltFile built = TwoAssets(version, bigEndian, typeTrees);
                ASSERT_EQ(Open(BuildSerializedFile(built)), SerializedFile::kInitializeSucceeded);
                EXPECT_EQ(file->IsByteSwapped(), bigEndian);
                EXPECT_EQ(file->HasTypeTrees(), typeTrees);
                // The builder stores platform 9 from version 8 on; older files have no such field
                // and report 0.
                EXPECT_EQ(file->GetTargetPlatform(), version >= 8 ? 9 : 0);
                EXPECT_NE(file->GetOptions() & kSerializedFileOpened, 0u);
                ASSERT_EQ(file->GetObjects().size(), 2u);
                const ObjectInfo& second = file->GetObjects()[1];
                EXPECT_EQ(second.pathID, built.objects[1].pathID);
                // Byte starts count from the file start: the data follows the
                // 16-byte header in old files, sits at the data offset in new ones.
                uint32_t base = version >= 9 ? HeaderWord(BuildSerializedFile(built), 3) : 16;
                // "Moss" begins 12 bytes into the data, after "Stone". In version 8 that is byte
                // 28 of the file.
                EXPECT_EQ(second.byteStart, base + 12);
                EXPECT_EQ(second.byteSize, 8u);
                EXPECT_EQ(second.classID, TestNamedAsset::kClassID);
                EXPECT_EQ(second.scriptTypeIndex, -1);
                const TypeTree* stored = nullptr;
                // An older file without trees lists no types, and at() would throw on the missing
                // entry.
                if (version >= 13 || typeTrees)
                {
                    const SerializedType& type = file->GetTypes().at(TestNamedAsset::kClassID);
                    // 4 is the last hash word set by TwoNamedAssets. Hashes are stored from
                    // version 13, so older files leave it 0.
                    EXPECT_EQ(type.oldTypeHash[3], version >= 13 ? 4u : 0u);
                    stored = type.tree;
                }
                ASSERT_EQ(stored != nullptr, typeTrees);

                // Matched reading only where the stored layout is not the
                // current one (some old forms drop parts of the layout).
                bool sameLayout =
                    stored == nullptr ||
                    TypeTreeEquals(TypeTreeIterator(stored, 0), TypeTreeIterator(&assetTree, 0));
                // Versions 2 and 3 may store a reduced layout; from version 4 the stored tree has
                // to equal the current one.
                if (version >= 4)
                {
                    EXPECT_TRUE(sameLayout);
                }
                // Starts as the opposite of the expected answer, so the check below passes only if
                // ReadName has replaced it.
                bool withTypeTree = sameLayout;
                EXPECT_EQ(ReadName(1, &withTypeTree), "Stone");
                EXPECT_EQ(withTypeTree, !sameLayout);
                EXPECT_EQ(ReadName(built.objects[1].pathID), "Moss");
            }
        }
    }
}

TEST_F(SerializedFileFixture, HeaderRefusals)
{
    // One file of each arrangement: version 15 has its metadata in front of the data, version 8
    // behind it.
    const Bytes good = BuildSerializedFile(TwoAssets(15, false));
    const Bytes old = BuildSerializedFile(TwoAssets(8, false));
    // Each case overwrites one header word of a good file: 0 is the metadata size, 1 the file
    // size, 2 the version and 3 the data offset. A word of -1 leaves the bytes as they are, as for
    // the 19-byte file that falls one short of the 20-byte header. A version that is too new has a
    // status of its own, 1, while the other refusals give -1.
    struct Case
    {
        const char* what;
        Bytes bytes;
        int word;
        uint32_t value;
        int status;
    } cases[] = {
        {"shorter than a header", Bytes(good.begin(), good.begin() + 19), -1, 0, -1},
        {"metadata size all ones", good, 0, 0xFFFFFFFFu, -1},
        {"version 1", good, 2, 1, -1},
        {"version 0", good, 2, 0, -1},
        {"version 16", good, 2, 16, 1},
        {"file size past the read end", good, 1, uint32_t(good.size() + 1), -1},
        {"data offset past the file size", good, 3, uint32_t(good.size() + 1), -1},
        {"metadata past the file size", good, 0, uint32_t(good.size()), -1},
        {"empty metadata", good, 0, 0, -1},
        {"old file with no metadata", old, 0, 0, -1},
        {"old metadata larger than the file", old, 0, uint32_t(old.size() + 1), -1},
        {"old file size past the read end", old, 1, uint32_t(old.size() + 4), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.bytes;
        if (c.word >= 0)
            SetHeaderWord(bytes, c.word, c.value);
        EXPECT_EQ(Open(bytes), c.status);
    }

    Bytes badOrder = good;
    // Byte 16 is the byte order byte in version 9 and later. The builder writes 0 or 1 there, and
    // 2 has to be refused.
    badOrder[16] = 2;
    EXPECT_EQ(Open(badOrder), -1);
    Bytes badOldOrder = old;
    // In an old file the byte order byte opens the metadata block at the end, and the block's size
    // counts it. A 200-byte file with a metadata size of 80 has it at byte 120.
    badOldOrder[old.size() - HeaderWord(old, 0)] = 2;
    EXPECT_EQ(Open(badOldOrder), -1);
}

TEST_F(SerializedFileFixture, ReadsAFileInsideALargerOne)
{
    Bytes inner = BuildSerializedFile(TwoAssets(15, true));
    // The inner file starts at byte 100 and has 50 bytes behind it. The filler is nonzero, so a
    // read that ignores the start offset finds no valid header.
    Bytes outer(100 + inner.size() + 50, 0xEE);
    std::copy(inner.begin(), inner.end(), outer.begin() + 100);
    // The read end is a position in the outer file, not a length, so it includes the 100 bytes in
    // front.
    ASSERT_EQ(Open(outer, 0, 100, uint32_t(100 + inner.size())), 0);
    EXPECT_EQ(ReadName(1), "Stone");
    // The read end bounds the file.
    EXPECT_EQ(Open(outer, 0, 100, uint32_t(100 + inner.size() - 1)), -1);
}

TEST_F(SerializedFileFixture, ObjectsMustLieInsideTheirBound)
{
    // Version 8 keeps its metadata after the data and version 9 is the first to end with the data,
    // so both kinds of bound are tried.
    for (int version : {8, 9, 15})
    {
        SCOPED_TRACE(version);
        BuiltFile built = TwoAssets(version, false);
        // "Moss" starts at 12 in 20 bytes of data, so 9 bytes would end at 21.
        built.objects[1].byteSize = 9;  // one byte past the data: into the metadata or past the end
        EXPECT_EQ(Open(BuildSerializedFile(built)), -1);
        // 0xFFFFFF00 + 0x100 is 2^32, which is 0 in 32 bits. A bound check on the wrapped sum
        // would accept the object.
        built.objects[1].byteStart = 0xFFFFFF00u;  // start + size wraps 32 bits
        built.objects[1].byteSize = 0x100;
        EXPECT_EQ(Open(BuildSerializedFile(built)), -1);
    }
}

TEST_F(SerializedFileFixture, EngineVersionRule)
{
    // Without trees, a plain version text has to equal "5.1.3f1" exactly; even a trailing space
    // fails. If a line break follows the text, the part after it decides: exactly "2" passes with
    // any text in front, while "3" fails although the text matches. The version does not matter
    // for a file with type trees, one with no objects or one opened as built-in resources.
    struct Case
    {
        int version;
        const char* engineVersion;
        bool typeTrees;
        bool empty;
        uint32_t options;
        bool reads;
    } cases[] = {
        {15, "5.1.3f1", false, false, 0, true},
        {15, "5.1.3f2", false, false, 0, false},
        {15, "5.1.3f1 ", false, false, 0, false},
        {12, "", false, false, 0, false},
        {15, "anything\n2", false, false, 0, true},
        {15, "\n2", false, false, 0, true},
        {15, "5.1.3f1\n3", false, false, 0, false},
        {15, "x\n2\n", false, false, 0, false},
        {15, "x\n2\n2", false, false, 0, false},
        {7, "4.6.0", false, false, 0, false},
        {15, "4.6.0", true, false, 0, true},
        {15, "4.6.0", false, true, 0, true},
        {15, "4.6.0", false, false, kIsBuiltinResourcesFile, true},
        {10, "4.6.0", false, false, kIsBuiltinResourcesFile, true},
        // Below version 7 there is no version text: it counts as empty.
        {6, "", false, false, 0, false},
        {2, "", false, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.version << " '" << c.engineVersion << "'");
        BuiltFile built = TwoAssets(c.version, false, c.typeTrees);
        built.engineVersion = c.engineVersion;
        // Removes the object entries alone; the types and the data stay in the file.
        if (c.empty)
            built.objects.clear();
        // Has to be announced before Open, which is the call that logs it.
        if (!c.reads)
            TestLog::ExpectError(VersionMessage(c.engineVersion).c_str());
        EXPECT_EQ(Open(BuildSerializedFile(built), c.options), c.reads ? 0 : -1);
    }
}

TEST_F(SerializedFileFixture, TargetPlatformRule)
{
    for (int version : {8, 11, 15})
    {
        // 9 is the platform that loads; 0 and -1 are refused like any other number and do not act
        // as wildcards.
        for (int platform : {9, 0, 10, -1})
        {
            SCOPED_TRACE(testing::Message() << version << " " << platform);
            // Version 11 is built big-endian, so the platform is also read through the byte swap.
            BuiltFile built = TwoAssets(version, version == 11);
            built.targetPlatform = platform;
            if (platform != 9)
            {
                char message[512];
                std::snprintf(message, sizeof(message), kPlatformMessage, platform);
                TestLog::ExpectError(message);
            }
            EXPECT_EQ(Open(BuildSerializedFile(built)), platform == 9 ? 0 : -1);
        }
    }
    // Version 7 stores no platform.
    EXPECT_EQ(Open(BuildSerializedFile(TwoAssets(7, false))), 0);
}

TEST_F(SerializedFileFixture, MalformedTablesFailCleanly)
{
    // Takes the description by value, so a test can go on changing its own copy between calls.
    auto expectFails = [&](const char* what, BuiltFile built)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(Open(BuildSerializedFile(built)), -1);
    };
    BuiltFile unordered = TwoAssets(15, false);
    // Puts 2^32 + 5 before 1. The path IDs in the table have to rise.
    std::swap(unordered.objects[0], unordered.objects[1]);
    expectFails("path IDs out of order", unordered);
    BuiltFile twice = TwoAssets(11, true);
    // Equal neighbours are refused too, so the order is strict.
    twice.objects[1].pathID = 1;
    expectFails("a path ID twice", twice);
    BuiltFile badScript = TwoAssets(15, false);
    // The script list is empty, so even index 0 is past its end.
    badScript.objects[0].scriptTypeIndex = 0;
    expectFails("a script type index past the list", badScript);
    badScript.scriptTypes.push_back({0, 7});
    // Taken as a signed 16-bit number this is negative, like the 0xFFFF that means no script, yet
    // it must not pass for "none". The list has an entry by now, so it is the index itself that is
    // wrong.
    badScript.objects[0].scriptTypeIndex = 0x8000;
    expectFails("a script type index beyond any list", badScript);
    BuiltFile badExternal = TwoAssets(15, false);
    badExternal.objects[0].classID = 114;
    badExternal.objects[0].scriptTypeIndex = 0;
    // The script is said to be in external 2, but one external is listed.
    badExternal.scriptTypes.push_back({2, 12000});
    badExternal.externals.push_back({});
    expectFails("a script in an external that is not there", badExternal);

    // Counts that the block cannot hold, and a block cut short.
    const BuiltFile good = TwoAssets(15, false);
    const Bytes metadata = BuildMetadata(good);
    ByteBuilder head;
    // Repeats the metadata fields in front of the type count to find its position: 8 bytes of text
    // with its terminator, 4 of platform and 1 flag make 13, which is byte 33 of the file.
    head.CString("5.1.3f1").I32(9).U8(1);
    const size_t typeCountAt = head.Get().size();
    // The file holds one type. A count of 3 is small enough to look plausible, but the reader then
    // takes the tables behind the type for more types.
    for (int32_t count : {-1, 0x7FFFFFFF, 3})
    {
        SCOPED_TRACE(count);
        Bytes bytes = BuildSerializedFile(good);
        // Byte 33 is not aligned for an int32_t, so the value is copied bytewise.
        std::memcpy(&bytes[20 + typeCountAt], &count, 4);
        EXPECT_EQ(Open(bytes), -1);
    }
    // The trailing string may end with the block.
    Bytes lastNulCut = BuildSerializedFile(good);
    // Shortens the block by one byte in the header alone, which drops the terminator of the
    // trailing empty string.
    SetHeaderWord(lastNulCut, 0, uint32_t(metadata.size() - 1));
    EXPECT_EQ(Open(lastNulCut), 0);
    // With no scripts or externals the block ends in two 4-byte counts and a terminator. Cutting 2
    // splits the external count, 5 removes it whole, and 20 reaches 11 bytes into the last
    // object's entry.
    for (size_t cut : {size_t(2), size_t(5), size_t(20), metadata.size() / 2})
    {
        SCOPED_TRACE(cut);
        BuiltFile built = good;
        Bytes bytes = BuildSerializedFile(built);
        SetHeaderWord(bytes, 0, uint32_t(metadata.size() - cut));
        EXPECT_EQ(Open(bytes), -1);
    }
    // Before version 5 an external is only a string, which may be empty at
    // the block's end: the count is still bounded by the bytes left.
    Bytes v4 = BuildSerializedFile(TwoAssets(4, true));
    // The file is big-endian, so the first of the four bytes is the highest.
    v4[v4.size() - 4] = 0x10;  // the last field, the external count, becomes 2^28
    EXPECT_EQ(Open(v4), -1);
}

// A script component's tree for files before version 11: Base { UInt8
// m_Enabled (aligned); PPtr m_GameObject; PPtr m_Script; int m_Value }.
struct ScriptTree
{
    TypeTree tree;
    // The defaults give a 24-byte object: m_Enabled takes 1 byte and 3 of padding, m_GameObject 8,
    // m_Script bytes 12 to 19 and m_Value the last 4. The parameters break the layout for the
    // failure cases, with a variable size of -1 or no m_Script field.
    explicit ScriptTree(int32_t enabledSize = 1, bool withScript = true)
    {
        tree.SetTypeName(0, "MonoBehaviour");
        tree.SetFieldName(0, "Base");
        auto field = [&](const char* type, const char* name, int32_t size, uint32_t flags)
        {
            int node = tree.AddChildNode(0);
            tree.SetTypeName(node, type);
            tree.SetFieldName(node, name);
            tree.GetNode(node).byteSize = size;
            tree.GetNode(node).metaFlags = flags;
        };
        field("UInt8", "m_Enabled", enabledSize, kFieldAlignAfter);
        field("PPtr<GameObject>", "m_GameObject", 8, 0);
        if (withScript)
            field("PPtr<MonoScript>", "m_Script", 8, 0);
        field("int", "m_Value", 4, 0);
    }
};

TEST_F(SerializedFileFixture, OldFilesTakeScriptReferencesFromTheData)
{
    ScriptTree script;
    // The script list is stored from version 11 on, so for these files the reader has to build it
    // from the objects' data.
    for (int version : {2, 9, 10})
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message() << version << " " << bigEndian);
            BuiltFile built;
            built.version = version;
            built.bigEndian = bigEndian;
            built.types.push_back({114, &script.tree, {}, {}});
            ByteBuilder data(bigEndian);
            // One 24-byte object per pass: enabled flag with padding, an empty m_GameObject,
            // m_Script as file index 1 and the path ID, then the value 7.
            for (int32_t pathID : {40, 41, 40})
                data.U8(1).Align().I32(0).I32(0).I32(1).I32(pathID).I32(7);
            built.data = data.Get();
            for (uint32_t i = 0; i < 3; ++i)
                built.objects.push_back({int64_t(i + 1), 24 * i, 24, 114, 114});
            // Gives file index 1 in the script references something to point to.
            built.externals.push_back({"", {{0, 0, 14, 0}}, 0, "library/other"});
            ASSERT_EQ(Open(BuildSerializedFile(built)), 0);
            // Three objects name two scripts. The repeated 40 shares its entry and the order is
            // that of first use, so the objects get the indexes 0, 1 and 0.
            ASSERT_EQ(file->GetScriptTypes().size(), 2u);
            EXPECT_EQ(file->GetScriptTypes()[0].localSerializedFileIndex, 1);
            EXPECT_EQ(file->GetScriptTypes()[0].localIdentifierInFile, 40);
            EXPECT_EQ(file->GetScriptTypes()[1].localIdentifierInFile, 41);
            EXPECT_EQ(file->GetObjects()[0].scriptTypeIndex, 0);
            EXPECT_EQ(file->GetObjects()[1].scriptTypeIndex, 1);
            EXPECT_EQ(file->GetObjects()[2].scriptTypeIndex, 0);

            int classID = 0;
            LocalSerializedObjectIdentifier reference;
            // Set to another label than the one expected, so the check shows that GetProduceData
            // fills it in.
            MemLabelIdentifier label = kMemDefault;
            ASSERT_TRUE(file->GetProduceData(2, classID, reference, label));
            EXPECT_EQ(classID, 114);
            EXPECT_EQ(reference.localIdentifierInFile, 41);
            EXPECT_EQ(label, kMemBaseObject);
        }
    }

    // Each case leaves no usable position for m_Script. A variable-size field in front means its
    // offset is not fixed, a 15-byte object ends inside the reference at 12 to 19, and type 115
    // has no tree in a file that stores 114 alone.
    struct Failure
    {
        const char* what;
        int32_t enabledSize;
        bool withScript;
        uint32_t byteSize;
        int32_t typeID;
    } failures[] = {
        {"variable size before m_Script", -1, true, 24, 114},
        {"no m_Script", 1, false, 24, 114},
        {"m_Script past the object's data", 1, true, 15, 114},
        {"no stored type", 1, true, 24, 115},
    };
    for (const Failure& f : failures)
    {
        SCOPED_TRACE(f.what);
        ScriptTree tree(f.enabledSize, f.withScript);
        BuiltFile built;
        built.version = 10;
        built.types.push_back({114, &tree.tree, {}, {}});
        built.data.assign(24, 0);
        built.objects.push_back({1, 0, f.byteSize, f.typeID, 114});
        TestLog::ExpectError("Script extraction failure");
        EXPECT_EQ(Open(BuildSerializedFile(built)), -1);
    }
}

TEST_F(SerializedFileFixture, RetiredAndBuiltInScriptClassesArePatched)
{
    BuiltFile built = TwoAssets(15, false);
    built.objects.clear();
    // Paired with scripts by position: entry i becomes the object with path ID i + 1.
    const uint16_t classes[] = {241, 243, 245, 1012, 114, 114, 114, 114, 114};
    const uint16_t scripts[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 1, 2, 3, 0xFFFF};
    for (uint16_t i = 0; i < 9; ++i)
        built.objects.push_back({i + 1, 0, 0, 1, classes[i], scripts[i]});
    // Path ID 12000 in external 1 or external 2 makes the object class 218 without a script,
    // though the two externals differ in both GUID and path name. Path ID 12001 in external 2 and
    // 12000 in file index 0 leave the object a 114 with its script.
    built.scriptTypes = {{1, 12000}, {2, 12000}, {2, 12001}, {0, 12000}};
    built.externals.push_back({"", {{0, 0, 14, 0}}, 0, "elsewhere"});
    built.externals.push_back({"", {{1, 0, 14, 0}}, 0, "library/tavix default resources"});
    ASSERT_EQ(Open(BuildSerializedFile(built)), 0);
    // The first four classes are replaced by number alone. The last object has class 114 but no
    // script reference, and stays as it is.
    const int expectedClass[] = {240, 273, 272, 1011, 218, 218, 114, 114, 114};
    const int expectedScript[] = {-1, -1, -1, -1, -1, -1, 2, 3, -1};
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(file->GetClassID(i + 1), expectedClass[i]);
        EXPECT_EQ(file->GetObjects()[size_t(i)].scriptTypeIndex, expectedScript[i]);
    }
    int classID = 0;
    LocalSerializedObjectIdentifier reference;
    MemLabelIdentifier label;
    // Object 5 is one of those patched to 218, so its script reference comes back cleared.
    ASSERT_TRUE(file->GetProduceData(5, classID, reference, label));
    EXPECT_EQ(reference.localSerializedFileIndex, -1);
    EXPECT_EQ(reference.localIdentifierInFile, 0);
    // The objects end at path ID 9, so 10 is unknown.
    EXPECT_FALSE(file->GetProduceData(10, classID, reference, label));
    EXPECT_FALSE(file->HasObject(10));
    EXPECT_TRUE(file->HasObject(9));

    // Only classes that can be produced are listed.
    dynamic_array<int64_t> ids(kMemTempAlloc);
    file->GetAllFileIDs(ids);
    for (int64_t id : ids)
        EXPECT_NE(Object::FindClassInfo(file->GetClassID(id)), nullptr);
    EXPECT_EQ(file->GetExternalRefs().size(), 2u);
    // Goes to the end of the list, so the indexes of the two stored externals keep their meaning.
    file->AddExternalRef({"added", 3, {}});
    EXPECT_EQ(file->GetExternalRefs()[2].pathName, "added");
}

// Lookups in any order give the object of the path ID or none, whatever was
// looked up before (sequential reads are served from where the last one ended).
TEST_F(SerializedFileFixture, ObjectLookupsInAnyOrderFindTheirObject)
{
    BuiltFile built = TwoAssets(15, false);
    built.objects.clear();
    const int64_t ids[] = {-7, 2, 3, 5, 9, 1000};
    // Gives every object a class number of its own, so the class returned tells which entry was
    // found.
    for (uint16_t i = 0; i < 6; ++i)
        built.objects.push_back({ids[i], 0, 0, 1, uint16_t(21 + i)});
    ASSERT_EQ(Open(BuildSerializedFile(built)), 0);
    // Runs up through the table, repeats the last ID, tries gaps such as 4 and 6, goes back down,
    // steps outside both ends with -8 and 1001, then jumps about.
    const int64_t lookups[] = {-7, 2, 3, 5, 9, 1000, 1000, 4, 5, 6, 3, 2, -7, -8, 1001, 9, 2, 0};
    for (int64_t id : lookups)
    {
        SCOPED_TRACE(id);
        const int64_t* found = std::find(std::begin(ids), std::end(ids), id);
        bool present = found != std::end(ids);
        EXPECT_EQ(file->HasObject(id), present);
        if (present)
        {
            // ID 5 is at index 3 and so has to give class 24.
            EXPECT_EQ(file->GetClassID(id), 21 + (found - ids));
        }
    }
}

TEST_F(SerializedFileFixture, EachObjectIsReadWithTheBackendItsLayoutNeeds)
{
    // A stored layout with a field the class no longer has: read by matching.
    TypeTree changed = assetTree;
    // Adds an int behind the name, so the stored data of each object has four bytes that the class
    // does not take.
    int extra = changed.AddChildNode(0);
    changed.SetTypeName(extra, "int");
    changed.SetFieldName(extra, "m_Extra");
    changed.GetNode(extra).byteSize = 4;
    for (bool bigEndian : {false, true})
    {
        BuiltFile built = TwoAssets(15, bigEndian);
        built.types[0].tree = &changed;
        ByteBuilder data(bigEndian);
        // "Stone" and its int fill 12 + 4 = 16 bytes. "Moss" needs 8 + 4 = 12, and the extra zero
        // word brings it to 16 as well.
        data.String("Stone").I32(5).String("Moss").I32(6).U32(0);
        built.data = data.Get();
        built.objects[0].byteSize = 16;
        built.objects[1].byteStart = 16;
        built.objects[1].byteSize = 16;  // four bytes more than the fields: not reported
        ASSERT_EQ(Open(BuildSerializedFile(built)), 0);
        bool withTypeTree = false;
        EXPECT_EQ(ReadName(1, &withTypeTree), "Stone");
        EXPECT_TRUE(withTypeTree);
        EXPECT_EQ(ReadName(built.objects[1].pathID), "Moss");
    }

    // The streamed backends report data of another length, once per read.
    for (bool bigEndian : {false, true})
    {
        for (bool typeTrees : {true, false})
        {
            BuiltFile built = TwoAssets(15, bigEndian, typeTrees);
            // The data grows from 20 to 24 bytes, so the longer second object still lies inside it
            // and the file opens.
            built.data.resize(24);
            built.objects[1].byteSize = 12;
            // Changes the class in the object entry but not the type ID, so the stored layout is
            // still found. Class 114 brings the script wording of the message; the asset filled in
            // remains a TestNamedAsset.
            built.objects[1].classID = 114;
            ASSERT_EQ(Open(BuildSerializedFile(built)), 0);
            TestLog::ExpectError("A script behaviour has a different serialization layout when "
                                 "loading. (Read 8 bytes but expected 12 bytes)\nDid you #ifdef "
                                 "TAVIX_EDITOR a section of your serialized properties in any of "
                                 "your scripts?");
            EXPECT_EQ(ReadName(built.objects[1].pathID), "Moss");
        }
    }
    BuiltFile shorter = TwoAssets(9, false);
    // "Stone" uses 12 bytes. The 16 claimed here run into "Moss" but stay within the 20 bytes of
    // data, so the file opens and the difference shows up when the object is read.
    shorter.objects[0].byteSize = 16;
    ASSERT_EQ(Open(BuildSerializedFile(shorter)), 0);
    TestLog::ExpectError(
        "Mismatched serialization in the builtin class 'TestNamedAsset'. (Read 12 bytes but "
        "expected 16 bytes)");
    EXPECT_EQ(ReadName(1), "Stone");
}

TEST_F(SerializedFileFixture, ReadObjectSetsFlagsAndIgnoresUnknownPaths)
{
    ASSERT_EQ(Open(BuildSerializedFile(TwoAssets(15, false)), kIsBuiltinResourcesFile), 0);
    TestNamedAsset* asset = NewTestObject<TestNamedAsset>();
    asset->SetName("kept");
    const TypeTree* tree = &assetTree;
    bool withTypeTree = true;
    // The file has no path ID 3. The name and the hide flags stay as they were, but withTypeTree,
    // set to true above, is still written.
    file->ReadObject(3, 0, true, &tree, &withTypeTree, *asset);
    EXPECT_STREQ(asset->GetName(), "kept");
    EXPECT_FALSE(withTypeTree);
    EXPECT_EQ(asset->GetHideFlags(), 0);

    file->ReadObject(1, 1, true, &tree, &withTypeTree, *asset);
    EXPECT_STREQ(asset->GetName(), "Stone");
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_EQ(asset->GetHideFlags(), 0x3f);
    ASSERT_NE(tree, nullptr);
    // Node 0 is the root, so node 1 is its first field.
    EXPECT_STREQ(tree->GetFieldName(1), "m_Name");
    // The third argument sets the persistent state both ways: reading again with false takes it
    // off an asset that had it.
    file->ReadObject(1, 0, false, &tree, &withTypeTree, *asset);
    EXPECT_FALSE(asset->IsPersistent());
    DestroyTestObjects({asset});
}

TEST_F(SerializedFileFixture, VersionFifteenWriterRoundTrips)
{
    TestNamedAsset* a = NewTestObject<TestNamedAsset>();
    TestNamedAsset* b = NewTestObject<TestNamedAsset>();
    a->SetName("Granite");
    b->SetName("");
    // The manager is there while the writer runs and goes after the assets have been destroyed.
    CreatePersistentManager();
    for (bool typeTrees : {true, false})
    {
        // Lists path ID 70 before 3. The reader refuses IDs that do not rise, so a successful open
        // shows that the writer put them in order.
        SerializedFileContents contents{path, {{70, b}, {3, a}}};
        std::vector<Bytes> bytes;
        ASSERT_TRUE(WriteSerializedFilesToMemory(&contents, 1, typeTrees, bytes));
        ASSERT_EQ(Open(bytes[0]), 0);
        EXPECT_EQ(file->HasTypeTrees(), typeTrees);
        EXPECT_EQ(ReadName(3), "Granite");
        EXPECT_EQ(ReadName(70), "");
    }
    DestroyTestObjects({a, b});
    DestroyPersistentManager();
}
}  // namespace
