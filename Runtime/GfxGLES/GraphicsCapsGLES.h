#pragma once
// Filling GraphicsCaps from a live OpenGL ES context.

struct GraphicsCaps;
class GLCalls;

// The capabilities of the context current for gl, at the effective level.
void InitGLESCaps(GLCalls& gl, GraphicsCaps& caps, int level);
// The texture and render texture format tables, partly by test renders.
void InitGLESTextureFormats(GLCalls& gl, GraphicsCaps& caps);
// Whether a 16x16 texture of the render texture format makes a complete
// framebuffer.
bool IsRenderTextureFormatRenderable(GLCalls& gl, int renderTextureFormat);

int ShaderLevelForContextLevel(int level);  // 30, 40 or 50
bool HasTextureStorage(const GLCalls& gl, int level);
bool HasPackedDepthStencil(const GLCalls& gl, const GraphicsCaps& caps, int level);
