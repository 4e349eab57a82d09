#pragma once
// Clip curves and their sampling. A clip's curves are numbered streamed
// first, then dense, then constant. Streamed data is a run of frames in
// ascending time, each {f32 time, u32 key count, keys {u32 curve, cubic a, b,
// c, d}}; a key holds from its frame's time until its curve's next key.
// Dense data is frame-major samples at a fixed rate.

#include <cstdint>
#include <limits>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Constants/ValueArray.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"

namespace movira
{
struct StreamedClip
{
    uint32_t dataSize = 0;  // words
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
};

struct ConstantClip
{
    uint32_t dataSize = 0;
    OffsetPtr<float> data;
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

// A curve's values at the clip's start and stop.
struct ValueDelta
{
    float m_Start = 0;
    float m_Stop = 0;
};

enum
{
    kMuscleCurveCount = 134,
};

struct ClipMuscleConstant
{
    HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    math::float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    int32_t m_IndexArray[kMuscleCurveCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = false;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant();
};

static_assert(sizeof(StreamedClip) == 32 && sizeof(DenseClip) == 40 && sizeof(ConstantClip) == 24);
static_assert(sizeof(Clip) == 112 && alignof(Clip) == 8);
static_assert(sizeof(ValueDelta) == 8);

// A streamed curve's current cubic, from the key's time.
struct CurveKey
{
    float time = 0;
    float a = 0, b = 0, c = 0, d = 0;
};

// One animator's read position in one clip.
struct ClipMemory
{
    CurveKey* m_KeyCache = nullptr;
    uint32_t m_StreamedCurveCount = 0;
    float m_LastTime = -std::numeric_limits<float>::infinity();
    int32_t m_ReadOffset = 0;  // bytes
    uint32_t m_ConstantCurveCount = 0;
};

struct ClipOutput
{
    uint32_t m_Count = 0;
    float* m_Values = nullptr;
};

// Per value slot of the animator's values, the clip curve of its first
// component or -1, and the table integer curves select from.
struct ClipBindings
{
    const int16_t* m_PositionBindings = nullptr;
    const int16_t* m_QuaternionBindings = nullptr;
    const int16_t* m_ScaleBindings = nullptr;
    const int16_t* m_FloatBindings = nullptr;
    const int16_t* m_IntegerBindings = nullptr;
    const uint8_t* m_IntegerTable = nullptr;
    uint32_t m_IntegerTableSize = 0;  // bytes
};

// totalCurveCount counts the three kinds of curves.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount,
                             memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t curveCount, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Every curve at time (seconds): streamed, dense, then constant values.
void SampleClipCurves(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curve);
uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);

struct ClipTime
{
    float m_Time = 0;            // seconds
    float m_Duration = 0;        // seconds
    float m_NormalizedTime = 0;  // of the cycle
    float m_Cycle = 0;           // whole cycles
};
// A state's normalised time as the clip's own: looped or clamped, reversed
// for a negative time scale (-0 included).
ClipTime ComputeClipTime(bool loop, float normalizedTime, float startTime, float stopTime,
                         float cycleOffset, float timeScale);

// The sampled values into the target's slots the clip binds (mask true);
// unbound slots take the fallback value and the unbound mask value.
void ApplyClipValues(const ValueArray& fallback, const ClipOutput& output,
                     const ClipBindings& bindings, uint32_t integerStride, ValueArray& target,
                     ValueArrayMask& mask, bool unboundMask);
// Start and stop values of the bound slots whose mask is set.
void StoreClipStartStopValues(const ClipMuscleConstant& constant, const ClipBindings& bindings,
                              const ValueArrayMask& mask, ValueArray& start, ValueArray& stop);
}  // namespace movira
