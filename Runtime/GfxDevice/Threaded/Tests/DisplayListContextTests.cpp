/*
 * Fills a recording context with stream data, patches, flags, a fog offset and stencil bits, then
 * resets it and checks that each of these is back at its empty value. The stream must keep its
 * buffer across the reset, so that a context can be recorded into again without allocating.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/Threaded/DisplayListContext.h"

namespace
{
TEST(DisplayListContext, ResetForgetsTheRecordingAndKeepsItsStorage)
{
    DisplayListContext context;
    EXPECT_EQ(context.fogParamsOffset, DisplayListContext::kNoFog);
    context.stream->Create(CommandStreamBuffer::kModeGrowable, 0);
    for (uint32_t i = 0; i < 100; ++i)
        context.stream->WriteValue(i);
    // Taken after the hundred writes, because a growable stream may move its buffer while it
    // grows.
    void* storage = context.stream->GetBuffer();
    context.patches.Add(PatchSet::kFloat, GpuValuePatch{1, nullptr, 4});
    context.patches.Add(PatchSet::kTexture, GpuValuePatch{2, nullptr, 8});
    context.recordingFailed = true;
    context.shadersSet = true;
    context.stageActive[kShaderFragment] = true;
    context.fogParamsOffset = 12;
    context.stencilRefBits = 3;

    context.Reset();
    EXPECT_EQ(context.stream->GetCurrentSize(), 0u);
    EXPECT_EQ(context.stream->GetBuffer(), storage);
    EXPECT_EQ(context.patches.Count(), 0u);
    EXPECT_FALSE(context.recordingFailed);
    EXPECT_FALSE(context.shadersSet);
    EXPECT_FALSE(context.stageActive[kShaderFragment]);
    EXPECT_EQ(context.fogParamsOffset, DisplayListContext::kNoFog);
    EXPECT_EQ(context.stencilRefBits, 0);

    // The emptied stream takes a new recording from its start.
    context.stream->WriteValue(7);
    // One uint32_t is 4 bytes, so nothing of the earlier 400 is counted.
    EXPECT_EQ(context.stream->GetCurrentSize(), 4u);
    EXPECT_EQ(*static_cast<const uint32_t*>(context.stream->GetBuffer()), 7u);
}
}  // namespace
