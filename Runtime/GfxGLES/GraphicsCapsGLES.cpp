/*
 * Fills a GraphicsCaps from a live GL context by combining the context level, the extension list,
 * integer queries and a few trial allocations. InitGLESCaps comes first: it stores the level, GPU
 * family flags and limits in caps.gles. InitGLESTextureFormats then reads those fields to decide
 * the texture, render texture, sample count and random write tables, so it gives wrong answers on
 * a GraphicsCaps that has not been through InitGLESCaps. Where an extension name is not proof
 * enough, small GL objects are created, tested and deleted again, so the context must be current
 * during both calls.
 */
#include "Runtime/GfxGLES/GraphicsCapsGLES.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostMemory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GLExtraEnums.h"
#include "Runtime/GfxGLES/ProgramBinaryCacheGLES.h"
#include "Runtime/GfxGLES/TextureFormatGLES.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// The level rules of the detection.
struct LevelRules
{
    // Held by reference, so a LevelRules must not outlive the GLCalls it was built from.
    const GLCalls& gl;
    int level;

    bool ES2() const { return level == kGLContextLevelES20; }
    bool ES3Plus() const { return IsGLES30OrLater(level); }
    bool ES31Plus() const { return IsGLES31OrLater(level); }
    bool ES() const { return IsGLESLevel(level); }
    bool Desktop() const { return IsGLDesktopLevel(level); }
    bool Has(const char* extension) const { return gl.HasExtension(extension); }
    // Core from ES 3.0 on (and on desktop GL), an extension on ES 2.0.
    bool CoreOrExt(const char* extension) const { return ES2() ? Has(extension) : true; }
    // Differs from CoreOrExt for a level that is neither desktop nor ES 2.0 nor ES 3.0 and later:
    // CoreOrExt answers true there, this one false.
    bool ESExtOrCore(const char* extension) const
    {
        if (Desktop() || ES3Plus())
            return true;
        return ES2() && Has(extension);
    }
    // For features that count on desktop levels alone: an ES context gets false even if it lists
    // the extension.
    bool DesktopExt(const char* extension) const { return Desktop() && Has(extension); }
};

// For names that yield a single integer; a name with several values would write past the local
// variable.
int GetInteger(const GLCalls& gl, GLenum name)
{
    // GL leaves the output untouched when it refuses a name, so the zero here is the answer for an
    // unknown query.
    GLint value = 0;
    gl.gl.glGetIntegerv(name, &value);
    return value;
}

const char* GetText(const GLCalls& gl, GLenum name)
{
    // glGetString returns null on an error. The empty text keeps the string assignments and
    // searches of the callers valid.
    const GLubyte* text = gl.gl.glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Up to four blank-separated pieces, the last taking the rest of the text.
std::vector<std::string_view> SplitVersionText(std::string_view text)
{
    // The pieces are views into the caller's text, which must stay alive and unchanged while they
    // are used. For example "OpenGL ES 3.1 a b" gives "OpenGL", "ES", "3.1" and "a b".
    std::vector<std::string_view> pieces;
    size_t position = 0;
    while (position < text.size() && pieces.size() < 4)
    {
        while (position < text.size() && text[position] == ' ')
            ++position;
        // Trailing blanks end the loop here, so no empty piece is added.
        if (position == text.size())
            break;
        // With three pieces already taken, the fourth runs to the end of the text, inner blanks
        // included.
        size_t end = pieces.size() == 3 ? text.size() : text.find(' ', position);
        if (end == std::string_view::npos)
            end = text.size();
        pieces.push_back(text.substr(position, end - position));
        position = end;
    }
    return pieces;
}

// Whether immutable storage takes the internal format: GL marks the texture
// immutable only when the allocation succeeded.
bool TextureStorageAccepts(GLCalls& gl, GLenum internalFormat)
{
    // This texture is bound with raw GL calls, which bypass the bindings that GLCalls keeps per
    // unit. That is why the recorded texture is bound again before returning.
    GLuint texture = 0;
    gl.gl.glGenTextures(1, &texture);
    // ActiveUnit can be negative, which is no valid index for UnitTexture; unit 0 is taken then.
    int unit = std::max(gl.ActiveUnit(), 0);
    gl.gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.gl.glTexStorage2D(GL_TEXTURE_2D, 1, internalFormat, 4, 4);
    // Starts at zero so that a query GL refuses counts as "not accepted".
    GLint immutable = 0;
    gl.gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    // A refused format leaves an error flag: clear it for the code that follows.
    gl.gl.glGetError();
    gl.gl.glBindTexture(GL_TEXTURE_2D, gl.UnitTexture(unit));
    gl.gl.glDeleteTextures(1, &texture);
    return immutable != 0;
}
}  // namespace

// Maps a context level to the engine's shader level. The two numeric ranges are tested first, then
// the ES levels: ES 3.1 and later give 50, ES 3.0 gives 40, and whatever is left, ES 2.0 included,
// gives 30.
int ShaderLevelForContextLevel(int level)
{
    if (level >= 12 && level <= 15)
        return 50;
    if (level >= 7 && level <= 11)
        return 40;
    if (IsGLES31OrLater(level))
        return 50;
    if (level == kGLContextLevelES30)
        return 40;
    return 30;
}

// Immutable storage is core from ES 3.0 on. ES 2.0 and desktop levels each have an extension of
// their own for it, and a level of no known family gets false.
bool HasTextureStorage(const GLCalls& gl, int level)
{
    if (IsGLES30OrLater(level))
        return true;
    if (level == kGLContextLevelES20)
        return gl.HasExtension("GL_EXT_texture_storage");
    if (IsGLDesktopLevel(level))
        return gl.HasExtension("GL_ARB_texture_storage");
    return false;
}

// Reads caps.gles.isAdreno, so the GPU flags must be set before the call; InitGLESCaps does so
// well ahead of it.
bool HasPackedDepthStencil(const GLCalls& gl, const GraphicsCaps& caps, int level)
{
    if (level != kGLContextLevelES20)
        return true;
    bool packed = gl.HasExtension("GL_OES_packed_depth_stencil");
    // On ES 2.0 an Adreno must also list the cube map depth extension before packed depth stencil
    // is reported.
    if (caps.gles.isAdreno)
        packed = packed && gl.HasExtension("GL_OES_depth_texture_cube_map");
    return packed;
}

// Fills the general and GLES capabilities for the given level. The order matters: the GPU flags
// come before the checks that depend on them, and supports3DTextures, supportsComputeShaders and
// supportsDrawBuffers before the values derived from them. Some limits are written only when their
// feature exists and otherwise keep what the structure held before.
void InitGLESCaps(GLCalls& gl, GraphicsCaps& caps, int level)
{
    GraphicsCapsGLES& gles = caps.gles;
    const LevelRules rules{gl, level};
    // The global points into the caller's structure, so caps must stay alive and in place for as
    // long as gActiveGLESCaps is used.
    gActiveGLESCaps = &gles;
    // GetVersion packs both numbers into one: 31 becomes major 3 and minor 1.
    gles.glMajorVersion = gl.GetVersion() / 10;
    gles.glMinorVersion = gl.GetVersion() % 10;

    caps.defaultVertexChannels = 4;
    gles.contextLevel = level;
    caps.shaderLevel = ShaderLevelForContextLevel(level);
    caps.vendorID = caps.deviceID = 0;

    caps.deviceVendor = GetText(gl, GL_VENDOR);
    caps.deviceName = GetText(gl, GL_RENDERER);
    caps.apiVersionText = GetText(gl, GL_VERSION);
    // Stays "n/a" unless the version text is an "OpenGL ES" one with a fourth piece, which then
    // replaces it.
    caps.driverText = "n/a";

    int esMajorVersion = 0;
    std::vector<std::string_view> pieces = SplitVersionText(caps.apiVersionText);
    if (pieces.size() >= 3 && pieces[0] == "OpenGL" && pieces[1] == "ES")
    {
        // A string_view has no terminating null, hence the copy for atoi. It stops at the dot, so
        // "3.1" gives 3. This number only goes to the log; the decisions use the level.
        esMajorVersion = atoi(std::string(pieces[2]).c_str());
        if (pieces.size() == 4)
            caps.driverText.assign(pieces[3].data(), pieces[3].size());
    }
    // Desktop version texts start with the number, so "OpenGL " is put in front of them. A text
    // that already starts with that word is kept as it is.
    caps.deviceVersion = !pieces.empty() && pieces[0] == "OpenGL"
                             ? caps.apiVersionText
                             : EngineString("OpenGL ") + caps.apiVersionText;

    gles.backBufferFormat = 0;
    GLFramebufferBits bits = gl.QueryFramebufferBits();
    // Only a 5-6-5 back buffer gets format 4; every other bit layout keeps format 0.
    if (bits.red == 5 && bits.green == 6 && bits.blue == 5)
        gles.backBufferFormat = 4;

    // The family flags come from case-sensitive substring searches in the renderer name, so more
    // than one can be set. The pointer is valid only while caps.deviceName is unchanged.
    const char* name = caps.deviceName.c_str();
    gles.isPowerVR = strstr(name, "PowerVR") != nullptr;
    gles.isMali = strstr(name, "Mali") != nullptr;
    gles.isAdreno = strstr(name, "Adreno") != nullptr;
    gles.isTegra = strstr(name, "Tegra") != nullptr;
    gles.isIntel = strstr(name, "Intel") != nullptr;
    gles.isAMD = strstr(name, "AMD") != nullptr || strstr(name, "ATI") != nullptr;
    gles.isVivante = strstr(name, "Vivante") != nullptr;
    gles.fenceWaitRacesWithSignal = strstr(name, "llvmpipe") != nullptr;
    // The render paths of this platform are the PowerVR ones, whatever the GPU.
    gles.isPowerVR = true;
    caps.isPowerVRGPU = true;
    gles.adrenoCopy = gles.isAdreno;
    // Since isPowerVR is forced on above, this flag and usesPowerVRPaths are true on every GPU.
    // The Mali, Adreno, Intel and other flags still tell the real family.
    gles.powerVROrMali = gles.isPowerVR || gles.isMali;
    gles.usesPowerVRPaths = gles.isPowerVR || gles.isAdreno;

    // Core GL has no query for video memory, so the figure is derived from the physical memory of
    // the machine.
    caps.graphicsMemoryMB = GraphicsMemoryForPhysicalMemory(GetPhysicalMemoryMB());

    gles.supportsKHRDebug = false;
    gles.debugOutputEnabled = false;
    gles.supportsDebugLabel = rules.Has("GL_EXT_debug_label");
    gles.supportsAlphaTestQCOM = rules.Has("GL_QCOM_alpha_test");
    gles.supportsDepthNonlinear = rules.Has("GL_NV_depth_nonlinear");
    gles.supportsCoverageSample = rules.Has("GL_NV_coverage_sample");

    // Compute is core from ES 3.1 on. A desktop context must list all three extensions, because
    // compute shaders need images or storage buffers to write their results to.
    if (rules.ES31Plus())
        caps.supportsComputeShaders = true;
    else if (rules.Desktop())
        caps.supportsComputeShaders = rules.Has("GL_ARB_compute_shader") &&
                                      rules.Has("GL_ARB_shader_image_load_store") &&
                                      rules.Has("GL_ARB_shader_storage_buffer_object");
    else
        caps.supportsComputeShaders = false;
    // The binding limits are queried only where the names exist, and capped at 24: a driver that
    // reports 96 gives 24, one that reports 8 gives 8.
    if (caps.supportsComputeShaders)
    {
        gles.maxStorageBufferBindings =
            std::min(GetInteger(gl, GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        gles.maxAtomicCounterBufferBindings =
            std::min(GetInteger(gl, GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 24);
    }

    gles.supportsDrawIndirect = rules.ES31Plus() || rules.DesktopExt("GL_ARB_draw_indirect");
    gles.supportsBaseVertex =
        rules.Desktop() || (rules.ES() && (rules.Has("GL_EXT_draw_elements_base_vertex") ||
                                           rules.Has("GL_OES_draw_elements_base_vertex")));
    caps.supportsInstancing =
        rules.Desktop() || rules.ES3Plus() ||
        (rules.ES2() && (rules.Has("GL_NV_draw_instanced") || rules.Has("GL_EXT_draw_instanced")));

    PrintfConsole("Renderer: %s\n", caps.deviceName.c_str());
    PrintfConsole("Vendor:   %s\n", caps.deviceVendor.c_str());
    PrintfConsole("Version:  %s\n", caps.apiVersionText.c_str());
    PrintfConsole("GLES:     %d\n", esMajorVersion);
    EngineString extensions = gl.GetExtensionList();
    if (extensions.empty())
        PrintfConsole("glGetString(GL_EXTENSIONS) - failure");
    else
        PrintLongMessage(extensions.c_str(), -1);

    // Multisampling: which path exists, and the query for its sample count.
    bool apple = rules.Has("GL_APPLE_framebuffer_multisample");
    bool nv = rules.Has("GL_NV_framebuffer_multisample") && rules.Has("GL_NV_framebuffer_blit");
    bool img = rules.Has("GL_IMG_multisampled_render_to_texture");
    bool ext = rules.Has("GL_EXT_multisampled_render_to_texture");
    // The blocks below may replace this query, and the last one that applies wins. With both the
    // NV and the IMG extensions usable, for example, GL_MAX_SAMPLES_IMG is the name asked for in
    // the end.
    GLenum samplesQuery = GL_MAX_SAMPLES;
    if (rules.Has("GL_ARB_texture_multisample"))
    {
        gles.supportsMultisampledTextures = true;
        samplesQuery = GL_MAX_COLOR_TEXTURE_SAMPLES;
    }
    if (apple)
    {
        // An extension counts only when its entry points were loaded as well. The NV and
        // render-to-texture blocks test the same glRenderbufferStorageMultisample pointer, so the
        // order of these blocks is significant.
        if (gl.gl.glRenderbufferStorageMultisample != nullptr &&
            gl.gl.glResolveMultisampleFramebufferAPPLE != nullptr)
        {
            gles.supportsAppleMultisample = true;
            samplesQuery = GL_MAX_SAMPLES;
        }
        else
        {
            gl.gl.glRenderbufferStorageMultisample = nullptr;
            gl.gl.glResolveMultisampleFramebufferAPPLE = nullptr;
        }
    }
    bool nvPath = false;
    if (nv && gl.gl.glRenderbufferStorageMultisample != nullptr)
    {
        nvPath = true;
        samplesQuery = GL_MAX_SAMPLES;
    }
    // The IMG and EXT variants share the entry points tested here. They differ in the name of the
    // sample limit, and IMG takes precedence when both are listed.
    if (img || ext)
    {
        if (gl.gl.glRenderbufferStorageMultisample != nullptr &&
            gl.gl.glFramebufferTexture2DMultisampleEXT != nullptr)
        {
            gles.supportsMultisampledRenderToTextureExt = true;
            samplesQuery = img ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES;
        }
        else
        {
            gl.gl.glRenderbufferStorageMultisample = nullptr;
            gl.gl.glFramebufferTexture2DMultisampleEXT = nullptr;
        }
    }
    caps.supportsMultisampledRenderToTexture = gles.supportsMultisampledRenderToTextureExt;
    // From ES 3.0 on and on desktop, multisampled renderbuffers are core, so support does not
    // depend on the extension paths above. Those only choose the query.
    if (rules.Desktop() || rules.ES3Plus())
    {
        caps.supportsMultisampling = true;
        gles.maxSamples = GetInteger(gl, samplesQuery);
    }
    else if (rules.ES2())
    {
        caps.supportsMultisampling =
            gles.supportsAppleMultisample || gles.supportsMultisampledRenderToTextureExt || nvPath;
        // Without a multisampling path on ES 2.0 the query name may be unknown to the driver, so
        // it is not asked and the limit is one sample.
        gles.maxSamples = caps.supportsMultisampling ? GetInteger(gl, samplesQuery) : 1;
    }
    else
    {
        caps.supportsMultisampling = false;
        gles.maxSamples = 1;
    }

    bool es2 = rules.ES2();
    // The ES 2.0 extension gives half floats an enum value different from the core one, so vertex
    // and pixel types must come from this field rather than a fixed constant.
    gles.halfFloatType = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // ETC2 decoders also read ETC1 data, so later contexts can take ETC1 textures under the ETC2
    // RGB format.
    gles.etcFormat = es2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2;
    // The ES 2.0 sRGB extension uses unsized formats for textures, while later contexts use the
    // sized ones.
    gles.srgbAlphaFormat = es2 ? GL_SRGB_ALPHA_EXT : GL_SRGB8_ALPHA8;
    gles.srgbFormat = es2 ? GL_SRGB_EXT : GL_SRGB8;

    // "GL_EXT_sRGB" is also part of longer names ("GL_EXT_sRGB_write_control"):
    // it must be present as a name of its own.
    gles.supportsSRGB =
        rules.Desktop() || rules.ES3Plus() || (es2 && gl.HasExtensionToken("GL_EXT_sRGB"));
    caps.supportsSRGBWrite = false;
    caps.supportsMaxMipLevel = rules.CoreOrExt("GL_APPLE_texture_max_level");
    gles.setsTextureBaseLevel = !es2;
    // 2 means full support. Plain ES 2.0 gets 1: it samples such textures only with edge clamping
    // and without mipmaps.
    caps.npotTextureSupport =
        !es2 ? 2
             : (rules.Has("GL_OES_texture_npot") || rules.Has("GL_ARB_texture_non_power_of_two")
                    ? 2
                    : 1);
    gles.supportsTextureStorage = HasTextureStorage(gl, level);
    // Not the same as supportsTextureStorage: ES 3.0 and later have immutable storage but get
    // false here, so the two flags cannot replace each other.
    gles.textureStorageForFormats = rules.Desktop() || (es2 && HasTextureStorage(gl, level));
    caps.supports3DTextures = rules.CoreOrExt("GL_OES_texture_3D");
    gles.supportsES3TextureFormats = !es2;
    gles.supportsHalfFloatFiltering = rules.CoreOrExt("GL_OES_texture_half_float_linear");
    gles.supportsSeamlessCubemaps = rules.Desktop();
    gles.supportsSamplerObjects =
        rules.Desktop() ? rules.Has("GL_ARB_sampler_objects") : rules.ES3Plus();

    // The clamp keeps at least one unit even if the query fails and returns 0, and never reports
    // more than 32.
    caps.maxTextureUnits = caps.maxTextureImageUnits =
        std::clamp(GetInteger(gl, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 1, 32);
    caps.maxTextureSize = GetInteger(gl, GL_MAX_TEXTURE_SIZE);
    caps.maxCubemapSize = GetInteger(gl, GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    if (rules.Has("GL_EXT_texture_filter_anisotropic") ||
        rules.Has("WEBKIT_EXT_texture_filter_anisotropic"))
    {
        caps.supportsAnisotropicFiltering = true;
        caps.maxAnisotropy = GetInteger(gl, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    }
    else
    {
        caps.supportsAnisotropicFiltering = false;
        caps.maxAnisotropy = 1;
    }
    gles.maxVertexTextureUnits = GetInteger(gl, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);

    caps.supportsRenderToTexture = caps.supportsRenderToCubemap = true;
    // Drawing into a mip other than 0 of a texture.
    caps.supportsRenderTextureMipmaps = !es2 || rules.Has("GL_OES_fbo_render_mipmap");
    // Needs compute as well as 3D textures, so ES 3.0 gets false although it has 3D textures, and
    // ES 3.1 gets true.
    caps.supportsRenderTo3DTexture = caps.supports3DTextures && caps.supportsComputeShaders;
    bool packedDepthStencil = HasPackedDepthStencil(gl, caps, level);
    caps.supportsDepthStencilRenderTextures = packedDepthStencil;
    caps.supportsStencil = es2 ? packedDepthStencil : true;
    caps.supportsTwoSidedStencil = caps.supportsStencilBits =
        rules.CoreOrExt("GL_OES_packed_depth_stencil");

    if (rules.ES3Plus())
        gles.supportsInvalidateFramebuffer = true;
    else if (es2)
        gles.supportsInvalidateFramebuffer = rules.Has("GL_EXT_discard_framebuffer");
    else
        gles.supportsInvalidateFramebuffer = rules.DesktopExt("GL_ARB_invalidate_subdata");
    gles.supportsBlitFramebuffer = rules.CoreOrExt("GL_NV_framebuffer_blit");
    gles.supportsScaledMultisampleBlit = rules.Has("GL_EXT_framebuffer_multisample_blit_scaled");
    // The NV route needs two extensions: one to select several draw buffers, the other for the
    // additional attachment points.
    gles.supportsDrawBuffers =
        !es2 || rules.Has("WEBGL_draw_buffers") ||
        (rules.Has("GL_NV_draw_buffers") && rules.Has("GL_NV_fbo_color_attachments"));
    gles.supportsDepth24 = rules.CoreOrExt("GL_OES_depth24");
    caps.supportsMixedBitDepthMRTs = !es2;
    // ES 2.0 core has a single color attachment and no such query, so the limit is asked for only
    // with draw buffers. A result above 8 is cut to 8, a failed query becomes 1.
    caps.maxColorAttachments =
        gles.supportsDrawBuffers ? std::clamp(GetInteger(gl, GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps.npotRenderTextureSupport = caps.npotTextureSupport;
    caps.isESLevel1 = es2;
    caps.isDesktopClassRenderLoops = rules.Desktop();
    gles.separateReadDrawFramebuffers = !es2 || rules.Has("GL_NV_framebuffer_blit") || apple;
    caps.maxRenderTargetSize = GetInteger(gl, GL_MAX_RENDERBUFFER_SIZE);

    gles.supportsMapBufferRange = rules.ESExtOrCore("GL_EXT_map_buffer_range");
    gles.supportsCopyBuffer = rules.Desktop() || rules.ES3Plus();
    caps.supportsHalfFloatVertices = rules.CoreOrExt("GL_OES_vertex_half_float");
    // ES 3.0 gets false here although vertex array objects are in its core; use starts with ES
    // 3.1.
    gles.usesVertexArrayObjects = rules.ES31Plus() || rules.Desktop();
    gles.supportsIndirectParameters =
        level == kGLContextLevelDesktopHighest && rules.Has("GL_ARB_indirect_parameters");
    if (level == kGLContextLevelDesktopHighest)
        gles.supportsQueryBuffer =
            rules.Has("GL_ARB_query_buffer_object") || rules.Has("GL_AMD_query_buffer_object");
    else
        gles.supportsQueryBuffer = rules.Desktop() && level > 12;
    gles.hasES31Compatibility = rules.DesktopExt("GL_ARB_ES3_1_compatibility");

    // Desktop levels take the same value as ES 3.0. A level of no known family ends with -1.
    if (rules.Desktop())
        gles.glslVersion = 300;
    else if (rules.ES31Plus())
        gles.glslVersion = 310;
    else if (level == kGLContextLevelES30)
        gles.glslVersion = 300;
    else if (es2)
        gles.glslVersion = 100;
    else
        gles.glslVersion = -1;
    caps.maxVertexLights = 8;
    caps.isESFamily = rules.ES();

    // Starting from zero makes a repeated call replace the tags instead of adding to them. addTag
    // does not check the array's size; at most three tags are added, on desktop contexts with both
    // compatibility extensions.
    gles.shaderTagCount = 0;
    auto addTag = [&gles](const char* tag) { gles.shaderTags[gles.shaderTagCount++] = tag; };
    if (rules.Desktop())
    {
        addTag("glcore ");
        gles.hasES2Compatibility = rules.Has("ARB_ES2_compatibility");
        gles.hasES3Compatibility = rules.Has("ARB_ES3_compatibility");
        if (gles.hasES2Compatibility)
            addTag("gles ");
        if (gles.hasES3Compatibility)
            addTag("gles3 ");
    }
    else if (es2)
        addTag("gles ");
    else if (rules.ES3Plus())
        addTag("gles3 ");

    // Desktop contexts keep no program binaries; ES 2.0 needs the extension.
    gles.supportsProgramBinary = rules.ES() && (!es2 || rules.Has("GL_OES_get_program_binary")) &&
                                 DecideProgramBinaryCache(gl, caps);

    gles.supportsUniformBuffers = !es2;
    caps.supportsTransformFeedback = !es2;
    // Skinned meshes are skinned by transform feedback.
    caps.supportsGPUSkinning = caps.supportsTransformFeedback;
    // ES contexts get one buffer without a query, desktop ones at most 4. On ES 2.0 the field is
    // not written, so supportsTransformFeedback must be checked first.
    if (!es2)
        gles.maxTransformFeedbackBuffers =
            rules.ES() ? 1 : std::min(GetInteger(gl, GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    // Adreno is left out here although it keeps supportsUniformBuffers, so skinning code has to
    // test this flag and not the general one.
    gles.usesUniformBuffersForSkinning = gles.supportsUniformBuffers && !gles.isAdreno;

    // ES 2.0 reports the limit in four-component vectors, later contexts in single components. The
    // factor brings both to components: 128 vectors become 512.
    gles.maxVertexUniformComponents = es2 ? GetInteger(gl, GL_MAX_VERTEX_UNIFORM_VECTORS) * 4
                                          : GetInteger(gl, GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    if (gles.supportsUniformBuffers)
    {
        gles.maxUniformBlockSize = GetInteger(gl, GL_MAX_UNIFORM_BLOCK_SIZE);
        gles.maxUniformBufferBindings =
            std::min(GetInteger(gl, GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    else
        gles.maxUniformBufferBindings = 0;

    // At most 11 attributes are reported, even when the driver offers 16.
    gles.maxVertexAttribs = std::min(GetInteger(gl, GL_MAX_VERTEX_ATTRIBS), 11);

    caps.supportsBlendMinMax = rules.CoreOrExt("GL_EXT_blend_minmax");
    caps.supportsAdvancedBlend =
        rules.Has("GL_KHR_blend_equation_advanced") || rules.Has("GL_NV_blend_equation_advanced");
    caps.supportsAdvancedBlendCoherent = rules.Has("GL_KHR_blend_equation_advanced_coherent") ||
                                         rules.Has("GL_NV_blend_equation_advanced_coherent");
    gles.supportsPolygonMode = rules.Desktop();
}

// Decides which texture and render texture formats work, then their sample counts and random write
// support. It relies on the level, the Intel flag, the storage and sRGB flags and the sample limit
// left in caps.gles by InitGLESCaps.
void InitGLESTextureFormats(GLCalls& gl, GraphicsCaps& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    const int level = gles.contextLevel;
    const LevelRules rules{gl, level};
    const bool es2 = rules.ES2();
    // Both pointers write straight into caps. Entries that are not assigned below keep their
    // earlier value; among the first 20 render texture formats these are 7 and 9.
    bool* tex = caps.supportsTextureFormat;
    bool* rt = caps.supportsRenderTextureFormat;

    // One- and two-channel, float and half float textures are core from ES 3.0 on and separate
    // extensions on ES 2.0. These flags cover sampling; rendering to such formats is checked
    // further down.
    bool rg = es2 ? rules.Has("GL_EXT_texture_rg") : true;
    bool floats = es2 ? rules.Has("GL_OES_texture_float") : true;
    bool halfs = es2 ? rules.Has("GL_OES_texture_half_float") : true;

    caps.supportsDXTCompression = rules.Has("GL_EXT_texture_compression_s3tc") ||
                                  rules.Has("WEBGL_compressed_texture_s3tc") ||
                                  rules.Has("WEBKIT_WEBGL_compressed_texture_s3tc");
    // The S3TC extension covers all three formats. Without it each format has extensions of its
    // own, so a context may end up with DXT1 alone.
    if (caps.supportsDXTCompression)
        tex[kTexFormatDXT1] = tex[kTexFormatDXT3] = tex[kTexFormatDXT5] = true;
    else
    {
        tex[kTexFormatDXT1] = rules.Has("GL_EXT_texture_compression_dxt1") ||
                              rules.Has("GL_ANGLE_texture_compression_dxt1");
        tex[kTexFormatDXT3] = rules.Has("GL_CHROMIUM_texture_compression_dxt3") ||
                              rules.Has("GL_ANGLE_texture_compression_dxt3");
        tex[kTexFormatDXT5] = rules.Has("GL_CHROMIUM_texture_compression_dxt5") ||
                              rules.Has("GL_ANGLE_texture_compression_dxt5");
    }

    bool pvrtc = rules.Has("GL_IMG_texture_compression_pvrtc") ||
                 rules.Has("WEBGL_compressed_texture_pvrtc");
    // The fills rely on each family's enum values being contiguous, with the named formats first
    // and last. The +1 is there because the end of std::fill is exclusive.
    std::fill(tex + kTexFormatPVRTC_RGB_2BPP, tex + kTexFormatPVRTC_RGBA_4BPP + 1, pvrtc);
    bool atc = rules.Has("GL_AMD_compressed_ATC_texture") ||
               rules.Has("GL_ATI_texture_compression_atitc") ||
               rules.Has("WEBGL_compressed_texture_atc");
    tex[kTexFormatATC_RGB] = tex[kTexFormatATC_RGBA] = atc;
    std::fill(tex + kTexFormatASTC_4x4_RGB, tex + kTexFormatASTC_12x12_RGBA + 1,
              rules.Has("GL_KHR_texture_compression_astc_ldr"));

    bool etc2;
    // ES 3.0 and 3.1 have ETC2 in core. Every other level needs the compatibility extension, which
    // brings ETC1 with it because ETC2 decoders read that data too.
    if (level == kGLContextLevelES30 || level == kGLContextLevelES31)
    {
        etc2 = true;
        tex[kTexFormatETC1_RGB] = true;
    }
    else
    {
        etc2 = rules.Has("GL_ARB_ES3_compatibility");
        tex[kTexFormatETC1_RGB] = etc2 || rules.Has("GL_OES_compressed_ETC1_RGB8_texture") ||
                                  rules.Has("WEBGL_compressed_texture_etc1");
    }
    std::fill(tex + kTexFormatEAC_R11, tex + kTexFormatETC2_RGBA8 + 1, etc2);

    // BGRA needs the extension, and where textures get immutable storage, a
    // storage that takes GL_BGRA8_EXT (Mesa's OpenGL ES 3 refuses it).
    tex[kTexFormatBGRA32] = rules.Has("GL_APPLE_texture_format_BGRA8888") ||
                            rules.Has("GL_EXT_texture_format_BGRA8888") ||
                            rules.Has("GL_IMG_texture_format_BGRA8888");
    // The trial allocation runs only when an extension promises BGRA and storage is in use; it can
    // only take the format away, never add it.
    if (tex[kTexFormatBGRA32] && gles.supportsTextureStorage)
        tex[kTexFormatBGRA32] = TextureStorageAccepts(gl, GL_BGRA8_EXT);

    // On ES 2.0 an Intel GPU gets no half float textures. The render texture checks below use
    // halfs and not h, so this exclusion does not reach them.
    bool h = halfs && (!es2 || !gles.isIntel);
    tex[kTexFormatRHalf] = tex[kTexFormatRGHalf] = h && rg;
    tex[kTexFormatRGBAHalf] = h;
    tex[kTexFormatRFloat] = tex[kTexFormatRGFloat] = floats && rg;
    tex[kTexFormatRGBAFloat] = floats;
    for (int f : {kTexFormatARGB4444, kTexFormatARGB32, kTexFormatARGBFloat, kTexFormatBGR24,
                  kTexFormatLuminanceAlpha16})
        tex[f] = false;

    gles.supportsNVSRGBFormats = rules.Has("GL_NV_sRGB_formats");
    gles.supportsPVRTCSRGB = rules.Has("GL_EXT_pvrtc_sRGB");

    bool shadowSamplers;
    if (!es2)
    {
        caps.supportsDepthTextures = true;
        shadowSamplers = true;
    }
    else
    {
        caps.supportsDepthTextures =
            rules.Has("GL_OES_depth_texture") || rules.Has("GL_GOOGLE_depth_texture") ||
            rules.Has("WEBGL_depth_texture") || rules.Has("GL_WEBGL_depth_texture") ||
            rules.Has("GL_ARB_depth_texture");
        shadowSamplers = rules.Has("GL_EXT_shadow_samplers");
    }
    caps.supportsShadowSamplers = caps.supportsShadowMaps = shadowSamplers;
    caps.isDesktopClass = rules.Desktop();

    // Each call builds and tests a framebuffer. The conditions in front of it below short-circuit,
    // so the trial is skipped when the extensions already rule a format out.
    auto renderable = [&gl](int format) { return IsRenderTextureFormatRenderable(gl, format); };
    rt[0] = true;
    rt[1] = caps.supportsDepthTextures;
    // A depth render texture is a depth texture attached as the depth buffer.
    caps.supportsDepthRenderTextures = caps.supportsDepthTextures;
    rt[3] = shadowSamplers;
    for (int f : {4, 5, 6})
        rt[f] = renderable(f);

    if (floats)
    {
        // Being able to sample float textures does not make them renderable, so a color buffer
        // extension and a successful trial are required too. Formats 12 and 14 also need the one-
        // and two-channel textures.
        bool cf = rules.Has("GL_EXT_color_buffer_float") || rules.Has("GL_ARB_texture_float");
        rt[11] = cf && renderable(11);
        rt[12] = cf && rg && renderable(12);
        rt[14] = cf && rg && renderable(14);
    }
    else
        rt[11] = rt[12] = rt[14] = false;

    if (halfs)
    {
        // Same scheme as for the floats, with the half float extension: formats 13 and 15 depend
        // on rg, format 2 does not.
        bool ch = rules.Has("GL_EXT_color_buffer_half_float") || rules.Has("GL_ARB_texture_float");
        rt[13] = ch && rg && renderable(13);
        rt[15] = ch && rg && renderable(15);
        rt[2] = ch && renderable(2);
    }
    else
        rt[13] = rt[15] = rt[2] = false;

    if (!es2)
        for (int f : {8, 17, 18, 19})
            rt[f] = renderable(f);
    else
    {
        rt[8] = rules.Has("GL_EXT_texture_type_2_10_10_10_REV") && renderable(8);
        rt[17] = rt[18] = rt[19] = false;
    }
    // Taken from the texture support alone, without a framebuffer trial.
    rt[16] = rg;
    rt[10] = false;

    // Sample counts (bit n: n samples) of every renderable format and depth
    // format: 1, then powers of two up to the context's maximum.
    uint32_t samples = 1u << 1;
    // A limit of 4 sets bits 1, 2 and 4, which makes the mask 22. A limit of 6 gives the same
    // mask, because the next count, 8, is already above it. Counts beyond 8 are not reported.
    if (caps.supportsMultisampling)
        for (int count = 2; count <= std::min(gles.maxSamples, 8); count *= 2)
            samples |= 1u << count;
    for (int f = 0; f < kRTFormatCount; ++f)
    {
        // A format that cannot be rendered to gets an empty mask, without even the single-sample
        // bit. The sRGB table needs sRGB support in addition.
        caps.renderTextureSampleCounts[f] = rt[f] ? samples : 0;
        caps.renderTextureSampleCountsSRGB[f] = rt[f] && gles.supportsSRGB ? samples : 0;
    }
    std::fill(caps.depthFormatSampleCounts, caps.depthFormatSampleCounts + 3, samples);

    // Cleared first, because the lists below only switch formats on. They go by level alone and do
    // not look at rt, so a caller that also wants to render to a format must check both tables.
    std::fill(caps.supportsRandomWriteFormat, caps.supportsRandomWriteFormat + kRTFormatCount,
              false);
    if (rules.Desktop())
        for (int f : {0, 2, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19})
            caps.supportsRandomWriteFormat[f] = true;
    else if (rules.ES31Plus())
        for (int f : {0, 2, 11, 14, 17, 19})
            caps.supportsRandomWriteFormat[f] = true;
}

// Finds out by trial whether a format works as a color attachment: a 16 by 16 texture is attached
// to a new framebuffer and GL is asked whether that is complete. On return framebuffer 0 is bound,
// not the one that was bound before, so a caller in the middle of rendering must bind its own
// again.
bool IsRenderTextureFormatRenderable(GLCalls& gl, int renderTextureFormat)
{
    const GraphicsCaps& caps = gl.Caps();
    GLuint framebuffer = 0;
    gl.gl.glGenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(0, framebuffer);
    uint32_t internalFormat = GLColorFormatOfRenderTextureFormat(renderTextureFormat);
    GLPixelFormat pixel = GLPixelFormatOf(internalFormat, caps);

    GLuint texture = gl.GenTexture(kGLTexDim2D);
    // ActiveUnit can be negative, so the trial falls back to unit 0. Binding through GLCalls,
    // unlike in TextureStorageAccepts, lets its record follow the change.
    int unit = std::max(gl.ActiveUnit(), 0);
    gl.BindTextureUnit(unit, texture, kGLTexDim2D);
    gl.SetTextureSampling(kGLTexDim2D, 0, 1, 0, false);
    // The null pointer allocates the image without uploading pixels, but format and type must
    // still fit the internal format or GL refuses the call. The attachment then has no image and
    // the framebuffer is incomplete.
    gl.gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(GLTexImageInternalFormat(internalFormat, caps)), 16,
                       16, 0, pixel.format, pixel.type, nullptr);
    gl.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The status has to be read before the cleanup, while the texture is still attached.
    bool renderable = gl.CheckFramebufferStatus(framebuffer, 0);

    // The framebuffer is unbound before its texture and itself are deleted, so neither is in use
    // as the current target at that point.
    gl.BindFramebuffer(0, 0);
    gl.DeleteTexture(texture);
    gl.DeleteFramebuffer(framebuffer);
    // A format GL refuses leaves an error flag: clear it for the code that follows.
    gl.gl.glGetError();
    return renderable;
}
