/*
 * Implements a render device that draws nothing yet keeps consistent state for its callers. State
 * setters store what they receive, and state objects sit in lists that the destructor frees.
 * Buffers are CPU arrays linked into the device's buffer lists, which lets the destructor find
 * those still alive. A draw reaches CountDraw and changes just the statistics, while reads hand
 * back zeroed pixels. Render surfaces are small heap records, except the two back buffers, which
 * are members and serve as the targets until SetRenderTargets replaces them.
 */
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/VectorKernels.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxGraphicsCalls.h"
#include "Runtime/Image/ImageReference.h"

namespace
{
// Buffers in CPU memory.
template <typename Base>
class NullBuffer : public Base
{
public:
    NullBuffer() : m_Data(kMemGfxDevice) {}

    // Replaces the whole contents. The storage takes the new size without being filled, so with
    // null data the bytes stay undefined until the caller writes them through Lock.
    void Update(int usage, int mode, uint64_t size, const void* data)
    {
        this->m_Usage = usage;
        this->m_Mode = mode;
        this->m_BufferSize = size;
        m_Data.resize_uninitialized(size_t(size));
        if (data != nullptr)
            std::memcpy(m_Data.data(), data, size_t(size));
    }
    void* Lock(uint64_t offset, uint64_t size)
    {
        // Subtracting after the first test avoids the wrap that offset + size could suffer. With
        // 16 bytes held, offset 12 and size 8 fail because 8 > 16 - 12, while offset 16 with size
        // 0 passes.
        if (offset > m_Data.size() || size > m_Data.size() - offset)
            return nullptr;
        // The pointer leads straight into the storage, so nothing has to be copied when the write
        // ends, but a later Update may move the storage and leave the pointer dangling.
        return m_Data.data() + offset;
    }

private:
    dynamic_array<uint8_t> m_Data;
};
using NullVertexBuffer = NullBuffer<VertexBuffer>;
using NullIndexBuffer = NullBuffer<IndexBuffer>;

// The cast is unchecked: the buffer must come from this device's own Create methods, which make
// NullBuffer objects.
template <typename Base>
NullBuffer<Base>* AsNull(Base* buffer)
{
    return static_cast<NullBuffer<Base>*>(buffer);
}

// Leaves the device's list and frees the buffer.
template <typename Base>
void DestroyNullBuffer(Base* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinking comes first because the list would otherwise keep a pointer to freed memory. The
    // delete then goes through the concrete type, so m_Data is released with the buffer.
    buffer->Unlink();
    TAVIX_DELETE(AsNull(buffer), kMemGfxDevice);
}

RenderSurfaceBase* NewSurface(TextureID texture, int width, int height, int samples, uint32_t flags,
                              bool color)
{
    RenderSurfaceBase* surface = TAVIX_NEW(RenderSurfaceBase, kMemGfxDevice)();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->flags = flags;
    surface->colorSurface = color ? 1 : 0;
    return surface;
}

template <typename T>
void DeleteAll(dynamic_array<T*>& objects)
{
    for (T* object : objects)
        TAVIX_DELETE(object, kMemGfxDevice);
    objects.clear_dealloc();
}
}  // namespace

NullGfxDevice::NullGfxDevice()
    : m_BlendStates(kMemGfxDevice), m_DepthStates(kMemGfxDevice), m_StencilStates(kMemGfxDevice),
      m_RasterStates(kMemGfxDevice)
{
    m_Renderer = kGfxRendererNone;
    m_UsesOpenGLConventions = true;
    m_IsThreadable = true;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    // Identity times identity is identity, so the cached product is right from the start and
    // m_WorldViewDirty can begin as false.
    m_WorldView.SetIdentity();

    m_BackBufferColorSurface.colorSurface = 1;
    m_BackBufferColorSurface.backBuffer = 1;
    m_BackBufferDepthSurface.backBuffer = 1;
    m_BackBufferColor = &m_BackBufferColorSurface;
    m_BackBufferDepth = &m_BackBufferDepthSurface;
    m_ActiveColor[0] = m_BackBufferColor;
    m_ActiveDepth = m_BackBufferDepth;
}

NullGfxDevice::~NullGfxDevice()
{
    ReleaseBaseResources();
    // Cleared while the cache object is still whole, since a virtual call made from its base
    // class's destructor could not reach the DestroyVertexDeclaration override.
    m_Declarations.Clear();
    DeleteAll(m_BlendStates);
    DeleteAll(m_DepthStates);
    DeleteAll(m_StencilStates);
    DeleteAll(m_RasterStates);
    // Buffers that their owners never deleted go with the device.
    ForEachVertexBuffer([this](VertexBuffer* buffer) { DeleteVertexBuffer(buffer); });
    // Both loops run NullGfxDevice's own Delete methods, because an object under destruction no
    // longer dispatches to a derived class.
    ForEachIndexBuffer([this](IndexBuffer* buffer) { DeleteIndexBuffer(buffer); });
}

void NullGfxDevice::Clear(uint32_t, const ColorRGBA&, float, int)
{
}

// State objects: one per distinct descriptor, compared as bytes.

template <typename State, typename Desc>
const State* NullGfxDevice::FindOrCreateState(dynamic_array<State*>& states, const Desc& desc)
{
    // A linear search, so a repeated descriptor gets the pointer it got before. The list holds
    // pointers, so its growth moves no state object, and a returned pointer stays good until the
    // device is destroyed.
    for (State* state : states)
    {
        if (std::memcmp(&state->sourceState, &desc, sizeof(Desc)) == 0)
            return state;
    }
    State* state = TAVIX_NEW(State, kMemGfxDevice)();
    state->sourceState = desc;
    states.push_back(state);
    return state;
}

const DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return FindOrCreateState(m_BlendStates, state);
}

const DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return FindOrCreateState(m_DepthStates, state);
}

const DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return FindOrCreateState(m_StencilStates, state);
}

const DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return FindOrCreateState(m_RasterStates, state);
}

void NullGfxDevice::SetBlendState(const DeviceBlendState* state, float)
{
    m_BlendState = state;
}

void NullGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    m_RasterState = state;
}

void NullGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    m_DepthState = state;
}

void NullGfxDevice::SetStencilState(const DeviceStencilState* state, int)
{
    m_StencilState = state;
}

// Transforms.

void NullGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_WorldViewDirty = true;
}

void NullGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_WorldViewDirty = true;
}

void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    // The conversion works on a copy, so GetProjectionMatrix still returns the caller's matrix
    // while GetDeviceProjectionMatrix returns the converted one. The two flags are read at this
    // moment.
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, m_UsesOpenGLConventions,
                                    m_InvertProjectionMatrix);
}

const Matrix4x4f& NullGfxDevice::GetWorldViewMatrix()
{
    // The world and view setters merely mark the product stale, so five SetWorldMatrix calls
    // before one read cost a single multiplication. The result is a reference to the member, whose
    // value a later call may change.
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        m_WorldViewDirty = false;
    }
    return m_WorldView;
}

void NullGfxDevice::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
}

TextureCombiners* NullGfxDevice::CreateTextureCombiners(int, const TextureCombinerDesc*,
                                                        const Shadron::PropertySheet*, bool, bool)
{
    return nullptr;
}

void NullGfxDevice::DestroySubProgram(Shadron::SubProgram* subProgram)
{
    if (auto destroy = g_GfxGraphicsCalls->destroySubProgram)
        destroy(subProgram);
}

void NullGfxDevice::SetShadersMainThread(Shadron::SubProgram* const*,
                                         const GpuProgramParameters* const*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void NullGfxDevice::SetLight(int light, const GfxVertexLight& data)
{
    // An index outside 0 to kMaxSupportedVertexLights - 1 is dropped before WriteLightParams can
    // use it.
    if (light >= 0 && light < kMaxSupportedVertexLights)
        WriteLightParams(light, data);
}

void NullGfxDevice::SetAmbient(const ColorRGBA& ambient)
{
    m_BuiltinVectors[kShaderVecLightModelAmbient] =
        Vector4f(ambient.r, ambient.g, ambient.b, ambient.a);
}

// Buffers.

IndexBuffer* NullGfxDevice::CreateIndexBuffer()
{
    IndexBuffer* buffer = TAVIX_NEW(NullIndexBuffer, kMemGfxDevice)();
    // Linking lets the destructor find a buffer that its owner did not delete; DestroyNullBuffer
    // undoes it.
    LinkIndexBuffer(buffer);
    return buffer;
}

void NullGfxDevice::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, uint64_t size,
                                      const void* data, uint32_t)
{
    AsNull(buffer)->Update(usage, mode, size, data);
}

void* NullGfxDevice::BeginIndexBufferWrite(IndexBuffer* buffer, uint64_t offset, uint64_t size)
{
    return AsNull(buffer)->Lock(offset, size);
}

void NullGfxDevice::DeleteIndexBuffer(IndexBuffer* buffer)
{
    DestroyNullBuffer(buffer);
}

VertexBuffer* NullGfxDevice::CreateVertexBuffer()
{
    VertexBuffer* buffer = TAVIX_NEW(NullVertexBuffer, kMemGfxDevice)();
    LinkVertexBuffer(buffer);
    return buffer;
}

void NullGfxDevice::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, uint64_t size,
                                       const void* data, uint32_t)
{
    AsNull(buffer)->Update(usage, mode, size, data);
}

void* NullGfxDevice::BeginVertexBufferWrite(VertexBuffer* buffer, uint64_t offset, uint64_t size)
{
    return AsNull(buffer)->Lock(offset, size);
}

void NullGfxDevice::DeleteVertexBuffer(VertexBuffer* buffer)
{
    DestroyNullBuffer(buffer);
}

VertexDeclaration*
NullGfxDevice::DeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return TAVIX_NEW(VertexDeclaration, kMemGfxDevice)(layout);
}

void NullGfxDevice::DeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    TAVIX_DELETE(declaration, kMemGfxDevice);
}

VertexDeclaration* NullGfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

void NullGfxDevice::DrawBuffers(IndexBuffer*, const VertexStreamSource*, int,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration*,
                                const ChannelAssigns*)
{
    CountDraw(ranges, rangeCount);
}

void NullGfxDevice::CountDraw(const DrawBuffersRange* ranges, int rangeCount)
{
    m_Stats.AddDrawCall();
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // Indexed ranges count primitives by their indices, others by their vertices. A triangle
        // list with 36 indices over 24 vertices adds 12 primitives and 24 vertices; without
        // indices the same 24 vertices would make 8.
        uint32_t elements = range.indexCount != 0 ? range.indexCount : range.vertexCount;
        m_Stats.AddDrawRange(GetPrimitiveCount(elements, range.topology), range.vertexCount);
    }
}

DynamicVBO* NullGfxDevice::CreateDynamicVBO()
{
    return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeExact, 0, 0);
}

// Render surfaces.

RenderSurfaceHandle NullGfxDevice::CreateRenderColorSurface(TextureID texture, int width,
                                                            int height, int samples, int depth, int,
                                                            int, uint32_t createFlags)
{
    RenderSurfaceBase* surface = NewSurface(texture, width, height, samples, createFlags, true);
    surface->depth = depth;
    return surface;
}

RenderSurfaceHandle NullGfxDevice::CreateRenderDepthSurface(TextureID texture, int width,
                                                            int height, int samples, int, int,
                                                            uint32_t createFlags)
{
    return NewSurface(texture, width, height, samples, createFlags, false);
}

void NullGfxDevice::DestroyRenderSurface(RenderSurfaceHandle surface)
{
    // The back buffers are members of the device, not heap objects, so they must not reach the
    // delete below.
    if (surface == nullptr || surface->backBuffer)
        return;
    // A destroyed active target falls back to the back buffer.
    for (RenderSurfaceHandle& active : m_ActiveColor)
    {
        if (active == surface)
            active = m_BackBufferColor;
    }
    if (m_ActiveDepth == surface)
        m_ActiveDepth = m_BackBufferDepth;
    TAVIX_DELETE(surface, kMemGfxDevice);
}

void NullGfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Clamps the count to the slots that exist, so a colorCount of -1 becomes 0 and the loops
    // below stay inside m_ActiveColor.
    int count = setup.colorCount < 0                            ? 0
                : setup.colorCount > kMaxSupportedRenderTargets ? int(kMaxSupportedRenderTargets)
                                                                : setup.colorCount;
    bool changed = count != m_ActiveColorCount || setup.depth != m_ActiveDepth;
    for (int i = 0; i < count; ++i)
        changed = changed || setup.color[i] != m_ActiveColor[i];
    // Binding the same targets again does not count as a change in the statistics.
    if (!changed)
        return;
    // Slots past the count become null, so going from two targets to one leaves no old handle in
    // slot 1.
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
    m_ActiveColorCount = count;
    ++m_Stats.renderTargetChanges;
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderColorSurface(int index)
{
    if (index < 0 || index >= kMaxSupportedRenderTargets)
        return nullptr;
    return m_ActiveColor[index];
}

// Reads: nothing was drawn, so every pixel is clear.

bool NullGfxDevice::CaptureScreenshot(int, int, int width, int height, uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || rgba == nullptr)
        return false;
    // Widening to size_t before multiplying keeps a large capture from overflowing int. A 2 by 2
    // capture clears 2 * 2 * 4 = 16 bytes.
    std::memset(rgba, 0, size_t(width) * size_t(height) * 4);
    return true;
}

bool NullGfxDevice::ReadbackImage(ImageReference& image, int, int, int width, int height, int destX,
                                  int destY)
{
    const uint8_t clear[4] = {0, 0, 0, 0};
    // Clears just the destination rectangle that ClipImage yields; the source position plays no
    // part, as the result is the same everywhere.
    image.ClipImage(destX, destY, width, height).ClearImage(clear);
    return true;
}
