/*
 * Declares a render device whose setters fill member fields and whose getters read them back, so
 * callers see consistent state though nothing reaches a screen. Operations that would only affect
 * output, such as texture uploads and presenting, have empty bodies. State objects belong to the
 * device, while buffers and surfaces go back through the matching delete or destroy call.
 * CountDraw is public, so code that draws by another path can report to the same statistics.
 */
#pragma once
// NullGfxDevice: a device without output. It keeps the state it is given
// (matrices, viewport, render targets, state objects) and buffers in CPU
// memory, counts its draws in the statistics, and answers reads with cleared
// pixels. Hosts without a GPU select it; tests build on it.

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

// The state fields are private, so a derived device that overrides a setter has to forward to this
// version, or the getters will return old values.
class NullGfxDevice : public GfxThreadableDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil) override;
    // The four state Create methods return shared objects that the device owns. Callers keep the
    // pointer and must not delete it; byte-equal descriptors yield the same one.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    // Stores the pointer and drops alphaRef, just as SetStencilState drops stencilRef.
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetRenderFlag(bool enable) override { m_RenderFlag = enable; }
    bool GetRenderFlag() override { return m_RenderFlag; }
    void SetUserBackfaceMode(bool enable) override { m_UserBackfaceMode = enable; }
    void SetForceCullMode(CullMode cullMode) override { m_ForceCullMode = cullMode; }
    void SetWireframe(bool wire) override { m_Wireframe = wire; }
    bool GetWireframe() override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    // Not const, because it may have to refresh the cached product first.
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() override { return m_Projection; }
    // Differs from GetProjectionMatrix by the conversion made in SetProjectionMatrix, and is
    // identity until that is first called.
    const Matrix4x4f& GetDeviceProjectionMatrix() override { return m_DeviceProjection; }
    void SetOddNegativeScale(bool oddNegativeScale) override
    {
        m_OddNegativeScale = oddNegativeScale;
    }

    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() override { return m_Viewport; }
    // Also turns the scissor on. DisableScissor turns it off but keeps the rectangle, which
    // GetScissorRect still returns.
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() override { return m_ScissorEnabled; }
    RectInt GetScissorRect() override { return m_Scissor; }

    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* combiners,
                                             const Shadron::PropertySheet* props,
                                             bool hasVertexColorOrLighting,
                                             bool usesAddSpecular) override;
    // There is nothing to free, as CreateTextureCombiners returns null; the caller's pointer is
    // reset through the reference.
    void DeleteTextureCombiners(TextureCombiners*& combiners) override { combiners = nullptr; }
    void SetTexture(int, int, int, TextureID, int, float) override {}
    void SetTextureParams(TextureID, int, const TextureSamplingSettings&) override {}
    void SetShaders(const GfxShaderPassState&) override {}
    // Threadable devices take their programs through SetShadersThreadable.
    void SetShadersMainThread(Shadron::SubProgram* const*,
                              const GpuProgramParameters* const*) override;
    // No active shader is tracked, so the answer is false whatever was set before.
    bool IsShaderActive(int) override { return false; }
    // Releases the variant and frees it.
    void DestroySubProgram(Shadron::SubProgram* subProgram) override;
    void DisableLights(int) override {}
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBA& ambient) override;

    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, uint64_t size,
                           const void* data, uint32_t flags) override;
    // Returns null when the range does not fit the buffer's current size. A new buffer holds no
    // bytes, so UpdateIndexBuffer has to give it a size before it can be written.
    void* BeginIndexBufferWrite(IndexBuffer* buffer, uint64_t offset, uint64_t size) override;
    // The write already went into the buffer's own storage, so nothing is left to flush.
    void EndIndexBufferWrite(IndexBuffer*, uint64_t) override {}
    // Accepts null. A buffer that is still alive when the device is destroyed is freed with it, so
    // it must not be deleted afterwards.
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, uint64_t size,
                            const void* data, uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, uint64_t offset, uint64_t size) override;
    void EndVertexBufferWrite(VertexBuffer*, uint64_t) override {}
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    // Looks at the ranges alone, for the statistics; the buffers, streams and declaration are not
    // touched.
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height,
                                                 int samples, int depth, int dimension, int format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                 int samples, int dimension, int depthFormat,
                                                 uint32_t createFlags) override;
    // Ignores null and the back buffers. A surface that is still bound is first replaced by the
    // back buffer in its slots, so the active handles do not dangle.
    void DestroyRenderSurface(RenderSurfaceHandle surface) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_ActiveDepth; }
    // Starts at 1 for the back buffer and afterwards is the clamped count from SetRenderTargets.
    int GetActiveRenderTargetCount() override { return m_ActiveColorCount; }
    void SetRenderSurfaceState(RenderSurfaceHandle, int, int) override {}

    // The texture uploads read nothing from the pixel pointer, so the caller may free the pixels
    // as soon as the call returns.
    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t,
                         int) override
    {
    }
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, const RectInt&, int, int) override
    {
    }
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, uint32_t, int) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, uint32_t) override {}
    void UnregisterNativeTexture(TextureID texture) override { DeleteTexture(texture); }

    bool IsReadyToRender() override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentToScreen() override {}
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int,
                               int) override
    {
    }
    void BeforeDrawCall() override {}
    void ReloadResources() override {}
    DynamicVBO* CreateDynamicVBO() override;

    bool IsCombineModeSupported(uint32_t) override { return true; }
    void SetTextureCombinersThreadable(TextureCombiners*, const TextureCombinerBinding*,
                                       const Vector4f*, const Vector4f*) override
    {
    }
    // Accepts the programs and parameters without storing them.
    void SetShadersThreadable(GpuProgram* const*, GpuProgramParameters* const*,
                              const uint8_t* const*) override
    {
    }
    bool Init(int, int) override { return true; }
    uint32_t GetCurrentFramebufferInfo() override { return 0; }
    void SetAntialiasedLines(bool) override {}

    // The state last set, for tests and tools.
    const DeviceBlendState* GetCurrentBlendState() const { return m_BlendState; }
    // Like the other current-state getters, returns null until the matching setter has been
    // called.
    const DeviceDepthState* GetCurrentDepthState() const { return m_DepthState; }
    const DeviceStencilState* GetCurrentStencilState() const { return m_StencilState; }
    const DeviceRasterState* GetCurrentRasterState() const { return m_RasterState; }
    // Counts one draw of the ranges in the statistics.
    void CountDraw(const DrawBuffersRange* ranges, int rangeCount);

private:
    // Supplies creation and destruction for VertexDeclarationCache, both with the kMemGfxDevice
    // label. The overrides can be private because virtual dispatch from the base class ignores
    // their access here.
    class DeclarationCache : public VertexDeclarationCache
    {
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
    };

    // Takes the list as a parameter so that the four kinds of state share one lookup. The body is
    // in the .cpp file, where its callers are.
    template <typename State, typename Desc>
    static const State* FindOrCreateState(dynamic_array<State*>& states, const Desc& desc);

    // These four lists own their objects. Entries stay until the destructor, which is why the
    // pointers below can refer to them without owning them.
    dynamic_array<DeviceBlendState*> m_BlendStates;
    dynamic_array<DeviceDepthState*> m_DepthStates;
    dynamic_array<DeviceStencilState*> m_StencilStates;
    dynamic_array<DeviceRasterState*> m_RasterStates;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    DeclarationCache m_Declarations;

    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    // Holds view and world combined, and is valid while m_WorldViewDirty is false. Code that
    // changes m_World or m_View must raise that flag.
    Matrix4x4f m_WorldView;
    bool m_WorldViewDirty = false;
    bool m_OddNegativeScale = false;
    bool m_Wireframe = false;
    bool m_RenderFlag = true;
    bool m_ScissorEnabled = false;
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};

    // The backBuffer flag, set in the constructor, marks both of these members so that
    // DestroyRenderSurface leaves them alone.
    RenderSurfaceBase m_BackBufferColorSurface;
    RenderSurfaceBase m_BackBufferDepthSurface;
    // Slots at or beyond m_ActiveColorCount are null, so a lookup there gives null and not an old
    // handle.
    RenderSurfaceHandle m_ActiveColor[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 1;
};
