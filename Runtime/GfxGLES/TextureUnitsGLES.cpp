/*
 * BindTexture compares each request with the record of its unit, sends only the calls that differ
 * through GLCalls, and then updates the record. The records hold only while texture bindings
 * change through here; after other changes, Reset makes the next binds go out again.
 */
#include "Runtime/GfxGLES/TextureUnitsGLES.h"

#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"

TextureUnitBindingsGLES::TextureUnitBindingsGLES()
{
    for (TextureUnitGLES& unit : units)
    {
        // ForgetUnit leaves texScaleOffset alone, so it gets its start value here and survives a
        // Reset.
        for (float& value : unit.texScaleOffset)
            value = 0.0f;
        ForgetUnit(unit);
    }
}

// The odd values match no real state, so the next comparison fails and the state is sent.
// kGLSamplerNone is different: it presumes that the unit has no sampler bound.
void TextureUnitBindingsGLES::ForgetUnit(TextureUnitGLES& unit)
{
    for (float& value : unit.texEnvColor)
        value = -1.0f;
    unit.mipBias = 1000000.0f;
    unit.texture = -1;
    unit.samplerKind = kGLSamplerNone;
    unit.colorCombiner = -1;
    unit.alphaCombiner = -1;
    unit.dimension = 0;
}

// The sampler objects are kept and can be used again.
void TextureUnitBindingsGLES::Reset()
{
    for (TextureUnitGLES& unit : units)
        ForgetUnit(unit);
    activeUnit = -1;
    unitsInUse = 0;
}

void TextureUnitBindingsGLES::SetActiveUnit(GLCalls& gl, int unit)
{
    gl.ActiveTextureUnit(unit);
    activeUnit = unit;
}

void TextureUnitBindingsGLES::BindTexture(GLCalls& gl, uint32_t texture, int dimension, int unit,
                                          int samplerKind)
{
    TAVIX_ASSERT(unit >= 0 && unit < kUnitCount);
    TAVIX_ASSERT(samplerKind >= 0 && samplerKind <= kGLSamplerNone);
    TextureUnitGLES& record = units[unit];
    // glBindTexture acts on the active unit, so this switch has to come before the bind.
    if (activeUnit != unit)
        SetActiveUnit(gl, unit);
    if (record.samplerKind != samplerKind && gl.Caps().supportsComputeShaders)
    {
        uint32_t sampler = 0;
        if (samplerKind != kGLSamplerNone)
        {
            if (samplers[samplerKind] == 0)
            {
                bool bilinear = samplerKind == kGLSamplerBilinearClamp ||
                                samplerKind == kGLSamplerBilinearRepeat;
                bool clamp =
                    samplerKind == kGLSamplerPointClamp || samplerKind == kGLSamplerBilinearClamp;
                // Point repeat passes 0, 0 and bilinear clamp 1, 1.
                samplers[samplerKind] = gl.CreateSampler(bilinear ? 1 : 0, clamp ? 1 : 0, 0);
            }
            sampler = samplers[samplerKind];
        }
        gl.BindSampler(unit, sampler);
        record.samplerKind = samplerKind;
    }
    // A unit beyond those in use is bound without comparing. With unitsInUse at 1, binding unit 3
    // raises it to 4.
    if (unit >= unitsInUse)
        unitsInUse = unit + 1;
    else if (record.texture == int32_t(texture))
        return;
    gl.BindTexture(texture, dimension);
    record.texture = int32_t(texture);
    record.dimension = dimension;
}

void TextureUnitBindingsGLES::ReleaseSamplers(GLCalls& gl)
{
    for (uint32_t& sampler : samplers)
        if (sampler != 0)
        {
            gl.DeleteSampler(sampler);
            sampler = 0;
        }
}
