/*
 * Draws one texture over the whole viewport with a small program of its own. Create builds the
 * program, the quad's buffers and the fixed render states; Draw binds them all and issues one
 * indexed draw, or does nothing before Create has succeeded. A program name of 0 marks the object
 * as not built, which is what Create, Draw and Exists test.
 */
#include "Runtime/GfxGLES/ScreenBlitProgram.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"

namespace
{
// One vec4 carries both inputs: xy is the position, already in clip space, and zw the texture
// coordinate.
const char kVertexShader[] = "attribute mediump vec4 vertex;\n"
                             "varying mediump vec2 texCoord;\n"
                             "void main()\n"
                             "{\n"
                             "    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                             "    texCoord = vertex.zw;\n"
                             "}\n";
const char kFragmentShader[] = "varying mediump vec2 texCoord;\n"
                               "uniform sampler2D tex;\n"
                               "void main()\n"
                               "{\n"
                               "    gl_FragColor = vec4(texture2D(tex, texCoord).rgb, 1.0);\n"
                               "}\n";
// Four corners as x, y, u, v, with u = (x + 1) / 2 and v = (y + 1) / 2: the top left corner (-1,
// 1) reads the texture at (0, 1).
const float kQuad[16] = {-1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1};
// Two triangles that share the diagonal from corner 0, top left, to corner 2, bottom right.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
}  // namespace

bool ScreenBlitProgram::Create(GfxDeviceGLES& device)
{
    if (m_Program != 0)
        return true;
    GLCalls& gl = device.GL();
    uint32_t vertex = gl.CompileShader(kGLShaderVertex, kVertexShader);
    uint32_t fragment = gl.CompileShader(kGLShaderFragment, kFragmentShader);
    // Both are checked, so that each failure is logged.
    const bool vertexCompiled = gl.CheckShader(vertex);
    const bool fragmentCompiled = gl.CheckShader(fragment);
    const bool compiled = vertexCompiled && fragmentCompiled;
    if (compiled)
    {
        m_Program = gl.CreateProgramWithShaders(vertex, 0, 0, 0, fragment);
        // Must come before the link, since GL applies attribute bindings only when linking. Draw
        // feeds the quad to location 0.
        gl.gl.glBindAttribLocation(m_Program, 0, "vertex");
        gl.LinkProgram(m_Program);
    }
    // The shaders are no longer needed once the program is linked, and they are deleted on the
    // failure path too.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    if (!compiled || !gl.CheckProgram(m_Program))
    {
        // Back to 0, so that Exists says false and a later Create tries again.
        m_Program = 0;
        ErrorString("ScreenBlitProgram: the blit shaders could not be built");
        return false;
    }
    m_TextureLocation = gl.gl.glGetUniformLocation(m_Program, "tex");
    m_VertexBuffer = gl.CreateBuffer(kGLBufferArray, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    m_IndexBuffer =
        gl.CreateBuffer(kGLBufferElementArray, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);

    // Depth testing is disabled and culling is off, so neither old depth values nor the quad's
    // winding can hide it.
    m_Depth = device.CreateDepthState({0, kFuncDisabled});
    m_Stencil = device.CreateStencilState(GfxStencilState{});
    m_Blend = device.CreateBlendState(GfxBlendState{});
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    m_Raster = device.CreateRasterState(raster);
    return true;
}

void ScreenBlitProgram::Draw(GfxDeviceGLES& device, TextureID texture)
{
    if (m_Program == 0)
        return;
    GLCalls& gl = device.GL();
    // Runs before the bindings below, so that nothing it binds can replace them.
    device.BeforeDrawCall();
    gl.UseProgram(m_Program, false);
    gl.SetVertexAttrib(0, m_VertexBuffer, kGLAttribFloat, 4, 0, 0, 0);
    gl.BindElementBuffer(m_IndexBuffer);
    gl.BindTextureUnit(0, uint32_t(TextureIdMap::Find(texture)), kGLTexDim2D);
    // The sampler reads unit 0, where the texture has just been bound.
    gl.gl.glUniform1i(m_TextureLocation, 0);
    device.SetBlendState(m_Blend, 0.0f);
    device.SetDepthState(m_Depth);
    device.SetStencilState(m_Stencil, 0);
    device.SetRasterState(m_Raster);
    gl.DrawElements(kPrimitiveTriangles, 0, 6, 0, 1);
    // Unbound again, so that later code does not pick up the quad's indices by accident.
    gl.BindElementBuffer(0);
}

void ScreenBlitProgram::Destroy(GfxDeviceGLES& device)
{
    GLCalls& gl = device.GL();
    if (m_Program != 0)
        gl.DeleteProgram(m_Program);
    if (m_VertexBuffer != 0)
        gl.DeleteBuffer(m_VertexBuffer);
    if (m_IndexBuffer != 0)
        gl.DeleteBuffer(m_IndexBuffer);
    // Zeroed names make a second Destroy skip the deletes and let Create build everything anew.
    // The state pointers below are only dropped, not released here.
    m_Program = m_VertexBuffer = m_IndexBuffer = 0;
    m_TextureLocation = -1;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_Blend = nullptr;
    m_Raster = nullptr;
}
