#pragma once
// Light (class 108): the component that lights the scene in real time. Its
// stored fields with their defaults and repairs, the values derived from them
// for rendering (final colour, spot constants, light texture, type keyword,
// the halo and flare entries), its place in the LightRegistry while enabled
// and active, and the queries culling and the per-object light lists read.
// The camera code cannot reach textures, halos, flares or the render
// settings: the graphics library installs what the light asks of them
// (g_LightGraphicsHooks). The device setup for a draw pass is defined by the
// render loops' library (RenderLoops/LightDeviceSetup.cpp).

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Camera/CameraGfxTypes.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class CommandBufferArray;
class LightRegistry;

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
    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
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

// The rendering events a light's command buffers attach to.
enum
{
    kLightEventCount = 4
};

// What lights read of the scene's render settings.
struct LightSceneValues
{
    int32_t spotCookie = 0;  // instance ID, 0: none
    float haloStrength = 0.0f;
    float flareStrength = 0.0f;
    float flareFadeSpeed = 0.0f;
};

// What a light asks of the graphics library (TavixGraphics, which installs it
// with the render settings and empties it at their clean-up). Every entry may
// be null (then the light acts as if there were no such texture, manager or
// setting).
struct LightGraphicsHooks
{
    // The data size of a texture; false when the object is not a texture.
    bool (*getTextureSize)(const Object& texture, int& width, int& height) = nullptr;
    // The built-in attenuation texture's instance ID (0: none).
    int32_t (*getAttenuationTexture)() = nullptr;
    // The scene's render settings; false while no scene has them.
    bool (*getSceneValues)(LightSceneValues& values) = nullptr;
    // The scene's halo manager: a new handle (0 when there is no manager),
    // an entry's values, its removal.
    int (*addHalo)() = nullptr;
    void (*updateHalo)(int handle, const ColorRGBA32& color, uint32_t layers,
                       const Vector3f& position, float size) = nullptr;
    void (*deleteHalo)(int handle) = nullptr;
    // The flare manager's slots.
    int (*addFlare)() = nullptr;
    void (*updateFlare)(int slot, const Object& flare, const Vector3f& position, bool directional,
                        const ColorRGBA& color, uint32_t layers, uint32_t ignoreLayers,
                        float brightness, float fadeSpeed) = nullptr;
    void (*removeFlare)(int slot) = nullptr;
};
extern constinit CallTable<LightGraphicsHooks> g_LightGraphicsHooks;

class Light : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Light, Behaviour)
    TAVIX_DECLARE_TRANSFER()
    friend class LightRegistry;

public:
    explicit Light(MemLabelIdentifier label, ObjectCreationMode mode);

    // The older stored name of the bounce intensity and the transform message.
    static void InitializeClass();
    static void CleanupClass();

    // The defaults of a new light: a white point light of intensity 1 and
    // range 10 lighting every layer in real time, without shadows. Whether it
    // is lightmapped stays as it was.
    void Reset() override;
    // Drops a cookie the type cannot use (a point light needs exactly a cube
    // map, other types none; a spot cookie must be square), then RepairFields.
    void CheckConsistency() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Releases every command buffer of every event.
    void CleanupBeforeDestroy() override;
    // Enabled and active: into the registry, with its halo and flare.
    void AddToManager() override;
    // Out of the registry; the halo and flare entries are released.
    void RemoveFromManager() override;
    // Refreshes the placement and derived state while added to the manager;
    // the device record is rebuilt on next use in any case.
    void OnTransformChanged();

    // Final colour and spot constants, then the light texture, halo and flare.
    void UpdateDerivedState();
    // The light texture from the cookie, the built-in attenuation texture
    // and the render settings' spot cookie (the latter only while the light
    // is enabled and active).
    void UpdateLightTexture();
    // The halo entry while the light draws a halo, is enabled and active:
    // colour × intensity × the settings' halo strength, size strength × range.
    void UpdateHalo();
    // The flare entry while the flare resolves and the light is enabled and
    // active.
    void UpdateFlare();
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
    void SelectLightTexture(int32_t cookie, int32_t attenuationTexture, int32_t spotCookie);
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
    // Whether a camera of that culling mask lights with it in real time: not
    // an area light, not baked (unless baked and real time), sharing a layer,
    // intensity at least 0.001 and a valid range.
    bool IsActiveForCamera(uint32_t cullingMask) const
    {
        if (m_Type == kLightArea)
            return false;
        if (m_ActuallyLightmapped && m_Lightmapping != kLightmappingBakedAndRealtime)
            return false;
        if ((m_CullingMask & cullingMask) == 0)
            return false;
        if (m_Intensity < 0.001f)
            return false;
        return HasValidRange();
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

    bool IsInRegistry() const { return m_Registry != nullptr; }
    // Asks the processor to load what culling reads of the light (placement,
    // colour, masks, range, type), so that a walk over many lights overlaps
    // their loads; a hint with no effect on any result.
    void PrefetchCullingFields() const;

    // The cookie and flare references (0: none); a reference that does not
    // resolve counts as none.
    int32_t GetCookie() const { return m_Cookie.GetInstanceID(); }
    void SetCookie(int32_t instanceID) { m_Cookie.SetInstanceID(instanceID); }
    // The cookie when it resolves to a texture.
    Object* GetCookieTexture() const;
    int32_t GetFlare() const { return m_Flare.GetInstanceID(); }
    void SetFlare(int32_t instanceID) { m_Flare.SetInstanceID(instanceID); }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    CommandBufferArray& GetCommandBuffers() { return *m_CommandBuffers; }
    bool IsVertexDataValid() const { return m_VertexDataValid; }

    // The shadow resolution, or the quality level's when it is -1.
    int GetActualShadowResolution() const;

    // Device setup for one draw pass (render loops' library). The fixed-function
    // light at a slot, its colour scaled (alpha 1); rebuilt when invalid.
    void SetupVertexLight(int slot, float scale);
    // The device's light colour (final colour × scale) and "_LightTexture0"
    // when the light texture resolves.
    void SetupColorAndCookie(float scale) const;
    // Only this light's type keyword among the five.
    void SetLightTypeKeyword() const;
    // One light for a pass: position (directional: the negated forward, w 0),
    // the light texture matrix, the type keyword, colour and cookie.
    void SetupForPass(float scale) const;

protected:
    ~Light() override;

private:
    // World position and world-to-light (position and rotation only) from the
    // transform; nothing without one.
    void RefreshPlacement();
    bool IsEnabledAndActive() const { return GetEnabled() && IsGameObjectActive(); }
    template <class TransferFunction>
    void UpgradeAfterRead(TransferFunction& transfer);

    LightRegistry* m_Registry = nullptr;  // the one holding the light
    size_t m_RegistryIndex = 0;           // its place there
    Matrix4x4f m_WorldToLocal;
    Vector3f m_WorldPosition{0.0f, 0.0f, 0.0f};
    ShadowSettings m_Shadows;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA m_FinalColor{1.0f, 1.0f, 1.0f, 1.0f};
    PPtr<Object> m_Flare;   // a Flare
    PPtr<Object> m_Cookie;  // a Texture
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
    CommandBufferArray* m_CommandBuffers;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    GfxVertexLight m_VertexData;
    bool m_VertexDataValid = false;
};

inline void Light::PrefetchCullingFields() const
{
#if defined(__GNUC__)
    __builtin_prefetch(&m_WorldPosition);
    __builtin_prefetch(&m_Type);
#endif
}
