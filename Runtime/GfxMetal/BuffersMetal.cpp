/*
 * Allocates Metal buffers from the shared device and keeps them behind engine vertex and index
 * buffers. Update fills one buffer for static contents or three otherwise, and BeginWrite picks
 * the one to write, stepping on when the frame index changes. Without a device, allocation yields
 * null, which shows up as a size of 0 and a null write pointer.
 */
#include "Runtime/GfxMetal/BuffersMetal.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxMetal/MetalState.h"

Metal::Ref<Metal::Buffer> NewMetalBuffer(const void* data, uint64_t size)
{
    Metal::Device* device = GetMetalState().device.Get();
    if (device == nullptr)
        return nullptr;
    return data != nullptr ? device->NewBufferWithBytes(data, size, 0)
                           : device->NewBufferWithLength(size, 0);
}

uint8_t* MetalBufferContents(Metal::Buffer* buffer, uint64_t offset)
{
    return buffer != nullptr ? static_cast<uint8_t*>(buffer->Contents()) + offset : nullptr;
}

template <class Base>
BufferMetalImpl<Base>::~BufferMetalImpl()
{
    for (Metal::Ref<Metal::Buffer>& buffer : m_Buffers)
        buffer.Reset();
    m_Current = 0;
    m_RotationFrame = 0;
}

template <class Base>
void BufferMetalImpl<Base>::Update(int usage, int mode, const void* data, uint64_t size)
{
    // Compares with the usage of the previous Update, so m_Usage may only be stored after the
    // loop. Going from usage 1 to 2 makes new buffers even at equal size.
    const bool forceNew =
        usage != this->m_Usage || (usage != kGfxBufferDynamic && usage != kGfxBufferStream);
    m_Dynamic = usage != kGfxBufferStatic;
    const int count = m_Dynamic ? 3 : 1;
    for (int i = 0; i < count; ++i)
    {
        Metal::Ref<Metal::Buffer>& buffer = m_Buffers[i];
        if (buffer && buffer->Length() == size && !forceNew)
        {
            if (data != nullptr && size != 0)
                std::memcpy(buffer->Contents(), data, size);
        }
        else
            buffer = NewMetalBuffer(data, size);
        this->m_BufferSize = buffer ? buffer->Length() : 0;
    }
    if (!m_Dynamic)
    {
        // A static buffer lives in slot 0 alone; the index must return there, or CurrentBuffer
        // would give an emptied slot.
        m_Buffers[1].Reset();
        m_Buffers[2].Reset();
        m_Current = 0;
    }
    this->m_Usage = usage;
    this->m_Mode = mode;
}

template <class Base>
uint8_t* BufferMetalImpl<Base>::BeginWrite(uint64_t offset, uint64_t size)
{
    const int32_t frame = int32_t(GetMetalState().frameIndex.load(std::memory_order_acquire));
    // Later writes in one frame stay in the same buffer. The step copies nothing between buffers.
    if (m_Dynamic && m_RotationFrame != frame)
    {
        m_RotationFrame = frame;
        m_Current = (m_Current + 1) % 3;
    }
    Metal::Buffer* buffer = CurrentBuffer();
    // A range past the end has nowhere to go: the caller writes nothing.
    if (buffer == nullptr || offset > buffer->Length() || size > buffer->Length() - offset)
        return nullptr;
    // The order of the tests above keeps the subtraction from wrapping: with length 256 and offset
    // 192, size 64 fits and 65 does not.
    return MetalBufferContents(buffer, offset);
}

template <class Base>
void BufferMetalImpl<Base>::UnloadSourceData()
{
    m_Buffers[m_Current] = NewMetalBuffer(nullptr, this->m_BufferSize);
}

// The member bodies live in this source file, so a further base class needs its own instantiation
// here to link.
template class BufferMetalImpl<VertexBuffer>;
template class BufferMetalImpl<IndexBuffer>;

VertexDeclaration*
VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return TAVIX_NEW(VertexDeclarationMetal, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    TAVIX_DELETE(declaration, kMemGfxDevice);
}
