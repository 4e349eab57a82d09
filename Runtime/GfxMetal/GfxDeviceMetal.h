#pragma once
// GfxDeviceMetal: the graphics device over Metal. The front end starts each
// frame (MetalStartFrame) and presents it (its present callback blits the
// engine's back buffer into the drawable with FinalBlitMetal and commits);
// render passes begin lazily, with a pending clear folded into their load
// actions. State is applied at the draw; passes without programs draw with
// generated fixed-function programs.
//
// On this host no Metal device exists: CreateGfxDeviceMetal answers null
// unless a test installed a stand-in device (Platform/Metal).

#include <cstdint>
#include <map>
#include <set>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxMetal/BuffersMetal.h"
#include "Runtime/GfxMetal/ConstantBufferRingMetal.h"
#include "Runtime/GfxMetal/MetalState.h"
#include "Runtime/GfxMetal/PipelinesMetal.h"
#include "Runtime/GfxMetal/TexturesMetal.h"

class GpuProgramMetal;
class ImageReference;

// Prints the screen size, sets the window rectangle, and makes the device on
// the front end's default Metal device; null without one.
GfxDevice* CreateGfxDeviceMetal();
// Fills the capabilities of a Metal device.
void InitMetalCaps(GraphicsCaps& caps, const Metal::Device& device);

class GfxDeviceMetal : public NullGfxDevice
{
public:
    explicit GfxDeviceMetal(Metal::Device& device);
    ~GfxDeviceMetal() override;

    // Frames.
    void BeginFrame() override;
    void EndFrame() override { m_InsideFrame = false; }
    void PresentToScreen() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
    bool IsReadyToRender() override { return true; }
    void SetRenderFlag(bool) override {}
    bool GetRenderFlag() override { return false; }
    void ReloadResources() override {}
    bool SetTargetDisplay(int) override { return false; }
    void* GetNativeDevicePointer() override { return m_Device.Get(); }
    bool IsCombineModeSupported(uint32_t) override { return true; }
    bool Init(int, int) override { return false; }
    uint32_t GetCurrentFramebufferInfo() override { return 0; }
    void SetAntialiasedLines(bool) override {}
    // The one operation this device adds.
    virtual int QueryAlwaysFalse() { return 0; }

    // State objects, interned for the device's life.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;

    // State, applied lazily at the draw.
    void InvalidateState() override;
    void SetInvertProjectionMatrix(bool enable) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode cullMode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() override { return m_Wireframe; }
    void SetOddNegativeScale(bool oddNegativeScale) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    // Matrices.
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override;
    const Matrix4x4f& GetProjectionMatrix() override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override;

    // Viewport and scissor, in render-target pixels.
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    RectInt GetScissorRect() override { return m_Scissor; }
    // Scissors to colour surface 0; the stored rectangle stays.
    void DisableScissor() override;
    bool IsScissorEnabled() override { return false; }

    // Fixed-function state.
    void SetLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& specular,
                     const ColorRGBA& emissive, float shininess) override;
    void SetColor(const ColorRGBA& color) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    // A record of the count and the caller's stage list, which is not copied.
    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* combiners,
                                             const Shadron::PropertySheet* props,
                                             bool hasVertexColorOrLighting,
                                             bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const Shadron::PropertySheet* props,
                             const ShaderGlobalState* context) override;
    void SetTextureCombinersThreadable(TextureCombiners* combiners,
                                       const TextureCombinerBinding* bindings,
                                       const Vector4f* texelSizes, const Vector4f* colors) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBA& ambient) override;

    // Programs.
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void SetShadersThreadable(GpuProgram* const* programs, GpuProgramParameters* const* params,
                              const uint8_t* const* paramsBuffers) override;
    void SetShaders(const GfxShaderPassState& pass) override;
    bool IsShaderActive(int stage) override;

    // Textures and samplers.
    void SetTexture(int stage, int unit, int samplerUnit, TextureID texture, int dimension,
                    float mipBias) override;
    void SetTextureParams(TextureID texture, int dimension,
                          const TextureSamplingSettings& settings) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void DeleteTexture(TextureID texture) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel,
                                const RectInt& region, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void SetTextureName(TextureID texture, const char* name) override;

    // Buffers and vertex declarations.
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, uint64_t size,
                           const void* data, uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, uint64_t offset, uint64_t size) override;
    void EndIndexBufferWrite(IndexBuffer*, uint64_t) override {}
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, uint64_t size,
                            const void* data, uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, uint64_t offset, uint64_t size) override;
    void EndVertexBufferWrite(VertexBuffer*, uint64_t) override {}
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    DynamicVBO* CreateDynamicVBO() override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;

    // Render surfaces, targets, passes and read-back.
    void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height,
                                                 int samples, int depth, int dimension, int format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                 int samples, int dimension, int depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle surface) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle surface) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    int GetActiveRenderTargetCount() override;
    void SetRenderSurfaceState(RenderSurfaceHandle, int, int) override {}
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    int GetCurrentTargetWidth() override;
    int GetCurrentTargetHeight() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                               int width, int height) override;
    // Draws.
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;
    // Opens the render encoder and writes the per-draw matrices of every
    // stage's program into the constant block, binds it and moves past it.
    void BeforeDrawCall() override;

    ConstantBufferRingMetal& GetConstantRing() { return m_ConstantRing; }
    StateCachesMetal& GetStateCaches() { return m_StateCaches; }
    // Reports a parameter set whose values or textures cannot be written,
    // once per set.
    void ReportBadParameters(const GpuProgramParameters& params, const char* what);
    SamplerCacheMetal& GetSamplerCache() { return m_Samplers; }
    Metal::Buffer* GetDefaultStreamBuffer() const { return m_DefaultStream.Get(); }
    const ChannelInfo& GetDefaultChannel() const { return m_DefaultChannel; }
    TextureID GetBoundTexture(int stage, int unit) const { return m_BoundTextures[stage][unit]; }
    int GetLastBegunFrame() const { return m_LastBegunFrame; }
    GpuProgram* GetStageProgram(int stage) const { return m_Programs[stage]; }
    const DeviceBlendState* GetCurrentBlendState() const { return m_Blend; }
    const FixedFunctionState& GetFixedFunctionState() const { return m_FixedFunction; }
    // The fixed-function key of the current state for a draw's channels.
    FixedFunctionKey GetFixedFunctionKey(const ChannelAssigns& channels) const;
    size_t FixedFunctionVertexProgramCount() const { return m_FFVertexPrograms.size(); }
    size_t FixedFunctionFragmentProgramCount() const { return m_FFFragmentPrograms.size(); }

private:
    enum
    {
        kGraphicsStageCount = 5,  // vertex to geometry
    };
    void LoadMetalDescriptorClasses();
    // The pipeline of the draw (its key's needs-default-stream byte out).
    Metal::RenderPipelineState* DrawPipeline(VertexDeclaration* declaration,
                                             const VertexStreamSource* streams, int streamCount,
                                             const ChannelAssigns& channels, bool& needsDefault);
    void ApplyDepthStencil(Metal::RenderCommandEncoder& encoder);
    void ApplyRaster(Metal::RenderCommandEncoder& encoder);
    // Fixed-function emulation: the programs and constants of the current
    // fixed-function state for stages vertex and fragment; false when there
    // are none.
    bool SetUpFixedFunction(const ChannelAssigns& channels);
    void ClearFixedFunctionStages();
    void ReleaseFixedFunctionPrograms();
    // Writes a per-draw matrix into the stage's region when it fits.
    void WritePerDrawMatrix(ShaderStage stage, const PerDrawMatrixSlot& slot,
                            const Matrix4x4f& matrix);

    Metal::Ref<Metal::Device> m_Device;
    ConstantBufferRingMetal m_ConstantRing;
    StateCachesMetal m_StateCaches;
    std::set<const GpuProgramParameters*> m_ReportedParameters;
    TextureID m_BoundTextures[6][32] = {};
    VertexDeclarationCacheMetal m_Declarations;
    SamplerCacheMetal m_Samplers;
    Metal::Ref<Metal::Buffer> m_DefaultStream;
    ChannelInfo m_DefaultChannel;
    MetalPipelineKey m_DrawKey;  // the last draw's, rewritten by each
    int m_LastBegunFrame = -1;

    // Lazily applied state.
    GpuProgram* m_Programs[kShaderStageCount] = {};
    GpuProgramParameters* m_StageParams[kShaderStageCount] = {};
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    int m_StencilRef = -1;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_TexturesDirty = true;
    bool m_OddNegativeScale = false;
    bool m_Wireframe = false;
    Metal::Buffer* m_BoundStreams[kMaxVertexStreams] = {};
    int64_t m_BoundStreamOffsets[kMaxVertexStreams] = {-1, -1, -1, -1};
    Metal::RenderPipelineState* m_LastPipeline = nullptr;
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};

    Matrix4x4f m_World;
    Matrix4x4f m_WorldView;
    Matrix4x4f m_Projection;
    uint32_t m_MatrixDirty = 0;

    // Fixed-function state: the pass had no vertex or fragment program.
    bool m_UsesFixedFunction = true;
    bool m_VertexColorPresent = false;
    struct FixedFunctionStage
    {
        Vector4f color;
        Vector4f scaleOffset;
        uint32_t colorCombiner;
        uint32_t alphaCombiner;
        uint8_t dimension;
        bool defaultScaleOffset;
    };
    FixedFunctionState m_FixedFunction;
    FixedFunctionStage m_FFStages[kFFMaxTextureUnits] = {};
    int m_FFStageCount = 0;
    // Generated programs by key; a failed one is kept as null.
    std::map<FixedFunctionKey, GpuProgramMetal*, FixedFunctionVertexOrder> m_FFVertexPrograms;
    std::map<FixedFunctionKey, GpuProgramMetal*, FixedFunctionFragmentOrder> m_FFFragmentPrograms;
};

void MetalApplyViewport(const RectInt& rect);
void MetalApplyScissor(const RectInt& rect);

// The render passes of the frame's command buffer (module operations).
void ApplyRenderTargets(const RenderTargetSetup& setup);
void BeginRenderPass(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil);
void EnsureRenderEncoder();
void EndRenderEncoder();
void MetalClear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil);
// Reads a rectangle of the surface (engine coordinates, origin at the bottom)
// after committing the frame's work and waiting for it; the rows come top
// first. The rectangle is clipped to the surface: the clipped rectangle is
// returned in x, y, width, height, and an empty image when nothing is left.
struct MetalReadback
{
    int format = 0;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    dynamic_array<uint8_t> pixels{kMemGfxDevice};
};
bool MetalReadPixels(const RenderSurfaceMetal* surface, int& x, int& y, int& width, int& height,
                     MetalReadback& out);

// The front end's final blit of the engine's back buffer into the drawable.
class FinalBlitMetal
{
public:
    // The source of the blit program, compiled at run time.
    static const char* const kShaderSource;

    // Readies the blit for a target: the program and quad on first use, a
    // pipeline for the target's pixel format when it differs from the last.
    void Prepare(GfxDevice& device, const RenderSurfaceMetal* target);
    // Draws the texture of the ID into the prepared target.
    void Blit(GfxDevice& device, TextureID source);

    Metal::RenderPipelineState* GetPipeline() const { return m_Pipeline.Get(); }

private:
    Metal::Ref<Metal::Function> m_VertexFunction;
    Metal::Ref<Metal::Function> m_FragmentFunction;
    Metal::Ref<Metal::Buffer> m_QuadVertices;
    Metal::Ref<Metal::Buffer> m_QuadIndices;
    Metal::Ref<Metal::RenderPipelineState> m_Pipeline;
    Metal::Ref<Metal::VertexDescriptor> m_VertexDescriptor;
    Metal::Ref<Metal::Texture> m_Target;
    bool m_Prepared = false;
};
FinalBlitMetal& GetFinalBlitMetal();
