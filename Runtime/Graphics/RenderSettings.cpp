/*
 * Holds a scene's lighting and fog values, reads and upgrades their stored form, and turns them
 * into shader, device and light state. Transfer fills the fields and UpgradeAfterRead converts
 * older data; OnAfterLoad then computes the final ambient probe, pushes fog and textures,
 * refreshes the lights and hands over the default reflection. The fields are public and writing
 * one pushes nothing, so derived state follows only after the matching compute, apply or setup
 * method has run. Colours are kept unconverted and go to linear space on the way out, when
 * rendering is linear.
 */
#include "Runtime/Graphics/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightGraphics.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferClassReference.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Streaming/ResourceManager.h"

TAVIX_IMPLEMENT_CLASS(RenderSettings);

namespace
{
// Shader property indices, -1 until InitializeClass looks them up. OnAfterLoad and
// ApplyHaloTexture use them as they are, so InitializeClass has to run before either.
int s_LightTextureB0 = -1;
int s_HaloFalloff = -1;

bool IsLinear()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// Intensity × colour, r, g and b taken to linear space when rendering linear.
ColorRGBA ScaledColor(const ColorRGBA& color, float intensity)
{
    // Scaling comes before the conversion, so the intensity acts on the gamma value: 0.25 at
    // intensity 2 becomes 0.5, and that 0.5 goes through GammaToLinearSpace. Alpha is scaled but
    // not converted.
    ColorRGBA scaled(color.r * intensity, color.g * intensity, color.b * intensity,
                     color.a * intensity);
    if (IsLinear())
    {
        scaled.r = GammaToLinearSpace(scaled.r);
        scaled.g = GammaToLinearSpace(scaled.g);
        scaled.b = GammaToLinearSpace(scaled.b);
    }
    return scaled;
}

Vector4f AsVector(const ColorRGBA& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

// Into [0, 1]; a stored NaN becomes 0 (std::clamp would keep it).
float ClampToUnit(float value)
{
    // The comparison is false for NaN as well as for negatives, so both take the 0 branch: -0.2
    // gives 0, 1.7 gives 1 and 0.4 stays.
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// The built-in cookie used while m_SpotCookie has none of its own; Reset and OnAfterLoad both take
// it from here.
int SoftCookieInstanceID()
{
    return GetBuiltinResourceManager().FindInstanceID(ClassID(Texture2D), "Soft.psd");
}
}  // namespace

// These defaults are the same values that Reset assigns, so a changed default has to be changed in
// both places. The spot cookie stays empty here; Reset or OnAfterLoad fills it.
RenderSettings::RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_Fog(false), m_FogColor(0.5f, 0.5f, 0.5f, 1.0f),
      m_FogMode(kFogExp2), m_FogDensity(0.01f), m_LinearFogStart(0.0f), m_LinearFogEnd(300.0f),
      m_AmbientSkyColor(0.212f, 0.227f, 0.259f, 1.0f),
      m_AmbientEquatorColor(0.114f, 0.125f, 0.133f, 1.0f),
      m_AmbientGroundColor(0.047f, 0.043f, 0.035f, 1.0f), m_AmbientIntensity(1.0f),
      m_AmbientMode(kAmbientSkybox), m_HaloStrength(0.5f), m_FlareStrength(1.0f),
      m_FlareFadeSpeed(3.0f), m_DefaultReflectionMode(0), m_DefaultReflectionResolution(128),
      m_ReflectionBounces(1), m_ReflectionIntensity(1.0f)
{
    // The constructor does not call ComputeAmbientProbe, so GetAmbientProbe gives a zero probe
    // until a reset or a load does.
    m_AmbientProbe.SetZero();
    m_AmbientProbeInGamma.SetZero();
    m_FinalAmbientProbe.SetZero();
}

void RenderSettings::InitializeClass()
{
    // Each call pairs an old stored name with its newer one. UpgradeAfterRead asks for
    // m_AmbientLight when it reads version 1 data.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    s_LightTextureB0 = FastPropertyName::NameToIndex("_LightTextureB0");
    s_HaloFalloff = FastPropertyName::NameToIndex("_HaloFalloff");
    // The hooks go in last here and come out first in CleanupClass, so they are installed only
    // while both the light registry and the reflection probes exist.
    CreateLightRegistry();
    ReflectionProbes::Create();
    InstallLightGraphicsHooks();
}

void RenderSettings::CleanupClass()
{
    RemoveLightGraphicsHooks();
    DestroyLightRegistry();
    ReflectionProbes::Destroy();
}

void RenderSettings::PostInitializeClass()
{
    // The built-in textures need the device: the player makes them when
    // graphics start (CreateBuiltinTextures), before any scene loads.
}

// Puts the look back to its defaults but keeps the skybox material, the sun, the stored probes and
// the generated reflection.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientSkyColor = ColorRGBA(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBA(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBA(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_SpotCookie.SetInstanceID(SoftCookieInstanceID());
    m_HaloTexture = PPtr<Texture2D>();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = PPtr<Cubemap>();
    // Has to come last: the final probe is derived from the mode, colours and intensity set above.
    // The default mode uses the stored probe if a skybox material is still set, else the sky
    // colour.
    ComputeAmbientProbe();
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = ClampToUnit(m_FogDensity);
    m_HaloStrength = ClampToUnit(m_HaloStrength);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // Keeps the linear fog range positive, since ApplyFog divides by it: start 50 with end 20
    // gives end 50.01.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    // Zero or negative bounce counts become 1, and anything above 5 becomes 5.
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

// The names, order and alignment below are the stored form, so moving or renaming a field changes
// how existing data is read. A change of meaning needs a higher version here and a matching step
// in UpgradeAfterRead.
template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", kFieldScript);
    // m_Fog is a single bool, so the stream is padded before the larger fields that follow.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kFieldScript);
    transfer.Transfer(m_FogMode, "m_FogMode", kFieldScript);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kFieldScript);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kFieldScript);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kFieldScript);
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kFieldScript);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", kFieldScript);
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_AmbientProbeInGamma, "m_AmbientProbeInGamma");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", kFieldScript);
    // m_Sun is declared as a pointer to Object, so its stored type, Light, is named here
    // explicitly.
    TransferReferenceOfClass(transfer, m_Sun, ClassID(Light), "m_Sun");
    // Runs after all fields are read, because the upgrade steps work on the values just filled in.
    UpgradeAfterRead(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(RenderSettings);

// Older stored versions, read through their type trees only.
template <class TransferFunction>
void RenderSettings::UpgradeAfterRead(TransferFunction& transfer)
{
    // Compiles the upgrade only for transfer types that can tell the stored version; for the
    // others the function is empty.
    if constexpr (requires { transfer.IsStoredVersionAtMost(1); })
    {
        if (transfer.IsCurrentVersion())
            return;
        // The steps build on each other and run from old to new, so data of version 1 passes
        // through every one. Each step has to leave the fields as the next version would have
        // stored them.
        if (transfer.IsStoredVersionAtMost(1))
        {
            ColorRGBA ambient = m_AmbientSkyColor;
            transfer.Transfer(ambient, "m_AmbientLight");
            // One ambient colour becomes all three, with flat mode. The version 4 step below then
            // copies equator to sky, which changes nothing because they are already equal.
            m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
            m_AmbientMode = kAmbientFlat;
        }
        if (transfer.IsStoredVersionAtMost(2))
            m_AmbientProbeInGamma = m_AmbientProbe;
        // In flat mode ComputeAmbientProbe reads only the sky colour, so a flat colour held in the
        // equator field has to move there.
        if (transfer.IsStoredVersionAtMost(4) && m_AmbientMode == kAmbientFlat)
            m_AmbientSkyColor = m_AmbientEquatorColor;
        if (transfer.IsStoredVersionAtMost(5))
        {
            // ComputeAmbientProbe now takes the intensity through GammaToLinearSpace in linear
            // rendering. Converting the old value the other way once keeps the weight of a stored
            // probe as it was.
            if (m_AmbientMode != kAmbientTrilight && IsLinear())
                m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
            m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
        }
    }
    else
        (void)transfer;
}

// Ambient

void RenderSettings::ComputeAmbientProbe()
{
    m_FinalAmbientProbe.SetZero();
    // Custom mode uses the stored probe without condition, skybox mode only while its material
    // resolves. A skybox scene without a material falls through to the colours below and is lit
    // flat with the sky colour.
    const bool useStoredProbe =
        m_AmbientMode == kAmbientCustom ||
        (m_AmbientMode == kAmbientSkybox && (Material*)m_SkyboxMaterial != nullptr);
    if (useStoredProbe)
    {
        // The probe is already in the wanted colour space, one stored copy for each, so only the
        // weight needs converting.
        const float weight =
            IsLinear() ? GammaToLinearSpace(m_AmbientIntensity) : m_AmbientIntensity;
        m_FinalAmbientProbe.AddWeighted(IsLinear() ? m_AmbientProbe : m_AmbientProbeInGamma,
                                        weight);
        return;
    }
    const ColorRGBA sky = ScaledColor(m_AmbientSkyColor, m_AmbientIntensity);
    ColorRGBA equator = ScaledColor(m_AmbientEquatorColor, m_AmbientIntensity);
    ColorRGBA ground = ScaledColor(m_AmbientGroundColor, m_AmbientIntensity);
    // With all three equal, both directional terms below are zero and only the uniform ambient
    // term remains.
    if (m_AmbientMode == kAmbientSkybox || m_AmbientMode == kAmbientFlat)
        equator = ground = sky;
    // The equator colour lights all directions, and the lights from above and below add only their
    // difference to it. With sky 0.5, equator 0.3 and ground 0.1 that is 0.3 all round, +0.2 from
    // above and -0.2 from below; negative light is intended here.
    m_FinalAmbientProbe.AddAmbientLight(Vector3f(equator.r, equator.g, equator.b));
    m_FinalAmbientProbe.AddDirectionalLight(
        Vector3f(0.0f, 1.0f, 0.0f),
        Vector3f(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b));
    m_FinalAmbientProbe.AddDirectionalLight(
        Vector3f(0.0f, -1.0f, 0.0f),
        Vector3f(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b));
}

ColorRGBA RenderSettings::GetScaledAmbientSkyColor() const
{
    const float k = m_AmbientIntensity;
    return ColorRGBA(m_AmbientSkyColor.r * k, m_AmbientSkyColor.g * k, m_AmbientSkyColor.b * k,
                     m_AmbientSkyColor.a * k);
}

ColorRGBA RenderSettings::GetAmbientForDevice() const
{
    const ColorRGBA sky = ScaledColor(m_AmbientSkyColor, m_AmbientIntensity);
    return ColorRGBA(0.5f * sky.r, 0.5f * sky.g, 0.5f * sky.b, 0.5f * sky.a);
}

// Needs an existing device, unlike ApplyFog. The three vectors hold the scaled colours whatever
// the ambient mode; the mode matters only to the probe.
void RenderSettings::SetupAmbient() const
{
    GfxDevice& device = GetGfxDevice();
    device.SetAmbient(GetAmbientForDevice());
    device.GetBuiltinVector(kShaderVecAmbientSky) =
        AsVector(ScaledColor(m_AmbientSkyColor, m_AmbientIntensity));
    device.GetBuiltinVector(kShaderVecAmbientEquator) =
        AsVector(ScaledColor(m_AmbientEquatorColor, m_AmbientIntensity));
    device.GetBuiltinVector(kShaderVecAmbientGround) =
        AsVector(ScaledColor(m_AmbientGroundColor, m_AmbientIntensity));
}

// Fog

void RenderSettings::ApplyFog() const
{
    // With fog off the mode is 0, so the code below needs no separate test of m_Fog.
    const int mode = GetEffectiveFogMode();
    ShaderGlobalState* state = GetShaderGlobalStatePtr();
    if (state != nullptr)
    {
        state->fogMode = mode;
        ShaderKeywordSet& keywords = state->globalKeywords;
        // All three are switched off first, so at most one fog keyword is on afterwards, whichever
        // mode was applied before.
        keywords.Disable(kKeywordFogLinear);
        keywords.Disable(kKeywordFogExp);
        keywords.Disable(kKeywordFogExp2);
        if (mode == kFogLinear)
            keywords.Enable(kKeywordFogLinear);
        else if (mode == kFogExp)
            keywords.Enable(kKeywordFogExp);
        else if (mode == kFogExp2)
            keywords.Enable(kKeywordFogExp2);
    }
    // A scene may load before graphics start (tests, tools): the device's
    // values wait for the next load then.
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Values for fog off: a far range and zero density. They are written to the device too, so
    // nothing from an earlier scene stays behind.
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    Vector4f params(0.0f, 0.0f, 0.0f, 0.0f);
    if (mode != kFogOff)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        // With x scaled this way, 2^(-(x × distance)²) equals e^(-(density × distance)²), the
        // curve of CalcFogFactor; y does the same for the plain exponential.
        params.x = density * 1.2011224f;  // d / sqrt(ln 2)
        params.y = density * 1.442695f;   // d / ln 2
        const float range = end - start;
        // CheckConsistency keeps the range at 0.01 or more, but at a start of 1000000 a float
        // cannot hold that step and the range can be 0.
        if (mode == kFogLinear && std::fabs(range) > 0.0001f)
        {
            // Makes z × distance + w equal (end - distance) / range. For start 0 and end 300, z is
            // -1/300 and w is 1, which gives 1 at distance 0, 0.5 at 150 and 0 at 300.
            params.z = -1.0f / range;
            params.w = end / range;
        }
    }
    device->GetBuiltinVector(kShaderVecFogStart) = Vector4f(start, start, start, start);
    device->GetBuiltinVector(kShaderVecFogEnd) = Vector4f(end, end, end, end);
    device->GetBuiltinVector(kShaderVecFogDensity) = Vector4f(density, density, density, density);
    device->GetBuiltinVector(kShaderVecFogParams) = params;
    ColorRGBA color = m_FogColor;
    if (IsLinear())
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    device->GetBuiltinVector(kShaderVecFogColor) = AsVector(color);
}

// Applies the change at once; code that writes m_Fog directly has to call ApplyFog itself.
void RenderSettings::SetFogEnabled(bool enabled)
{
    m_Fog = enabled;
    ApplyFog();
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // With density 0.01, distance 100 gives 1 - e^-1, about 0.63, and distance 0 gives 0.
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

// Textures, reflection and load

Texture2D* RenderSettings::GetSpotCookie() const
{
    return m_SpotCookie;
}

void RenderSettings::ApplyHaloTexture() const
{
    Texture* texture = (Texture2D*)m_HaloTexture;
    if (texture == nullptr)
        texture = GetHaloTexture();
    if (ShaderGlobalState* state = GetShaderGlobalStatePtr())
        state->globalProperties.SetTexture(s_HaloFalloff, texture);
}

void RenderSettings::ApplyDefaultReflection() const
{
    // Any mode other than 0 selects the custom cubemap.
    const PPtr<Cubemap>& reflection =
        m_DefaultReflectionMode != 0 ? m_CustomReflection : m_GeneratedSkyboxReflection;
    const Cubemap* cubemap = reflection;
    // Instance ID 0 stands for no cubemap, so a missing reflection also replaces the one set by an
    // earlier scene.
    if (ReflectionProbes* probes = GetReflectionProbesPtr())
        probes->SetDefaultReflection(cubemap != nullptr ? cubemap->GetInstanceID() : 0,
                                     m_ReflectionIntensity);
}

void RenderSettings::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (ShaderGlobalState* state = GetShaderGlobalStatePtr())
        state->globalProperties.SetTexture(s_LightTextureB0, GetAttenuationTexture());
    // Filled in before the lights are refreshed below, as they derive their state from these
    // settings.
    if ((Texture2D*)m_SpotCookie == nullptr)
        m_SpotCookie.SetInstanceID(SoftCookieInstanceID());
    ComputeAmbientProbe();
    ApplyFog();
    ApplyHaloTexture();
    // No fixed-function light stays on.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DisableLights(0);
    // Bit 0 of the awake mode skips the light refresh; the rest of the load work runs either way.
    if ((awakeMode & 1) == 0)
        RefreshLights(kRefreshAll);
    ApplyDefaultReflection();
}

void RenderSettings::RefreshLights(int selector)
{
    dynamic_array<Object*, alignof(Object*)> lights(kMemTempAlloc);
    // The search returns only objects of class Light or derived from it, which is what makes the
    // static_cast below valid.
    Object::FindAllDerivedObjects(ClassID(Light), &lights, false);
    for (Object* object : lights)
    {
        Light& light = *static_cast<Light*>(object);
        if (selector == kRefreshAll)
            light.UpdateLightTexture();
        if (selector == kRefreshAll || selector == kRefreshHalo)
            light.UpdateHalo();
        if (selector == kRefreshAll || selector == kRefreshFlare)
            light.UpdateFlare();
    }
}

Light* RenderSettings::GetSunLight() const
{
    // m_Sun may refer to any Object, so the class is checked before the cast; a stale or wrong
    // reference falls back to the search.
    if (Object* sun = InstanceIDToObject(m_Sun.GetInstanceID());
        sun != nullptr && IsDerivedFromClassID(sun->GetClassID(), ClassID(Light)))
        return static_cast<Light*>(sun);
    return FindBrightestDirectionalLight(false);
}

RenderSettings* GetRenderSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kRenderSettingsSlot);
    // The slot holds a plain Object, so its class is compared before the cast; an empty slot gives
    // null.
    return manager != nullptr && manager->GetClassID() == ClassID(RenderSettings)
               ? static_cast<RenderSettings*>(manager)
               : nullptr;
}
