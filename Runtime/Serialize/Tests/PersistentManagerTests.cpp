#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Threads/ThreadsafeIntQueue.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/SerializedFileBuilder.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
TestLoadAsset* AssetAt(int instanceID)
{
    return PPtr<TestLoadAsset>(instanceID).Deref();
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// name: number, next's name, direct's name; for comparing loads.
std::string Describe(const TestLoadAsset& asset)
{
    TestLoadAsset* next = PPtr<TestLoadAsset>(asset.next.GetInstanceID()).Deref();
    return std::string(asset.GetName()) + ": " + std::to_string(asset.number) + " next " +
           (next != nullptr ? next->GetName() : "-") + " direct " +
           (asset.direct != nullptr ? asset.direct->GetName() : "-");
}

using PersistentManagerTest = FileLoadTest;

TEST_F(PersistentManagerTest, PathsFoldASCIICaseAndRemapPairsWin)
{
    PersistentManager& manager = GetPersistentManager();
    int index = manager.InsertPathName(std::string("Assets/Level.A"), true);
    EXPECT_EQ(manager.InsertPathName(std::string("assets/LEVEL.a"), true), index);
    EXPECT_EQ(manager.GetPathName(index), "Assets/Level.A");
    EXPECT_EQ(manager.InsertPathName(std::string("Assets/Level.B"), false), -1);
    // Only ASCII letters fold.
    EXPECT_NE(manager.InsertPathName(std::string("Ärger"), true),
              manager.InsertPathName(std::string("ärger"), true));

    // The first pair of a name stays; an empty real path removes it.
    manager.SetPathRemap("Library/Shared", "/first");
    manager.SetPathRemap("library/shared", "/second");
    EXPECT_EQ(manager.RemapToAbsolutePath("LIBRARY/SHARED"), "/first");
    manager.SetPathRemap("library/SHARED", "");
    EXPECT_EQ(manager.RemapToAbsolutePath("/abs/library/shared"), "/abs/library/shared");

    // A remapped name opens the remapped file even when a file exists under the name.
    Write({{Path("real"), {{1, NewAsset("Real")}}}, {Path("named"), {{1, NewAsset("AtName")}}}});
    manager.SetPathRemap(Path("named"), Path("real"));
    std::vector<int> ids = LoadFile(Path("named"));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_STREQ(AssetAt(ids[0])->GetName(), "Real");
    EXPECT_TRUE(manager.IsStreamLoaded(Path("NAMED")));
}

// Two files referring to each other (a cycle across the files and one inside
// each), a side file and a remap pair, loaded into the IDs the remapper hands
// out: the level's objects first, then the shared ones in the order the level
// met their references.
TEST_F(PersistentManagerTest, FilesWithExternalReferencesLoadIntoTheirInstanceIDs)
{
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap("shared assets", Path("shared.bin"));
    TestLoadAsset* ruby = NewAsset("Ruby", 1);
    TestLoadAsset* jade = NewAsset("Jade", 2);
    TestLoadAsset* gold = NewAsset("Gold", 3);
    TestLoadAsset* iron = NewAsset("Iron", 4);
    ruby->direct = jade;
    jade->direct = ruby;
    ruby->next = gold;
    jade->next = iron;
    gold->direct = ruby;
    gold->next = ruby;
    iron->inSideFile = 1;
    iron->pixels.resize_initialized(3, 0);
    iron->sideFileOffset = 2;
    Write({{Path("level"), {{1, ruby}, {2, jade}}}, {"shared assets", {{1, gold}, {2, iron}}}});
    const uint8_t side[] = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(WriteBytesToFile(side, sizeof(side), (Path("shared.bin") + ".res").c_str()));
    DestroyTestObjects({ruby, jade, gold, iron});
    EXPECT_EQ(manager.GetRemapper().GetHighestInstanceID(), 0);  // writing hands out no IDs

    std::vector<int> ids = LoadFile(Path("level"));
    EXPECT_EQ(ids, (std::vector<int>{2, 4}));
    EXPECT_EQ(LoadLog(), (std::vector<std::string>{"Ruby awake 3", "Jade awake 3"}));
    TestLoadAsset* loadedRuby = AssetAt(2);
    TestLoadAsset* loadedJade = AssetAt(4);
    ASSERT_TRUE(loadedRuby && loadedJade);
    EXPECT_EQ(loadedRuby->direct, loadedJade);
    EXPECT_EQ(loadedJade->direct, loadedRuby);
    EXPECT_TRUE(loadedRuby->IsPersistent());
    // References into the shared file got IDs as they were read; nothing of it is loaded yet.
    EXPECT_EQ(loadedRuby->next.GetInstanceID(), 6);
    EXPECT_EQ(loadedJade->next.GetInstanceID(), 8);
    EXPECT_EQ(Object::IDToPointer(6), nullptr);
    EXPECT_FALSE(manager.IsStreamLoaded("shared assets"));

    // Followed on demand, through the remap pair; the cycle leads back to the level.
    TestLoadAsset* loadedGold = loadedRuby->next;
    ASSERT_NE(loadedGold, nullptr);
    EXPECT_STREQ(loadedGold->GetName(), "Gold");
    EXPECT_EQ(loadedGold->direct, loadedRuby);
    EXPECT_EQ(loadedGold->next.GetInstanceID(), 2);
    TestLoadAsset* loadedIron = loadedJade->next;
    ASSERT_NE(loadedIron, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(loadedIron->pixels.begin(), loadedIron->pixels.end()),
              (std::vector<uint8_t>{30, 40, 50}));
    EXPECT_EQ(loadedIron->threadedAfterLoads, 1);

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(manager.InstanceIDToSerializedObjectIdentifier(8, identifier));
    EXPECT_EQ(manager.GetPathName(identifier.serializedFileIndex), "shared assets");
    EXPECT_EQ(identifier.localIdentifierInFile, 2);
    EXPECT_EQ(manager.GetSerializedClassID(8), TestLoadAsset::kClassID);
}

TEST_F(PersistentManagerTest, FreshRangesAndReservedLowIDs)
{
    PersistentManager& manager = GetPersistentManager();
    Write({{Path("scene"), {{1, NewAsset("One")}, {7, NewAsset("Seven")}, {50, NewAsset("Fifty")}}},
           {Path("assets"), {{3, NewAsset("Asset")}}}});
    ASSERT_EQ(manager.PathIDToInstanceID(Path("assets"), 3), 2);
    manager.ReserveLowInstanceIDs();
    EXPECT_EQ(manager.PathIDToInstanceID(Path("assets"), 4), 10002);

    std::vector<int> ids = LoadFile(Path("scene"), PersistentManager::kLoadFlagFreshInstanceIDs);
    EXPECT_EQ(ids, (std::vector<int>{10006, 10018, 10104}));
    EXPECT_EQ(manager.GetRemapper().GetHighestInstanceID(), 10104);
    TestLoadAsset* one = AssetAt(10006);
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->IsPersistent());
    // The range is cleared: the IDs no longer map back to the file.
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(manager.InstanceIDToSerializedObjectIdentifier(10006, identifier));
    EXPECT_EQ(manager.PathIDToInstanceID(Path("scene"), 1), 10106);

    // The example of fresh ranges: the highest ID at 10000 and a largest path ID
    // of 50 give path 1 the ID 10004 and move the highest ID to 10102.
    Remapper remapper;
    remapper.SetFreshRange(10002, 10102, 3);
    remapper.SetHighestInstanceID(10102);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({3, 1}), 10004);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({3, 50}), 10102);
    // Beyond the range an identifier gets an ordinary ID.
    EXPECT_EQ(remapper.GetOrCreateInstanceID({3, 51}), 10104);
}

TEST_F(PersistentManagerTest, MissingFilesAndObjectsAnswerNullSilently)
{
    TestLoadAsset* ruby = NewAsset("Ruby");
    TestLoadAsset* lost = NewAsset("Lost");
    TestLoadAsset* stays = NewAsset("Stays");
    TestLoadAsset* removed = NewAsset("Removed");
    ruby->next = lost;
    ruby->direct = removed;
    Write({{Path("level"), {{1, ruby}}},
           {Path("gone"), {{1, lost}}},
           {Path("shared"), {{1, stays}, {9, removed}}}});
    // The shared file loses path 9; the gone file is deleted.
    Write({{Path("shared"), {{1, stays}}}});
    ASSERT_TRUE(DeleteFileOrDirectory(Path("gone").c_str()));
    DestroyTestObjects({ruby, lost, stays, removed});

    std::vector<int> ids = LoadFile(Path("level"));
    ASSERT_EQ(ids.size(), 1u);
    TestLoadAsset* loaded = AssetAt(ids[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->direct, nullptr);
    EXPECT_NE(loaded->next.GetInstanceID(), 0);
    EXPECT_EQ(loaded->next.Deref(), nullptr);
    EXPECT_FALSE(IsObjectAvailable(loaded->next.GetInstanceID()));
    EXPECT_EQ(GetPersistentManager().LoadObject(987654), nullptr);

    // A local file ID the file does not list names nothing.
    EXPECT_EQ(GetPersistentManager().LocalSerializedObjectIdentifierToInstanceID({5, 1}), 0);
}

TEST_F(PersistentManagerTest, LoadingAFileAgainGivesTheSameObjects)
{
    TestLoadAsset* a = NewAsset("A");
    TestLoadAsset* b = NewAsset("B");
    a->direct = b;
    Write({{Path("level"), {{1, a}, {2, b}}}});
    DestroyTestObjects({a, b});

    std::vector<int> first = LoadFile(Path("level"));
    TestLoadAsset* loaded = AssetAt(first[0]);
    // Nothing is read again: the IDs are already loaded.
    EXPECT_EQ(LoadFile(Path("level")), (std::vector<int>{0, 0}));
    EXPECT_EQ(GetPersistentManager().PathIDToInstanceID(Path("level"), 1), first[0]);
    EXPECT_EQ(AssetAt(first[0]), loaded);
    EXPECT_EQ(loaded->direct, AssetAt(first[1]));
    EXPECT_EQ(loaded->threadedAfterLoads, 1);
    EXPECT_EQ(LoadLog(), (std::vector<std::string>{"A awake 3", "B awake 3"}));
}

TEST_F(PersistentManagerTest, DestroyedObjectsStayDestroyedWhileTheirStreamIsLoaded)
{
    PersistentManager& manager = GetPersistentManager();
    Write({{Path("level"), {{1, NewAsset("A")}, {2, NewAsset("B")}}},
           {Path("other"), {{1, NewAsset("C")}}}});
    std::vector<int> ids = LoadFile(Path("level"));
    LoadFile(Path("other"));
    DestroySingleObject(Object::IDToPointer(ids[0]));

    EXPECT_EQ(LoadFile(Path("level")).size(), 1u);  // path 2 only
    EXPECT_EQ(manager.GetSerializedClassID(ids[0]), -1);
    {
        ConsoleCapture console;
        manager.UnloadUnusedStreams();
        EXPECT_EQ(ConsoleCapture::Texts(),
                  (std::vector<std::string>{
                      "Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n"}));
    }
    EXPECT_TRUE(manager.IsStreamLoaded(Path("level")));
    EXPECT_FALSE(manager.IsStreamLoaded(Path("other")));

    // Unloaded with its destroyed list, the file provides the object again.
    manager.UnloadStream(Path("level"), true);
    EXPECT_FALSE(manager.IsStreamLoaded(Path("level")));
    std::vector<int> again = LoadFile(Path("level"));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0], ids[0]);  // the destroyed object's ID was forgotten
    EXPECT_STREQ(AssetAt(again[0])->GetName(), "A");
}

TEST_F(PersistentManagerTest, ExternalStreams)
{
    PersistentManager& manager = GetPersistentManager();
    Write({{Path("archive"), {{1, NewAsset("Packed")}}}});
    Bytes file = ReadBytes(Path("archive"));
    Bytes padded(100, 0);
    padded.insert(padded.end(), file.begin(), file.end());
    WriteFileBytes(Path("container"), padded);

    EXPECT_TRUE(manager.LoadExternalStream("archive:/CAB-1", Path("container"), 0x100, 100,
                                           uint32_t(padded.size())));
    EXPECT_TRUE(manager.IsStreamNameLoaded("archive:/CAB-1"));
    TestLog::ExpectError("Tryng to load a stream which is already loaded.");
    EXPECT_FALSE(manager.LoadExternalStream("archive:/CAB-1", Path("container"), 0x100, 100,
                                            uint32_t(padded.size())));
    EXPECT_FALSE(manager.LoadExternalStream("archive:/CAB-2", Path("none"), 0x100));

    TestLoadAsset* packed = AssetAt(manager.PathIDToInstanceID("archive:/CAB-1", 1));
    ASSERT_NE(packed, nullptr);
    EXPECT_STREQ(packed->GetName(), "Packed");
    // Explicitly loaded streams survive unloading of unused ones.
    ConsoleCapture console;
    manager.UnloadUnusedStreams();
    EXPECT_TRUE(manager.IsStreamLoaded("archive:/cab-1"));
    manager.UnloadStream("archive:/CAB-1", false);
    EXPECT_FALSE(manager.IsStreamNameLoaded("archive:/CAB-1"));
}

// Where the writer puts the object count and the one object's byte size of a
// file with one class and no type trees: header 20, engine version 8, target
// platform 4, type list 1 + 4 + 20, the count, padding to a multiple of 4 from
// the metadata start, path ID 8, byte start 4.
const size_t kObjectCount = 20 + 8 + 4 + 25;
const size_t kObjectByteSize = kObjectCount + 4 + 3 + 8 + 4;

// Header and metadata failures load nothing and leave the stream's message; a
// size mismatch is reported and the object is still integrated.
TEST_F(PersistentManagerTest, BadFiles)
{
    PersistentManager& manager = GetPersistentManager();
    Write({{Path("good"), {{1, NewAsset("Good", 5)}}}});
    const Bytes good = ReadBytes(Path("good"));
    ASSERT_EQ(good[kObjectCount], 1);
    ASSERT_EQ(good[kObjectByteSize - 12], 1);  // path ID 1
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* message;
        // Reported once, when the file is first opened.
        const char* reason;
    };
    const std::string unknown = "Unknown error occurred while loading '%s'.";
    std::vector<Case> cases = {
        {"truncated header", [](Bytes& b) { b.resize(12); }, nullptr,
         "it is shorter than a header"},
        {"truncated data", [](Bytes& b) { b.erase(b.end() - 8, b.end()); }, nullptr,
         "it is shorter than its header says (truncated)"},
        {"newer version", [](Bytes& b) { SetHeaderWord(b, 2, 16); },
         "Failed to load '%s' because its serialized file version is higher than what this "
         "version of Tavix supports.",
         "its serialized file version is newer than this player reads"},
        {"version 1", [](Bytes& b) { SetHeaderWord(b, 2, 1); }, nullptr, "its header is damaged"},
        {"metadata past the end", [](Bytes& b) { SetHeaderWord(b, 0, uint32_t(b.size())); },
         nullptr, "its header places its data outside the file"},
        // The one object's byte size, far past the file.
        {"object past the end", [](Bytes& b) { b[kObjectByteSize + 3] = 0x7F; }, nullptr,
         "its types or its list of objects are damaged"},
        // Two objects where the table holds one: the count outruns the table.
        {"object count", [](Bytes& b) { b[kObjectCount] = 2; }, nullptr,
         "its types or its list of objects are damaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = Path(std::string("bad ") + c.name);
        Bytes bytes = good;
        c.damage(bytes);
        WriteFileBytes(path, bytes);
        TestLog::ExpectError("The file '" + path + "' could not be read: " + c.reason + ".");
        dynamic_array<int> ids(kMemTempAlloc);
        LoadProgress progress;
        EXPECT_EQ(manager.LoadFileCompletelyThreaded(path, nullptr, ids, -1, 0, progress),
                  FileLoadResult::kFailed);
        EXPECT_TRUE(ids.empty());
        EXPECT_EQ(manager.LoadObject(manager.PathIDToInstanceID(path, 1)), nullptr);
        std::string expected =
            FormatString(c.message != nullptr ? c.message : unknown.c_str(), path.c_str()).c_str();
        EXPECT_EQ(manager.GetStreamErrorMessage(path), expected);
    }
    EXPECT_EQ(manager.GetStreamErrorMessage(Path("never asked")),
              FormatString(unknown.c_str(), Path("never asked").c_str()).c_str());
    EXPECT_EQ(manager.GetActivationQueueSize(), 0u);

    // One object whose stored size is 4 bytes larger than what its class reads.
    Bytes longer = good;
    uint32_t size;
    std::memcpy(&size, &longer[kObjectByteSize], 4);
    uint32_t larger = size + 4;
    std::memcpy(&longer[kObjectByteSize], &larger, 4);
    longer.insert(longer.end(), 4, 0);
    SetHeaderWord(longer, 1, uint32_t(longer.size()));
    WriteFileBytes(Path("longer"), longer);
    TestLog::ExpectError("Mismatched serialization in the builtin class 'TestLoadAsset'. (Read " +
                         std::to_string(size) + " bytes but expected " + std::to_string(size + 4) +
                         " bytes)");
    std::vector<int> ids = LoadFile(Path("longer"));
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_NE(AssetAt(ids[0]), nullptr);
    EXPECT_EQ(AssetAt(ids[0])->number, 5);
}

TEST_F(PersistentManagerTest, ObjectsOfAClassThatCannotBeProducedAreSkipped)
{
    BuiltFile built;
    built.hasTypeTrees = false;
    built.data = ByteBuilder().I32(0).Get();
    // A class ID that names no class.
    const int kUnknown = 298;
    static_assert(TestClassIDDetail::CountOf(TestClassIDDetail::kEngineClassIDs, kUnknown) == 0 &&
                  TestClassIDDetail::CountOf(TestClassIDDetail::kTestClassIDs, kUnknown) == 0);
    built.objects.push_back({1, 0, 4, kUnknown, kUnknown});
    WriteFileBytes(Path("unknown class"), BuildSerializedFile(built));
    // Not listed: the class has no factory.
    EXPECT_TRUE(LoadFile(Path("unknown class")).empty());
    // Asked for by ID, it is reported and answers null.
    int id = GetPersistentManager().PathIDToInstanceID(Path("unknown class"), 1);
    TestLog::ExpectError("Could not produce class with ID 298");
    EXPECT_EQ(LoadObjectByInstanceID(id), nullptr);
    EXPECT_FALSE(IsObjectAvailable(id));
}

TEST_F(PersistentManagerTest, LoadObjectIntegratesOneQueuedObjectOrReadsAndIntegratesAll)
{
    PersistentManager& manager = GetPersistentManager();
    TestLoadAsset* a = NewAsset("A");
    TestLoadAsset* b = NewAsset("B");
    TestLoadAsset* c = NewAsset("C");
    TestLoadAsset* d = NewAsset("D");
    c->direct = d;
    Write({{Path("level"), {{1, a}, {2, b}, {3, c}, {4, d}}}});
    DestroyTestObjects({a, b, c, d});

    int ids[] = {manager.PathIDToInstanceID(Path("level"), 1),
                 manager.PathIDToInstanceID(Path("level"), 2)};
    LoadProgress progress;
    progress.totalItems = 2;
    manager.LoadObjectsThreaded(ids, 2, progress);
    EXPECT_EQ(manager.GetActivationQueueSize(), 2u);
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);  // read, not integrated
    EXPECT_NE(manager.FindCompletedInActivationQueue(ids[0]), nullptr);
    EXPECT_NE(InstanceIDToObjectThreadSafe(ids[0], kInstanceIDLookupThreadSafe), nullptr);

    // A completed entry: only that object is integrated.
    Object* first = LoadObjectByInstanceID(ids[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Object::IDToPointer(ids[0]), first);
    EXPECT_EQ(manager.GetActivationQueueSize(), 1u);
    EXPECT_EQ(LoadLog(), (std::vector<std::string>{"A awake 3"}));

    // An ID that nothing read: read (with what it pulls in), then everything is integrated.
    int third = manager.PathIDToInstanceID(Path("level"), 3);
    TestLoadAsset* loaded = AssetAt(third);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->direct, nullptr);
    EXPECT_STREQ(loaded->direct->GetName(), "D");
    EXPECT_EQ(manager.GetActivationQueueSize(), 0u);
    EXPECT_EQ(LoadLog(),
              (std::vector<std::string>{"A awake 3", "B awake 3", "C awake 3", "D awake 3"}));

    // Already loaded or queued IDs are not read again.
    manager.LoadObjectsThreaded(ids, 2, progress);
    EXPECT_EQ(manager.GetActivationQueueSize(), 0u);
    EXPECT_EQ(static_cast<TestLoadAsset*>(first)->threadedAfterLoads, 1);
}

TEST(LoadProgress, ReportsTheWeightedFraction)
{
    struct Case
    {
        float total, weight;
        int steps;
        float expected;
    };
    for (const Case& c : {Case{0, 0.9f, 1, 1.0f}, Case{4, 0.9f, 2, 0.45f}, Case{4, 1, 6, 1.0f}})
    {
        std::atomic<float> out{-1};
        LoadProgress progress;
        progress.progressOut = &out;
        progress.totalItems = c.total;
        progress.weight = c.weight;
        for (int i = 0; i < c.steps; ++i)
            progress.Step();
        EXPECT_FLOAT_EQ(out.load(), c.expected) << c.total << " " << c.steps;
    }
}

TEST_F(PersistentManagerTest, DereferencingWhileReadingIsRefused)
{
    TestLoadAsset* a = NewAsset("A");
    TestLoadAsset* b = NewAsset("B");
    a->next = b;
    Write({{Path("level"), {{1, a}, {2, b}}}});
    DestroyTestObjects({a, b});

    TestLoadAsset::s_DereferenceWhileReading = true;
    TestLog::ExpectError(
        "Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
        "(Constructors of C# classes may not load objects either eg. ZuvizuVOVIdodiza.TextContent "
        "should be moved to OnEnable. See stacktrace.)");
    TestLoadAsset* loaded = AssetAt(GetPersistentManager().PathIDToInstanceID(Path("level"), 1));
    ASSERT_NE(loaded, nullptr);
    TestLoadAsset::s_DereferenceWhileReading = false;
    ASSERT_NE(loaded->next.Deref(), nullptr);
}

TEST_F(PersistentManagerTest, ReloadFromDisk)
{
    PersistentManager& manager = GetPersistentManager();
    Write({{Path("level"), {{1, NewAsset("A", 7)}}}});
    TestLoadAsset* loaded = AssetAt(manager.PathIDToInstanceID(Path("level"), 1));
    ASSERT_NE(loaded, nullptr);
    loaded->number = 99;
    EXPECT_TRUE(manager.ReloadFromDisk(*loaded));
    EXPECT_EQ(loaded->number, 7);

    TestLoadAsset* runtime = NewAsset("Runtime");
    TestLog::ExpectError("Trying to reload asset from disk that is not stored on disk");
    EXPECT_FALSE(manager.ReloadFromDisk(*runtime));
    DestroySingleObject(loaded);  // recorded as destroyed in its file
    TestLoadAsset* again = NewAsset("Again");
    manager.GetRemapper().SetupRemapping(again->GetInstanceID(),
                                         {manager.InsertPathName(Path("level"), false), 1});
    TestLog::ExpectError("Trying to reload asset but can't find object on disk");
    EXPECT_FALSE(manager.ReloadFromDisk(*again));
    manager.GetRemapper().Remove(again->GetInstanceID());
    DestroyTestObjects({runtime, again});
}

// The writer stores references inside a file as (0, path ID) and to other
// files as (n, path ID) with n its external reference; a byte-swapped file of
// the same data loads into the same objects.
TEST_F(PersistentManagerTest, WrittenReferencesAndByteSwappedFiles)
{
    TestLoadAsset* a = NewAsset("A", 1);
    TestLoadAsset* b = NewAsset("B", 2);
    TestLoadAsset* other = NewAsset("Other", 3);
    a->direct = b;
    a->next = other;
    std::vector<SerializedFileContents> files = {{Path("level"), {{1, a}, {2, b}}},
                                                 {Path("other"), {{5, other}}}};
    std::vector<Bytes> bytes;
    ASSERT_TRUE(WriteSerializedFilesToMemory(files.data(), files.size(), false, bytes));
    DestroyTestObjects({a, b, other});
    WriteFileBytes(Path("level"), bytes[0]);
    WriteFileBytes(Path("other"), bytes[1]);

    SerializedFile* file = SerializedFile::Create();
    ASSERT_EQ(file->InitializeRead(Path("level").c_str(), ResourceImageGroup(), 7168, 0), 0);
    ASSERT_EQ(file->GetExternalRefs().size(), 1u);
    EXPECT_EQ(file->GetExternalRefs()[0].pathName, EngineString(Path("other").c_str()));
    const ObjectInfo& info = file->GetObjects()[0];
    // Name "A", number, next = (1, 5), direct = (0, 2), not in a side file, no pixels.
    Bytes expected =
        ByteBuilder().String("A").I32(1).Reference(1, 5).Reference(0, 2).I32(0).U32(0).Get();
    EXPECT_EQ(
        Bytes(bytes[0].begin() + info.byteStart, bytes[0].begin() + info.byteStart + info.byteSize),
        expected);
    file->Release();

    BuiltFile swapped;
    swapped.bigEndian = true;
    swapped.hasTypeTrees = false;
    swapped.externals.push_back({"", {}, 0, Path("other")});
    Bytes first =
        ByteBuilder(true).String("A").I32(1).Reference(1, 5).Reference(0, 2).I32(0).U32(0).Get();
    Bytes second =
        ByteBuilder(true).String("B").I32(2).Reference(0, 0).Reference(0, 0).I32(0).U32(0).Get();
    swapped.objects.push_back(
        {1, 0, uint32_t(first.size()), TestLoadAsset::kClassID, TestLoadAsset::kClassID});
    swapped.objects.push_back({2, uint32_t(first.size()), uint32_t(second.size()),
                               TestLoadAsset::kClassID, TestLoadAsset::kClassID});
    swapped.data = first;
    swapped.data.insert(swapped.data.end(), second.begin(), second.end());
    WriteFileBytes(Path("level-big"), BuildSerializedFile(swapped));

    std::vector<std::string> descriptions;
    for (const char* name : {"level", "level-big"})
    {
        std::vector<int> ids = LoadFile(Path(name));
        ASSERT_EQ(ids.size(), 2u);
        descriptions.push_back(Describe(*AssetAt(ids[0])) + "; " + Describe(*AssetAt(ids[1])));
        EXPECT_EQ(AssetAt(ids[0])->next.GetInstanceID(),
                  GetPersistentManager().PathIDToInstanceID(Path("other"), 5));
    }
    EXPECT_EQ(descriptions[0], "A: 1 next Other direct B; B: 2 next - direct -");
    EXPECT_EQ(descriptions[1], descriptions[0]);
}

// A chain of files for the threaded loads: asset i of file f refers directly to
// asset i + 1 of the same file and, on demand, to asset i of the next file.
std::vector<SerializedFileContents> ChainedFiles(int fileCount, int assetsPerFile,
                                                 std::vector<TestLoadAsset*>& made,
                                                 const std::function<std::string(int)>& path)
{
    std::vector<std::vector<TestLoadAsset*>> assets(static_cast<size_t>(fileCount));
    for (int f = 0; f < fileCount; ++f)
        for (int i = 0; i < assetsPerFile; ++i)
        {
            TestLoadAsset* asset = NewTestObject<TestLoadAsset>();
            asset->SetName((std::to_string(f) + "." + std::to_string(i)).c_str());
            asset->number = f * 1000 + i;
            assets[size_t(f)].push_back(asset);
            made.push_back(asset);
        }
    std::vector<SerializedFileContents> files;
    for (int f = 0; f < fileCount; ++f)
    {
        SerializedFileContents file{path(f), {}};
        for (int i = 0; i < assetsPerFile; ++i)
        {
            TestLoadAsset* asset = assets[size_t(f)][size_t(i)];
            asset->direct = i + 1 < assetsPerFile ? assets[size_t(f)][size_t(i) + 1] : nullptr;
            asset->next = assets[size_t((f + 1) % fileCount)][size_t(i)];
            file.objects.push_back({i + 1, asset});
        }
        files.push_back(file);
    }
    return files;
}

TEST_F(PersistentManagerTest, LoadingThreadWithSlicedIntegrationMatchesADirectLoad)
{
    std::vector<TestLoadAsset*> made;
    const int kFiles = 3, kAssets = 40;
    std::vector<SerializedFileContents> direct = ChainedFiles(
        kFiles, kAssets, made, [&](int f) { return Path("direct" + std::to_string(f)); });
    Write(direct);
    std::vector<SerializedFileContents> threaded = direct;
    for (int f = 0; f < kFiles; ++f)
        threaded[size_t(f)].path = Path("threaded" + std::to_string(f));
    Write(threaded);
    for (TestLoadAsset* asset : made)
        DestroySingleObject(asset);

    std::vector<int> directIDs = LoadFile(Path("direct0"));

    // The loading thread reads file after file; the main thread integrates at
    // most 3 objects a frame and gives a frame up when the queue is busy.
    PersistentManager& manager = GetPersistentManager();
    ThreadsafeIntQueue queued;
    std::atomic<bool> done{false};
    dynamic_array<int> threadedIDs(kMemTempAlloc);
    std::thread loader(
        [&]
        {
            for (int f = 0; f < kFiles; ++f)
            {
                dynamic_array<int> ids(kMemTempAlloc);
                LoadProgress progress;
                EXPECT_EQ(manager.LoadFileCompletelyThreaded(Path("threaded" + std::to_string(f)),
                                                             nullptr, f == 0 ? threadedIDs : ids,
                                                             -1, 0, progress),
                          FileLoadResult::kLoaded);
                manager.CopyActivationQueueIDs(queued);
            }
            done = true;
        });
    int integrated = 0;
    for (bool finished = false; !finished;)
    {
        finished = done.load() && queued.IsEmpty();
        if (!manager.TryLockActivationQueue())
            continue;
        bool locked = true;
        int instanceID;
        for (int slice = 0; slice < 3 && queued.TryPop(instanceID); ++slice)
        {
            if (!locked)
                manager.LockActivationQueue();
            integrated += manager.GetFromActivationQueue(instanceID) != nullptr ? 1 : 0;
            locked = false;
        }
        if (locked)
            manager.UnlockActivationQueue();
        std::this_thread::yield();
    }
    loader.join();
    EXPECT_EQ(integrated, kFiles * kAssets);
    EXPECT_EQ(manager.GetActivationQueueSize(), 0u);

    ASSERT_EQ(threadedIDs.size(), directIDs.size());
    for (size_t i = 0; i < directIDs.size(); ++i)
    {
        TestLoadAsset* a = AssetAt(directIDs[i]);
        TestLoadAsset* b = AssetAt(threadedIDs[i]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(Describe(*a), Describe(*b));
        EXPECT_EQ(b->threadedAfterLoads, 1);
    }
}

// Loads, unloads and dereferences from several threads at once; run under the
// thread sanitizer. TAVIX_STRESS_ROUNDS makes it longer.
TEST_F(PersistentManagerTest, ConcurrentLoadsUnloadsAndDereferences)
{
    const char* rounds = std::getenv("TAVIX_STRESS_ROUNDS");
    const int kRounds = rounds != nullptr ? std::atoi(rounds) : 20;
    const int kFiles = 3, kAssets = 12;
    std::vector<TestLoadAsset*> made;
    auto path = [&](int f) { return Path("stress" + std::to_string(f)); };
    Write(ChainedFiles(kFiles, kAssets, made, path));
    for (TestLoadAsset* asset : made)
        DestroySingleObject(asset);

    PersistentManager& manager = GetPersistentManager();
    // Unloading a file forgets its IDs: every use asks for the current ones.
    auto idsOf = [&](int f)
    {
        std::vector<int> ids;
        for (int i = 1; i <= kAssets; ++i)
            ids.push_back(manager.PathIDToInstanceID(path(f), i));
        return ids;
    };

    std::atomic<bool> stop{false};
    ThreadsafeIntQueue queued;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int n = 0; !stop; ++n)
                {
                    LoadProgress progress;
                    int f = (n + t) % kFiles;
                    if (t == 0)
                    {
                        dynamic_array<int> ids(kMemTempAlloc);
                        EXPECT_EQ(manager.LoadFileCompletelyThreaded(path(f), nullptr, ids, -1, 0,
                                                                     progress),
                                  FileLoadResult::kLoaded);
                    }
                    else
                    {
                        std::vector<int> ids = idsOf(f);
                        manager.LoadObjectsThreaded(ids.data(), kAssets, progress);
                    }
                    manager.CopyActivationQueueIDs(queued);
                }
            });
    }
    threads.emplace_back(
        [&]
        {
            for (int n = 0; !stop; ++n)
            {
                int id = manager.PathIDToInstanceID(path(n % kFiles), n % kAssets + 1);
                // The answer is not looked into: the main thread may destroy the object.
                InstanceIDToObjectThreadSafe(id, kInstanceIDLookupThreadSafe);
                // A dereference during a load holds the loading lock, as the loading
                // thread does: what it answers stays alive until the lock is released.
                manager.Lock();
                PPtr<TestLoadAsset>(id).DerefWithMode(kDerefDuringLoad);
                manager.Unlock();
                std::this_thread::yield();
            }
        });

    for (int round = 0; round < kRounds; ++round)
    {
        int instanceID;
        while (queued.TryPop(instanceID))
        {
            manager.LockActivationQueue();
            manager.GetFromActivationQueue(instanceID);
        }
        for (int f = 0; f < kFiles; ++f)
        {
            TestLoadAsset* asset = PPtr<TestLoadAsset>(idsOf(f)[0]);
            EXPECT_NE(asset, nullptr);
            // Null once the next file's objects were destroyed: their IDs are forgotten.
            TestLoadAsset* next = asset != nullptr ? asset->next.Deref() : nullptr;
            if (next != nullptr)
            {
                EXPECT_EQ(next->number, (f + 1) % kFiles * 1000);
            }
        }
        if (round % 4 == 3)
        {
            // Unload a file: nothing is read meanwhile, nothing stays queued.
            int f = round % kFiles;
            manager.Lock();
            manager.IntegrateAllThreadedObjects();
            for (int id : idsOf(f))
                DestroySingleObject(Object::IDToPointer(id));
            manager.UnloadStream(path(f), true);
            manager.Unlock();
        }
        std::this_thread::yield();
    }
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    manager.IntegrateAllThreadedObjects();
}
}  // namespace
