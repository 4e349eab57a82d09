/*
 * Turns two operation lists into virtual methods and declares, beside them, the state the base
 * class keeps for each device. Drawing code calls the operations and reads shared values through
 * plain accessors, while base bodies call the device's operations in turn, above all those for
 * buffers. Devices link the buffers they create into two rings, which can be walked to reach them
 * all, and unlink a buffer before deleting it. Asynchronous vertex work goes through
 * InsertCPUFence, ExecuteAsync and WaitOnCPUFence, in that order.
 */
#pragma once
// GfxDevice: the one road to the GPU. Every renderer calls the current device
// (GetGfxDevice) through the fixed table of operations below; the base class
// holds the state every device shares and the default bodies. A device derives
// from GfxThreadableDevice and fills in the pure operations.
//
// The table is written once, as lists of
//   X(body, result, name, (parameters), (arguments))
// where body is PURE (each device implements it), BASE (shared body in the
// GfxDevice sources) or NONE (does nothing and answers 0, null or false). The
// class declarations and the recording device are made from the lists.

#include <cstdint>
#include <type_traits>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/HandlePool.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/ComputeShaderData.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Only pointers and references to these types appear here, so declaring them is enough; code that
// looks inside one needs its full definition.
class GfxComputeProgram;
class GpuProgram;
class GpuProgramParameters;
class ImageReference;
class TextureCombiners;
class ThreadSharedObject;
class VertexDeclaration;
struct ComputeResourceBindings;
struct GpuProgramCreateOutput;
struct GPUSkinningInfo;
struct ShaderGlobalState;
struct TextureCombinerBinding;
struct TextureCombinerDesc;
namespace Shadron
{
class PropertySheet;
class SubProgram;
class TexEnv;
}  // namespace Shadron

// One asynchronous vertex-filling job (GfxDevice::ExecuteAsync). The device
// locks size bytes of the buffer at offset and hands the job the write pointer.
struct GfxAsyncVertexJob
{
    // The caller fills this in before ExecuteAsync. Jobs meant to run at the same time need
    // different fences, because a slot still in use is finished before the next job enters it.
    uint32_t fence = 0;  // from InsertCPUFence; the low 24 bits name the slot
    // Has to stay alive until the fence has been waited on, since the write is closed through this
    // pointer only then.
    VertexBuffer* buffer = nullptr;
    uint64_t offset = 0;
    // Also reported as the number of bytes written when the write is closed, whatever amount the
    // job really filled.
    uint64_t size = 0;
    void* vertices = nullptr;  // set by the device
    // Not touched by the device; the job function receives the whole struct and can find its own
    // data here.
    void* userData = nullptr;
    void (*function)(GfxAsyncVertexJob* job) = nullptr;  // set by the device
};
using GfxAsyncVertexJobFunc = void (*)(GfxAsyncVertexJob* job);

enum ImmediateShapeType : int32_t
{
    kImmediateShapeCube = 0,
    kImmediateShapeDodecahedron = 1,
};

enum
{
    // Also the length of each run of light slots in the built-in vectors: WriteLightParams adds
    // the light's number, 0 to 7, to the first slot of a run.
    kMaxSupportedVertexLights = 8,
};

struct ImmediateModeDrawer;

// The answer of a NONE operation: a value-initialised T, so 0, false or null, and nothing for
// void. T must not be a reference, which would refer to a temporary; the operations that return
// references are PURE.
template <typename T>
inline T GfxDefaultResult()
{
    // Decided at compile time, so for void the return statement is discarded and the function
    // simply ends.
    if constexpr (!std::is_void_v<T>)
        return T{};
}
// Takes any number of arguments by reference and ignores them. This keeps unused-parameter
// warnings away without copying anything, works for types that are only declared, and accepts an
// empty list.
template <typename... T>
inline void GfxUnused(const T&...)
{
}

// clang-format off
#define GFX_DEVICE_OPERATIONS(X) \
    /* State, plug-ins and state objects */ \
    X(BASE, void, InvalidateState, (), ()) \
    X(BASE, void, BeginPluginRendering, (), ()) \
    X(BASE, void, EndPluginRendering, (), ()) \
    X(NONE, int, GetGraphicsAPILevel, (), ()) \
    X(BASE, void, SetDeviceOption, (int option), (option)) \
    X(PURE, void, Clear, (uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil), (clearFlags, color, depth, stencil)) \
    X(BASE, void, SetInvertProjectionMatrix, (bool enable), (enable)) \
    X(NONE, void, InsertBlendBarrier, (), ()) \
    X(PURE, const DeviceBlendState*, CreateBlendState, (const GfxBlendState& state), (state)) \
    X(PURE, const DeviceDepthState*, CreateDepthState, (const GfxDepthState& state), (state)) \
    X(PURE, const DeviceStencilState*, CreateStencilState, (const GfxStencilState& state), (state)) \
    X(PURE, const DeviceRasterState*, CreateRasterState, (const GfxRasterState& state), (state)) \
    X(BASE, void, RecordSetBlendState, (const DeviceBlendState* state, float alphaRef), (state, alphaRef)) \
    X(PURE, void, SetBlendState, (const DeviceBlendState* state, float alphaRef), (state, alphaRef)) \
    X(PURE, void, SetRasterState, (const DeviceRasterState* state), (state)) \
    X(PURE, void, SetDepthState, (const DeviceDepthState* state), (state)) \
    X(PURE, void, SetStencilState, (const DeviceStencilState* state, int stencilRef), (state, stencilRef)) \
    X(BASE, void, SetStencilRefBits, (int bits), (bits)) \
    X(PURE, void, SetRenderFlag, (bool enable), (enable)) \
    X(PURE, bool, GetRenderFlag, (), ()) \
    X(PURE, void, SetUserBackfaceMode, (bool enable), (enable)) \
    X(PURE, void, SetForceCullMode, (CullMode cullMode), (cullMode)) \
    X(PURE, void, SetWireframe, (bool wire), (wire)) \
    X(PURE, bool, GetWireframe, (), ()) \
    /* Transforms */ \
    X(BASE, void, SetWorldMatrixAndType, (const Matrix4x4f& matrix, int transformType), (matrix, transformType)) \
    X(PURE, void, SetWorldMatrix, (const Matrix4x4f& matrix), (matrix)) \
    X(PURE, void, SetViewMatrix, (const Matrix4x4f& matrix), (matrix)) \
    X(PURE, void, SetProjectionMatrix, (const Matrix4x4f& matrix), (matrix)) \
    X(PURE, const Matrix4x4f&, GetWorldViewMatrix, (), ()) \
    X(PURE, const Matrix4x4f&, GetWorldMatrix, (), ()) \
    X(PURE, const Matrix4x4f&, GetViewMatrix, (), ()) \
    X(PURE, const Matrix4x4f&, GetProjectionMatrix, (), ()) \
    X(PURE, const Matrix4x4f&, GetDeviceProjectionMatrix, (), ()) \
    X(BASE, void, SetLODFade, (float fade), (fade)) \
    X(BASE, void, SetLightmapScaleOffset, (const Vector4f& scaleOffset), (scaleOffset)) \
    X(PURE, void, SetOddNegativeScale, (bool oddNegativeScale), (oddNegativeScale)) \
    /* Fixed-function state */ \
    X(NONE, void, SetLighting, (bool on, bool separateSpecular, int colorMaterial), (on, separateSpecular, colorMaterial)) \
    X(BASE, void, RecordSetMaterial, (const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& specular, const ColorRGBA& emissive, float shininess), (ambient, diffuse, specular, emissive, shininess)) \
    X(NONE, void, SetMaterial, (const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& specular, const ColorRGBA& emissive, float shininess), (ambient, diffuse, specular, emissive, shininess)) \
    X(BASE, void, RecordSetColor, (const ColorRGBA& color), (color)) \
    X(NONE, void, SetColor, (const ColorRGBA& color), (color)) \
    X(BASE, void, RecordEnableFog, (const GfxFogParams& fog), (fog)) \
    X(NONE, void, EnableFog, (const GfxFogParams& fog), (fog)) \
    X(NONE, void, DisableFog, (), ()) \
    X(PURE, void, SetViewport, (const RectInt& rect), (rect)) \
    X(PURE, RectInt, GetViewport, (), ()) \
    X(PURE, void, SetScissorRect, (const RectInt& rect), (rect)) \
    X(PURE, void, DisableScissor, (), ()) \
    X(PURE, bool, IsScissorEnabled, (), ()) \
    X(PURE, RectInt, GetScissorRect, (), ()) \
    /* Texture combiners, textures and programs */ \
    X(PURE, TextureCombiners*, CreateTextureCombiners, (int count, const TextureCombinerDesc* combiners, const Shadron::PropertySheet* props, bool hasVertexColorOrLighting, bool usesAddSpecular), (count, combiners, props, hasVertexColorOrLighting, usesAddSpecular)) \
    X(PURE, void, DeleteTextureCombiners, (TextureCombiners*& combiners), (combiners)) \
    X(NONE, void, SetTextureCombiners, (TextureCombiners* combiners, const Shadron::PropertySheet* props, const ShaderGlobalState* context), (combiners, props, context)) \
    X(PURE, void, SetTexture, (int stage, int unit, int samplerUnit, TextureID texture, int dimension, float mipBias), (stage, unit, samplerUnit, texture, dimension, mipBias)) \
    X(PURE, void, SetTextureParams, (TextureID texture, int dimension, const TextureSamplingSettings& settings), (texture, dimension, settings)) \
    X(PURE, void, SetShaders, (const GfxShaderPassState& pass), (pass)) \
    X(BASE, GpuProgram*, CreateGpuProgram, (const char* source, GpuProgramCreateOutput& output), (source, output)) \
    X(PURE, void, SetShadersMainThread, (Shadron::SubProgram* const* programs, const GpuProgramParameters* const* params), (programs, params)) \
    X(PURE, bool, IsShaderActive, (int stage), (stage)) \
    X(PURE, void, DestroySubProgram, (Shadron::SubProgram* subProgram), (subProgram)) \
    X(BASE, void, DestroyGpuProgram, (GpuProgram* program), (program)) \
    X(NONE, void, RegisterConstantBuffer, (int nameID, int size), (nameID, size)) \
    X(PURE, void, DisableLights, (int startLight), (startLight)) \
    X(PURE, void, SetLight, (int light, const GfxVertexLight& data), (light, data)) \
    X(PURE, void, SetAmbient, (const ColorRGBA& ambient), (ambient)) \
    /* Buffers and draws */ \
    X(NONE, IndexBuffer*, CreateIndexBuffer, (), ()) \
    X(NONE, void, UpdateIndexBuffer, (IndexBuffer* buffer, int usage, int mode, uint64_t size, const void* data, uint32_t flags), (buffer, usage, mode, size, data, flags)) \
    X(NONE, void*, BeginIndexBufferWrite, (IndexBuffer* buffer, uint64_t offset, uint64_t size), (buffer, offset, size)) \
    X(NONE, void, EndIndexBufferWrite, (IndexBuffer* buffer, uint64_t bytesWritten), (buffer, bytesWritten)) \
    X(NONE, void, DeleteIndexBuffer, (IndexBuffer* buffer), (buffer)) \
    X(NONE, VertexBuffer*, CreateVertexBuffer, (), ()) \
    X(NONE, void, UpdateVertexBuffer, (VertexBuffer* buffer, int usage, int mode, uint64_t size, const void* data, uint32_t flags), (buffer, usage, mode, size, data, flags)) \
    X(NONE, void*, BeginVertexBufferWrite, (VertexBuffer* buffer, uint64_t offset, uint64_t size), (buffer, offset, size)) \
    X(NONE, void, EndVertexBufferWrite, (VertexBuffer* buffer, uint64_t bytesWritten), (buffer, bytesWritten)) \
    X(NONE, void, DeleteVertexBuffer, (VertexBuffer* buffer), (buffer)) \
    X(NONE, VertexDeclaration*, GetVertexDeclaration, (const VertexChannelsLayout& layout), (layout)) \
    X(NONE, void, DrawBuffers, (IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, const ChannelAssigns* channels), (indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels)) \
    X(BASE, void, DrawCustomIndexed, (const uint16_t* indices, uint32_t indexCount, const VertexStreamSource* streams, int streamCount, uint32_t firstVertex, uint32_t vertexCount, VertexDeclaration* declaration), (indices, indexCount, streams, streamCount, firstVertex, vertexCount, declaration)) \
    X(BASE, void, ExecuteAsync, (GfxAsyncVertexJobFunc function, GfxAsyncVertexJob* jobs, int count), (function, jobs, count)) \
    X(BASE, void, WaitOnCPUFence, (uint32_t fence), (fence)) \
    X(BASE, uint32_t, InsertCPUFence, (), ()) \
    X(BASE, void, AddBatchStats, (uint32_t primitives, uint32_t vertices, uint32_t objects), (primitives, vertices, objects)) \
    X(BASE, bool, BeginDynamicBatching, (const ChannelAssigns* channels, uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration, uint32_t vertexCount, uint32_t indexCount, int topology), (channels, channelMask, stride, declaration, vertexCount, indexCount, topology)) \
    X(BASE, void, DynamicBatchMesh, (const Matrix4x4f& matrix, const BatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags), (matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags)) \
    X(BASE, void, EndDynamicBatching, (int transformType), (transformType)) \
    X(BASE, void, DynamicBatchBillboards, (const BillboardInstances& instances), (instances)) \
    X(BASE, void, DynamicBatchSprite, (const Matrix4x4f* matrix, const void* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t color), (matrix, vertices, vertexCount, indices, indexCount, color)) \
    X(BASE, void, AddBatchStats2, (uint32_t primitives, uint32_t vertices, uint32_t objects), (primitives, vertices, objects)) \
    X(BASE, void, AddSetPassCall, (), ()) \
    X(BASE, void, ReleaseSharedData, (const ThreadSharedObject* object), (object)) \
    X(BASE, void, ReleaseSharedTextureData, (const ThreadSharedObject* object), (object)) \
    X(NONE, GPUSkinPoseBuffer*, CreateGPUSkinPoseBuffer, (), ()) \
    X(NONE, void, DeleteGPUSkinPoseBuffer, (GPUSkinPoseBuffer* poseBuffer), (poseBuffer)) \
    X(NONE, void, UpdateSkinPoseBuffer, (GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones, int boneCount), (poseBuffer, bones, boneCount)) \
    X(NONE, void, SkinOnGPU, (const GPUSkinningInfo& info), (info)) \
    /* Render surfaces and targets */ \
    X(PURE, RenderSurfaceHandle, CreateRenderColorSurface, (TextureID texture, int width, int height, int samples, int depth, int dimension, int format, uint32_t createFlags), (texture, width, height, samples, depth, dimension, format, createFlags)) \
    X(PURE, RenderSurfaceHandle, CreateRenderDepthSurface, (TextureID texture, int width, int height, int samples, int dimension, int depthFormat, uint32_t createFlags), (texture, width, height, samples, dimension, depthFormat, createFlags)) \
    X(PURE, void, DestroyRenderSurface, (RenderSurfaceHandle surface), (surface)) \
    X(PURE, void, SetRenderTargets, (const RenderTargetSetup& setup), (setup)) \
    X(PURE, void, ResolveColorSurface, (RenderSurfaceHandle source, RenderSurfaceHandle destination), (source, destination)) \
    X(PURE, void, DiscardContents, (RenderSurfaceHandle surface), (surface)) \
    X(NONE, void, MarkActiveTargetsRestoreExpected, (), ()) \
    X(NONE, void, MarkSurfaceRestoreExpected, (RenderSurfaceHandle surface), (surface)) \
    X(NONE, void, ResolveDepthIntoTexture, (RenderSurfaceHandle color, RenderSurfaceHandle depth), (color, depth)) \
    X(PURE, RenderSurfaceHandle, GetActiveRenderColorSurface, (int index), (index)) \
    X(PURE, RenderSurfaceHandle, GetActiveRenderDepthSurface, (), ()) \
    X(PURE, int, GetActiveRenderTargetCount, (), ()) \
    X(BASE, RenderSurfaceHandle, GetBackBufferColorSurface, (), ()) \
    X(BASE, RenderSurfaceHandle, GetBackBufferDepthSurface, (), ()) \
    X(BASE, void, SetBackBufferColorSurface, (RenderSurfaceHandle surface), (surface)) \
    X(BASE, void, SetBackBufferDepthSurface, (RenderSurfaceHandle surface), (surface)) \
    X(BASE, bool, IsRenderTargetSizeSupported, (int width, int height), (width, height)) \
    X(PURE, void, SetRenderSurfaceState, (RenderSurfaceHandle surface, int mode, int value), (surface, mode, value)) \
    /* Textures */ \
    X(BASE, TextureID, CreateTextureID, (), ()) \
    X(NONE, void, FreeTextureID, (TextureID texture), (texture)) \
    X(BASE, void, RegisterNativeTexture, (TextureID texture, intptr_t nativeTexture), (texture, nativeTexture)) \
    X(BASE, void, DeleteTexture, (TextureID texture), (texture)) \
    X(PURE, void, UploadTexture2D, (TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height, int format, int mipCount, uint32_t uploadFlags, int colorSpace), (texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, colorSpace)) \
    X(PURE, void, UploadTextureSubData2D, (TextureID texture, const uint8_t* data, int mipLevel, const RectInt& region, int format, int colorSpace), (texture, data, mipLevel, region, format, colorSpace)) \
    X(PURE, void, UploadTextureCube, (TextureID texture, const uint8_t* data, int faceDataSize, int size, int format, int mipCount, uint32_t uploadFlags, int colorSpace), (texture, data, faceDataSize, size, format, mipCount, uploadFlags, colorSpace)) \
    X(PURE, void, UploadTexture3D, (TextureID texture, const uint8_t* data, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags), (texture, data, width, height, depth, format, mipCount, uploadFlags)) \
    X(PURE, void, UnregisterNativeTexture, (TextureID texture), (texture)) \
    X(BASE, SparseTextureInfo, CreateSparseTexture, (TextureID texture, int width, int height, int format, int mipCount, int colorSpace), (texture, width, height, format, mipCount, colorSpace)) \
    X(NONE, void, UploadSparseTextureTile, (TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowPitch), (texture, tileX, tileY, mip, data, dataSize, rowPitch)) \
    /* Frames, contexts and immediate mode */ \
    X(PURE, bool, IsReadyToRender, (), ()) \
    X(PURE, void, BeginFrame, (), ()) \
    X(PURE, void, EndFrame, (), ()) \
    X(PURE, void, PresentToScreen, (), ()) \
    X(BASE, void, PresentFrame, (), ()) \
    X(PURE, bool, IsValidState, (), ()) \
    X(BASE, bool, HandleInvalidState, (), ()) \
    X(NONE, void, RenderThreadPassThrough, (), ()) \
    X(PURE, void, FinishRendering, (), ()) \
    X(NONE, uint32_t, InsertCommandFence, (), ()) \
    X(NONE, uint32_t, GetNextCommandFence, (), ()) \
    X(NONE, void, WaitOnCommandFence, (uint32_t fence), (fence)) \
    X(NONE, void, ClaimThreadContext, (), ()) \
    X(NONE, void, ReleaseThreadContext, (), ()) \
    X(BASE, void, ImmediateShape, (int shape, float x, float y, float z, float size), (shape, x, y, z, size)) \
    X(BASE, void, ImmediateVertex, (float x, float y, float z), (x, y, z)) \
    X(BASE, void, ImmediateNormal, (float x, float y, float z), (x, y, z)) \
    X(BASE, void, ImmediateColor, (float r, float g, float b, float a), (r, g, b, a)) \
    X(BASE, void, ImmediateTexCoordAll, (float u, float v, float w), (u, v, w)) \
    X(BASE, void, ImmediateTexCoord, (int unit, float u, float v, float w), (unit, u, v, w)) \
    X(BASE, void, ImmediateBegin, (int type, const ChannelAssigns* channels), (type, channels)) \
    X(BASE, void, ImmediateEnd, (), ()) \
    X(PURE, bool, CaptureScreenshot, (int x, int y, int width, int height, uint8_t* rgba), (x, y, width, height, rgba)) \
    X(PURE, bool, ReadbackImage, (ImageReference& image, int x, int y, int width, int height, int destX, int destY), (image, x, y, width, height, destX, destY)) \
    X(PURE, void, GrabIntoRenderTexture, (RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height), (color, depth, x, y, width, height)) \
    X(PURE, void, BeforeDrawCall, (), ()) \
    X(NONE, void, SetActiveContext, (void* context), (context)) \
    /* Statistics and debug names */ \
    X(BASE, void, ResetFrameStats, (), ()) \
    X(BASE, void, BeginStatsTiming, (), ()) \
    X(BASE, void, EndStatsTiming, (), ()) \
    X(BASE, void, SaveDrawStats, (), ()) \
    X(BASE, void, RestoreDrawStats, (), ()) \
    X(NONE, void, SynchronizeStats, (), ()) \
    X(BASE, void, SetGlobalDepthBias, (float bias, float slopeBias), (bias, slopeBias)) \
    X(NONE, void, SetTextureName, (TextureID texture, const char* name), (texture, name)) \
    X(NONE, void, SetRenderSurfaceName, (RenderSurfaceHandle surface, const char* name), (surface, name)) \
    X(NONE, void, SetVertexBufferName, (VertexBuffer* buffer, const char* name), (buffer, name)) \
    X(NONE, void, SetIndexBufferName, (IndexBuffer* buffer, const char* name), (buffer, name)) \
    X(NONE, void, SetGpuProgramName, (GpuProgram* program, const char* name), (program, name)) \
    X(NONE, int, GetCurrentTargetWidth, (), ()) \
    X(NONE, int, GetCurrentTargetHeight, (), ()) \
    X(BASE, void, CalculateDeviceProjectionMatrix, (Matrix4x4f& matrix, bool usesOpenGLConventions, bool invertY), (matrix, usesOpenGLConventions, invertY)) \
    X(PURE, void, ReloadResources, (), ()) \
    X(BASE, int, GetDefaultRTFormat, (), ()) \
    X(BASE, int, GetDefaultHDRRTFormat, (), ()) \
    X(NONE, void*, GetNativeDevicePointer, (), ()) \
    X(NONE, void*, GetNativeTexturePointer, (TextureID texture), (texture)) \
    X(BASE, uint32_t, GetNativeTextureID, (TextureID texture), (texture)) \
    X(BASE, void, IssuePluginEvent, (int eventID), (eventID)) \
    /* Compute */ \
    X(BASE, ComputeBufferID, CreateComputeBufferID, (), ()) \
    X(NONE, void, FreeComputeBufferID, (ComputeBufferID id), (id)) \
    X(NONE, void, SetComputeBufferData, (ComputeBufferID buffer, const void* data, uint64_t size), (buffer, data, size)) \
    X(NONE, void, GetComputeBufferData, (ComputeBufferID buffer, void* destination, uint64_t size), (buffer, destination, size)) \
    X(NONE, void, CopyComputeBufferCount, (ComputeBufferID source, ComputeBufferID destination, uint32_t destinationOffset), (source, destination, destinationOffset)) \
    X(NONE, void, SetRandomWriteTargetTexture, (int index, TextureID texture), (index, texture)) \
    X(NONE, void, SetRandomWriteTargetBuffer, (int index, ComputeBufferID buffer), (index, buffer)) \
    X(NONE, void, ClearRandomWriteTargets, (), ()) \
    X(NONE, GfxComputeProgram*, CreateComputeProgram, (const uint8_t* code, uint64_t size), (code, size)) \
    X(NONE, void, DestroyComputeProgram, (GfxComputeProgram*& program), (program)) \
    X(NONE, void, ResolveComputeProgramResources, (GfxComputeProgram* program, ComputeShaderKernel& kernel, ComputeShaderCBList& constantBuffers, ComputeShaderParamList& looseParams, bool resourcesResolved), (program, kernel, constantBuffers, looseParams, resourcesResolved)) \
    X(NONE, void, CreateComputeConstantBuffers, (unsigned count, const uint32_t* sizes, ComputeBufferID* outBuffers), (count, sizes, outBuffers)) \
    X(NONE, void, DestroyComputeConstantBuffers, (unsigned count, ComputeBufferID* buffers), (count, buffers)) \
    X(NONE, void, CreateComputeBuffer, (ComputeBufferID buffer, uint64_t count, uint64_t stride, uint32_t flags), (buffer, count, stride, flags)) \
    X(NONE, void, DestroyComputeBuffer, (ComputeBufferID buffer), (buffer)) \
    X(NONE, void, SetComputeUniform, (GfxComputeProgram* program, const ComputeShaderParam& uniform, uint64_t byteCount, const void* data), (program, uniform, byteCount, data)) \
    X(NONE, void, UpdateComputeConstantBuffers, (unsigned count, ComputeBufferID* buffers, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints), (count, buffers, dirtyMask, data, sizes, offsets, bindPoints)) \
    X(NONE, void, UpdateComputeResources, (const ComputeResourceBindings& bindings), (bindings)) \
    X(NONE, void, ComputeProgramHook, (GfxComputeProgram* program), (program)) \
    X(NONE, void, DispatchComputeProgram, (GfxComputeProgram* program, unsigned threadGroupsX, unsigned threadGroupsY, unsigned threadGroupsZ), (program, threadGroupsX, threadGroupsY, threadGroupsZ)) \
    X(NONE, void, DrawNullGeometry, (int topology, int vertexCount, int instanceCount), (topology, vertexCount, instanceCount)) \
    X(NONE, void, DrawNullGeometryIndirect, (int topology, ComputeBufferID arguments, uint32_t argumentsOffset), (topology, arguments, argumentsOffset)) \
    /* Stereo, VR and displays */ \
    X(NONE, void, SetStereoTarget, (int eye), (eye)) \
    X(BASE, void, VRDeviceHookA, (int value), (value)) \
    X(BASE, void, VRDeviceHookB, (int value), (value)) \
    X(BASE, void, VRDeviceHookC, (int value), (value)) \
    X(NONE, uint64_t, GetCacheKeySeed, (), ()) \
    X(NONE, bool, SetTargetDisplay, (int displayIndex), (displayIndex)) \
    X(PURE, DynamicVBO*, CreateDynamicVBO, (), ())

// The operations a device adds when it may run behind the threaded client.
#define GFX_THREADABLE_DEVICE_OPERATIONS(X) \
    X(NONE, void, OnDeviceCreated, (bool onRenderThread), (onRenderThread)) \
    X(PURE, bool, IsCombineModeSupported, (uint32_t combiner), (combiner)) \
    X(PURE, void, SetTextureCombinersThreadable, (TextureCombiners* combiners, const TextureCombinerBinding* bindings, const Vector4f* texelSizes, const Vector4f* colors), (combiners, bindings, texelSizes, colors)) \
    X(PURE, void, SetShadersThreadable, (GpuProgram* const* programs, GpuProgramParameters* const* params, const uint8_t* const* paramsBuffers), (programs, params, paramsBuffers)) \
    X(PURE, bool, Init, (int contextType, int level), (contextType, level)) \
    X(PURE, uint32_t, GetCurrentFramebufferInfo, (), ()) \
    X(PURE, void, SetAntialiasedLines, (bool enable), (enable))

// The parameter list arrives in its own parentheses, so its commas do not split the macro
// argument. X(PURE, bool, GetWireframe, (), ()) becomes virtual bool GetWireframe() = 0, and a
// device that leaves it out cannot be instantiated.
#define GFX_DECLARE_PURE(result, name, params, args) virtual result name params = 0;
// Only declares the method. A body has to exist in one of the sources, or the program does not
// link; a device may still override it.
#define GFX_DECLARE_BASE(result, name, params, args) virtual result name params;
// As args carries its own parentheses, GfxUnused args is a complete call. SetStereoTarget, for
// example, gets a body that runs GfxUnused(eye) and returns the void result, which C++ allows in a
// void function.
#define GFX_DECLARE_NONE(result, name, params, args) \
    virtual result name params { GfxUnused args; return GfxDefaultResult<result>(); }
// Pastes the first column onto GFX_DECLARE_ to choose one of the three macros above, so a misspelt
// body word stops the build.
#define GFX_DECLARE_OPERATION(body, result, name, params, args) \
    GFX_DECLARE_##body(result, name, params, args)
// clang-format on

class GfxDevice
{
public:
    // Fills the built-in values, makes the immediate drawer and takes the next serial. It cannot
    // call the device's overrides yet, so buffers are left for later.
    GfxDevice();
    // A copy would share the owned buffers and the ring links, and its stage tables would point
    // into the other device, so copying is ruled out.
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
    // Virtual because DestroyRealGfxDevice deletes a device through a GfxDevice pointer.
    virtual ~GfxDevice();

    // Each entry of the list becomes one public virtual method, in list order. A new operation
    // needs one new line there, and a body as well: in each device for PURE, in the shared sources
    // for BASE.
    GFX_DEVICE_OPERATIONS(GFX_DECLARE_OPERATION)

    int GetRenderer() const { return m_Renderer; }
    // This class has no setter for the renderer, conventions, texel offset, variant, recording and
    // threadable values; a derived class writes the protected fields.
    bool UsesOpenGLConventions() const { return m_UsesOpenGLConventions; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    int GetDeviceOption() const { return m_DeviceOption; }
    int GetDeviceVariant() const { return m_DeviceVariant; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // Only stores the flag and starts or ends nothing; BeginFrame and EndFrame are the device's
    // own operations.
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsThreadable() const { return m_IsThreadable; }
    // Switching this on negates two entries of the built-in projection matrix and makes the x of
    // the projection parameters -1; switching it off negates the entries back and makes x 1.
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    int GetStencilRefBits() const { return m_StencilRefBits; }
    // kCullUnknown is both the start value and what InvalidateState puts back.
    CullMode GetForceCullMode() const { return m_ForceCullMode; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    // Unique to this device for the whole process, never reused by a later
    // device: caches of what the device made key their entries with it.
    uint32_t GetInstanceSerial() const { return m_InstanceSerial; }
    // After InvalidateState the mode, colour and distances all read -1, which means unknown and is
    // no fog setting.
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    // An untyped pointer that these accessors only pass on. The base destructor does not free what
    // it points at, so ownership stays with the caller.
    void* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(void* renderTexture) { m_ActiveRenderTexture = renderTexture; }
    int GetActiveRenderTargetIndex() const { return m_ActiveRenderTargetIndex; }
    void SetActiveRenderTargetIndex(int index) { m_ActiveRenderTargetIndex = index; }
    // Copies of the current render target into render textures.
    void AddGrab() { ++m_GrabCount; }
    // AddGrab only counts up, so comparing two readings tells whether a grab was made between
    // them.
    uint32_t GetGrabCount() const { return m_GrabCount; }

    // The live counters, open for writing, so drawing code can add to them directly.
    // RestoreDrawStats replaces them with the saved set, including anything added since the save.
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }

    // Built-in shader values.
    Vector4f& GetBuiltinVector(int index) { return m_BuiltinVectors[index]; }
    // The index is not checked and has to lie from 0 to kBuiltinVectorCount - 1. The writable form
    // hands out the slot itself, so a write takes effect at once and no virtual call tells the
    // device.
    const Vector4f& GetBuiltinVector(int index) const { return m_BuiltinVectors[index]; }
    // This is the storage SetInvertProjectionMatrix works on. It negates only when its flag
    // changes, so a projection written here while inversion is on has to have its y entries
    // flipped already.
    Matrix4x4f& GetBuiltinMatrix(int index) { return m_BuiltinMatrices[index]; }
    const Matrix4x4f& GetBuiltinMatrix(int index) const { return m_BuiltinMatrices[index]; }
    // The shader library fills the slots in the constructor and takes them back in the destructor,
    // so the reference must not be kept beyond the device's life.
    Shadron::TexEnv& GetBuiltinTexture(int index) { return *m_BuiltinTextures[index]; }
    const Shadron::TexEnv& GetBuiltinTexture(int index) const { return *m_BuiltinTextures[index]; }
    const PerDrawMatrixSlot* GetPerDrawMatrixSlots(int stage) const
    {
        // Not null after construction: the constructor points each stage at the default table, and
        // the setter below puts that table in place of null.
        return m_StagePerDrawMatrices[stage];
    }
    // Keeps the pointer and copies nothing, so the table has to live as long as it is set. Passing
    // null before freeing it puts the stage back on the device's own table.
    void SetPerDrawMatrixSlots(int stage, const PerDrawMatrixSlot* slots)
    {
        m_StagePerDrawMatrices[stage] = slots ? slots : m_DefaultPerDrawMatrices;
    }

    // Writes the built-in values of light i from a vertex light and the view
    // matrix; the devices' SetLight calls it.
    void WriteLightParams(int light, const GfxVertexLight& data);

    // The assignment the immediate drawer uses when ImmediateBegin gets none:
    // position, colour and normal to their inputs, texture coordinates 0-3 to
    // inputs 4-7.
    const ChannelAssigns& GetImmediateChannelAssigns() const { return m_ImmediateChannels; }

    // The first call makes the object through CreateDynamicVBO and later calls return the same
    // one. The reference ends with ReleaseDynamicVBO, after which the next call makes a new
    // object.
    DynamicVBO& GetDynamicVBO();
    // May be called when no object was made, or twice in a row, since deleting null does nothing.
    void ReleaseDynamicVBO();
    // The custom index buffer, grown to at least size bytes; null when it
    // cannot be made that large.
    IndexBuffer* GetCustomIndexBuffer(uint64_t size);
    // Constant vertex data (8-byte elements) for meshes that lack a channel.
    VertexBuffer* GetDefaultVertexStream(int stream, uint32_t vertexCount);
    // Sprite vertices (position, texture coordinate) transformed by the matrix
    // into the layout position, [normal], colour, uv, [tangent]: the normal
    // with channel bit 1, the tangent with bits 1 and 7. The indices are copied,
    // each raised by baseVertex.
    void WriteSpriteVertices(void* vertexOut, uint16_t* indexOut, uint32_t channelMask,
                             const Matrix4x4f& matrix, const void* vertices, uint32_t vertexCount,
                             const uint16_t* indices, uint32_t indexCount, uint32_t color,
                             uint32_t baseVertex);

    // The device's buffer lists; devices link what they create.
    void LinkIndexBuffer(IndexBuffer* buffer) { LinkBuffer(m_IndexBufferList, buffer); }
    // Needs no head, because the neighbours' links are enough in a ring. A buffer in no ring
    // points at itself, so unlinking it again changes nothing. This has to come before a delete,
    // as the buffer's destructor does not repair the ring.
    void UnlinkIndexBuffer(IndexBuffer* buffer) { buffer->Unlink(); }
    // A buffer that is already linked is moved to the front and not entered twice.
    void LinkVertexBuffer(VertexBuffer* buffer) { LinkBuffer(m_VertexBufferList, buffer); }
    void UnlinkVertexBuffer(VertexBuffer* buffer) { buffer->Unlink(); }
    // Visits the most recently linked buffer first. The function may unlink or delete the buffer
    // it is given, but not the one that follows, whose address is already held.
    template <typename Function>
    void ForEachVertexBuffer(Function function)
    {
        ForEachBuffer<VertexBuffer>(m_VertexBufferList, function);
    }
    // Buffers linked from inside the function go in right after the head, behind the walk, and are
    // not visited in this pass. No lock is taken, so other threads must not change the list
    // meanwhile.
    template <typename Function>
    void ForEachIndexBuffer(Function function)
    {
        ForEachBuffer<IndexBuffer>(m_IndexBufferList, function);
    }

protected:
    // Device destructors call it first: frees the immediate drawer, the custom
    // index buffer and the default streams while the overrides still exist.
    void ReleaseBaseResources();

    static void LinkBuffer(GfxBufferLink& head, GfxBuffer* buffer)
    {
        // Linking the head to itself would take it out of its own ring and lose the buffers in it.
        if (buffer == &head)
            return;
        // Without this the old neighbours would still point at the buffer and its former ring
        // would be broken. A new buffer points at itself, and the call changes nothing.
        buffer->Unlink();
        buffer->InsertAfter(head);
    }
    // T is not checked: the casts rely on each list holding just the kind of buffer that its link
    // method takes.
    template <typename T, typename Function>
    static void ForEachBuffer(GfxBufferLink& head, Function function)
    {
        // The head is a bare link without a buffer, so the walk begins after it and ends on
        // reaching it again. In an empty ring head.next is the head itself and the body does not
        // run.
        for (GfxBufferLink* link = head.next; link != &head;)
        {
            // Read before the call, because the function may delete this link, or unlink it, after
            // which it would point at itself and the walk would not end.
            GfxBufferLink* next = link->next;
            // Cast down through GfxBuffer so that the compiler adjusts the address: a buffer also
            // carries a virtual table pointer, so its link part need not lie at the start.
            function(static_cast<T*>(static_cast<GfxBuffer*>(link)));
            link = next;
        }
    }

    // Zero after construction, apart from the x of the light positions. Lights, LOD fade, lightmap
    // scale and offset, and projection inversion are written here by the base methods.
    Vector4f m_BuiltinVectors[kBuiltinVectorCount];
    // Cleared to zero and not to identity, so a matrix means nothing until something has written
    // it.
    Matrix4x4f m_BuiltinMatrices[kBuiltinMatrixCount];
    // The shaders' library makes and destroys these slots (ShaderPropertyCalls),
    // whose type the device does not know.
    Shadron::TexEnv* m_BuiltinTextures[kBuiltinTextureCount] = {};
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    void* m_ActiveRenderTexture = nullptr;
    int m_ActiveRenderTargetIndex = -1;
    uint32_t m_GrabCount = 0;
    // Owned. The first GetCustomIndexBuffer makes it and later calls ask only for growth, in
    // powers of two, so one buffer serves all calls of DrawCustomIndexed.
    IndexBuffer* m_CustomIndexBuffer = nullptr;
    // Owned. The index is the stream argument of GetDefaultVertexStream, 0 or 1; each buffer is
    // made on first use and refilled when more vertices are asked for than fit.
    VertexBuffer* m_DefaultVertexStreams[2] = {};
    // Filled by the constructor. An entry points either at the table below or at one that belongs
    // to somebody else, so nothing is freed through it.
    const PerDrawMatrixSlot* m_StagePerDrawMatrices[kShaderStageCount];
    PerDrawMatrixSlot m_DefaultPerDrawMatrices[kPerDrawMatrixCount];
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int m_StencilRefBits = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_UserBackfaceMode = false;
    CullMode m_ForceCullMode = kCullUnknown;
    int m_Renderer = kGfxRendererNone;
    bool m_UsesOpenGLConventions = false;
    bool m_UsesHalfTexelOffset = false;
    int m_DeviceOption = 0;
    int m_DeviceVariant = 0;
    // The base only stores and returns the two handles; creating and destroying the surfaces is
    // left to the device.
    RenderSurfaceHandle m_BackBufferColor = nullptr;
    RenderSurfaceHandle m_BackBufferDepth = nullptr;

private:
    // The worker completes vertex jobs on the device's table directly.
    friend class GfxDeviceWorker;

    // One row of the job table, in use from ExecuteAsync until CompleteAsyncJob. A buffer that is
    // not null means its write is still open; a cleared row is ready for the next job.
    struct AsyncJobSlot
    {
        VertexBuffer* buffer;
        // Kept in the row, like the buffer, so that closing the write does not have to read the
        // caller's job struct.
        uint64_t size;
        JobFence fence;
    };
    // Takes a table index and not a fence handle; WaitOnCPUFence converts one into the other. An
    // index beyond the table, or an empty slot, has no effect.
    void CompleteAsyncJob(uint32_t slot);
    // Empties the slots in order but frees no fence. A handle given out earlier stays valid, and a
    // later wait on it has only the handle left to free.
    void CompleteAllAsyncJobs();
    void ImmediateOpenChunk();
    void ImmediateCloseChunk();
    void ResetImmediateVertex();

    // The dynamic batch being written, between BeginDynamicBatching and
    // EndDynamicBatching.
    struct DynamicBatchState
    {
        uint64_t startTime;
        // A pointer and not a copy, so the assignment it refers to has to stay alive until the
        // batch ends.
        const ChannelAssigns* channels;
        uint32_t channelMask;
        uint32_t vertexCount;
        uint32_t indexCount;
        uint32_t verticesWritten;
        uint32_t indicesWritten;
        uint32_t meshesAdded;
        int32_t topology;
        uint32_t stride;
        VertexDeclaration* declaration;
        // Counted in bytes, because the size of a vertex is the stride, known only at run time.
        uint8_t* vertexWrite;
        // Indices are 16 bits wide, so one batch can address at most 65536 vertices.
        uint16_t* indexWrite;
    };
    // Room for count more vertices and indices in the batch.
    bool DynamicBatchHasRoom(uint32_t vertexCount, uint32_t indexCount) const;

    // The empty braces clear all members, so before the first batch the counts are 0 and the
    // pointers null.
    DynamicBatchState m_Batch = {};
    // Owned. Made in the constructor and null after ReleaseBaseResources, so immediate drawing has
    // to be over by then.
    ImmediateModeDrawer* m_Immediate = nullptr;
    ChannelAssigns m_ImmediateChannels;
    // Indexed by the number inside a fence handle, and grown when a fence names a slot beyond the
    // end. Growing may move the rows, so do not hold a reference to one across it.
    dynamic_array<AsyncJobSlot> m_AsyncJobs;
    // Tells live fences from spent ones: WaitOnCPUFence frees the handle, and a later wait on the
    // same value fails the validity test.
    HandlePool m_CPUFences;
    // A ring head and not a buffer; the list starts empty because a new link points at itself. The
    // ring only finds buffers and does not free them.
    GfxBufferLink m_IndexBufferList;
    GfxBufferLink m_VertexBufferList;
    DynamicVBO* m_DynamicVBO = nullptr;
    // Taken from a counter in the constructor; the first device gets 1.
    uint32_t m_InstanceSerial;
};

class GfxThreadableDevice : public GfxDevice
{
public:
    // Expanded with the same macros as the main list. No entry here is BASE, so this class needs
    // no bodies in a source file, and the PURE entries of both lists are left to the device.
    GFX_THREADABLE_DEVICE_OPERATIONS(GFX_DECLARE_OPERATION)
};

// The current device: the one every subsystem draws through.
GfxDevice& GetGfxDevice();
GfxDevice& GetGfxDeviceUnchecked();
// Lets code ask first, since GetGfxDevice asserts that a device is set.
bool IsGfxDevice();
// The current device, or null when none is set (for code that puts its own in
// front of it and restores it after).
GfxDevice* GetGfxDevicePtr();
// Takes no ownership and accepts null, after which IsGfxDevice answers false. The previous device
// is neither destroyed nor told, so a caller that wants it back has to keep its pointer.
void SetGfxDevice(GfxDevice* device);
// The device that talks to the GPU: the render-thread device when a threaded
// client stands in front of it, else the current device.
GfxDevice& GetRealGfxDevice();
// Returns a reference to the same device as GetRealGfxDevice; nothing is copied.
GfxDevice& GetRealGfxDeviceCopy();
// Null makes GetRealGfxDevice fall back to the current device again. A device set here is the one
// DestroyRealGfxDevice deletes, so it has to be allocated under kMemGfxDevice, the label used
// there.
void SetRealGfxDevice(GfxDevice* device);
// Changes the recorded thread and leaves the device as it is, for the case where rendering moves
// to the calling thread.
void SetRenderThread();
// Destroys the render-thread device; nothing when there is none.
void DestroyRealGfxDevice();
