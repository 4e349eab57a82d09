#pragma once
// The forward loop's shadowed lights: while an opaque list is prepared, the
// receivers of each shadow-casting light and their bounds; before drawing,
// each light's shadow map rendered once per camera frame (or taken from the
// camera's shadow cache) and a directional light's shadows collected on
// screen where the device can; while drawing, a light's receiving values.

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/DynamicArray.h"

class Light;
class RenderTexture;
struct ActiveLight;
struct ForwardLightsBlock;
struct RenderLoop;
struct ShaderGlobalState;
struct ShadowCullData;

// One shadowed light of a forward render.
struct ShadowedLight
{
    const ActiveLight* light;
    // Null until rendered; for a directional light collected on screen, the
    // screen texture.
    RenderTexture* texture;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;  // empty: +infinity and -infinity
    // The texture belongs to one eye and goes back at the end of the list.
    bool perEye;
};

class ForwardShadows
{
public:
    explicit ForwardShadows(RenderLoop& context) : m_Context(context)
    {
        m_Main.receiverBounds.Init();
    }

    // A receiver of the main light's shadows: the first shadowed main light
    // met becomes the main shadowed light; its receivers grow its bounds.
    void AddMainLightReceiver(const AABB& bounds, const ActiveLight& light);
    // A receiver of the shadows of its block's main light and, when the
    // sub-shader's additive pass receives shadows, of its shadowed per-pixel
    // lights.
    void AddNodeReceivers(const AABB& bounds, const ForwardLightsBlock& block,
                          bool forwardAddShadows);
    // Grows the light's record by the bounds, or makes it; a light that is
    // not directional and lies wholly beyond the shadow distance in front of
    // the camera gets none.
    void AddShadowReceiver(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& view,
                           float shadowDistance);
    // Every record's texture, before the list draws.
    void RenderShadowedLights(ShaderGlobalState& state);
    // Renders the record's map, or takes it from the camera's cache.
    void RenderShadowedLight(ShadowedLight& record, ShadowCullData& cullData, bool softAllowed,
                             ShaderGlobalState& state);
    // A directional light's shadows on screen (the camera's state, the
    // receiving and cascade values, the light's colour).
    RenderTexture* CollectScreenShadows(RenderTexture* texture, const ActiveLight& light,
                                        const Matrix4x4f worldToShadow[4], ShadowCullData& cullData,
                                        ShaderGlobalState& state);
    // "_ShadowMapTexture", the first world-to-shadow matrix, a point light's
    // "_LightPositionRange", the fade ("_LightShadowData", "tavix_LightmapFade")
    // and the half-texel offsets "_ShadowOffsets0" to "_ShadowOffsets3".
    void SetupShadowReceiving(const ActiveLight& light, RenderTexture* texture,
                              const Matrix4x4f& worldToShadow, ShaderGlobalState& state);
    // The record of the light with a texture (the main one first), or null.
    const ShadowedLight* FindWithTexture(const ActiveLight* light) const;
    // Gives the per-eye textures back to the pool.
    void ReleasePerEyeTextures();

    const ShadowedLight& GetMain() const { return m_Main; }
    const dynamic_array<ShadowedLight>& GetOthers() const { return m_Others; }

private:
    RenderLoop& m_Context;
    ShadowedLight m_Main{nullptr, nullptr, Matrix4x4f().SetIdentity(), MinMaxAABB(), false};
    dynamic_array<ShadowedLight> m_Others{kMemTempAlloc};
    // The camera's shadow fade values: the shadow distance and the sphere's
    // radius.
    float m_FadeDistance = 0.0f;
    float m_FadeRadius = 0.0f;
};
