/*
 * Writes the shader values that change from object to object, giving the device and the batch
 * renderer the same ones. Renderers already collected in the batch belong to the old values, so
 * the draw states and ApplyReflectionProbes flush them before writing.
 * SetSHCoefficientsInPropertyBlock and ApplyLODFade do not flush, so a caller that batches must do
 * it first. Each draw state applies a starting value in its constructor, so constructing one can
 * already cause a flush.
 */
#include "Runtime/Graphics/ObjectDrawState.h"

#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
const Vector4f kDefaultLightmapST(1.0f, 1.0f, 0.0f, 0.0f);

// Into the device's built-in vector and the batch's pending values.
void SetPerDrawVector(BatchRenderer& batch, int index, const Vector4f& value)
{
    batch.GetDevice().GetBuiltinVector(index) = value;
    // Kind and index share one integer key, so the index must stay below the kind bits for the OR
    // to keep both intact.
    batch.GetPendingValues().SetVector(
        static_cast<int>(FastPropertyName::kBuiltinVector | static_cast<uint32_t>(index)), value);
}

// Into the device's built-in cube texture and the batch's pending values.
void SetPerDrawCube(BatchRenderer& batch, int index, TextureID texture)
{
    batch.GetDevice().GetBuiltinTexture(index).SetTexture(texture, kTexDimCube, nullptr, nullptr);
    batch.GetPendingValues().SetTexture(
        static_cast<int>(FastPropertyName::kBuiltinTexture | static_cast<uint32_t>(index)),
        kTexDimCube, texture);
}

void FlushCollected(BatchRenderer& batch)
{
    if (batch.HasCollected())
        batch.FlushRenderers();
}

bool HasLightmap(const BaseRenderer& renderer)
{
    // Indices from 0xFFFE up count as no lightmap; one lower index among the two is enough.
    return renderer.GetLightmapIndex(0) < 0xFFFE || renderer.GetLightmapIndex(1) < 0xFFFE;
}
}  // namespace

void ApplyLODFade(GfxDevice& device, ShaderGlobalState& state, float fade)
{
    device.SetLODFade(std::fabs(fade));
    ShaderKeywordSet& keywords = state.globalKeywords;
    // Both keywords go off first, so a fade of 0 leaves neither on and a change of sign cannot
    // leave both on. A fade of -0.25 sends 0.25 and enables only the percentage keyword.
    keywords.Disable(kKeywordLODFadePercentage);
    keywords.Disable(kKeywordLODFadeCrossfade);
    if (fade > 0.0f)
        keywords.Enable(kKeywordLODFadeCrossfade);
    else if (fade < 0.0f)
        keywords.Enable(kKeywordLODFadePercentage);
}

void SetSHCoefficientsInPropertyBlock(BatchRenderer& batch, const float* c)
{
    const int a[3] = {kShaderVecSHAr, kShaderVecSHAg, kShaderVecSHAb};
    for (int k = 0; k < 3; ++k)
    {
        const float* s = c + 9 * k;
        // The term s[6] * (3 * z * z - 1) is split: its constant part is taken from w here, its z
        // * z part goes into the second set of vectors. With s[0] = 1 and s[6] = 0.2, w is 0.8 and
        // the other factor 0.6.
        SetPerDrawVector(batch, a[k], Vector4f(s[3], s[1], s[2], s[0] - s[6]));
    }
    const int b[3] = {kShaderVecSHBr, kShaderVecSHBg, kShaderVecSHBb};
    for (int k = 0; k < 3; ++k)
    {
        const float* s = c + 9 * k;
        SetPerDrawVector(batch, b[k], Vector4f(s[4], s[5], 3.0f * s[6], s[7]));
    }
    SetPerDrawVector(batch, kShaderVecSHC, Vector4f(c[8], c[17], c[26], 1.0f));
}

LightProbeDrawState::LightProbeDrawState(BatchRenderer& batch, void* data)
    : m_Batch(batch), m_Data(data)
{
    ApplyLightProbeSH(m_Coefficients[0]);
}

void LightProbeDrawState::ApplyLightProbeSH(const float* coefficients)
{
    FlushCollected(m_Batch);
    SetSHCoefficientsInPropertyBlock(m_Batch, coefficients);
}

void ApplyReflectionProbes(BatchRenderer& batch, const ReflectionProbeBlock& block)
{
    FlushCollected(batch);
    const struct
    {
        int cube, hdr, boxMin, boxMax, position;
    } slots[2] = {
        {kShaderTexSpecCube0, kShaderVecSpecCube0HDR, kShaderVecSpecCube0BoxMin,
         kShaderVecSpecCube0BoxMax, kShaderVecSpecCube0ProbePosition},
        {kShaderTexSpecCube1, kShaderVecSpecCube1HDR, kShaderVecSpecCube1BoxMin,
         kShaderVecSpecCube1BoxMax, kShaderVecSpecCube1ProbePosition},
    };
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeBlock::Probe& probe = block.probes[i];
        const Vector3f boxMin = probe.boxCenter - probe.boxExtent;
        const Vector3f boxMax = probe.boxCenter + probe.boxExtent;
        SetPerDrawCube(batch, slots[i].cube, probe.texture);
        SetPerDrawVector(batch, slots[i].hdr, probe.hdr);
        // Only the first probe's w carries the weight; the second gets a fixed 1.
        SetPerDrawVector(batch, slots[i].boxMin,
                         Vector4f(boxMin.x, boxMin.y, boxMin.z, i == 0 ? block.blendWeight : 1.0f));
        SetPerDrawVector(batch, slots[i].boxMax, Vector4f(boxMax.x, boxMax.y, boxMax.z, 1.0f));
        SetPerDrawVector(batch, slots[i].position, probe.position);
    }
}

ReflectionProbeDrawState::ReflectionProbeDrawState(BatchRenderer& batch, void* data)
    : m_Data(data), m_Batch(batch)
{
    Apply();
}

LightmapDrawState::LightmapDrawState(BatchRenderer& batch, void* data)
    : m_Batch(batch), m_Data(data)
{
    ApplyDefaultLightmapST();
}

void LightmapDrawState::ApplyDefaultLightmapST()
{
    FlushCollected(m_Batch);
    SetPerDrawVector(m_Batch, kShaderVecLightmapST, kDefaultLightmapST);
    SetPerDrawVector(m_Batch, kShaderVecDynamicLightmapST, kDefaultLightmapST);
    // Lets ApplyLightmapST skip the flush and both writes for a run of objects without lightmaps.
    // Writing these two vectors elsewhere would make the flag stale.
    m_DefaultApplied = true;
}

void LightmapDrawState::ApplyLightmapST(const BaseRenderer& renderer, bool forceDefault)
{
    if (!HasLightmap(renderer) || forceDefault)
    {
        if (!m_DefaultApplied)
            ApplyDefaultLightmapST();
        return;
    }
    // Not compared with the values in place, so every lightmapped renderer flushes the batch.
    FlushCollected(m_Batch);
    SetPerDrawVector(m_Batch, kShaderVecLightmapST, renderer.GetLightmapST(0));
    SetPerDrawVector(m_Batch, kShaderVecDynamicLightmapST, renderer.GetLightmapST(1));
    m_DefaultApplied = false;
}

void ApplyVertexLitLightmapST(const BaseRenderer& renderer, GfxDevice& device, bool forceDefault)
{
    const bool useDefault = !HasLightmap(renderer) || forceDefault;
    device.SetLightmapScaleOffset(useDefault ? kDefaultLightmapST : renderer.GetLightmapST(0));
}
