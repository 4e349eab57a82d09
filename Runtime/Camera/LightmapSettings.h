#pragma once
// LightmapSettings (class 157): a scene's lightmaps, light probes, GI
// settings and the GI scene mapping, in manager slot 22. Rendering reads the
// runtime tables of GPU texture IDs, falling back on the zero default
// entries for an index past a table's end. An additive scene's settings are
// merged into the current ones (RenderLoops/LightmapSetup.cpp).

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/CameraGfxTypes.h"
#include "Runtime/Camera/GISceneMapping.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

class LightProbes;

// Both references name Texture2D objects (stored as "PPtr<Texture2D>").
struct LightmapData
{
    PPtr<Object> m_Lightmap;
    PPtr<Object> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct GISettings
{
    GISettings() { Reset(); }
    void Reset();

    float m_BounceScale;
    float m_IndirectOutputScale;
    float m_AlbedoBoost;
    float m_TemporalCoherenceThreshold;
    uint32_t m_EnvironmentLightingMode;
    bool m_EnableBakedLightmaps;
    bool m_EnableRealtimeLightmaps;

    static const char* GetTypeString() { return "GISettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SphericalHarmonicsL2;
struct Vector3f;

class LightmapSettings : public LevelGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    // The GPU texture IDs of one lightmap's pair.
    struct BakedLightmapEntry
    {
        TextureID lightmap;
        TextureID indirectLightmap;
    };
    // The realtime GI output of one system atlas.
    struct RealtimeLightmapEntry
    {
        TextureID firstOutput;
        TextureID secondOutput;
        TextureID directionality;
    };

    enum
    {
        // The realtime GI runtime does nothing while giMode is this, and the
        // renderers' lightmap keyword is chosen as for lightmaps mode 0.
        kGIModeSuspended = 2,
        kDefaultRuntimeCPUUsage = 25,
        kMaxLightmaps = 254,
    };

    explicit LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // The lightmaps mode, the CPU usage and the GI settings; giMode, the
    // arrays and the tables stay.
    void Reset() override;
    // Resolves the lightmaps' texture IDs.
    void OnAfterLoad(AwakeMode awakeMode) override;

    // Appends the pairs after the current lightmaps, as many as keep the
    // total at most 254 (the rest dropped with an error).
    void AppendLightmaps(const LightmapData* lightmaps, int count);
    // One pair of texture IDs per lightmap again.
    void RebuildBakedLightmapEntries();

    // The render loops draw every lightmap as a single (non-directional) one,
    // whatever m_LightmapsMode holds.
    int GetLightmapsMode() const { return 0; }
    int GetRuntimeGIMode() const { return giMode; }
    // The scene's light probes, resolved; null without them.
    LightProbes* GetLightProbes() const;
    bool LightProbesHaveData() const { return GetLightProbes() != nullptr; }
    bool LightProbesHaveProbes() const;
    // The light probes' lighting at a position (hint: the cell to start the
    // walk from, updated) and of one probe, for rendering, with the dynamic
    // GI coefficients scaled by m_IndirectOutputScale. Zero without probes.
    void InterpolateLightProbes(const Vector3f& position, int& hint,
                                SphericalHarmonicsL2& sh) const;
    void GetProbeCoefficients(int probe, SphericalHarmonicsL2& sh) const;

    const BakedLightmapEntry& GetBakedLightmapEntry(uint32_t index) const
    {
        return index < bakedLightmapEntryCount ? bakedLightmapEntries[index]
                                               : defaultBakedLightmapEntry;
    }
    const RealtimeLightmapEntry& GetRealtimeLightmapEntry(uint32_t index) const
    {
        return index < realtimeLightmapEntryCount ? realtimeLightmapEntries[index]
                                                  : defaultRealtimeLightmapEntry;
    }

    // One entry per system atlas of the GI runtime; count 0 clears them.
    void SetRealtimeLightmapEntries(const RealtimeLightmapEntry* entries, int count);

    GISceneMapping& GetGISceneMapping() { return m_EnlightenSceneMapping; }
    const GISceneMapping& GetGISceneMapping() const { return m_EnlightenSceneMapping; }

    // Runtime tables (new[] and delete[]), not stored.
    BakedLightmapEntry* bakedLightmapEntries;
    uint32_t bakedLightmapEntryCount;
    RealtimeLightmapEntry* realtimeLightmapEntries;
    uint32_t realtimeLightmapEntryCount;
    BakedLightmapEntry defaultBakedLightmapEntry;
    RealtimeLightmapEntry defaultRealtimeLightmapEntry;

    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    int32_t giMode;  // not stored
    int32_t m_LightmapsMode;
    GISettings m_GISettings;
    GISceneMapping m_EnlightenSceneMapping;
    int32_t m_RuntimeCPUUsage;  // per cent of the GI runtime's most worker threads

protected:
    ~LightmapSettings() override;
};

// The scene's instance (slot 22); null while no scene has one.
LightmapSettings* GetLightmapSettingsPtr();
