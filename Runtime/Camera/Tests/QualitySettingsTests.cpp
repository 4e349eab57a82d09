/*
 * Drives a QualitySettings object through its built-in levels, clamping, choice of level, applying
 * and storage. The fixture replaces the engine setters with lambdas that record into s_Pushed, so
 * a test changes the levels, calls Reset, OnAfterLoad or ApplySettings, and then looks at what was
 * pushed. The storage tests share LevelForm, which writes one level's bytes; the older versions
 * are imitated by editing a current type tree and reading hand-written bytes through it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Host/HostUserDefaults.h"
#include "Platform/Host/PlayerPrefs.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// Last values received by the setters. The starting values differ from what
// ApplyPushesTheCurrentLevel expects, so a setter that was not called fails that test.
struct Pushed
{
    int aniso = -1, textureLimit = -1, maximumLOD = -1;
    bool reload = false;
    float lodBias = -1;
};
Pushed s_Pushed;

struct QualitySettingsTest : ::testing::Test
{
    QualitySettingsTest() : quality(NewObjectOfClass<QualitySettings>())
    {
        // The record is shared by all tests here, so values left by an earlier one are cleared
        // before the targets are installed.
        s_Pushed = Pushed();
        QualitySettingsTargets targets;
        targets.setAnisoFilteringMode = [](int mode) { s_Pushed.aniso = mode; };
        targets.setMasterTextureLimit = [](int limit, bool reload)
        {
            s_Pushed.textureLimit = limit;
            s_Pushed.reload = reload;
        };
        targets.setLODBias = [](float bias) { s_Pushed.lodBias = bias; };
        targets.setMaximumLODLevel = [](int level) { s_Pushed.maximumLOD = level; };
        SetQualitySettingsTargets(targets);
    }
    ~QualitySettingsTest() override
    {
        DestroySingleObject(quality);
        // Empty targets take the recording lambdas out again, so they do not outlast the fixture.
        SetQualitySettingsTargets({});
        HostDefaultsReload();
    }

    QualitySettings* quality;
};

TEST_F(QualitySettingsTest, BuiltinLevels)
{
    EXPECT_TRUE(quality->m_QualitySettings.empty());
    // A new object has no levels; Reset fills in the six and selects the last.
    quality->Reset();
    ASSERT_EQ(quality->m_QualitySettings.size(), 6u);
    EXPECT_EQ(quality->GetCurrentIndex(), 5);
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    const int budgets[] = {4, 16, 64, 256, 1024, 4096};
    const int cascades[] = {1, 1, 1, 2, 2, 4};
    for (int i = 0; i < 6; ++i)
    {
        const QualitySetting& level = quality->m_QualitySettings[size_t(i)];
        EXPECT_EQ(level.name, names[i]);
        EXPECT_EQ(level.particleRaycastBudget, budgets[i]);
        EXPECT_EQ(level.shadowCascades, cascades[i]);
        EXPECT_EQ(level.shadowProjection, 1);
        EXPECT_EQ(level.shadowCascade2Split, 1.0f / 3.0f);
        // The split positions are cumulative: 1/15, 3/15 and 7/15 leave 8/15 for the last cascade,
        // so each cascade is twice as deep as the one before.
        EXPECT_EQ(level.shadowCascade4Split.z, 7.0f / 15.0f);
    }
    const QualitySetting& good = quality->m_QualitySettings[3];
    EXPECT_EQ(good.pixelLightCount, 2);
    EXPECT_EQ(good.shadowDistance, 40.0f);
    EXPECT_EQ(good.vSyncCount, 1);
    EXPECT_TRUE(good.softVegetation);
    EXPECT_FALSE(good.softParticles);
    EXPECT_EQ(quality->m_QualitySettings[0].textureQuality, 1);
    EXPECT_EQ(quality->m_QualitySettings[4].antiAliasing, 2);
}

TEST_F(QualitySettingsTest, ConsistencyClampsEveryField)
{
    // The list is still empty here, and the check repairs that by adding one level, the built-in
    // "Good".
    quality->CheckConsistency();
    ASSERT_EQ(quality->m_QualitySettings.size(), 1u);
    EXPECT_EQ(quality->m_QualitySettings[0].name, "Good");
    EXPECT_EQ(quality->m_QualitySettings[0].pixelLightCount, 2);
    EXPECT_EQ(quality->GetCurrentIndex(), 0);

    struct Case
    {
        int cascades, cascadesAfter, antiAliasing, antiAliasingAfter, blend, blendAfter;
        float bias, biasAfter, distance, distanceAfter;
    };
    // NaN fails every ordered comparison, so a clamp that merely tests for bias < 0 would let it
    // through; 0 is expected instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values between the allowed steps go down to the next one: 3 cascades become 2 and 7 become
    // 4, antialiasing 5 becomes 4 and 1 becomes 0, 3 blend weights become 2. Below the range the
    // lowest step is taken, so 0 cascades become 1.
    const Case cases[] = {
        {3, 2, 1, 0, 3, 2, -1, 0, -5, 0},     {0, 1, 3, 2, 0, 1, nan, 0, 10, 10},
        {7, 4, 5, 4, 9, 4, 0.5f, 0.5f, 0, 0}, {2, 2, 16, 8, 4, 4, 0, 0, 1, 1},
        {4, 4, 8, 8, 1, 1, 3, 3, 2, 2},
    };
    for (const Case& c : cases)
    {
        QualitySetting& level = quality->m_QualitySettings[0];
        level.shadowCascades = c.cascades;
        level.antiAliasing = c.antiAliasing;
        level.blendWeights = c.blend;
        level.lodBias = c.bias;
        level.shadowDistance = c.distance;
        // These fields are out of range in the same way in each pass, and are set again because
        // the previous pass clamped them.
        level.shadows = 5;
        level.textureQuality = -2;
        level.maximumLODLevel = 9;
        level.vSyncCount = 3;
        // With one level in the list index 4 is out of range and must come back as 0.
        quality->m_CurrentQuality = 4;
        quality->CheckConsistency();
        EXPECT_EQ(level.shadowCascades, c.cascadesAfter) << c.cascades;
        EXPECT_EQ(level.antiAliasing, c.antiAliasingAfter) << c.antiAliasing;
        EXPECT_EQ(level.blendWeights, c.blendAfter) << c.blend;
        EXPECT_EQ(level.lodBias, c.biasAfter);
        EXPECT_EQ(level.shadowDistance, c.distanceAfter);
        EXPECT_EQ(level.shadows, 2);
        EXPECT_EQ(level.textureQuality, 0);
        EXPECT_EQ(level.maximumLODLevel, 7);
        EXPECT_EQ(level.vSyncCount, 2);
        EXPECT_EQ(quality->GetCurrentIndex(), 0);
    }
}

TEST_F(QualitySettingsTest, ThePreferenceChoosesTheLevel)
{
    struct Case
    {
        const char* what;
        int preference;  // -100: none; -200: a text
        int chosen;
    };
    // Numbers are clamped to the six levels, so 9 gives 5 and -3 gives 0. With no preference, or
    // with a text in its place, the stored level 2 stays.
    const Case cases[] = {{"none", -100, 2},
                          {"nine", 9, 5},
                          {"minus three", -3, 0},
                          {"one", 1, 1},
                          {"a text", -200, 2}};
    for (const Case& c : cases)
    {
        // The cases share one key, so the defaults are reloaded first to keep an earlier case's
        // value from deciding this one.
        HostDefaultsReload();
        if (c.preference == -200)
            HostDefaultsSetString("TavixGraphicsQuality", "high");
        else if (c.preference != -100)
            PlayerPrefs::SetInt("TavixGraphicsQuality", c.preference);
        quality->Reset();
        // Reset selects level 5; moving to 2 makes the stored choice distinct from Reset's and
        // from both clamped results.
        quality->m_CurrentQuality = 2;
        quality->OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(quality->GetCurrentIndex(), c.chosen) << c.what;
        // Loading also applies the chosen level, not just its index.
        EXPECT_EQ(s_Pushed.lodBias, quality->GetCurrent().lodBias) << c.what;
    }
}

TEST_F(QualitySettingsTest, ApplyPushesTheCurrentLevel)
{
    quality->Reset();
    quality->m_CurrentQuality = 4;
    // The pushed maximum LOD is the larger of the level's own and the stripped one: 1 against 2
    // pushes 2, and further down 3 against 2 pushes 3.
    quality->m_QualitySettings[4].maximumLODLevel = 1;
    quality->m_StrippedMaximumLODLevel = 2;
    quality->ApplySettings();
    EXPECT_EQ(s_Pushed.aniso, 2);
    EXPECT_EQ(s_Pushed.textureLimit, 0);
    EXPECT_TRUE(s_Pushed.reload);
    EXPECT_EQ(s_Pushed.lodBias, 1.5f);
    EXPECT_EQ(s_Pushed.maximumLOD, 2);
    quality->m_QualitySettings[4].maximumLODLevel = 3;
    quality->ApplySettings();
    EXPECT_EQ(s_Pushed.maximumLOD, 3);
}

TEST_F(QualitySettingsTest, ShadowDistanceOfTheCurrentLevel)
{
    quality->Reset();
    // The setter changes the current level, which is 5 after Reset, and raises a negative distance
    // to 0.
    quality->SetShadowDistance(-1);
    EXPECT_EQ(quality->GetShadowDistance(), 0.0f);
    quality->SetShadowDistance(33);
    EXPECT_EQ(quality->m_QualitySettings[5].shadowDistance, 33.0f);
}

void LevelForm(ByteBuilder& b, const char* name, int vSync)
{
    // The fields must stay in stored order. Apart from the name and the vertical sync, the values
    // are those of built-in level 3, which StoredForm compares against.
    b.String(name).I32(2).I32(2).I32(1).I32(1).I32(2);
    b.F32(40).F32(1.0f / 3.0f).F32(1.0f / 15.0f).F32(0.2f).F32(7.0f / 15.0f);
    b.I32(2).I32(0).I32(1).I32(0);
    // The four flags are packed as single bytes, with one alignment after the last instead of one
    // after each.
    b.U8(0).U8(1).U8(1).U8(1).Align();
    b.I32(vSync).F32(1.0f).I32(0).I32(256);
}

TEST_F(QualitySettingsTest, StoredForm)
{
    quality->m_QualitySettings.push_back(QualitySettings::GetBuiltinLevel(3));
    quality->m_CurrentQuality = 0;
    quality->m_StrippedMaximumLODLevel = 3;
    // The current index and the list's count come before the level, and the stripped LOD level
    // follows it. The comma makes LevelForm finish before the final I32 is written to the same
    // builder.
    CheckObjectStoredForm(*quality,
                          [](ByteBuilder& b) { LevelForm(b.I32(0).U32(1), "Good", 1), b.I32(3); });

    TypeTree tree;
    GenerateObjectTypeTree(*quality, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 5);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_CurrentQuality", &flags), "int");
    EXPECT_EQ(flags, 0x800u);
    EXPECT_EQ(NodeAt(tree, "m_StrippedMaximumLODLevel", &flags), "int");
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(NodeAt(tree, "m_QualitySettings.Array.data"), "QualitySetting");
    EXPECT_EQ(NodeAt(tree, "m_QualitySettings.Array.data.softVegetation", &flags), "bool");
    EXPECT_EQ(flags, 0x801u);
    EXPECT_EQ(NodeAt(tree, "m_QualitySettings.Array.data.shadowCascade4Split", &flags), "Vector3f");
    EXPECT_EQ(flags, 0x200800u);
    EXPECT_EQ(NodeAt(tree, "m_QualitySettings.Array.data.shadowCascade4Split.y"), "float");
    EXPECT_EQ(NodeAt(tree, "m_QualitySettings.Array.data.billboardsFaceCameraPosition", &flags),
              "bool");
    EXPECT_EQ(flags, 0x800u | kFieldAlignAfter);
}

// Adds a copy of the subtree at `node` of `from` below `parent`, named `name`.
void AppendSubtree(TypeTree& to, int parent, const TypeTree& from, int node, const char* name)
{
    // Holds the copies on the path to the current node: entry d is the parent for a source node d
    // levels below the subtree's root.
    std::vector<int> parents = {parent};
    int baseLevel = from.GetNode(node).level;
    // Nodes are stored parents first, so the subtree ends at the first later node whose level is
    // not deeper than its root's.
    for (int i = node; i < from.GetNodeCount() && (i == node || from.GetNode(i).level > baseLevel);
         ++i)
    {
        const TypeTreeNode& source = from.GetNode(i);
        // Drops the branches already finished. A node two levels below the root keeps three
        // entries, the last being the copy of its own parent.
        parents.resize(size_t(source.level - baseLevel + 1));
        int copy = to.AddChildNode(parents.back());
        // Assigning the whole node overwrites the level that AddChildNode gave it, so that level
        // is saved and put back.
        int level = to.GetNode(copy).level;
        to.GetNode(copy) = source;
        to.GetNode(copy).level = uint8_t(level);
        to.SetTypeName(copy, from.GetTypeName(i));
        to.SetFieldName(copy, i == node ? name : from.GetFieldName(i));
        parents.push_back(copy);
    }
}

int AddInt(TypeTree& tree, const char* name)
{
    // Added as the last child of the root, so its four bytes come after those of the fields
    // already there.
    int node = tree.AddChildNode(0);
    tree.SetTypeName(node, "int");
    tree.SetFieldName(node, name);
    tree.GetNode(node).byteSize = 4;
    return node;
}

TEST_F(QualitySettingsTest, OlderStoredVersions)
{
    quality->m_QualitySettings.push_back(QualitySettings::GetBuiltinLevel(3));
    TypeTree current;
    GenerateObjectTypeTree(*quality, current, kNoTransferOptions);
    int levelNode = 0;
    // Finds the level's node, whose subtree serves as the layout of the six named fields in
    // version 2.
    for (int i = 0; i < current.GetNodeCount(); ++i)
        if (std::string(current.GetTypeName(i)) == "QualitySetting")
            levelNode = i;

    // Version 4: the list, then the per-platform defaults; six levels get the built-in names.
    TypeTree v4 = EditedTree(current, [](const std::string& name)
                             { return name != "m_StrippedMaximumLODLevel"; });
    v4.GetNode(0).version = 4;
    AddInt(v4, "m_DefaultMobileQuality");
    ByteBuilder b4;
    // The stored index 5 does not survive: the mobile default 1 written after the levels becomes
    // the current index.
    b4.I32(5).U32(6);
    for (int i = 0; i < 6; ++i)
        LevelForm(b4, "x", 1);
    b4.I32(1);
    ReadObjectByTypeTree(v4, b4.Get(), *quality);
    ASSERT_EQ(quality->m_QualitySettings.size(), 6u);
    EXPECT_EQ(quality->GetCurrentIndex(), 1);
    EXPECT_EQ(quality->m_QualitySettings[4].name, "Beautiful");

    // Version 2: six named level fields read over the built-in levels, without shadow projection.
    TypeTree v2;
    v2.SetTypeName(0, "QualitySettings");
    v2.SetFieldName(0, "Base");
    v2.GetNode(0).version = 2;
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    for (const char* name : names)
        AppendSubtree(v2, 0, current, levelNode, name);
    ByteBuilder b2;
    // Version 2 has no index and no count, just the six levels in a row. Each gets its own
    // vertical sync value so that mixed-up levels would show.
    for (int i = 0; i < 6; ++i)
        LevelForm(b2, "old", i);
    ReadObjectByTypeTree(v2, b2.Get(), *quality);
    ASSERT_EQ(quality->m_QualitySettings.size(), 6u);
    EXPECT_EQ(quality->GetCurrentIndex(), 2);  // the mobile default
    EXPECT_EQ(quality->m_QualitySettings[0].name, "Fastest");
    // CheckConsistency would cut 5 down to 2, so this also shows that reading alone does not
    // clamp.
    EXPECT_EQ(quality->m_QualitySettings[5].vSyncCount, 5);
    EXPECT_EQ(quality->m_QualitySettings[5].shadowProjection, 0);

    // A level of version 1 keeps its vertical sync as a flag after the budget.
    TypeTree v1 =
        EditedTree(current, [](const std::string& name) { return name == "m_QualitySettings"; });
    // The node is looked up again because leaving out the other root fields can move its index.
    int oldLevel = 0;
    for (int i = 0; i < v1.GetNodeCount(); ++i)
        if (std::string(v1.GetTypeName(i)) == "QualitySetting")
            oldLevel = i;
    // The version is set on the level's node, not on the root, since levels carry a version of
    // their own.
    v1.GetNode(oldLevel).version = 1;
    int flag = v1.AddChildNode(oldLevel);
    v1.SetTypeName(flag, "bool");
    v1.SetFieldName(flag, "syncToVBL");
    v1.GetNode(flag).byteSize = 1;
    ByteBuilder b1;
    b1.U32(1);
    // The count is written as 0 and the flag after it as 1, so the 1 read back can come only from
    // the flag.
    LevelForm(b1, "vbl", 0);
    b1.U8(1);
    ReadObjectByTypeTree(v1, b1.Get(), *quality);
    ASSERT_EQ(quality->m_QualitySettings.size(), 1u);
    EXPECT_EQ(quality->m_QualitySettings[0].vSyncCount, 1);
}
}  // namespace
