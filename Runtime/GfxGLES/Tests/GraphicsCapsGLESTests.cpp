/*
 * Checks what InitGLESCaps detects and how GLContextSet keeps its per-context records. Some tests
 * compare the fixture's ready `caps` with the values expected of Mesa's software renderer. Others
 * put GLAnswers between the layer and GL, run InitGLESCaps again into a local GraphicsCaps and
 * compare the outcome case by case. Those tests share the static maps of GLAnswers and the global
 * gActiveGLESCaps, so each round puts the real entry points back, and each such test ends by
 * pointing the global at the fixture's record again. The OpenGL ES 2.0 test is registered by hand,
 * since it needs a process started with a Mesa override.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxGLES/GraphicsCapsGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// Texture formats that Mesa's OpenGL ES 3 context samples natively.
const std::vector<int> kMesaES3TextureFormats = {0,  1,  3,  4,  7,  10, 11, 12, 13, 15, 16, 17,
                                                 18, 19, 20, 34, 41, 42, 43, 44, 45, 46, 47, 48,
                                                 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
// On OpenGL ES 2.0: no ETC2/EAC (level 1), BGRA without texture storage.
const std::vector<int> kMesaES2TextureFormats = {0,  1,  3,  4,  7,  10, 11, 12, 13, 14,
                                                 15, 16, 17, 18, 19, 20, 34, 48, 49, 50,
                                                 51, 52, 53, 54, 55, 56, 57, 58, 59};

// Turns a table of flags into the ascending list of the indices that are set, so that a failed
// comparison prints format numbers. With a count of 3, {true, false, true} gives {0, 2}. The table
// must hold at least `count` entries.
std::vector<int> Supported(const bool* table, int count)
{
    std::vector<int> formats;
    for (int f = 0; f < count; ++f)
        if (table[f])
            formats.push_back(f);
    return formats;
}

// Replaces the texts and integers that GL answers; the rest go to GL.
struct GLAnswers
{
    // Static, like the maps below, because GL's entry points are plain function pointers and carry
    // no object to keep state in.
    static inline PFNGLGETSTRINGPROC realString = nullptr;
    static inline PFNGLGETINTEGERVPROC realInteger = nullptr;
    // String() hands out pointers into these texts, so an entry must stay unchanged for as long as
    // a caller may still read its answer.
    static inline std::map<GLenum, std::string> strings;
    static inline std::map<GLenum, GLint> integers;

    static const GLubyte* GL_APIENTRY String(GLenum name)
    {
        auto found = strings.find(name);
        // A name without a replacement gets the driver's own answer, so a case lists only what it
        // wants to change.
        if (found == strings.end())
            return realString(name);
        return reinterpret_cast<const GLubyte*>(found->second.c_str());
    }
    static void GL_APIENTRY Integer(GLenum name, GLint* value)
    {
        // GL writes first and the replacement then overwrites the first value. A query that
        // returns several values therefore keeps the driver's others.
        realInteger(name, value);
        auto found = integers.find(name);
        if (found != integers.end())
            *value = found->second;
    }
    // Expects `gl` to hold the real entry points. Installing twice without restoring would save
    // String and Integer as the "real" functions, and a name without a replacement would then call
    // itself without end.
    static void Install(GLEntryPoints& gl)
    {
        // Drops the answers of the previous case; the maps outlive both the case and the test.
        strings.clear();
        integers.clear();
        realString = gl.glGetString;
        realInteger = gl.glGetIntegerv;
        gl.glGetString = &String;
        gl.glGetIntegerv = &Integer;
    }
};
}  // namespace

using GLESCaps = GLESTest;

TEST_F(GLESCaps, DetectedOnMesaES3Context)
{
    const GraphicsCaps& c = *caps;
    const GraphicsCapsGLES& g = c.gles;
    EXPECT_EQ(g.contextLevel, 2);
    // Major and minor version in one number: 3 * 10 + 2 = 32.
    EXPECT_EQ(g.glMajorVersion * 10 + g.glMinorVersion, 32);
    EXPECT_EQ(c.shaderLevel, 40);
    EXPECT_EQ(g.glslVersion, 300);
    ASSERT_EQ(g.shaderTagCount, 1);
    EXPECT_STREQ(g.shaderTags[0], "gles3 ");
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with"; the
    // version of the renderer after it may vary.
    EXPECT_EQ(c.deviceName.rfind("llvmpipe", 0), 0u) << c.deviceName.c_str();
    EXPECT_EQ(c.deviceVersion, c.apiVersionText);
    EXPECT_EQ(c.driverText.rfind("Mesa ", 0), 0u) << c.driverText.c_str();
    // These flags hold although the renderer is llvmpipe: they do not come from the renderer's
    // name, unlike isAdreno in the test of the GPU families below.
    EXPECT_TRUE(g.isPowerVR && c.isPowerVRGPU && g.usesPowerVRPaths && g.powerVROrMali);
    EXPECT_FALSE(g.isAdreno || g.isMali || g.isIntel);

    EXPECT_EQ(c.maxTextureUnits, 32) << "192 units, clamped";
    EXPECT_EQ(c.maxTextureImageUnits, 32);
    EXPECT_EQ(g.maxVertexAttribs, 11) << "16 attributes, capped";
    EXPECT_TRUE(c.supportsMultisampling);
    EXPECT_EQ(g.maxSamples, 4);
    EXPECT_EQ(c.maxColorAttachments, 8);
    EXPECT_EQ(g.maxUniformBufferBindings, 64);
    EXPECT_EQ(g.maxTransformFeedbackBuffers, 1);
    EXPECT_EQ(c.maxAnisotropy, 16);
    EXPECT_EQ(c.maxTextureSize, 16384);

    EXPECT_FALSE(c.supportsComputeShaders) << "level 2 is OpenGL ES 3.0";
    EXPECT_FALSE(g.usesVertexArrayObjects);
    EXPECT_FALSE(g.supportsKHRDebug || g.debugOutputEnabled);
    EXPECT_FALSE(g.supportsAppleMultisample || g.supportsMultisampledRenderToTextureExt);
    EXPECT_FALSE(c.supportsMultisampledRenderToTexture);
    EXPECT_FALSE(g.supportsPolygonMode);
    // Compared with the driver's own count instead of a fixed value, because the answer depends on
    // how Mesa is set up on the machine.
    EXPECT_EQ(g.supportsProgramBinary, GetGLInteger(GL_NUM_PROGRAM_BINARY_FORMATS) > 0)
        << "Mesa offers binary formats only with its shader cache on";
    // The braces make an initializer_list<bool>, so a new entry has to be a bool as well; an int
    // field among them would not compile.
    for (bool flag : {c.supportsInstancing,
                      g.supportsBaseVertex,
                      g.supportsSRGB,
                      c.supports3DTextures,
                      g.supportsTextureStorage,
                      g.supportsSamplerObjects,
                      g.separateReadDrawFramebuffers,
                      g.supportsCopyBuffer,
                      g.supportsUniformBuffers,
                      c.supportsTransformFeedback,
                      g.supportsBlitFramebuffer,
                      g.supportsInvalidateFramebuffer,
                      g.supportsDrawBuffers,
                      c.supportsBlendMinMax,
                      c.supportsAdvancedBlend,
                      c.supportsAdvancedBlendCoherent,
                      c.supportsDXTCompression,
                      c.supportsDepthTextures,
                      c.supportsShadowSamplers,
                      g.supportsDebugLabel,
                      c.supportsTwoSidedStencil,
                      c.supportsStencilBits,
                      c.isESFamily})
        EXPECT_TRUE(flag);
    EXPECT_EQ(c.npotTextureSupport, 2);

    EXPECT_EQ(Supported(c.supportsTextureFormat, kTexFormatCount), kMesaES3TextureFormats)
        << "no PVRTC, no ATC; BGRA8 refused by texture storage";
    // Every format below 20 except 10.
    EXPECT_EQ(Supported(c.supportsRenderTextureFormat, kRTFormatCount),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_TRUE(Supported(c.supportsRandomWriteFormat, kRTFormatCount).empty());
    // This is the state that the tests calling InitGLESCaps themselves restore at their end.
    EXPECT_EQ(gActiveGLESCaps, &caps->gles);
}

// On a 3.1 level the compute rules apply.
class GLESCapsLevel3 : public GLESTest
{
protected:
    GLESCapsLevel3() : GLESTest(kEAGLRenderingAPIOpenGLES3, kGLContextLevelES31) {}
};

TEST_F(GLESCapsLevel3, ComputeAndVertexArrays)
{
    EXPECT_TRUE(caps->supportsComputeShaders);
    EXPECT_EQ(caps->gles.maxStorageBufferBindings, 24) << "80 bindings, capped";
    EXPECT_EQ(caps->gles.maxAtomicCounterBufferBindings, 16);
    EXPECT_EQ(caps->gles.glslVersion, 310);
    EXPECT_EQ(caps->shaderLevel, 50);
    EXPECT_TRUE(caps->gles.supportsDrawIndirect);
    // Random writes cover only a part of the render texture formats, and on level 2 none at all.
    EXPECT_EQ(Supported(caps->supportsRandomWriteFormat, kRTFormatCount),
              (std::vector<int>{0, 2, 11, 14, 17, 19}));
    // Every context gets its own vertex array; the master stays the first.
    ASSERT_TRUE(caps->gles.usesVertexArrayObjects);
    // The record the fixture made current; the checks below show that it is also the master.
    GLContextObjects* master = contexts->Current();
    EXPECT_NE(master->vertexArray, 0u);
    // A key not seen before makes a second record with its own vertex array.
    GLContextObjects& other = contexts->MakeCurrent(gl, 0x5000);
    EXPECT_NE(other.vertexArray, master->vertexArray);
    GLint bound = 0;
    // Asks GL itself, since the record alone would not show that MakeCurrent really bound the
    // array.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, GLint(other.vertexArray));
    // Compares addresses: going back finds the same record, and adding another one has not moved
    // it.
    EXPECT_EQ(&contexts->MakeCurrent(gl, GLContextSet::kMasterKey), master);
    EXPECT_EQ(contexts->Master(), master);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, GLint(master->vertexArray));
    // The atomic counter bindings reset stays within the layer's eight.
    EXPECT_GT(caps->gles.maxAtomicCounterBufferBindings, kGLMaxAtomicCounterBindings);
}

namespace
{
// Stands in for the device's framebuffer managers: counts what the set asks.
struct ManagerHooks
{
    // Static because the hooks are plain functions. The counts last for the whole process, so a
    // test has to reset them before it uses them.
    static inline int created = 0, destroyed = 0, released = 0;
    static FramebufferManagerGLES* Create(GLCalls&)
    {
        ++created;
        // A made-up address, different for each call: 0x1000, then 0x2000. Counting up first keeps
        // the first one from being null. Nothing lies behind these pointers, so they may be passed
        // around and compared but not dereferenced.
        return reinterpret_cast<FramebufferManagerGLES*>(uintptr_t(0x1000 * created));
    }
    static void Destroy(FramebufferManagerGLES*) { ++destroyed; }
    static void Release(FramebufferManagerGLES*) { ++released; }
};
}  // namespace

TEST_F(GLESCapsLevel3, ContextRecordsOwnTheirFramebufferManagers)
{
    ManagerHooks::created = ManagerHooks::destroyed = ManagerHooks::released = 0;
    {
        // A set of its own next to the fixture's `contexts`, in an inner scope so that its
        // destructor has run before the destroyed count is checked.
        GLContextSet set(kGLContextLevelES31, kGLContextLevelES31);
        set.SetFramebufferManagerHooks(&ManagerHooks::Create, &ManagerHooks::Destroy,
                                       &ManagerHooks::Release);
        // Key 1 before any other context makes the first record, the master.
        GLContextObjects& master = set.MakeCurrent(gl, GLContextSet::kMasterKey);
        EXPECT_EQ(set.Master(), &master);
        EXPECT_EQ(set.CurrentFramebufferManager(), master.framebufferManager);
        set.MakeCurrent(gl, 0x7000);
        // The second call with the same key must find the record again: master plus 0x7000 make
        // two managers, not three.
        set.MakeCurrent(gl, 0x7000);
        EXPECT_EQ(ManagerHooks::created, 2);
        EXPECT_EQ(set.CurrentVertexArray(), set.Current()->vertexArray);
        set.UnbindVertexArrays(gl);
        // Unbinding releases the managers of both records, not just that of the current one, and
        // leaves no record current.
        EXPECT_EQ(ManagerHooks::released, 2);
        EXPECT_EQ(set.Current(), nullptr);
        EXPECT_EQ(set.CurrentFramebufferManager(), nullptr);
        // The records themselves survive the unbinding, so the master comes back at its old
        // address.
        EXPECT_EQ(&set.MakeCurrent(gl, GLContextSet::kMasterKey), &master);
        // Both sets work on the same GL context, and the local one has just bound its master's
        // array. The fixture's array is bound again before the local set goes away.
        gl.BindVertexArray(contexts->CurrentVertexArray());
    }
    // One for each record, however often it was made current.
    EXPECT_EQ(ManagerHooks::destroyed, 2);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

// Runs only in the process that ctest starts with MESA_GLES_VERSION_OVERRIDE=2.0
// (test GLESCaps.ES20Context): Mesa then makes OpenGL ES 2.0 contexts.
class GLESCapsES20 : public GLESTest
{
public:
    // Public, because the factory at the registration below makes the object from outside the
    // class.
    GLESCapsES20() : GLESTest(kEAGLRenderingAPIOpenGLES2, kGLContextLevelES20) {}
    // Written out instead of using TEST_F, which would register the test in every process.
    void TestBody() override;
};

void GLESCapsES20::TestBody()
{
    const GraphicsCaps& c = *caps;
    const GraphicsCapsGLES& g = c.gles;
    // Stops here if the override did not take effect; the values below hold only for a 2.0
    // context.
    ASSERT_EQ(c.apiVersionText.rfind("OpenGL ES 2.0", 0), 0u) << c.apiVersionText.c_str();
    EXPECT_EQ(g.contextLevel, 1);
    EXPECT_EQ(gl.GetVersion(), 20);
    EXPECT_EQ(c.shaderLevel, 30);
    EXPECT_EQ(g.glslVersion, 100);
    ASSERT_EQ(g.shaderTagCount, 1);
    EXPECT_STREQ(g.shaderTags[0], "gles ");
    EXPECT_EQ(c.maxTextureUnits, 32);
    EXPECT_EQ(g.maxVertexAttribs, 11);
    EXPECT_FALSE(c.supportsMultisampling) << "Mesa offers no ES 2.0 multisample path";
    // Without multisampling the count is 1, not 0.
    EXPECT_EQ(g.maxSamples, 1);
    EXPECT_TRUE(c.isESLevel1);
    EXPECT_FALSE(g.supportsSRGB);
    EXPECT_FALSE(g.supportsTextureStorage);
    EXPECT_FALSE(g.separateReadDrawFramebuffers);
    EXPECT_FALSE(g.supportsUniformBuffers || c.supportsTransformFeedback);
    EXPECT_EQ(g.maxUniformBufferBindings, 0);
    EXPECT_TRUE(c.supportsInstancing) << "GL_EXT_draw_instanced";
    EXPECT_TRUE(c.supports3DTextures) << "GL_OES_texture_3D";
    EXPECT_TRUE(g.supportsDrawBuffers) << "GL_NV_draw_buffers with GL_NV_fbo_color_attachments";
    EXPECT_TRUE(c.supportsMaxMipLevel) << "GL_APPLE_texture_max_level";
    EXPECT_TRUE(c.supportsDepthTextures);
    EXPECT_FALSE(c.supportsShadowSamplers || c.supportsShadowMaps);
    // The extension's enum has another value than the GL_HALF_FLOAT of OpenGL ES 3, so the type
    // must be chosen by version.
    EXPECT_EQ(g.halfFloatType, GLenum(GL_HALF_FLOAT_OES));
    EXPECT_EQ(g.etcFormat, GLenum(GL_ETC1_RGB8_OES));
    EXPECT_EQ(Supported(c.supportsTextureFormat, kTexFormatCount), kMesaES2TextureFormats);
    // Formats 11 and 17 are both on the level 2 list above, so this shows the difference between
    // the versions; format 4 stays on either.
    EXPECT_FALSE(c.supportsRenderTextureFormat[11]) << "no GL_EXT_color_buffer_float on ES 2.0";
    EXPECT_FALSE(c.supportsRenderTextureFormat[17]);
    EXPECT_TRUE(c.supportsRenderTextureFormat[4]);
    // glGetStringi came with OpenGL ES 3.0. Here the extensions can only be read as the one
    // GL_EXTENSIONS text.
    EXPECT_EQ(gl.gl.glGetStringi, nullptr);
}

namespace
{
// The variable exists for its initialiser, which runs before main and so before RUN_ALL_TESTS, as
// RegisterTest requires. When the environment variable is missing, && stops early and the test
// does not exist. The factory returns GLESTest*, because GoogleTest takes the fixture class from
// that type.
const bool s_ES20Registered =
    getenv("MESA_GLES_VERSION_OVERRIDE") != nullptr &&
    ::testing::RegisterTest("GLESCapsES20", "DetectedOnMesaES2Context", nullptr, nullptr, __FILE__,
                            __LINE__, []() -> GLESTest* { return new GLESCapsES20(); }) != nullptr;
}  // namespace

TEST_F(GLESCaps, VersionTextAndGPUFamily)
{
    struct Case
    {
        const char* version;
        const char* renderer;
        const char* deviceVersion;
        const char* driverText;
        bool adreno;
        bool fenceWaitRaces;
    };
    // The driver text is what follows "OpenGL ES 3.0 ", so the row with two spaces before the
    // number gives "n/a". A version without the "OpenGL" prefix gets it added: "3.0 Vendor"
    // becomes "OpenGL 3.0 Vendor". The renderer's name is matched with its case, so "adreno" is no
    // Adreno.
    const Case cases[] = {
        {"OpenGL ES 3.0 Apple A7 GPU - 53.13", "Adreno (TM) 330",
         "OpenGL ES 3.0 Apple A7 GPU - 53.13", "Apple A7 GPU - 53.13", true, false},
        {"OpenGL ES  3.0", "adreno", "OpenGL ES  3.0", "n/a", false, false},
        {"3.0 Vendor", "PowerVR SGX 543", "OpenGL 3.0 Vendor", "n/a", false, false},
        {"", "", "OpenGL ", "n/a", false, false},
        {"OpenGL ES 3.2 Mesa 22.3.6", "llvmpipe (LLVM 15.0.6, 256 bits)",
         "OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", false, true},
    };
    for (const Case& c : cases)
    {
        GLAnswers::Install(gl.gl);
        GLAnswers::strings[GL_VERSION] = c.version;
        GLAnswers::strings[GL_RENDERER] = c.renderer;
        // A new record for each case, so that no flag is left over from the one before.
        GraphicsCaps detected;
        {
            ConsoleCapture console;
            InitGLESCaps(gl, detected, kGLContextLevelES30);
            std::vector<std::string> texts = console.Texts();
            // Guards the fixed indices up to 3 below.
            ASSERT_GE(texts.size(), 4u);
            EXPECT_EQ(texts[0], std::string("Renderer: ") + c.renderer + "\n");
            EXPECT_EQ(texts[2], std::string("Version:  ") + c.version + "\n");
            EXPECT_EQ(texts[3], c.version[0] == 'O' ? "GLES:     3\n" : "GLES:     0\n");
        }
        EXPECT_EQ(detected.deviceVersion, c.deviceVersion) << c.version;
        EXPECT_EQ(detected.driverText, c.driverText) << c.version;
        EXPECT_EQ(detected.gles.isAdreno, c.adreno) << c.renderer;
        EXPECT_EQ(detected.gles.fenceWaitRacesWithSignal, c.fenceWaitRaces) << c.renderer;
        EXPECT_TRUE(detected.gles.isPowerVR) << "always on this platform";
        EXPECT_EQ(detected.gles.usesUniformBuffersForSkinning, !c.adreno);
        // The next round's Install saves whatever stands here as the real functions, so they must
        // be back by then.
        gl.gl.glGetString = GLAnswers::realString;
        gl.gl.glGetIntegerv = GLAnswers::realInteger;
    }
    // `detected` ended with its round; the global must point at a record that is still alive.
    gActiveGLESCaps = &caps->gles;
}

TEST_F(GLESCaps, LimitsAreClamped)
{
    struct Case
    {
        GLint units, attachments, attributes;
        int expectedUnits, expectedAttachments, expectedAttributes;
    };
    // Units stay within 1 to 32 (0 gives 1, 80 gives 32), colour attachments within 1 to 8 (16
    // gives 8, 0 gives 1), and attributes are capped at 11 (16 gives 11, 8 stays). The last row
    // lies inside all the limits and passes unchanged.
    const Case cases[] = {{0, 16, 16, 1, 8, 11}, {80, 0, 8, 32, 1, 8}, {16, 4, 11, 16, 4, 11}};
    for (const Case& c : cases)
    {
        GLAnswers::Install(gl.gl);
        GLAnswers::integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = c.units;
        GLAnswers::integers[GL_MAX_COLOR_ATTACHMENTS] = c.attachments;
        GLAnswers::integers[GL_MAX_VERTEX_ATTRIBS] = c.attributes;
        GraphicsCaps detected;
        {
            ConsoleCapture quiet;
            InitGLESCaps(gl, detected, kGLContextLevelES30);
        }
        EXPECT_EQ(detected.maxTextureUnits, c.expectedUnits);
        // Only the combined count is replaced, yet the image units have to follow it.
        EXPECT_EQ(detected.maxTextureImageUnits, c.expectedUnits);
        EXPECT_EQ(detected.maxColorAttachments, c.expectedAttachments);
        EXPECT_EQ(detected.gles.maxVertexAttribs, c.expectedAttributes);
        gl.gl.glGetString = GLAnswers::realString;
        gl.gl.glGetIntegerv = GLAnswers::realInteger;
    }
    gActiveGLESCaps = &caps->gles;
}

TEST_F(GLESCaps, ES2ExtensionRules)
{
    struct Case
    {
        const char* extensions;
        bool sRGB;
    };
    const Case cases[] = {
        // GL_EXT_sRGB only as part of a longer name is no sRGB support.
        {"GL_EXT_sRGB_write_control GL_OES_texture_half_float", false},
        {"GL_OES_texture_half_float GL_EXT_sRGB", true},
        // APPLE multisampling whose entry points are missing is no path.
        {"GL_APPLE_framebuffer_multisample", false},
    };
    for (const Case& c : cases)
    {
        // Used here to clear the answers and save the real functions; the layer under test has its
        // own table and gets the replacements by hand below.
        GLAnswers::Install(gl.gl);
        GLAnswers::strings[GL_EXTENSIONS] = c.extensions;
        GLCalls layer;
        // Loading fills the layer's table, so the replacements have to come after it.
        layer.LoadEntryPoints(kGLContextLevelES20);
        layer.gl.glGetString = &GLAnswers::String;
        layer.gl.glGetIntegerv = &GLAnswers::Integer;
        // The layer was given no level: it lists the extensions as an ES 3 layer.
        layer.gl.glGetStringi = gl.gl.glGetStringi;
        GraphicsCaps detected;
        {
            ConsoleCapture quiet;
            InitGLESCaps(layer, detected, kGLContextLevelES20);
        }
        EXPECT_EQ(detected.gles.supportsSRGB, c.sRGB) << c.extensions;
        EXPECT_FALSE(detected.supportsMultisampling) << c.extensions;
        EXPECT_FALSE(detected.gles.supportsAppleMultisample);
        EXPECT_EQ(detected.gles.maxSamples, 1);
        // Shows that the last case tests what it says: the extension is listed, but neither entry
        // point is there.
        EXPECT_EQ(layer.gl.glRenderbufferStorageMultisample, nullptr);
        EXPECT_EQ(layer.gl.glResolveMultisampleFramebufferAPPLE, nullptr);
        // Only the fixture's table needs restoring; the layer ends with the round.
        gl.gl.glGetString = GLAnswers::realString;
        gl.gl.glGetIntegerv = GLAnswers::realInteger;
    }
    gActiveGLESCaps = &caps->gles;
}

// A plain TEST, since both functions work on numbers alone and need no GL context.
TEST(GLESCapsRules, ShaderLevelAndMemory)
{
    // The shader level does not simply grow with the context level: 3 and 5 give 50, but 7 and 11
    // give 40 again.
    const std::pair<int, int> levels[] = {{1, 30}, {2, 40},  {3, 50},  {5, 50},
                                          {7, 40}, {11, 40}, {12, 50}, {15, 50}};
    for (auto [level, shaderLevel] : levels)
        EXPECT_EQ(ShaderLevelForContextLevel(level), shaderLevel) << level;
    // The pairs fit rounding up to a power of two and taking a whole quarter: 1025 goes to 2048
    // and gives 512, 3 goes to 4 and gives 1, while 2 stays 2 and its quarter drops to 0.
    const std::pair<int, float> memory[] = {{1024, 256.0f}, {1000, 256.0f}, {1025, 512.0f},
                                            {2, 0.0f},      {0, 0.0f},      {3, 1.0f}};
    for (auto [physical, graphics] : memory)
        EXPECT_EQ(GraphicsMemoryForPhysicalMemory(physical), graphics) << physical;
}
