#pragma once
// Command buffers: recorded lists of rendering commands (a byte stream) that
// cameras and lights run at fixed points of their render loops, and the
// per-event lists that own them. The lists and the shared buffers live here,
// with the camera; running a stream and giving its temporary render textures
// back need the device and are defined by the graphics library
// (Runtime/Graphics/CommandBufferExecution.cpp).

#include <atomic>
#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"

class RenderTexture;
struct ShaderGlobalState;

// Command codes of the stream.
enum RenderCommand : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargetMulti = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTemporaryRT = 8,
    kRenderCommandReleaseTemporaryRT = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandCount = 14,
};

// A shared, reference-counted command buffer: its stream, its name (for
// messages) and the temporary render textures its commands took.
class RenderingCommandBuffer
{
public:
    struct Temporary
    {
        int32_t name;
        RenderTexture* texture;
    };

    // One reference, held by the caller.
    static RenderingCommandBuffer* Create(const char* name);
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // The last reference frees the buffer.
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

    const char* GetName() const { return m_Name.c_str(); }
    dynamic_array<uint8_t, 16>& GetStream() { return m_Stream; }
    const dynamic_array<uint8_t, 16>& GetStream() const { return m_Stream; }
    dynamic_array<Temporary>& GetTemporaries() { return m_Temporaries; }

    // Runs the stream with the pass context (Graphics library).
    void Execute(ShaderGlobalState& context);
    // Gives every temporary back to the pool (Graphics library).
    void ReleaseTemporaries();

private:
    template <typename T>
    friend void TavixDelete(T* object, MemLabelIdentifier label);
    explicit RenderingCommandBuffer(const char* name);
    ~RenderingCommandBuffer() = default;

    // 16-byte aligned: property records and values are read in place.
    dynamic_array<uint8_t, 16> m_Stream{kMemRenderer};
    dynamic_array<Temporary> m_Temporaries{kMemRenderer};
    EngineString m_Name;
    std::atomic<int32_t> m_RefCount{1};
};

// The command buffers of each rendering event of a camera (23 events) or a
// light (4), in order of attachment.
// The events of a light's buffers: around its shadow map and around the
// collection of its shadows on screen.
enum LightCommandBufferEvent
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
};

class CommandBufferArray
{
public:
    using List = dynamic_array<RenderingCommandBuffer*>;

    static CommandBufferArray* Create(int eventCount);
    // Releases every buffer, then frees the lists from the last to the first.
    static void Destroy(CommandBufferArray* array);

    int GetEventCount() const { return m_Count; }
    // The event's list; each entry holds one reference.
    List& GetList(int event) { return m_Lists[size_t(event)]; }
    // Releases the event's buffers and frees its list.
    void ClearEvent(int event);
    void ClearAll();

    // Runs the event's buffers in order of attachment (Graphics library).
    void ExecuteEvent(int event, ShaderGlobalState& context);
    // Gives every temporary of every buffer back to the pool (Graphics library).
    void ReleaseAllTemporaries();

private:
    template <typename T>
    friend void TavixDelete(T* object, MemLabelIdentifier label);
    explicit CommandBufferArray(int eventCount);
    ~CommandBufferArray();

    int m_Count;
    List* m_Lists;  // m_Count lists, made in place in one block
};
