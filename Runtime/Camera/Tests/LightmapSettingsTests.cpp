// The lightmap settings' state as the factory makes it, its reset, the default
// entries past the runtime tables' ends and the scene's instance.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/ManagerTestUtilities.h"
#include "Runtime/Camera/LightmapSettings.h"

namespace
{
LightmapSettings* NewSettings()
{
    return static_cast<LightmapSettings*>(CreateObjectFromClassID(
        ClassID(LightmapSettings), 0, kMemBaseObject, kCreateObjectDefault));
}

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
    EXPECT_EQ(settings->GetLightmapsMode(), 0) << "drawn as single lightmaps whatever is stored";
    EXPECT_FALSE(settings->LightProbesHaveProbes());
    EXPECT_FALSE(settings->LightProbesHaveData());
    DestroySingleObject(settings);
}

TEST(LightmapSettings, ResetRestoresTheModeUsageAndGISettingsAndNothingElse)
{
    LightmapSettings* settings = NewSettings();
    settings->Reset();
    ExpectFreshState(*settings);

    settings->m_LightmapsMode = 2;
    settings->m_RuntimeCPUUsage = 75;
    settings->m_GISettings.m_BounceScale = 3.0f;
    settings->m_GISettings.m_EnvironmentLightingMode = 1;
    settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    settings->giMode = LightmapSettings::kGIModeSuspended;
    settings->m_Lightmaps.push_back(LightmapData{PPtr<Texture2D>(12), PPtr<Texture2D>(14)});
    settings->m_EnlightenSceneMapping.m_TerrainChunks.push_back({0, 1, 1});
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
    EXPECT_EQ(settings->GetBakedLightmapEntry(1).lightmap, 0u);
    DestroySingleObject(settings);  // frees the table
}

TEST(LightmapSettings, TheSceneInstanceIsTheOneInItsSlot)
{
    Object* previous = GetManagerPtrFromContext(kLightmapSettingsSlot);
    SetManagerInContext(kLightmapSettingsSlot, nullptr);
    EXPECT_EQ(GetLightmapSettingsPtr(), nullptr);
    {
        ScopedManager<LightmapSettings> settings(kLightmapSettingsSlot);
        EXPECT_EQ(GetLightmapSettingsPtr(), settings.get());
    }
    SetManagerInContext(kLightmapSettingsSlot, previous);
}
