#pragma once
// Light: what culling and the per-object light lists read of a light (type,
// render mode, shadows, reach, cone, placement). The component's stored form,
// registry, derived state and device setup are not here yet.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

// Light types: the device's spot, directional and point, and area lights
// (baked only).
enum
{
    kLightArea = 3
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
public:
    Light() { m_WorldToLocal.SetIdentity(); }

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

private:
    Matrix4x4f m_WorldToLocal;
    Vector3f m_WorldPosition{0.0f, 0.0f, 0.0f};
    ShadowSettings m_Shadows;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    int32_t m_RenderMode = kLightRenderModeAuto;
    int32_t m_Type = kLightPoint;
};
