/*
 * Turns the shadow receivers found while a draw list is built into shadow textures and the shader
 * values that sample them. The Add methods run first and gather records of shadowed lights with
 * the bounds of their receivers; RenderShadowedLights then fills in the textures, and
 * FindWithTexture hands out the finished records. Maps and cascade values go through the camera's
 * cache, so a later call can reuse them. RenderShadowedLights also sets the fade members that
 * SetupShadowReceiving reads, so it must run before that method. ReleasePerEyeTextures comes last,
 * when nothing samples those textures any more.
 */
#include "Runtime/RenderLoops/ForwardShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/RenderLoops/ShadowMaps.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
FastPropertyName s_ReceiverShadowMapTexture;
// The bool exists so that Init runs during static initialisation; the comma expression drops
// Init's result and yields true.
[[maybe_unused]] const bool s_ReceiverNamesQueued =
    (FastPropertyName::Init(&s_ReceiverShadowMapTexture, "_ShadowMapTexture"), true);

// Both the culled light and its component must ask for shadows, and the null check has to come
// before GetShadows.
bool HasShadows(const ActiveLight& light)
{
    return light.shadows != 0 && light.light != nullptr && light.light->GetShadows() != 0;
}

// Four slots and five split distances are copied whatever cascadeCount says; five distances bound
// four cascades.
void StoreCascades(const Matrix4x4f worldToShadow[4], const ShadowCullData& cullData,
                   CameraShadowRecord& record)
{
    for (int i = 0; i < 4; ++i)
    {
        record.worldToShadow[i] = worldToShadow[i];
        record.cascadeSpheres[i] = cullData.cascadeSpheres[i];
    }
    for (int i = 0; i < 5; ++i)
        record.splitDistances[i] = cullData.splitDistances[i];
    record.cascadeCount = cullData.cascadeCount;
}

// Overwrites the shared cull data: on a cache hit no map is rendered, and the cascades of the
// light handled before would otherwise reach SetCascadedShadowShaderParams.
void RestoreCascades(const CameraShadowRecord& record, ShadowCullData& cullData,
                     Matrix4x4f worldToShadow[4])
{
    for (int i = 0; i < 4; ++i)
    {
        worldToShadow[i] = record.worldToShadow[i];
        cullData.cascadeSpheres[i] = record.cascadeSpheres[i];
    }
    for (int i = 0; i < 5; ++i)
        cullData.splitDistances[i] = record.splitDistances[i];
    cullData.cascadeCount = record.cascadeCount;
}
}  // namespace

void ForwardShadows::AddMainLightReceiver(const AABB& bounds, const ActiveLight& light)
{
    // Lights are matched by address here and in the other methods, so the ActiveLight objects must
    // stay in place while their records are in use. A second, different main light is not lost: if
    // it has shadows it goes on to AddShadowReceiver and m_Others.
    if (m_Main.light == nullptr && HasShadows(light))
        m_Main.light = &light;
    if (m_Main.light == &light)
        m_Main.receiverBounds.Encapsulate(bounds);
    else if (HasShadows(light))
        AddShadowReceiver(
            bounds, light, m_Context.viewMatrix,
            m_Context.shadowCullData != nullptr ? m_Context.shadowCullData->shadowDistance : 0.0f);
}

void ForwardShadows::AddNodeReceivers(const AABB& bounds, const ForwardLightsBlock& block,
                                      bool forwardAddShadows)
{
    if (block.mainLight != nullptr)
        AddMainLightReceiver(bounds, *block.mainLight);
    if (!forwardAddShadows)
        return;
    const float shadowDistance =
        m_Context.shadowCullData != nullptr ? m_Context.shadowCullData->shadowDistance : 0.0f;
    for (int i = 0; i < block.pixelLightCount; ++i)
    {
        const ActiveLight& light = *block.GetLights()[i];
        // The main shadowed light has its record in m_Main, so it is kept out of m_Others here.
        if (HasShadows(light) && &light != m_Main.light)
            AddShadowReceiver(bounds, light, m_Context.viewMatrix, shadowDistance);
    }
}

void ForwardShadows::AddShadowReceiver(const AABB& bounds, const ActiveLight& light,
                                       const Matrix4x4f& view, float shadowDistance)
{
    for (ShadowedLight& record : m_Others)
        if (record.light == &light)
        {
            record.receiverBounds.Encapsulate(bounds);
            return;
        }
    if (light.type != kLightDirectional)
    {
        // The view looks down -z: the distance in front is -z.
        const float inFront = -view.MultiplyPoint3(light.light->GetWorldPosition()).z;
        // A light 30 units in front with range 10 and a shadow distance of 15 gives 30 - 10 = 20 >
        // 15 and gets no record. A light behind the camera has a negative inFront and is kept, as
        // its range may still reach into view.
        if (inFront - light.light->GetRange() > shadowDistance)
            return;
    }
    ShadowedLight& record = m_Others.emplace_back_uninitialized();
    // The new element's memory is uninitialised, so the whole struct is assigned before use. Init
    // then empties the bounds, so the first Encapsulate yields just that receiver's box.
    record = ShadowedLight{&light, nullptr, Matrix4x4f().SetIdentity(), MinMaxAABB(), false};
    record.receiverBounds.Init();
    record.receiverBounds.Encapsulate(bounds);
}

void ForwardShadows::RenderShadowedLights(ShaderGlobalState& state)
{
    ShadowCullData* cullData = m_Context.shadowCullData;
    // Returning here leaves new records with null textures, for which FindWithTexture returns
    // null.
    if (cullData == nullptr || cullData->camera == nullptr)
        return;
    ShadowSphere sphere;
    // Has to come before any light is rendered, because CollectScreenShadows reaches
    // SetupShadowReceiving, which reads both fade members.
    GetShadowSphere(*cullData->camera, sphere, m_FadeDistance, m_FadeRadius);
    const bool softAllowed = SoftShadowFilterAllowed();
    if (m_Main.light != nullptr)
        RenderShadowedLight(m_Main, *cullData, softAllowed, state);
    for (ShadowedLight& record : m_Others)
        RenderShadowedLight(record, *cullData, softAllowed, state);
}

void ForwardShadows::RenderShadowedLight(ShadowedLight& record, ShadowCullData& cullData,
                                         bool softAllowed, ShaderGlobalState& state)
{
    Camera& camera = *m_Context.camera;
    const ActiveLight& active = *record.light;
    Light& light = *active.light;
    const bool stereo = camera.GetStereoEnabled();
    SetShadowKeywords(state, active.type, light.GetShadows(), false, softAllowed);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(m_Context.viewMatrix);

    Matrix4x4f worldToShadow[4];
    CameraTempTextureMap* cache = m_Context.tempTextureMap;
    const CameraShadowRecord* cached =
        cache != nullptr ? PerObjectRenderCache::Find(*cache, &light) : nullptr;
    CameraShadowRecord entry;
    RenderTexture* texture = nullptr;
    if (cached != nullptr)
    {
        RestoreCascades(*cached, cullData, worldToShadow);
        // Outside stereo this can already be the screen texture, because the entry is stored with
        // it below.
        texture = static_cast<RenderTexture*>(cached->shadowMap);
    }
    else
    {
        MinMaxAABB bounds = record.receiverBounds;
        // The padding gives flat receivers some thickness: a ground plane at y = 0 becomes a box
        // from -0.01 to 0.01.
        bounds.m_Min -= Vector3f(0.01f, 0.01f, 0.01f);
        bounds.m_Max += Vector3f(0.01f, 0.01f, 0.01f);
        record.receiverBounds = bounds;
        Camera::SavedMatrices saved{};
        if (stereo)
        {
            // In stereo the cached map serves more than one eye, so it is rendered with the cull
            // data's matrices instead of the current eye's. They are put back right after the map
            // is done.
            saved = camera.SaveMatrices();
            camera.SetWorldToCameraMatrix(cullData.worldToCamera);
            camera.SetProjectionMatrix(cullData.projection);
        }
        texture = RenderShadowMap(cullData, active, bounds, state, worldToShadow);
        if (stereo)
            camera.RestoreMatrices(saved);
        entry.shadowMap = texture;
        // Must follow RenderShadowMap, which fills worldToShadow; the array is not initialised
        // before that.
        StoreCascades(worldToShadow, cullData, entry);
    }
    record.texture = texture;
    record.worldToShadow = worldToShadow[0];
    record.perEye = false;

    // A cache hit outside stereo is not collected again, since its texture may be a collected one
    // and not a depth map. In stereo the cache keeps the raw map, and the screen texture is made
    // anew for the eye being drawn.
    if (active.type == kLightDirectional && texture != nullptr &&
        GetGraphicsCaps().supportsScreenSpaceShadows && (cached == nullptr || stereo))
    {
        SetShadowKeywords(state, active.type, light.GetShadows(), true, softAllowed);
        record.texture = CollectScreenShadows(texture, active, worldToShadow, cullData, state);
        // A per-eye texture stays out of the cache entry and is marked for ReleasePerEyeTextures.
        // Otherwise the screen texture replaces the raw map in the entry.
        if (stereo)
            record.perEye = true;
        else
            entry.shadowMap = record.texture;
    }
    else
        SetShadowsOffKeyword(state);
    // A null result is not cached, so a later call tries to render the map again.
    if (cached == nullptr && entry.shadowMap != nullptr && cache != nullptr)
        PerObjectRenderCache::Insert(*cache, entry, &light);
}

RenderTexture* ForwardShadows::CollectScreenShadows(RenderTexture* texture,
                                                    const ActiveLight& light,
                                                    const Matrix4x4f worldToShadow[4],
                                                    ShadowCullData& cullData,
                                                    ShaderGlobalState& state)
{
    Camera& camera = *m_Context.camera;
    // The shadow map may have been rendered just before this, so the camera's own state is applied
    // before the values for the collecting pass are set.
    camera.ApplyRenderingState(state, camera.GetRenderingState(), 0);
    SetupShadowReceiving(light, texture, worldToShadow[0], state);
    SetCascadedShadowShaderParams(worldToShadow, cullData, state);
    light.light->SetupColorAndCookie(1.0f);
    return CollectScreenSpaceShadows(camera, *light.light, texture, light.light->GetShadows(),
                                     state);
}

void ForwardShadows::SetupShadowReceiving(const ActiveLight& light, RenderTexture* texture,
                                          const Matrix4x4f& worldToShadow, ShaderGlobalState& state)
{
    GfxDevice& device = GetGfxDevice();
    device.GetBuiltinMatrix(kShaderMatWorld2Shadow) = worldToShadow;
    state.globalProperties.SetTexture(s_ReceiverShadowMapTexture.index, texture);
    const Light& component = *light.light;
    // Other light types leave the vector as it was. The reciprocal lets a shader scale a distance
    // by multiplying: range 10 gives w = 0.1.
    if (light.type == kLightPoint)
    {
        const Vector3f& p = component.GetWorldPosition();
        device.GetBuiltinVector(kShaderVecLightPositionRange) =
            Vector4f(p.x, p.y, p.z, 1.0f / component.GetRange());
    }
    Vector4f fade;
    CalculateLightShadowFade(*m_Context.camera, fade, component.GetShadowSettings().m_Strength,
                             m_FadeDistance, m_FadeRadius);
    device.GetBuiltinVector(kShaderVecLightmapFade) = fade;
    device.GetBuiltinVector(kShaderVecLightShadowData) = fade;
    // The texture must not be null here. A width of 1024 gives h = 0.5 / 1024, about 0.00049, and
    // the four sign pairs reach the corners of a texel around the sample point.
    const float h = 0.5f / float(texture->GetWidth());
    const float v = 0.5f / float(texture->GetHeight());
    device.GetBuiltinVector(kShaderVecShadowOffsets0) = Vector4f(-h, -v, 0.0f, 0.0f);
    device.GetBuiltinVector(kShaderVecShadowOffsets1) = Vector4f(h, -v, 0.0f, 0.0f);
    device.GetBuiltinVector(kShaderVecShadowOffsets2) = Vector4f(-h, v, 0.0f, 0.0f);
    device.GetBuiltinVector(kShaderVecShadowOffsets3) = Vector4f(h, v, 0.0f, 0.0f);
}

// The result points into this object's own storage, so it should not be held while more receivers
// are added.
const ShadowedLight* ForwardShadows::FindWithTexture(const ActiveLight* light) const
{
    if (light == nullptr)
        return nullptr;
    if (m_Main.light == light)
        return m_Main.texture != nullptr ? &m_Main : nullptr;
    if (!HasShadows(*light))
        return nullptr;
    for (const ShadowedLight& record : m_Others)
        if (record.light == light)
            return record.texture != nullptr ? &record : nullptr;
    return nullptr;
}

void ForwardShadows::ReleasePerEyeTextures()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    auto release = [pool](ShadowedLight& record)
    {
        if (record.perEye && record.texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(record.texture);
        // Clearing the pointer keeps FindWithTexture from handing out a texture that went back to
        // the pool, and makes a second call harmless. Records that are not per eye keep their
        // texture.
        record.texture = record.perEye ? nullptr : record.texture;
    };
    release(m_Main);
    for (ShadowedLight& record : m_Others)
        release(record);
}
