/*
 * Checks how BuildSettings derives level names, level files and a version number from its fields,
 * and pins the bytes and the type tree it is stored as. Tests of derived values write the fields
 * first and then call OnAfterLoad, as a load from disk would. The stored form test fills the
 * fields with distinct values and compares them with bytes built by hand. The last test reads
 * through a reduced type tree, where fields absent from the data must keep their defaults.
 */
#include <gtest/gtest.h>

#include "Foundation/Utilities/Version.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Streaming/BuildSettings.h"

namespace
{
// A fresh object for each test, so changed settings don't reach the next one. It comes from
// NewObjectOfClass and goes back through DestroySingleObject, not through delete.
struct BuildSettingsTest : ::testing::Test
{
    BuildSettingsTest() : settings(NewObjectOfClass<BuildSettings>()) {}
    ~BuildSettingsTest() override { DestroySingleObject(settings); }

    // Replaces the list before running the load callback: the level queries are to see what
    // loading these scenes would give. No file is read.
    void SetScenes(std::initializer_list<const char*> paths)
    {
        settings->scenes.assign(paths.begin(), paths.end());
        settings->OnAfterLoad(kDidLoadFromDisk);
    }

    BuildSettings* settings;
};

TEST_F(BuildSettingsTest, LevelFilesAndNames)
{
    // The first scene lives in "mainData" and the numbering starts after it, so scene index 2 is
    // "level1".
    SetScenes({"Scenes/Menu.scene", "Scenes/Game.scene", "Extra/Bonus.scene"});
    ASSERT_EQ(settings->GetLevelCount(), 3);
    const char* files[] = {"mainData", "level0", "level1"};
    const char* names[] = {"Menu", "Game", "Bonus"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(settings->GetLevelPathName(i), files[i]);
        EXPECT_EQ(settings->GetLevelName(i), names[i]);
    }
    struct Case
    {
        const char* name;
        int index;
    };
    // A lookup ignores ASCII case but needs the bare name: "MENU" finds 0, while an added
    // extension or folder gives -1.
    const Case cases[] = {{"game", 1},        {"Game", 1},         {"MENU", 0},
                          {"Game.scene", -1}, {"Scenes/Game", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(settings->GetLevelIndex(c.name), c.index) << c.name;
    // Indices outside 0 to 2 answer with an empty string on either side, 3 being one past the end.
    EXPECT_EQ(settings->GetLevelPathName(-1), "");
    EXPECT_EQ(settings->GetLevelName(3), "");
    EXPECT_EQ(settings->GetLevelPathName(3), "");
}

TEST_F(BuildSettingsTest, ABuildWithoutScenesHasTheMainDataLevel)
{
    SetScenes({});
    ASSERT_EQ(settings->GetLevelCount(), 1);
    EXPECT_EQ(settings->GetLevelPathName(0), "mainData");
    EXPECT_EQ(settings->GetLevelName(0), "");
}

TEST_F(BuildSettingsTest, LevelNamesOfPaths)
{
    // Only a dot after the last slash starts an extension; the first match wins;
    // letters beyond ASCII compare byte for byte.
    SetScenes({"Extra/my.folder/Bonus", "Plain", "a.b/c", "Dup/Twin.scene", "Other/Twin.scene",
               "\xC3\x84pfel.scene"});
    EXPECT_EQ(settings->GetLevelName(0), "Bonus");
    EXPECT_EQ(settings->GetLevelName(1), "Plain");
    EXPECT_EQ(settings->GetLevelName(2), "c");
    // Scenes 3 and 4 are both named "Twin"; the lower index is returned.
    EXPECT_EQ(settings->GetLevelIndex("twin"), 3);
    // The UTF-8 capital and small letter differ in their second byte, 84 against A4, and aren't
    // folded. In the next lookup only the ASCII "PFEL" differs in case, so it matches.
    EXPECT_EQ(settings->GetLevelIndex("\xC3\xA4pfel"), -1);
    EXPECT_EQ(settings->GetLevelIndex("\xC3\x84PFEL"), 5);
    EXPECT_EQ(settings->GetLevelPathName(5), "level4");
}

TEST_F(BuildSettingsTest, DefaultsAndVersion)
{
    EXPECT_EQ(settings->m_Version, "1.6.0");
    // The test hasn't called OnAfterLoad yet: a new object already has its number in step with its
    // default version.
    EXPECT_EQ(settings->versionNumber, VersionStringToNumber("1.6.0"));
    EXPECT_TRUE(settings->enableDynamicBatching);
    EXPECT_TRUE(settings->isDebugBuild);
    EXPECT_TRUE(settings->usesOnMouseEvents);
    EXPECT_FALSE(settings->isEmbedded);
    EXPECT_FALSE(settings->hasClusterRendering);
    settings->m_Version = "5.1.3f1";
    // Assigning m_Version is not enough; the number follows when the load callback runs.
    settings->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(settings->versionNumber, VersionStringToNumber("5.1.3f1"));
}

// Every field at a value of its own, the unnamed bytes included.
void Fill(BuildSettings& s)
{
    s.scenes = {"Scenes/Menu.scene", "Game"};
    s.preloadedPlugins = {"libA"};
    // These become 0xA0, 0xA1 and so on, so a byte stored at the wrong place shows its own index.
    for (int i = 0; i < BuildSettings::kReservedFlagCount; ++i)
        s.reservedFlags[i] = uint8_t(0xA0 + i);
    // The named flags alternate, so two neighbours swapped in the stored form would be noticed.
    s.isEmbedded = true;
    s.enableDynamicBatching = false;
    s.isDebugBuild = true;
    s.usesOnMouseEvents = false;
    s.hasClusterRendering = true;
    s.m_Version = "5.1.3f1";
    s.m_AuthToken = "tok";
    // Key 7 stands before key 3 to reveal any sorting. In little-endian memory the first hash's
    // bytes run from 0 to 15, which StoredForm writes as a plain loop.
    s.runtimeClassHashes = {{7, Hash128(0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull)},
                            {3, Hash128()}};
    s.scriptHashes = {{Hash128(1, 2), Hash128(3, 4)}};
    s.m_GraphicsAPIs.push_back(16);
    s.m_GraphicsAPIs.push_back(8);
}

// Appends the hash as it lies in memory, so no byte order is applied to its two 64-bit halves.
void HashBytes(ByteBuilder& b, const Hash128& hash)
{
    b.Raw(reinterpret_cast<const uint8_t*>(hash.u64), 16);
}

TEST_F(BuildSettingsTest, StoredForm)
{
    Fill(*settings);
    CheckObjectStoredForm(*settings,
                          [](ByteBuilder& b)
                          {
                              b.U32(2).String("Scenes/Menu.scene").String("Game");
                              b.U32(1).String("libA");
                              for (int i = 0; i < 5; ++i)
                                  b.U8(uint8_t(0xA0 + i));
                              // isEmbedded is stored between the fifth and sixth reserved bytes,
                              // which is why their loop is split.
                              b.U8(1);
                              for (int i = 5; i < 10; ++i)
                                  b.U8(uint8_t(0xA0 + i));
                              // The alignment closing this run of single bytes is the one the type
                              // tree check expects as kFieldAlignAfter on hasClusterRendering.
                              b.U8(0).U8(1).U8(0).U8(0xAA).U8(1).Align();
                              b.String("5.1.3f1").String("tok");
                              // Hashes are raw bytes in both byte orders.
                              b.U32(2).I32(7);
                              for (int i = 0; i < 16; ++i)
                                  b.U8(uint8_t(i));
                              b.I32(3);
                              HashBytes(b, Hash128());
                              b.U32(1);
                              HashBytes(b, Hash128(1, 2));
                              HashBytes(b, Hash128(3, 4));
                              b.U32(2).I32(16).I32(8);
                          });
    // Pairs stay in stored order, repeats included.
    EXPECT_EQ(settings->runtimeClassHashes[0].first, 7);

    TypeTree tree;
    GenerateObjectTypeTree(*settings, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 2);
    EXPECT_STREQ(tree.GetTypeName(0), "BuildSettings");
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "hasClusterRendering", &flags), "bool");
    EXPECT_NE(flags & kFieldAlignAfter, 0u);
    EXPECT_EQ(NodeAt(tree, "runtimeClassHashes"), "map");
    EXPECT_EQ(NodeAt(tree, "runtimeClassHashes.Array.data.second"), "Hash128");
    EXPECT_EQ(NodeAt(tree, "scriptHashes.Array.data.first.bytes[15]"), "UInt8");
    EXPECT_EQ(NodeAt(tree, "m_GraphicsAPIs"), "vector");
    // NodeAt answers "missing" for a path the tree lacks: the level file names are not stored.
    EXPECT_EQ(NodeAt(tree, "levelFileNames"), "missing");
}

TEST_F(BuildSettingsTest, DataWithoutTheVersionKeepsTheDefault)
{
    TypeTree full;
    GenerateObjectTypeTree(*settings, full, kNoTransferOptions);
    TypeTree scenesOnly =
        EditedTree(full, [](const std::string& name) { return name == "scenes"; });
    // The bytes must match the reduced tree exactly: one scene count and one string, with nothing
    // for the other fields.
    StreamBytes bytes = ByteBuilder().U32(1).String("A.scene").Get();
    ReadObjectByTypeTree(scenesOnly, bytes, *settings);
    settings->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(settings->GetLevelName(0), "A");
    EXPECT_EQ(settings->m_Version, "1.6.0");
    EXPECT_EQ(settings->versionNumber, VersionStringToNumber("1.6.0"));
}
}  // namespace
