/*
 * Turns one macro list of GL functions into a struct of typed function pointers.
 * TAVIX_GL_ENTRY_POINTS takes the name of another macro and applies it once to each entry, passing
 * the return type, the name and the parenthesised parameters; GLEntryPoints uses it to declare one
 * member per entry. Any other macro with those three arguments can walk the same list in the same
 * order, so code built that way stays in step with the members. Signatures are written out in
 * full, which lets the list hold functions that the ES core header does not declare, such as
 * glPolygonMode and glNamedBufferData. Every pointer starts null and has to be filled before it is
 * called.
 */
#pragma once
// The GL entry points of the OpenGL ES device: one function pointer per GL
// function that the GL layer calls, in one table that tests may fill with
// their own functions. The list is the one place that names them.

#include <GLES3/gl32.h>
// After the core header: the extension constants and types.
#include <GLES2/gl2ext.h>

// GL_ENTRY_POINT(return type, name, (parameters)). A slot is named after the
// core function; extension forms fill the same slot.
#define TAVIX_GL_ENTRY_POINTS(GL_ENTRY_POINT)                                                      \
    GL_ENTRY_POINT(const GLubyte*, glGetString, (GLenum name))                                     \
    GL_ENTRY_POINT(void, glGetIntegerv, (GLenum pname, GLint * data))                              \
    GL_ENTRY_POINT(const GLubyte*, glGetStringi, (GLenum name, GLuint index))                      \
    GL_ENTRY_POINT(void, glActiveTexture, (GLenum texture))                                        \
    GL_ENTRY_POINT(void, glAttachShader, (GLuint program, GLuint shader))                          \
    GL_ENTRY_POINT(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name)) \
    GL_ENTRY_POINT(void, glBindBuffer, (GLenum target, GLuint buffer))                             \
    GL_ENTRY_POINT(void, glBindFramebuffer, (GLenum target, GLuint framebuffer))                   \
    GL_ENTRY_POINT(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer))                 \
    GL_ENTRY_POINT(void, glBindTexture, (GLenum target, GLuint texture))                           \
    GL_ENTRY_POINT(void, glBlendEquation, (GLenum mode))                                           \
    GL_ENTRY_POINT(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha))              \
    GL_ENTRY_POINT(                                                                                \
        void, glBlendFuncSeparate,                                                                 \
        (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha))          \
    GL_ENTRY_POINT(void, glBufferData,                                                             \
                   (GLenum target, GLsizeiptr size, const void* data, GLenum usage))               \
    GL_ENTRY_POINT(void, glBufferSubData,                                                          \
                   (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))            \
    GL_ENTRY_POINT(GLenum, glCheckFramebufferStatus, (GLenum target))                              \
    GL_ENTRY_POINT(void, glClear, (GLbitfield mask))                                               \
    GL_ENTRY_POINT(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))  \
    GL_ENTRY_POINT(void, glClearDepthf, (GLfloat d))                                               \
    GL_ENTRY_POINT(void, glClearStencil, (GLint s))                                                \
    GL_ENTRY_POINT(void, glColorMask,                                                              \
                   (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha))              \
    GL_ENTRY_POINT(void, glCompileShader, (GLuint shader))                                         \
    GL_ENTRY_POINT(void, glCompressedTexImage2D,                                                   \
                   (GLenum target, GLint level, GLenum internalformat, GLsizei width,              \
                    GLsizei height, GLint border, GLsizei imageSize, const void* data))            \
    GL_ENTRY_POINT(void, glCompressedTexSubImage2D,                                                \
                   (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,       \
                    GLsizei height, GLenum format, GLsizei imageSize, const void* data))           \
    GL_ENTRY_POINT(void, glCopyTexImage2D,                                                         \
                   (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,           \
                    GLsizei width, GLsizei height, GLint border))                                  \
    GL_ENTRY_POINT(void, glCopyTexSubImage2D,                                                      \
                   (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,    \
                    GLsizei width, GLsizei height))                                                \
    GL_ENTRY_POINT(GLuint, glCreateProgram, ())                                                    \
    GL_ENTRY_POINT(GLuint, glCreateShader, (GLenum type))                                          \
    GL_ENTRY_POINT(void, glCullFace, (GLenum mode))                                                \
    GL_ENTRY_POINT(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers))                      \
    GL_ENTRY_POINT(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))            \
    GL_ENTRY_POINT(void, glDeleteProgram, (GLuint program))                                        \
    GL_ENTRY_POINT(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers))          \
    GL_ENTRY_POINT(void, glDeleteShader, (GLuint shader))                                          \
    GL_ENTRY_POINT(void, glDeleteTextures, (GLsizei n, const GLuint* textures))                    \
    GL_ENTRY_POINT(void, glDepthFunc, (GLenum func))                                               \
    GL_ENTRY_POINT(void, glDepthMask, (GLboolean flag))                                            \
    GL_ENTRY_POINT(void, glDisable, (GLenum cap))                                                  \
    GL_ENTRY_POINT(void, glDisableVertexAttribArray, (GLuint index))                               \
    GL_ENTRY_POINT(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count))                  \
    GL_ENTRY_POINT(void, glDrawElements,                                                           \
                   (GLenum mode, GLsizei count, GLenum type, const void* indices))                 \
    GL_ENTRY_POINT(GLboolean, glIsEnabled, (GLenum cap))                                           \
    GL_ENTRY_POINT(void, glEnable, (GLenum cap))                                                   \
    GL_ENTRY_POINT(void, glEnableVertexAttribArray, (GLuint index))                                \
    GL_ENTRY_POINT(void, glFinish, ())                                                             \
    GL_ENTRY_POINT(void, glFlush, ())                                                              \
    GL_ENTRY_POINT(                                                                                \
        void, glFramebufferRenderbuffer,                                                           \
        (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer))        \
    GL_ENTRY_POINT(                                                                                \
        void, glFramebufferTexture2D,                                                              \
        (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level))         \
    GL_ENTRY_POINT(void, glFrontFace, (GLenum mode))                                               \
    GL_ENTRY_POINT(void, glGenBuffers, (GLsizei n, GLuint * buffers))                              \
    GL_ENTRY_POINT(void, glGenerateMipmap, (GLenum target))                                        \
    GL_ENTRY_POINT(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers))                    \
    GL_ENTRY_POINT(void, glGenRenderbuffers, (GLsizei n, GLuint * renderbuffers))                  \
    GL_ENTRY_POINT(void, glGenTextures, (GLsizei n, GLuint * textures))                            \
    GL_ENTRY_POINT(void, glGetActiveAttrib,                                                        \
                   (GLuint program, GLuint index, GLsizei bufSize, GLsizei * length, GLint * size, \
                    GLenum * type, GLchar * name))                                                 \
    GL_ENTRY_POINT(void, glGetActiveUniform,                                                       \
                   (GLuint program, GLuint index, GLsizei bufSize, GLsizei * length, GLint * size, \
                    GLenum * type, GLchar * name))                                                 \
    GL_ENTRY_POINT(GLint, glGetAttribLocation, (GLuint program, const GLchar* name))               \
    GL_ENTRY_POINT(GLenum, glGetError, ())                                                         \
    GL_ENTRY_POINT(void, glGetFramebufferAttachmentParameteriv,                                    \
                   (GLenum target, GLenum attachment, GLenum pname, GLint * params))               \
    GL_ENTRY_POINT(void, glGetProgramiv, (GLuint program, GLenum pname, GLint * params))           \
    GL_ENTRY_POINT(void, glGetProgramInfoLog,                                                      \
                   (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog))          \
    GL_ENTRY_POINT(void, glValidateProgram, (GLuint program))                                      \
    GL_ENTRY_POINT(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * params))             \
    GL_ENTRY_POINT(void, glGetShaderSource,                                                        \
                   (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * source))            \
    GL_ENTRY_POINT(void, glGetShaderInfoLog,                                                       \
                   (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))           \
    GL_ENTRY_POINT(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint * params))       \
    GL_ENTRY_POINT(void, glGetUniformiv, (GLuint program, GLint location, GLint * params))         \
    GL_ENTRY_POINT(GLint, glGetUniformLocation, (GLuint program, const GLchar* name))              \
    GL_ENTRY_POINT(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat * params))      \
    GL_ENTRY_POINT(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint * params))        \
    GL_ENTRY_POINT(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void** pointer))  \
    GL_ENTRY_POINT(void, glLinkProgram, (GLuint program))                                          \
    GL_ENTRY_POINT(void, glPixelStorei, (GLenum pname, GLint param))                               \
    GL_ENTRY_POINT(void, glPolygonOffset, (GLfloat factor, GLfloat units))                         \
    GL_ENTRY_POINT(void, glReadPixels,                                                             \
                   (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,   \
                    void* pixels))                                                                 \
    GL_ENTRY_POINT(void, glRenderbufferStorage,                                                    \
                   (GLenum target, GLenum internalformat, GLsizei width, GLsizei height))          \
    GL_ENTRY_POINT(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height))             \
    GL_ENTRY_POINT(                                                                                \
        void, glShaderSource,                                                                      \
        (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length))          \
    GL_ENTRY_POINT(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask))                     \
    GL_ENTRY_POINT(void, glStencilFuncSeparate,                                                    \
                   (GLenum face, GLenum func, GLint ref, GLuint mask))                             \
    GL_ENTRY_POINT(void, glStencilMask, (GLuint mask))                                             \
    GL_ENTRY_POINT(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass))                   \
    GL_ENTRY_POINT(void, glStencilOpSeparate,                                                      \
                   (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass))                      \
    GL_ENTRY_POINT(void, glTexImage2D,                                                             \
                   (GLenum target, GLint level, GLint internalformat, GLsizei width,               \
                    GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)) \
    GL_ENTRY_POINT(void, glTexParameteri, (GLenum target, GLenum pname, GLint param))              \
    GL_ENTRY_POINT(void, glTexSubImage2D,                                                          \
                   (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,       \
                    GLsizei height, GLenum format, GLenum type, const void* pixels))               \
    GL_ENTRY_POINT(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value))      \
    GL_ENTRY_POINT(void, glUniform1i, (GLint location, GLint v0))                                  \
    GL_ENTRY_POINT(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value))        \
    GL_ENTRY_POINT(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value))      \
    GL_ENTRY_POINT(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value))        \
    GL_ENTRY_POINT(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value))      \
    GL_ENTRY_POINT(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value))        \
    GL_ENTRY_POINT(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value))      \
    GL_ENTRY_POINT(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value))        \
    GL_ENTRY_POINT(void, glUniformMatrix3fv,                                                       \
                   (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))     \
    GL_ENTRY_POINT(void, glUniformMatrix4fv,                                                       \
                   (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))     \
    GL_ENTRY_POINT(void, glUseProgram, (GLuint program))                                           \
    GL_ENTRY_POINT(void, glVertexAttrib4f,                                                         \
                   (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w))                     \
    GL_ENTRY_POINT(void, glVertexAttribPointer,                                                    \
                   (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,   \
                    const void* pointer))                                                          \
    GL_ENTRY_POINT(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height))            \
    GL_ENTRY_POINT(void, glGenQueries, (GLsizei n, GLuint * ids))                                  \
    GL_ENTRY_POINT(void, glDeleteQueries, (GLsizei n, const GLuint* ids))                          \
    GL_ENTRY_POINT(void, glBeginQuery, (GLenum target, GLuint id))                                 \
    GL_ENTRY_POINT(void, glEndQuery, (GLenum target))                                              \
    GL_ENTRY_POINT(void, glGetQueryObjectuiv, (GLuint id, GLenum pname, GLuint * params))          \
    GL_ENTRY_POINT(void, glBindVertexArray, (GLuint array))                                        \
    GL_ENTRY_POINT(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays))                  \
    GL_ENTRY_POINT(void, glGenVertexArrays, (GLsizei n, GLuint * arrays))                          \
    GL_ENTRY_POINT(void, glBeginTransformFeedback, (GLenum primitiveMode))                         \
    GL_ENTRY_POINT(void, glEndTransformFeedback, ())                                               \
    GL_ENTRY_POINT(                                                                                \
        void, glTransformFeedbackVaryings,                                                         \
        (GLuint program, GLsizei count, const GLchar* const* varyings, GLenum bufferMode))         \
    GL_ENTRY_POINT(void, glBindTransformFeedback, (GLenum target, GLuint id))                      \
    GL_ENTRY_POINT(void, glDeleteTransformFeedbacks, (GLsizei n, const GLuint* ids))               \
    GL_ENTRY_POINT(void, glGenTransformFeedbacks, (GLsizei n, GLuint * ids))                       \
    GL_ENTRY_POINT(void, glTexImage3D,                                                             \
                   (GLenum target, GLint level, GLint internalformat, GLsizei width,               \
                    GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type,       \
                    const void* pixels))                                                           \
    GL_ENTRY_POINT(void, glTexSubImage3D,                                                          \
                   (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,       \
                    GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,      \
                    const void* pixels))                                                           \
    GL_ENTRY_POINT(                                                                                \
        void, glTexStorage2D,                                                                      \
        (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height))     \
    GL_ENTRY_POINT(void, glTexStorage3D,                                                           \
                   (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width,           \
                    GLsizei height, GLsizei depth))                                                \
    GL_ENTRY_POINT(void, glBlitFramebuffer,                                                        \
                   (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,  \
                    GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter))                     \
    GL_ENTRY_POINT(                                                                                \
        void, glRenderbufferStorageMultisample,                                                    \
        (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height))    \
    GL_ENTRY_POINT(void, glGetIntegeri_v, (GLenum target, GLuint index, GLint * data))             \
    GL_ENTRY_POINT(GLsync, glFenceSync, (GLenum condition, GLbitfield flags))                      \
    GL_ENTRY_POINT(GLenum, glClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout))    \
    GL_ENTRY_POINT(void, glDeleteSync, (GLsync sync))                                              \
    GL_ENTRY_POINT(void*, glMapBufferRange,                                                        \
                   (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access))         \
    GL_ENTRY_POINT(GLboolean, glUnmapBuffer, (GLenum target))                                      \
    GL_ENTRY_POINT(void, glFlushMappedBufferRange,                                                 \
                   (GLenum target, GLintptr offset, GLsizeiptr length))                            \
    GL_ENTRY_POINT(void, glInvalidateFramebuffer,                                                  \
                   (GLenum target, GLsizei numAttachments, const GLenum* attachments))             \
    GL_ENTRY_POINT(void, glDrawArraysInstanced,                                                    \
                   (GLenum mode, GLint first, GLsizei count, GLsizei instancecount))               \
    GL_ENTRY_POINT(                                                                                \
        void, glDrawElementsInstanced,                                                             \
        (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instancecount))     \
    GL_ENTRY_POINT(void, glCopyBufferSubData,                                                      \
                   (GLenum readTarget, GLenum writeTarget, GLintptr readOffset,                    \
                    GLintptr writeOffset, GLsizeiptr size))                                        \
    GL_ENTRY_POINT(void, glDrawBuffers, (GLsizei n, const GLenum* bufs))                           \
    GL_ENTRY_POINT(void, glReadBuffer, (GLenum src))                                               \
    GL_ENTRY_POINT(void, glBindBufferBase, (GLenum target, GLuint index, GLuint buffer))           \
    GL_ENTRY_POINT(void, glGetActiveUniformsiv,                                                    \
                   (GLuint program, GLsizei uniformCount, const GLuint* uniformIndices,            \
                    GLenum pname, GLint* params))                                                  \
    GL_ENTRY_POINT(GLuint, glGetUniformBlockIndex,                                                 \
                   (GLuint program, const GLchar* uniformBlockName))                               \
    GL_ENTRY_POINT(void, glGetActiveUniformBlockiv,                                                \
                   (GLuint program, GLuint uniformBlockIndex, GLenum pname, GLint * params))       \
    GL_ENTRY_POINT(void, glGetActiveUniformBlockName,                                              \
                   (GLuint program, GLuint uniformBlockIndex, GLsizei bufSize, GLsizei * length,   \
                    GLchar * uniformBlockName))                                                    \
    GL_ENTRY_POINT(void, glUniformBlockBinding,                                                    \
                   (GLuint program, GLuint uniformBlockIndex, GLuint uniformBlockBinding))         \
    GL_ENTRY_POINT(void, glVertexAttribIPointer,                                                   \
                   (GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer))   \
    GL_ENTRY_POINT(                                                                                \
        void, glGetProgramBinary,                                                                  \
        (GLuint program, GLsizei bufSize, GLsizei * length, GLenum * binaryFormat, void* binary))  \
    GL_ENTRY_POINT(void, glProgramBinary,                                                          \
                   (GLuint program, GLenum binaryFormat, const void* binary, GLsizei length))      \
    GL_ENTRY_POINT(void, glGenSamplers, (GLsizei count, GLuint * samplers))                        \
    GL_ENTRY_POINT(void, glDeleteSamplers, (GLsizei count, const GLuint* samplers))                \
    GL_ENTRY_POINT(void, glBindSampler, (GLuint unit, GLuint sampler))                             \
    GL_ENTRY_POINT(void, glSamplerParameteri, (GLuint sampler, GLenum pname, GLint param))         \
    GL_ENTRY_POINT(                                                                                \
        void, glGetInternalformativ,                                                               \
        (GLenum target, GLenum internalformat, GLenum pname, GLsizei bufSize, GLint * params))     \
    GL_ENTRY_POINT(void, glProgramUniform1fv,                                                      \
                   (GLuint program, GLint location, GLsizei count, const GLfloat* value))          \
    GL_ENTRY_POINT(void, glProgramUniform1iv,                                                      \
                   (GLuint program, GLint location, GLsizei count, const GLint* value))            \
    GL_ENTRY_POINT(void, glProgramUniform2fv,                                                      \
                   (GLuint program, GLint location, GLsizei count, const GLfloat* value))          \
    GL_ENTRY_POINT(void, glProgramUniform2iv,                                                      \
                   (GLuint program, GLint location, GLsizei count, const GLint* value))            \
    GL_ENTRY_POINT(void, glProgramUniform3fv,                                                      \
                   (GLuint program, GLint location, GLsizei count, const GLfloat* value))          \
    GL_ENTRY_POINT(void, glProgramUniform3iv,                                                      \
                   (GLuint program, GLint location, GLsizei count, const GLint* value))            \
    GL_ENTRY_POINT(void, glProgramUniform4fv,                                                      \
                   (GLuint program, GLint location, GLsizei count, const GLfloat* value))          \
    GL_ENTRY_POINT(void, glProgramUniform4iv,                                                      \
                   (GLuint program, GLint location, GLsizei count, const GLint* value))            \
    GL_ENTRY_POINT(void, glProgramUniformMatrix2fv,                                                \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniformMatrix3fv,                                                \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniformMatrix4fv,                                                \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniformMatrix2x3fv,                                              \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniformMatrix3x2fv,                                              \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniformMatrix2x4fv,                                              \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniformMatrix4x2fv,                                              \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniformMatrix3x4fv,                                              \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniformMatrix4x3fv,                                              \
                   (GLuint program, GLint location, GLsizei count, GLboolean transpose,            \
                    const GLfloat* value))                                                         \
    GL_ENTRY_POINT(void, glProgramUniform1uiv,                                                     \
                   (GLuint program, GLint location, GLsizei count, const GLuint* value))           \
    GL_ENTRY_POINT(void, glProgramUniform2uiv,                                                     \
                   (GLuint program, GLint location, GLsizei count, const GLuint* value))           \
    GL_ENTRY_POINT(void, glProgramUniform3uiv,                                                     \
                   (GLuint program, GLint location, GLsizei count, const GLuint* value))           \
    GL_ENTRY_POINT(void, glProgramUniform4uiv,                                                     \
                   (GLuint program, GLint location, GLsizei count, const GLuint* value))           \
    GL_ENTRY_POINT(void, glBindImageTexture,                                                       \
                   (GLuint unit, GLuint texture, GLint level, GLboolean layered, GLint layer,      \
                    GLenum access, GLenum format))                                                 \
    GL_ENTRY_POINT(void, glDispatchCompute,                                                        \
                   (GLuint num_groups_x, GLuint num_groups_y, GLuint num_groups_z))                \
    GL_ENTRY_POINT(void, glGetProgramInterfaceiv,                                                  \
                   (GLuint program, GLenum programInterface, GLenum pname, GLint * params))        \
    GL_ENTRY_POINT(void, glGetProgramResourceName,                                                 \
                   (GLuint program, GLenum programInterface, GLuint index, GLsizei bufSize,        \
                    GLsizei * length, GLchar * name))                                              \
    GL_ENTRY_POINT(void, glGetProgramResourceiv,                                                   \
                   (GLuint program, GLenum programInterface, GLuint index, GLsizei propCount,      \
                    const GLenum* props, GLsizei bufSize, GLsizei* length, GLint* params))         \
    GL_ENTRY_POINT(void, glDrawArraysIndirect, (GLenum mode, const void* indirect))                \
    GL_ENTRY_POINT(void, glMemoryBarrier, (GLbitfield barriers))                                   \
    GL_ENTRY_POINT(void, glTexStorage2DMultisample,                                                \
                   (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,          \
                    GLsizei height, GLboolean fixedsamplelocations))                               \
    GL_ENTRY_POINT(void, glPatchParameteri, (GLenum pname, GLint value))                           \
    GL_ENTRY_POINT(void, glPatchParameterfv, (GLenum pname, const GLfloat* values))                \
    GL_ENTRY_POINT(void, glCreateBuffers, (GLsizei n, GLuint * buffers))                           \
    GL_ENTRY_POINT(void, glNamedBufferData,                                                        \
                   (GLuint buffer, GLsizeiptr size, const void* data, GLenum usage))               \
    GL_ENTRY_POINT(void, glNamedBufferSubData,                                                     \
                   (GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data))            \
    GL_ENTRY_POINT(void, glCopyNamedBufferSubData,                                                 \
                   (GLuint readBuffer, GLuint writeBuffer, GLintptr readOffset,                    \
                    GLintptr writeOffset, GLsizeiptr size))                                        \
    GL_ENTRY_POINT(void, glFlushMappedNamedBufferRange,                                            \
                   (GLuint buffer, GLintptr offset, GLsizeiptr length))                            \
    GL_ENTRY_POINT(void*, glMapNamedBufferRange,                                                   \
                   (GLuint buffer, GLintptr offset, GLsizeiptr length, GLbitfield access))         \
    GL_ENTRY_POINT(GLboolean, glUnmapNamedBuffer, (GLuint buffer))                                 \
    GL_ENTRY_POINT(void, glBlitNamedFramebuffer,                                                   \
                   (GLuint readFramebuffer, GLuint drawFramebuffer, GLint srcX0, GLint srcY0,      \
                    GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,  \
                    GLbitfield mask, GLenum filter))                                               \
    GL_ENTRY_POINT(GLenum, glCheckNamedFramebufferStatus, (GLuint framebuffer, GLenum target))     \
    GL_ENTRY_POINT(void, glGetNamedFramebufferParameteriv,                                         \
                   (GLuint framebuffer, GLenum pname, GLint * param))                              \
    GL_ENTRY_POINT(void, glGetNamedFramebufferAttachmentParameteriv,                               \
                   (GLuint framebuffer, GLenum attachment, GLenum pname, GLint * params))          \
    GL_ENTRY_POINT(void, glCreateRenderbuffers, (GLsizei n, GLuint * renderbuffers))               \
    GL_ENTRY_POINT(void, glNamedRenderbufferStorage,                                               \
                   (GLuint renderbuffer, GLenum internalformat, GLsizei width, GLsizei height))    \
    GL_ENTRY_POINT(void, glNamedRenderbufferStorageMultisample,                                    \
                   (GLuint renderbuffer, GLsizei samples, GLenum internalformat, GLsizei width,    \
                    GLsizei height))                                                               \
    GL_ENTRY_POINT(void, glDrawBuffer, (GLenum buf))                                               \
    GL_ENTRY_POINT(void, glPolygonMode, (GLenum face, GLenum mode))                                \
    GL_ENTRY_POINT(void, glDrawElementsInstancedBaseVertex,                                        \
                   (GLenum mode, GLsizei count, GLenum type, const void* indices,                  \
                    GLsizei instancecount, GLint basevertex))                                      \
    GL_ENTRY_POINT(void, glFramebufferTexture2DMultisampleEXT,                                     \
                   (GLenum target, GLenum attachment, GLenum textarget, GLuint texture,            \
                    GLint level, GLsizei samples))                                                 \
    GL_ENTRY_POINT(void, glResolveMultisampleFramebufferAPPLE, ())                                 \
    GL_ENTRY_POINT(void, glAlphaFuncQCOM, (GLenum func, GLclampf ref))                             \
    GL_ENTRY_POINT(void, glPushGroupMarkerEXT, (GLsizei length, const GLchar* marker))             \
    GL_ENTRY_POINT(void, glPopGroupMarkerEXT, ())                                                  \
    GL_ENTRY_POINT(void, glLabelObjectEXT,                                                         \
                   (GLenum type, GLuint object, GLsizei length, const GLchar* label))              \
    GL_ENTRY_POINT(                                                                                \
        void, glGetObjectLabelEXT,                                                                 \
        (GLenum type, GLuint object, GLsizei bufSize, GLsizei * length, GLchar * label))           \
    GL_ENTRY_POINT(void, glQueryCounter, (GLuint id, GLenum target))                               \
    GL_ENTRY_POINT(void, glGetQueryObjectui64v, (GLuint id, GLenum pname, GLuint64 * params))      \
    GL_ENTRY_POINT(void, glDebugMessageControl,                                                    \
                   (GLenum source, GLenum type, GLenum severity, GLsizei count, const GLuint* ids, \
                    GLboolean enabled))                                                            \
    GL_ENTRY_POINT(void, glDebugMessageCallback, (GLDEBUGPROC callback, const void* userParam))    \
    GL_ENTRY_POINT(void, glDebugMessageInsert,                                                     \
                   (GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,        \
                    const GLchar* buf))                                                            \
    GL_ENTRY_POINT(void, glObjectLabel,                                                            \
                   (GLenum identifier, GLuint name, GLsizei length, const GLchar* label))          \
    GL_ENTRY_POINT(                                                                                \
        void, glGetObjectLabel,                                                                    \
        (GLenum identifier, GLuint name, GLsizei bufSize, GLsizei * length, GLchar * label))       \
    GL_ENTRY_POINT(void, glPushDebugGroup,                                                         \
                   (GLenum source, GLuint id, GLsizei length, const GLchar* message))              \
    GL_ENTRY_POINT(void, glPopDebugGroup, ())                                                      \
    GL_ENTRY_POINT(void*, glMapBuffer, (GLenum target, GLenum access))                             \
    GL_ENTRY_POINT(void, glBlendBarrier, ())

// Holds nothing but the pointers, so copying a table copies the bindings, and two tables can point
// at different functions. A slot that nobody filled stays null, and calling through it is
// undefined behaviour; test optional functions, such as those with an EXT, APPLE or QCOM suffix,
// before use. Members follow the order of the list, so inserting an entry shifts the ones after it
// and all code that includes this header must be rebuilt together. A name listed twice fails to
// compile as a duplicate member.
struct GLEntryPoints
{
// The entry (void, glClear, (GLbitfield mask)) becomes void(GL_APIENTRY* glClear) (GLbitfield
// mask) = nullptr; as a member. The parameters keep their own parentheses, so the commas between
// them do not split the macro argument and the text can directly follow the pointer name.
// GL_APIENTRY is the calling convention of the GL headers; a replacement function must be declared
// with it too, or its type will not match on platforms where it is not empty.
#define TAVIX_GL_DECLARE_ENTRY_POINT(ret, name, params) ret(GL_APIENTRY* name) params = nullptr;
    // No semicolon follows, because each expanded entry already ends with its own. The helper
    // macro has to be defined at this point, since the list is expanded here and not where it was
    // written. It is removed right after so that it does not reach the files that include this
    // header, while the list macro stays available to them. To add a function, extend the list;
    // the member appears here by itself, null until something fills it.
    TAVIX_GL_ENTRY_POINTS(TAVIX_GL_DECLARE_ENTRY_POINT)
#undef TAVIX_GL_DECLARE_ENTRY_POINT
};
