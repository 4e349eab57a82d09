#pragma once
// Per-draw constant memory: a ring of four 512 KiB Metal buffers. Each draw's
// constants are written into a block (one region per shader stage), bound,
// and the block is copied forward as the next draw's working block, so values
// that do not change need not be written again. A buffer is reused only when
// the GPU finished the frame that last took it.

#include <cstdint>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ConstantBufferRingMetal
{
public:
    enum
    {
        kBufferCount = 4,
        kBufferSize = 524288,
        kBlockAlignment = 64,
    };

    // The next slot; a new buffer when the slot has none or the GPU may still
    // read it (its frame minus the completed frame is 1 or more).
    void NextBuffer();
    // Next buffer, with an empty block layout.
    void TakeFirstBlock();
    void BeginBlock();
    void AddRegion(ShaderStage stage, int bytes);
    // Rounds the block to 64 bytes; the next buffer when it does not fit.
    void FinishLayout();
    // The vertex stage's region at vertex buffer 0; any other stage binds the
    // fragment region at fragment buffer 0.
    void Bind(ShaderStage stage, Metal::RenderCommandEncoder& encoder) const;
    // Moves past the bound block and copies it forward as the working block.
    void Commit();
    void ReleaseBuffers();

    int32_t Offset() const { return m_Offset; }
    int32_t RegionOffset(ShaderStage stage) const { return m_RegionOffsets[stage]; }
    int32_t RegionSize(ShaderStage stage) const { return m_RegionSizes[stage]; }
    // Whether bytes at offset lie inside the stage's region.
    bool RegionHolds(ShaderStage stage, int64_t offset, int64_t bytes) const
    {
        return m_Data != nullptr && offset >= 0 && bytes >= 0 &&
               offset + bytes <= m_RegionSizes[stage];
    }
    int32_t BlockSize() const { return m_BlockSize; }
    int32_t CurrentIndex() const { return m_CurrentIndex; }
    Metal::Buffer* GetBuffer(int index) const { return m_Buffers[index].Get(); }
    Metal::Buffer* CurrentBuffer() const { return m_Buffers[m_CurrentIndex].Get(); }
    int32_t LastFrame(int index) const { return m_LastFrame[index]; }
    // The working block's region of a stage.
    uint8_t* RegionData(ShaderStage stage) const
    {
        return m_Data + m_Offset + m_RegionOffsets[stage];
    }

private:
    int32_t m_Offset = 0;
    int32_t m_RegionOffsets[kShaderStageCount] = {};
    int32_t m_RegionSizes[kShaderStageCount] = {};
    int32_t m_BlockSize = 0;
    Metal::Ref<Metal::Buffer> m_Buffers[kBufferCount];
    uint8_t* m_Data = nullptr;
    int32_t m_CurrentIndex = 0;
    int32_t m_LastFrame[kBufferCount] = {};
};
