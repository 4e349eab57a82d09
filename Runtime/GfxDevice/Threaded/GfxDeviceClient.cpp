/*
 * Accepts device calls and either writes them as commands into a stream for the worker or, while
 * m_Serialize is false, makes them at once on the real device. Handles such as states and texture
 * combiners are client records that hold the device's own object in a real field: direct calls
 * unwrap them, commands carry the record. Calls that need an answer pass addresses through the
 * stream and wait. Claiming the thread context switches a threaded client to direct calls until
 * the matching release. Recording sends commands into a separate stream, which then becomes a
 * display list.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/VectorKernels.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyCalls.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"

namespace
{
void CopyColor(float (&out)[4], const ColorRGBA& color)
{
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}
}  // namespace

// Construction.

GfxDeviceClient::GfxDeviceClient(bool threaded, bool withoutDevice)
    : m_Threaded(threaded), m_Serialize(threaded), m_AsyncFences(kMemGfxThread)
{
    // Stream 0 takes the commands issued outside a recording and gets its storage only in a
    // threaded client. Stream 1 is for display lists, which an unthreaded client records too.
    if (threaded)
        m_Contexts[0].stream->Create(CommandStreamBuffer::kModeThreaded, kThreadedMainQueueSize);
    m_Contexts[1].stream->Create(CommandStreamBuffer::kModeGrowable, 0);
    m_CurrentQueue = m_Contexts[0].stream;
    ResetMatrices();
    // The worker replays the main queue (threaded) and plays display lists.
    if (!withoutDevice)
        m_Worker = TAVIX_NEW(GfxDeviceWorker, kMemGfxThread)(4, m_CurrentQueue);

    // Both back buffers get client surfaces here, before a real device is attached, so code that
    // tracks or binds them has a surface from the start.
    ClientDeviceRenderSurface* color = NewClientSurface(0, 0, 0, 1, 0, true, kTexDim2D, 0);
    color->backBuffer = 1;
    SetBackBufferColorSurface(color);
    ClientDeviceRenderSurface* depth = NewClientSurface(0, 0, 0, 1, 0, false, kTexDim2D, 0);
    depth->backBuffer = 1;
    SetBackBufferDepthSurface(depth);
}

GfxDeviceClient::~GfxDeviceClient()
{
    // Their delete commands come before the shutdown.
    ReleaseBaseResources();
    if (m_Threaded && m_RealDevice != nullptr)
    {
        // Quit is the last command in the main queue. The wait has to come before the deletions
        // below, because earlier commands name those records by pointer and the worker may still
        // be reading them.
        ThreadedCommandWriter writer(*m_Contexts[0].stream, kGfxCmdQuit);
        writer.End();
        WaitForWorker();
    }
    TAVIX_DELETE(ClientSurface(m_BackBufferColor), kMemGfxThread);
    TAVIX_DELETE(ClientSurface(m_BackBufferDepth), kMemGfxThread);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    m_Declarations.Clear();
    FreeStates(m_BlendStates);
    FreeStates(m_DepthStates);
    FreeStates(m_StencilStates);
    FreeStates(m_RasterStates);
    for (auto& entry : m_ConstantBuffers)
        TAVIX_DELETE(entry.second, kMemGfxThread);
    // The worker was given the main stream, which belongs to a member, so it must be gone before
    // the members are destroyed after this body.
    TAVIX_DELETE(m_Worker, kMemGfxThread);
}

// Frees the client records and empties the map; the device's own states behind the real fields are
// not touched here.
template <typename Map>
void GfxDeviceClient::FreeStates(Map& map)
{
    for (auto& entry : map)
        TAVIX_DELETE(entry.second, kMemGfxThread);
    map.clear();
}

// Copies the device's descriptive values, so that later queries need no call to a device the
// worker may be using. Passing null detaches the device and keeps the values copied before.
void GfxDeviceClient::AttachRealDevice(GfxDevice* device)
{
    m_RealDevice = device;
    if (device == nullptr)
        return;
    m_Renderer = device->GetRenderer();
    m_UsesOpenGLConventions = device->UsesOpenGLConventions();
    m_UsesHalfTexelOffset = device->UsesHalfTexelOffset();
    m_DeviceOption = device->GetDeviceOption();
    m_DeviceVariant = device->GetDeviceVariant();
    m_CacheKeySeed = device->GetCacheKeySeed();
}

void GfxDeviceClient::SetDescriptionWithoutDevice()
{
    m_Renderer = 0;
    m_UsesOpenGLConventions = true;
    m_UsesHalfTexelOffset = false;
    m_DeviceOption = 1;
    m_CacheKeySeed = 0;
}

// False in a threaded client too while this thread holds the device through ClaimThreadContext,
// because m_Serialize is then off. The thread check covers the opposite case: an unthreaded client
// turns m_Serialize on while it records a display list.
bool GfxDeviceClient::WorkerThreadRuns() const
{
    return m_Serialize && m_Worker != nullptr && m_Worker->GetThread() != nullptr;
}

void GfxDeviceClient::WaitForWorker()
{
    // A client without a running worker has nobody to wait for.
    if (m_Worker != nullptr && m_Worker->GetRealDevice() != nullptr)
        m_Worker->WaitForSignal();
}

void GfxDeviceClient::ResetMatrices()
{
    m_World.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    m_BuiltinMatrices[kShaderMatMatrixV].SetIdentity();
    m_BuiltinMatrices[kShaderMatProj].SetIdentity();
    m_BuiltinMatrices[kShaderMatMatrixVP].SetIdentity();
    // The dirty bits are 1 for the world matrix, 2 for the view and 4 for the projection, so 7
    // marks all three.
    m_MatrixDirty = 7;
}

void GfxDeviceClient::WriteBufferData(ThreadedCommandWriter& writer, const void* data,
                                      uint64_t size, bool byReference)
{
    writer.BufferData(data, uint32_t(size), byReference, m_RecordingDepth > 0);
}

// State.

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    ResetMatrices();
    if (m_Serialize)
        Send(kGfxCmdInvalidateState);
    else
        CLIENT_FORWARD(InvalidateState());
}

void GfxDeviceClient::SetDeviceOption(int option)
{
    m_DeviceOption = option;
    if (m_Serialize)
        Send(kGfxCmdSetDeviceOption, int32_t(option));
    else
        CLIENT_FORWARD(SetDeviceOption(option));
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil)
{
    // Surface tracking is kept up only while the statistics timer runs. Depth and stencil share
    // one surface, so either flag marks it; a clear of depth alone leaves the colour surfaces'
    // tracking as it was.
    if (m_Stats.timerRunning)
    {
        if ((clearFlags & kGfxClearColor) != 0)
        {
            for (int i = 0; i < m_ActiveColorCount; ++i)
                SetTracking(m_ActiveColor[i], kSurfaceCleared);
        }
        if ((clearFlags & (kGfxClearDepth | kGfxClearStencil)) != 0)
            SetTracking(m_ActiveDepth, kSurfaceCleared);
    }
    if (!m_Serialize)
        return CLIENT_FORWARD(Clear(clearFlags, color, depth, stencil));
    ClearPayload payload;
    payload.flags = clearFlags;
    CopyColor(payload.color, color);
    payload.depth = depth;
    payload.stencil = stencil;
    Send(kGfxCmdClear, payload);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    // An unchanged value returns early, which keeps redundant commands out of the stream.
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    if (m_Serialize)
        Send(kGfxCmdSetInvertProjectionMatrix, enable);
    else
        CLIENT_FORWARD(SetInvertProjectionMatrix(enable));
}

void GfxDeviceClient::InsertBlendBarrier()
{
    if (m_Serialize)
        Send(kGfxCmdInsertBlendBarrier);
    else
        CLIENT_FORWARD(InsertBlendBarrier());
}

// Gives equal descriptors the same record, which lives until the destructor frees the map, so
// callers may keep the pointer. When serializing, the record is returned before the device's state
// exists. That works because later commands name the record and are read after the one that
// creates the state.
template <typename Desc, typename Real>
const Real* GfxDeviceClient::FindOrCreateState(StateMap<Desc, Real>& map, const Desc& desc,
                                               uint32_t command,
                                               const Real* (GfxDevice::*create)(const Desc&))
{
    auto found = map.find(desc);
    if (found != map.end())
        return reinterpret_cast<const Real*>(found->second);
    using Record = ClientDeviceState<Desc, Real>;
    Record* record = TAVIX_NEW(Record, kMemGfxThread)();
    record->sourceState = desc;
    map.emplace(desc, record);
    if (m_Serialize)
        Send(command, record);
    else if (m_RealDevice != nullptr)
        record->real = (m_RealDevice->*create)(desc);
    // The record starts with the descriptor, as every device's state does.
    return reinterpret_cast<const Real*>(record);
}

const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return FindOrCreateState(m_BlendStates, state, kGfxCmdCreateBlendState,
                             &GfxDevice::CreateBlendState);
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return FindOrCreateState(m_DepthStates, state, kGfxCmdCreateDepthState,
                             &GfxDevice::CreateDepthState);
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return FindOrCreateState(m_StencilStates, state, kGfxCmdCreateStencilState,
                             &GfxDevice::CreateStencilState);
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return FindOrCreateState(m_RasterStates, state, kGfxCmdCreateRasterState,
                             &GfxDevice::CreateRasterState);
}

// The plain setter already writes into whichever stream is current, a display list's included, so
// recording needs no path of its own.
void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, float alphaRef)
{
    SetBlendState(state, alphaRef);
}

// The stream carries the client record, whose device state may not have been made yet at this
// point; the direct call needs the device's state now and unwraps the record.
void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (m_Serialize)
        Send(kGfxCmdSetBlendState, state, alphaRef);
    else
        CLIENT_FORWARD(SetBlendState(RealState<DeviceBlendState, GfxBlendState>(state), alphaRef));
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    if (m_Serialize)
        Send(kGfxCmdSetRasterState, state);
    else
        CLIENT_FORWARD(SetRasterState(RealState<DeviceRasterState, GfxRasterState>(state)));
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    if (m_Serialize)
        Send(kGfxCmdSetDepthState, state);
    else
        CLIENT_FORWARD(SetDepthState(RealState<DeviceDepthState, GfxDepthState>(state)));
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (m_Serialize)
        Send(kGfxCmdSetStencilState, state, int32_t(stencilRef));
    else
        CLIENT_FORWARD(
            SetStencilState(RealState<DeviceStencilState, GfxStencilState>(state), stencilRef));
}

// Sends no command. The bits are kept both for the client and in the current context, where a
// display list being recorded can find them.
void GfxDeviceClient::SetStencilRefBits(int bits)
{
    m_StencilRefBits = bits;
    m_CurrentContext->stencilRefBits = bits;
}

void GfxDeviceClient::SetRenderFlag(bool enable)
{
    m_RenderFlag = enable;
    if (m_Serialize)
        Send(kGfxCmdSetRenderFlag, enable);
    else
        CLIENT_FORWARD(SetRenderFlag(enable));
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    if (m_Serialize)
        Send(kGfxCmdSetUserBackfaceMode, enable);
    else
        CLIENT_FORWARD(SetUserBackfaceMode(enable));
}

void GfxDeviceClient::SetForceCullMode(CullMode cullMode)
{
    m_ForceCullMode = cullMode;
    if (m_Serialize)
        Send(kGfxCmdSetForceCullMode, int32_t(cullMode));
    else
        CLIENT_FORWARD(SetForceCullMode(cullMode));
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (m_Serialize)
        Send(kGfxCmdSetWireframe, wire);
    else
        CLIENT_FORWARD(SetWireframe(wire));
}

// Transforms.

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
    if (m_Serialize)
        Send(kGfxCmdSetWorldMatrix, matrix);
    else
        CLIENT_FORWARD(SetWorldMatrix(matrix));
}

// Also resets the world matrix, so the order of calls is projection, view, world: the
// view-projection product uses the device projection as last set, and a world matrix set earlier
// is lost here.
void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinMatrices[kShaderMatMatrixV] = matrix;
    // Sets the world bit along with the view bit, since both matrices change.
    m_MatrixDirty |= 3;
    MultiplyMatrices4x4(&m_BuiltinMatrices[kShaderMatProj], &matrix,
                        &m_BuiltinMatrices[kShaderMatMatrixVP]);
    m_World.SetIdentity();
    if (m_Serialize)
        Send(kGfxCmdSetViewMatrix, matrix);
    else
        CLIENT_FORWARD(SetViewMatrix(matrix));
}

// Keeps the caller's matrix in m_Projection and a converted copy for the shaders. The conversion
// uses the invert flag as it stands at this call. The unconverted matrix is what goes on to the
// device.
void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 4;
    m_Projection = matrix;
    Matrix4x4f& device = m_BuiltinMatrices[kShaderMatProj];
    device = matrix;
    CalculateDeviceProjectionMatrix(device, m_UsesOpenGLConventions, m_InvertProjectionMatrix);
    if (m_Serialize)
        Send(kGfxCmdSetProjectionMatrix, matrix);
    else
        CLIENT_FORWARD(SetProjectionMatrix(matrix));
}

// Multiplies only when the world or view has changed since the last call. With dirty bits 5
// (projection and world), 5 & 3 is 1, so the product is made and 4 remains: the projection bit is
// not this method's to clear.
const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix()
{
    if ((m_MatrixDirty & 3) != 0)
    {
        MultiplyMatrices4x4(&m_BuiltinMatrices[kShaderMatMatrixV], &m_World, &m_WorldView);
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

void GfxDeviceClient::SetLODFade(float fade)
{
    GfxDevice::SetLODFade(fade);
    if (m_Serialize)
        Send(kGfxCmdSetLODFade, fade);
    else
        CLIENT_FORWARD(SetLODFade(fade));
}

void GfxDeviceClient::SetLightmapScaleOffset(const Vector4f& scaleOffset)
{
    if (m_Serialize)
        Send(kGfxCmdSetLightmapScaleOffset, scaleOffset);
    else
        CLIENT_FORWARD(SetLightmapScaleOffset(scaleOffset));
}

void GfxDeviceClient::SetOddNegativeScale(bool oddNegativeScale)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetOddNegativeScale(oddNegativeScale));
    ThreadedCommandWriter writer = Command(kGfxCmdSetOddNegativeScale);
    writer.Flag(oddNegativeScale);
    writer.End();
}

// Fixed-function state.

void GfxDeviceClient::SetLighting(bool on, bool separateSpecular, int colorMaterial)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetLighting(on, separateSpecular, colorMaterial));
    ThreadedCommandWriter writer = Command(kGfxCmdSetLighting);
    // The fields are filled in directly at their place in the stream, so this has to happen
    // between Reserve and End.
    auto* slot = static_cast<LightingPayload*>(writer.Reserve());
    slot->on = on ? 1 : 0;
    slot->separateSpecular = separateSpecular ? 1 : 0;
    slot->colorMaterial = colorMaterial;
    writer.End();
}

void GfxDeviceClient::RecordSetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse,
                                        const ColorRGBA& specular, const ColorRGBA& emissive,
                                        float shininess)
{
    SetMaterial(ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceClient::SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse,
                                  const ColorRGBA& specular, const ColorRGBA& emissive,
                                  float shininess)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetMaterial(ambient, diffuse, specular, emissive, shininess));
    MaterialPayload payload;
    CopyColor(payload.ambient, ambient);
    CopyColor(payload.diffuse, diffuse);
    CopyColor(payload.specular, specular);
    CopyColor(payload.emissive, emissive);
    payload.shininess = shininess;
    Send(kGfxCmdSetMaterial, payload);
}

void GfxDeviceClient::RecordSetColor(const ColorRGBA& color)
{
    SetColor(color);
}

void GfxDeviceClient::SetColor(const ColorRGBA& color)
{
    if (m_Serialize)
        Send(kGfxCmdSetColor, color);
    else
        CLIENT_FORWARD(SetColor(color));
}

void GfxDeviceClient::RecordEnableFog(const GfxFogParams& fog)
{
    EnableFog(fog);
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    if (!m_Serialize)
        return CLIENT_FORWARD(EnableFog(fog));
    ThreadedCommandWriter writer = Command(kGfxCmdEnableFog);
    const GfxFogParams* slot = writer.Value(fog);
    // While recording, the context remembers where in the stream the parameters lie, so that they
    // can be found again in the finished list. A later fog call overwrites the offset, which
    // leaves the last one in force.
    if (m_RecordingDepth > 0)
        m_CurrentContext->fogParamsOffset = int32_t(writer.OffsetOf(slot));
    writer.End();
}

void GfxDeviceClient::DisableFog()
{
    m_FogParams.mode = 0;
    if (!m_Serialize)
        return CLIENT_FORWARD(DisableFog());
    // Replaces an offset left by an earlier EnableFog in the same recording, so the context shows
    // that the list ends with fog off.
    if (m_RecordingDepth > 0)
        m_CurrentContext->fogParamsOffset = DisplayListContext::kFogDisabled;
    Send(kGfxCmdDisableFog);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (m_Serialize)
        Send(kGfxCmdSetViewport, rect);
    else
        CLIENT_FORWARD(SetViewport(rect));
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorState = 1;
    if (m_Serialize)
        Send(kGfxCmdSetScissorRect, rect);
    else
        CLIENT_FORWARD(SetScissorRect(rect));
}

void GfxDeviceClient::DisableScissor()
{
    // The rectangle stays in m_Scissor; m_ScissorState alone says whether it applies.
    m_ScissorState = 0;
    if (m_Serialize)
        Send(kGfxCmdDisableScissor);
    else
        CLIENT_FORWARD(DisableScissor());
}

// Texture combiners, textures and programs.

TextureCombiners* GfxDeviceClient::CreateTextureCombiners(int count,
                                                          const TextureCombinerDesc* combiners,
                                                          const Shadron::PropertySheet* props,
                                                          bool hasVertexColorOrLighting,
                                                          bool usesAddSpecular)
{
    // A null result means the pass cannot use these combiners: too many stages, no device, or
    // below an unsupported combine mode or texture dimension. All these checks come before the
    // allocations, so an early return has nothing to free.
    if (count < 0 || count > GetGraphicsCaps().maxTextureImageUnits || m_RealDevice == nullptr)
        return nullptr;
    // While the worker's thread runs only it asks the device (about the combine
    // modes, when it makes the combiners).
    const bool askDevice = !WorkerThreadRuns();
    for (int i = 0; i < count; ++i)
    {
        const TextureCombinerDesc& stage = combiners[i];
        // The cast below is valid only for a threadable device, hence the test. When the device is
        // not asked, a returned record does not yet mean that it supports the combine modes.
        if (askDevice && m_RealDevice->IsThreadable())
        {
            auto* threadable = static_cast<GfxThreadableDevice*>(m_RealDevice);
            if (!threadable->IsCombineModeSupported(stage.colorCombiner) ||
                !threadable->IsCombineModeSupported(stage.alphaCombiner))
                return nullptr;
        }
        const ShaderPropertyCalls& properties = g_ShaderPropertyCalls.Filled();
        const Shadron::TexEnv& slot =
            properties.findStageTexture(stage.textureName, props, nullptr);
        if (!IsTextureDimensionSupported(properties.slotDimension(slot)))
            return nullptr;
    }
    // The record owns a copy of the stages, because the worker and later SetTextureCombiners calls
    // read them after the caller's array may be gone. Whoever deletes the record must free this
    // array as well.
    auto* record = TAVIX_NEW(ClientTextureCombiners, kMemGfxThread)();
    auto* stages = static_cast<TextureCombinerDesc*>(
        TAVIX_MALLOC_ALIGNED(kMemGfxThread, sizeof(TextureCombinerDesc) * size_t(count), 16));
    for (int i = 0; i < count; ++i)
        new (&stages[i]) TextureCombinerDesc(combiners[i]);
    record->count = count;
    record->stages = stages;
    if (m_Serialize)
    {
        // A list that creates an object is not fit for repeated playing. EndRecording plays a
        // failed recording once and then returns false instead of handing out the list.
        MarkRecordingFailed();
        ThreadedCommandWriter writer = Command(kGfxCmdCreateTextureCombiners);
        writer.Pointer(record);
        writer.Value(CreateTextureCombinersPayload{uint32_t(count),
                                                   uint8_t(hasVertexColorOrLighting ? 1 : 0),
                                                   uint8_t(usesAddSpecular ? 1 : 0),
                                                   {0, 0}});
        writer.End();
    }
    else
        record->real = m_RealDevice->CreateTextureCombiners(
            count, combiners, props, hasVertexColorOrLighting, usesAddSpecular);
    return record;
}

// Clears the caller's pointer before anything else. When serializing, the record must outlive this
// call, since commands already in the stream may still name it; a direct call frees the device's
// combiners first, then the stages, then the record.
void GfxDeviceClient::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    if (combiners == nullptr)
        return;
    auto* record = static_cast<ClientTextureCombiners*>(combiners);
    combiners = nullptr;
    if (m_Serialize)
        return Send(kGfxCmdDeleteTextureCombiners, record);  // the worker frees the record
    CLIENT_FORWARD(DeleteTextureCombiners(record->real));
    TAVIX_FREE(kMemGfxThread, const_cast<TextureCombinerDesc*>(record->stages));
    TAVIX_DELETE(record, kMemGfxThread);
}

void GfxDeviceClient::SetTextureCombiners(TextureCombiners* combiners,
                                          const Shadron::PropertySheet* props,
                                          const ShaderGlobalState* context)
{
    if (combiners == nullptr)
        return;
    auto* record = static_cast<ClientTextureCombiners*>(combiners);
    if (!m_Serialize)
        return CLIENT_FORWARD(SetTextureCombiners(record->real, props, context));
    // The three arrays are resolved straight into the stream.
    const uint32_t count = uint32_t(record->count);
    // Properties are read now, on the calling thread, so the worker needs neither the property
    // sheet nor the global state. It finds the record, then count bindings, count scale-offsets
    // and count colours in this order; two stages take 2 * 16 = 32 bytes of bindings.
    ThreadedCommandWriter writer = Command(kGfxCmdSetTextureCombiners);
    writer.Pointer(record);
    auto* bindings = static_cast<TextureCombinerBinding*>(
        writer.Reserve(count * sizeof(TextureCombinerBinding)));
    // Resolving keeps the flags' upper bits, so the reserved bytes start as empty bindings.
    std::uninitialized_value_construct_n(bindings, count);
    auto* scaleOffsets = static_cast<Vector4f*>(writer.Reserve(count * sizeof(Vector4f)));
    auto* colors = static_cast<Vector4f*>(writer.Reserve(count * sizeof(Vector4f)));
    ResolveTextureCombiners(record->stages, int(count), props, context, bindings, scaleOffsets,
                            colors);
    writer.End();
}

void GfxDeviceClient::SetTexture(int stage, int unit, int samplerUnit, TextureID texture,
                                 int dimension, float mipBias)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetTexture(stage, unit, samplerUnit, texture, dimension, mipBias));
    ThreadedCommandWriter writer = Command(kGfxCmdSetTexture);
    auto* slot = static_cast<SetTexturePayload*>(writer.Reserve());
    slot->stage = stage;
    slot->unit = unit;
    slot->samplerUnit = samplerUnit;
    slot->texture = texture;
    slot->dimension = dimension;
    slot->mipBias = mipBias;
    writer.End();
}

void GfxDeviceClient::SetTextureParams(TextureID texture, int dimension,
                                       const TextureSamplingSettings& settings)
{
    if (!m_Threaded && !m_Serialize)
        return CLIENT_FORWARD(SetTextureParams(texture, dimension, settings));
    ThreadedCommandWriter writer = Command(kGfxCmdSetTextureParams);
    auto* slot = static_cast<TextureParamsPayload*>(writer.Reserve());
    slot->texture = texture;
    slot->dimension = dimension;
    slot->filter = settings.filter;
    slot->wrap = settings.wrap;
    slot->anisotropy = settings.anisotropy;
    slot->hasMips = settings.hasMips ? 1 : 0;
    writer.End();
}

void GfxDeviceClient::SetShaders(const GfxShaderPassState& pass)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetShaders(pass));
    // The value buffer ends with the furthest value: a vector takes 4 words,
    // a matrix 16, a texture its 2-word ID.
    int32_t valueCount = 0;
    // Takes the furthest end and not the sum, because values may leave gaps or overlap. A matrix
    // at index 4 ends at 4 + 16 = 20 and a texture at index 20 ends at 22, which makes the count
    // 22.
    for (int i = 0; i < pass.count; ++i)
    {
        const GfxShaderPassValue& value = pass.values[i];
        const uint32_t words = value.textureDimension != 0            ? 2
                               : value.kind == kShaderPassValueMatrix ? 16
                                                                      : 4;
        valueCount = std::max(valueCount, int32_t(value.valueIndex + words));
    }
    // Without a buffer the header must announce no values, to match the empty array written below.
    if (pass.buffer == nullptr)
        valueCount = 0;
    ThreadedCommandWriter writer = Command(kGfxCmdSetShaders);
    writer.Value(ShaderPassHeader{pass.count, valueCount});
    writer.Array(pass.values, uint32_t(pass.count));
    writer.Array(pass.buffer, uint32_t(valueCount));
    writer.End();
}

// Needs the new program at once, so a threaded client writes the command and blocks. The payload
// holds only addresses: the source text, the caller's output and a local variable for the result.
// They must stay valid until the worker has answered, which the wait before the return ensures.
GpuProgram* GfxDeviceClient::CreateGpuProgram(const char* source, GpuProgramCreateOutput& output)
{
    if (!m_Threaded)
        return m_RealDevice != nullptr ? m_RealDevice->CreateGpuProgram(source, output) : nullptr;
    // Always into the main queue, also while a display list is recorded.
    GpuProgram* program = nullptr;
    ThreadedCommandWriter writer(*m_Contexts[0].stream, kGfxCmdCreateGpuProgram);
    writer.Value(CreateGpuProgramPayload{source, &output, &program});
    writer.End();
    WaitForWorker();
    return program;
}

// Records which stages are active, finalizes their parameter sets and measures the packed values.
// The values then go to the device through temporary buffers or into the stream right behind the
// payload.
void GfxDeviceClient::SetShadersMainThread(Shadron::SubProgram* const* programs,
                                           const GpuProgramParameters* const* params)
{
    DisplayListContext& context = *m_CurrentContext;
    ShadersMainThreadPayload payload = {};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        // Set for empty stages too, so a stage used by the previous shaders does not stay active.
        context.stageActive[stage] = programs[stage] != nullptr;
        // The payload was zeroed, so a skipped stage keeps a null program and size 0, and the
        // later loops pass over its values.
        if (programs[stage] == nullptr)
            continue;
        payload.programs[stage] = g_ShaderPropertyCalls.Filled().gpuProgram(*programs[stage]);
        payload.params[stage] = params[stage];
        if (params[stage] != nullptr)
        {
            // Parameter sets are finished before their values are packed.
            auto* stageParams = const_cast<GpuProgramParameters*>(params[stage]);
            // Finalizing has to come before ValueBytes, whose result decides how much room is
            // reserved for the values.
            if (stageParams->GetState() != GpuProgramParameters::kFinalized)
                stageParams->Finalize();
            payload.sizes[stage] = int32_t(params[stage]->ValueBytes());
        }
    }
    context.shadersSet = true;
    if (!m_Serialize)
    {
        if (m_RealDevice == nullptr)
            return;
        // This device packs the values itself, so it gets the programs and parameter sets as they
        // came.
        if (!m_RealDevice->IsThreadable())
            return m_RealDevice->SetShadersMainThread(programs, params);
        // A threadable device takes the programs with their packed values.
        GpuProgram* gpuPrograms[kShaderStageCount] = {};
        GpuProgramParameters* stageParams[kShaderStageCount] = {};
        const uint8_t* buffers[kShaderStageCount] = {};
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            gpuPrograms[stage] =
                static_cast<GpuProgram*>(const_cast<void*>(payload.programs[stage]));
            stageParams[stage] = const_cast<GpuProgramParameters*>(params[stage]);
            if (payload.sizes[stage] <= 0)
                continue;
            auto* buffer = static_cast<uint8_t*>(
                TAVIX_MALLOC_ALIGNED(kMemGfxThread, size_t(payload.sizes[stage]), 16));
            // The buffer is passed both as the target and as the start of the data, and without a
            // patch set, since values for a direct call are final.
            stageParams[stage]->PrepareValues(nullptr, nullptr, buffer, buffer, nullptr, nullptr);
            buffers[stage] = buffer;
        }
        static_cast<GfxThreadableDevice*>(m_RealDevice)
            ->SetShadersThreadable(gpuPrograms, stageParams, buffers);
        // The buffers are freed as soon as the call returns, so the device must be done with the
        // values by then.
        for (const uint8_t* buffer : buffers)
            TAVIX_FREE(kMemGfxThread, const_cast<uint8_t*>(buffer));
        return;
    }

    ThreadedCommandWriter writer = Command(kGfxCmdSetShadersMainThread);
    writer.Value(payload);
    // Value blocks follow in stage order and only for stages with a size above 0; the reader has
    // to walk the sizes in the payload the same way to find them.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (payload.sizes[stage] <= 0)
            continue;
        auto* block = static_cast<uint8_t*>(writer.Reserve(uint32_t(payload.sizes[stage])));
        // Fetched again after each Reserve, so that block and start refer to the same buffer even
        // if the stream has grown. Patch positions count from this start.
        const uint8_t* start = static_cast<const uint8_t*>(m_CurrentQueue->GetBuffer());
        // Patches are gathered only for a display list, where values are filled in again at
        // playing; commands for the main queue are read once.
        PatchSet* patches = m_RecordingDepth > 0 ? &context.patches : nullptr;
        // Parameter sets are read, not changed, by packing their values.
        const_cast<GpuProgramParameters*>(params[stage])
            ->PrepareValues(nullptr, nullptr, block, start, patches, nullptr);
    }
    writer.End();
}

// Answers from the client's own record of the last SetShadersMainThread, without waiting for the
// worker. A stage out of range counts as inactive.
bool GfxDeviceClient::IsShaderActive(int stage)
{
    return stage >= 0 && stage < kShaderStageCount && m_CurrentContext->stageActive[stage];
}

void GfxDeviceClient::DestroySubProgram(Shadron::SubProgram* subProgram)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(DestroySubProgram(subProgram));
    // As with creating combiners, a list that destroys an object must not be played a second time.
    MarkRecordingFailed();
    Send(kGfxCmdDestroySubProgram, subProgram);
}

void GfxDeviceClient::RegisterConstantBuffer(int nameID, int size)
{
    if (m_Serialize)
        Send(kGfxCmdRegisterConstantBuffer, int32_t(nameID), int32_t(size));
    else
        CLIENT_FORWARD(RegisterConstantBuffer(nameID, size));
}

// Blackens the light colours from startLight upwards in the client's copy. A negative start
// blackens all of them and a start past the last light none, but the device gets the number as
// given in both cases.
void GfxDeviceClient::DisableLights(int startLight)
{
    for (int light = std::max(startLight, 0); light < kMaxSupportedVertexLights; ++light)
        m_BuiltinVectors[kShaderVecLightColor0 + light] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_Serialize)
        Send(kGfxCmdDisableLights, int32_t(startLight));
    else
        CLIENT_FORWARD(DisableLights(startLight));
}

void GfxDeviceClient::SetLight(int light, const GfxVertexLight& data)
{
    // An index out of range is dropped whole: neither the client's shader values nor the device
    // see it.
    if (light < 0 || light >= kMaxSupportedVertexLights)
        return;
    WriteLightParams(light, data);
    if (m_Serialize)
        Send(kGfxCmdSetLight, int32_t(light), data);
    else
        CLIENT_FORWARD(SetLight(light, data));
}

void GfxDeviceClient::SetAmbient(const ColorRGBA& ambient)
{
    m_BuiltinVectors[kShaderVecLightModelAmbient] =
        Vector4f(ambient.r, ambient.g, ambient.b, ambient.a);
    if (m_Serialize)
        Send(kGfxCmdSetAmbient, ambient);
    else
        CLIENT_FORWARD(SetAmbient(ambient));
}

// Frames and contexts.

bool GfxDeviceClient::IsReadyToRender()
{
    // Answers without asking the device, which the worker may be using.
    if (m_Threaded)
        return true;
    return m_RealDevice != nullptr && m_RealDevice->IsReadyToRender();
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (m_Serialize)
    {
        // At most one present is in flight.
        if (m_PresentPending)
        {
            // Waits for the signal that PresentFrame asked for. The flag is cleared afterwards, so
            // each requested signal is waited for once.
            if (m_Worker != nullptr && m_Worker->GetRealDevice() != nullptr)
                m_Worker->WaitForSemaphore(GfxDeviceWorker::kPresentSemaphore);
            m_PresentPending = false;
        }
        Send(kGfxCmdBeginFrame);
    }
    else
        CLIENT_FORWARD(BeginFrame());
    // While the worker's thread runs, the seed it read when it began its last frame.
    if (WorkerThreadRuns())
        m_CacheKeySeed = m_Worker->GetCacheKeySeed();
    else if (m_RealDevice != nullptr)
        m_CacheKeySeed = m_RealDevice->GetCacheKeySeed();
}

void GfxDeviceClient::EndFrame()
{
    // An EndFrame without an open frame does nothing, so the device does not see an unmatched end.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (m_Serialize)
        Send(kGfxCmdEndFrame);
    else
        CLIENT_FORWARD(EndFrame());
}

void GfxDeviceClient::PresentToScreen()
{
    PresentFrame();
}

void GfxDeviceClient::PresentFrame()
{
    SetTracking(m_BackBufferColor, kSurfaceNothingPending);
    SetTracking(m_BackBufferDepth, kSurfaceNothingPending);
    if (!m_Serialize)
        return CLIENT_FORWARD(PresentToScreen());
    // Only the first present since the last BeginFrame asks for a signal, as BeginFrame waits just
    // once; a second signal would let a later frame through too early. The count goes into the
    // upper 32 bits: a third present with none pending sends 3 there and kPresentSignal below.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    const uint64_t value =
        (wasPending ? uint64_t(0) : uint64_t(kPresentSignal)) | (uint64_t(m_PresentCount) << 32);
    ThreadedCommandWriter writer = Command(kGfxCmdPresentFrame);
    std::memcpy(writer.Reserve(), &value, sizeof(value));
    writer.End();
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

// Runs the recovery on this thread with the device claimed. An open frame is ended first, so its
// end still goes through the queue, and is begun again only if the device recovered. Without a
// device the state counts as valid, so m_RealDevice is not null past the first check.
bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    const bool frameWasOpen = m_InsideFrame;
    if (frameWasOpen)
        EndFrame();
    ClaimThreadContext();
    const bool recovered = m_RealDevice->HandleInvalidState();
    ReleaseThreadContext();
    if (frameWasOpen && recovered)
        BeginFrame();
    return recovered;
}

void GfxDeviceClient::RenderThreadPassThrough()
{
    CLIENT_FORWARD(RenderThreadPassThrough());
}

void GfxDeviceClient::FinishRendering()
{
    if (!m_Serialize)
        return CLIENT_FORWARD(FinishRendering());
    Send(kGfxCmdFinishRendering);
    // The wait is what makes this call blocking: the command alone would return before the worker
    // had reached it.
    WaitForWorker();
}

// Fences are numbered by counting the commands sent, so the returned number is the one
// GetNextCommandFence announced just before. An unthreaded client has no queue to wait on and uses
// 0.
uint32_t GfxDeviceClient::InsertCommandFence()
{
    if (!m_Threaded)
        return 0;
    Send(kGfxCmdInsertCommandFence);
    return ++m_CommandFence;
}

uint32_t GfxDeviceClient::GetNextCommandFence()
{
    return m_Threaded ? m_CommandFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCommandFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference tells whether the fence was already inserted. With m_CommandFence at
    // 5, fence 5 gives 0 and is waited for, while fence 6 gives 1 and is refused. It also holds
    // when the counter wraps: a counter of 1 and fence 0xFFFFFFFF give -2.
    if (int32_t(fence - m_CommandFence) < 1)
    {
        if (m_Worker != nullptr && m_Worker->GetRealDevice() != nullptr)
            m_Worker->WaitOnCommandFence(int32_t(fence));
    }
    else
        ErrorString("CPU fence is invalid or very old!");
}

// Hands the device from the worker to this thread. Claims nest, and only the outermost one does
// the work. The order matters: the worker must have given up the device before this thread takes
// it, and m_Serialize goes off last, when direct calls have become possible.
void GfxDeviceClient::ClaimThreadContext()
{
    if (!m_Threaded)
        return;
    if (m_ThreadOwnership++ != 0)
        return;
    ThreadedCommandWriter writer(*m_CurrentQueue, kGfxCmdClaimThreadContext);
    writer.End();
    WaitForWorker();
    CLIENT_FORWARD(ClaimThreadContext());
    SetRenderThread();
    m_Serialize = false;
}

// Undoes one claim: with a count of 2 it only drops to 1, and with 1 the device goes back. This
// thread lets go of the device before the worker is told to take it, and serializing is turned on
// again first so that the command goes through the stream.
void GfxDeviceClient::ReleaseThreadContext()
{
    if (!m_Threaded)
        return;
    if (m_ThreadOwnership-- > 1)
        return;
    m_ThreadOwnership = 0;
    CLIENT_FORWARD(ReleaseThreadContext());
    m_Serialize = true;
    Send(kGfxCmdReleaseThreadContext);
    WaitForWorker();
}

// Immediate mode.

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(ImmediateVertex(x, y, z));
    const float values[3] = {x, y, z};
    ThreadedCommandWriter writer = Command(kGfxCmdImmediateVertex);
    std::memcpy(writer.Reserve(), values, sizeof(values));
    writer.End();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(ImmediateNormal(x, y, z));
    const float values[3] = {x, y, z};
    ThreadedCommandWriter writer = Command(kGfxCmdImmediateNormal);
    std::memcpy(writer.Reserve(), values, sizeof(values));
    writer.End();
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(ImmediateColor(r, g, b, a));
    Send(kGfxCmdImmediateColor, Vector4f(r, g, b, a));
}

void GfxDeviceClient::ImmediateTexCoordAll(float u, float v, float w)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(ImmediateTexCoordAll(u, v, w));
    const float values[3] = {u, v, w};
    ThreadedCommandWriter writer = Command(kGfxCmdImmediateTexCoordAll);
    std::memcpy(writer.Reserve(), values, sizeof(values));
    writer.End();
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float u, float v, float w)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(ImmediateTexCoord(unit, u, v, w));
    Send(kGfxCmdImmediateTexCoord, ImmediateTexCoordPayload{unit, u, v, w});
}

void GfxDeviceClient::ImmediateBegin(int type, const ChannelAssigns* channels)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(ImmediateBegin(type, channels));
    ThreadedCommandWriter writer = Command(kGfxCmdImmediateBegin);
    // The second field tells the reader whether channel assignments follow; the array after it has
    // one element or none to match.
    writer.Value(ImmediateBeginPayload{uint32_t(type), channels != nullptr ? 1u : 0u});
    writer.Array(channels, channels != nullptr ? 1 : 0);
    writer.End();
}

void GfxDeviceClient::ImmediateEnd()
{
    // Immediate-mode geometry is a draw call as well, so the active surfaces must be marked as
    // rendered to before it ends.
    BeforeDrawCall();
    if (m_Serialize)
        Send(kGfxCmdImmediateEnd);
    else
        CLIENT_FORWARD(ImmediateEnd());
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba)
{
    if (!m_Serialize)
        return m_RealDevice != nullptr &&
               m_RealDevice->CaptureScreenshot(x, y, width, height, rgba);
    // The worker writes the pixels and the success flag through the addresses in the payload. Both
    // belong to the caller or to this stack frame, so returning before the wait ends would leave
    // it with dangling pointers.
    bool success = false;
    Send(kGfxCmdCaptureScreenshot, CaptureScreenshotPayload{x, y, width, height, rgba, &success});
    WaitForWorker();
    return success;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height,
                                    int destX, int destY)
{
    if (!m_Serialize)
        return m_RealDevice != nullptr &&
               m_RealDevice->ReadbackImage(image, x, y, width, height, destX, destY);
    // The flag lives on this stack frame and the image with the caller, so here too the wait must
    // come before the return.
    bool success = false;
    Send(kGfxCmdReadbackImage,
         ReadbackImagePayload{&image, x, y, width, height, destX, destY, &success});
    WaitForWorker();
    return success;
}

// Marks the active colour and depth surfaces as rendered to, which keeps the tracking right for
// the statistics; with the timer off it costs one test.
void GfxDeviceClient::BeforeDrawCall()
{
    if (!m_Stats.timerRunning)
        return;
    for (int i = 0; i < m_ActiveColorCount; ++i)
        SetTracking(m_ActiveColor[i], kSurfaceRenderedTo);
    SetTracking(m_ActiveDepth, kSurfaceRenderedTo);
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetActiveContext(context));
    Send(kGfxCmdSetActiveContext, context);
    // The caller may use or release the context next, so this returns only after the worker has
    // handled the switch.
    WaitForWorker();
}

// Statistics and names.

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.Reset();
    if (m_Serialize)
        Send(kGfxCmdResetFrameStats);
    else
        CLIENT_FORWARD(ResetFrameStats());
}

void GfxDeviceClient::BeginStatsTiming()
{
    SetTracking(m_BackBufferColor, kSurfaceNothingPending);
    SetTracking(m_BackBufferDepth, kSurfaceNothingPending);
    m_Stats.BeginTiming();
    // Starts the blocked time from zero, so that EndStatsTiming subtracts only waits inside this
    // interval. Both calls must see the same current queue, so a recording begun in between has to
    // be ended in between as well.
    m_CurrentQueue->ResetWriterBlockedSeconds();
    if (m_Serialize)
        Send(kGfxCmdBeginStatsTiming);
    else
        CLIENT_FORWARD(BeginStatsTiming());
}

void GfxDeviceClient::EndStatsTiming()
{
    // The raw time has to be final before the subtraction: 5 ms between the two calls, of which 2
    // ms were spent blocked, leave 3 ms.
    m_Stats.EndTiming();
    // Time spent waiting for room in the queue is not the client's own work.
    m_Stats.clientTime -= float(m_CurrentQueue->GetWriterBlockedSeconds());
    if (m_Serialize)
        Send(kGfxCmdEndStatsTiming);
    else
        CLIENT_FORWARD(EndStatsTiming());
}

void GfxDeviceClient::SaveDrawStats()
{
    GfxDevice::SaveDrawStats();
    if (m_Serialize)
        Send(kGfxCmdSaveDrawStats);
    else
        CLIENT_FORWARD(SaveDrawStats());
}

void GfxDeviceClient::RestoreDrawStats()
{
    GfxDevice::RestoreDrawStats();
    if (m_Serialize)
        Send(kGfxCmdRestoreDrawStats);
    else
        CLIENT_FORWARD(RestoreDrawStats());
}

void GfxDeviceClient::SynchronizeStats()
{
    if (m_Threaded)
    {
        // Takes the figures the worker has ready and then asks for new ones without waiting. A
        // threaded client's statistics therefore come from before this command, and the new
        // figures are for a later call.
        if (m_Worker != nullptr)
            m_Worker->GetFrameStats(m_Stats);
        Send(kGfxCmdSynchronizeStats);
    }
    else if (m_RealDevice != nullptr)
    {
        // The device was called directly, so its figures are current and can be copied at once,
        // frame times included.
        m_Stats.CopyFrom(m_RealDevice->GetFrameStats());
        m_Stats.CopyFrameTimesFrom(m_RealDevice->GetFrameStats());
    }
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (m_Serialize)
        Send(kGfxCmdSetGlobalDepthBias, bias, slopeBias);
    else
        CLIENT_FORWARD(SetGlobalDepthBias(bias, slopeBias));
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetTextureName(texture, name));
    ThreadedCommandWriter writer = Command(kGfxCmdSetTextureName);
    writer.Name(texture, name);
    writer.End();
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name)
{
    // The device knows only its own surface, so a direct call translates the handle; the command
    // carries the client's handle as a number.
    if (!m_Serialize)
        return CLIENT_FORWARD(SetRenderSurfaceName(RealColorSurface(surface), name));
    ThreadedCommandWriter writer = Command(kGfxCmdSetRenderSurfaceName);
    writer.Name(reinterpret_cast<uint64_t>(surface), name);
    writer.End();
}

void GfxDeviceClient::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    // A null buffer is passed on as null and not dereferenced. In the stream the client buffer
    // itself serves as the key, since its device buffer may not exist yet.
    if (!m_Serialize)
        return CLIENT_FORWARD(SetVertexBufferName(
            buffer != nullptr ? static_cast<ThreadedVertexBuffer*>(buffer)->real : nullptr, name));
    ThreadedCommandWriter writer = Command(kGfxCmdSetVertexBufferName);
    writer.Name(reinterpret_cast<uint64_t>(buffer), name);
    writer.End();
}

void GfxDeviceClient::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetIndexBufferName(
            buffer != nullptr ? static_cast<ThreadedIndexBuffer*>(buffer)->real : nullptr, name));
    ThreadedCommandWriter writer = Command(kGfxCmdSetIndexBufferName);
    writer.Name(reinterpret_cast<uint64_t>(buffer), name);
    writer.End();
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetGpuProgramName(program, name));
    ThreadedCommandWriter writer = Command(kGfxCmdSetGpuProgramName);
    writer.Name(reinterpret_cast<uint64_t>(program), name);
    writer.End();
}

int GfxDeviceClient::GetDefaultRTFormat()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultRTFormat()
                                   : GfxDevice::GetDefaultRTFormat();
}

int GfxDeviceClient::GetDefaultHDRRTFormat()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultHDRRTFormat()
                                   : GfxDevice::GetDefaultHDRRTFormat();
}

void* GfxDeviceClient::GetNativeDevicePointer()
{
    // The device is asked on this thread, so the worker must be off it for the length of the call.
    // In a threaded client an outermost claim and release each wait for the worker, which makes
    // this query too slow for frequent use.
    ClaimThreadContext();
    void* pointer = m_RealDevice != nullptr ? m_RealDevice->GetNativeDevicePointer() : nullptr;
    ReleaseThreadContext();
    return pointer;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    ClaimThreadContext();
    void* pointer =
        m_RealDevice != nullptr ? m_RealDevice->GetNativeTexturePointer(texture) : nullptr;
    ReleaseThreadContext();
    return pointer;
}

uint32_t GfxDeviceClient::GetNativeTextureID(TextureID texture)
{
    ClaimThreadContext();
    const uint32_t id = m_RealDevice != nullptr ? m_RealDevice->GetNativeTextureID(texture) : 0;
    ReleaseThreadContext();
    return id;
}

void GfxDeviceClient::IssuePluginEvent(int eventID)
{
    if (m_Serialize)
        Send(kGfxCmdIssuePluginEvent, int32_t(eventID));
    else
        CLIENT_FORWARD(IssuePluginEvent(eventID));
}

// Stereo, VR and displays.

void GfxDeviceClient::SetStereoTarget(int eye)
{
    if (m_Serialize)
        Send(kGfxCmdSetStereoTarget, int32_t(eye));
    else
        CLIENT_FORWARD(SetStereoTarget(eye));
}

void GfxDeviceClient::VRDeviceHookA(int value)
{
    if (m_Serialize)
        Send(kGfxCmdVRDeviceHookA, int32_t(value));
    else
        CLIENT_FORWARD(VRDeviceHookA(value));
}

void GfxDeviceClient::VRDeviceHookB(int value)
{
    if (m_Serialize)
        Send(kGfxCmdVRDeviceHookB, int32_t(value));
    else
        CLIENT_FORWARD(VRDeviceHookB(value));
}

void GfxDeviceClient::VRDeviceHookC(int value)
{
    if (m_Serialize)
        Send(kGfxCmdVRDeviceHookC, int32_t(value));
    else
        CLIENT_FORWARD(VRDeviceHookC(value));
}

bool GfxDeviceClient::SetTargetDisplay(int displayIndex)
{
    if (!m_Serialize)
        return m_RealDevice != nullptr && m_RealDevice->SetTargetDisplay(displayIndex);
    // The answer is given before the worker has run the command, so true means only that the
    // request was queued; a direct call returns the device's own answer.
    Send(kGfxCmdSetTargetDisplay, int32_t(displayIndex));
    return true;
}

// Display lists.

bool GfxDeviceClient::BeginRecording()
{
    // Context 0 is kept for commands outside a recording, so the first recording uses context 1.
    // With two contexts a second BeginRecording inside the first returns false and changes
    // nothing.
    if (m_RecordingDepth + 1 >= int(std::size(m_Contexts)))
        return false;  // no context left to record into
    const DisplayListContext& outer = *m_CurrentContext;
    ++m_RecordingDepth;
    m_IsRecording = true;
    m_CurrentContext = &m_Contexts[m_RecordingDepth];
    // The list starts with the outer context's active stages, so IsShaderActive answers the same
    // until the recording sets shaders itself. The fields below start afresh, because they
    // describe what the list itself does.
    std::memcpy(m_CurrentContext->stageActive, outer.stageActive, sizeof(outer.stageActive));
    m_CurrentContext->shadersSet = false;
    m_CurrentContext->stencilRefBits = 0;
    m_CurrentQueue = m_CurrentContext->stream;
    // Turned on in an unthreaded client too, so that calls are written to the list and not made on
    // the device.
    m_Serialize = true;
    return true;
}

// Closes the stream with an end command, builds the list from it and steps back to the outer
// context. The list is then played there, since the recorded calls have not taken effect yet. The
// caller gets the list only if it can be played again, and null otherwise.
bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const Shadron::PropertySheet* props)
{
    *outList = nullptr;
    if (m_RecordingDepth == 0)
        return false;
    DisplayListContext& context = *m_CurrentContext;
    ThreadedCommandWriter(*context.stream, kGfxCmdDisplayListEnd).End();
    // Read before Reset, which clears the flag.
    const bool failed = context.recordingFailed;
    auto* list = TAVIX_NEW(ThreadedDisplayList, kMemGfxThread)(
        *this, context.stream->GetBuffer(), context.stream->GetCurrentSize(), context);
    // The list must be built first, as Reset empties the stream and patches it is made from.
    context.Reset();
    // The outer state is restored before Play, so that the list runs against the outer stream or
    // device and not into the recording just closed. An unthreaded client returns to direct calls
    // once no recording is open.
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth != 0;
    m_Serialize = m_RecordingDepth != 0 || m_Threaded;
    m_CurrentContext = &m_Contexts[m_RecordingDepth];
    m_CurrentQueue = m_CurrentContext->stream;
    // A list that cannot be kept still plays once.
    list->Play(props);
    if (failed)
    {
        // The list has been played once and nobody else gets it, so the reference is given up
        // here.
        list->Release(kMemGfxThread);
        return false;
    }
    *outList = list;
    return true;
}
