// The cascade values receiving shaders read, and a directional light's
// shadows collected from its map into a screen-sized texture.

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace
{
FastPropertyName s_ShadowMapTexture;
// The comma operator runs Init during static initialization and then yields true, so the constant
// exists just for that side effect. It has to stand below s_ShadowMapTexture, because the objects
// of one source file are initialized in the order they are declared.
[[maybe_unused]] const bool s_CollectNamesQueued =
    (FastPropertyName::Init(&s_ShadowMapTexture, "_ShadowMapTexture"), true);

// Made on first use and kept; made again only when its shader was replaced
// (a shader that was unloaded leaves the material drawing nothing).
PPtr<Material> s_CollectShadowsMaterial;

// Looks the shader up on each call and compares it with the cached material's own, which is how a
// replaced shader is noticed. Returns null when the script mapper or the shader is missing, and
// leaves a cached material as it is.
Material* GetCollectShadowsMaterial()
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader =
        mapper != nullptr ? mapper->FindShader("Hidden/Internal-PrePassCollectShadows") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = s_CollectShadowsMaterial;
    if (material != nullptr && material->GetShader() == shader)
        return material;
    if (material != nullptr)
        DestroySingleObject(material);
    material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
    s_CollectShadowsMaterial = material;
    return material;
}

// Length of the world x axis once taken into shadow space. The small term keeps an all-zero matrix
// from causing a division by zero in the cascade scales.
float FirstColumnLength(const Matrix4x4f& m)
{
    return std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) +
                     m.Get(2, 0) * m.Get(2, 0)) +
           1e-6f;
}
}  // namespace

void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[4],
                                   const ShadowCullData& cullData, ShaderGlobalState& state)
{
    GfxDevice& device = GetGfxDevice();
    const int matrices[4] = {kShaderMatWorld2Shadow, kShaderMatWorld2Shadow1,
                             kShaderMatWorld2Shadow2, kShaderMatWorld2Shadow3};
    const int spheres[4] = {kShaderVecShadowSplitSpheres0, kShaderVecShadowSplitSpheres1,
                            kShaderVecShadowSplitSpheres2, kShaderVecShadowSplitSpheres3};
    for (int i = 0; i < 4; ++i)
    {
        device.GetBuiltinMatrix(matrices[i]) = worldToShadow[i];
        device.GetBuiltinVector(spheres[i]) = cullData.cascadeSpheres[i];
    }
    const float* d = cullData.splitDistances;
    // Five boundaries make four ranges: cascade i runs from d[i] to d[i + 1]. SetupCascades also
    // fills the entries past the last cascade, so all five can be read for any count.
    device.GetBuiltinVector(kShaderVecLightSplitsNear) = Vector4f(d[0], d[1], d[2], d[3]);
    device.GetBuiltinVector(kShaderVecLightSplitsFar) = Vector4f(d[1], d[2], d[3], d[4]);
    const Vector4f* s = cullData.cascadeSpheres;
    // The w of a sphere is already its squared radius. A cascade that got no sphere keeps minus
    // infinity there, and no squared distance lies below that.
    device.GetBuiltinVector(kShaderVecShadowSplitSqRadii) =
        Vector4f(s[0].w, s[1].w, s[2].w, s[3].w);
    const float first = FirstColumnLength(worldToShadow[0]);
    // A first column of length 0.1 in the first matrix against 0.05 in the second gives the second
    // cascade a scale of about 2.
    device.GetBuiltinVector(kShaderVecShadowCascadeScales) = Vector4f(
        1.0f, first / FirstColumnLength(worldToShadow[1]),
        first / FirstColumnLength(worldToShadow[2]), first / FirstColumnLength(worldToShadow[3]));
    if (cullData.cascadeCount < 2)
        state.globalKeywords.Enable(kKeywordShadowsSingleCascade);
    else
        state.globalKeywords.Disable(kKeywordShadowsSingleCascade);
}

// When this returns null the shadow map has not been released and is still the caller's. A
// non-null result is a temporary pool texture that the caller has to give back.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, Light& light, RenderTexture* shadowMap,
                                         int shadowType, ShaderGlobalState& state)
{
    Material* material = GetCollectShadowsMaterial();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (material == nullptr || pool == nullptr)
        return nullptr;
    // The collect pass reads the shadow map itself, so the screen-space keyword stays off while it
    // draws. It goes on at the end, for the receivers that read the collected texture.
    SetShadowKeywords(state, kLightDirectional, shadowType, false, false);
    RenderTexture* screen = pool->GetTempBuffer(-1, -1, kDepthBufferNone, kRTFormatARGB32, 0,
                                                TempRenderTexturePool::kReadWriteDefault, 1);
    if (screen == nullptr)
        return nullptr;
    screen->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(screen, 0, -1, 0);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearColor, ColorRGBA(1.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0);
    LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
    material->SetTexture(s_ShadowMapTexture.index, shadowMap);
    light.GetCommandBuffers().ExecuteEvent(kLightEventBeforeScreenspaceMask, state);

    int subShader = 0;
    if (shadowType == 2 && SoftShadowFilterAllowed() && GetGraphicsCaps().shaderLevel >= 30)
    {
        const Shader* shader = material->GetShader();
        const int filtered =
            shader != nullptr
                ? shader->FindSubShaderWithTagValue(ShaderTagName::Intern("ShadowmapFilter"),
                                                    ShaderTagName::Intern("PCF_5x5"))
                : -1;
        // Sub-shader 0 is the default already, so an index of 0 or a failed search changes
        // nothing.
        if (filtered >= 1)
            subShader = filtered;
    }
    if (const ChannelAssigns* channels = material->SetPass(0, state, subShader))
    {
        const float farPlane = camera.GetFar();
        const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        device.ImmediateBegin(kPrimitiveQuads, channels);
        for (const auto& corner : corners)
        {
            // The normal carries the camera-space point on the far plane behind the corner.
            // Interpolated over the quad, it gives each pixel its own view ray.
            const Vector3f ray =
                camera.ViewportToCameraPoint(Vector3f(corner[0], corner[1], farPlane));
            device.ImmediateNormal(ray.x, ray.y, ray.z);
            device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    // The quad samples the map, so the release has to wait until the quad has been submitted.
    if (!camera.GetStereoEnabled())
        pool->ReleaseTempBuffer(shadowMap);
    SetShadowKeywords(state, kLightDirectional, shadowType, true, true);
    light.GetCommandBuffers().ExecuteEvent(kLightEventAfterScreenspaceMask, state);
    return screen;
}
