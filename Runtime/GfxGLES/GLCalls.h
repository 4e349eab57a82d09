#pragma once
// GLCalls: the OpenGL ES device's GL layer. Every GL call of the device goes
// through its entry point table; the bindings and enable bits it sets are
// cached, so that a request equal to the last one makes no GL call.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxGLES/GLEntryPoints.h"
#include "Runtime/GfxGLES/GLEnums.h"

struct EAGLContext;
struct GraphicsCaps;
struct GfxBlendState;
struct GfxStencilState;

// What the layer tells the device that embeds it.
class GLCallsListener
{
public:
    // The element array binding changed: the device's built-in matrices are dirty.
    virtual void OnElementBufferBound() = 0;
    // A deleted buffer was the bound element array: the vertex input is dirty.
    virtual void OnElementBufferDeleted() = 0;

protected:
    ~GLCallsListener() = default;
};

// The blend state made for GL from an engine blend descriptor.
struct GLBlendState
{
    uint8_t descriptor[12];
    uint16_t srcColor, dstColor, srcAlpha, dstAlpha;
    uint16_t colorEquation, alphaEquation;
    uint16_t alphaTestFunction;
    // 0 basic operations only, 1 min or max, 2 advanced, 3 both
    uint16_t equationClass;
};
GLBlendState MakeGLBlendState(const GfxBlendState& descriptor);

// The stencil state made for GL from an engine stencil descriptor.
struct GLDepthStencilState
{
    uint8_t descriptor[12];
    uint16_t front[4];  // function, pass, fail, depth fail
    uint16_t back[4];
};
GLDepthStencilState MakeGLDepthStencilState(const GfxStencilState& descriptor);

enum
{
    kGLMaxVertexAttribs = 11,
    kGLMaxTextureUnits = 32,
    kGLMaxUniformBufferBindings = 64,
    kGLMaxTransformFeedbackBindings = 4,
    kGLMaxStorageBufferBindings = 24,
    kGLMaxAtomicCounterBindings = 8,
};

// Vertex attribute kinds of GLCalls::SetVertexAttrib.
enum GLVertexAttribKind : int32_t
{
    kGLAttribFloat = 0,
    kGLAttribNormalized = 1,
    kGLAttribInteger = 2,
};

// The ten framebuffer bit counts of GLCalls::QueryFramebufferBits.
struct GLFramebufferBits
{
    int red, green, blue, alpha, depth, stencil, samples, sampleBuffers, coverageSamples,
        coverageBuffers;
};

// Address of a GL function by name, or null: from the process (dlsym), else
// from EGL. EGL answers every name, also of absent extensions: extension forms
// are loaded only when their extension is present, desktop names only on
// desktop levels.
void* LoadGLProcAddress(const char* name);

class GLCalls
{
public:
    GLCalls();
    GLCalls(const GLCalls&) = delete;
    GLCalls& operator=(const GLCalls&) = delete;

    // Device-time initialisation on the current context: entry points, version,
    // capability detection into caps, the enum table and the texture formats.
    void Init(int requestedLevel, int deviceType, GraphicsCaps& caps);

    // Entry points, extensions and version.
    void LoadEntryPoints(int level);
    bool HasExtension(const char* name) const;
    // Whole-word form: the name is one of the blank-separated extensions.
    bool HasExtensionToken(const char* name) const;
    EngineString GetExtensionList() const;
    const char* GetDriverString(int index) const;  // 0 vendor, 1 renderer, 2 version
    void QueryVersion();
    int GetVersion() const { return m_Version; }
    GLContextLevel GetContextLevel() const;

    const GLEnumTable& Enums() const { return m_Enums; }
    GraphicsCaps& Caps() const { return *m_Caps; }
    void SetListener(GLCallsListener* listener) { m_Listener = listener; }

    // Puts the context into a fixed state, every step reaching GL, and turns
    // the caches on; contextVertexArray is the current context's vertex array.
    void ResetState(uint32_t contextVertexArray);

    // Debug output.
    void EnableDebugOutput();
    void InsertDebugMarker(const char* text);

    // Cached state.
    void Enable(GLCapability capability);
    void Disable(GLCapability capability);
    bool IsEnabled(GLCapability capability) const;
    void BindFramebuffer(int target, uint32_t framebuffer);  // target 0 draw, 1 read
    uint32_t GetFramebufferBinding(int target) const { return m_FramebufferBindings[target]; }
    void ActiveTextureUnit(int unit);
    void BindTexture(uint32_t texture, int dimension);
    void BindTextureUnit(int unit, uint32_t texture, int dimension);
    void BindSampler(int unit, uint32_t sampler);
    uint32_t BindBuffer(uint32_t buffer);  // returns the target to edit through
    void BindElementBuffer(uint32_t buffer);
    void BindIndirectBuffer(uint32_t buffer);
    void BindUniformBuffer(int index, uint32_t buffer);
    void BindTransformFeedbackBuffer(int index, uint32_t buffer);
    void BindStorageBuffer(int index, uint32_t buffer);
    void BindAtomicCounterBuffer(int index, uint32_t buffer);
    void BindVertexArray(uint32_t vertexArray);
    void UseProgram(uint32_t program, bool tessellated);
    void SetPatchVertices(int count);
    void SetCullMode(CullMode mode);
    void SetWireframe(bool wireframe);
    void SetStencilState(const GLDepthStencilState* state, int reference);
    void SetVertexAttrib(int attribute, uint32_t buffer, int kind, int componentCount, int format,
                         int stride, uintptr_t offset);
    void DisableVertexAttrib(int attribute);
    // Disables the attributes 1 to count - 1 that keep has no bit for.
    void DisableVertexAttribsExcept(uint32_t keep, int count);

    uint32_t CurrentProgram() const { return m_CurrentProgram; }
    int ActiveUnit() const { return m_ActiveTextureUnit; }
    uint32_t UnitTexture(int unit) const { return m_UnitTextures[unit]; }
    int UnitTextureDimension(int unit) const { return m_UnitTextureDimensions[unit]; }
    uint32_t BufferBinding(int kind) const { return m_BufferBindings[kind]; }

    // Labels, draws and clears.
    void SetObjectLabel(int kind, uint32_t name, int length, const char* text);
    void GetObjectLabel(int kind, uint32_t name, int bufferSize, int* length, char* buffer);
    void DrawArrays(int topology, int first, int count, int instanceCount);
    void DrawElements(int topology, uintptr_t byteOffset, int indexCount, int baseVertex,
                      int instanceCount);
    void DrawCapture(int topology, int vertexCount);
    void DrawArraysIndirect(int topology, uintptr_t byteOffset);
    void Clear(uint32_t clearBits, const float color[4], int stencil, float depth);

    // Shaders and programs. A failed compile or link deletes the object.
    uint32_t CompileShader(int stage, const char* source);
    bool CheckShader(uint32_t& shader);
    void DeleteShader(uint32_t& shader);
    uint32_t CreateProgram();
    uint32_t CreateProgramWithShaders(uint32_t vertex, uint32_t tessControl,
                                      uint32_t tessEvaluation, uint32_t geometry,
                                      uint32_t fragment);
    uint32_t CreateComputeProgram(uint32_t compute);
    void LinkProgram(uint32_t program);
    bool CheckProgram(uint32_t& program);
    void DeleteProgram(uint32_t& program);

    // Framebuffers and renderbuffers.
    bool CheckFramebufferStatus(uint32_t framebuffer, int reportFlags);
    void DeleteFramebuffer(uint32_t& framebuffer);
    void BlitFramebuffer(uint32_t source, uint32_t destination, uint32_t intermediate, int srcX,
                         int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth,
                         int dstHeight, int blitKind);
    void ResolveFramebuffer(uint32_t source, uint32_t destination, int width, int height,
                            int blitKind);
    uint32_t CreateRenderbuffer(int samples, uint32_t internalFormat, int width, int height);
    void DeleteRenderbuffer(uint32_t& renderbuffer);
    GLFramebufferBits QueryFramebufferBits();

    // Textures and samplers; the caller's unit binding is kept.
    uint32_t GenTexture(int dimension);
    uint32_t CreateTexture(int dimension, int levels, int textureFormat, int colorSpace,
                           int samples, int width, int height, int depth, bool generateMips);
    void AllocateTextureStorage(uint32_t texture, int dimension, int levels, int textureFormat,
                                int colorSpace, int samples, int width, int height, int depth,
                                bool generateMips);
    void SetTextureSampling(int dimension, int filter, int wrap, int anisotropy, bool hasMips);
    void DeleteTexture(uint32_t& texture);
    // z is the first slice of a 3D texture, or the face of a cube map.
    void UploadTextureSubImage(uint32_t texture, int dimension, int level, int textureFormat,
                               int colorSpace, int x, int y, int z, int width, int height,
                               int depth, int64_t byteSize, const void* data);
    void GenerateMipmap(uint32_t texture, int dimension);
    uint32_t CreateSampler(int filter, int wrap, int anisotropy);
    void DeleteSampler(uint32_t& sampler);

    // Buffers, edited through the copy binding.
    uint32_t CreateBuffer(int kind, intptr_t size, const void* data, uint32_t usage);
    void BufferData(uint32_t buffer, int kind, intptr_t size, const void* data, uint32_t usage);
    void BufferSubData(uint32_t buffer, int kind, intptr_t offset, intptr_t size, const void* data);
    void* MapBufferRange(uint32_t buffer, int kind, intptr_t offset, intptr_t length,
                         uint32_t access);
    void UnmapBuffer(uint32_t buffer);
    void FlushMappedBufferRange(uint32_t buffer, int kind, intptr_t offset, intptr_t length);
    void CopyBufferSubData(uint32_t source, uint32_t destination, intptr_t sourceOffset,
                           intptr_t destinationOffset, intptr_t size);
    void DeleteBuffer(uint32_t& buffer);
    uint32_t CreateVertexArray();
    void DeleteVertexArray(uint32_t& vertexArray);

    // The entry point table; tests may replace entries.
    GLEntryPoints gl;

private:
    struct AttribCacheEntry
    {
        uintptr_t offset;
        int32_t stride;
        uint32_t buffer;
        uint8_t packed;  // kind, component count - 1 and format
        friend bool operator==(const AttribCacheEntry&, const AttribCacheEntry&) = default;
    };

    void BindBufferToKind(int kind, uint32_t buffer);
    void BindIndexedBuffer(uint32_t* cache, int count, uint32_t target, int index, uint32_t buffer);
    void LoadExtensionEntryPoints(int level);
    // The current context's GL_VERSION is one with fence syncs.
    bool ContextHasFenceSyncs() const;
    void ReportFramebufferFailure(uint32_t status);
    uint32_t DrawMode(int topology) const;

    uint32_t m_CurrentProgram = 0;
    bool m_CurrentProgramTessellated = false;
    uint32_t m_FramebufferBindings[2] = {};
    uint32_t m_BufferBindings[kGLCachedBufferKindCount] = {};
    uint32_t m_UniformBufferBindings[kGLMaxUniformBufferBindings] = {};
    uint32_t m_TransformFeedbackBindings[kGLMaxTransformFeedbackBindings] = {};
    uint32_t m_StorageBufferBindings[kGLMaxStorageBufferBindings] = {};
    uint32_t m_AtomicCounterBindings[kGLMaxAtomicCounterBindings] = {};
    uint32_t m_VertexArrayBinding = 0;
    AttribCacheEntry m_AttribCache[kGLMaxVertexAttribs] = {};
    uint32_t m_ContextVertexArray = 0;
    uint32_t m_EnabledAttributes = 0;
    CullMode m_CullMode = kCullOff;
    int m_PatchVertices = 0;
    const GLDepthStencilState* m_StencilState = nullptr;
    int m_StencilReference = 0;
    uint64_t m_EnabledCapabilities = 0;
    bool m_Wireframe = false;
    int m_ActiveTextureUnit = 0;
    uint32_t m_UnitTextures[kGLMaxTextureUnits] = {};
    int m_UnitTextureDimensions[kGLMaxTextureUnits];
    uint32_t m_UnitSamplers[kGLMaxTextureUnits] = {};
    int m_RequestedLevel = 0;
    int m_DeviceType = 0;
    int m_Version = 0;
    EAGLContext* m_Context = nullptr;
    int m_CopyBindingKind = kGLBufferArray;
    bool m_Caching = false;
    GLEnumTable m_Enums;
    GraphicsCaps* m_Caps;
    GLCallsListener* m_Listener = nullptr;
};

// The layer of the device in use.
extern GLCalls* ActiveGLCalls;

// Binds a texture on the active unit for the length of a scope; the unit's
// previous texture is bound again afterwards on its own target.
class ScopedTextureBinding
{
public:
    ScopedTextureBinding(GLCalls& gl, uint32_t texture, int dimension)
        : m_GL(gl), m_Previous(gl.UnitTexture(gl.ActiveUnit())),
          m_PreviousDimension(gl.UnitTextureDimension(gl.ActiveUnit()))
    {
        gl.BindTexture(texture, dimension);
    }
    ~ScopedTextureBinding() { m_GL.BindTexture(m_Previous, m_PreviousDimension); }
    ScopedTextureBinding(const ScopedTextureBinding&) = delete;
    ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
    GLCalls& m_GL;
    uint32_t m_Previous;
    int m_PreviousDimension;
};

// Prints a GL debug message: "OPENGL DEBUG: source: type(severity) id: text".
void GL_APIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity,
                                        GLsizei length, const GLchar* message,
                                        const void* userParam);
