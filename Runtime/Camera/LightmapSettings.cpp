#include "Runtime/Camera/LightmapSettings.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"

TAVIX_IMPLEMENT_CLASS(LightmapSettings);

void GISettings::Reset()
{
    m_BounceScale = 1.0f;
    m_IndirectOutputScale = 1.0f;
    m_AlbedoBoost = 1.0f;
    m_TemporalCoherenceThreshold = 1.0f;
    m_EnvironmentLightingMode = 0;
    m_EnableBakedLightmaps = true;
    m_EnableRealtimeLightmaps = true;
}

LightmapSettings::LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), bakedLightmapEntries(nullptr), bakedLightmapEntryCount(0),
      realtimeLightmapEntries(nullptr), realtimeLightmapEntryCount(0),
      defaultBakedLightmapEntry{0, 0}, defaultRealtimeLightmapEntry{0, 0, 0},
      m_Lightmaps(kMemDynamicArray), giMode(1), m_LightmapsMode(1),
      m_RuntimeCPUUsage(kDefaultRuntimeCPUUsage)
{
}

LightmapSettings::~LightmapSettings()
{
    delete[] bakedLightmapEntries;
    delete[] realtimeLightmapEntries;
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = kDefaultRuntimeCPUUsage;
    m_GISettings.Reset();
}

LightmapSettings* GetLightmapSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kLightmapSettingsSlot);
    return manager != nullptr && manager->GetClassID() == ClassID(LightmapSettings)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}

void LightmapSettings::SetRealtimeLightmapEntries(const RealtimeLightmapEntry* entries, int count)
{
    delete[] realtimeLightmapEntries;
    realtimeLightmapEntries = nullptr;
    realtimeLightmapEntryCount = 0;
    if (count <= 0 || entries == nullptr)
        return;
    realtimeLightmapEntries = new RealtimeLightmapEntry[size_t(count)];
    std::copy(entries, entries + count, realtimeLightmapEntries);
    realtimeLightmapEntryCount = uint32_t(count);
}
