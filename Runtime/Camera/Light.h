#pragma once
// Light: a light's fields with their defaults and repairs, the final colour
// and spot constants derived from them, and what culling and the per-object
// light lists read (type, render mode, shadows, reach, cone, placement). The
// component's stored form, registry, light texture and device setup are not
// here yet.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

// Light types: the device's spot, directional and point, and area lights
// (baked only).
enum
{
    kLightArea = 3
};

// How a light reaches the lightmaps: exactly one of these.
enum LightmappingMode
{
    kLightmappingBakedAndRealtime = 1,
    kLightmappingBakedOnly = 2,
    kLightmappingRealtimeOnly = 4,
};

// How the light texture is placed: spot projection, point range scaling, a
// directional cookie, or no light texture.
enum LightTextureMode
{
    kLightTextureSpot = 0,
    kLightTexturePoint = 1,
    kLightTextureDirectionalCookie = 2,
    kLightTextureNone = 3,
};

// The light-type shader keywords, their bit in the global keyword set.
enum LightKeyword
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
};

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

struct ShadowSettings
{
    int32_t m_Type = 0;  // 0: no shadows
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;

    void Reset() { *this = ShadowSettings(); }
};

// 25 / range²: the factor of the squared distance in ComputeAttenuation.
inline float AttenuationFactorForRange(float range)
{
    return 25.0f / (range * range);
}

// The falloff of x = squared distance / squared range: 1 / (1 + 25 x), faded
// linearly to 0 between 0.64 and 1 (the fade's start and length as single
// precision rounds them, so that x = 0.64f, just below, is not faded), 0
// beyond. The built-in attenuation texture holds it.
inline float LightAttenuation(float x)
{
    const float kFadeStart = 0.64000005f, kFadeLength = 0.35999995f;
    if (x > 1.0f)
        return 0.0f;
    const float a = 1.0f / (1.0f + 25.0f * x);
    return x < kFadeStart ? a : a * (1.0f - (x - kFadeStart) / kFadeLength);
}

class Light
{
    friend class LightRegistry;

public:
    Light() { m_WorldToLocal.SetIdentity(); }

    // The defaults of a new light: a white point light of intensity 1 and
    // range 10 lighting every layer in real time, without shadows. Whether it
    // is lightmapped stays as it was.
    void Reset();
    // Brings loaded or edited fields back into their ranges: type [0, 3],
    // lightmapping one of 1, 2, 4 (else 4), range and cookie size not
    // negative, spot angle [1, 179], shadow bias [0, 10], normal bias [0, 3].
    void RepairFields();
    // The final colour (colour x intensity, made linear in a linear colour
    // space; alpha intensity x alpha) and the spot cone's cotangent and
    // secant, for every type.
    void UpdateColorAndSpotConstants();
    // The light as the device's fixed-function light: a directional light
    // gives its forward direction with w 0, spot and point lights their
    // position with w 1; only spot lights have a spot direction and angle. A
    // type outside 0..3 is reported and gets only type, colour and range.
    void BuildVertexLightData(GfxVertexLight& data) const;
    // Picks the light texture, its mode and the type keyword from the
    // resolved textures (instance IDs, 0 none): the cookie for any type; else
    // the attenuation texture for a point light, the spot cookie for a spot
    // light (the caller passes 0 unless the light is enabled and active),
    // none for a directional light. Area lights keep what they had.
    void UpdateLightTexture(int32_t cookie, int32_t attenuationTexture, int32_t spotCookie);
    int32_t GetLightTexture() const { return m_LightTexture; }
    int GetLightTextureMode() const { return m_LightTextureMode; }
    int GetLightKeyword() const { return m_LightKeyword; }
    // out = M · worldToLocal with M by the light texture mode: spot, the
    // range scale under a projection that puts the cone's edge at ±0.5;
    // point, the range scale; directional cookie, x and y over the cookie
    // size (z dropped) moved by 0.5. Without a light texture nothing is
    // written and the answer is false.
    bool ComputeLightTextureMatrix(const Matrix4x4f& worldToLocal, Matrix4x4f& out) const;
    // The light's +Z axis in the world, from the world-to-light matrix.
    Vector3f GetForward() const
    {
        return Vector3f(m_WorldToLocal.Get(2, 0), m_WorldToLocal.Get(2, 1),
                        m_WorldToLocal.Get(2, 2));
    }

    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    const ColorRGBA& GetFinalColor() const { return m_FinalColor; }
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity) { m_Intensity = intensity; }
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size) { m_CookieSize = size; }
    float GetSpotCotangent() const { return m_SpotCotangent; }
    float GetSpotSecant() const { return m_SpotSecant; }
    int GetLightmapping() const { return m_Lightmapping; }
    void SetLightmapping(int mode) { m_Lightmapping = mode; }
    // Area lights are baked only, whatever is stored.
    int GetEffectiveLightmapping() const
    {
        return m_Type == kLightArea ? kLightmappingBakedOnly : m_Lightmapping;
    }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw) { m_DrawHalo = draw; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    ShadowSettings& GetShadowSettings() { return m_Shadows; }

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetShadows() const { return m_Shadows.m_Type; }
    void SetShadows(int type) { m_Shadows.m_Type = type; }
    float GetRange() const { return m_Range; }
    void SetRange(float range) { m_Range = range; }
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float degrees) { m_SpotAngle = degrees; }

    // The world position, and world-to-light from the position and rotation
    // only (no scale).
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    void SetPlacement(const Vector3f& position, const Matrix4x4f& worldToLocal)
    {
        m_WorldPosition = position;
        m_WorldToLocal = worldToLocal;
    }

    // Point lights reach from 1e-8, spot lights from a range and a cone of
    // 0.001; directional and area lights always.
    bool HasValidRange() const
    {
        if (m_Type == kLightPoint)
            return m_Range >= 1e-8f;
        if (m_Type == kLightSpot)
            return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
        return true;
    }
    // 1 / (1 + 25 · d² / range²).
    float ComputeAttenuation(float sqrDistance) const
    {
        return 1.0f / (1.0f + 25.0f * sqrDistance / (m_Range * m_Range));
    }
    // Added to a light's importance: auto 0, important +1000, not important -1000.
    static float GetRenderModeImportanceBias(int renderMode)
    {
        static const float kBias[3] = {0.0f, 1000.0f, -1000.0f};
        return renderMode >= 0 && renderMode < 3 ? kBias[renderMode] : 0.0f;
    }

    bool IsInRegistry() const { return m_InRegistry; }

    // The light's instance ID, by which realtime GI names it (0: none).
    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t id) { m_InstanceID = id; }

private:
    Light* m_RegistryPrevious = nullptr;
    Light* m_RegistryNext = nullptr;
    bool m_InRegistry = false;
    int32_t m_InstanceID = 0;
    Matrix4x4f m_WorldToLocal;
    Vector3f m_WorldPosition{0.0f, 0.0f, 0.0f};
    ShadowSettings m_Shadows;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA m_FinalColor{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    // cos(h) / sin(h) and 1 / cos(h) of the half cone angle h, as single
    // precision gives them at 30 degrees.
    float m_SpotCotangent = 3.7320507f;
    float m_SpotSecant = 1.0352762f;
    int32_t m_RenderMode = kLightRenderModeAuto;
    int32_t m_Lightmapping = kLightmappingRealtimeOnly;
    int32_t m_Type = kLightPoint;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    float m_BounceIntensity = 1.0f;
    int32_t m_LightTexture = 0;
    int32_t m_LightTextureMode = kLightTextureNone;
    int32_t m_LightKeyword = kLightKeywordDirectional;
};
