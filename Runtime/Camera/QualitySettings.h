#pragma once
// QualitySettings: the named quality levels and the index of the current one,
// chosen once after loading (from the saved preference or the stored index)
// and pushed to the texture module and the LOD groups.

#include <cstdint>
#include <vector>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/GameManager.h"

// One quality level; made as the built-in "Fastest".
struct QualitySetting
{
    EngineString name;
    int32_t pixelLightCount;
    int32_t shadows;  // 0 none, 1 hard only, 2 soft allowed
    int32_t shadowResolution;
    int32_t shadowProjection;
    int32_t shadowCascades;
    float shadowDistance;
    float shadowCascade2Split;
    Vector3f shadowCascade4Split;
    int32_t blendWeights;
    int32_t textureQuality;
    int32_t anisotropicTextures;
    int32_t antiAliasing;
    bool softParticles;
    bool softVegetation;  // its byte holds the quality-feature bits that shader passes may require
    bool realtimeReflectionProbes;
    bool billboardsFaceCameraPosition;
    int32_t vSyncCount;
    float lodBias;
    int32_t maximumLODLevel;
    int32_t particleRaycastBudget;

    QualitySetting();
    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Where the current level is pushed; the texture module and the LOD group
// manager install their entries when they exist (a missing one is skipped).
struct QualitySettingsTargets
{
    void (*setAnisoFilteringMode)(int mode) = nullptr;
    void (*setMasterTextureLimit)(int limit, bool reloadTextures) = nullptr;
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int level) = nullptr;
};
void SetQualitySettingsTargets(const QualitySettingsTargets& targets);
const QualitySettingsTargets& GetQualitySettingsTargets();

class QualitySettings : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    using QualityList = std::vector<QualitySetting, stl_allocator<QualitySetting, kMemManager>>;
    enum
    {
        kBuiltinLevelCount = 6
    };

    explicit QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // The built-in level i: 0 "Fastest" .. 5 "Fantastic".
    static QualitySetting GetBuiltinLevel(int index);

    // The six built-in levels, "Fantastic" current.
    void Reset() override;
    // At least one level, every field in its range, the index in the list.
    void CheckConsistency() override;
    // Picks the level from the preference "TavixGraphicsQuality" (the stored
    // index as default) and applies it.
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Pushes the current level to the texture module and the LOD groups.
    void ApplySettings();

    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    // The quality features that shader passes may require (the current
    // level's "softVegetation" byte); 0 while no quality settings exist.
    static uint8_t GetPassFeatureMask();
    int GetCurrentIndex() const { return m_CurrentQuality; }
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    // A negative distance is stored as 0.
    void SetShadowDistance(float distance);

    int32_t m_CurrentQuality;
    QualityList m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel;  // floor under every level's maximum LOD level

protected:
    ~QualitySettings() override = default;
};

// The manager in slot 11; GetQualitySettingsPtr is null while none is loaded.
QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
