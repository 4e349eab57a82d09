#pragma once
// The Metal buffers behind the engine's vertex and index buffers (three in
// rotation for dynamic contents, advancing at most once per frame), and the
// Metal vertex declarations with their cache.

#include <cstdint>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

// newBufferWithBytes:length:options: with data, else newBufferWithLength:options:.
Metal::Ref<Metal::Buffer> NewMetalBuffer(const void* data, uint64_t size);
// The buffer's contents plus offset.
uint8_t* MetalBufferContents(Metal::Buffer* buffer, uint64_t offset);

template <class Base>
class BufferMetalImpl : public Base
{
public:
    ~BufferMetalImpl() override;

    // Usages 1 and 2 rewrite buffers of unchanged size in place while the
    // usage stays the same; usage 0 and any other code make new ones.
    void Update(int usage, int mode, const void* data, uint64_t size);
    // Where to write size bytes at offset: the current buffer, advanced on the
    // first write of a frame when dynamic; null when the range does not fit.
    uint8_t* BeginWrite(uint64_t offset, uint64_t size);
    // Replaces the current Metal buffer by a new, uninitialised one.
    void UnloadSourceData() override;

    Metal::Buffer* CurrentBuffer() const { return m_Buffers[m_Current].Get(); }
    Metal::Buffer* GetMetalBuffer(int index) const { return m_Buffers[index].Get(); }
    int CurrentIndex() const { return m_Current; }
    bool IsDynamic() const { return m_Dynamic; }

private:
    Metal::Ref<Metal::Buffer> m_Buffers[3];
    bool m_Dynamic = false;
    int32_t m_Current = 0;
    int32_t m_RotationFrame = 0;
};

using VertexBufferMetal = BufferMetalImpl<VertexBuffer>;
using IndexBufferMetal = BufferMetalImpl<IndexBuffer>;

class VertexDeclarationMetal : public VertexDeclaration
{
public:
    using VertexDeclaration::VertexDeclaration;
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
