// The order of preload lists, the archive folder names and the stored form of
// preload data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Utilities/PathNameUtility.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/AssetBundleManager.h"
#include "Runtime/Streaming/PreloadData.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Builds the SharedName that bundle and dependency lists hold from a plain literal.
SharedName Name(const char* text)
{
    SharedName name;
    name.Assign(text, kMemResource);
    return name;
}

// Writes two small files for each test and turns their identifiers into instance IDs, so that
// BuildPreloadList can be checked against known files, identifiers and classes.
class PreloadOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // File "first": data at 5, script at 9, data at 2; file "second": script at 3, data at 1.
        Write("first",
              {{5, ClassID(PreloadData)}, {9, ClassID(MonoScript)}, {2, ClassID(PreloadData)}});
        // In both files the objects are listed out of identifier order, so a sorted result cannot
        // come from the order of writing. "first" is also asked about first, which puts its
        // objects ahead of those of "second".
        Write("second", {{3, ClassID(MonoScript)}, {1, ClassID(PreloadData)}});
    }

    void Write(const std::string& name, std::vector<std::pair<int64_t, int>> objects)
    {
        SerializedFileContents file{m_Folder / name, {}};
        for (auto [pathID, classID] : objects)
            file.objects.push_back({pathID, CreateObjectFromClassID(classID, 0, kMemBaseObject,
                                                                    kCreateObjectDefault)});
        ASSERT_TRUE(WriteSerializedFiles(&file, 1, false));
        // The objects were needed only for writing; from here on the tests refer to them by the
        // IDs the persistent manager gives for path and identifier.
        for (const SerializedFileWriteEntry& entry : file.objects)
            DestroySingleObject(entry.object);
        // The file's index comes from the first question about it.
        GetPersistentManager().PathIDToInstanceID(file.path, 1);
    }

    int ID(const char* file, int64_t pathID)
    {
        return GetPersistentManager().PathIDToInstanceID(m_Folder / file, pathID);
    }

    // BuildPreloadList edits the list in place, so the input is copied into a dynamic_array and
    // the result copied back out for comparison.
    std::vector<int> Order(std::vector<int> objects, bool withBundles, bool scriptsOnly)
    {
        dynamic_array<int> list(kMemTempAlloc);
        list.assign(objects.data(), objects.data() + objects.size());
        AssetBundleManager::NameList bundles;
        // The name matches no bundle and so adds no objects, but it makes the name list non-empty,
        // which is enough to have duplicates removed.
        if (withBundles)
            bundles.push_back(Name("no such bundle"));
        GetAssetBundleManager().BuildPreloadList(bundles, list, scriptsOnly);
        return std::vector<int>(list.begin(), list.end());
    }

    TestPersistentManager m_Persistent;
    TestTempDirectory m_Folder;
};

TEST_F(PreloadOrderTest, ScriptsComeFirstThenFileByFileInIdentifierOrder)
{
    const int first5 = ID("first", 5), first9 = ID("first", 9), first2 = ID("first", 2);
    const int second3 = ID("second", 3), second1 = ID("second", 1);
    const std::vector<int> all = {second1, first5, second3, first2, first9};
    // Scripts lead, file by file: 9 from "first", then 3 from "second". The other objects follow
    // in the same way: 2 and 5 from "first", then 1 from "second".
    const std::vector<int> ordered = {first9, second3, first2, first5, second1};
    EXPECT_EQ(Order(all, false, false), ordered);
    EXPECT_EQ(Order(all, true, false), ordered);
    EXPECT_EQ(Order(all, false, true), (std::vector<int>{first9, second3}));
    // Without a script in the input, scripts-only leaves nothing.
    EXPECT_EQ(Order({first5, first2}, false, true), std::vector<int>{});

    // Duplicates stay side by side without bundle names and go with them.
    EXPECT_EQ(Order({first5, second1, first5}, false, false),
              (std::vector<int>{first5, first5, second1}));
    EXPECT_EQ(Order({first5, second1, first5}, true, false), (std::vector<int>{first5, second1}));

    // An object no file holds sorts as file 0, identifier 0 among the others;
    // scripts-only drops it.
    Object* loose =
        CreateObjectFromClassID(ClassID(PreloadData), 0, kMemBaseObject, kCreateObjectDefault);
    // The loose object is not a script, so first9 must still come ahead of it although file 0,
    // identifier 0 is the lowest key. Only the front and the size are checked, not where the loose
    // object lands.
    const std::vector<int> withLoose =
        Order({first5, loose->GetInstanceID(), first9}, false, false);
    EXPECT_EQ(withLoose.front(), first9);
    EXPECT_EQ(withLoose.size(), 3u);
    EXPECT_EQ(Order({loose->GetInstanceID()}, false, true), std::vector<int>{});
    DestroySingleObject(loose);

    for (bool bundles : {false, true})
        EXPECT_EQ(Order({}, bundles, false), std::vector<int>{});
}

TEST(ArchiveFolder, NamesByTheKindOfArchiveFile)
{
    struct Case
    {
        const char* file;
        const char* folder;
        bool serialized;
    };
    // The CAB- and CustomAssetBundle- names become a folder whole, BuildPlayer- names lose their
    // extension first, and other names map to the archive root. A name counts as serialized with
    // no extension, .sharedAssets or .assets; case matters, so .Assets does not count. The dot in
    // "folder.v2/file" belongs to the folder, which leaves that file without an extension.
    const Case cases[] = {
        {"CAB-1a2b", "archive:/CAB-1a2b/", true},
        {"CustomAssetBundle-7", "archive:/CustomAssetBundle-7/", true},
        {"BuildPlayer-Level1.data", "archive:/BuildPlayer-Level1/", false},
        {"BuildPlayer-Level1.sharedAssets", "archive:/BuildPlayer-Level1/", true},
        {"data.bin", "archive:/", false},
        {"level.sharedAssets", "archive:/", true},
        {"data.assets", "archive:/", true},
        {"data.Assets", "archive:/", false},
        {"folder.v2/file", "archive:/", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetArchiveFolderPath(c.file), c.folder) << c.file;
        EXPECT_EQ(IsSerializedFileName(c.file), c.serialized) << c.file;
    }
    // The path of scene Level1 inside each archive folder.
    EXPECT_EQ(AppendPathName(GetArchiveFolderPath("CAB-1a2b"), "BuildPlayer-Level1"),
              "archive:/CAB-1a2b/BuildPlayer-Level1");
    // The folder already ends in a slash, and joining must not add a second one.
    EXPECT_EQ(AppendPathName(GetArchiveFolderPath("data.bin"), "BuildPlayer-Level1"),
              "archive:/BuildPlayer-Level1");
}

// Preload data written and read back keeps its lists; remapping references
// changes only the assets.
TEST(PreloadDataStoredForm, ListsSurviveAWriteAndReferenceRemapTouchesOnlyAssets)
{
    TestPersistentManager persistent;
    TestTempDirectory folder;
    auto* data = static_cast<PreloadData*>(
        CreateObjectFromClassID(ClassID(PreloadData), 0, kMemBaseObject, kCreateObjectDefault));
    auto* target = static_cast<PreloadData*>(
        CreateObjectFromClassID(ClassID(PreloadData), 0, kMemBaseObject, kCreateObjectDefault));
    // The same target is listed twice to show that neither storing nor walking the list merges
    // equal references.
    data->m_Assets = {PPtr<Object>(target), PPtr<Object>(target)};
    data->m_Dependencies = {Name("bundle a"), Name("bundle b")};
    SerializedFileContents file{folder / "sharedassets1.assets", {{1, data}, {2, target}}};
    ASSERT_TRUE(WriteSerializedFiles(&file, 1, true));
    // With both originals gone, what is compared below has to come from the file.
    DestroySingleObject(data);
    DestroySingleObject(target);

    // The IDs are looked up by path and by the identifiers 1 and 2 given at writing, not taken
    // from the destroyed objects.
    const int dataID = GetPersistentManager().PathIDToInstanceID(file.path, 1);
    const int targetID = GetPersistentManager().PathIDToInstanceID(file.path, 2);
    auto* loaded = PPtr<PreloadData>(dataID).Deref();
    // The lines below dereference the pointer, so a failed load has to end the test here.
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->m_Assets.size(), 2u);
    EXPECT_EQ(loaded->m_Assets[1].GetInstanceID(), targetID);
    ASSERT_EQ(loaded->m_Dependencies.size(), 2u);
    EXPECT_STREQ(loaded->m_Dependencies[1].c_str(), "bundle b");

    struct Record : GenerateIDFunctor
    {
        int RemapID(int instanceID, uint32_t) override
        {
            ids.push_back(instanceID);
            // The ID goes back unchanged, so the walk records the references without redirecting
            // them.
            return instanceID;
        }
        std::vector<int> ids;
    } record;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&record);
    loaded->VirtualTransfer(transfer);
    // Two assets give two entries; the two dependencies are names rather than references and add
    // none.
    EXPECT_EQ(record.ids, (std::vector<int>{targetID, targetID}));
}
}  // namespace
