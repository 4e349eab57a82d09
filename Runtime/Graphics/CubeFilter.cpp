/*
 * Renders cube maps one face and mip at a time with cached hidden materials, either mixing two
 * cubes into a third or building a chain of blurred mips. The filter swings between two cubes, so
 * that with distinct textures a blur pass does not read the one it draws into. A finishing call
 * gathers the chain in B and resamples it into A by roughness, while an unfinished one copies B's
 * odd mips back to A for later calls. Material properties are set before DrawCubeFace, which binds
 * the target, applies the pass and draws the quad.
 */
#include "Runtime/Graphics/CubeFilter.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
const Vector3f kFaceCorners[6][4] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

enum
{
    kFilterPoint = 0,
    kFilterTrilinear = 2,
};

PPtr<Material> s_BlendMaterial;
PPtr<Material> s_BlurMaterial;
PPtr<Material> s_CopyMaterial;

struct FilterNames
{
    int mainTex, texel, level, scale, radius, texA, texB, value;
};

const FilterNames& Names()
{
    // Resolved once, on the first call, in the member order of FilterNames: the initialiser is
    // positional, so both lists must change together.
    static const FilterNames names = {
        FastPropertyName::NameToIndex("_MainTex"), FastPropertyName::NameToIndex("_Texel"),
        FastPropertyName::NameToIndex("_Level"),   FastPropertyName::NameToIndex("_Scale"),
        FastPropertyName::NameToIndex("_Radius"),  FastPropertyName::NameToIndex("_TexA"),
        FastPropertyName::NameToIndex("_TexB"),    FastPropertyName::NameToIndex("_value"),
    };
    return names;
}

Shader* FindHiddenShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

Material* GetBlendMaterial()
{
    if (Material* material = s_BlendMaterial)
        return material;
    Shader* shader = FindHiddenShader("Hidden/CubeBlend");
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
    s_BlendMaterial = material;
    return material;
}

// Both or neither: the filter needs the blur and the copy.
bool GetFilterMaterials(Material*& blur, Material*& copy)
{
    blur = s_BlurMaterial;
    copy = s_CopyMaterial;
    // If either handle is null, both materials are made again. On a false return the two outputs
    // may still hold null, so the caller must not use them.
    if (blur != nullptr && copy != nullptr)
        return true;
    Shader* blurShader = FindHiddenShader("Hidden/CubeBlur");
    Shader* copyShader = FindHiddenShader("Hidden/CubeCopy");
    if (blurShader == nullptr || copyShader == nullptr)
        return false;
    blur = Material::CreateMaterial(blurShader, kHideFlagHideAndDontSave);
    copy = Material::CreateMaterial(copyShader, kHideFlagHideAndDontSave);
    s_BlurMaterial = blur;
    s_CopyMaterial = copy;
    return true;
}

int Log2(int width)
{
    int n = 0;
    // Rounds down: 128 gives 7 and 100 gives 6. Widths 0 and 1 both give 0.
    while ((width >> (n + 1)) > 0)
        ++n;
    return n;
}
}  // namespace

const Vector3f* GetCubeFaceCorners(int face)
{
    return kFaceCorners[face];
}

float GetRoughnessMipLevel(int width, int mip)
{
    // Catches the one-texel mip and anything past it. It also keeps width 1 away from the division
    // below, where Log2 would be 0.
    if ((width >> mip) < 2)
        return 7.0f;
    const float step = 1.0f / float(Log2(width));
    const float r = step * float(mip);
    const float x = std::pow(r, 1.5f) * 2.0f * float(width);
    // Finds the power of two at or below x, then adds how far x lies towards the next one. Width
    // 128, mip 3: r = 3/7, x is about 71.8, e stops at 6, and the result is 5 + 7.8/64, about
    // 5.12.
    int e = 8;
    while (e > 0 && float(1 << e) > x)
        --e;
    const float low = float(1 << e);
    return float(e - 1) + (x - low) / (float(1 << (e + 1)) - low);
}

void DrawCubeFace(GfxDevice& device, Material& material, RenderTexture* destination, int mip,
                  int face, float depth)
{
    // The target is bound first, because the clear and the draw below act on whichever face is
    // active.
    RenderTexture::SetActive(destination, mip, face);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.prefersFullClear || caps.hasHiddenSurfaceRemovalGPU)
        device.Clear(kGfxClearColor, ColorRGBA(1.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
    const ChannelAssigns* channels = material.SetPass(0, GetShaderGlobalState());
    const Vector3f* corners = kFaceCorners[face];
    // Corners 0, 3, 2, 1 at (0, 0), (0, 1), (1, 1), (1, 0).
    const int order[4] = {0, 3, 2, 1};
    const float at[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& corner = corners[order[i]];
        // The corner direction serves as the texture coordinate. Interpolated over the quad, it
        // gives each pixel the direction in which the source cube is sampled.
        device.ImmediateTexCoord(0, corner.x, corner.y, corner.z);
        device.ImmediateVertex(at[i][0], at[i][1], depth);
    }
    device.ImmediateEnd();
}

bool CubeBlend(Texture* a, Texture* b, RenderTexture* destination, float factor)
{
    Material* material = GetBlendMaterial();
    if (material == nullptr || destination == nullptr)
        return false;
    const FilterNames& names = Names();
    material->SetTexture(names.texA, a);
    material->SetTexture(names.texB, b);
    material->SetFloat(names.value, std::clamp(factor, 0.0f, 1.0f));
    GfxDevice& device = GetGfxDevice();
    // Taken before the first DrawCubeFace, which loads its own orthographic matrix.
    SavedDeviceMatrices saved(device);
    const int width = destination->GetDataWidth();
    for (int mip = 0; (width >> mip) > 0; ++mip)
        for (int face = 0; face < 6; ++face)
        {
            // Each mip is blended from the same level of both sources. A destination 4 wide has
            // mips 0 to 2, so 18 quads are drawn.
            material->SetFloat(names.level, float(mip));
            DrawCubeFace(device, *material, destination, mip, face, kCubeFilterFirstDepth);
        }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    return true;
}

bool FilterCubeMips(RenderTexture* a, RenderTexture* b, int faceMask, int firstMip, int lastMip,
                    bool final)
{
    Material* blur = nullptr;
    Material* copy = nullptr;
    // Tested before any state is touched, so this failure leaves filter modes and the active
    // target as they were.
    if (a == nullptr || b == nullptr || !GetFilterMaterials(blur, copy))
        return false;
    const FilterNames& names = Names();
    // The chain is read at whole levels, so no mixing between mips is wanted until the roughness
    // resample.
    a->SetFilterMode(kFilterPoint);
    b->SetFilterMode(kFilterPoint);
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved(device);
    // A frame is ended below only if this call began it; a caller's open frame stays open.
    const bool openedFrame = !device.IsInsideFrame();
    if (openedFrame)
        device.BeginFrame();

    float depth = kCubeFilterFirstDepth;
    int lastDrawnSize = 0;
    // Shared by the blur, gather and resample draws, so depth keeps falling through all of them. A
    // complete filter of a 128-wide cube takes 42 + 24 + 42 = 108 draws, the last at 1 -
    // 108/65536.
    auto draw = [&](Material& material, Texture* source, float level, RenderTexture* target,
                    int mip, int face)
    {
        material.SetTexture(names.mainTex, source);
        material.SetFloat(names.level, level);
        DrawCubeFace(device, material, target, mip, face, depth);
        depth -= kCubeFilterDepthStep;
        lastDrawnSize = target->GetDataWidth() >> mip;
    };
    const unsigned first = unsigned(firstMip);
    // As unsigned, a lastMip of -1 becomes the largest value, so no mip counts as past the end.
    const unsigned last = unsigned(lastMip);
    const int width = a->GetDataWidth();

    // The blur chain: odd mips into B from A, even mips into A from B.
    bool lastMipReached = false;
    int size = width >> 1;
    // One over the width of the mip being written, not of the one read: for width 128 it starts at
    // 1/64 and doubles as the size halves.
    float texel = size > 0 ? 1.0f / float(size) : 0.0f;
    for (unsigned i = 1; size > 0; ++i, size >>= 1, texel *= 2.0f)
    {
        if (i > last)
            continue;
        // Each mip is blurred from the one before it. A call starting at an even mip therefore
        // reads mip firstMip - 1 from B, which must still hold it from an earlier call.
        if (i >= first)
            for (int face = 0; face < 6; ++face)
            {
                if ((faceMask & (1 << face)) == 0)
                    continue;
                blur->SetFloat(names.texel, texel);
                blur->SetFloat(names.scale, 1.0f);
                blur->SetFloat(names.radius, 3.0f);
                if (i % 2 == 1)
                    draw(*blur, a, float(i - 1), b, int(i), face);
                else
                    draw(*blur, b, float(i - 1), a, int(i), face);
            }
        // Set even when the mip lies before firstMip and was not drawn. It stays false if lastMip
        // stops the chain before the one-texel mip.
        lastMipReached = size == 1;
    }

    bool succeeded = false;
    const bool hasLastFace = (faceMask & (1 << 5)) != 0;
    if (lastMipReached && final)
    {
        // Gather the chain in B: mips before the first and even mips are in A.
        const int n = Log2(width);
        // B already holds the odd mips drawn in this call. With width 128 and firstMip 4, mips 0
        // to 4 and 6 are copied, and 5 and 7 are in place. Odd mips from earlier calls are found
        // in A because unfinished calls copy them back.
        for (int j = 0; j <= n; ++j)
            if (unsigned(j) < first || j % 2 == 0)
                for (int face = 0; face < 6; ++face)
                    if ((faceMask & (1 << face)) != 0)
                        draw(*copy, a, float(j), b, j, face);
        // Roughness levels are fractional: 5.12 needs a mix of mips 5 and 6.
        b->SetFilterMode(kFilterTrilinear);
        // Resample into A by roughness.
        for (int k = 1; (width >> k) > 0; ++k)
        {
            // Reads come from B because each draw overwrites a mip of A's chain. Starting at mip 1
            // leaves A's sharp level 0 untouched.
            const float level = GetRoughnessMipLevel(width, k);
            for (int face = 0; face < 6; ++face)
                if ((faceMask & (1 << face)) != 0)
                    draw(*copy, b, level, a, k, face);
        }
        succeeded = hasLastFace;
    }
    else if (a != b && (width >> 1) >= 1)
    {
        // Not finished: A gets B's odd mips back.
        for (int k = 1; (width >> k) > 0; k += 2)
            if (first <= unsigned(k) && unsigned(k) <= last)
                for (int face = 0; face < 6; ++face)
                    if ((faceMask & (1 << face)) != 0)
                        draw(*copy, b, float(k), a, k, face);
        succeeded = lastDrawnSize == 1 && hasLastFace;
    }

    RenderTexture::SetActive(nullptr, 0, -1, 0);
    // Without success A stays on point filtering.
    if (succeeded)
        a->SetFilterMode(kFilterTrilinear);
    if (openedFrame)
        device.EndFrame();
    return succeeded;
}

bool FilterProbeMips(ProbeRenderResources& resources, int faceMask, int firstMip, int lastMip,
                     bool final)
{
    RenderTexture* texture = resources.texture;
    if (texture == nullptr || !texture->GetMipMap())
        return false;
    // A null partner is turned down by FilterCubeMips, so it needs no test here.
    return FilterCubeMips(texture, resources.filterPartner, faceMask, firstMip, lastMip, final);
}

void ReleaseCubeFilterMaterials()
{
    s_BlendMaterial = PPtr<Material>();
    s_BlurMaterial = PPtr<Material>();
    s_CopyMaterial = PPtr<Material>();
}
