#pragma once
// A stored mixer for the mixer tests and the fuzz seeds: its head fields and
// a constant of a master and one child group, a send on the child, two
// snapshots over three values and one exposed parameter.

#include <cstdint>

#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"

namespace mixertest
{
inline void Guid(ByteBuilder& b, uint32_t a, uint32_t c = 0)
{
    b.U32(a).U32(0).U32(c).U32(0);
}

// What a test may change in the stored constant.
struct ConstantShape
{
    uint32_t groupGUIDs = 2;
    uint32_t secondSnapshotValues = 3;
    uint32_t transitionIndex = 2;
    int32_t childParent = 0;
    uint32_t exposedIndex = 1;
};

// A constant of a master and one child group, a send on the child (two
// parameters), two snapshots over three values and one exposed parameter.
inline void Constant(ByteBuilder& b, const ConstantShape& shape = {})
{
    b.U32(2);                                           // groups
    b.I32(-1).U32(0).U32(1).U8(0).U8(0).U8(0).Align();  // master
    b.I32(shape.childParent).U32(2).U32(1).U8(1).U8(0).U8(1).Align();
    b.U32(shape.groupGUIDs);
    for (uint32_t g = 0; g < shape.groupGUIDs; ++g)
        Guid(b, 10 + g, 7);
    b.U32(1);  // effects
    b.I32(-3).U32(1).U32(0xFFFFFFFF).U32(2).U32(0xFFFFFFFF).U8(1).Align();
    b.U32(2).U32(0).U32(2);  // parameter indices
    b.U32(1);
    Guid(b, 20);
    b.U32(1);  // numSideChainBuffers
    b.U32(2);  // snapshots
    b.U32(MixerNameHash("Snapshot")).U32(3).F32(0).F32(1).F32(-80);
    b.U32(1).U32(4).U32(1).U32(shape.transitionIndex);
    b.U32(MixerNameHash("Loud")).U32(shape.secondSnapshotValues);
    for (uint32_t v = 0; v < shape.secondSnapshotValues; ++v)
        b.F32(float(v) * 2);
    b.U32(0).U32(0);
    b.U32(2);
    Guid(b, 30);
    Guid(b, 31);
    b.U32(13).CString("Master").CString("Child").Align();
    b.U32(14).CString("Snapshot").CString("Loud").Align();
    b.U32(0);
    b.U32(1).U32(MixerNameHash("ChildVolume"));
    b.U32(1).U32(shape.exposedIndex);
}

inline void MixerHead(ByteBuilder& b)
{
    b.String("Music");
    b.Reference(0, 0).Reference(0, 0);
    b.U32(0);  // snapshots
    b.Reference(0, 0);
    b.F32(-60).U8(0).Align();
}
}  // namespace mixertest
