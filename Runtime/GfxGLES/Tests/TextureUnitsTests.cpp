/*
 * Checks the cache that decides whether a texture bind has to reach GL. Each test binds through a
 * TextureUnitBindingsGLES, then compares three things: the state recorded for the unit, the number
 * of GL calls counted at the entry points, and what GL itself reports as bound. A bind is skipped
 * only while the record agrees with GL, so a reset, a deleted texture or a changed sampler kind
 * must each leave the record in a state that leads to the right calls.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/GfxGLES/TextureUnitsGLES.h"

// Level 3: a device with compute shaders, which binds sampler objects.
class TextureUnits : public GLESTest
{
protected:
    TextureUnits() : GLESTest(kEAGLRenderingAPIOpenGLES3, kGLContextLevelES31) {}
};

TEST_F(TextureUnits, RepeatedBindsAreSkipped)
{
    TextureUnitBindingsGLES units;
    uint32_t textures[2];
    glGenTextures(2, textures);
    // The reference stays tied to the counter, so later calls show up in it and assigning 0 starts
    // a new count.
    int& binds = CountCalls<&GLEntryPoints::glBindTexture>(gl.gl);
    int& actives = CountCalls<&GLEntryPoints::glActiveTexture>(gl.gl);
    units.BindTexture(gl, textures[0], kGLTexDim2D, 0, kGLSamplerNone);
    units.BindTexture(gl, textures[0], kGLTexDim2D, 0, kGLSamplerNone);
    EXPECT_EQ(binds, 1);
    units.BindTexture(gl, textures[1], kGLTexDim2D, 3, kGLSamplerNone);
    // The count is the highest unit bound plus one, so binding unit 3 gives 4 although units 1 and
    // 2 were never touched.
    EXPECT_EQ(units.unitsInUse, 4);
    EXPECT_EQ(units.activeUnit, 3);
    EXPECT_EQ(units.units[3].texture, int32_t(textures[1]));
    EXPECT_EQ(units.units[3].dimension, int(kGLTexDim2D));
    EXPECT_EQ(binds, 2);
    EXPECT_EQ(actives, 1) << "unit 0 was active since the reset";

    // After a reset the units in use are none: unit 3 binds again.
    units.Reset();
    // The record and the GL state are reset together; resetting one alone would let the two
    // disagree.
    gl.ResetState(0);
    binds = 0;
    units.BindTexture(gl, textures[1], kGLTexDim2D, 3, kGLSamplerNone);
    EXPECT_EQ(binds, 1);
    GLint bound = 0;
    // GL answers for the active unit, so this also shows that the bind left unit 3 active.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, GLint(textures[1]));
    glDeleteTextures(2, textures);
}

TEST_F(TextureUnits, SamplerKindsUseSamplerObjectsOnComputeDevices)
{
    ASSERT_TRUE(caps->supportsComputeShaders);
    TextureUnitBindingsGLES units;
    uint32_t texture = gl.GenTexture(kGLTexDim2D);
    // Bound once before the counters are installed, so they see only what the change of sampler
    // kind costs.
    units.BindTexture(gl, texture, kGLTexDim2D, 1, kGLSamplerPointClamp);
    int& binds = CountCalls<&GLEntryPoints::glBindTexture>(gl.gl);
    int& samplerBinds = CountCalls<&GLEntryPoints::glBindSampler>(gl.gl);
    units.BindTexture(gl, texture, kGLTexDim2D, 1, kGLSamplerBilinearRepeat);
    // Same texture on the same unit: only the sampler object is exchanged.
    EXPECT_EQ(binds, 0);
    EXPECT_EQ(samplerBinds, 1);
    // The array is indexed by sampler kind and holds the GL name of the sampler made for that
    // kind, 0 while there is none.
    ASSERT_NE(units.samplers[kGLSamplerBilinearRepeat], 0u);
    GLint value = 0;
    glGetSamplerParameteriv(units.samplers[kGLSamplerBilinearRepeat], GL_TEXTURE_MAG_FILTER,
                            &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetSamplerParameteriv(units.samplers[kGLSamplerBilinearRepeat], GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glGetSamplerParameteriv(units.samplers[kGLSamplerPointClamp], GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetIntegerv(GL_SAMPLER_BINDING, &value);
    EXPECT_EQ(value, GLint(units.samplers[kGLSamplerBilinearRepeat]));
    units.BindTexture(gl, texture, kGLTexDim2D, 1, kGLSamplerNone);
    glGetIntegerv(GL_SAMPLER_BINDING, &value);
    EXPECT_EQ(value, 0) << "kind 4 unbinds the sampler";
    units.ReleaseSamplers(gl);
    gl.DeleteTexture(texture);

    // Without compute shaders the kind is never recorded and no sampler is made.
    caps->supportsComputeShaders = false;
    // Fresh bindings, since the first ones have already made samplers. The capability is switched
    // back on at the end of the test.
    TextureUnitBindingsGLES plain;
    plain.BindTexture(gl, 0, kGLTexDim2D, 0, kGLSamplerBilinearClamp);
    EXPECT_EQ(plain.units[0].samplerKind, int(kGLSamplerNone));
    EXPECT_EQ(plain.samplers[kGLSamplerBilinearClamp], 0u);
    caps->supportsComputeShaders = true;
}

TEST_F(TextureUnits, ForgottenUnitsBindAgainEvenToAReusedName)
{
    TextureUnitBindingsGLES units;
    uint32_t texture = gl.GenTexture(kGLTexDim2D);
    units.BindTexture(gl, texture, kGLTexDim2D, 0, kGLSamplerNone);
    units.BindTexture(gl, texture, kGLTexDim2D, 2, kGLSamplerNone);
    // The texture goes away; its name comes back for a new texture.
    uint32_t name = texture;
    // A record is matched by name alone, so every unit holding the name has to be forgotten, here
    // units 0 and 2.
    for (TextureUnitGLES& unit : units.units)
        if (unit.texture == int32_t(name))
            TextureUnitBindingsGLES::ForgetUnit(unit);
    gl.DeleteTexture(texture);
    uint32_t reused = name;  // OpenGL ES binds a name that is free again as a new texture
    // A forgotten unit holds -1 and not 0, because 0 is itself a name that can be bound.
    EXPECT_EQ(units.units[0].texture, -1);
    EXPECT_EQ(units.units[0].mipBias, 1000000.0f);
    EXPECT_EQ(units.units[0].texEnvColor[2], -1.0f);
    int& binds = CountCalls<&GLEntryPoints::glBindTexture>(gl.gl);
    units.BindTexture(gl, reused, kGLTexDim2D, 0, kGLSamplerNone);
    units.BindTexture(gl, reused, kGLTexDim2D, 2, kGLSamplerNone);
    // Had the records been kept, the equal name would have matched on both units and neither bind
    // would have reached GL.
    EXPECT_EQ(binds, 2);
    // A name counts as a texture only once it has been bound, so this confirms that the new binds
    // created the object.
    EXPECT_TRUE(glIsTexture(reused));
    gl.DeleteTexture(reused);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}
