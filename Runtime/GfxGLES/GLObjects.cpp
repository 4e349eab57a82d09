// GL object operations of GLCalls: shaders and programs, framebuffers,
// renderbuffers, textures, samplers, buffers and vertex arrays. Deleting an
// object first unbinds it from every cached binding that holds it; an edit
// through a temporary binding restores the caller's binding.

#include <algorithm>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GLExtraEnums.h"
#include "Runtime/GfxGLES/TextureFormatGLES.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Two values stand for no object: 0, GL's own null name, and kGLInvalidName, which most Delete
// methods here write back into the caller's variable. Testing both lets DeleteShader,
// DeleteProgram and DeleteBuffer be called again on a name already deleted.
bool IsObject(uint32_t name)
{
    return name != 0 && name != kGLInvalidName;
}

// A shader's or program's info log, or its source, as a zero-terminated text.
using GLTextGetter = void(GL_APIENTRY*)(GLuint, GLsizei, GLsizei*, GLchar*);
// The getter is a parameter because the shader log, program log and shader source queries share
// one signature. The buffer is zero-filled and one character longer than the size given to GL, so
// the text is terminated even if the getter writes nothing: a length of 10 gives 11 characters,
// and a length of 0 gives 2.
std::vector<GLchar> ReadGLText(GLTextGetter get, GLuint name, GLint length)
{
    std::vector<GLchar> text(size_t(std::max(length, 1)) + 1, '\0');
    get(name, length, nullptr, text.data());
    return text;
}
}  // namespace

// Shaders and programs.

uint32_t GLCalls::CompileShader(int stage, const char* source)
{
    // The result of the compile is not queried here. The caller passes the returned name to
    // CheckShader, which reads the status and deletes the shader on failure.
    GLuint shader = gl.glCreateShader(GLShaderType(stage));
    // With a null length array GL reads the source up to its terminating zero, so the string must
    // be zero-terminated.
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

// Returns true and leaves the name alone if the shader compiled. Otherwise it logs what GL can
// tell, deletes the shader and sets the caller's variable to kGLInvalidName, so a failed shader
// needs no further cleanup.
bool GLCalls::CheckShader(uint32_t& shader)
{
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0)
    {
        // The log and the source are read back from the shader object itself, so this must happen
        // before DeleteShader below. The caller need not have kept the source text.
        std::vector<GLchar> log = ReadGLText(gl.glGetShaderInfoLog, shader, logLength);
        GLint sourceLength = 0;
        gl.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            std::vector<GLchar> source = ReadGLText(gl.glGetShaderSource, shader, sourceLength);
            GLint type = 0;
            gl.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            int stage = GLShaderStageFromType(GLenum(type));
            PrintfConsole("-------- Shader compilation failed\n");
            PrintLongMessage(source.data(), -1);
            PrintfConsole("-------- failed compiling:\n");
            // The stage is range-checked before its name is looked up, since the type came from a
            // GL query and may not map to a known stage.
            PrintLongMessage(stage >= 0 && stage < kGLShaderStageCount ? GLShaderStageName(stage)
                                                                       : "unknown shader",
                             -1);
        }
        PrintfConsole("-------- GLSL error:\n\n");
        PrintLongMessage(log.data(), -1);
    }
    else
        ErrorString("GLSL compilation failed, no infolog provided");
    DeleteShader(shader);
    return false;
}

void GLCalls::DeleteShader(uint32_t& shader)
{
    // GL only marks a shader for deletion while it is attached to a program, so a caller may
    // delete its shaders once they are attached without harming that program.
    if (IsObject(shader))
        gl.glDeleteShader(shader);
    shader = kGLInvalidName;
}

uint32_t GLCalls::CreateProgram()
{
    return gl.glCreateProgram();
}

// Attaches the given stages but does not link. A stage that is absent must be passed as 0, the one
// value skipped here. Linking is left to LinkProgram, so that state which takes effect at link
// time, such as attribute locations, can be set in between.
uint32_t GLCalls::CreateProgramWithShaders(uint32_t vertex, uint32_t tessControl,
                                           uint32_t tessEvaluation, uint32_t geometry,
                                           uint32_t fragment)
{
    GLuint program = gl.glCreateProgram();
    for (uint32_t shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.glAttachShader(program, shader);
    return program;
}

// Compute programs have a single stage, so unlike CreateProgramWithShaders this links at once.
// CheckProgram can follow directly.
uint32_t GLCalls::CreateComputeProgram(uint32_t compute)
{
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, compute);
    gl.glLinkProgram(program);
    return program;
}

void GLCalls::LinkProgram(uint32_t program)
{
    gl.glLinkProgram(program);
}

// The program counterpart of CheckShader: on failure the log is read first, then the program is
// deleted and the caller's name becomes kGLInvalidName.
bool GLCalls::CheckProgram(uint32_t& program)
{
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0)
    {
        std::vector<GLchar> log = ReadGLText(gl.glGetProgramInfoLog, program, logLength);
        ErrorString(FormatString("-------- GLSL link error: %s\n\n", log.data()).c_str());
    }
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    DeleteProgram(program);
    return false;
}

void GLCalls::DeleteProgram(uint32_t& program)
{
    if (IsObject(program))
    {
        // GL puts off deleting a program that is in use, so it is taken out of use first. The
        // cached name has to be cleared as well, because GL may give the same number to a later
        // program, which would then look as if it were already current.
        if (m_CurrentProgram == program)
        {
            m_CurrentProgram = 0;
            m_CurrentProgramTessellated = false;
            gl.glUseProgram(0);
        }
        gl.glDeleteProgram(program);
    }
    program = kGLInvalidName;
}

// Framebuffers and renderbuffers.

bool GLCalls::CheckFramebufferStatus(uint32_t framebuffer, int reportFlags)
{
    // Slot 0 of m_FramebufferBindings is the draw binding and slot 1 the read binding. Without
    // separate targets, the single GL_FRAMEBUFFER target is queried instead.
    GLenum target =
        m_Caps->gles.separateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    uint32_t previous = m_FramebufferBindings[0];
    BindFramebuffer(0, framebuffer);
    GLenum status = gl.glCheckFramebufferStatus(target);
    // Bit 0 of reportFlags asks for the log text; with flags of 2, for example, an incomplete
    // framebuffer is only reported through the return value. The report must come before the old
    // binding is restored, because it queries the attachments of whichever framebuffer is bound.
    if (status != GL_FRAMEBUFFER_COMPLETE && (reportFlags & 1))
        ReportFramebufferFailure(status);
    BindFramebuffer(0, previous);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

// Describes the framebuffer bound to the draw target, so the caller must still have the failing
// one bound.
void GLCalls::ReportFramebufferFailure(uint32_t status)
{
    static const char* const kStatusWords[] = {
        "INCOMPLETE_ATTACHMENT",  "INCOMPLETE_MISSING_ATTACHMENT",
        "unknown error",          "INCOMPLETE_DIMENSIONS",
        "INCOMPLETE_FORMATS",     "INCOMPLETE_DRAW_BUFFER",
        "INCOMPLETE_READ_BUFFER", "UNSUPPORTED"};
    // The table follows the order of the GL status values, starting at
    // GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, with "unknown error" filling the gap at index 2.
    // GL_FRAMEBUFFER_UNSUPPORTED lies 7 above the start and picks the last entry. A status below
    // the start, such as 0, wraps to a huge unsigned index and fails the range check.
    uint32_t index = status - GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    const char* word = index < std::size(kStatusWords) ? kStatusWords[index] : "unknown error";
    EngineString text =
        FormatString("OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n", word);

    GLenum target =
        m_Caps->gles.separateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    // Appends one line for an attachment in use, such as "GL_COLOR_ATTACHMENT0 Type:GL_TEXTURE
    // Value:12". A negative index means the format has no place for a number, as with depth and
    // stencil; the format and the index must agree, or the arguments would shift.
    auto describe = [&](GLenum attachment, const char* format, int index)
    {
        // Both values start at 0, so if GL rejects a query and writes nothing, the attachment is
        // treated as empty and skipped.
        GLint type = 0, name = 0;
        gl.glGetFramebufferAttachmentParameteriv(target, attachment,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        gl.glGetFramebufferAttachmentParameteriv(target, attachment,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        if (name == 0)
            return;
        const char* typeWord = type == GL_RENDERBUFFER ? "GL_RENDERBUFFER"
                               : type == GL_TEXTURE    ? "GL_TEXTURE"
                                                       : "GL_NONE";
        text += index >= 0 ? FormatString(format, index, typeWord, name)
                           : FormatString(format, typeWord, name);
    };
    for (int i = 0; i < m_Caps->maxColorAttachments; ++i)
        describe(GL_COLOR_ATTACHMENT0 + GLenum(i), "GL_COLOR_ATTACHMENT%d Type:%s Value:%d\n", i);
    describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT Type:%s Value:%d\n", -1);
    describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT Type:%s Value:%d\n", -1);
    PrintfConsole("%s", text.c_str());
}

void GLCalls::DeleteFramebuffer(uint32_t& framebuffer)
{
    // GL drops the bindings of a deleted framebuffer by itself, but the cached bindings would keep
    // the old name. Going through BindFramebuffer keeps both in step. One framebuffer can be bound
    // for drawing and reading at once, so both slots are checked.
    for (int target = 0; target < 2; ++target)
        if (m_FramebufferBindings[target] == framebuffer)
            BindFramebuffer(target, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    framebuffer = kGLInvalidName;
}

// Copies a rectangle between framebuffers, scaling and resolving samples as needed. The
// intermediate framebuffer is used only when a multisampled source must be scaled and the context
// cannot do that in one blit. It must then be single-sampled, have matching formats and reach at
// least srcX + srcWidth by srcY + srcHeight.
void GLCalls::BlitFramebuffer(uint32_t source, uint32_t destination, uint32_t intermediate,
                              int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY,
                              int dstWidth, int dstHeight, int blitKind)
{
    uint32_t previousRead = m_FramebufferBindings[1];
    uint32_t previousDraw = m_FramebufferBindings[0];
    // GL_SAMPLES describes the draw framebuffer, so the source is bound for drawing just to read
    // its sample count. The real destination replaces it below.
    BindFramebuffer(0, source);
    GLint samples = 0;
    gl.glGetIntegerv(GL_SAMPLES, &samples);
    bool sameSize = dstWidth == srcWidth && dstHeight == srcHeight;
    // An equal-size copy needs no filtering. A scaled copy from a multisampled source may not use
    // GL_LINEAR, so it takes the scaled-resolve filter, which is passed to GL only if the direct
    // path is taken.
    GLenum filter = sameSize       ? GL_NEAREST
                    : samples != 0 ? GLenum(GL_SCALED_RESOLVE_FASTEST_EXT)
                                   : GL_LINEAR;
    GLbitfield mask = GLBlitMask(blitKind);
    // For example, 1920x1080 with 4 samples to 960x540 is direct only with scaled multisample
    // blits; the same copy at equal size, or from a source without samples, is direct everywhere.
    bool direct = sameSize || samples == 0 || m_Caps->gles.supportsScaledMultisampleBlit;
    BindFramebuffer(1, source);
    if (direct)
    {
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(srcX, srcY, srcX + srcWidth, srcY + srcHeight, dstX, dstY,
                             dstX + dstWidth, dstY + dstHeight, mask, filter);
    }
    else
    {
        // The first blit resolves the samples at unchanged size and position, as a plain
        // multisample blit requires. The second reads that single-sampled result, so it may scale
        // with GL_LINEAR.
        BindFramebuffer(0, intermediate);
        gl.glBlitFramebuffer(srcX, srcY, srcX + srcWidth, srcY + srcHeight, srcX, srcY,
                             srcX + srcWidth, srcY + srcHeight, mask, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(srcX, srcY, srcX + srcWidth, srcY + srcHeight, dstX, dstY,
                             dstX + dstWidth, dstY + dstHeight, mask, GL_LINEAR);
    }
    BindFramebuffer(1, previousRead);
    BindFramebuffer(0, previousDraw);
}

void GLCalls::ResolveFramebuffer(uint32_t source, uint32_t destination, int width, int height,
                                 int blitKind)
{
    const GraphicsCapsGLES& gles = m_Caps->gles;
    // Source and destination sizes are equal here, so BlitFramebuffer takes its direct path and
    // the intermediate framebuffer can be 0.
    if (gles.supportsBlitFramebuffer)
        BlitFramebuffer(source, destination, 0, 0, 0, width, height, 0, 0, width, height, blitKind);
    else if (gles.supportsAppleMultisample)
    {
        // The Apple resolve takes no arguments: it reads the read framebuffer and writes the draw
        // framebuffer, so width, height and blitKind play no part. With neither capability the
        // method does nothing.
        uint32_t previousRead = m_FramebufferBindings[1];
        uint32_t previousDraw = m_FramebufferBindings[0];
        BindFramebuffer(1, source);
        BindFramebuffer(0, destination);
        gl.glResolveMultisampleFramebufferAPPLE();
        BindFramebuffer(1, previousRead);
        BindFramebuffer(0, previousDraw);
    }
}

uint32_t GLCalls::CreateRenderbuffer(int samples, uint32_t internalFormat, int width, int height)
{
    GLuint renderbuffer = 0;
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // A multisample request falls back silently to single-sampled storage if the context lacks
    // support, so the caller cannot assume that it got the count it asked for.
    if (samples > 1 && m_Caps->supportsMultisampling)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width,
                                            height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    // The renderbuffer binding is left at 0 rather than put back to what it was before the call.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void GLCalls::DeleteRenderbuffer(uint32_t& renderbuffer)
{
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = kGLInvalidName;
}

GLFramebufferBits GLCalls::QueryFramebufferBits()
{
    // Zero-initialised so that the fields whose queries are skipped for lack of support read as 0.
    // The values describe the framebuffer bound at the time of the call.
    GLFramebufferBits bits = {};
    gl.glGetIntegerv(GL_RED_BITS, &bits.red);
    gl.glGetIntegerv(GL_GREEN_BITS, &bits.green);
    gl.glGetIntegerv(GL_BLUE_BITS, &bits.blue);
    gl.glGetIntegerv(GL_ALPHA_BITS, &bits.alpha);
    gl.glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    if (m_Caps->supportsStencilBits)
        gl.glGetIntegerv(GL_STENCIL_BITS, &bits.stencil);
    if (m_Caps->supportsMultisampling)
    {
        gl.glGetIntegerv(GL_SAMPLES, &bits.samples);
        gl.glGetIntegerv(GL_SAMPLE_BUFFERS, &bits.sampleBuffers);
    }
    if (m_Caps->gles.supportsCoverageSample)
    {
        gl.glGetIntegerv(GL_COVERAGE_SAMPLES_NV, &bits.coverageSamples);
        gl.glGetIntegerv(GL_COVERAGE_BUFFERS_NV, &bits.coverageBuffers);
    }
    return bits;
}

// Textures and samplers.

uint32_t GLCalls::GenTexture(int)
{
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    return texture;
}

uint32_t GLCalls::CreateTexture(int dimension, int levels, int textureFormat, int colorSpace,
                                int samples, int width, int height, int depth, bool generateMips)
{
    // Only a name exists after this call; its first bind, inside AllocateTextureStorage, fixes the
    // texture's type.
    uint32_t texture = GenTexture(dimension);
    AllocateTextureStorage(texture, dimension, levels, textureFormat, colorSpace, samples, width,
                           height, depth, generateMips);
    return texture;
}

// Gives a texture its levels and its initial sampling state. Multisampled 2D textures return early
// through their own target; others are bound to the active unit, allocated at once or level by
// level, then the unit's earlier texture is put back.
void GLCalls::AllocateTextureStorage(uint32_t texture, int dimension, int levels, int textureFormat,
                                     int colorSpace, int samples, int width, int height, int depth,
                                     bool generateMips)
{
    const GraphicsCaps& caps = *m_Caps;
    // Color spaces 1 and 2 both select an sRGB internal format. UploadTextureSubImage applies the
    // same test, so both must change together.
    bool sRGB = colorSpace == 1 || colorSpace == 2;
    uint32_t internalFormat = GLInternalFormat(textureFormat, sRGB, caps);
    GLPixelFormat pixel = GLPixelFormatOf(internalFormat, caps);
    if (caps.gles.supportsTextureStorage && dimension == kGLTexDim2D && samples >= 2 &&
        caps.gles.supportsMultisampledTextures)
    {
        // A target of its own, which the unit caches do not track: bound and
        // unbound here, with no sampling state.
        gl.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
        gl.glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, internalFormat, width,
                                     height, GL_TRUE);
        gl.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        return;
    }
    uint32_t previousTexture = m_UnitTextures[m_ActiveTextureUnit];
    int previousDimension = m_UnitTextureDimensions[m_ActiveTextureUnit];
    BindTexture(texture, dimension);
    GLenum target = m_Enums.TextureTarget(dimension);

    // Immutable storage takes sized formats only: the unsized alpha and
    // luminance formats of OpenGL ES 3 contexts are made level by level.
    const bool unsized = internalFormat == GL_ALPHA || internalFormat == GL_LUMINANCE_ALPHA;
    // One call allocates the whole mip chain, and for a cube map all six faces too. The size and
    // format cannot be changed afterwards.
    if (caps.gles.supportsTextureStorage && !unsized)
    {
        if (dimension == kGLTexDim3D)
            gl.glTexStorage3D(target, levels, internalFormat, width, height, depth);
        else
            gl.glTexStorage2D(target, levels, internalFormat, width, height);
    }
    else
    {
        uint32_t imageFormat = GLTexImageInternalFormat(internalFormat, caps);
        for (int i = 0; i < levels; ++i)
        {
            // Each level halves the one before but never falls below 1: for a 256x64 texture,
            // level 7 is 2x1, because 64 >> 7 would give 0.
            int w = std::max(1, width >> i), h = std::max(1, height >> i),
                d = std::max(1, depth >> i);
            if (dimension == kGLTexDim3D)
                gl.glTexImage3D(target, i, GLint(imageFormat), w, h, d, 0, pixel.format, pixel.type,
                                nullptr);
            else
            {
                // A cube map's levels are made face by face.
                bool cube = dimension == kGLTexDimCube;
                for (int face = 0; face < (cube ? 6 : 1); ++face)
                {
                    GLenum faceTarget = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
                    // Compressed images need their exact byte size even when no data is passed.
                    // They take internalFormat itself, while the uncompressed calls take the
                    // adapted imageFormat with a matching pixel format and type.
                    if (IsCompressedTextureFormat(textureFormat))
                        gl.glCompressedTexImage2D(
                            faceTarget, i, internalFormat, w, h, 0,
                            GLsizei(CalculateImageSize(w, h, textureFormat) * d), nullptr);
                    else
                        gl.glTexImage2D(faceTarget, i, GLint(imageFormat), w, h, 0, pixel.format,
                                        pixel.type, nullptr);
                }
            }
        }
    }
    if (caps.gles.setsTextureBaseLevel)
        gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is far above the real count, and a texture allocated level by
    // level would count as incomplete under mipmapped filtering. With levels of 1 the maximum
    // becomes 0. It is set before glGenerateMipmap, which takes its level range from these limits.
    if (caps.supportsMaxMipLevel)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    if (generateMips)
        gl.glGenerateMipmap(target);
    // Must run while the texture is still bound, since SetTextureSampling edits whatever the
    // active unit holds.
    SetTextureSampling(dimension, 0, 1, 0, false);
    BindTexture(previousTexture, previousDimension);
}

// Works on the texture bound to this dimension's target on the active unit; the caller does the
// binding and restoring.
void GLCalls::SetTextureSampling(int dimension, int filter, int wrap, int anisotropy, bool hasMips)
{
    const GraphicsCaps& caps = *m_Caps;
    GLenum target = m_Enums.TextureTarget(dimension);
    GLint glWrap = GLint(GLWrapMode(wrap));
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.supports3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, glWrap);
    if (target != GL_TEXTURE_2D_MULTISAMPLE)
    {
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(GLMagFilter(filter)));
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(GLMinFilter(filter, hasMips)));
    }
    // An anisotropy of 0 leaves GL's setting untouched, as GL rejects values below 1. Larger
    // requests are clamped: 16 on a device with a maximum of 8 sets 8.
    if (caps.supportsAnisotropicFiltering && anisotropy > 0)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                           std::min(anisotropy, caps.maxAnisotropy));
}

void GLCalls::DeleteTexture(uint32_t& texture)
{
    int previousUnit = m_ActiveTextureUnit;
    // Bounded by the device's unit count and by the size of the cache array, whichever is smaller.
    int units = std::min(m_Caps->maxTextureImageUnits, int(kGLMaxTextureUnits));
    // The same texture may sit on several units, so the loop does not stop at the first match.
    // Each unit is cleared with its cached dimension because GL keeps a separate binding per
    // target. The active unit is put back afterwards, as unbinding on another unit can move it.
    for (int unit = 0; unit < units; ++unit)
        if (m_UnitTextures[unit] == texture)
            BindTextureUnit(unit, 0, m_UnitTextureDimensions[unit]);
    if (previousUnit >= 0)
        ActiveTextureUnit(previousUnit);
    gl.glDeleteTextures(1, &texture);
    texture = kGLInvalidName;
}

// Replaces part of one level of a texture that already has storage. textureFormat and colorSpace
// should be those used for the allocation, because the GL format is derived from them again.
// byteSize matters only for compressed data; otherwise GL works out how much to read from the
// dimensions and the pixel format.
void GLCalls::UploadTextureSubImage(uint32_t texture, int dimension, int level, int textureFormat,
                                    int colorSpace, int x, int y, int z, int width, int height,
                                    int depth, int64_t byteSize, const void* data)
{
    const GraphicsCaps& caps = *m_Caps;
    uint32_t previousTexture = m_UnitTextures[m_ActiveTextureUnit];
    int previousDimension = m_UnitTextureDimensions[m_ActiveTextureUnit];
    BindTexture(texture, dimension);
    // For a cube map z is the face index, not a depth: z of 3 selects the fourth face,
    // GL_TEXTURE_CUBE_MAP_NEGATIVE_Y. For a 3D texture z is the first slice.
    GLenum target = dimension == kGLTexDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(z)
                                               : m_Enums.TextureTarget(dimension);
    uint32_t internalFormat =
        GLInternalFormat(textureFormat, colorSpace == 1 || colorSpace == 2, caps);
    GLPixelFormat pixel = GLPixelFormatOf(internalFormat, caps);
    if (IsCompressedTextureFormat(textureFormat))
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, internalFormat,
                                     GLsizei(byteSize), data);
    else if (dimension == kGLTexDim3D)
    {
        if (caps.supports3DTextures)
            gl.glTexSubImage3D(target, level, x, y, z, width, height, depth, pixel.format,
                               pixel.type, data);
    }
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, pixel.format, pixel.type, data);
    BindTexture(previousTexture, previousDimension);
}

// Builds the smaller levels from the base level, so that level must be uploaded first. A cube map
// is passed as a whole, not by face, so all its faces need their base image.
void GLCalls::GenerateMipmap(uint32_t texture, int dimension)
{
    uint32_t previousTexture = m_UnitTextures[m_ActiveTextureUnit];
    int previousDimension = m_UnitTextureDimensions[m_ActiveTextureUnit];
    BindTexture(texture, dimension);
    gl.glGenerateMipmap(m_Enums.TextureTarget(dimension));
    BindTexture(previousTexture, previousDimension);
}

// A sampler object is edited by name, so no texture unit is disturbed. While bound to a unit, its
// state overrides the sampling state of the texture there, including what SetTextureSampling set.
uint32_t GLCalls::CreateSampler(int filter, int wrap, int anisotropy)
{
    const GraphicsCaps& caps = *m_Caps;
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    GLint glWrap = GLint(GLWrapMode(wrap));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glWrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.supports3DTextures)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, glWrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(GLMagFilter(filter)));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(GLMinFilter(filter, false)));
    if (caps.supportsAnisotropicFiltering && anisotropy > 0)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                               std::min(anisotropy, caps.maxAnisotropy));
    return sampler;
}

void GLCalls::DeleteSampler(uint32_t& sampler)
{
    gl.glDeleteSamplers(1, &sampler);
    sampler = kGLInvalidName;
}

// Buffers.

uint32_t GLCalls::CreateBuffer(int, intptr_t size, const void* data, uint32_t usage)
{
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    // BindBuffer returns the target on which it placed the buffer, and the buffer methods here
    // pass that on to GL. The earlier binding is not restored. Null data reserves the size with
    // undefined contents.
    GLenum target = BindBuffer(buffer);
    gl.glBufferData(target, size, data, usage);
    return buffer;
}

// Replaces the whole store, so the old contents and size are lost. BufferSubData keeps the store,
// and its range must lie within the size allocated.
void GLCalls::BufferData(uint32_t buffer, int, intptr_t size, const void* data, uint32_t usage)
{
    gl.glBufferData(BindBuffer(buffer), size, data, usage);
}

void GLCalls::BufferSubData(uint32_t buffer, int, intptr_t offset, intptr_t size, const void* data)
{
    gl.glBufferSubData(BindBuffer(buffer), offset, size, data);
}

// The pointer stays valid until UnmapBuffer and is null if GL refuses the mapping, so the caller
// must check it.
void* GLCalls::MapBufferRange(uint32_t buffer, int, intptr_t offset, intptr_t length,
                              uint32_t access)
{
    return gl.glMapBufferRange(BindBuffer(buffer), offset, length, access);
}

void GLCalls::UnmapBuffer(uint32_t buffer)
{
    gl.glUnmapBuffer(BindBuffer(buffer));
}

// The offset counts from the start of the mapped range, not of the buffer: after mapping at 256,
// an offset of 0 flushes from byte 256. GL accepts this only for a range mapped with the
// explicit-flush bit.
void GLCalls::FlushMappedBufferRange(uint32_t buffer, int, intptr_t offset, intptr_t length)
{
    gl.glFlushMappedBufferRange(BindBuffer(buffer), offset, length);
}

void GLCalls::CopyBufferSubData(uint32_t source, uint32_t destination, intptr_t sourceOffset,
                                intptr_t destinationOffset, intptr_t size)
{
    BindBuffer(destination);
    BindBufferToKind(kGLBufferCopyRead, source);
    // GL takes both buffers from their binding points, not by name. Source and destination may be
    // the same buffer only if the two ranges do not overlap.
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, sourceOffset,
                           destinationOffset, size);
}

void GLCalls::DeleteBuffer(uint32_t& buffer)
{
    // Beyond skipping needless work, this keeps 0 out of the comparisons below, where it would
    // match every empty slot.
    if (!IsObject(buffer))
        return;
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& gles = caps.gles;
    auto unbind = [&](int kind)
    {
        if (m_BufferBindings[kind] == buffer)
            BindBufferToKind(kind, 0);
    };
    unbind(kGLBufferArray);
    // The element array binding belongs to the bound vertex array, so the listener is told that it
    // has gone. The cache and GL are both cleared first, so the listener already sees the new
    // state.
    if (m_BufferBindings[kGLBufferElementArray] == buffer)
    {
        m_BufferBindings[kGLBufferElementArray] = 0;
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        if (m_Listener != nullptr)
            m_Listener->OnElementBufferDeleted();
    }
    // These binding points exist only with the matching capability; naming such a target in a
    // context without it would be a GL error.
    if (gles.supportsQueryBuffer)
        unbind(kGLBufferQuery);
    if (gles.supportsIndirectParameters)
        unbind(kGLBufferParameter);
    if (gles.supportsCopyBuffer)
    {
        unbind(kGLBufferCopyRead);
        unbind(kGLBufferCopyWrite);
    }
    if (caps.supportsComputeShaders)
        unbind(kGLBufferDispatchIndirect);
    if (gles.supportsDrawIndirect)
        unbind(kGLBufferDrawIndirect);
    // A buffer can occupy several indexed slots, so each array is searched to its end. GL is
    // called only for a slot that holds the buffer, which is why no capability test is needed
    // here.
    auto unbindIndexed = [&](uint32_t* cache, int count, GLenum target)
    {
        for (int i = 0; i < count; ++i)
            if (cache[i] == buffer)
            {
                cache[i] = 0;
                gl.glBindBufferBase(target, GLuint(i), 0);
            }
    };
    unbindIndexed(m_UniformBufferBindings, kGLMaxUniformBufferBindings, GL_UNIFORM_BUFFER);
    unbindIndexed(m_TransformFeedbackBindings, kGLMaxTransformFeedbackBindings,
                  GL_TRANSFORM_FEEDBACK_BUFFER);
    unbindIndexed(m_StorageBufferBindings, kGLMaxStorageBufferBindings, GL_SHADER_STORAGE_BUFFER);
    unbindIndexed(m_AtomicCounterBindings, kGLMaxAtomicCounterBindings, GL_ATOMIC_COUNTER_BUFFER);
    gl.glDeleteBuffers(1, &buffer);
    buffer = kGLInvalidName;
}

// Reserves a name only; the vertex array's state comes into being when it is first bound.
uint32_t GLCalls::CreateVertexArray()
{
    GLuint vertexArray = 0;
    gl.glGenVertexArrays(1, &vertexArray);
    return vertexArray;
}

void GLCalls::DeleteVertexArray(uint32_t& vertexArray)
{
    gl.glDeleteVertexArrays(1, &vertexArray);
    // Reset to 0 and not to kGLInvalidName as elsewhere. glDeleteVertexArrays ignores 0, so a
    // second call does nothing.
    vertexArray = 0;
}
