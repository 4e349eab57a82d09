/*
 * Checks how the Metal device hands out buffer memory that the GPU may still be reading: vertex
 * and index buffers by usage, the shared dynamic vertex buffer, vertex declarations and the
 * constant ring. The tests go through the device fixture, then look at the Metal objects behind
 * the returned pointers. Buffer rotation and reuse follow two shared counters, the running frame
 * and the last completed one. Most tests that need a frame change store the first directly, while
 * the ring test also commits a real command buffer to advance the second.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"

namespace
{
using MetalBuffers = MetalDeviceTest;

// Moves only the running frame. The completed frame stays where it was, so work of earlier frames
// still counts as unfinished.
void SetFrame(uint32_t frame)
{
    GetMetalState().frameIndex.store(frame, std::memory_order_release);
}

TEST_F(MetalBuffers, StaticUpdatesMakeNewBuffersAndStreamUpdatesRewriteThree)
{
    VertexBuffer* buffer = m_Device->CreateVertexBuffer();
    auto* metal = static_cast<VertexBufferMetal*>(buffer);
    // Different fill values, so a byte read back tells which update reached the buffer.
    const std::vector<uint8_t> a(48, 1), b(48, 2);
    m_Device->UpdateVertexBuffer(buffer, kGfxBufferStatic, 0, 48, a.data(), 0);
    Metal::Buffer* first = metal->CurrentBuffer();
    m_Device->UpdateVertexBuffer(buffer, kGfxBufferStatic, 0, 48, b.data(), 0);
    EXPECT_NE(metal->CurrentBuffer(), first);
    // Static usage keeps a single copy, so slot 1 stays empty until a stream update fills all
    // three.
    EXPECT_EQ(metal->GetMetalBuffer(1), nullptr);
    EXPECT_EQ(static_cast<const uint8_t*>(metal->CurrentBuffer()->Contents())[0], 2);

    m_Device->UpdateVertexBuffer(buffer, kGfxBufferStream, 0, 48, a.data(), 0);
    Metal::Buffer* three[3] = {metal->GetMetalBuffer(0), metal->GetMetalBuffer(1),
                               metal->GetMetalBuffer(2)};
    m_Device->UpdateVertexBuffer(buffer, kGfxBufferStream, 0, 48, b.data(), 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(metal->GetMetalBuffer(i), three[i]) << i;
        // Byte 47 is the last of the 48, so the whole update must have reached each copy.
        EXPECT_EQ(static_cast<const uint8_t*>(three[i]->Contents())[47], 2) << i;
    }
    // Another size or usage makes new ones; an update without data sets the size.
    m_Device->UpdateVertexBuffer(buffer, kGfxBufferStream, 0, 96, nullptr, 0);
    EXPECT_NE(metal->GetMetalBuffer(0), three[0]);
    EXPECT_EQ(buffer->GetBufferSize(), 96u);
    // Only updates with data count as uploads.
    EXPECT_EQ(m_Device->GetFrameStats().vertexUploads, 4u);
    EXPECT_EQ(m_Device->GetFrameStats().vertexUploadBytes, 4u * 48u);
    m_Device->DeleteVertexBuffer(buffer);
}

TEST_F(MetalBuffers, DynamicWritesAdvanceOncePerFrameAndCountTheWholeBuffer)
{
    IndexBuffer* buffer = m_Device->CreateIndexBuffer();
    auto* metal = static_cast<IndexBufferMetal*>(buffer);
    m_Device->UpdateIndexBuffer(buffer, kGfxBufferDynamic, 0, 256, nullptr, 0);
    SetFrame(5);
    const uint32_t bytes = m_Device->GetFrameStats().indexUploadBytes;
    auto* first = static_cast<uint8_t*>(m_Device->BeginIndexBufferWrite(buffer, 0, 16));
    const int firstIndex = metal->CurrentIndex();
    auto* second = static_cast<uint8_t*>(m_Device->BeginIndexBufferWrite(buffer, 32, 16));
    // Both writes fall in frame 5, so the second stays in the same buffer and lands exactly 32
    // bytes behind the first.
    EXPECT_EQ(second, first + 32);
    // Each write asked for 16 bytes, but the statistic grows by the full 256 each time, 512 in
    // all.
    EXPECT_EQ(m_Device->GetFrameStats().indexUploadBytes, bytes + 2 * 256);
    SetFrame(6);
    m_Device->BeginIndexBufferWrite(buffer, 0, 16);
    EXPECT_EQ(metal->CurrentIndex(), (firstIndex + 1) % 3);
    // A static buffer never rotates.
    m_Device->UpdateIndexBuffer(buffer, kGfxBufferStatic, 0, 256, nullptr, 0);
    SetFrame(7);
    m_Device->BeginIndexBufferWrite(buffer, 0, 16);
    EXPECT_EQ(metal->CurrentIndex(), 0);
    m_Device->DeleteIndexBuffer(buffer);
}

TEST_F(MetalBuffers, AWriteRangePastTheEndGivesNothingToWriteTo)
{
    VertexBuffer* buffer = m_Device->CreateVertexBuffer();
    m_Device->UpdateVertexBuffer(buffer, kGfxBufferStatic, 0, 64, nullptr, 0);
    // A range may end exactly at 64, and an empty one may start there. The last two would wrap in
    // 64 bits: the largest offset plus 2 gives 1, and 8 plus the largest size gives 7. A plain
    // check of offset + size against 64 would accept both.
    const struct
    {
        uint64_t offset, size;
        bool writable;
    } cases[] = {{0, 64, true},           {60, 4, true},   {64, 0, true},
                 {60, 8, false},          {100, 4, false}, {~uint64_t(0), 2, false},
                 {8, ~uint64_t(0), false}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Device->BeginVertexBufferWrite(buffer, c.offset, c.size) != nullptr, c.writable)
            << c.offset << " " << c.size;
    m_Device->DeleteVertexBuffer(buffer);
}

TEST_F(MetalBuffers, TheDynamicVertexBufferStartsOverWhenAChunkEndsAtItsEnd)
{
    auto& vbo = static_cast<GenericDynamicVBO&>(m_Device->GetDynamicVBO());
    auto* vertices = static_cast<VertexBufferMetal*>(vbo.GetVertexBuffer());
    EXPECT_EQ(vertices->GetBufferSize(), 4194304u);
    EXPECT_EQ(vbo.GetIndexBuffer()->GetBufferSize(), 65536u);
    EXPECT_EQ(vertices->GetUsage(), int(kGfxBufferStream));
    SetFrame(3);
    void* chunk = nullptr;
    // Reserves and commits one full chunk of 16-byte vertices and returns where it began. The base
    // is read after the reservation, because reserving may switch to another buffer. The byte
    // count must be a multiple of 16.
    auto reserve = [&](uint32_t bytes)
    {
        EXPECT_TRUE(vbo.ReserveChunk(16, bytes / 16, 0, kPrimitiveTriangles, &chunk, nullptr));
        const uint8_t* base = static_cast<uint8_t*>(vertices->CurrentBuffer()->Contents());
        const int64_t offset = static_cast<uint8_t*>(chunk) - base;
        vbo.CommitChunk(bytes / 16, 0);
        return offset;
    };
    EXPECT_EQ(reserve(2097152), 0);
    // The chunk ends at 2097152 + 2097136 = 4194288. Another 16 bytes would reach 4194304, the
    // buffer's size, and that already counts as full.
    EXPECT_EQ(reserve(2097136), 2097152);  // ends 16 bytes before the end
    EXPECT_EQ(reserve(16), 0);             // would end exactly at the end
}

TEST_F(MetalBuffers, VertexDeclarationsAreOnePerLayout)
{
    VertexChannelsLayout layout;
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    VertexDeclaration* a = m_Device->GetVertexDeclaration(layout);
    // Equal layouts must give the same pointer, so declarations can be compared by address.
    EXPECT_EQ(m_Device->GetVertexDeclaration(layout), a);
    EXPECT_NE(dynamic_cast<VertexDeclarationMetal*>(a), nullptr);
    layout.channels[1] = ChannelInfo{0, 12, 0, 3};
    EXPECT_NE(m_Device->GetVertexDeclaration(layout), a);
}

using MetalConstantRing = MetalDeviceTest;

TEST_F(MetalConstantRing, ASlotIsReplacedWhileItsFrameRunsAndReusedAfter)
{
    ConstantBufferRingMetal ring;
    SetFrame(1);
    ring.TakeFirstBlock();
    const int slot = ring.CurrentIndex();
    // The reference keeps the old buffer alive, so a replacement cannot turn up at the same
    // address and spoil the comparison below.
    Metal::Ref<Metal::Buffer> taken = ring.CurrentBuffer();
    EXPECT_EQ(taken->Label(), "ConstBuffer_1");
    // Four steps go once round the ring's four slots and return to the starting one.
    for (int i = 0; i < 4; ++i)
        ring.NextBuffer();
    ASSERT_EQ(ring.CurrentIndex(), slot);
    EXPECT_NE(ring.CurrentBuffer(), taken.Get());  // frame 1 has not completed

    // Frame 1 completes through its command buffer's handler.
    MetalEnsureCommandBuffer();
    Metal::Ref<Metal::CommandBuffer> frame = MetalEndFrame();
    frame->Commit();
    frame->WaitUntilCompleted();
    EXPECT_EQ(GetMetalState().completedFrameIndex.load(std::memory_order_acquire), 1);
    Metal::Ref<Metal::Buffer> second = ring.CurrentBuffer();
    // The same round as before, but now frame 1 has completed, so the slot keeps its buffer.
    for (int i = 0; i < 4; ++i)
        ring.NextBuffer();
    EXPECT_EQ(ring.CurrentBuffer(), second.Get());
    EXPECT_EQ(ring.LastFrame(slot), 1);
}

TEST_F(MetalConstantRing, ABlockThatDoesNotFitMovesToTheNextBufferAndItsCopyFollows)
{
    ConstantBufferRingMetal ring;
    ring.TakeFirstBlock();
    ring.BeginBlock();
    ring.AddRegion(kShaderVertex, 100);
    ring.AddRegion(kShaderFragment, 300000);
    ring.FinishLayout();
    // Regions are packed without gaps, 100 + 300000 = 300100, and only the block's total is
    // rounded up, to 4690 * 64 = 300160.
    EXPECT_EQ(ring.BlockSize(), 300160);  // 64-byte rounding
    EXPECT_EQ(ring.RegionOffset(kShaderFragment), 100);
    std::memset(ring.RegionData(kShaderVertex), 0xAB, 100);
    std::memset(ring.RegionData(kShaderFragment), 0xCD, 300000);

    // Binding needs an open render encoder, so a target is set and the pass started before it is
    // dereferenced.
    Target(GetMainDisplayColorSurface());
    m_Device->BeforeDrawCall();
    ring.Bind(kShaderVertex, *GetMetalState().renderEncoder);
    ring.Bind(kShaderFragment, *GetMetalState().renderEncoder);
    const std::string name = ring.CurrentBuffer()->Name();
    EXPECT_EQ(m_Metal->CountCalls("setVertexBuffer:offset:atIndex: " + name + " 0 0"), 1);
    EXPECT_EQ(m_Metal->CountCalls("setFragmentBuffer:offset:atIndex: " + name + " 100 0"), 1);

    // The bound block stays; its copy moves to offset 0 of the next buffer.
    Metal::Ref<Metal::Buffer> bound = ring.CurrentBuffer();
    const int index = ring.CurrentIndex();
    ring.Commit();
    // A second 300160 bytes would end at 600320, past the buffer's 524288, so the copy cannot stay
    // behind the original.
    EXPECT_EQ(ring.CurrentIndex(), (index + 1) % 4);
    EXPECT_EQ(ring.Offset(), 0);
    // The last byte of each region shows that the copy covers the whole block.
    EXPECT_EQ(ring.RegionData(kShaderVertex)[99], 0xAB);
    EXPECT_EQ(ring.RegionData(kShaderFragment)[299999], 0xCD);
    EXPECT_EQ(static_cast<uint8_t*>(bound->Contents())[0], 0xAB);

    // A block that fits is committed in place, its copy right behind it.
    ring.BeginBlock();
    ring.AddRegion(kShaderVertex, 64);
    ring.FinishLayout();
    const int before = ring.Offset();
    ring.RegionData(kShaderVertex)[0] = 7;
    ring.Commit();
    EXPECT_EQ(ring.Offset(), before + 64);
    EXPECT_EQ(ring.RegionData(kShaderVertex)[0], 7);

    // Laid out past the end, a block starts the next buffer.
    ring.BeginBlock();
    ring.AddRegion(kShaderVertex, 524288 - 64);
    // The offset is at least 64 after the last commit, so 524224 more bytes would reach or pass
    // the end at 524288.
    const int current = ring.CurrentIndex();
    ring.FinishLayout();
    EXPECT_EQ(ring.CurrentIndex(), (current + 1) % 4);
    EXPECT_EQ(ring.Offset(), 0);
}
}  // namespace
