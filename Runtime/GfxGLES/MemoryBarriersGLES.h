#pragma once
// The OpenGL ES device's memory barrier bookkeeping. GPU writes by compute
// programs and image stores are stamped with the barrier counter; a later read
// of an object adds the barrier kind it needs to the pending set only when the
// last barrier of that kind is older than the write, and the next draw or
// dispatch issues the pending kinds it can read in one glMemoryBarrier.

#include <cstdint>

class GLCalls;

enum MemoryBarrierKindGLES : int32_t
{
    kBarrierVertexAttribArray = 0,
    kBarrierElementArray = 1,
    kBarrierUniform = 2,
    kBarrierTextureFetch = 3,
    kBarrierShaderImageAccess = 4,
    kBarrierCommand = 5,
    kBarrierPixelBuffer = 6,
    kBarrierTextureUpdate = 7,
    kBarrierBufferUpdate = 8,
    kBarrierFramebuffer = 9,
    kBarrierTransformFeedback = 10,
    kBarrierAtomicCounter = 11,
    kBarrierShaderStorage = 12,
    kBarrierKindCount = 13
};

struct MemoryBarriersGLES
{
    // GL barrier bits that the next draw, dispatch or indirect draw can need.
    // Pixel buffer, texture update and buffer update barriers are in none:
    // only an immediate barrier issues them.
    static constexpr uint32_t kDrawMask = 0x3C2F;
    static constexpr uint32_t kDispatchMask = 0x382C;
    static constexpr uint32_t kIndirectDrawMask = 0x3C6F;

    uint64_t counter = 1;
    uint64_t stamps[kBarrierKindCount] = {};
    uint32_t pending = 0;
    uint32_t mask = kDrawMask;

    void Reset() { *this = MemoryBarriersGLES(); }
    // The kind is pending when its last barrier is older than the write.
    void Require(int kind, uint64_t writeStamp);
    // Issues the kind at once when its last barrier is older than the write.
    void Immediate(GLCalls& gl, int kind, uint64_t writeStamp);
    // Issues the pending kinds of the mask and moves the counter on; the mask
    // returns to the draw mask unless nothing was pending.
    void Flush(GLCalls& gl);
    // The stamp of a write issued now: reads after the next barrier see it.
    uint64_t NextWriteStamp() const { return counter + 1; }
};
