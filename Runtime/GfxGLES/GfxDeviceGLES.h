#pragma once
// GfxDeviceGLES: the graphics device on OpenGL ES 2.0 / 3.x (and desktop GL
// core). It shadows the GL state it sets, so a state call equal to the
// current one costs a comparison. The null device's bodies that it builds on
// remain only for the operations that do nothing on OpenGL ES.

#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxGLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GLConstantBufferSet.h"
#include "Runtime/GfxGLES/MemoryBarriersGLES.h"
#include "Runtime/GfxGLES/TextureUnitsGLES.h"

class DataBufferGLES;
class FramebufferManagerGLES;
class ScreenBlitProgram;
class GlslGpuProgramGLES;
struct UniformCache;
class GLContextSet;
struct RenderSurfaceGLES;

// Depth kinds of render depth surfaces.
enum
{
    kDepthFormatNone = 0,
    kDepthFormatDepth = 1,
    kDepthFormatDepthStencil = 2,
};

// The state objects of the device: the engine's descriptor first, then what
// GL takes.
struct DeviceBlendStateGLES : DeviceBlendState
{
    GLBlendState gl;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    uint16_t glFunction;  // 0 with no depth test
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    GLDepthStencilState gl;
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

class GfxDeviceGLES : public NullGfxDevice, private GLCallsListener
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    bool Init(int requestedLevel, int deviceType) override;

    void InvalidateState() override;
    void SetActiveContext(void* context) override;
    int GetGraphicsAPILevel() override { return m_GL.GetContextLevel(); }
    void BeginPluginRendering() override;
    void EndPluginRendering() override { InvalidateState(); }

    void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetRenderFlag(bool) override {}
    bool GetRenderFlag() override { return false; }
    void SetWireframe(bool) override {}
    bool GetWireframe() override { return false; }
    void SetInvertProjectionMatrix(bool) override {}
    void SetUserBackfaceMode(bool enable) override;
    void SetOddNegativeScale(bool oddNegativeScale) override;
    void SetForceCullMode(CullMode cullMode) override;
    void InsertBlendBarrier() override;

    // Matrices: changes set the dirty bits (0 world, 1 view, 2 projection)
    // that decide which built-in transforms the next draw uploads.
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override { return GetBuiltinMatrix(kShaderMatMatrixV); }
    const Matrix4x4f& GetProjectionMatrix() override { return m_DeviceProjection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override { return m_DeviceProjection; }

    // Programs.
    void SetShadersThreadable(GpuProgram* const* programs, GpuProgramParameters* const* params,
                              const uint8_t* const* paramsBuffers) override;
    void SetShaders(const GfxShaderPassState& pass) override;
    bool IsShaderActive(int stage) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void SetTextureParams(TextureID texture, int dimension,
                          const TextureSamplingSettings& settings) override;

    // Fixed-function state: drawn through generated programs when no GLSL
    // program is current.
    void SetLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& specular,
                     const ColorRGBA& emissive, float shininess) override;
    void SetColor(const ColorRGBA& color) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void DisableLights(int count) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBA& ambient) override;
    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* combiners,
                                             const Shadron::PropertySheet* props,
                                             bool hasVertexColorOrLighting,
                                             bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const Shadron::PropertySheet* props,
                             const ShaderGlobalState* context) override;
    void SetTextureCombinersThreadable(TextureCombiners* combiners,
                                       const TextureCombinerBinding* bindings,
                                       const Vector4f* scaleOffsets,
                                       const Vector4f* colors) override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return m_ScissorEnabled; }
    RectInt GetScissorRect() override { return m_Scissor; }

    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, uint64_t size,
                           const void* data, uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, uint64_t offset, uint64_t size) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, uint64_t bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, uint64_t size,
                            const void* data, uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, uint64_t offset, uint64_t size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, uint64_t bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    // Chunks appended in one vertex and one index buffer, drawn from their offsets.
    DynamicVBO* CreateDynamicVBO() override;
    // GPU skinning by transform feedback (OpenGL ES 3 contexts).
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                              int boneCount) override;
    void SkinOnGPU(const GPUSkinningInfo& info) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;

    void SetTexture(int stage, int unit, int samplerUnit, TextureID texture, int dimension,
                    float mipBias) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel,
                                const RectInt& region, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void SetTextureName(TextureID texture, const char* name) override;

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height,
                                                 int samples, int depth, int dimension, int format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                 int samples, int dimension, int depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle surface) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    int GetActiveRenderTargetCount() override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                               int width, int height) override;

    bool IsReadyToRender() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    // Presents a window display; offscreen displays have nothing to present.
    void PresentToScreen() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void ClaimThreadContext() override;
    void ReleaseThreadContext() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void BeforeDrawCall() override;
    void DrawNullGeometryIndirect(int topology, ComputeBufferID arguments,
                                  uint32_t argumentsOffset) override;
    void RegisterConstantBuffer(int nameID, int size) override;
    void ReloadResources() override;

    bool IsCombineModeSupported(uint32_t) override { return true; }
    uint32_t GetCurrentFramebufferInfo() override;
    void SetAntialiasedLines(bool enable) override;
    int GetDefaultRTFormat() override;
    int GetDefaultHDRRTFormat() override;
    bool SetTargetDisplay(int) override { return false; }

    // A display of the given size in GL renderbuffers, for contexts without a
    // window surface (headless): it becomes the back buffer. False when GL
    // cannot make it complete.
    bool CreateOffscreenDisplay(int width, int height);
    // The display is the window of the main context (framebuffer 0), at the
    // window's size; false when the main context has no window.
    bool UseWindowDisplay();
    // The display is a surface of the front end: its colour and depth
    // surfaces and the framebuffer that draws into them, all the front end's.
    // They become the back buffer and the current target; presenting the
    // frame is then the front end's (PresentToFrontEndDisplay).
    void UseFrontEndDisplay(const RenderSurfaceBase& color, const RenderSurfaceBase& depth,
                            uint32_t framebuffer);
    bool HasFrontEndDisplay() const { return m_FrontEndDisplay; }
    // Copies the texture onto the current target with a full-screen quad (the
    // blit program is made on first use).
    void DrawScreenBlit(TextureID texture);

    GLCalls& GL() { return m_GL; }
    GLContextSet* Contexts() const { return m_Contexts.get(); }
    FramebufferManagerGLES& Framebuffers() const;
    const DeviceBlendState* CurrentBlendState() const { return m_BlendState; }
    const DeviceDepthState* CurrentDepthState() const { return m_DepthState; }
    const DeviceStencilState* CurrentStencilState() const { return m_StencilState; }
    const DeviceRasterState* CurrentRasterState() const { return m_RasterState; }
    uint32_t MatrixDirtyBits() const { return m_MatrixDirty; }
    void MarkMatricesDirty() { m_MatrixDirty = 7; }
    // The program of SetShadersThreadable; null in fixed-function mode.
    GlslGpuProgramGLES* CurrentProgram() const { return m_CurrentProgram; }
    GpuProgramParameters* CurrentParameters() const { return m_CurrentParams; }
    // Back to fixed-function mode when the program is the current one.
    void ForgetProgram(const GpuProgram* program);
    GLConstantBufferSet& ConstantBuffers() { return m_ConstantBuffers; }
    // The last draw fed the colour input from the colour channel.
    bool VertexColorBound() const { return m_VertexColorBound; }
    const FixedFunctionState& GetFixedFunctionState() const { return m_FixedFunction; }
    const TextureUnitBindingsGLES& TextureUnits() const { return m_TextureUnits; }
    // The unit's binding changed behind the unit records.
    void ForgetTextureUnit(int unit);
    FixedFunctionProgramCacheGLES& FixedFunctionPrograms() { return m_FixedFunctionPrograms; }
    // The key of the fixed-function state as the next draw would see it.
    void GetFixedFunctionKey(FixedFunctionKey& key) const;
    // Deletes the generated programs and shaders and empties their caches.
    void ReleaseCachedGLPrograms();

    // Compute buffers and random-write targets (compute-capable contexts only;
    // elsewhere they do nothing).
    void CreateComputeBuffer(ComputeBufferID buffer, uint64_t count, uint64_t stride,
                             uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID buffer) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, uint64_t size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, uint64_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    GfxComputeProgram* CreateComputeProgram(const uint8_t* code, uint64_t size) override;
    void DestroyComputeProgram(GfxComputeProgram*& program) override;
    void ResolveComputeProgramResources(GfxComputeProgram* program, ComputeShaderKernel& kernel,
                                        ComputeShaderCBList& constantBuffers,
                                        ComputeShaderParamList& uniforms, bool keep) override;
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes,
                                      ComputeBufferID* outBuffers) override;
    void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* buffers) override;
    void UpdateComputeConstantBuffers(unsigned count, ComputeBufferID* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int* bindPoints) override;
    void SetComputeUniform(GfxComputeProgram* program, const ComputeShaderParam& uniform,
                           uint64_t byteCount, const void* data) override;
    void UpdateComputeResources(const ComputeResourceBindings& bindings) override;
    void DispatchComputeProgram(GfxComputeProgram* program, unsigned x, unsigned y,
                                unsigned z) override;
    // Binds a compute buffer as storage buffer; written stamps it with the
    // next barrier, and a counter binding of 0 or more binds its counter
    // (set to 0 first with resetCounter).
    void BindComputeBuffer(ComputeBufferID buffer, int binding, int counterBinding,
                           bool resetCounter, bool markUse, bool written);

    // A slot holds a texture or a compute buffer.
    struct RandomWriteTargets
    {
        enum
        {
            kCount = 8
        };
        TextureID textures[kCount] = {};
        ComputeBufferID buffers[kCount] = {};
        int highest = -1;
    };
    const RandomWriteTargets& GetRandomWriteTargets() const { return m_RandomWrite; }
    MemoryBarriersGLES& Barriers() { return m_Barriers; }
    // The write stamp of a texture (0 when no GPU write is recorded).
    uint64_t TextureWriteStamp(TextureID texture) const;
    void SetTextureWriteStamp(TextureID texture, uint64_t stamp);

    // The clear of the device in use (ClearGLES).
    void ClearWithMasks(bool color, bool depth, bool stencil, const float rgba[4], float depthValue,
                        int stencilValue);

private:
    template <typename Desc>
    struct DescriptorKey
    {
        std::array<uint8_t, sizeof(Desc)> bytes;
        explicit DescriptorKey(const Desc& desc) { memcpy(bytes.data(), &desc, sizeof(Desc)); }
        bool operator<(const DescriptorKey& other) const { return bytes < other.bytes; }
    };
    template <typename State, typename Desc>
    using StateMap = std::map<DescriptorKey<Desc>, State>;

    void OnElementBufferBound() override { m_MatrixDirty = 7; }
    void OnElementBufferDeleted() override {}

    void ResetDeviceState();
    void ResetFixedFunctionValues();
    void ResetProgramState();
    // The pre-draw step; false when the draw must not be issued (its
    // fixed-function program failed to build).
    bool PrepareDraw();
    // The fixed-function built-in values of the pre-draw step.
    void WriteFixedFunctionValues();
    // Binds the program of the fixed-function key; false when it has none.
    bool ApplyFixedFunctionKeyProgram();
    // Uploads the current program's built-in transforms that the dirty bits
    // (as they were before the draw) call for.
    void UploadBuiltinTransforms(uint32_t dirty);
    void UploadTransform(const PerDrawMatrixSlot& slot, const float* matrix, bool is3x3);
    void SetDefaultStates();
    void ApplyFrontFace();
    void ApplyBlendState(const DeviceBlendStateGLES* state, float alphaRef);
    void ApplyDepthState(const DeviceDepthStateGLES* state);
    const DeviceBlendStateGLES* BlendVariant(const DeviceBlendStateGLES* state, int writeMask,
                                             int alphaTest);
    void DestroyOffscreenDisplay();
    void SetDisplay(uint32_t framebuffer, int width, int height);
    void SetDisplaySurfaces();

    // Textures and surfaces.
    uint32_t EnsureTextureName(TextureID texture, int dimension);
    void UploadTexture(TextureID texture, const struct TextureUploadGLES& upload);
    RenderSurfaceGLES* CreateSurface(bool color, TextureID texture, int width, int height,
                                     int depth, int samples, int dimension, uint32_t glFormat,
                                     uint32_t flags);
    void AllocateSurfaceStorage(RenderSurfaceGLES& surface, uint32_t texture);
    uint32_t GLDepthFormatOfKind(int kind) const;
    bool CanResolve() const;
    // The source must be resolved before it is read into the destination,
    // and the device can resolve.
    bool NeedsResolve(const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination);
    // Resolves the bound draw framebuffer into the surface.
    void ResolveColorInto(RenderSurfaceGLES* destination);
    // A single-sample copy of the source (where NeedsResolve), bound for reading.
    RenderSurfaceGLES* ResolveToTemporary(RenderSurfaceGLES* source);

    struct ComputeBufferGLES
    {
        DataBufferGLES* buffer = nullptr;
        DataBufferGLES* counter = nullptr;  // append and counter buffers
        uint64_t count = 0;
        uint64_t stride = 0;
        uint32_t flags = 0;
        uint64_t writeStamp = 0;
    };
    ComputeBufferGLES* FindComputeBuffer(ComputeBufferID buffer);
    void DestroyComputeBuffers();
    bool RandomWriteIndexValid(int index);
    void BindRandomWriteTargets();
    void BindImage(int unit, TextureID texture);

    // Waits for the frame two presents back, as a swap chain of two images
    // would, so that frames never queue in the driver faster than they are
    // drawn (headless on a virtual clock nothing else makes the player wait).
    void BoundFramesInFlight();
    void DeleteFrameFences();

    GLCalls m_GL;
    static constexpr int kFramesInFlight = 2;
    GLsync m_FrameFences[kFramesInFlight] = {};
    int m_NextFrameFence = 0;
    MemoryBarriersGLES m_Barriers;
    std::map<ComputeBufferID, ComputeBufferGLES> m_ComputeBuffers;
    std::map<TextureID, uint64_t> m_TextureWriteStamps;
    std::map<ComputeBufferID, DataBufferGLES*> m_ComputeConstantBuffers;
    RandomWriteTargets m_RandomWrite;
    GLConstantBufferSet m_ConstantBuffers{m_GL};
    TextureUnitBindingsGLES m_TextureUnits;
    std::unique_ptr<GLContextSet> m_Contexts;
    StateMap<DeviceBlendStateGLES, GfxBlendState> m_BlendStates;
    StateMap<DeviceDepthStateGLES, GfxDepthState> m_DepthStates;
    StateMap<DeviceStencilStateGLES, GfxStencilState> m_StencilStates;
    StateMap<DeviceRasterStateGLES, GfxRasterState> m_RasterStates;
    const DeviceBlendStateGLES* m_BlendState = nullptr;
    const DeviceDepthStateGLES* m_DepthState = nullptr;
    const DeviceStencilStateGLES* m_StencilState = nullptr;
    const DeviceRasterStateGLES* m_RasterState = nullptr;
    const DeviceDepthStateGLES* m_DefaultDepthState = nullptr;
    const DeviceBlendStateGLES* m_NoColorBlendState = nullptr;
    float m_AlphaRef = -1.0f;
    int m_StencilRef = -1;
    bool m_OddNegativeScale = false;
    bool m_ScissorEnabled = false;
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};
    uint32_t m_MatrixDirty = 7;
    Matrix4x4f m_World;
    Matrix4x4f m_WorldView;
    Matrix4x4f m_DeviceProjection;
    GlslGpuProgramGLES* m_CurrentProgram = nullptr;
    GpuProgramParameters* m_CurrentParams = nullptr;
    UniformCache* m_CurrentUniformCache = nullptr;
    dynamic_array<uint8_t> m_ParamData{kMemGfxDevice};
    bool m_VertexColorBound = false;
    FixedFunctionState m_FixedFunction;
    FixedFunctionProgramCacheGLES m_FixedFunctionPrograms;
    uint32_t m_DisplayFramebuffer = 0;
    uint32_t m_DisplayColor = 0;
    uint32_t m_DisplayDepth = 0;
    int m_DisplayWidth = 0;
    int m_DisplayHeight = 0;
    bool m_WindowDisplay = false;
    bool m_FrontEndDisplay = false;
    std::unique_ptr<ScreenBlitProgram> m_ScreenBlit;
};

// The device of the given level (5: the level of the selected rendering
// API), or null when it cannot be initialised.
GfxDeviceGLES* CreateGfxDeviceGLES(int requestedLevel);

// The device in use, for code without a device pointer; null without one.
extern GfxDeviceGLES* ActiveDeviceStateGLES;
