#pragma once
// What the threaded client hands out when a resource is made through it: a
// proxy that answers the client's own questions (sizes, staging memory,
// flags) and holds the real device's object once there is one. A threaded
// client's worker fills the real object from the creation command; a direct
// client fills it at once and passes it on in every forwarded call.

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

// A vertex or index buffer proxy.
template <typename Buffer>
class ThreadedBuffer : public Buffer
{
public:
    void SetParams(int usage, int mode, uint64_t size)
    {
        this->m_Usage = usage;
        this->m_Mode = mode;
        this->m_BufferSize = size;
    }

    void* staging = nullptr;  // handed out by a begin-write
    uint64_t stagingOffset = 0;
    uint64_t stagingSize = 0;
    Buffer* real = nullptr;
};
using ThreadedVertexBuffer = ThreadedBuffer<VertexBuffer>;
using ThreadedIndexBuffer = ThreadedBuffer<IndexBuffer>;

// The real buffer behind a proxy; null stays null.
template <typename Buffer>
Buffer* RealBuffer(Buffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer<Buffer>*>(buffer)->real : nullptr;
}

class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    int GetBoneCount() const { return boneCount; }

    int32_t boneCount = 0;              // of the last update
    GPUSkinPoseBuffer* real = nullptr;  // stays null without GPU skinning
};

// The skinning job with the real objects in place of the proxies.
inline GPUSkinningInfo RealSkinningInfo(const GPUSkinningInfo& info)
{
    GPUSkinningInfo real = info;
    real.source.buffer = RealBuffer(info.source.buffer);
    real.skinBuffer = RealBuffer(info.skinBuffer);
    real.destination = RealBuffer(info.destination);
    real.poseBuffer = info.poseBuffer != nullptr
                          ? static_cast<ThreadedGPUSkinPoseBuffer*>(info.poseBuffer)->real
                          : nullptr;
    return real;
}

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    using VertexDeclaration::VertexDeclaration;

    VertexDeclaration* real = nullptr;
    bool created = false;  // the real declaration has been asked for
};

inline VertexDeclaration* RealDeclaration(VertexDeclaration* declaration)
{
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->real
                                  : nullptr;
}

class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// Render-surface tracking while the statistics timer runs.
enum SurfaceTrackingState : int32_t
{
    kSurfaceNothingPending = 0,
    kSurfaceCleared = 1,
    kSurfaceRenderedTo = 2,
    kSurfaceLeft = 3,
};

struct ClientDeviceRenderSurface : RenderSurfaceBase
{
    RenderSurfaceHandle real = nullptr;
    int32_t creationValueB = 0;  // colour: dimension; depth: dimension
    int32_t creationValueC = 0;  // depth: depth format
    int32_t trackingState = kSurfaceNothingPending;
};

// Texture combiners as the client hands them out: its own copy of the stages,
// and the device's combiners once made.
struct ClientTextureCombiners : TextureCombiners
{
    TextureCombiners* real = nullptr;
};

// A compute program as the client hands it out, with the device's program
// once there is one.
class GfxComputeProgram;
struct ClientComputeProgram
{
    GfxComputeProgram* real = nullptr;
};
inline ClientComputeProgram* ClientProgram(GfxComputeProgram* program)
{
    return reinterpret_cast<ClientComputeProgram*>(program);
}

// A compute constant buffer behind the ID the client hands out.
struct ClientConstantBuffer
{
    ComputeBufferID real = 0;
    int32_t size = 0;
};

// The proxy of a surface handle that may be null.
inline ClientDeviceRenderSurface* ClientSurface(RenderSurfaceHandle surface)
{
    return static_cast<ClientDeviceRenderSurface*>(surface);
}
