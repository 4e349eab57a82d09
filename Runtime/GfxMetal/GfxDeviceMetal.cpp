/*
 * Brings up the Metal device, runs its frames, forwards state, texture and buffer calls to the
 * helpers that hold the Metal objects, and draws a textured quad as the final blit. The device,
 * the frame functions and the blit share the MetalState from GetMetalState(): Metal device,
 * command buffer, open render encoder and back buffer surfaces. MetalStartFrame advances the frame
 * index there, BeginFrame compares it with the last frame it began, and PresentToScreen closes the
 * encoder before handing over. The blit has its own order: FinalBlitMetal::Prepare sets the target
 * and pipeline that Blit then uses.
 */
#include "Runtime/GfxMetal/GfxDeviceMetal.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostMemory.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/DisplayPresent.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxGraphicsCalls.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"

namespace
{
// Initialising this constant is what runs the two registrations at static initialisation: the
// comma operators drop their results and leave true. The value is not read, hence maybe_unused.
[[maybe_unused]] const bool s_BackendRegistered =
    (RegisterGfxBackendDevice(kGfxRendererMetal, &CreateGfxDeviceMetal),
     g_MetalPlaceholderCalls.Install("TavixGfxMetal", {&CreatePlaceholderTextureMetal}), true);
}  // namespace

// Returns null when there is no Metal device; by then the window rectangle is already set, but the
// caps are untouched. Otherwise the caps are filled before the device object is constructed.
GfxDevice* CreateGfxDeviceMetal()
{
    int width = 0, height = 0;
    GetScreenSizeAndInitRendering(width, height);
    PrintfConsole("Init: screen size %ix%i\n", width, height);
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    Metal::Device* device = GetDefaultMetalDevice();
    if (device == nullptr)
        return nullptr;
    InitMetalCaps(gGraphicsCaps, *device);
    return TAVIX_NEW(GfxDeviceMetal, kMemGfxDevice)(*device);
}

// Nearly all caps are fixed values instead of queries. Only the name is read from the Metal
// device, and the graphics memory figure is derived from the host's physical memory.
void InitMetalCaps(GraphicsCaps& caps, const Metal::Device& device)
{
    PrintfConsole("Initializing Metal device caps\n");
    caps.deviceName = device.GetName().c_str();
    caps.deviceVendor = "Apple";
    caps.apiVersionText = "Metal";
    caps.deviceVersion = "Metal";
    caps.driverText = "Metal";
    caps.vendorID = 0;
    caps.deviceID = 0;
    caps.shaderLevel = 30;
    caps.defaultVertexChannels = 0;
    caps.graphicsMemoryMB = GraphicsMemoryForPhysicalMemory(GetPhysicalMemoryMB());
    caps.maxVertexLights = 8;
    caps.maxAnisotropy = caps.maxTextureUnits = caps.maxTextureImageUnits = 16;
    caps.maxTextureSize = caps.maxCubemapSize = caps.maxRenderTargetSize = 4096;
    caps.maxColorAttachments = 4;
    // The accepted ranges leave gaps at 9, 21 to 29 and 34 to 40, and nothing from 48 up is
    // accepted. Format 9, for example, fails all four tests, while 10 passes the second.
    for (int format = 0; format < kTexFormatCount; ++format)
        caps.supportsTextureFormat[format] = (format <= 8) || (format >= 10 && format <= 20) ||
                                             (format >= 30 && format <= 33) ||
                                             (format >= 41 && format <= 47);
    // Render textures and their depth take 1, 2 or 4 samples (bit n: n
    // samples), the counts the render surfaces are made with.
    const uint32_t samples = (1u << 1) | (1u << 2) | (1u << 4);
    // The mask works out as 2 + 4 + 16 = 22, so a count n is tested with 1u << n. A render texture
    // format that is not supported gets mask 0, which admits no sample count at all, not even 1.
    for (int format = 0; format < kRTFormatCount; ++format)
    {
        // Format 10 is the one gap below 20; everything from 20 up is refused.
        caps.supportsRenderTextureFormat[format] = format <= 9 || (format >= 11 && format <= 19);
        caps.renderTextureSampleCounts[format] =
            caps.supportsRenderTextureFormat[format] ? samples : 0;
        caps.renderTextureSampleCountsSRGB[format] = caps.renderTextureSampleCounts[format];
    }
    // Depth formats have no support test of their own, so each entry takes the full mask.
    std::fill(std::begin(caps.depthFormatSampleCounts), std::end(caps.depthFormatSampleCounts),
              samples);
    caps.npotTextureSupport = caps.npotRenderTextureSupport = 2;
    for (bool* flag :
         {&caps.supportsAnisotropicFiltering, &caps.supportsMaxMipLevel,
          &caps.supportsMultisampling, &caps.supportsBlendMinMax, &caps.supports3DTextures,
          &caps.supportsSRGBWrite, &caps.supportsRenderToTexture, &caps.supportsRenderToCubemap,
          &caps.supportsStencilBits, &caps.supportsDepthStencilRenderTextures,
          &caps.supportsDepthTextures, &caps.supportsStencil, &caps.supportsShadowSamplers,
          &caps.isPowerVRGPU, &caps.supportsTwoSidedStencil, &caps.supportsHalfFloatVertices,
          &caps.immediateUsesDynamicVBO})
        *flag = true;
    // Written out as false so that the result does not depend on what the caps held before this
    // call.
    for (bool* flag :
         {&caps.clearsThroughDevice, &caps.isDesktopClass, &caps.isDesktopClassRenderLoops,
          &caps.supportsTransformFeedback, &caps.isESLevel1})
        *flag = false;
}

// Besides its own members, the constructor fills the shared MetalState, and m_BackBufferColor and
// m_BackBufferDepth point into that state. The surfaces therefore belong to the state, not to this
// object.
GfxDeviceMetal::GfxDeviceMetal(Metal::Device& device) : m_Device(&device)
{
    MetalState& state = GetMetalState();
    LoadMetalDescriptorClasses();
    state.device = &device;

    // Assigning a fresh surface first drops anything the shared state still held. Both surfaces
    // are single-sampled back buffers and differ only in colorSurface, set after the loop.
    for (RenderSurfaceMetal* surface : {&state.backBufferColor, &state.backBufferDepth})
    {
        *surface = RenderSurfaceMetal();
        surface->samples = 1;
        surface->backBuffer = 1;
    }
    state.backBufferColor.colorSurface = 1;
    state.backBufferDepth.colorSurface = 0;
    m_BackBufferColor = &state.backBufferColor;
    m_BackBufferDepth = &state.backBufferDepth;

    m_ConstantRing.TakeFirstBlock();
    InvalidateState();
    ResetFrameStats();

    m_Renderer = kGfxRendererMetal;
    m_UsesOpenGLConventions = false;
    m_UsesHalfTexelOffset = false;
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    m_ForceCullMode = kCullUnknown;
    m_UserBackfaceMode = false;
    m_IsThreadable = true;
    m_DeviceVariant = 2;
    m_DeviceOption = -1;
    // No frame has been begun yet. BeginFrame compares this with the frame index, so with an index
    // of 0 or more its first call does the per-frame work.
    m_LastBegunFrame = -1;

    // The buffer holds one vector of four ones, 16 bytes, and stays alive until the destructor
    // resets it.
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultStream = NewMetalBuffer(ones, sizeof(ones));
    m_DefaultChannel = ChannelInfo{4, 0, 0, 4};
}

// The base resources go first, then the buffers that are still linked, then the caches and the
// shared state. The buffers have to go while this object is still a GfxDeviceMetal, because
// DeleteBuffer casts them to the Metal classes.
GfxDeviceMetal::~GfxDeviceMetal()
{
    ReleaseBaseResources();
    // The null device's destructor would reach its own buffer bodies.
    ForEachVertexBuffer([this](VertexBuffer* buffer) { DeleteVertexBuffer(buffer); });
    // Each call unlinks and frees the buffer being visited, so the walk must tolerate losing its
    // current element.
    ForEachIndexBuffer([this](IndexBuffer* buffer) { DeleteIndexBuffer(buffer); });
    m_Declarations.Clear();
    m_ConstantRing.ReleaseBuffers();
    m_StateCaches.Clear();
    ReleaseFixedFunctionPrograms();
    m_Samplers.Clear();
    m_DefaultStream.Reset();
    MetalState& state = GetMetalState();
    // MetalState is not a member of the device and outlives it, so the encoder and the surfaces
    // are let go explicitly.
    state.renderEncoder.Reset();
    state.backBufferColor = RenderSurfaceMetal();
    state.backBufferDepth = RenderSurfaceMetal();
}

// Slot i receives the class named by entry i, so the name table must keep the order of the
// descriptor class indices. Without a bundle each slot becomes null, which replaces any earlier
// value.
void GfxDeviceMetal::LoadMetalDescriptorClasses()
{
    Metal::Bundle* bundle = GetMetalBundle();
    MetalState& state = GetMetalState();
    for (int i = 0; i < kMetalDescriptorClassCount; ++i)
        state.descriptorClasses[i] =
            bundle != nullptr ? bundle->ClassNamed(kMetalDescriptorClassNames[i]) : nullptr;
}

// Opens a new frame on the given surfaces. The command buffer and back buffers are in place before
// the render target call, which receives pointers to the shared surfaces.
void MetalStartFrame(const RenderSurfaceMetal* color, const RenderSurfaceMetal* depth)
{
    MetalState& state = GetMetalState();
    // The new index is what makes the next BeginFrame see a frame it has not begun yet.
    state.frameIndex.fetch_add(1, std::memory_order_seq_cst);
    MetalEnsureCommandBuffer();
    MetalSetBackBuffers(color, depth);
    // Set after MetalSetBackBuffers and before the render target call, so these are the load
    // actions the surfaces carry when they are bound.
    state.backBufferColor.loadAction = 1;
    state.backBufferDepth.loadAction = 1;
    GfxDevice& device = GetRealGfxDevice();
    RenderSurfaceHandle colorSurface = &state.backBufferColor;
    if (auto setRenderTargets = g_GfxGraphicsCalls->setRenderTargetsRaw)
        setRenderTargets(device, 1, &colorSurface, &state.backBufferDepth, 0, -1, 0);
    // The real device may belong to another backend, so the renderer is checked before the cast.
    // For Metal, the constant ring starts again from its first block each frame.
    if (device.GetRenderer() == kGfxRendererMetal)
        static_cast<GfxDeviceMetal&>(device).GetConstantRing().TakeFirstBlock();
}

// May be called several times in one frame. With index 7 and m_LastBegunFrame 6, the first call
// does the start work and records 7; a second call finds 7 equal to 7 and only marks the frame as
// open and makes sure of a command buffer.
void GfxDeviceMetal::BeginFrame()
{
    MetalState& state = GetMetalState();
    const int frame = int(state.frameIndex.load(std::memory_order_acquire));
    if (m_LastBegunFrame != frame)
    {
        StartFrameRendering();
        MetalSetBackBuffers(GetMainDisplayColorSurface(), GetMainDisplayDepthSurface());
        m_LastBegunFrame = frame;
    }
    m_InsideFrame = true;
    MetalEnsureCommandBuffer();
}

// Metal does not let a command buffer be committed while an encoder is open on it, so the encoder
// is closed before the hand-over. A new encoder starts without the old bindings, so the cached
// state is invalidated afterwards.
void GfxDeviceMetal::PresentToScreen()
{
    EndRenderEncoder();
    PresentToFrontEndDisplay({GetFrameStats(), GetMetalState().backBufferColor.width,
                              GetMetalState().backBufferColor.height});
    InvalidateState();
}

// State objects.

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    // This and the next three methods return what m_StateCaches gives them. The destructor clears
    // those caches, so the pointers must not be used after the device is gone.
    return m_StateCaches.CreateBlendState(state);
}

const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return m_StateCaches.CreateDepthState(state);
}

const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return m_StateCaches.CreateStencilState(state);
}

const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return m_StateCaches.CreateRasterState(state);
}

// Programs.

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // The cast below is valid only for the two Metal program kinds, so null and other
    // implementations are ignored.
    if (program == nullptr || (program->GetImplementation() != kGpuProgramMetalVertex &&
                               program->GetImplementation() != kGpuProgramMetalFragment))
        return;
    static_cast<GpuProgramMetal*>(program)->SetDebugLabel(name);
}

// Logs once per parameter set. The key is the address of the set, and insert reports true only the
// first time that address is seen, so repeated calls do not flood the log.
void GfxDeviceMetal::ReportBadParameters(const GpuProgramParameters& params, const char* what)
{
    if (m_ReportedParameters.insert(&params).second)
        ErrorString(FormatString("Metal: shader parameters with %s are not written", what).c_str());
}

// Textures.

void GfxDeviceMetal::SetTexture(int stage, int unit, int samplerUnit, TextureID texture, int, float)
{
    // Keeps the indices inside m_BoundTextures: stages 0 to 5 and units 0 to 31. Anything else is
    // ignored.
    if (stage < 0 || stage >= 6 || unit < 0 || unit >= 32)
        return;
    if (m_BoundTextures[stage][unit] == texture)
        return;
    // The texture is recorded only when the bind succeeds. After a failure the comparison above
    // still sees the old value, so the next call tries again.
    if (BindTextureMetal(m_Samplers, stage, unit, samplerUnit, texture))
        m_BoundTextures[stage][unit] = texture;
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, int,
                                      const TextureSamplingSettings& settings)
{
    SetTextureParamsMetal(texture, settings.filter, settings.wrap, settings.anisotropy,
                          settings.hasMips);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    RegisterTextureMetal(texture, reinterpret_cast<Metal::Texture*>(nativeTexture));
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    // A registered native texture leaves by the same route as one the device uploaded.
    DeleteTextureMetal(texture);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    DeleteTextureMetal(texture);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    return GetTextureMetal(texture);
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data,
                                     int dataSize, int width, int height, int format, int mipCount,
                                     uint32_t, int colorSpace)
{
    // Metal has no textures with a zero extent, so such an upload is dropped before a texture is
    // touched.
    if (width == 0 || height == 0)
        return;
    UploadTextureMetal(texture, dimension, data, std::max(dataSize, 0), 0, width, height, 1, format,
                       mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int,
                                            const RectInt& region, int format, int)
{
    UploadTextureSubRegionMetal(texture, data, region.x, region.y, region.width, region.height,
                                format);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize,
                                       int size, int format, int mipCount, uint32_t, int colorSpace)
{
    // The total covers six faces and is computed in 64 bits: a face of 400,000,000 bytes gives
    // 2,400,000,000, more than an int can hold. A negative face size counts as 0 in the total.
    UploadTextureMetal(texture, kTexDimCube, data, int64_t(std::max(faceDataSize, 0)) * 6,
                       faceDataSize, size, size, 1, format, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height,
                                     int depth, int format, int mipCount, uint32_t)
{
    // The caller supplies neither a byte count nor a colour space here, so -1 stands in for the
    // size and 0 for the colour space.
    UploadTextureMetal(texture, kTexDim3D, data, -1, 0, width, height, depth, format, mipCount, 0);
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    // A texture ID with no Metal texture is skipped, and a null name becomes an empty label.
    if (Metal::Texture* object = GetTextureMetal(texture))
        object->SetLabel(name != nullptr ? name : "");
}

// Buffers.

namespace
{
// The buffer operations of both kinds, with their upload counters.
template <class Impl, class Buffer>
Buffer* CreateBuffer(void (GfxDevice::*link)(Buffer*), GfxDevice& device)
{
    // Impl is named by the caller, while Buffer is deduced from the link method. Linking puts the
    // new buffer among those the device's destructor walks and deletes.
    Impl* buffer = TAVIX_NEW(Impl, kMemGfxDevice)();
    (device.*link)(buffer);
    return buffer;
}

template <class Impl, class Buffer>
void UpdateBuffer(Buffer* buffer, int usage, int mode, uint64_t size, const void* data,
                  uint32_t& uploads, uint32_t& uploadBytes)
{
    // An update without data still reaches the buffer but is not counted as an upload.
    static_cast<Impl*>(buffer)->Update(usage, mode, data, size);
    if (data == nullptr)
        return;
    ++uploads;
    uploadBytes += uint32_t(size);
}

// A write counts the buffer's whole size, whatever the range.
template <class Impl, class Buffer>
void* BeginBufferWrite(Buffer* buffer, uint64_t offset, uint64_t size, uint32_t& uploads,
                       uint32_t& uploadBytes)
{
    ++uploads;
    uploadBytes += uint32_t(buffer->GetBufferSize());
    return static_cast<Impl*>(buffer)->BeginWrite(offset, size);
}

template <class Impl, class Buffer>
void DeleteBuffer(Buffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinking comes before the delete so that the device's list never holds a freed buffer. The
    // cast then makes the delete match the type and memory label that CreateBuffer allocated with.
    buffer->Unlink();
    TAVIX_DELETE(static_cast<Impl*>(buffer), kMemGfxDevice);
}
}  // namespace

IndexBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    return CreateBuffer<IndexBufferMetal>(&GfxDevice::LinkIndexBuffer, *this);
}

void GfxDeviceMetal::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, uint64_t size,
                                       const void* data, uint32_t)
{
    UpdateBuffer<IndexBufferMetal>(buffer, usage, mode, size, data, m_Stats.indexUploads,
                                   m_Stats.indexUploadBytes);
}

void* GfxDeviceMetal::BeginIndexBufferWrite(IndexBuffer* buffer, uint64_t offset, uint64_t size)
{
    return BeginBufferWrite<IndexBufferMetal>(buffer, offset, size, m_Stats.indexUploads,
                                              m_Stats.indexUploadBytes);
}

void GfxDeviceMetal::DeleteIndexBuffer(IndexBuffer* buffer)
{
    DeleteBuffer<IndexBufferMetal>(buffer);
}

VertexBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    return CreateBuffer<VertexBufferMetal>(&GfxDevice::LinkVertexBuffer, *this);
}

void GfxDeviceMetal::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, uint64_t size,
                                        const void* data, uint32_t)
{
    UpdateBuffer<VertexBufferMetal>(buffer, usage, mode, size, data, m_Stats.vertexUploads,
                                    m_Stats.vertexUploadBytes);
}

void* GfxDeviceMetal::BeginVertexBufferWrite(VertexBuffer* buffer, uint64_t offset, uint64_t size)
{
    return BeginBufferWrite<VertexBufferMetal>(buffer, offset, size, m_Stats.vertexUploads,
                                               m_Stats.vertexUploadBytes);
}

void GfxDeviceMetal::DeleteVertexBuffer(VertexBuffer* buffer)
{
    DeleteBuffer<VertexBufferMetal>(buffer);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeAppend,
                                 GenericDynamicVBO::kAppendVertexBytes,
                                 GenericDynamicVBO::kAppendIndexBytes);
}

void GfxDeviceMetal::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    // The name goes straight onto the current Metal buffer and is not stored here, so naming a
    // buffer that has none yet has no effect.
    if (Metal::Buffer* current = static_cast<IndexBufferMetal*>(buffer)->CurrentBuffer())
        current->SetLabel(name != nullptr ? name : "");
}

void GfxDeviceMetal::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    if (Metal::Buffer* current = static_cast<VertexBufferMetal*>(buffer)->CurrentBuffer())
        current->SetLabel(name != nullptr ? name : "");
}

// The final blit.

const char* const FinalBlitMetal::kShaderSource =
    "#include <metal_stdlib>\nusing namespace metal;\nstruct AppData\n{\n    float4 in_pos "
    "[[attribute(0)]];\n};\nstruct VProgOutput\n{\n    float4 out_pos [[position]];\n    float2 "
    "texcoord;\n};\nstruct FShaderOutput\n{\n    half4 frag_data [[color(0)]];\n};\nvertex "
    "VProgOutput vprog(AppData input [[stage_in]])\n{\n    VProgOutput out = { "
    "float4(input.in_pos.xy, 0, 1), input.in_pos.zw };\n    return out;\n}\nconstexpr sampler "
    "blit_tex_sampler(address::clamp_to_edge, filter::linear);\nfragment FShaderOutput "
    "fshader(VProgOutput input [[stage_in]], texture2d<half> tex [[texture(0)]])\n{\n    "
    "FShaderOutput out = { tex.sample(blit_tex_sampler, input.texcoord) };\n    return "
    "out;\n}\n";

// The single instance is built on the first call and shared by all callers, so the target and
// pipeline set by one Prepare remain until the next.
FinalBlitMetal& GetFinalBlitMetal()
{
    static FinalBlitMetal blit;
    return blit;
}

// Works in two parts: the functions, quad and vertex layout are made once, while the pipeline is
// made again when the target's pixel format changes. Call it for each new target before Blit,
// which draws into m_Target. Without a device or target it leaves everything as it was.
void FinalBlitMetal::Prepare(GfxDevice&, const RenderSurfaceMetal* target)
{
    Metal::Device* device = GetMetalState().device.Get();
    if (device == nullptr || target == nullptr)
        return;
    if (!m_Prepared)
    {
        // Set before the work starts, so these objects are attempted once, even if the shader
        // library fails to build.
        m_Prepared = true;
        Metal::Ref<Metal::Error> error;
        Metal::Ref<Metal::Library> library = device->NewLibraryWithSource(kShaderSource, &error);
        if (library)
        {
            m_VertexFunction = library->NewFunctionWithName("vprog");
            m_FragmentFunction = library->NewFunctionWithName("fshader");
        }
        // Each vertex is x, y, u, v, which the vertex function splits into xy and zw. Clip space
        // has y up while texture rows run down, so the top left corner (-1, 1) takes texcoord (0,
        // 0) and the bottom left (-1, -1) takes (0, 1). The indices form the triangles 0-1-2 and
        // 2-3-0, which share a diagonal.
        const float quad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        m_QuadVertices = device->NewBufferWithBytes(quad, sizeof(quad), 0);
        m_QuadIndices = device->NewBufferWithBytes(indices, sizeof(indices), 0);
        m_VertexDescriptor = NewMetalDescriptor<Metal::VertexDescriptor>(kMTLVertexDescriptor);
        if (m_VertexDescriptor)
        {
            Metal::Ref<Metal::VertexAttributeDescriptor> attribute =
                NewMetalDescriptor<Metal::VertexAttributeDescriptor>(kMTLVertexAttributeDescriptor);
            Metal::Ref<Metal::VertexBufferLayoutDescriptor> layout =
                NewMetalDescriptor<Metal::VertexBufferLayoutDescriptor>(
                    kMTLVertexBufferLayoutDescriptor);
            if (attribute && layout)
            {
                // Must agree with the shader and with Blit: attribute 0 is in_pos, a float4 read
                // from buffer index 0, and the stride of 16 bytes is its four floats.
                attribute->format = Metal::kVertexFormatFloat4;
                attribute->offset = 0;
                attribute->bufferIndex = 0;
                layout->stride = 16;
                layout->stepFunction = Metal::kVertexStepFunctionPerVertex;
                layout->stepRate = 1;
                m_VertexDescriptor->attributes[0] = attribute;
                m_VertexDescriptor->layouts[0] = layout;
            }
        }
    }
    Metal::Texture* texture = target->texture.Get();
    // Of the target, the pipeline depends only on the pixel format, so a new texture of the same
    // format just replaces m_Target. On the first call m_Target is null, which leads to the
    // pipeline being built below.
    if (m_Target && texture != nullptr && m_Target->PixelFormat() == texture->PixelFormat())
    {
        m_Target = texture;
        return;
    }
    Metal::Ref<Metal::RenderPipelineDescriptor> d =
        NewMetalDescriptor<Metal::RenderPipelineDescriptor>(kMTLRenderPipelineDescriptor);
    Metal::Ref<Metal::RenderPipelineColorAttachmentDescriptor> color =
        NewMetalDescriptor<Metal::RenderPipelineColorAttachmentDescriptor>(
            kMTLRenderPipelineColorAttachmentDescriptor);
    m_Target = texture;
    if (!d || !color)
        return;
    // A pipeline's attachment formats must match the pass it is used in. Blit's pass has one
    // colour attachment and neither depth nor stencil, so both are marked invalid here.
    d->stencilAttachmentPixelFormat = Metal::kPixelFormatInvalid;
    d->depthAttachmentPixelFormat = Metal::kPixelFormatInvalid;
    d->sampleCount = 1;
    // A target without a texture gives format 0. m_Target is then null as well, so the next
    // Prepare does not take the early return and builds the pipeline again.
    color->pixelFormat = texture != nullptr ? texture->PixelFormat() : 0;
    color->blendingEnabled = false;
    d->colorAttachments[0] = color;
    d->vertexFunction = m_VertexFunction;
    d->fragmentFunction = m_FragmentFunction;
    d->vertexDescriptor = m_VertexDescriptor;
    d->SetLabel("Final Blit");
    Metal::Ref<Metal::Error> error;
    m_Pipeline = device->NewRenderPipelineStateWithDescriptor(*d, &error);
    if (!m_Pipeline && error)
        PrintfConsole("Metal: Error creating pipeline state: %s\n%s\n",
                      error->LocalizedDescription().c_str(),
                      error->LocalizedFailureReason().c_str());
}

// Draws the source texture over the whole of m_Target in a pass of its own, recorded into the
// current command buffer.
void FinalBlitMetal::Blit(GfxDevice&, TextureID source)
{
    MetalState& state = GetMetalState();
    // A command buffer can have only one open encoder at a time, so the shared one is ended before
    // the blit makes its own. Resetting the reference keeps later code from recording into an
    // ended encoder.
    if (state.renderEncoder)
    {
        state.renderEncoder->EndEncoding();
        state.renderEncoder.Reset();
    }
    if (!state.commandBuffer)
        return;
    Metal::Ref<Metal::RenderPassDescriptor> pass =
        NewMetalDescriptor<Metal::RenderPassDescriptor>(kMTLRenderPassDescriptor);
    Metal::Ref<Metal::RenderPassColorAttachmentDescriptor> color =
        NewMetalDescriptor<Metal::RenderPassColorAttachmentDescriptor>(
            kMTLRenderPassColorAttachmentDescriptor);
    if (!pass || !color)
        return;
    color->texture = m_Target;
    // The quad covers every pixel of the target, so the old contents need not be loaded. The
    // result must be stored, or it would be lost when the pass ends.
    color->loadAction = Metal::kLoadActionDontCare;
    color->storeAction = Metal::kStoreActionStore;
    pass->colorAttachments[0] = color;
    Metal::Ref<Metal::RenderCommandEncoder> encoder =
        state.commandBuffer->MakeRenderCommandEncoder(*pass);
    if (!encoder)
        return;
    Metal::Texture* texture = GetTextureMetal(source);
    encoder->SetRenderPipelineState(m_Pipeline.Get());
    // With culling off, the winding of the two triangles does not matter.
    encoder->SetCullMode(Metal::kCullModeNone);
    encoder->SetVertexBuffer(m_QuadVertices.Get(), 0, 0);
    encoder->SetFragmentTexture(texture, 0);
    encoder->DrawIndexedPrimitives(Metal::kPrimitiveTypeTriangle, 6, Metal::kIndexTypeUInt16,
                                   m_QuadIndices.Get(), 0);
    // This encoder is local and never placed in the shared state, so it has to be ended here;
    // otherwise no further encoder could be opened on the command buffer.
    encoder->EndEncoding();
}
