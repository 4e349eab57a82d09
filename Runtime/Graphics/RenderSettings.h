#pragma once
// RenderSettings (class 104): a scene's look. Ambient light (flat, three-colour
// gradient, skybox or a stored probe), fog, the skybox material, halo and flare
// strengths, the default spot cookie, the default reflection and the sun. It
// pushes them into the device's built-in values and the global keywords: fog
// and the halo texture when loaded, ambient at every camera render. One per
// loaded scene, in manager slot 20.

#include "Foundation/Math/Color.h"
#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Cubemap;
class Light;
class Material;
class Texture2D;

class RenderSettings : public LevelGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    enum AmbientMode
    {
        kAmbientSkybox = 0,
        kAmbientTrilight = 1,
        kAmbientGradient = 2,
        kAmbientFlat = 3,
        kAmbientCustom = 4,
    };
    enum FogMode
    {
        kFogOff = 0,
        kFogLinear = 1,
        kFogExp = 2,
        kFogExp2 = 3,
    };

    explicit RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // The stored names of two renamed fields.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void OnAfterLoad(AwakeMode awakeMode) override;

    // Rebuilds the final probe from the mode, colours or stored probe.
    void ComputeAmbientProbe();
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_FinalAmbientProbe; }
    // The device's fixed-function ambient and the three ambient colours.
    void SetupAmbient() const;
    // Intensity × sky colour, all four channels, unconverted.
    ColorRGBA GetScaledAmbientSkyColor() const;
    // Half the (colour-space) sky colour: the fixed-function ambient.
    ColorRGBA GetAmbientForDevice() const;

    // The fog values, the fog keywords and the scene's fog mode (the
    // process's shader state).
    void ApplyFog() const;
    void SetFogEnabled(bool enabled);
    // 1 - e^(-(density × distance)²) with fog on, else 0.
    float CalcFogFactor(float distance) const;
    // The scene's fog mode: the stored mode with fog on, else 0.
    int GetEffectiveFogMode() const { return m_Fog ? m_FogMode : kFogOff; }

    Texture2D* GetSpotCookie() const;
    // "_HaloFalloff": the halo texture, or the built-in one.
    void ApplyHaloTexture() const;
    // Hands the default reflection to the reflection probes.
    void ApplyDefaultReflection() const;

    // What every light derives from these settings, again: selector 0 the
    // light texture, halo and flare, 1 only the halo, 2 only the flare.
    enum RefreshSelector
    {
        kRefreshAll = 0,
        kRefreshHalo = 1,
        kRefreshFlare = 2,
    };
    static void RefreshLights(int selector);
    // The sun: m_Sun when it resolves, else the brightest enabled
    // directional light; null without one.
    Light* GetSunLight() const;

    bool m_Fog;
    ColorRGBA m_FogColor;
    int32_t m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBA m_AmbientSkyColor;
    ColorRGBA m_AmbientEquatorColor;
    ColorRGBA m_AmbientGroundColor;
    float m_AmbientIntensity;
    int32_t m_AmbientMode;
    PPtr<Material> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    float m_ReflectionIntensity;
    PPtr<Cubemap> m_CustomReflection;
    SphericalHarmonicsL2 m_AmbientProbe;
    SphericalHarmonicsL2 m_AmbientProbeInGamma;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Object> m_Sun;  // a Light

protected:
    ~RenderSettings() override = default;

private:
    template <class TransferFunction>
    void UpgradeAfterRead(TransferFunction& transfer);

    SphericalHarmonicsL2 m_FinalAmbientProbe;
};

// The scene's instance (slot 20); null while no scene has one.
RenderSettings* GetRenderSettingsPtr();
