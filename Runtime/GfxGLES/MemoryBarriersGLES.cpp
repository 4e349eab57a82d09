#include "Runtime/GfxGLES/MemoryBarriersGLES.h"

#include "Runtime/GfxGLES/GLCalls.h"

void MemoryBarriersGLES::Require(int kind, uint64_t writeStamp)
{
    if (stamps[kind] < writeStamp)
        pending |= GLMemoryBarrierBit(kind);
}

void MemoryBarriersGLES::Immediate(GLCalls& gl, int kind, uint64_t writeStamp)
{
    if (stamps[kind] >= writeStamp)
        return;
    const uint32_t bit = GLMemoryBarrierBit(kind);
    gl.gl.glMemoryBarrier(bit);
    stamps[kind] = counter++;
    pending &= ~bit;
}

void MemoryBarriersGLES::Flush(GLCalls& gl)
{
    // The counter moves on at every flush: writes stamped before this one
    // need a barrier from a later flush.
    if (pending == 0)
    {
        ++counter;
        return;
    }
    const uint32_t issued = pending & mask;
    if (issued != 0)
    {
        gl.gl.glMemoryBarrier(issued);
        for (int kind = 0; kind < kBarrierKindCount; ++kind)
            if (issued & GLMemoryBarrierBit(kind))
                stamps[kind] = counter;
        pending &= ~issued;
    }
    ++counter;
    mask = kDrawMask;
}
