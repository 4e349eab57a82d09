#pragma once
// Vertex and index buffers as the device interface sees them. Each device
// derives its own; the device keeps every buffer it made in a list (the links
// below), so that it can reach them all after a lost context.

#include <cstdint>

enum GfxBufferUsage : int32_t
{
    kGfxBufferStatic = 0,
    kGfxBufferDynamic = 1,
    kGfxBufferStream = 2,
    kGfxBufferWrittenByGPU = 3,
};

enum GfxBufferMode : int32_t
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
};

// A link of a circular doubly linked list; a lone link points at itself.
struct GfxBufferLink
{
    GfxBufferLink* prev = this;
    GfxBufferLink* next = this;

    GfxBufferLink() = default;
    GfxBufferLink(const GfxBufferLink&) = delete;
    GfxBufferLink& operator=(const GfxBufferLink&) = delete;

    bool IsInList() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    // Inserts this link right after the head.
    void InsertAfter(GfxBufferLink& head)
    {
        prev = &head;
        next = head.next;
        head.next->prev = this;
        head.next = this;
    }
};

class GfxBuffer : public GfxBufferLink
{
public:
    virtual ~GfxBuffer() = default;
    // Devices replace or hand back the buffer's storage through this.
    virtual void UnloadSourceData() {}

    int32_t GetUsage() const { return m_Usage; }
    int32_t GetMode() const { return m_Mode; }
    uint64_t GetBufferSize() const { return m_BufferSize; }

protected:
    int32_t m_Usage = kGfxBufferStatic;
    int32_t m_Mode = kGfxBufferModeImmutable;
    uint64_t m_BufferSize = 0;
};

class VertexBuffer : public GfxBuffer
{
};

class IndexBuffer : public GfxBuffer
{
};
