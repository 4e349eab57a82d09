/*
 * Holds the quality levels, brings their values into range and passes the current one on. Transfer
 * reads the levels and converts older data; OnAfterLoad then settles the current index and calls
 * ApplySettings. ApplySettings reaches other modules through the function pointers in s_Targets,
 * which are shared by the whole program. GetCurrent indexes the list without a check, so the list
 * must be filled and m_CurrentQuality must lie inside it before a level is read.
 */
#include "Runtime/Camera/QualitySettings.h"

#include <algorithm>

#include "Platform/Host/PlayerPrefs.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(QualitySettings);

namespace
{
QualitySettingsTargets s_Targets;

// In the same order as kRows in GetBuiltinLevel. Old data also uses these names as field keys, so
// renaming one would keep that level from being found.
const char* const kBuiltinNames[QualitySettings::kBuiltinLevelCount] = {
    "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

// 1, 2 or 4: below 1 becomes 1, 3 becomes 2, above 4 becomes 4.
int ClampToOneTwoFour(int value)
{
    if (value < 1)
        return 1;
    if (value == 3)
        return 2;
    return std::min(value, 4);
}

// Rounds down to 0, 2, 4 or 8 samples: 1 becomes 0, 3 becomes 2, 7 becomes 4 and 16 becomes 8.
int ClampAntiAliasing(int value)
{
    if (value <= 1)
        return 0;
    if (value < 4)
        return 2;
    if (value < 8)
        return 4;
    return 8;
}

void Clamp(QualitySetting& q)
{
    q.pixelLightCount = std::max(q.pixelLightCount, 0);
    q.shadows = std::clamp(q.shadows, 0, 2);
    q.shadowResolution = std::clamp(q.shadowResolution, 0, 3);
    q.shadowProjection = std::clamp(q.shadowProjection, 0, 1);
    q.shadowCascades = ClampToOneTwoFour(q.shadowCascades);
    q.shadowDistance = std::max(q.shadowDistance, 0.0f);
    q.blendWeights = ClampToOneTwoFour(q.blendWeights);
    q.textureQuality = std::clamp(q.textureQuality, 0, 10);
    q.anisotropicTextures = std::clamp(q.anisotropicTextures, 0, 3);
    q.antiAliasing = ClampAntiAliasing(q.antiAliasing);
    q.vSyncCount = std::clamp(q.vSyncCount, 0, 2);
    // Written as a negated test so that a NaN, which fails every comparison, becomes 0 as well as
    // a negative bias.
    if (!(q.lodBias > 0))
        q.lodBias = 0;
    q.maximumLODLevel = std::clamp(q.maximumLODLevel, 0, 7);
}
}  // namespace

// Replaces the whole table, so a module adding its own entry has to start from
// GetQualitySettingsTargets or it drops the others. Nothing is pushed here; a new entry gets its
// value at the next ApplySettings.
void SetQualitySettingsTargets(const QualitySettingsTargets& targets)
{
    s_Targets = targets;
}

const QualitySettingsTargets& GetQualitySettingsTargets()
{
    return s_Targets;
}

// Must agree with row 0 of GetBuiltinLevel. shadowProjection, the cascade splits and
// maximumLODLevel have no column there, so every built-in level takes them from here. The
// four-cascade splits end at 1/15, 3/15 and 7/15, which makes each cascade twice as long as the
// one before: 1, 2, 4 and 8 fifteenths.
QualitySetting::QualitySetting()
    : name("Fastest"), pixelLightCount(0), shadows(0), shadowResolution(0), shadowProjection(1),
      shadowCascades(1), shadowDistance(15), shadowCascade2Split(1.0f / 3.0f),
      shadowCascade4Split(1.0f / 15.0f, 0.2f, 7.0f / 15.0f), blendWeights(1), textureQuality(1),
      anisotropicTextures(0), antiAliasing(0), softParticles(false), softVegetation(false),
      realtimeReflectionProbes(false), billboardsFaceCameraPosition(false), vSyncCount(0),
      lodBias(0.3f), maximumLODLevel(0), particleRaycastBudget(4)
{
}

// The index is not checked and must be 0 to 5. Index 3, for example, gives "Good" with 2 pixel
// lights, 2 cascades and a shadow distance of 40.
QualitySetting QualitySettings::GetBuiltinLevel(int index)
{
    struct Row
    {
        int pixelLights, shadows, resolution, cascades;
        float distance;
        int blendWeights, textureQuality, aniso, antiAliasing, vSync;
        // fancy drives three fields at once: softVegetation, realtimeReflectionProbes and
        // billboardsFaceCameraPosition.
        bool fancy, softParticles;
        float lodBias;
        int raycastBudget;
    };
    // The values are matched to the members of Row by position, so a new member needs a value at
    // the same place in all six rows.
    static const Row kRows[kBuiltinLevelCount] = {
        {0, 0, 0, 1, 15, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {0, 0, 0, 1, 20, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {1, 1, 0, 1, 20, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
        {2, 2, 1, 2, 40, 2, 0, 1, 0, 1, true, false, 1.0f, 256},
        {3, 2, 2, 2, 70, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {4, 2, 2, 4, 150, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    const Row& row = kRows[index];
    QualitySetting level;
    level.name = kBuiltinNames[index];
    level.pixelLightCount = row.pixelLights;
    level.shadows = row.shadows;
    level.shadowResolution = row.resolution;
    level.shadowCascades = row.cascades;
    level.shadowDistance = row.distance;
    level.blendWeights = row.blendWeights;
    level.textureQuality = row.textureQuality;
    level.anisotropicTextures = row.aniso;
    level.antiAliasing = row.antiAliasing;
    level.vSyncCount = row.vSync;
    level.softParticles = row.softParticles;
    level.softVegetation = row.fancy;
    level.realtimeReflectionProbes = row.fancy;
    level.billboardsFaceCameraPosition = row.fancy;
    level.lodBias = row.lodBias;
    level.particleRaycastBudget = row.raycastBudget;
    return level;
}

QualitySettings::QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CurrentQuality(0), m_StrippedMaximumLODLevel(0)
{
}

void QualitySettings::Reset()
{
    m_QualitySettings.clear();
    for (int i = 0; i < kBuiltinLevelCount; ++i)
        m_QualitySettings.push_back(GetBuiltinLevel(i));
    m_CurrentQuality = kBuiltinLevelCount - 1;
}

void QualitySettings::CheckConsistency()
{
    // An empty list gets "Good" as its single level. This has to come before the index is clamped,
    // because an empty list would give an upper bound of -1, below the lower bound of 0.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetBuiltinLevel(3));
    for (QualitySetting& level : m_QualitySettings)
        Clamp(level);
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1);
}

void QualitySettings::OnAfterLoad(AwakeMode)
{
    // Loads that skip the consistency pass still get at least one level.
    if (m_QualitySettings.empty())
        CheckConsistency();
    // A saved preference wins over the stored index. It may have been saved with a longer list, so
    // it is limited again: with six levels 7 becomes 5, and -1 becomes 0.
    int preferred = PlayerPrefs::GetInt("TavixGraphicsQuality", m_CurrentQuality);
    m_CurrentQuality = preferred < 0 ? 0 : std::min(preferred, int(m_QualitySettings.size()) - 1);
    ApplySettings();
}

void QualitySettings::ApplySettings()
{
    const QualitySetting& level = GetCurrent();
    if (s_Targets.setAnisoFilteringMode != nullptr)
        s_Targets.setAnisoFilteringMode(level.anisotropicTextures);
    if (s_Targets.setMasterTextureLimit != nullptr)
        s_Targets.setMasterTextureLimit(level.textureQuality, true);
    if (s_Targets.setLODBias != nullptr)
        s_Targets.setLODBias(level.lodBias);
    // The larger value wins: a level asking for 0 with a stripped maximum of 2 pushes 2.
    if (s_Targets.setMaximumLODLevel != nullptr)
        s_Targets.setMaximumLODLevel(std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel));
}

// Changes the current level inside the list, so the distance stays with that level if another one
// becomes current.
void QualitySettings::SetShadowDistance(float distance)
{
    m_QualitySettings[size_t(m_CurrentQuality)].shadowDistance = std::max(distance, 0.0f);
}

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kFieldScript);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kFieldScript);
    transfer.Transfer(shadows, "shadows", kFieldScript);
    transfer.Transfer(shadowResolution, "shadowResolution", kFieldScript);
    transfer.Transfer(shadowProjection, "shadowProjection", kFieldScript);
    transfer.Transfer(shadowCascades, "shadowCascades", kFieldScript);
    transfer.Transfer(shadowDistance, "shadowDistance", kFieldScript);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kFieldScript);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split",
                      kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(blendWeights, "blendWeights", kFieldScript);
    transfer.Transfer(textureQuality, "textureQuality", kFieldScript);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kFieldScript);
    transfer.Transfer(antiAliasing, "antiAliasing", kFieldScript);
    transfer.Transfer(softParticles, "softParticles", kFieldScript);
    transfer.Transfer(softVegetation, "softVegetation", kFieldScript | kFieldHidden);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kFieldScript);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kFieldScript);
    // The four flags above are narrower than the integers that follow, so the stream is padded
    // here.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kFieldScript);
    transfer.Transfer(lodBias, "lodBias", kFieldScript);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kFieldScript);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kFieldScript);
    // The first version stored a flag in place of the count.
    if constexpr (requires { transfer.IsStoredVersionAtMost(1); })
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            // The count changes only if the old flag was really in the data; otherwise the value
            // from above stays.
            if (transfer.DidReadLastField())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // A remapping transfer has no need of the rest, which is plain numbers, flags and names
    // without object references.
    if constexpr (TransferFunction::IsRemapping())
        return;
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kFieldScript);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kFieldScript);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    if constexpr (requires { transfer.IsStoredVersionAtMost(4); })
    {
        // Up to version 3 the six levels were fields of their own.
        if (transfer.IsStoredVersionAtMost(3))
        {
            // Data up to version 2 has no shadow projection. The built-in levels would supply 1,
            // so the loop sets 0 after reading each level.
            bool projectionMissing = transfer.IsStoredVersionAtMost(2);
            QualityList levels;
            for (int i = 0; i < kBuiltinLevelCount; ++i)
            {
                // Each level starts from its built-in values and is then read over them, with the
                // level's name as the field key.
                levels.push_back(GetBuiltinLevel(i));
                transfer.Transfer(levels.back(), kBuiltinNames[i]);
                if (projectionMissing)
                    levels.back().shadowProjection = 0;
            }
            // Replaces whatever the m_QualitySettings field above left in the list.
            m_QualitySettings = std::move(levels);
        }
        // Up to version 4 the current level was a per-platform default.
        if (transfer.IsStoredVersionAtMost(4))
        {
            int32_t standalone = 3, webPlayer = 3, mobile = 2, editor = 0;
            transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
            transfer.Transfer(webPlayer, "m_DefaultWebPlayerQuality");
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
            transfer.Transfer(editor, "m_EditorQuality");
            // Of the four defaults, the mobile one becomes the current level; it starts at 2,
            // "Simple".
            m_CurrentQuality = mobile;
            if (m_QualitySettings.size() == kBuiltinLevelCount)
                for (int i = 0; i < kBuiltinLevelCount; ++i)
                    m_QualitySettings[size_t(i)].name = kBuiltinNames[i];
        }
    }
}
TAVIX_IMPLEMENT_TRANSFER(QualitySettings);

// Dereferences the slot, so a manager must be loaded; code that may run earlier uses
// GetQualitySettingsPtr and tests for null.
QualitySettings& GetQualitySettings()
{
    return *static_cast<QualitySettings*>(GetManagerFromContext(kQualitySettingsSlot));
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerPtrFromContext(kQualitySettingsSlot));
}

// The result is 1 or 0, so bit 0 is the only feature bit it can report.
uint8_t QualitySettings::GetPassFeatureMask()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softVegetation ? 1 : 0;
}
