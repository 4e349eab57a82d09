#pragma once
// GfxDeviceClient: the device the engine talks to when rendering may run on
// a thread of its own. It answers what it can from state it keeps (matrices,
// viewport, scissor, active targets, program activity, flags) and either
// forwards every other call to the real device on the calling thread (direct)
// or writes it as a command into its queue for the worker that replays it
// (serialising; the layout is ThreadedCommands.h). Resources made through it
// are proxies (ThreadedResources.h).
//
// One thread (the caller's) writes the queue. Memory named by address in a
// command stays alive until the worker has consumed it: proxies and state
// records until their delete command, by-reference data until the command is
// read, reply slots until the worker signals.

#include <cstring>
#include <map>
#include <type_traits>

#include "Foundation/Utilities/HandlePool.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/DisplayListContext.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommandWriter.h"
#include "Runtime/GfxDevice/Threaded/ThreadedResources.h"

class GfxDeviceWorker;
class GfxDisplayList;

// A state object as the client hands it out: the descriptor it was made from
// and the real device's state (filled by the worker, or at once when direct).
template <typename Desc, typename Real>
struct ClientDeviceState
{
    Desc sourceState;
    const Real* real = nullptr;
};
using ClientDeviceBlendState = ClientDeviceState<GfxBlendState, DeviceBlendState>;
using ClientDeviceDepthState = ClientDeviceState<GfxDepthState, DeviceDepthState>;
using ClientDeviceStencilState = ClientDeviceState<GfxStencilState, DeviceStencilState>;
using ClientDeviceRasterState = ClientDeviceState<GfxRasterState, DeviceRasterState>;

// The real state of a client state record; null stays null.
template <typename Real, typename Desc>
const Real* RealState(const Real* state)
{
    if (state == nullptr)
        return nullptr;
    return reinterpret_cast<const ClientDeviceState<Desc, Real>*>(state)->real;
}

// The real surface of a client surface; the device's back buffer of the same
// kind for a client surface without one (or a null one).
RenderSurfaceHandle RealRenderSurface(RenderSurfaceHandle surface, GfxDevice* device, bool color);

class GfxDeviceClient : public GfxDevice
{
public:
    // threaded: a worker consumes the main queue (8 MiB) and operations are
    // written into it. withoutDevice: no worker is made; a threaded client
    // without a device only fills its queue.
    GfxDeviceClient(bool threaded, bool withoutDevice);
    ~GfxDeviceClient() override;

    // Takes over the renderer's description and the cache key seed of the
    // device that does the work.
    void AttachRealDevice(GfxDevice* device);
    // The description of a client made without a device: renderer 0, OpenGL
    // conventions, no half-texel offset, device option 1, seed 0.
    void SetDescriptionWithoutDevice();
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    // Null for a client made without a device.
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    CommandStreamBuffer& GetCurrentQueue() { return *m_CurrentQueue; }
    CommandStreamBuffer& GetMainQueue() { return *m_Contexts[0].stream; }
    DisplayListContext& GetCurrentContext() { return *m_CurrentContext; }
    uint32_t GetPresentCount() const { return m_PresentCount; }
    // The record behind a compute constant buffer ID the client handed out;
    // null for any other.
    ClientConstantBuffer* FindConstantBuffer(ComputeBufferID id) const;

    // Buffer data in the form its size and the recording state call for; see
    // ThreadedCommandWriter::BufferData.
    void WriteBufferData(ThreadedCommandWriter& writer, const void* data, uint64_t size,
                         bool byReference);

    // State.
    void InvalidateState() override;
    void BeginPluginRendering() override {}
    void EndPluginRendering() override {}
    void SetDeviceOption(int option) override;
    void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void InsertBlendBarrier() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void RecordSetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefBits(int bits) override;
    void SetRenderFlag(bool enable) override;
    bool GetRenderFlag() override { return m_RenderFlag; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode cullMode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() override { return m_Wireframe; }

    // Transforms.
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override { return m_BuiltinMatrices[kShaderMatMatrixV]; }
    const Matrix4x4f& GetProjectionMatrix() override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override
    {
        return m_BuiltinMatrices[kShaderMatProj];
    }
    void SetLODFade(float fade) override;
    void SetLightmapScaleOffset(const Vector4f& scaleOffset) override;
    void SetOddNegativeScale(bool oddNegativeScale) override;

    // Fixed-function state.
    void SetLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void RecordSetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse,
                           const ColorRGBA& specular, const ColorRGBA& emissive,
                           float shininess) override;
    void SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& specular,
                     const ColorRGBA& emissive, float shininess) override;
    void RecordSetColor(const ColorRGBA& color) override;
    void SetColor(const ColorRGBA& color) override;
    void RecordEnableFog(const GfxFogParams& fog) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return m_ScissorState == 1; }
    RectInt GetScissorRect() override { return m_Scissor; }

    // Texture combiners, textures and programs.
    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* combiners,
                                             const Shadron::PropertySheet* props,
                                             bool hasVertexColorOrLighting,
                                             bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const Shadron::PropertySheet* props,
                             const ShaderGlobalState* context) override;
    void SetTexture(int stage, int unit, int samplerUnit, TextureID texture, int dimension,
                    float mipBias) override;
    void SetTextureParams(TextureID texture, int dimension,
                          const TextureSamplingSettings& settings) override;
    void SetShaders(const GfxShaderPassState& pass) override;
    GpuProgram* CreateGpuProgram(const char* source, GpuProgramCreateOutput& output) override;
    void SetShadersMainThread(Shadron::SubProgram* const* programs,
                              const GpuProgramParameters* const* params) override;
    bool IsShaderActive(int stage) override;
    void DestroySubProgram(Shadron::SubProgram* subProgram) override;
    void RegisterConstantBuffer(int nameID, int size) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBA& ambient) override;

    // Buffers and draws (GfxDeviceClientResources.cpp).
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
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;
    void ExecuteAsync(GfxAsyncVertexJobFunc function, GfxAsyncVertexJob* jobs, int count) override;
    void WaitOnCPUFence(uint32_t fence) override;
    uint32_t InsertCPUFence() override;
    void AddBatchStats(uint32_t primitives, uint32_t vertices, uint32_t objects) override;
    bool BeginDynamicBatching(const ChannelAssigns* channels, uint32_t channelMask, uint32_t stride,
                              VertexDeclaration* declaration, uint32_t vertexCount,
                              uint32_t indexCount, int topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices,
                          uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount, uint32_t flags) override;
    void EndDynamicBatching(int transformType) override;
    void DynamicBatchBillboards(const BillboardInstances& instances) override;
    void DynamicBatchSprite(const Matrix4x4f* matrix, const void* vertices, uint32_t vertexCount,
                            const uint16_t* indices, uint32_t indexCount, uint32_t color) override;
    void AddBatchStats2(uint32_t primitives, uint32_t vertices, uint32_t objects) override;
    void AddSetPassCall() override;
    void ReleaseSharedData(const ThreadSharedObject* object) override;
    void ReleaseSharedTextureData(const ThreadSharedObject* object) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                              int boneCount) override;
    void SkinOnGPU(const GPUSkinningInfo& info) override;

    // Render surfaces and targets.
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
    void MarkActiveTargetsRestoreExpected() override;
    void MarkSurfaceRestoreExpected(RenderSurfaceHandle surface) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() override { return m_ActiveColorCount; }
    bool IsRenderTargetSizeSupported(int width, int height) override;
    void SetRenderSurfaceState(RenderSurfaceHandle surface, int mode, int value) override;

    // Textures.
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    void DeleteTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel,
                                const RectInt& region, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void UnregisterNativeTexture(TextureID texture) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, int format,
                                          int mipCount, int colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip,
                                 const uint8_t* data, int dataSize, int rowPitch) override;

    // Frames, contexts and immediate mode.
    bool IsReadyToRender() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentToScreen() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void RenderThreadPassThrough() override;
    void FinishRendering() override;
    uint32_t InsertCommandFence() override;
    uint32_t GetNextCommandFence() override;
    void WaitOnCommandFence(uint32_t fence) override;
    void ClaimThreadContext() override;
    void ReleaseThreadContext() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float u, float v, float w) override;
    void ImmediateTexCoord(int unit, float u, float v, float w) override;
    void ImmediateBegin(int type, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                               int width, int height) override;
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;

    // Statistics and debug names.
    void ResetFrameStats() override;
    void BeginStatsTiming() override;
    void EndStatsTiming() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void ReloadResources() override {}
    int GetDefaultRTFormat() override;
    int GetDefaultHDRRTFormat() override;
    void* GetNativeDevicePointer() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    uint32_t GetNativeTextureID(TextureID texture) override;
    void IssuePluginEvent(int eventID) override;

    // Compute.
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, uint64_t size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, uint64_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    GfxComputeProgram* CreateComputeProgram(const uint8_t* code, uint64_t size) override;
    void DestroyComputeProgram(GfxComputeProgram*& program) override;
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes,
                                      ComputeBufferID* outBuffers) override;
    void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* buffers) override;
    void CreateComputeBuffer(ComputeBufferID buffer, uint64_t count, uint64_t stride,
                             uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID buffer) override;
    void UpdateComputeConstantBuffers(unsigned count, ComputeBufferID* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int* bindPoints) override;
    void UpdateComputeResources(const ComputeResourceBindings& bindings) override;
    void ComputeProgramHook(GfxComputeProgram* program) override;
    void DispatchComputeProgram(GfxComputeProgram* program, unsigned threadGroupsX,
                                unsigned threadGroupsY, unsigned threadGroupsZ) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, ComputeBufferID arguments,
                                  uint32_t argumentsOffset) override;

    // Stereo, VR and displays.
    void SetStereoTarget(int eye) override;
    void VRDeviceHookA(int value) override;
    void VRDeviceHookB(int value) override;
    void VRDeviceHookC(int value) override;
    uint64_t GetCacheKeySeed() override { return m_CacheKeySeed; }
    bool SetTargetDisplay(int displayIndex) override;
    DynamicVBO* CreateDynamicVBO() override;

    // Display lists: the calls between the two are recorded instead of
    // performed. EndRecording plays the new list once with props and hands it
    // out; a recording that met a call that cannot be recorded gives false
    // and no list. Recordings do not nest.
    virtual bool BeginRecording();
    virtual bool EndRecording(GfxDisplayList** outList, const Shadron::PropertySheet* props);
    // The fog state a played list leaves behind.
    void SetCachedFog(const GfxFogParams& fog) { m_FogParams = fog; }
    void SetCachedFogDisabled() { m_FogParams.mode = 0; }

private:
    // Descriptors ordered by their bytes.
    template <typename Desc>
    struct BytesLess
    {
        bool operator()(const Desc& a, const Desc& b) const
        {
            return std::memcmp(&a, &b, sizeof(Desc)) < 0;
        }
    };
    template <typename Desc, typename Real>
    using StateMap = std::map<
        Desc, ClientDeviceState<Desc, Real>*, BytesLess<Desc>,
        stl_allocator<std::pair<const Desc, ClientDeviceState<Desc, Real>*>, kMemGfxThread>>;
    template <typename Desc, typename Real>
    const Real* FindOrCreateState(StateMap<Desc, Real>& map, const Desc& desc, uint32_t command,
                                  const Real* (GfxDevice::*create)(const Desc&));
    template <typename Map>
    static void FreeStates(Map& map);

    // A command of values written in order (booleans as 4-byte values,
    // pointers as 8-byte values), published when its row says so.
    template <typename... Values>
    void Send(uint32_t id, const Values&... values);
    ThreadedCommandWriter Command(uint32_t id)
    {
        return ThreadedCommandWriter(*m_CurrentQueue, id);
    }
    // Whether an operation marked threaded, or threaded or serialising, writes.
    bool WritesThreaded() const { return m_Threaded; }
    void MarkRecordingFailed()
    {
        if (m_RecordingDepth > 0)
            m_CurrentContext->recordingFailed = true;
    }
    // Blocks until the worker answers the command just published.
    void WaitForWorker();
    // Whether the worker's thread replays the commands: the client's thread then
    // never calls the real device.
    bool WorkerThreadRuns() const;
    void SetTracking(RenderSurfaceHandle surface, int32_t state);
    // The real surface of a client surface; the real back buffer for a
    // client surface without one.
    RenderSurfaceHandle RealColorSurface(RenderSurfaceHandle surface) const;
    RenderSurfaceHandle RealDepthSurface(RenderSurfaceHandle surface) const;
    // Index and vertex buffers, told apart by their operations.
    struct IndexBufferOps;
    struct VertexBufferOps;
    template <typename Ops>
    typename Ops::Buffer* CreateBuffer();
    template <typename Ops>
    void UpdateBuffer(typename Ops::Buffer* buffer, int usage, int mode, uint64_t size,
                      const void* data, uint32_t flags);
    template <typename Ops>
    void* BeginBufferWrite(typename Ops::Buffer* buffer, uint64_t offset, uint64_t size);
    template <typename Ops>
    void EndBufferWrite(typename Ops::Buffer* buffer, uint64_t size);
    template <typename Ops>
    void DeleteBuffer(typename Ops::Buffer* buffer);
    ClientDeviceRenderSurface* NewClientSurface(TextureID texture, int width, int height,
                                                int samples, uint32_t createFlags, bool color,
                                                int valueB, int valueC);
    void ResetMatrices();

    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Serialize;
    int m_RecordingDepth = 0;
    CommandStreamBuffer* m_CurrentQueue = nullptr;
    DisplayListContext m_Contexts[2];
    DisplayListContext* m_CurrentContext = &m_Contexts[0];
    StateMap<GfxBlendState, DeviceBlendState> m_BlendStates;
    StateMap<GfxDepthState, DeviceDepthState> m_DepthStates;
    StateMap<GfxStencilState, DeviceStencilState> m_StencilStates;
    StateMap<GfxRasterState, DeviceRasterState> m_RasterStates;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    uint32_t m_MatrixDirty = 7;  // bit 0 world, bit 1 view, bit 2 projection
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};
    int m_ScissorState = -1;  // -1 not yet set, 1 enabled, 0 disabled
    RenderSurfaceHandle m_ActiveColor[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 1;
    int m_ThreadOwnership = 0;
    uint32_t m_CommandFence = 0;
    uint64_t m_CacheKeySeed = 0;
    uint32_t m_PresentCount = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_RenderFlag = false;
    ThreadedVertexDeclarationCache m_Declarations;
    HandlePool m_AsyncFences;
    // The constant buffers made through the client, by the IDs it handed out.
    std::map<ComputeBufferID, ClientConstantBuffer*, std::less<ComputeBufferID>,
             stl_allocator<std::pair<const ComputeBufferID, ClientConstantBuffer*>, kMemGfxThread>>
        m_ConstantBuffers;
};

namespace ThreadedClientDetail
{
template <typename T>
void PutValue(ThreadedCommandWriter& writer, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        writer.Value<uint32_t>(value ? 1u : 0u);
    else if constexpr (std::is_pointer_v<T>)
        writer.Pointer(value);
    else
        writer.Value(value);
}
}  // namespace ThreadedClientDetail

template <typename... Values>
void GfxDeviceClient::Send(uint32_t id, const Values&... values)
{
    ThreadedCommandWriter writer(*m_CurrentQueue, id);
    (ThreadedClientDetail::PutValue(writer, values), ...);
    writer.End();
}

// Calls the real device when there is one (an expression of type void).
#define CLIENT_FORWARD(call) (m_RealDevice != nullptr ? (void)(m_RealDevice->call) : (void)0)
