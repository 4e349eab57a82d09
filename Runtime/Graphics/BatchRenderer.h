#pragma once
// BatchRenderer: between a render loop and the renderers. The loop makes a
// pass current and adds every object to draw with it; consecutive objects with
// the same channel binding and renderer type that can batch are collected and
// drawn through the first one's RenderBatch, others are drawn at once. It also
// holds the pending per-draw values (light probes, reflection probes,
// lightmap scale and offset) that reach the device right before the next draw.
// One per pass, on the stack; main thread only.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Shaders/PropertyBlock.h"

class GfxDevice;
struct VisibleNode;

struct BatchInstanceData
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    int32_t subsetIndex;
    int32_t transformType;
};

// A run of collected draws handed to the first entry's renderer.
struct BatchDescription
{
    const BatchInstanceData* instances;
    int count;
    bool dynamicBatching;
};

// The device's world matrix and its transform type for the next draw.
void SetObjectMatrix(GfxDevice& device, const Matrix4x4f& matrix, int transformType);
// Hands the block's values to the device for the next draw.
void ApplyPropertyBlock(GfxDevice& device, const PropertyBlock& block);

class BatchRenderer
{
public:
    // Bound to the current device.
    explicit BatchRenderer(void* context = nullptr);
    ~BatchRenderer();
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    void SetDevice(GfxDevice& device) { m_Device = &device; }
    GfxDevice& GetDevice() const { return *m_Device; }
    void* GetContext() const { return m_Context; }
    void SetDynamicBatching(bool enabled) { m_DynamicBatching = enabled; }

    void Add(BaseRenderer* renderer, const VisibleNode& node, int subsetIndex,
             const ChannelAssigns& channels);
    // Draws one object at once, leaving the collected list alone.
    void RenderUnbatched(BaseRenderer* renderer, const VisibleNode& node, int subsetIndex,
                         const ChannelAssigns& channels);
    // Draws and empties the collected list.
    void FlushRenderers();
    bool HasCollected() const { return !m_Batch.empty(); }

    // The pending values, set with the block's own calls.
    PropertyBlock& GetPendingValues() { return m_Pending; }
    bool HasPendingValues() const { return !m_Pending.IsEmpty(); }
    // Hands the pending values to the device and forgets them.
    void Flush();

private:
    void DrawOne(BaseRenderer* renderer, const Matrix4x4f& matrix, int transformType,
                 int subsetIndex, const ChannelAssigns& channels);

    PropertyBlock m_Pending;
    GfxDevice* m_Device;
    dynamic_array<BatchInstanceData> m_Batch{kMemTempAlloc};
    const ChannelAssigns* m_Channels = nullptr;
    int m_RendererType = -1;
    bool m_DynamicBatching = true;
    void* m_Context;
};
