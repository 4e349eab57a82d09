// The lightmap settings' state as the factory makes it, its reset, the default
// entries past the runtime tables' ends and the scene's instance; appends with
// their limit, the realtime entries, the stored form with its older versions
// and the forwards to the scene's light probes.

#include <gtest/gtest.h>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Goes through the class factory, so the tests start from the state that creation by class ID
// gives. The caller owns the result and releases it with DestroySingleObject.
LightmapSettings* NewSettings()
{
    return static_cast<LightmapSettings*>(CreateObjectFromClassID(
        ClassID(LightmapSettings), 0, kMemBaseObject, kCreateObjectDefault));
}

// Shared by the checks on a fresh object and on a reset one. The floats are compared exactly
// because these defaults are assigned, not computed.
void ExpectDefaultGISettings(const GISettings& gi)
{
    EXPECT_EQ(gi.m_BounceScale, 1.0f);
    EXPECT_EQ(gi.m_IndirectOutputScale, 1.0f);
    EXPECT_EQ(gi.m_AlbedoBoost, 1.0f);
    EXPECT_EQ(gi.m_TemporalCoherenceThreshold, 1.0f);
    EXPECT_EQ(gi.m_EnvironmentLightingMode, 0u);
    EXPECT_TRUE(gi.m_EnableBakedLightmaps);
    EXPECT_TRUE(gi.m_EnableRealtimeLightmaps);
}

// Stricter than a size of 0: null data and zero capacity mean that the array holds no memory at
// all, while an array that was merely emptied could keep its block. The name goes into the failure
// text, since five arrays share this helper.
template <class Array>
void ExpectEmptyUnderDynamicArray(const Array& array, const char* name)
{
    EXPECT_EQ(array.data(), nullptr) << name;
    EXPECT_EQ(array.size(), 0u) << name;
    EXPECT_EQ(array.capacity(), 0u) << name;
    EXPECT_STREQ(GetMemLabelName(array.get_memory_label()), "DynamicArray") << name;
}

// Everything a reset must leave as the factory made it, besides the three
// values it restores.
void ExpectFreshState(const LightmapSettings& settings)
{
    // Pointer and count are checked as a pair, because the entry getters must fall back on the
    // default entry when the count is 0 and the pointer is null.
    EXPECT_EQ(settings.bakedLightmapEntries, nullptr);
    EXPECT_EQ(settings.bakedLightmapEntryCount, 0u);
    EXPECT_EQ(settings.realtimeLightmapEntries, nullptr);
    EXPECT_EQ(settings.realtimeLightmapEntryCount, 0u);
    EXPECT_TRUE(settings.m_LightProbes.IsNull());
    EXPECT_EQ(settings.giMode, 1);
    EXPECT_EQ(settings.m_LightmapsMode, 1);
    EXPECT_EQ(settings.m_RuntimeCPUUsage, 25);
    ExpectDefaultGISettings(settings.m_GISettings);

    const GISceneMapping& mapping = settings.GetGISceneMapping();
    ExpectEmptyUnderDynamicArray(settings.m_Lightmaps, "m_Lightmaps");
    ExpectEmptyUnderDynamicArray(mapping.m_Renderers, "m_Renderers");
    ExpectEmptyUnderDynamicArray(mapping.m_Systems, "m_Systems");
    ExpectEmptyUnderDynamicArray(mapping.m_SystemAtlases, "m_SystemAtlases");
    ExpectEmptyUnderDynamicArray(mapping.m_TerrainChunks, "m_TerrainChunks");
    EXPECT_EQ(mapping.rendererLookup.data(), nullptr);
    EXPECT_EQ(mapping.rendererLookup.size(), 0u);

    // Any lightmap index draws with the zero default entries.
    for (uint32_t index : {0u, 1u, 254u, 0xFFFEu, 0xFFFFFFFFu})
    {
        // With both counts at 0, every index lies past the end, so the getter has to answer
        // without touching the null table. The largest 32-bit index is included because a bounds
        // check that computes index + 1 would wrap to 0 and let it through.
        const LightmapSettings::BakedLightmapEntry& baked = settings.GetBakedLightmapEntry(index);
        EXPECT_EQ(baked.lightmap, 0u) << index;
        EXPECT_EQ(baked.indirectLightmap, 0u) << index;
        const LightmapSettings::RealtimeLightmapEntry& realtime =
            settings.GetRealtimeLightmapEntry(index);
        EXPECT_EQ(realtime.firstOutput, 0u) << index;
        EXPECT_EQ(realtime.secondOutput, 0u) << index;
        EXPECT_EQ(realtime.directionality, 0u) << index;
    }
}
}  // namespace

TEST(LightmapSettings, TheFactoryMakesNoLightmapsNoProbesAndTheGIDefaults)
{
    LightmapSettings* settings = NewSettings();
    ASSERT_NE(settings, nullptr);
    ExpectFreshState(*settings);
    // ExpectFreshState has just found 1 stored in m_LightmapsMode, so a 0 here shows that the
    // getter does not simply hand out the field.
    EXPECT_EQ(settings->GetLightmapsMode(), 0) << "drawn as single lightmaps whatever is stored";
    EXPECT_FALSE(settings->LightProbesHaveProbes());
    EXPECT_FALSE(settings->LightProbesHaveData());
    DestroySingleObject(settings);
}

// Sets the fields in two groups before the second Reset: the mode, CPU usage and GI settings must
// return to their defaults, while giMode, the lightmap list, the scene mapping and the runtime
// table must survive.
TEST(LightmapSettings, ResetRestoresTheModeUsageAndGISettingsAndNothingElse)
{
    LightmapSettings* settings = NewSettings();
    // A reset of an untouched object must change nothing, so the full fresh-state check applies
    // again.
    settings->Reset();
    ExpectFreshState(*settings);

    // Each value from here to the realtime flag differs from its default; a field that Reset
    // missed would therefore show up below.
    settings->m_LightmapsMode = 2;
    settings->m_RuntimeCPUUsage = 75;
    settings->m_GISettings.m_BounceScale = 3.0f;
    settings->m_GISettings.m_EnvironmentLightingMode = 1;
    settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    // From here on the changes are ones that Reset has to leave alone.
    settings->giMode = LightmapSettings::kGIModeSuspended;
    // The instance IDs 12 and 14 need no real textures behind them, since only GetInstanceID is
    // asked of the reference later.
    settings->m_Lightmaps.push_back(LightmapData{PPtr<Object>(12), PPtr<Object>(14)});
    settings->m_EnlightenSceneMapping.m_TerrainChunks.push_back({0, 1, 1});
    // Allocated with new[] because the settings object takes the table over and frees it on
    // destruction. The count must be set along with the pointer, as the getter goes by the count.
    settings->bakedLightmapEntries = new LightmapSettings::BakedLightmapEntry[1]{{5, 6}};
    settings->bakedLightmapEntryCount = 1;
    settings->Reset();

    EXPECT_EQ(settings->m_LightmapsMode, 1);
    EXPECT_EQ(settings->m_RuntimeCPUUsage, 25);
    ExpectDefaultGISettings(settings->m_GISettings);
    EXPECT_EQ(settings->giMode, LightmapSettings::kGIModeSuspended);
    ASSERT_EQ(settings->m_Lightmaps.size(), 1u);
    EXPECT_EQ(settings->m_Lightmaps[0].m_IndirectLightmap.GetInstanceID(), 14);
    EXPECT_EQ(settings->m_EnlightenSceneMapping.m_TerrainChunks.size(), 1u);
    ASSERT_EQ(settings->bakedLightmapEntryCount, 1u);

    // The table answers its own indices, the default entry the rest.
    EXPECT_EQ(settings->GetBakedLightmapEntry(0).indirectLightmap, 6u);
    // Index 1 equals the count, which makes it the first index past the end.
    EXPECT_EQ(settings->GetBakedLightmapEntry(1).lightmap, 0u);
    DestroySingleObject(settings);  // frees the table
}

// The slot is shared by the whole process, so its previous content is put aside first and put back
// at the end, leaving other tests unaffected.
TEST(LightmapSettings, TheSceneInstanceIsTheOneInItsSlot)
{
    Object* previous = GetManagerPtrFromContext(kLightmapSettingsSlot);
    SetManagerInContext(kLightmapSettingsSlot, nullptr);
    EXPECT_EQ(GetLightmapSettingsPtr(), nullptr);
    {
        // Occupies the slot for this block only. The getter must return this very object, not a
        // copy or a newly made one.
        ScopedManager<LightmapSettings> settings(kLightmapSettingsSlot);
        EXPECT_EQ(GetLightmapSettingsPtr(), settings.get());
    }
    SetManagerInContext(kLightmapSettingsSlot, previous);
}

namespace
{
// Builds the complete expected message. The first number is the count that was asked for, the
// second the count that still fits: for 10 lightmaps on top of 250 it says "append 10" and
// "Appending only 4".
std::string AppendError(int count, int appended)
{
    return "Can't append " + std::to_string(count) +
           " lightmaps, since that would exceed the 254 lightmaps limit. Appending only " +
           std::to_string(appended) +
           " lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.";
}
}  // namespace

// An append that does not fit is cut short and reported, not refused as a whole.
TEST(LightmapSettings, AppendingStopsAt254Lightmaps)
{
    struct Case
    {
        int current, added, expected;
        bool error;
    };
    // 250 + 10 keeps the first 4 of the added lightmaps, and 254 + 3 keeps none. 0 + 254 fills the
    // list exactly to the limit and must not report an error. A list that already holds 260 is not
    // cut back to 254, it just takes nothing more.
    for (const Case& c :
         {Case{250, 10, 254, true}, Case{254, 3, 254, true}, Case{0, 254, 254, false},
          Case{5, 2, 7, false}, Case{260, 1, 260, true}, Case{0, 0, 0, false}})
    {
        LightmapSettings* settings = NewSettings();
        settings->m_Lightmaps.resize_initialized(size_t(c.current));
        // One element more than needed, so that data() points at a real element even when c.added
        // is 0.
        std::vector<LightmapData> added(size_t(c.added) + 1);
        for (int i = 0; i < c.added; ++i)
            added[size_t(i)].m_Lightmap = PPtr<Object>(1000 + i);
        // The expectation has to be registered before the call that logs the error. The maximum
        // with 0 covers the list of 260, where 254 - 260 would give -6.
        if (c.error)
            TestLog::ExpectError(AppendError(c.added, std::max(254 - c.current, 0)));
        settings->AppendLightmaps(added.data(), c.added);
        EXPECT_EQ(int(settings->m_Lightmaps.size()), c.expected) << c.current << " + " << c.added;
        // Looked at only where something was appended. The first added lightmap, ID 1000, must
        // land right behind the existing ones: at index 250 in the first case, at index 5 for 5 +
        // 2.
        if (c.expected > c.current)
        {
            EXPECT_EQ(settings->m_Lightmaps[size_t(c.current)].m_Lightmap.GetInstanceID(), 1000);
            // The texture IDs follow the list (no texture code here: zero).
            EXPECT_EQ(int(settings->bakedLightmapEntryCount), c.expected);
        }
        DestroySingleObject(settings);
    }
}

// The setter keeps its own copy of the entries, and a count of 0 drops them.
TEST(LightmapSettings, RealtimeEntriesAreCopiedAndCleared)
{
    LightmapSettings* settings = NewSettings();
    LightmapSettings::RealtimeLightmapEntry entries[2] = {{1, 2, 3}, {4, 5, 6}};
    settings->SetRealtimeLightmapEntries(entries, 2);
    // Changing the caller's array after the call must not reach the settings; entry 1 still has to
    // answer 4 below.
    entries[1].firstOutput = 40;
    ASSERT_EQ(settings->realtimeLightmapEntryCount, 2u);
    EXPECT_EQ(settings->GetRealtimeLightmapEntry(1).firstOutput, 4u);
    EXPECT_EQ(settings->GetRealtimeLightmapEntry(1).directionality, 6u);
    // Index 2 is the first past the end and gets the zero default entry.
    EXPECT_EQ(settings->GetRealtimeLightmapEntry(2).firstOutput, 0u);
    // The pointer is valid here, so it is the count of 0 alone that clears the table. Pointer and
    // count must both go back to their empty values.
    settings->SetRealtimeLightmapEntries(entries, 0);
    EXPECT_EQ(settings->realtimeLightmapEntries, nullptr);
    EXPECT_EQ(settings->realtimeLightmapEntryCount, 0u);
    DestroySingleObject(settings);
}

namespace
{
// Writes the 16 stored bytes of a hash made by HashStartingWith: the given byte, then 15 zeros.
void HashOf(ByteBuilder& b, uint8_t first)
{
    b.U8(first);
    for (int i = 1; i < 16; ++i)
        b.U8(0);
}

// The first node of the name, -1 without one.
int NodeNamed(const TypeTree& tree, const std::string& name)
{
    // Goes through the nodes in tree order and compares bare field names without regard to depth,
    // so for a name used at several levels the first one wins.
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (name == tree.GetFieldName(i))
            return i;
    return -1;
}

// Sets the byte through a byte pointer, not through the 64-bit word, so that it comes first in
// memory on either byte order, as HashOf expects. The other 15 bytes keep what the default
// constructor gives them.
Hash128 HashStartingWith(uint8_t first)
{
    Hash128 hash;
    reinterpret_cast<uint8_t*>(hash.u64)[0] = first;
    return hash;
}
}  // namespace

// Fills every array with one element and then checks two things separately: the exact bytes
// written and the type tree that describes them.
TEST(LightmapSettings, TheStoredFormIsVersionFive)
{
    LightmapSettings* settings = NewSettings();
    GISceneMapping& mapping = settings->GetGISceneMapping();
    // The numbers within an element differ from each other, so two fields written in the wrong
    // order would change the bytes.
    mapping.m_Renderers.push_back({PPtr<Object>(), Vector4f(1, 2, 3, 4), 7, HashStartingWith(1)});
    mapping.m_Systems.push_back({1, 2, 3, 4, 5, HashStartingWith(2), HashStartingWith(3)});
    mapping.m_SystemAtlases.push_back({512, HashStartingWith(4), 9});
    mapping.m_TerrainChunks.push_back({1, 2, 3});
    settings->m_Lightmaps.push_back(LightmapData{});
    settings->m_LightmapsMode = 2;
    settings->m_GISettings.m_IndirectOutputScale = 0.5f;
    settings->m_GISettings.m_EnvironmentLightingMode = 1;
    settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    settings->m_RuntimeCPUUsage = 50;
    // The builder lists the expected bytes in stored order: scene mapping, light probes,
    // lightmaps, lightmaps mode, GI settings, CPU usage. Moving a field in the transfer code
    // breaks this check.
    CheckObjectStoredForm(*settings,
                          [](ByteBuilder& b)
                          {
                              // Each array starts with its 32-bit element count. Here follow one
                              // null renderer reference, the four floats, the 7 and the hash.
                              b.I32(1).Reference(0, 0).F32(1).F32(2).F32(3).F32(4).I32(7);
                              HashOf(b, 1);
                              b.I32(1).U32(1).U32(2).I32(3).I32(4).I32(5);
                              HashOf(b, 2);
                              HashOf(b, 3);
                              b.I32(1).I32(512);
                              HashOf(b, 4);
                              b.I32(9);
                              b.I32(1).I32(1).I32(2).I32(3);
                              // The light probes reference, null here, sits between the scene
                              // mapping and the lightmap list.
                              b.Reference(0, 0);
                              b.I32(1).Reference(0, 0).Reference(0, 0);
                              b.I32(2);
                              // Four scales, the 32-bit lighting mode and two one-byte flags. The
                              // two flags end halfway through a 4-byte unit, so Align adds two
                              // bytes before the CPU usage.
                              b.F32(1).F32(0.5f).F32(1).F32(1).U32(1).U8(1).U8(0).Align();
                              b.I32(50);
                          });

    TypeTree tree;
    GenerateObjectTypeTree(*settings, tree, kNoTransferOptions);
    // Node 0 is the root, so its version is that of the whole settings object.
    EXPECT_EQ(tree.GetNode(0).version, 5);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_EnlightenSceneMapping"), "EnlightenSceneMapping");
    EXPECT_EQ(NodeAt(tree,
                     "m_EnlightenSceneMapping.m_Renderers.Array.data.dynamicLightmapSTInSystem",
                     &flags),
              "Vector4f");
    EXPECT_EQ(flags, 0x200000u);
    EXPECT_EQ(NodeAt(tree, "m_EnlightenSceneMapping.m_Systems.Array.data.radiositySystemHash"),
              "Hash128");
    EXPECT_EQ(NodeAt(tree, "m_LightProbes"), "PPtr<LightProbes>");
    EXPECT_EQ(NodeAt(tree, "m_Lightmaps.Array.data"), "LightmapData");
    EXPECT_EQ(NodeAt(tree, "m_Lightmaps.Array.data.m_IndirectLightmap"), "PPtr<Texture2D>");
    EXPECT_EQ(NodeAt(tree, "m_GISettings"), "GISettings");
    EXPECT_EQ(NodeAt(tree, "m_GISettings.m_EnvironmentLightingMode"), "unsigned int");
    const int giNode = NodeNamed(tree, "m_GISettings");
    ASSERT_GE(giNode, 0);
    // The GI settings carry a version of their own, separate from the root's 5, which lets their
    // layout be upgraded independently.
    EXPECT_EQ(tree.GetNode(giNode).version, 2);
    DestroySingleObject(settings);
}

// Writes one stream in the current layout and reads it with trees that claim older versions, so
// any change in the values comes from the upgrade rules.
TEST(LightmapSettings, OlderVersionsAreUpgradedWhenReadByTheirTrees)
{
    LightmapSettings* stored = NewSettings();
    // The stored values differ from the defaults of 1 and true, so a value taken from the stream
    // can be told from one set by an upgrade.
    stored->m_LightmapsMode = 2;
    stored->m_GISettings.m_EnvironmentLightingMode = 0;
    stored->m_GISettings.m_EnableBakedLightmaps = false;
    stored->m_GISettings.m_EnableRealtimeLightmaps = false;
    TypeTree tree;
    GenerateObjectTypeTree(*stored, tree, kNoTransferOptions);
    const StreamBytes bytes = WriteObjectStream(*stored);

    struct Case
    {
        int version;
        int mode;
        bool enabled;
    };
    // Versions 5 and 4 give the values as stored. Version 3 turns the stored mode 2 into 1 but
    // keeps the flags; version 1 changes the mode and also switches both flags on.
    for (const Case& c :
         {Case{5, 2, false}, Case{4, 2, false}, Case{3, 1, false}, Case{1, 1, true}})
    {
        TypeTree old = tree;
        // Only the root's version number changes; nodes and bytes stay as they are, so the read
        // must still consume the whole stream.
        old.GetNode(0).version = c.version;
        LightmapSettings* copy = NewSettings();
        EXPECT_EQ(ReadObjectByTypeTree(old, bytes, *copy), bytes.size());
        EXPECT_EQ(copy->m_LightmapsMode, c.mode) << c.version;
        EXPECT_EQ(copy->m_GISettings.m_EnableBakedLightmaps, c.enabled) << c.version;
        EXPECT_EQ(copy->m_GISettings.m_EnableRealtimeLightmaps, c.enabled) << c.version;
        DestroySingleObject(copy);
    }

    // GI settings of version 1: the mode from "m_DynamicEnv" (true 0, false
    // 1), 0 without it.
    for (const char* name : {"m_DynamicEnv", "m_SomethingElse"})
        for (bool dynamic : {true, false})
        {
            // The predicate keeps every node; the edit merely renames the lighting mode, giving it
            // either the old field name or one that the reader does not know.
            TypeTree old = EditedTree(tree, [](const std::string&) { return true; },
                                      {{"m_EnvironmentLightingMode", name}});
            old.GetNode(NodeNamed(old, "m_GISettings")).version = 1;
            const int node = NodeNamed(old, name);
            ASSERT_GE(node, 0);
            // A bool in the place of the 32-bit mode: the following three
            // bytes become the alignment after it.
            old.GetNode(node).byteSize = 1;
            old.SetTypeName(node, "bool");
            // Without this flag, the reader would take the next field from the byte right after
            // the bool, not from the next 4-byte boundary.
            old.GetNode(node).metaFlags |= kFieldAlignAfter;
            // Written as a 32-bit 1 or 0, whose first byte in a little-endian stream is what the
            // altered tree reads as the bool.
            stored->m_GISettings.m_EnvironmentLightingMode = dynamic ? 1u : 0u;
            const StreamBytes oldBytes = WriteObjectStream(*stored);
            LightmapSettings* copy = NewSettings();
            // 7 is neither possible result, so a 0 afterwards must have been written by the read,
            // also when the old field is absent.
            copy->m_GISettings.m_EnvironmentLightingMode = 7;
            ReadObjectByTypeTree(old, oldBytes, *copy);
            // The meaning is inverted on upgrade: a true m_DynamicEnv becomes mode 0, a false one
            // mode 1. Under the unknown name the bool is ignored and both runs end at 0.
            const uint32_t expected =
                std::string(name) == "m_DynamicEnv" ? (dynamic ? 0u : 1u) : 0u;
            EXPECT_EQ(copy->m_GISettings.m_EnvironmentLightingMode, expected)
                << name << " " << dynamic;
            DestroySingleObject(copy);
        }
    DestroySingleObject(stored);
}

// Goes from no probes object, to an empty one, to one with a single probe, and last to the lookup
// through the scene's slot.
TEST(LightmapSettings, LightProbeQuestionsGoToTheSceneProbes)
{
    // Installs a fixed colour space answer for this test; the last line takes it out again so that
    // it does not leak into later tests.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = []
    { return int32_t(kLinearColorSpace); };
    LightmapSettings* settings = NewSettings();
    int hint = 3;
    SphericalHarmonicsL2 sh;
    // A non-zero start value shows that the call clears the result when there are no probes, not
    // that it leaves it untouched.
    sh.sh[0] = 5.0f;
    settings->InterpolateLightProbes(Vector3f(0, 0, 0), hint, sh);
    EXPECT_EQ(sh.sh[0], 0.0f);
    EXPECT_EQ(GetSceneLightProbes(), nullptr);

    LightProbes* probes = NewObjectOfClass<LightProbes>();
    settings->m_LightProbes = probes;
    // An assigned probes object already counts as data; LightProbesHaveProbes turns true only
    // after a position has been added.
    EXPECT_TRUE(settings->LightProbesHaveData());
    EXPECT_FALSE(settings->LightProbesHaveProbes());
    probes->GetData().m_Positions.push_back(Vector3f(0, 0, 0));
    EXPECT_TRUE(settings->LightProbesHaveProbes());

    // The dynamic coefficients count m_IndirectOutputScale times.
    SphericalHarmonicsL2 baked;
    baked.SetZero();
    baked.sh[0] = 1.0f;
    probes->GetBakedCoefficients().push_back(baked);
    float dynamic[12] = {2.0f};
    probes->SetDynamicCoefficients(dynamic, 1);
    settings->m_GISettings.m_IndirectOutputScale = 0.25f;
    settings->GetProbeCoefficients(0, sh);
    // Baked 1 plus dynamic 2 times the output scale 0.25 gives 1.5.
    EXPECT_FLOAT_EQ(sh.sh[0], 1.5f);

    {
        ScopedManager<LightmapSettings> scene(kLightmapSettingsSlot);
        // GetSceneLightProbes looks at the settings in the slot, so the probes have to be assigned
        // to this second object; the first was never put there.
        scene->m_LightProbes = probes;
        EXPECT_EQ(GetSceneLightProbes(), probes);
    }
    // The settings only refer to the probes, which therefore need a destruction of their own.
    DestroySingleObject(settings);
    DestroySingleObject(probes);
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
}
