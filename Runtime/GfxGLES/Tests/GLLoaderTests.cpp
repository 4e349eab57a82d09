/*
 * Checks which extensions, entry points and enum values GLCalls gives on Mesa's software renderer.
 * The fixture's context stays the same while the level of the layer varies, so differences between
 * layers come from the level or the command line and not from the driver. Many expectations follow
 * Mesa's extension list and could fail on another driver. The last test calls plain translation
 * functions and needs no context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestCommandLine.h"

namespace
{
// A second layer initialised on the fixture's context at another level.
struct OtherLevel
{
    GraphicsCaps caps;
    GLCalls gl;

    // Needs the fixture's context to be current. The detection fills this object's own caps rather
    // than the fixture's, and its console output is captured.
    explicit OtherLevel(int level)
    {
        ConsoleCapture quiet;
        gl.Init(level, level, caps);
    }
};
}  // namespace

using GLLoader = GLESTest;

TEST_F(GLLoader, ExtensionsAreTestedAsSubstrings)
{
    EXPECT_TRUE(gl.HasExtension("GL_KHR_debug"));
    EXPECT_TRUE(gl.HasExtension("EXT_blend_minmax")) << "names without the GL_ prefix match";
    EXPECT_TRUE(gl.HasExtension("GL_OES_texture_half")) << "a prefix of a present name matches";
    EXPECT_FALSE(gl.HasExtension("GL_IMG_texture_compression_pvrtc"));
    // Mesa has GL_EXT_sRGB_write_control but not GL_EXT_sRGB: only the token
    // test tells them apart.
    EXPECT_TRUE(gl.HasExtension("GL_EXT_sRGB"));
    EXPECT_FALSE(gl.HasExtensionToken("GL_EXT_sRGB"));
    EXPECT_TRUE(gl.HasExtensionToken("GL_EXT_sRGB_write_control"));
    EXPECT_TRUE(gl.HasExtensionToken("GL_KHR_debug"));
}

TEST_F(GLLoader, ExtensionListOfES3ContextsComesFromGetStringi)
{
    EngineString list = gl.GetExtensionList();
    ASSERT_FALSE(list.empty());
    // With a space in front of the first name too, a search for a space and a name can match at
    // the start of the list.
    EXPECT_EQ(list[0], ' ');
    EXPECT_NE(list.find(" GL_KHR_debug"), EngineString::npos);
    EXPECT_STREQ(gl.GetDriverString(1), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

TEST_F(GLLoader, VersionOfEachLevel)
{
    // Major version times ten plus the minor one, so 3.2 gives 32.
    EXPECT_EQ(gl.GetVersion(), 32) << "Mesa's llvmpipe gives OpenGL ES 3.2";
    OtherLevel es2(kGLContextLevelES20);
    EXPECT_EQ(es2.gl.GetVersion(), 20) << "level 1 does not query the version";
    // Null although the context itself is ES 3.2: the level decides what is loaded.
    EXPECT_EQ(es2.gl.gl.glGetStringi, nullptr) << "an ES 3.0 entry point";
    EXPECT_EQ(es2.gl.gl.glTexStorage2D != nullptr, true) << "the core name is the last fallback";
    EXPECT_NE(es2.gl.gl.glBindVertexArray, nullptr) << "from GL_OES_vertex_array_object";
}

TEST_F(GLLoader, EntryPointsOfEachLevel)
{
    struct Case
    {
        int level;
        bool memoryBarrier, patchParameter, texImage3D;
    };
    // The memory barrier arrives with the ES 3.1 level and the patch parameter with the AEP level,
    // while 3D textures are there from ES 3.0 on.
    const Case cases[] = {{kGLContextLevelES30, false, false, true},
                          {kGLContextLevelES31, true, false, true},
                          {kGLContextLevelES31AEP, true, true, true},
                          {kGLContextLevelESHighest, true, true, true}};
    for (const Case& c : cases)
    {
        // A fresh layer for each level, so that a pointer loaded for one can't show up in the
        // next. LoadEntryPoints alone fills the table; the detection in Init is not needed.
        GLCalls layer;
        layer.LoadEntryPoints(c.level);
        EXPECT_EQ(layer.gl.glMemoryBarrier != nullptr, c.memoryBarrier) << c.level;
        EXPECT_EQ(layer.gl.glPatchParameteri != nullptr, c.patchParameter) << c.level;
        EXPECT_EQ(layer.gl.glTexImage3D != nullptr, c.texImage3D) << c.level;
        EXPECT_NE(layer.gl.glBindTexture, nullptr);
        EXPECT_EQ(layer.gl.glPolygonMode, nullptr) << "desktop entry points need a desktop level";
    }
}

TEST_F(GLLoader, ExtensionEntryPointsOnlyWithTheirExtension)
{
    // Present on Mesa.
    EXPECT_NE(gl.gl.glDrawElementsInstancedBaseVertex, nullptr);
    EXPECT_NE(gl.gl.glDebugMessageControl, nullptr);
    EXPECT_NE(gl.gl.glLabelObjectEXT, nullptr);
    EXPECT_NE(gl.gl.glBlendBarrier, nullptr);
    EXPECT_NE(gl.gl.glQueryCounter, nullptr) << "from GL_EXT_disjoint_timer_query";
    // Absent on Mesa: EGL would hand out stubs for these names.
    EXPECT_EQ(gl.gl.glResolveMultisampleFramebufferAPPLE, nullptr);
    // A stub would make the pointer non-null, and a null check could no longer tell whether the
    // function is supported.
    EXPECT_EQ(gl.gl.glFramebufferTexture2DMultisampleEXT, nullptr);
    EXPECT_EQ(gl.gl.glAlphaFuncQCOM, nullptr);
    EXPECT_EQ(gl.gl.glPushGroupMarkerEXT, nullptr);
    EXPECT_EQ(gl.gl.glPatchParameteri, nullptr) << "level 2 has no tessellation";
}

TEST_F(GLLoader, NoExtensionsSwitchTurnsEveryExtensionOff)
{
    // Must come before LoadEntryPoints, which has to find the switch on the command line.
    SetTestCommandLine({"Tavix", "-no-extensions"});
    GLCalls layer;
    layer.LoadEntryPoints(kGLContextLevelES20);
    // Names are matched as substrings, so "GL_" would match nearly any list that is not empty.
    bool anyExtension = layer.HasExtension("GL_KHR_debug") || layer.HasExtension("GL_");
    // Put back before the checks, since the command line is shared with the tests that run later.
    SetTestCommandLine({"Tavix"});
    EXPECT_FALSE(anyExtension);
    EXPECT_NE(layer.gl.glBindTexture, nullptr);
    EXPECT_EQ(layer.gl.glDebugMessageControl, nullptr);
    EXPECT_EQ(layer.gl.glLabelObjectEXT, nullptr);
    // VersionOfEachLevel gets this pointer at the same level without the switch, so the null here
    // is the switch's doing.
    EXPECT_EQ(layer.gl.glBindVertexArray, nullptr) << "the ES 2.0 OES form needs its extension";
    EXPECT_EQ(layer.gl.glDrawElementsInstancedBaseVertex, nullptr);
    EXPECT_EQ(layer.gl.glMapBuffer, nullptr);
}

TEST_F(GLLoader, EnumTableOfTheFirstDevice)
{
    const GLEnumTable& enums = gl.Enums();
    // The same numbering as the first argument of GLCalls::BindFramebuffer: 0 draws, 1 reads.
    EXPECT_EQ(enums.FramebufferTarget(0), GLenum(GL_DRAW_FRAMEBUFFER));
    EXPECT_EQ(enums.FramebufferTarget(1), GLenum(GL_READ_FRAMEBUFFER));
    EXPECT_EQ(enums.TextureTarget(kGLTexDim2D), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(enums.TextureTarget(kGLTexDim3D), GLenum(GL_TEXTURE_3D));
    EXPECT_EQ(enums.TextureTarget(kGLTexDimCube), GLenum(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(enums.VertexComponentType(1), GLenum(GL_HALF_FLOAT));
    EXPECT_EQ(enums.VertexComponentType(4), GLenum(GL_UNSIGNED_INT));
    EXPECT_EQ(enums.BufferTarget(kGLBufferParameter), 0x80EEu);
    EXPECT_EQ(enums.BufferTarget(kGLBufferAtomicCounter), GLenum(GL_ATOMIC_COUNTER_BUFFER));
    // OpenGL ES detection turns KHR debug off: the EXT_debug_label types.
    EXPECT_EQ(enums.LabelType(kGLLabelBuffer), 0x9151u);
    EXPECT_EQ(enums.LabelType(kGLLabelProgramPipeline), 0x8A4Fu);
    EXPECT_EQ(enums.LabelType(kGLLabelFramebuffer), GLenum(GL_FRAMEBUFFER));
    // A later device of another level keeps the first device's values.
    OtherLevel es2(kGLContextLevelES20);
    // The OES half-float extension of ES 2.0 uses a value other than GL_HALF_FLOAT, so this type
    // would reveal a table changed for the second level.
    EXPECT_EQ(es2.gl.Enums().VertexComponentType(1), GLenum(GL_HALF_FLOAT));
}

TEST(GLEnums, FixedTranslations)
{
    struct Case
    {
        // Translators share this signature, so one loop can run them all; GLMinFilter takes a
        // second argument and is checked apart.
        uint32_t (*translate)(int);
        int value;
        uint32_t expected;
    };
    // Several rows sit on the edges of a range: blend equations 5 and 20 are invalid while 4 and
    // 21 are valid. A barrier bit without a translation gives 0 and not kGLInvalidEnum, so it adds
    // nothing when bits are combined with OR. Blit mask 3 has two bits set and yields both the
    // colour and the depth bit.
    const Case cases[] = {
        {GLCompareFunction, 0, GL_ALWAYS},
        {GLCompareFunction, 4, GL_LEQUAL},
        {GLCompareFunction, 8, GL_ALWAYS},
        {GLStencilOperation, 7, GL_DECR_WRAP},
        {GLBlendFactor, 9, GL_SRC_ALPHA_SATURATE},
        {GLBlendFactor, 10, GL_ONE_MINUS_SRC_ALPHA},
        {GLBlendEquation, 4, GL_MAX},
        {GLBlendEquation, 5, kGLInvalidEnum},
        {GLBlendEquation, 20, kGLInvalidEnum},
        {GLBlendEquation, 21, GL_MULTIPLY_KHR},
        {GLBlendEquation, 35, GL_HSL_LUMINOSITY_KHR},
        {GLShaderType, kGLShaderFragment, GL_FRAGMENT_SHADER},
        {GLTopology, 2, kGLInvalidEnum},
        {GLTopology, 5, GL_POINTS},
        {GLMagFilter, 2, GL_LINEAR},
        {GLWrapMode, 1, GL_CLAMP_TO_EDGE},
        {GLBlitMask, 3, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
        {GLCapabilityEnum, kGLScissorTest, GL_SCISSOR_TEST},
        {GLCapabilityEnum, kGLAlphaTestQCOM, 0x0BC0},
        {GLMemoryBarrierBit, 12, GL_SHADER_STORAGE_BARRIER_BIT},
        {GLMemoryBarrierBit, 13, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.translate(c.value), c.expected) << c.value;
    // Filter 2 has a minification value only when the flag is true; GLMagFilter above turns the
    // same 2 into GL_LINEAR.
    EXPECT_EQ(GLMinFilter(2, false), kGLInvalidEnum);
    EXPECT_EQ(GLMinFilter(2, true), GLenum(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_STREQ(GLShaderStageName(GLShaderStageFromType(GL_FRAGMENT_SHADER)),
                 "fragment evaluation shader");
    // A GL enum that is no shader type gives the invalid value, cast to int because stages are
    // signed.
    EXPECT_EQ(GLShaderStageFromType(GL_TEXTURE_2D), int(kGLInvalidEnum));
}
