#pragma once
// The OpenGL ES device's copy of what each texture unit holds, so that
// redundant unit switches, texture binds and sampler binds are skipped.

#include <cstdint>

class GLCalls;

enum GLSamplerKind : int32_t
{
    kGLSamplerPointClamp = 0,
    kGLSamplerBilinearClamp = 1,
    kGLSamplerPointRepeat = 2,
    kGLSamplerBilinearRepeat = 3,
    kGLSamplerNone = 4,  // the texture's own parameters apply
    kGLSamplerKindCount = 4,
};

struct TextureUnitGLES
{
    float texEnvColor[4];
    float texScaleOffset[4];
    float mipBias;
    int32_t texture;  // GL name; -1 none cached
    int32_t samplerKind;
    int32_t colorCombiner;
    int32_t alphaCombiner;
    int32_t dimension;  // 2, 3 or 4; 0 none
};

struct TextureUnitBindingsGLES
{
    enum
    {
        kUnitCount = 32
    };

    TextureUnitGLES units[kUnitCount];
    int activeUnit = -1;  // -1 none cached
    int unitsInUse = 0;
    uint32_t samplers[kGLSamplerKindCount] = {};  // made on first use

    TextureUnitBindingsGLES();

    // Every unit forgotten, no active unit, none in use.
    void Reset();
    void SetActiveUnit(GLCalls& gl, int unit);
    void BindTexture(GLCalls& gl, uint32_t texture, int dimension, int unit, int samplerKind);
    // Deletes the sampler objects made so far.
    void ReleaseSamplers(GLCalls& gl);
    static void ForgetUnit(TextureUnitGLES& unit);
};
