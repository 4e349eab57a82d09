/*
 * Keeps the process-wide device pointers and the default bodies that devices share: built-in
 * shader values, cached state, statistics, buffers made on demand and asynchronous vertex jobs.
 * Callers reach a device through the current pointer, and the shared bodies call back into the
 * device's own virtual operations to create, lock, fill and draw buffers. Each vertex job ties a
 * fence handle to a slot of the job table, and a slot is finished by syncing its job and then
 * closing the buffer write. Releasing buffers also goes through virtual calls, so it has to happen
 * before the derived part of a device is gone.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeDrawer.h"
#include "Runtime/GfxDevice/NativePluginList.h"
#include "Runtime/GfxDevice/ShaderPropertyCalls.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/ObjectModel/IVRDevice.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
GfxDevice* g_CurrentDevice = nullptr;
GfxDevice* g_RealDevice = nullptr;
std::thread::id g_RenderThread;

// The counters belong to the process and not to a device, so two devices that use the base bodies
// draw different numbers. Being atomic, they can be asked from several threads at once.
std::atomic<uint32_t> g_TextureIDCounter{0};
std::atomic<uint32_t> g_ComputeBufferIDCounter{0};

const char* const kNoRecordingMessage = "GfxDevice does not support recording";

// Adapts the job queue's untyped callback to the typed vertex job; data is the array element that
// ExecuteAsync passed to ScheduleJob after setting its function.
void RunAsyncVertexJob(void* data)
{
    auto* job = static_cast<GfxAsyncVertexJob*>(data);
    job->function(job);
}

// Doubles from 1 until value is reached: 0 and 1 give 1, 5 gives 8 and 8 stays 8. The value must
// not exceed 2^63, the largest power of two a uint64_t holds.
uint64_t NextPowerOfTwo(uint64_t value)
{
    uint64_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}
}  // namespace

// Process-wide device pointers.

GfxDevice& GetGfxDevice()
{
    TAVIX_ASSERT(g_CurrentDevice != nullptr);
    return *g_CurrentDevice;
}

GfxDevice& GetGfxDeviceUnchecked()
{
    return GetGfxDevice();
}

bool IsGfxDevice()
{
    return g_CurrentDevice != nullptr;
}

GfxDevice* GetGfxDevicePtr()
{
    return g_CurrentDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    g_CurrentDevice = device;
}

GfxDevice& GetRealGfxDevice()
{
    // Without a separate real device the current one plays both parts, and the assertion in
    // GetGfxDevice then applies here too.
    return g_RealDevice != nullptr ? *g_RealDevice : GetGfxDevice();
}

GfxDevice& GetRealGfxDeviceCopy()
{
    return GetRealGfxDevice();
}

void SetRealGfxDevice(GfxDevice* device)
{
    g_RealDevice = device;
    // The calling thread is recorded as the render thread, so call this on that thread, or call
    // SetRenderThread there afterwards.
    SetRenderThread();
}

void SetRenderThread()
{
    g_RenderThread = std::this_thread::get_id();
}

void DestroyRealGfxDevice()
{
    if (g_RealDevice == nullptr)
        return;
    // The pointer is cleared after the delete, so code run by the device's destructor can still
    // reach it through GetRealGfxDevice. The current pointer is left alone; a caller that set it
    // to the same device has to change it too.
    TAVIX_DELETE(g_RealDevice, kMemGfxDevice);
    g_RealDevice = nullptr;
}

// Construction and destruction.

GfxDevice::GfxDevice() : m_AsyncJobs(kMemGfxDevice), m_CPUFences(kMemGfxDevice)
{
    // Atomic, so devices constructed on different threads still get different serials.
    static std::atomic<uint32_t> s_LastInstanceSerial{0};
    m_InstanceSerial = ++s_LastInstanceSerial;
    std::memset(m_BuiltinVectors, 0, sizeof(m_BuiltinVectors));
    // After the memset a light position would have no direction at all; x = 1 with w = 0 gives a
    // unit direction, in the form WriteLightParams uses for a directional light.
    for (int i = 0; i < kMaxSupportedVertexLights; ++i)
        m_BuiltinVectors[kShaderVecLightPosition0 + i].x = 1.0f;
    std::memset(m_BuiltinMatrices, 0, sizeof(m_BuiltinMatrices));
    g_ShaderPropertyCalls.Filled().makeTextureSlots(m_BuiltinTextures, kBuiltinTextureCount);
    for (const PerDrawMatrixSlot*& slots : m_StagePerDrawMatrices)
        slots = m_DefaultPerDrawMatrices;
    m_Immediate = TAVIX_NEW(ImmediateModeDrawer, kMemGfxDevice)();
    m_Immediate->useDynamicVBO = gGraphicsCaps.immediateUsesDynamicVBO;
    m_ImmediateChannels.Bind(kShaderChannelVertex, kVertexInputPosition);
    m_ImmediateChannels.Bind(kShaderChannelNormal, kVertexInputNormal);
    m_ImmediateChannels.Bind(kShaderChannelColor, kVertexInputColor);
    for (int set = 0; set < 4; ++set)
        m_ImmediateChannels.Bind(kShaderChannelTexCoord0 + set, kVertexInputTexCoord0 + set);
    ResetImmediateVertex();
}

GfxDevice::~GfxDevice()
{
    // The derived part is already destroyed here, so virtual calls reach the base bodies, in which
    // deleting a buffer does nothing. A device that released its resources itself left null
    // pointers, and this second pass finds nothing to free.
    ReleaseBaseResources();
    // The device's own buffer lists only hold what a device failed to delete.
    m_IndexBufferList.Unlink();
    // Taking a head out of its ring leaves any surviving buffers linked only to each other, so a
    // later Unlink on one of them does not write into the destroyed device.
    m_VertexBufferList.Unlink();
    g_ShaderPropertyCalls.Filled().destroyTextureSlots(m_BuiltinTextures, kBuiltinTextureCount);
}

void GfxDevice::ReleaseBaseResources()
{
    // Jobs come first: they may still be writing into locked buffer memory, and closing those
    // writes needs the device's overrides.
    CompleteAllAsyncJobs();
    if (m_Immediate != nullptr)
    {
        // The drawer holds the pointers to these buffers, so they are deleted before it is.
        DeleteVertexBuffer(m_Immediate->vertexBuffer);
        DeleteIndexBuffer(m_Immediate->quadIndexBuffer);
        TAVIX_DELETE(m_Immediate, kMemGfxDevice);
        m_Immediate = nullptr;
    }
    if (m_CustomIndexBuffer != nullptr)
        DeleteIndexBuffer(m_CustomIndexBuffer);
    m_CustomIndexBuffer = nullptr;
    for (VertexBuffer*& stream : m_DefaultVertexStreams)
    {
        if (stream != nullptr)
            DeleteVertexBuffer(stream);
        stream = nullptr;
    }
    ReleaseDynamicVBO();
}

// State.

// The VR device's hooks, when there is a VR device.
void GfxDevice::VRDeviceHookA(int value)
{
    if (IVRDevice* device = GetIVRDevice())
        device->GfxDeviceHookA(value);
}

void GfxDevice::VRDeviceHookB(int value)
{
    if (IVRDevice* device = GetIVRDevice())
        device->GfxDeviceHookB(value);
}

void GfxDevice::VRDeviceHookC(int value)
{
    if (IVRDevice* device = GetIVRDevice())
        device->GfxDeviceHookC(value);
}

void GfxDevice::InvalidateState()
{
    // The cache is put at values outside ordinary settings, such as fog mode -1 and negative
    // colours, so it no longer claims to know what the GPU has set.
    m_UserBackfaceMode = false;
    m_ForceCullMode = kCullUnknown;
    m_FogParams.mode = -1;
    for (float& c : m_FogParams.color)
        c = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
    ResetImmediateVertex();
}

void GfxDevice::BeginPluginRendering()
{
    // A plug-in may change GPU state without the device knowing, so the cached state is dropped
    // both before and after its rendering.
    InvalidateState();
}

void GfxDevice::EndPluginRendering()
{
    InvalidateState();
}

void GfxDevice::SetDeviceOption(int option)
{
    m_DeviceOption = option;
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // The negations below toggle signs, so a repeated call with the same value has to stop here or
    // it would undo the flip.
    if (enable == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = enable;
    m_BuiltinVectors[kShaderVecProjectionParams].x = enable ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinMatrices[kShaderMatProj];
    // Elements are stored by column, so 5 and 13 are the y-row entries of columns 1 and 3.
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, float)
{
    ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordSetMaterial(const ColorRGBA&, const ColorRGBA&, const ColorRGBA&,
                                  const ColorRGBA&, float)
{
    ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordSetColor(const ColorRGBA&)
{
    ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordEnableFog(const GfxFogParams&)
{
    ErrorString(kNoRecordingMessage);
}

void GfxDevice::SetStencilRefBits(int bits)
{
    m_StencilRefBits = bits;
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

// Transforms and built-in values.

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // Passing false as well as true keeps the flag of the previous object from staying on.
    SetOddNegativeScale((transformType & kOddNegativeScaleTransform) != 0);
}

void GfxDevice::SetLODFade(float fade)
{
    // Rounds the fade down to sixteenths: 0.3 gives floor(4.8) = 4 steps, so 0.25. A fade of 1
    // would give 16 steps and is held at 15/16 = 0.9375, so the second value stays below 1.
    float steps = std::floor(fade * 16.0f);
    float quantized = steps > 15.0f ? 0.9375f : steps / 16.0f;
    m_BuiltinVectors[kShaderVecLODFade] = Vector4f(fade, quantized, 0.0f, 0.0f);
}

void GfxDevice::SetLightmapScaleOffset(const Vector4f& scaleOffset)
{
    m_BuiltinVectors[kShaderVecLightmapST] = scaleOffset;
    // The same transform in matrix form, scale on the diagonal and offset in the last column. With
    // (0.5, 0.5, 0.25, 0) a u of 1 becomes 1 * 0.5 + 0.25 = 0.75.
    Matrix4x4f& matrix = m_BuiltinMatrices[kShaderMatLightmap];
    matrix.SetIdentity();
    matrix[0] = scaleOffset.x;
    matrix[5] = scaleOffset.y;
    matrix[12] = scaleOffset.z;
    matrix[13] = scaleOffset.w;
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLConventions,
                                                bool invertY)
{
    // The incoming matrix is taken to follow the OpenGL conventions already, so it stays as it is,
    // whatever invertY says.
    if (usesOpenGLConventions)
        return;
    if (invertY)
    {
        for (int column = 0; column < 4; ++column)
            matrix[column * 4 + 1] = -matrix[column * 4 + 1];
    }
    // Clip depth -1..1 becomes 0..1.
    for (int column = 0; column < 4; ++column)
    {
        // The new z is (z + w) / 2: a point at z = -w lands on 0, and one at z = w stays at w,
        // which is depth 1 after the divide.
        float z = matrix[column * 4 + 2];
        float w = matrix[column * 4 + 3];
        matrix[column * 4 + 2] = 0.5f * z + 0.5f * w;
    }
}

void GfxDevice::WriteLightParams(int light, const GfxVertexLight& data)
{
    TAVIX_ASSERT(light >= 0 && light < kMaxSupportedVertexLights);
    // Positions and directions are stored in view space, so the view matrix has to be set before
    // the light. A later change of the view does not update what is written here.
    const Matrix4x4f& view = GetViewMatrix();
    m_BuiltinVectors[kShaderVecLightColor0 + light] =
        Vector4f(data.color[0], data.color[1], data.color[2], data.color[3]);

    Vector3f position(data.position[0], data.position[1], data.position[2]);
    Vector4f& positionValue = m_BuiltinVectors[kShaderVecLightPosition0 + light];
    if (data.type == kLightDirectional)
    {
        // For a directional light the position field holds the direction. Negated it points
        // towards the light, and w = 0 tells it from a light with a place, which gets w = 1.
        Vector3f direction = view.MultiplyVector3(position);
        positionValue = Vector4f(-direction.x, -direction.y, -direction.z, 0.0f);
    }
    else
    {
        Vector3f viewPosition = view.MultiplyPoint3(position);
        positionValue = Vector4f(viewPosition.x, viewPosition.y, viewPosition.z, 1.0f);
    }

    Vector4f& spotValue = m_BuiltinVectors[kShaderVecSpotDirection0 + light];
    // The test is on the angle and not on the type, so a light of any type with angle 0 gets the
    // fixed z axis.
    if (data.spotAngle > 0.0f)
    {
        Vector3f spot = view.MultiplyVector3(
            Vector3f(data.spotDirection[0], data.spotDirection[1], data.spotDirection[2]));
        spotValue = Vector4f(-spot.x, -spot.y, -spot.z, 0.0f);
    }
    else
    {
        spotValue = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    }

    float rangeSquared = data.range * data.range;
    Vector4f& attenuation = m_BuiltinVectors[kShaderVecLightAtten0 + light];
    if (data.type == kLightSpot)
    {
        float radians = data.spotAngle * (3.14159265358979f / 180.0f);
        // A 60 degree spot gives cos 30 = 0.866 and cos 15 = 0.966, so the second value is 1 /
        // 0.0999, about 10. Multiplying a cosine's excess over cosHalf by it gives 0 at the cone's
        // edge and 1 at half the edge's angle. Angle 0 makes both cosines 1, hence the test before
        // the division.
        float cosHalf = std::cos(radians * 0.5f);
        float cosQuarter = std::cos(radians * 0.25f);
        float difference = cosQuarter - cosHalf;
        attenuation = Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f,
                               data.quadAtten, rangeSquared);
    }
    else
    {
        attenuation = Vector4f(-1.0f, 1.0f, data.quadAtten, rangeSquared);
    }
}

// Programs and shared objects.

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    TAVIX_DELETE(program, kMemGfxDevice);
}

void GfxDevice::ReleaseSharedData(const ThreadSharedObject* object)
{
    object->Release(kMemVertexData);  // mesh data, made with that label
}

void GfxDevice::ReleaseSharedTextureData(const ThreadSharedObject* object)
{
    object->Release(kMemTexture);
}

// Render targets and textures.

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface()
{
    return m_BackBufferColor;
}

RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface()
{
    return m_BackBufferDepth;
}

void GfxDevice::SetBackBufferColorSurface(RenderSurfaceHandle surface)
{
    m_BackBufferColor = surface;
}

void GfxDevice::SetBackBufferDepthSurface(RenderSurfaceHandle surface)
{
    m_BackBufferDepth = surface;
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height)
{
    return gGraphicsCaps.maxRenderTargetSize >= width &&
           gGraphicsCaps.maxRenderTargetSize >= height;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add answers the old count, so the added 1 makes the first ID 1 and not 0.
    return g_TextureIDCounter.fetch_add(1) + 1;
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return g_ComputeBufferIDCounter.fetch_add(1) + 1;
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    TextureIdMap::Insert(texture, nativeTexture);
}

void GfxDevice::DeleteTexture(TextureID texture)
{
    TextureIdMap::Erase(texture);
}

uint32_t GfxDevice::GetNativeTextureID(TextureID texture)
{
    // Narrowed to 32 bits, which suits native textures named by integers, not those known by a
    // pointer.
    return static_cast<uint32_t>(TextureIdMap::Find(texture));
}

SparseTextureInfo GfxDevice::CreateSparseTexture(TextureID, int, int, int, int, int)
{
    return SparseTextureInfo();
}

// Frames.

void GfxDevice::PresentFrame()
{
    PresentToScreen();
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

int GfxDevice::GetDefaultRTFormat()
{
    return 0;
}

int GfxDevice::GetDefaultHDRRTFormat()
{
    return 2;
}

void GfxDevice::IssuePluginEvent(int eventID)
{
    IssuePluginEventToPlugins(eventID);
}

// Statistics.

void GfxDevice::ResetFrameStats()
{
    m_Stats.Reset();
}

void GfxDevice::BeginStatsTiming()
{
    m_Stats.BeginTiming();
}

void GfxDevice::EndStatsTiming()
{
    m_Stats.EndTiming();
}

void GfxDevice::SaveDrawStats()
{
    // RestoreDrawStats makes the same two copies the other way, so work drawn between the two
    // calls does not stay in the frame's figures. There is one saved set, so a nested save
    // overwrites the outer one.
    m_SavedStats.CopyFrom(m_Stats);
    m_SavedStats.CopyFrameTimesFrom(m_Stats);
}

void GfxDevice::RestoreDrawStats()
{
    m_Stats.CopyFrom(m_SavedStats);
    m_Stats.CopyFrameTimesFrom(m_SavedStats);
}

// Counts one static batch and what went into it; AddBatchStats2 does the same for dynamic batches,
// which the names do not show.
void GfxDevice::AddBatchStats(uint32_t primitives, uint32_t vertices, uint32_t objects)
{
    ++m_Stats.staticBatches;
    m_Stats.staticBatchedObjects += objects;
    m_Stats.staticBatchedPrimitives += primitives;
    m_Stats.staticBatchedVertices += vertices;
}

void GfxDevice::AddBatchStats2(uint32_t primitives, uint32_t vertices, uint32_t objects)
{
    ++m_Stats.dynamicBatches;
    m_Stats.dynamicBatchedObjects += objects;
    m_Stats.dynamicBatchedPrimitives += primitives;
    m_Stats.dynamicBatchedVertices += vertices;
}

void GfxDevice::AddSetPassCall()
{
    ++m_Stats.setPassCalls;
}

// Buffers the base keeps.

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Made on first use, since the base constructor cannot reach the device's CreateDynamicVBO.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    TAVIX_ASSERT(m_DynamicVBO != nullptr);
    return *m_DynamicVBO;
}

void GfxDevice::ReleaseDynamicVBO()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
}

IndexBuffer* GfxDevice::GetCustomIndexBuffer(uint64_t size)
{
    if (m_CustomIndexBuffer == nullptr)
        m_CustomIndexBuffer = CreateIndexBuffer();
    if (m_CustomIndexBuffer == nullptr)
        return nullptr;
    // Rounding up makes growth rare: 3000 bytes ask for 4096, and later requests up to 4096 reuse
    // the buffer. Size 0 asks for 1 byte.
    uint64_t wanted = NextPowerOfTwo(size);
    if (m_CustomIndexBuffer->GetBufferSize() < wanted)
        UpdateIndexBuffer(m_CustomIndexBuffer, kGfxBufferDynamic, kGfxBufferModeDynamic, wanted,
                          nullptr, 0);
    // The update returns nothing, so its success is read from the size recorded in the buffer.
    TAVIX_FAIL_IF(
        m_CustomIndexBuffer->GetBufferSize() < wanted,
        FormatString("Could not create custom index buffer of size %ld", static_cast<long>(wanted))
            .c_str(),
        nullptr);
    return m_CustomIndexBuffer;
}

void GfxDevice::DrawCustomIndexed(const uint16_t* indices, uint32_t indexCount,
                                  const VertexStreamSource* streams, int streamCount,
                                  uint32_t firstVertex, uint32_t vertexCount,
                                  VertexDeclaration* declaration)
{
    uint64_t bytes = uint64_t(indexCount) * sizeof(uint16_t);
    IndexBuffer* buffer = GetCustomIndexBuffer(bytes);
    if (buffer == nullptr)
        return;
    // Writing starts at offset 0 every time, so each call replaces the indices of the one before.
    void* destination = BeginIndexBufferWrite(buffer, 0, bytes);
    TAVIX_FAIL_IF(destination == nullptr, "Failed to lock custom index buffer");
    std::memcpy(destination, indices, bytes);
    EndIndexBufferWrite(buffer, bytes);

    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.indexCount = indexCount;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    DrawBuffers(buffer, streams, streamCount, &range, 1, declaration, nullptr);
}

VertexBuffer* GfxDevice::GetDefaultVertexStream(int stream, uint32_t vertexCount)
{
    TAVIX_ASSERT(stream == 0 || stream == 1);
    VertexBuffer*& buffer = m_DefaultVertexStreams[stream];
    if (buffer == nullptr)
        buffer = CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;
    uint64_t count = vertexCount > 0 ? vertexCount : 1;
    // For 100 vertices 800 bytes are needed; a smaller buffer is refilled with 128 elements, 1024
    // bytes, and then serves up to 128 vertices. All elements are alike, so a buffer that is large
    // enough needs no new upload.
    if (buffer->GetBufferSize() < 8 * count)
    {
        count = NextPowerOfTwo(count);
        dynamic_array<uint32_t> data(size_t(count * 2), kMemTempAlloc);
        uint32_t first = stream == 1 ? 255u : 0u;
        uint32_t second = stream == 1 ? 0x00FF0000u : 0xFFFFFFFFu;
        for (uint64_t i = 0; i < count; ++i)
        {
            data[i * 2] = first;
            data[i * 2 + 1] = second;
        }
        UpdateVertexBuffer(buffer, kGfxBufferStatic, kGfxBufferModeDynamic, 8 * count, data.data(),
                           0);
    }
    return buffer;
}

void GfxDevice::WriteSpriteVertices(void* vertexOut, uint16_t* indexOut, uint32_t channelMask,
                                    const Matrix4x4f& matrix, const void* vertices,
                                    uint32_t vertexCount, const uint16_t* indices,
                                    uint32_t indexCount, uint32_t color, uint32_t baseVertex)
{
    bool normals = (channelMask & (1u << kShaderChannelNormal)) != 0;
    // Tangents are written only along with normals; a mask with the tangent bit alone gives
    // neither.
    bool tangents = normals && (channelMask & (1u << kShaderChannelTangent)) != 0;
    TransformPointsWithOptionalNormals(
        static_cast<uint8_t*>(vertexOut), matrix, size_t(vertexCount) * kSpriteVertexSize,
        static_cast<const uint8_t*>(vertices), color, normals, tangents);
    // With base 0 the indices are right as they stand and go over in one block. The count test
    // keeps memcpy from being called for an empty list, whose pointers may be null.
    if (baseVertex == 0)
    {
        if (indexCount != 0)
            std::memcpy(indexOut, indices, size_t(indexCount) * sizeof(uint16_t));
        return;
    }
    // The sum is cut to 16 bits, so baseVertex plus the largest index has to stay within 65535.
    // Index 5 with base 100 becomes 105.
    for (uint32_t i = 0; i < indexCount; ++i)
        indexOut[i] = uint16_t(indices[i] + baseVertex);
}

// Asynchronous vertex jobs and CPU fences.

uint32_t GfxDevice::InsertCPUFence()
{
    // Pending jobs are finished first, so a new handle that reuses a slot index does not meet an
    // older job there.
    CompleteAllAsyncJobs();
    return m_CPUFences.Allocate();
}

void GfxDevice::CompleteAllAsyncJobs()
{
    for (uint32_t slot = 0; slot < m_AsyncJobs.size(); ++slot)
        CompleteAsyncJob(slot);
}

void GfxDevice::ExecuteAsync(GfxAsyncVertexJobFunc function, GfxAsyncVertexJob* jobs, int count)
{
    enum
    {
        kInitialSlots = 128
    };
    if (m_AsyncJobs.capacity() < kInitialSlots)
        m_AsyncJobs.reserve(kInitialSlots);
    for (int i = 0; i < count; ++i)
    {
        // The job gets a pointer to this very element, so the caller's array has to stay alive and
        // in place until the fence has been waited on.
        GfxAsyncVertexJob& job = jobs[i];
        uint32_t slot = HandlePool::GetIndex(job.fence);
        if (slot >= m_AsyncJobs.size())
            m_AsyncJobs.resize_initialized(slot + 1, AsyncJobSlot{nullptr, 0, JobFence()});
        CompleteAsyncJob(slot);  // a slot holds one job at a time
        // Taken after the resize, which may move the table and leave an earlier reference
        // dangling.
        AsyncJobSlot& entry = m_AsyncJobs[slot];
        job.function = function;
        job.vertices = BeginVertexBufferWrite(job.buffer, job.offset, job.size);
        entry.buffer = job.buffer;
        entry.size = job.size;
        ScheduleJob(entry.fence, &RunAsyncVertexJob, &job);
    }
}

void GfxDevice::WaitOnCPUFence(uint32_t fence)
{
    // A fence that was already waited on is no longer valid, and a second wait returns at once.
    if (!m_CPUFences.IsValid(fence))
        return;
    m_CPUFences.Free(fence);
    CompleteAsyncJob(HandlePool::GetIndex(fence));
}

void GfxDevice::CompleteAsyncJob(uint32_t slot)
{
    // A fence that was never given a job may have an index beyond the table.
    if (slot >= m_AsyncJobs.size())
        return;
    AsyncJobSlot& entry = m_AsyncJobs[slot];
    // The job has to end before the write is closed, because it fills memory through the locked
    // pointer. Clearing the slot last makes a repeated call do nothing.
    if (!entry.fence.IsEmpty())
        SyncJobFence(entry.fence);
    if (entry.buffer != nullptr)
        EndVertexBufferWrite(entry.buffer, entry.size);
    entry = AsyncJobSlot{nullptr, 0, JobFence()};
}
