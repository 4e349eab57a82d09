// The loader of the GL entry points and the extension and version queries.

#include <dlfcn.h>

#include <EGL/egl.h>

#include <cstdio>
#include <cstring>

#include "Foundation/Utilities/CommandLine.h"
#include "Runtime/GfxGLES/GLCalls.h"

// The entry points of each level, by the level that first has them.
// clang-format off
#define TAVIX_GL_ALWAYS(X) \
    X(glActiveTexture) X(glAttachShader) X(glBindAttribLocation) X(glBindBuffer) \
    X(glBindFramebuffer) X(glBindRenderbuffer) X(glBindTexture) X(glBlendEquation) \
    X(glBlendEquationSeparate) X(glBlendFuncSeparate) X(glBufferData) X(glBufferSubData) \
    X(glCheckFramebufferStatus) X(glClear) X(glClearColor) X(glClearDepthf) X(glClearStencil) \
    X(glColorMask) X(glCompileShader) X(glCompressedTexImage2D) X(glCompressedTexSubImage2D) \
    X(glCopyTexImage2D) X(glCopyTexSubImage2D) X(glCreateProgram) X(glCreateShader) \
    X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram) \
    X(glDeleteRenderbuffers) X(glDeleteShader) X(glDeleteTextures) X(glDepthFunc) X(glDepthMask) \
    X(glDisable) X(glDisableVertexAttribArray) X(glDrawArrays) X(glDrawElements) X(glIsEnabled) \
    X(glEnable) X(glEnableVertexAttribArray) X(glFinish) X(glFlush) X(glFramebufferRenderbuffer) \
    X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers) X(glGenerateMipmap) \
    X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenTextures) X(glGetActiveAttrib) \
    X(glGetActiveUniform) X(glGetAttribLocation) X(glGetError) \
    X(glGetFramebufferAttachmentParameteriv) X(glGetIntegerv) X(glGetProgramiv) \
    X(glGetProgramInfoLog) X(glValidateProgram) X(glGetShaderiv) X(glGetShaderSource) \
    X(glGetShaderInfoLog) X(glGetString) X(glGetTexParameteriv) X(glGetUniformiv) \
    X(glGetUniformLocation) X(glGetVertexAttribfv) X(glGetVertexAttribiv) \
    X(glGetVertexAttribPointerv) X(glLinkProgram) X(glPixelStorei) X(glPolygonOffset) \
    X(glReadPixels) X(glRenderbufferStorage) X(glScissor) X(glShaderSource) X(glStencilFunc) \
    X(glStencilFuncSeparate) X(glStencilMask) X(glStencilOp) X(glStencilOpSeparate) \
    X(glTexImage2D) X(glTexParameteri) X(glTexSubImage2D) X(glUniform1fv) X(glUniform1i) \
    X(glUniform1iv) X(glUniform2fv) X(glUniform2iv) X(glUniform3fv) X(glUniform3iv) \
    X(glUniform4fv) X(glUniform4iv) X(glUniformMatrix3fv) X(glUniformMatrix4fv) X(glUseProgram) \
    X(glVertexAttrib4f) X(glVertexAttribPointer) X(glViewport)
// Loaded for every level above 1, desktop included. Each list applies the macro X to its names,
// and LoadEntryPoints uses a name both as the member of gl and as the symbol string, so a name
// added here needs a member spelled the same.
#define TAVIX_GL_ES30(X) \
    X(glGenQueries) X(glDeleteQueries) X(glBeginQuery) X(glEndQuery) X(glGetQueryObjectuiv) \
    X(glBindVertexArray) X(glDeleteVertexArrays) X(glGenVertexArrays) \
    X(glBeginTransformFeedback) X(glEndTransformFeedback) X(glTransformFeedbackVaryings) \
    X(glBindTransformFeedback) X(glDeleteTransformFeedbacks) X(glGenTransformFeedbacks) \
    X(glTexImage3D) X(glTexSubImage3D) X(glTexStorage2D) X(glTexStorage3D) X(glBlitFramebuffer) \
    X(glRenderbufferStorageMultisample) X(glGetStringi) X(glGetIntegeri_v) X(glMapBufferRange) \
    X(glUnmapBuffer) X(glFlushMappedBufferRange) X(glInvalidateFramebuffer) \
    X(glDrawArraysInstanced) X(glDrawElementsInstanced) X(glCopyBufferSubData) X(glDrawBuffers) \
    X(glReadBuffer) X(glBindBufferBase) X(glGetActiveUniformsiv) X(glGetUniformBlockIndex) \
    X(glGetActiveUniformBlockiv) X(glGetActiveUniformBlockName) X(glUniformBlockBinding) \
    X(glVertexAttribIPointer) X(glGetProgramBinary) X(glProgramBinary) X(glGenSamplers) \
    X(glDeleteSamplers) X(glBindSampler) X(glSamplerParameteri) X(glGetInternalformativ)
// Kept apart from the ES 3.0 list because an ES 2.0 level can get these too, depending on the
// version the context reports.
#define TAVIX_GL_SYNC(X) X(glFenceSync) X(glClientWaitSync) X(glDeleteSync)
// Loaded for every level above 2. glMemoryBarrier is not in the list, as LoadEntryPoints loads it
// under a narrower condition.
#define TAVIX_GL_ES31(X) \
    X(glProgramUniform1fv) X(glProgramUniform1iv) X(glProgramUniform2fv) X(glProgramUniform2iv) \
    X(glProgramUniform3fv) X(glProgramUniform3iv) X(glProgramUniform4fv) X(glProgramUniform4iv) \
    X(glProgramUniformMatrix2fv) X(glProgramUniformMatrix3fv) X(glProgramUniformMatrix4fv) \
    X(glProgramUniformMatrix2x3fv) X(glProgramUniformMatrix3x2fv) X(glProgramUniformMatrix2x4fv) \
    X(glProgramUniformMatrix4x2fv) X(glProgramUniformMatrix3x4fv) X(glProgramUniformMatrix4x3fv) \
    X(glProgramUniform1uiv) X(glProgramUniform2uiv) X(glProgramUniform3uiv) \
    X(glProgramUniform4uiv) X(glBindImageTexture) X(glDispatchCompute) \
    X(glGetProgramInterfaceiv) X(glGetProgramResourceName) X(glGetProgramResourceiv) \
    X(glDrawArraysIndirect)
#define TAVIX_GL_DIRECT_STATE_ACCESS(X) \
    X(glCreateBuffers) X(glNamedBufferData) X(glNamedBufferSubData) X(glCopyNamedBufferSubData) \
    X(glFlushMappedNamedBufferRange) X(glMapNamedBufferRange) X(glUnmapNamedBuffer) \
    X(glBlitNamedFramebuffer) X(glCheckNamedFramebufferStatus) \
    X(glGetNamedFramebufferParameteriv) X(glGetNamedFramebufferAttachmentParameteriv) \
    X(glCreateRenderbuffers) X(glNamedRenderbufferStorage) \
    X(glNamedRenderbufferStorageMultisample)
#define TAVIX_GL_DESKTOP(X) \
    X(glDrawBuffer) X(glPolygonMode) X(glDrawElementsInstancedBaseVertex)
// clang-format on

namespace
{
// Overwrites the slot with whatever the lookup returns, null included, so a failed lookup discards
// an earlier pointer. F is deduced from the slot, which gives the cast the right function type.
template <typename F>
void Load(F& slot, const char* name)
{
    slot = reinterpret_cast<F>(LoadGLProcAddress(name));
}

template <typename F>
void LoadIfNull(F& slot, const char* name)
{
    if (slot == nullptr)
        Load(slot, name);
}
}  // namespace

// Looks among the symbols already loaded into the process first, since older EGL versions need not
// return core functions from eglGetProcAddress. The handle is opened once and kept. A non-null
// result does not prove that the context supports the function, because eglGetProcAddress may
// return an address for an unsupported one; hence the extension tests around many loads.
void* LoadGLProcAddress(const char* name)
{
    static void* const s_Process = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    void* address = s_Process != nullptr ? dlsym(s_Process, name) : nullptr;
    if (address == nullptr)
        address = reinterpret_cast<void*>(eglGetProcAddress(name));
    return address;
}

// Plain substring search: a name that is the beginning of a longer extension name is found as
// well, where HasExtensionToken demands the whole name. The answer is false before glGetString is
// loaded, when the driver returns no string, or when the command line switch turns extensions off.
bool GLCalls::HasExtension(const char* name) const
{
    if (HasCommandLineSwitch("no-extensions") || gl.glGetString == nullptr)
        return false;
    const char* extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    return extensions != nullptr && strstr(extensions, name) != nullptr;
}

// Accepts a hit only between spaces or the ends of the string. In "GL_EXT_foo_bar GL_EXT_foo" a
// search for GL_EXT_foo rejects the first hit, which is followed by an underscore, and goes on to
// the second. The name must not be empty, as its length is the step of the loop.
bool GLCalls::HasExtensionToken(const char* name) const
{
    if (HasCommandLineSwitch("no-extensions") || gl.glGetString == nullptr)
        return false;
    const char* extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    if (extensions == nullptr)
        return false;
    size_t length = strlen(name);
    for (const char* p = extensions; (p = strstr(p, name)) != nullptr; p += length)
    {
        if ((p == extensions || p[-1] == ' ') && (p[length] == '\0' || p[length] == ' '))
            return true;
    }
    return false;
}

// ES 2.0 returns the list as one string and has no glGetStringi, which is loaded above level 1
// only. Other levels are read name by name, each with a space in front, so that list starts with a
// space. If the count query fails, count stays 0 and the list is empty.
EngineString GLCalls::GetExtensionList() const
{
    EngineString list;
    if (GetContextLevel() == kGLContextLevelES20)
    {
        const GLubyte* text = gl.glGetString(GL_EXTENSIONS);
        if (text != nullptr)
            list = reinterpret_cast<const char*>(text);
        return list;
    }
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const GLubyte* name = gl.glGetStringi(GL_EXTENSIONS, GLuint(i));
        list += ' ';
        if (name != nullptr)
            list += reinterpret_cast<const char*>(name);
    }
    return list;
}

// Relies on consecutive GL enums: 0 is the vendor, 1 the renderer and 2 the version.
const char* GLCalls::GetDriverString(int index) const
{
    return reinterpret_cast<const char*>(gl.glGetString(GL_VENDOR + GLenum(index)));
}

// Stores major * 10 + minor, so 3.1 becomes 31. ES 2.0 does not know the two version queries,
// hence the constant for that level.
void GLCalls::QueryVersion()
{
    if (m_RequestedLevel == kGLContextLevelES20)
    {
        m_Version = 20;
        return;
    }
    GLint major = 0, minor = 0;
    gl.glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl.glGetIntegerv(GL_MINOR_VERSION, &minor);
    m_Version = major * 10 + minor;
}

// Judges by the version the driver reports, not by the requested level. "OpenGL ES 3.2" is parsed
// behind its ten-character prefix and passes with major 3; a desktop string starting with "3.1"
// gives 31 and fails. A string that does not yield both numbers counts as no support.
bool GLCalls::ContextHasFenceSyncs() const
{
    const char* version = gl.glGetString != nullptr
                              ? reinterpret_cast<const char*>(gl.glGetString(GL_VERSION))
                              : nullptr;
    if (version == nullptr)
        return false;
    const bool es = std::strncmp(version, "OpenGL ES ", 10) == 0;
    int major = 0, minor = 0;
    if (std::sscanf(es ? version + 10 : version, "%d.%d", &major, &minor) != 2)
        return false;
    // OpenGL ES 3.0 and OpenGL 3.2 brought them.
    return es ? major >= 3 : major * 10 + minor >= 32;
}

// The two highest device types stand for a range, so the requested level is returned for them:
// type 5 with request 3 gives 3. Any other type is returned as it is.
GLContextLevel GLCalls::GetContextLevel() const
{
    bool highest =
        m_DeviceType == kGLContextLevelESHighest || m_DeviceType == kGLContextLevelDesktopHighest;
    return GLContextLevel(highest ? m_RequestedLevel : m_DeviceType);
}

// Needs a current context, since the extension and version tests query it. The conditions add up:
// level 1 takes the first list, while a desktop level such as 7 passes every "greater than" test
// and takes the ES lists too. A function the lookup does not find leaves a null slot.
void GLCalls::LoadEntryPoints(int level)
{
#define TAVIX_GL_LOAD(name) Load(gl.name, #name);
    // glGetString first: the extension tests below read it.
    TAVIX_GL_ALWAYS(TAVIX_GL_LOAD)
    if (level > 1)
    {
        TAVIX_GL_ES30(TAVIX_GL_LOAD)
    }
    if (level > 2)
    {
        TAVIX_GL_ES31(TAVIX_GL_LOAD)
        if (level >= 4)
        {
            Load(gl.glTexStorage2DMultisample, "glTexStorage2DMultisample");
            Load(gl.glPatchParameteri, "glPatchParameteri");
            // The suffixed names are tried only while the slot is null, so the core function wins
            // over EXT, and EXT over OES.
            if (gl.glPatchParameteri == nullptr && HasExtension("GL_EXT_tessellation_shader"))
                Load(gl.glPatchParameteri, "glPatchParameteriEXT");
            if (gl.glPatchParameteri == nullptr && HasExtension("GL_OES_tessellation_shader"))
                Load(gl.glPatchParameteri, "glPatchParameteriOES");
            Load(gl.glPatchParameterfv, "glPatchParameterfv");
            if (gl.glPatchParameterfv == nullptr && HasExtension("GL_EXT_tessellation_shader"))
                Load(gl.glPatchParameterfv, "glPatchParameterfvEXT");
            if (gl.glPatchParameterfv == nullptr && HasExtension("GL_OES_tessellation_shader"))
                Load(gl.glPatchParameterfv, "glPatchParameterfvOES");
        }
    }
    // Fence syncs bound the frames in flight on every context that has them,
    // also one asked for as ES 2.0 that the driver made of a later version.
    if (level > 1 || ContextHasFenceSyncs())
    {
        TAVIX_GL_SYNC(TAVIX_GL_LOAD)
    }
    // Covers ES 3.1 and later and the desktop levels with compute; levels 7 to 11 are left out
    // although they load the ES 3.1 list.
    if ((level >= 3 && level <= 5) || (level >= 12 && level <= 15))
        Load(gl.glMemoryBarrier, "glMemoryBarrier");
    if (HasExtension("GL_ARB_direct_state_access"))
    {
        TAVIX_GL_DIRECT_STATE_ACCESS(TAVIX_GL_LOAD)
    }
    if (level > 6)
    {
        TAVIX_GL_DESKTOP(TAVIX_GL_LOAD)
    }
#undef TAVIX_GL_LOAD
    // Has to come last, because the extension forms look at which slots the core names left null.
    LoadExtensionEntryPoints(level);
}

// Extension forms: they replace the core pointer or fill one that is still
// null, each only when its extension is present.
void GLCalls::LoadExtensionEntryPoints(int level)
{
    // Replaces the slot even if a core pointer is already there, so among several calls for one
    // slot the last extension present wins.
    auto with = [this](const char* extension, auto& slot, const char* name)
    {
        if (HasExtension(extension))
            Load(slot, name);
    };
    // The opposite priority: the first extension that yields a pointer keeps the slot, and a core
    // pointer is not touched.
    auto fill = [this](const char* extension, auto& slot, const char* name)
    {
        if (slot == nullptr && HasExtension(extension))
            Load(slot, name);
    };

    // The three multisample blocks write the same renderbuffer slot in turn, so with both this
    // extension and the Apple one present the Apple function remains.
    if (HasExtension("GL_EXT_multisampled_render_to_texture"))
    {
        Load(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
        Load(gl.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT");
    }
    if (HasExtension("GL_APPLE_framebuffer_multisample"))
    {
        Load(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        Load(gl.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    }
    // The blit extension is required as well, because multisampled renderbuffers of this kind are
    // resolved by a blit.
    if (level == kGLContextLevelES20 && HasExtension("GL_NV_framebuffer_multisample") &&
        HasExtension("GL_NV_framebuffer_blit"))
        Load(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    with("GL_QCOM_alpha_test", gl.glAlphaFuncQCOM, "glAlphaFuncQCOM");
    // GL_KHR_debug defines its functions with the KHR suffix on ES and without it on desktop GL.
    if (HasExtension("GL_KHR_debug"))
    {
        bool es = IsGLESLevel(level);
        Load(gl.glDebugMessageControl, es ? "glDebugMessageControlKHR" : "glDebugMessageControl");
        Load(gl.glDebugMessageCallback,
             es ? "glDebugMessageCallbackKHR" : "glDebugMessageCallback");
        Load(gl.glDebugMessageInsert, es ? "glDebugMessageInsertKHR" : "glDebugMessageInsert");
        Load(gl.glObjectLabel, es ? "glObjectLabelKHR" : "glObjectLabel");
        Load(gl.glGetObjectLabel, es ? "glGetObjectLabelKHR" : "glGetObjectLabel");
        Load(gl.glPushDebugGroup, es ? "glPushDebugGroupKHR" : "glPushDebugGroup");
        Load(gl.glPopDebugGroup, es ? "glPopDebugGroupKHR" : "glPopDebugGroup");
    }
    // Steps in when either function is still null and then loads both, so that the two come from
    // the same extension. Message insertion, labels and groups have no counterpart loaded here.
    if ((gl.glDebugMessageControl == nullptr || gl.glDebugMessageCallback == nullptr) &&
        HasExtension("GL_ARB_debug_output"))
    {
        Load(gl.glDebugMessageControl, "glDebugMessageControlARB");
        Load(gl.glDebugMessageCallback, "glDebugMessageCallbackARB");
    }
    if (HasExtension("GL_EXT_debug_marker"))
    {
        Load(gl.glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
        Load(gl.glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    }
    if (HasExtension("GL_EXT_debug_label"))
    {
        Load(gl.glLabelObjectEXT, "glLabelObjectEXT");
        Load(gl.glGetObjectLabelEXT, "glGetObjectLabelEXT");
    }

    // The ES 3.0 list was skipped at this level, so these slots depend on extensions.
    if (level == kGLContextLevelES20)
    {
        fill("GL_OES_texture_3D", gl.glTexImage3D, "glTexImage3DOES");
        fill("GL_OES_texture_3D", gl.glTexSubImage3D, "glTexSubImage3DOES");
        if (HasExtension("GL_OES_vertex_array_object"))
        {
            Load(gl.glBindVertexArray, "glBindVertexArrayOES");
            Load(gl.glDeleteVertexArrays, "glDeleteVertexArraysOES");
            Load(gl.glGenVertexArrays, "glGenVertexArraysOES");
        }
        with("GL_EXT_disjoint_timer_query", gl.glGenQueries, "glGenQueriesEXT");
        with("GL_NV_draw_buffers", gl.glDrawBuffers, "glDrawBuffersNV");
        if (HasExtension("GL_EXT_map_buffer_range"))
        {
            Load(gl.glMapBufferRange, "glMapBufferRangeEXT");
            Load(gl.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
            // Unmapping goes through GL_OES_mapbuffer where it exists, and the EXT name is looked
            // up otherwise.
            if (HasExtension("GL_OES_mapbuffer"))
                Load(gl.glUnmapBuffer, "glUnmapBufferOES");
            else
                Load(gl.glUnmapBuffer, "glUnmapBufferEXT");
        }
    }
    if (IsGLESLevel(level))
    {
        with("GL_EXT_draw_elements_base_vertex", gl.glDrawElementsInstancedBaseVertex,
             "glDrawElementsInstancedBaseVertexEXT");
        // Runs after the EXT form and replaces it when both extensions are present.
        with("GL_OES_draw_elements_base_vertex", gl.glDrawElementsInstancedBaseVertex,
             "glDrawElementsInstancedBaseVertexOES");
    }

    // The core names of timer queries exist on desktop GL only.
    if (IsGLDesktopLevel(level))
    {
        Load(gl.glQueryCounter, "glQueryCounter");
        Load(gl.glGetQueryObjectui64v, "glGetQueryObjectui64v");
    }
    // Desktop levels reach this point with the core pointers, so the suffixed forms matter on ES
    // or where the core lookup failed. EXT is preferred to NV by order.
    fill("GL_EXT_disjoint_timer_query", gl.glQueryCounter, "glQueryCounterEXT");
    fill("GL_NV_timer_query", gl.glQueryCounter, "glQueryCounterNV");
    fill("GL_EXT_disjoint_timer_query", gl.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    fill("GL_NV_timer_query", gl.glGetQueryObjectui64v, "glGetQueryObjectui64vNV");
    // Goes with the advanced blend equations, which need this barrier between overlapping draws
    // unless the hardware blends coherently.
    fill("GL_KHR_blend_equation_advanced", gl.glBlendBarrier, "glBlendBarrierKHR");
    fill("GL_NV_blend_equation_advanced", gl.glBlendBarrier, "glBlendBarrierNV");

    // Both extensions define these functions under the same names, so either one is enough to fill
    // them. At ES 2.0 glGenQueries may already be set from above and is then kept.
    const char* const queryExtensions[] = {"GL_EXT_occlusion_query_boolean",
                                           "GL_EXT_disjoint_timer_query"};
    for (const char* extension : queryExtensions)
    {
        fill(extension, gl.glGenQueries, "glGenQueriesEXT");
        fill(extension, gl.glDeleteQueries, "glDeleteQueriesEXT");
        fill(extension, gl.glBeginQuery, "glBeginQueryEXT");
        fill(extension, gl.glEndQuery, "glEndQueryEXT");
        fill(extension, gl.glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    }
    fill("GL_OES_get_program_binary", gl.glGetProgramBinary, "glGetProgramBinaryOES");
    fill("GL_OES_get_program_binary", gl.glProgramBinary, "glProgramBinaryOES");
    fill("GL_OES_mapbuffer", gl.glMapBuffer, "glMapBufferOES");
    fill("GL_EXT_map_buffer_range", gl.glMapBufferRange, "glMapBufferRangeEXT");
    fill("GL_EXT_map_buffer_range", gl.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
    fill("GL_OES_mapbuffer", gl.glUnmapBuffer, "glUnmapBufferOES");
    fill("GL_NV_draw_buffers", gl.glDrawBuffers, "glDrawBuffersNV");
    fill("GL_NV_read_buffer", gl.glReadBuffer, "glReadBufferNV");
    // glDiscardFramebufferEXT takes the same parameters as glInvalidateFramebuffer, so it can
    // share the slot.
    fill("GL_EXT_discard_framebuffer", gl.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    fill("GL_NV_framebuffer_blit", gl.glBlitFramebuffer, "glBlitFramebufferNV");
    fill("GL_EXT_texture_storage", gl.glTexStorage2D, "glTexStorage2DEXT");
    // A last attempt by the core name, without an extension test. It matters at ES 2.0, where the
    // list containing this name was not loaded.
    LoadIfNull(gl.glTexStorage2D, "glTexStorage2D");
    fill("GL_EXT_texture_storage", gl.glTexStorage3D, "glTexStorage3DEXT");
    LoadIfNull(gl.glTexStorage3D, "glTexStorage3D");
}
