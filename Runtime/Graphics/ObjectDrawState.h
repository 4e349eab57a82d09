#pragma once
// Per-object values the render loops apply between draws: the LOD cross-fade,
// light-probe lighting, reflection probes, lightmap scale and offset. Each value goes to the
// device's built-in shader value and to the batch renderer's pending values;
// a state object first draws what the batch renderer has collected.

#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class BaseRenderer;
class BatchRenderer;
class GfxDevice;
struct ShaderGlobalState;

// "tavix_LODFade" from |fade|; the global keyword "LOD_FADE_CROSSFADE" for a
// positive fade, "LOD_FADE_PERCENTAGE" for a negative one.
void ApplyLODFade(GfxDevice& device, ShaderGlobalState& state, float fade);

// Spherical harmonics L2: nine coefficients for each of red, green and blue.
enum
{
    kSHCoefficientCount = 27
};

// The seven "tavix_SH*" vectors of the coefficients.
void SetSHCoefficientsInPropertyBlock(BatchRenderer& batch, const float* coefficients);

class LightProbeDrawState
{
public:
    // Applies zero lighting.
    LightProbeDrawState(BatchRenderer& batch, void* data);
    void ApplyLightProbeSH(const float* coefficients);
    void* GetData() const { return m_Data; }

private:
    BatchRenderer& m_Batch;
    void* m_Data;
    float m_Coefficients[2][kSHCoefficientCount] = {};
};

// The two reflection probes that light an object, and how much of the first.
struct ReflectionProbeBlock
{
    struct Probe
    {
        Vector3f boxCenter;
        Vector3f boxExtent;
        TextureID texture;
        Vector4f hdr;  // decode values of the cube's colours
        Vector4f position;
    };
    Probe probes[2];
    float blendWeight;
};

// "tavix_SpecCube0" and "tavix_SpecCube1" with their decode values, box
// corners and positions; probe 0's box minimum carries the blend weight.
void ApplyReflectionProbes(BatchRenderer& batch, const ReflectionProbeBlock& block);

class ReflectionProbeDrawState
{
public:
    // Applies an all-zero block.
    ReflectionProbeDrawState(BatchRenderer& batch, void* data);
    ReflectionProbeBlock& GetBlock() { return m_Block; }
    void Apply() { ApplyReflectionProbes(m_Batch, m_Block); }
    void* GetData() const { return m_Data; }

private:
    ReflectionProbeBlock m_Block{};
    void* m_Data;
    BatchRenderer& m_Batch;
};

class LightmapDrawState
{
public:
    // Applies the defaults.
    LightmapDrawState(BatchRenderer& batch, void* data);
    // (1, 1, 0, 0) for both lightmaps.
    void ApplyDefaultLightmapST();
    // The defaults when the renderer has no lightmap or force is set (not
    // sent again while in place), else the renderer's values.
    void ApplyLightmapST(const BaseRenderer& renderer, bool forceDefault);
    void* GetData() const { return m_Data; }

private:
    BatchRenderer& m_Batch;
    void* m_Data;
    bool m_DefaultApplied = false;
};

// The vertex-lit loop's lightmap scale and offset, on the device only.
void ApplyVertexLitLightmapST(const BaseRenderer& renderer, GfxDevice& device, bool forceDefault);
