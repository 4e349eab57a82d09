/*
 * Hands out constant memory by advancing an offset through mapped buffers. A draw setup calls
 * BeginBlock, AddRegion per stage and FinishLayout, then data is written and bound, and Commit
 * opens the next block with the same layout and contents. Region offsets are relative to the
 * block, so they survive a change of buffer.
 */
#include "Runtime/GfxMetal/ConstantBufferRingMetal.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GfxMetal/MetalState.h"

void ConstantBufferRingMetal::NextBuffer()
{
    MetalState& state = GetMetalState();
    const int32_t frame = int32_t(state.frameIndex.load(std::memory_order_acquire));
    const int32_t completed = state.completedFrameIndex.load(std::memory_order_acquire);
    m_CurrentIndex = (m_CurrentIndex + 1) % kBufferCount;
    Metal::Ref<Metal::Buffer>& slot = m_Buffers[m_CurrentIndex];
    // Last taken in frame 12 with frame 12 completed gives 0, and the slot is reused; with 11
    // completed it gives 1 and is replaced. A fifth buffer within one frame also lands here.
    if ((!slot || m_LastFrame[m_CurrentIndex] - completed >= 1) && state.device)
    {
        slot = state.device->NewBufferWithLength(kBufferSize, 0);
        char label[32];
        std::snprintf(label, sizeof(label), "ConstBuffer_%i", int(frame));
        slot->SetLabel(label);
    }
    m_LastFrame[m_CurrentIndex] = frame;
    m_Data = slot ? static_cast<uint8_t*>(slot->Contents()) : nullptr;
    m_Offset = 0;
}

void ConstantBufferRingMetal::TakeFirstBlock()
{
    NextBuffer();
    std::memset(m_RegionOffsets, 0, sizeof(m_RegionOffsets));
    std::memset(m_RegionSizes, 0, sizeof(m_RegionSizes));
    m_BlockSize = 0;
}

void ConstantBufferRingMetal::BeginBlock()
{
    m_Offset += m_BlockSize;
    m_BlockSize = 0;
    std::memset(m_RegionOffsets, 0, sizeof(m_RegionOffsets));
    std::memset(m_RegionSizes, 0, sizeof(m_RegionSizes));
}

void ConstantBufferRingMetal::AddRegion(ShaderStage stage, int bytes)
{
    m_RegionOffsets[stage] = m_BlockSize;
    m_RegionSizes[stage] = bytes;
    m_BlockSize += bytes;
}

void ConstantBufferRingMetal::FinishLayout()
{
    // Rounds up: 100 bytes become 163 / 64 * 64 = 128.
    m_BlockSize = (m_BlockSize + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
    if (m_Offset + m_BlockSize > kBufferSize)
        NextBuffer();
}

void ConstantBufferRingMetal::Bind(ShaderStage stage, Metal::RenderCommandEncoder& encoder) const
{
    if (stage == kShaderVertex)
        encoder.SetVertexBuffer(CurrentBuffer(),
                                uint64_t(m_Offset + m_RegionOffsets[kShaderVertex]), 0);
    else
        encoder.SetFragmentBuffer(CurrentBuffer(),
                                  uint64_t(m_Offset + m_RegionOffsets[kShaderFragment]), 0);
}

void ConstantBufferRingMetal::Commit()
{
    if (m_BlockSize <= 0 || m_Data == nullptr)
        return;
    const uint8_t* old = m_Data + m_Offset;
    m_Offset += m_BlockSize;
    Metal::Ref<Metal::Buffer> keep;
    // With 128-byte blocks, offset 524160 still fits exactly; the following Commit reaches 524288
    // and moves to the next buffer at offset 0.
    if (m_Offset + m_BlockSize > kBufferSize)
    {
        // Holds the buffer that old points into until the copy below is done.
        keep = m_Buffers[m_CurrentIndex];
        NextBuffer();
    }
    if (m_Data != nullptr)
        std::memcpy(m_Data + m_Offset, old, size_t(m_BlockSize));
}

void ConstantBufferRingMetal::ReleaseBuffers()
{
    for (Metal::Ref<Metal::Buffer>& buffer : m_Buffers)
        buffer.Reset();
    m_Data = nullptr;
}
