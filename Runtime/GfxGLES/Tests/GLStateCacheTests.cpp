/*
 * Checks that the wrapper's cached state and the real context agree, and that requests changing
 * nothing make no GL calls. Tests either dirty the context with raw calls and demand a full reset,
 * or repeat wrapper requests and compare call counters with raw queries. The counters replace
 * entries in `gl.gl`, so they see what the wrapper calls and not the raw `gl...` calls of a test.
 * State is also checked where it is built or reported: stencil and blend objects, clears, object
 * labels and debug messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// Puts state the reset must undo into the context, past the caches.
void DirtyEverything(GLCalls& gl)
{
    // The first two are buffers, the third is a texture.
    GLuint objects[3];
    glGenBuffers(2, objects);
    glBindBuffer(GL_ARRAY_BUFFER, objects[0]);
    glBindBuffer(GL_COPY_READ_BUFFER, objects[1]);
    glGenTextures(1, &objects[2]);
    // Leaves unit 5 active with a texture on it, so the reset must restore the active unit and
    // also clean a unit other than 0.
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, objects[2]);
    GLuint framebuffer, sampler;
    glGenFramebuffers(1, &framebuffer);
    // `GL_FRAMEBUFFER` binds for drawing and reading at once, so both bindings are dirty.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenSamplers(1, &sampler);
    glBindSampler(2, sampler);
    // From here on the values are chosen to differ from those `ExpectResetState` demands. A value
    // that already matched would prove nothing.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_GREATER);
    glFrontFace(GL_CCW);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glStencilFunc(GL_EQUAL, 3, 0x0F);
    glStencilMask(0x01);
    // 4 is GL's own default; the known state uses 1, so that rows of any length can be uploaded
    // without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    (void)gl;
}

// Describes the known state through raw queries, so it does not rely on the wrapper's cache. Some
// values differ from GL's defaults, such as clockwise front faces, culling on and depth writes
// off.
void ExpectResetState()
{
    // Read before the loop, which has to switch units to query them.
    EXPECT_EQ(GetGLInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // OpenGL ES 3.0 guarantees at least 32 combined texture units, so each of these exists.
    for (int unit = 0; unit < 32; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(GetGLInteger(GL_TEXTURE_BINDING_2D), 0) << "unit " << unit;
        EXPECT_EQ(GetGLInteger(GL_SAMPLER_BINDING), 0) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(GetGLInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(GetGLInteger(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(GetGLInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(GetGLInteger(GL_COPY_READ_BUFFER_BINDING), 0);
    EXPECT_EQ(GetGLInteger(GL_COPY_WRITE_BUFFER_BINDING), 0);
    EXPECT_EQ(GetGLInteger(GL_UNIFORM_BUFFER_BINDING), 0);
    EXPECT_EQ(GetGLInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(GetGLInteger(GL_READ_FRAMEBUFFER_BINDING), 0);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_TRUE(glIsEnabled(GL_DITHER));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GetGLInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(GetGLInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(GetGLInteger(GL_DEPTH_FUNC), GL_NEVER);
    // Starts with the opposite of the expected value, so a query that writes nothing fails the
    // check. The colour mask below starts at zero for the same reason.
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    GLboolean colorMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    EXPECT_TRUE(colorMask[0] && colorMask[1] && colorMask[2] && colorMask[3]);
    EXPECT_EQ(GetGLInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(GetGLInteger(GL_BLEND_DST_RGB), GL_ZERO);
    EXPECT_EQ(GetGLInteger(GL_BLEND_SRC_ALPHA), GL_ONE);
    EXPECT_EQ(GetGLInteger(GL_BLEND_DST_ALPHA), GL_ZERO);
    EXPECT_EQ(GetGLInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    for (GLenum face : {GL_STENCIL_FUNC, GL_STENCIL_BACK_FUNC})
        EXPECT_EQ(GetGLInteger(face), GL_ALWAYS);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_REF), 0);
    // Only the low eight bits count, so a mask with all bits set passes whatever width GL reports.
    EXPECT_EQ(GetGLInteger(GL_STENCIL_VALUE_MASK) & 0xFF, 0xFF);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_WRITEMASK) & 0xFF, 0xFF);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_FAIL), GL_KEEP);
    EXPECT_EQ(GetGLInteger(GL_UNPACK_ALIGNMENT), 1);
    for (int i = 0; i < 11; ++i)
    {
        GLint enabled = -1;
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, 0) << "attribute " << i;
    }
}
}  // namespace

using GLStateCache = GLESTest;

TEST_F(GLStateCache, ResetPutsTheContextIntoTheKnownState)
{
    DirtyEverything(gl);
    gl.ResetState(0);
    ExpectResetState();
}

// The wrapper cannot know what other code did to the context in the meantime, so making it current
// must reset the state even when it is current already.
TEST_F(GLStateCache, MakingTheCurrentContextCurrentAgainResets)
{
    DirtyEverything(gl);
    // One reset sets the unpack alignment once, so the number of these calls is the number of
    // resets.
    int& resets = CountCalls<&GLEntryPoints::glPixelStorei>(gl.gl);
    contexts->MakeCurrent(gl, GLContextSet::kMasterKey);
    EXPECT_EQ(resets, 1);
    ExpectResetState();
}

// Sends the same seven requests three times. Each counter must show the one call that was needed,
// or none where the reset already left the wanted state.
TEST_F(GLStateCache, RedundantRequestsMakeNoCalls)
{
    int& binds = CountCalls<&GLEntryPoints::glBindTexture>(gl.gl);
    int& units = CountCalls<&GLEntryPoints::glActiveTexture>(gl.gl);
    int& enables = CountCalls<&GLEntryPoints::glEnable>(gl.gl);
    int& buffers = CountCalls<&GLEntryPoints::glBindBuffer>(gl.gl);
    int& programs = CountCalls<&GLEntryPoints::glUseProgram>(gl.gl);
    int& framebuffers = CountCalls<&GLEntryPoints::glBindFramebuffer>(gl.gl);
    int& culls = CountCalls<&GLEntryPoints::glCullFace>(gl.gl);
    GLuint texture = gl.GenTexture(kGLTexDim2D);
    GLuint buffer = gl.CreateBuffer(kGLBufferArray, 16, nullptr, GL_STATIC_DRAW);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Creating the buffer makes bind calls of its own, so the count restarts here.
    buffers = 0;
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        gl.BindTextureUnit(3, texture, kGLTexDim2D);
        gl.BindTexture(texture, kGLTexDim3D);  // only the name is compared
        gl.Enable(kGLBlend);
        gl.BindElementBuffer(buffer);
        gl.UseProgram(0, false);
        gl.BindFramebuffer(0, framebuffer);
        gl.SetCullMode(kCullBack);
    }
    // The first request of round one selects unit 3 and binds the texture. The 3D request with the
    // same name has to be dropped: GL would reject it, as the texture is already 2D.
    EXPECT_EQ(binds, 1);
    EXPECT_EQ(units, 1);
    EXPECT_EQ(enables, 1);
    EXPECT_EQ(buffers, 1);
    EXPECT_EQ(programs, 0) << "program 0 is in use since the reset";
    EXPECT_EQ(framebuffers, 1);
    EXPECT_EQ(culls, 0) << "back-face culling is on since the reset";
    EXPECT_EQ(GetGLInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    EXPECT_EQ(GetGLInteger(GL_TEXTURE_BINDING_2D), GLint(texture));
    EXPECT_EQ(GetGLInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), GLint(buffer));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // Off disables culling without touching the face. Front then needs both a `glCullFace` call
    // and culling enabled again, which the next three checks confirm.
    gl.SetCullMode(kCullOff);
    gl.SetCullMode(kCullFront);
    EXPECT_EQ(culls, 1);
    EXPECT_EQ(GetGLInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Unbound first, so the delete below does not concern a framebuffer in use.
    gl.BindFramebuffer(0, 0);
    gl.DeleteBuffer(buffer);
    gl.DeleteTexture(texture);
    gl.DeleteFramebuffer(framebuffer);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

// Attribute pointers and their enable flags are tracked separately, so each is set only when it
// differs.
TEST_F(GLStateCache, VertexAttributesSetOnlyWhatChanged)
{
    int& pointers = CountCalls<&GLEntryPoints::glVertexAttribPointer>(gl.gl);
    int& integerPointers = CountCalls<&GLEntryPoints::glVertexAttribIPointer>(gl.gl);
    int& enables = CountCalls<&GLEntryPoints::glEnableVertexAttribArray>(gl.gl);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    // Attribute state belongs to the bound vertex array, so the test works on one of its own.
    gl.BindVertexArray(vertexArray);
    GLuint buffer = gl.CreateBuffer(kGLBufferArray, 64, nullptr, GL_STATIC_DRAW);
    // The arguments are attribute, buffer, kind, component count, type, stride and offset. Each of
    // the first two attributes is set twice, and the repeat must be free.
    gl.SetVertexAttrib(0, buffer, kGLAttribFloat, 3, 0, 16, 0);
    gl.SetVertexAttrib(0, buffer, kGLAttribFloat, 3, 0, 16, 0);
    gl.SetVertexAttrib(1, buffer, kGLAttribNormalized, 4, 2, 16, 12);
    gl.SetVertexAttrib(1, buffer, kGLAttribNormalized, 4, 2, 16, 12);
    gl.SetVertexAttrib(2, buffer, kGLAttribInteger, 1, 4, 16, 12);
    // Attributes 0 and 1 use the float pointer call, 1 with normalisation. Attribute 2 keeps
    // integers and needs the separate integer call. All three are enabled once.
    EXPECT_EQ(pointers, 2);
    EXPECT_EQ(integerPointers, 1);
    EXPECT_EQ(enables, 3);

    GLint normalized = -1, type = 0, size = 0;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    EXPECT_EQ(normalized, GL_TRUE);
    // Type 2 was requested for attribute 1 and arrives as unsigned bytes.
    EXPECT_EQ(type, GL_UNSIGNED_BYTE);
    EXPECT_EQ(size, 4);
    GLint integer = 0;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
    EXPECT_EQ(integer, GL_TRUE);

    gl.DisableVertexAttrib(1);
    // Disabling twice is harmless: the attribute stays off and its pointer is kept.
    gl.DisableVertexAttrib(1);
    GLint enabled = -1;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    // Enabled again: the pointer was kept, so only the enable is issued.
    gl.SetVertexAttrib(1, buffer, kGLAttribNormalized, 4, 2, 16, 12);
    EXPECT_EQ(enables, 4);
    EXPECT_EQ(pointers, 2);

    gl.BindVertexArray(0);
    gl.DeleteVertexArray(vertexArray);
    gl.DeleteBuffer(buffer);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

TEST_F(GLStateCache, DisablingAllButSomeAttributesCallsOnlyForEnabledOnes)
{
    int& disables = CountCalls<&GLEntryPoints::glDisableVertexAttribArray>(gl.gl);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    gl.BindVertexArray(vertexArray);
    GLuint buffer = gl.CreateBuffer(kGLBufferArray, 64, nullptr, GL_STATIC_DRAW);
    // Enables 0, 1, 2, 4 and 7, leaving gaps at 3 and 5 that must not cause calls.
    for (int attribute : {0, 1, 2, 4, 7})
        gl.SetVertexAttrib(attribute, buffer, kGLAttribFloat, 3, 0, 16, 0);

    // Attribute 0 is never disabled, and 7 lies past the count.
    gl.DisableVertexAttribsExcept(1u << 2, 6);
    // The mask keeps attribute 2 and the count 6 limits the range to 0 to 5. Of the enabled ones
    // just 1 and 4 remain to be turned off, hence two calls.
    EXPECT_EQ(disables, 2);
    for (GLuint attribute = 0; attribute < 8; ++attribute)
    {
        GLint enabled = -1;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        const bool expected = attribute == 0 || attribute == 2 || attribute == 7;
        EXPECT_EQ(enabled != 0, expected) << "attribute " << attribute;
    }
    // Nothing in range is left to disable, so the count stays at 2.
    gl.DisableVertexAttribsExcept(1u << 2, 6);
    EXPECT_EQ(disables, 2);

    gl.BindVertexArray(0);
    gl.DeleteVertexArray(vertexArray);
    gl.DeleteBuffer(buffer);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

TEST_F(GLStateCache, FramebufferBindingsFollowTheTargets)
{
    GLuint framebuffers[2];
    glGenFramebuffers(2, framebuffers);
    // Index 1 is the read target and index 0 the draw target.
    gl.BindFramebuffer(1, framebuffers[0]);
    EXPECT_EQ(gl.GetFramebufferBinding(1), framebuffers[0]);
    EXPECT_EQ(gl.GetFramebufferBinding(0), 0u) << "separate read and draw targets";
    EXPECT_EQ(GetGLInteger(GL_READ_FRAMEBUFFER_BINDING), GLint(framebuffers[0]));

    // Without separate targets one binding serves both.
    caps->gles.separateReadDrawFramebuffers = false;
    // Asked for reading only, yet the draw binding follows, both in the cache and in GL.
    gl.BindFramebuffer(1, framebuffers[1]);
    EXPECT_EQ(gl.GetFramebufferBinding(0), framebuffers[1]);
    EXPECT_EQ(GetGLInteger(GL_DRAW_FRAMEBUFFER_BINDING), GLint(framebuffers[1]));
    caps->gles.separateReadDrawFramebuffers = true;

    // Deleting a framebuffer bound for reading only resets the read binding.
    gl.BindFramebuffer(0, framebuffers[1]);
    // Two different framebuffers are bound now, so the delete shows whether it touches the wrong
    // binding.
    gl.BindFramebuffer(1, framebuffers[0]);
    gl.DeleteFramebuffer(framebuffers[0]);
    EXPECT_EQ(framebuffers[0], kGLInvalidName);
    EXPECT_EQ(gl.GetFramebufferBinding(1), 0u);
    EXPECT_EQ(gl.GetFramebufferBinding(0), framebuffers[1]);
    EXPECT_EQ(GetGLInteger(GL_READ_FRAMEBUFFER_BINDING), 0);
    gl.DeleteFramebuffer(framebuffers[1]);
    // The second framebuffer was bound for drawing, and deleting it brings that binding back to 0.
    EXPECT_EQ(GetGLInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
}

TEST_F(GLStateCache, StencilStateIsAppliedPerFace)
{
    GfxStencilState descriptor;
    // Front and back get different functions and operations, and the two masks share no bits, so a
    // mix-up shows in the queries.
    descriptor.stencilEnable = 1;
    descriptor.readMask = 0x0F;
    descriptor.writeMask = 0xF0;
    descriptor.stencilFuncFront = kFuncEqual;
    descriptor.stencilPassOpFront = kStencilOpReplace;
    descriptor.stencilFailOpFront = kStencilOpInvert;
    descriptor.stencilZFailOpFront = kStencilOpIncrWrap;
    descriptor.stencilFuncBack = kFuncNotEqual;
    descriptor.stencilPassOpBack = kStencilOpZero;
    GLDepthStencilState state = MakeGLDepthStencilState(descriptor);
    // GL reads the reference back clamped to the stencil bits of the target.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Has eight stencil bits, enough to read 7 back unchanged.
    GLuint depthStencil = gl.CreateRenderbuffer(1, GL_DEPTH24_STENCIL8, 4, 4);
    gl.BindFramebuffer(0, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil);
    int& functions = CountCalls<&GLEntryPoints::glStencilFuncSeparate>(gl.gl);
    gl.SetStencilState(&state, 7);
    gl.SetStencilState(&state, 7);
    // One application makes two calls, one per face. The identical second request adds none.
    EXPECT_EQ(functions, 2);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(GetGLInteger(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_REF), 7);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_VALUE_MASK), 0x0F);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_FAIL), GL_INVERT);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR_WRAP);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_BACK_FUNC), GL_NOTEQUAL);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_ZERO);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_WRITEMASK), 0xF0);
    // Same state object, other reference. The reference is passed with the function, so both faces
    // are set again and the count goes from 2 to 4.
    gl.SetStencilState(&state, 8);
    EXPECT_EQ(functions, 4) << "a new reference applies the state again";
    gl.DeleteFramebuffer(framebuffer);
    gl.DeleteRenderbuffer(depthStencil);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

// Needs no GL context, as it only converts a descriptor, hence no fixture.
TEST(GLStateObjects, BlendEquationClass)
{
    struct Case
    {
        uint8_t colorOp, alphaOp;
        uint16_t equationClass;
    };
    // Operations 0 to 2 give class 0, 3 and 4 give 1, and 21, 25, 30 and 35 give 2. The classes of
    // colour and alpha combine: 4 with 30 gives 1 and 2, so 3. The pairs are tried in both
    // positions, since either operation can raise the class.
    const Case cases[] = {{0, 0, 0},  {1, 2, 0},  {3, 0, 1},  {0, 4, 1},
                          {21, 0, 2}, {0, 35, 2}, {4, 30, 3}, {25, 3, 3}};
    for (const Case& c : cases)
    {
        GfxBlendState descriptor;
        descriptor.blendOp = BlendOp(c.colorOp);
        descriptor.blendOpAlpha = BlendOp(c.alphaOp);
        descriptor.srcBlend = kBlendSrcAlpha;
        descriptor.dstBlend = kBlendOneMinusSrcAlpha;
        GLBlendState state = MakeGLBlendState(descriptor);
        EXPECT_EQ(state.equationClass, c.equationClass)
            << int(c.colorOp) << " / " << int(c.alphaOp);
        EXPECT_EQ(state.srcColor, GL_SRC_ALPHA);
        EXPECT_EQ(state.dstColor, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(state.colorEquation, GLBlendEquation(c.colorOp));
        // The state carries the first 12 bytes of its descriptor, compared here byte by byte.
        EXPECT_EQ(memcmp(state.descriptor, &descriptor, 12), 0);
    }
}

TEST_F(GLStateCache, ClearSetsOnlyTheValuesOfItsBits)
{
    int& colors = CountCalls<&GLEntryPoints::glClearColor>(gl.gl);
    int& stencils = CountCalls<&GLEntryPoints::glClearStencil>(gl.gl);
    int& depths = CountCalls<&GLEntryPoints::glClearDepthf>(gl.gl);
    const float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    GLuint renderbuffer = gl.CreateRenderbuffer(1, GL_RGBA8, 4, 4);
    gl.BindFramebuffer(0, framebuffer);
    // Bound for reading as well, because `ReadPixel` takes its pixel from the read framebuffer.
    gl.BindFramebuffer(1, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffer);
    // Passes a colour and a stencil value along with the depth bit alone, and neither may reach
    // GL. The framebuffer has no depth buffer, which is no error, and the clear value can still be
    // queried.
    gl.Clear(GL_DEPTH_BUFFER_BIT, color, 3, 0.5f);
    EXPECT_EQ(colors, 0);
    EXPECT_EQ(stencils, 0);
    EXPECT_EQ(depths, 1);
    GLfloat clearDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(clearDepth, 0.5f);

    // A colour clear of the render target, read back.
    gl.Clear(GL_COLOR_BUFFER_BIT, color, 0, 1.0f);
    EXPECT_EQ(colors, 1);
    // Opaque green, with red in the highest byte and alpha in the lowest.
    EXPECT_EQ(ReadPixel(2, 2), 0x00FF00FFu);
    gl.DeleteFramebuffer(framebuffer);
    gl.DeleteRenderbuffer(renderbuffer);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

TEST_F(GLStateCache, ObjectLabelsGoThroughTheLabelExtension)
{
    ASSERT_TRUE(caps->gles.supportsDebugLabel);
    uint32_t texture = gl.GenTexture(kGLTexDim2D);
    // A generated name becomes a texture object when first bound, and only an object can carry a
    // label.
    gl.BindTextureUnit(0, texture, kGLTexDim2D);
    int& extLabels = CountCalls<&GLEntryPoints::glLabelObjectEXT>(gl.gl);
    gl.SetObjectLabel(kGLLabelTexture, texture, 0, "Atlas");
    EXPECT_EQ(extLabels, 1) << "OpenGL ES detection leaves KHR debug off";
    char label[16] = {};
    int length = 0;
    gl.GetObjectLabel(kGLLabelTexture, texture, sizeof(label), &length, label);
    EXPECT_STREQ(label, "Atlas");
    // The length leaves out the terminating null: "Atlas" has five characters.
    EXPECT_EQ(length, 5);
    gl.DeleteTexture(texture);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

TEST_F(GLStateCache, DebugOutputPrintsGLMessages)
{
    // Both flags are set before the call that turns debug output on, as this test provides them
    // itself.
    caps->gles.supportsKHRDebug = caps->gles.debugOutputEnabled = true;
    gl.EnableDebugOutput();
    // Synchronous output delivers a message before the call that caused it returns, so the console
    // text is complete when it is read.
    EXPECT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
    ConsoleCapture console;
    gl.gl.glBindTexture(GL_TEXTURE_2D, 0);  // fine: no message
    gl.gl.glEnable(0x1234);                 // not a capability: an API error
    // Reading the error also clears it, so the deliberate mistake does not linger in the context.
    EXPECT_EQ(Error(), GLenum(GL_INVALID_ENUM));
    gl.InsertDebugMarker("frame 1");  // markers are of a type turned off
    // The callback is removed before output is switched off, so the messages read below are all
    // that the calls above produced.
    gl.gl.glDebugMessageCallback(nullptr, nullptr);
    gl.Disable(kGLDebugOutput);
    gl.Disable(kGLDebugOutputSynchronous);
    std::vector<std::string> texts = console.Texts();
    // Exactly one message: the valid bind and the marker left nothing behind.
    ASSERT_EQ(texts.size(), 1u);
    // `rfind` at position 0 tests for a prefix. The rest is the driver's own number and wording
    // and is not compared.
    EXPECT_EQ(texts[0].rfind("OPENGL DEBUG: OpenGL: error(high) ", 0), 0u) << texts[0];
}

// Calls the callback directly with chosen values, so no context or driver is involved and the full
// text can be compared.
TEST(GLDebugOutput, MessageWords)
{
    ConsoleCapture console;
    GLDebugMessageCallback(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_PERFORMANCE, 7,
                           GL_DEBUG_SEVERITY_MEDIUM, -1, "slow", nullptr);
    GLDebugMessageCallback(GL_DEBUG_SOURCE_WINDOW_SYSTEM, GL_DEBUG_TYPE_POP_GROUP, 8,
                           GL_DEBUG_SEVERITY_NOTIFICATION, -1, "pop", nullptr);
    // None of these three values is a debug source, type or severity, so each word falls back to
    // "unknown" and the message is still printed.
    GLDebugMessageCallback(0x1111, 0x2222, 9, 0x3333, -1, "odd", nullptr);
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{
                                   "OPENGL DEBUG: Shader Compiler: performance(medium) 7: slow\n",
                                   "OPENGL DEBUG: Windows: pop group(notification) 8: pop\n",
                                   "OPENGL DEBUG: unknown: unknown(unknown) 9: odd\n"}));
}
