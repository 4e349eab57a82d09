/*
 * Loads and stores a scene's lighting settings, upgrades older stored forms, and keeps the runtime
 * tables of texture IDs that rendering indexes. The baked table is derived from m_Lightmaps:
 * loading and appending both end in RebuildBakedLightmapEntries, and other code that changes the
 * array has to call it too. The realtime table is a copy of what its setter was last given. Light
 * probe queries are passed on to the LightProbes object with the indirect output scale from the GI
 * settings, or answered with zero when there is no such object.
 */
#include "Runtime/Camera/LightmapSettings.h"

#include <algorithm>

#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferClassReference.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(LightmapSettings);

// Stored form

template <class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    TransferReferenceOfClass(transfer, m_Lightmap, ClassID(Texture2D), "m_Lightmap");
    TransferReferenceOfClass(transfer, m_IndirectLightmap, ClassID(Texture2D),
                             "m_IndirectLightmap");
}

template <class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    // This version counts the GI settings' own layout and is separate from the version of the
    // LightmapSettings that holds them.
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    transfer.Align();
    // The upgrade is compiled only for transfer functions that can tell a stored version; for the
    // others the block vanishes, so they never see the old field.
    if constexpr (requires { transfer.IsStoredVersionAtMost(1); })
    {
        // Version 1 kept a dynamic-environment flag instead of the mode.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool dynamicEnvironment = true;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            // A stored true gives mode 0 and a stored false gives mode 1. When the flag was not
            // found the mode is 0, the same value Reset sets.
            m_EnvironmentLightingMode =
                transfer.DidReadLastField() ? (dynamicEnvironment ? 0u : 1u) : 0u;
        }
    }
}

template <class TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", kFieldVectorOrColor);
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

template <class TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template <class TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template <class TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

template <class TransferFunction>
void GISceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
}

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    // The upgrades run after the fields have been transferred, since an earlier assignment could
    // be overwritten by the stored value. They add up: data of version 3 gets only the lightmaps
    // mode, while version 1 gets the mode and both enable flags.
    if constexpr (requires { transfer.IsStoredVersionAtMost(1); })
    {
        if (transfer.IsStoredVersionAtMost(3))
            m_LightmapsMode = 1;
        if (transfer.IsStoredVersionAtMost(1))
            m_GISettings.m_EnableBakedLightmaps = m_GISettings.m_EnableRealtimeLightmaps = true;
    }
}
TAVIX_IMPLEMENT_TRANSFER(LightmapSettings);

// Also called by the GISettings constructor, so the plain fields have values even before anything
// is loaded.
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

// The tables start as null with count 0, so every index reads a default entry until a table is
// built, and the first delete[] of each has nothing to free.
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

void LightmapSettings::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // Both steps derive runtime data from arrays that loading has just filled, so they come after
    // the base class has finished its own part.
    m_EnlightenSceneMapping.RebuildLookup();
    RebuildBakedLightmapEntries();
}

// Frees the old table before building the new one, so a reference obtained from
// GetBakedLightmapEntry must not be kept across this call.
void LightmapSettings::RebuildBakedLightmapEntries()
{
    delete[] bakedLightmapEntries;
    bakedLightmapEntries = nullptr;
    bakedLightmapEntryCount = uint32_t(m_Lightmaps.size());
    // Without lightmaps the pointer stays null and the count 0, which sends every lookup to the
    // default entry.
    if (bakedLightmapEntryCount == 0)
        return;
    bakedLightmapEntries = new BakedLightmapEntry[bakedLightmapEntryCount];
    for (uint32_t i = 0; i < bakedLightmapEntryCount; ++i)
    {
        const LightmapData& data = m_Lightmaps[i];
        BakedLightmapEntry& entry = bakedLightmapEntries[i];
        // When the callback is not set, the IDs become 0 but the entries are still made, so the
        // table stays index for index in line with m_Lightmaps.
        const auto lightmapTexture = g_CameraRenderCalls->lightmapTexture;
        entry.lightmap = lightmapTexture != nullptr ? lightmapTexture(data.m_Lightmap) : 0;
        entry.indirectLightmap =
            lightmapTexture != nullptr ? lightmapTexture(data.m_IndirectLightmap) : 0;
    }
}

void LightmapSettings::AppendLightmaps(const LightmapData* lightmaps, int count)
{
    const int current = int(m_Lightmaps.size());
    int appended = count;
    if (count + current > kMaxLightmaps)
    {
        // With 250 lightmaps present and 10 offered, 260 exceeds 254 and 4 are taken. The lower
        // bound of 0 covers an array that already holds more than the limit, where the difference
        // would be negative.
        appended = std::max(kMaxLightmaps - current, 0);
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i "
                                 "lightmaps limit. Appending only %i lightmaps. Objects that use "
                                 "lightmaps past that limit won't get proper lightmaps.",
                                 count, int(kMaxLightmaps), appended)
                        .c_str());
    }
    // Nothing was added, so the existing table still matches the array and is left as it is.
    if (appended < 1)
        return;
    for (int i = 0; i < appended; ++i)
        m_Lightmaps.push_back(lightmaps[i]);
    RebuildBakedLightmapEntries();
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes;
}

// Stricter than LightProbesHaveData, which is already true for a LightProbes object that holds no
// probes at all.
bool LightmapSettings::LightProbesHaveProbes() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0;
}

void LightmapSettings::InterpolateLightProbes(const Vector3f& position, int& hint,
                                              SphericalHarmonicsL2& sh) const
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
    {
        // The hint is left untouched here, so the caller's starting cell survives a time without
        // light probes.
        sh.SetZero();
        return;
    }
    // The weights and t are outputs that the walk needs room for; only the lighting and the
    // updated hint reach the caller.
    Vector4f weights;
    float t = 0.0f;
    probes->InterpolateAtPosition(position, hint, weights, t, sh,
                                  m_GISettings.m_IndirectOutputScale);
}

void LightmapSettings::GetProbeCoefficients(int probe, SphericalHarmonicsL2& sh) const
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
        sh.SetZero();
    else
        probes->GetProbeCoefficientsForRendering(probe, sh, m_GISettings.m_IndirectOutputScale);
}

LightmapSettings* GetLightmapSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kLightmapSettingsSlot);
    // The slot yields a plain Object, so its class is compared before the static_cast; an object
    // of another class counts as no settings.
    return manager != nullptr && manager->GetClassID() == ClassID(LightmapSettings)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}

void LightmapSettings::SetRealtimeLightmapEntries(const RealtimeLightmapEntry* entries, int count)
{
    // The old table goes before the new entries are copied, so entries must not point into
    // realtimeLightmapEntries. Pointer and count are cleared together, which leaves a consistent
    // empty table when the call returns early.
    delete[] realtimeLightmapEntries;
    realtimeLightmapEntries = nullptr;
    realtimeLightmapEntryCount = 0;
    if (count <= 0 || entries == nullptr)
        return;
    realtimeLightmapEntries = new RealtimeLightmapEntry[size_t(count)];
    std::copy(entries, entries + count, realtimeLightmapEntries);
    realtimeLightmapEntryCount = uint32_t(count);
}
