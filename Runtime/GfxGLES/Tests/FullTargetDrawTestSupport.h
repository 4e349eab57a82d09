/*
 * Construction compiles and links the program and sets the GL state for one kind of draw.
 * DrawAndRead relies on that state, so the program, framebuffer bindings and viewport must still
 * be in place when it runs. Failures are recorded with EXPECT, which lets the code run on. The
 * destructor deletes the GL objects through the same GLCalls, so that and a current context must
 * outlive the object.
 */
#pragma once
// A test's own GLSL program drawn over a whole RGBA8 target straight through
// GL, for reading back what a texture holds.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxGLES/GLCalls.h"

// Covers the target with one triangle.
constexpr const char* kFullTargetVertexShader = R"(#version 300 es
void main()
{
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

// The linked program, made current, and an RGBA8 target of the size bound
// for drawing with blending, culling, depth, scissor and stencil off.
class FullTargetDraw
{
public:
    FullTargetDraw(GLCalls& calls, const char* fragmentShader, int width, int height)
        : m_Calls(calls), m_Width(width), m_Height(height)
    {
        auto& gl = calls.gl;
        m_Vertex = Compile(GL_VERTEX_SHADER, kFullTargetVertexShader);
        m_Fragment = Compile(GL_FRAGMENT_SHADER, fragmentShader);
        m_Program = gl.glCreateProgram();
        gl.glAttachShader(m_Program, m_Vertex);
        gl.glAttachShader(m_Program, m_Fragment);
        gl.glLinkProgram(m_Program);
        GLint linked = 0;
        gl.glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);

        gl.glGenFramebuffers(1, &m_Framebuffer);
        gl.glGenRenderbuffers(1, &m_Color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        // Index 0 is the draw side and 1 the read side: glDrawArrays writes to the first,
        // glReadPixels reads from the second, and GL_FRAMEBUFFER below means the draw side.
        calls.BindFramebuffer(0, m_Framebuffer);
        calls.BindFramebuffer(1, m_Framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     m_Color);
        EXPECT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        gl.glViewport(0, 0, width, height);
        for (GLCapability capability : {kGLBlend, kGLCullFace, kGLDepthTest, kGLScissorTest,
                                        kGLStencilTest, kGLRasterizerDiscard})
            calls.Disable(capability);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
        calls.UseProgram(m_Program, false);
    }
    ~FullTargetDraw()
    {
        auto& gl = m_Calls.gl;
        // glDeleteProgram only marks a program that is still current, so it is released first;
        // deleting it then detaches the two shaders.
        m_Calls.UseProgram(0, false);
        m_Calls.DeleteFramebuffer(m_Framebuffer);
        gl.glDeleteRenderbuffers(1, &m_Color);
        gl.glDeleteProgram(m_Program);
        gl.glDeleteShader(m_Vertex);
        gl.glDeleteShader(m_Fragment);
    }
    // A copy would delete the same GL names a second time.
    FullTargetDraw(const FullTargetDraw&) = delete;
    FullTargetDraw& operator=(const FullTargetDraw&) = delete;

    // Gives -1 for a name that is not an active uniform; glUniform calls ignore that location.
    GLint Uniform(const char* name) { return m_Calls.gl.glGetUniformLocation(m_Program, name); }

    // Draws, then reads the target back, row 0 at the bottom.
    std::vector<std::array<uint8_t, 4>> DrawAndRead()
    {
        auto& gl = m_Calls.gl;
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
        // Pixel (x, y) is at y * width + x.
        std::vector<std::array<uint8_t, 4>> pixels(size_t(m_Width) * size_t(m_Height));
        // Rows must be packed without padding to match the vector: at width 3 a row is 12 bytes,
        // which an alignment of 8 would pad to 16.
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    // Text in the info log fails the expectation, even a mere warning; the shader is returned all
    // the same.
    GLuint Compile(GLenum kind, const char* source)
    {
        auto& gl = m_Calls.gl;
        const GLuint shader = gl.glCreateShader(kind);
        gl.glShaderSource(shader, 1, &source, nullptr);
        gl.glCompileShader(shader);
        char log[512] = {};
        gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        EXPECT_STREQ(log, "");
        return shader;
    }

    GLCalls& m_Calls;
    int m_Width, m_Height;
    GLuint m_Vertex = 0, m_Fragment = 0, m_Program = 0, m_Framebuffer = 0, m_Color = 0;
};
