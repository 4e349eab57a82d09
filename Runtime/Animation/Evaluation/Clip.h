#pragma once
// Clip curves and their sampling. A clip's curves are numbered streamed
// first, then dense, then constant. Streamed data is a run of frames in
// ascending time, each {f32 time, u32 key count, keys {u32 curve, cubic a, b,
// c, d}}; a key holds from its frame's time until its curve's next key.
// Dense data is frame-major samples at a fixed rate.

#include <algorithm>
#include <cmath>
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

    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, dataSize, data, "data");
        transfer.Transfer(curveCount, "curveCount");
    }
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_SampleArraySize, m_SampleArray, "m_SampleArray");
    }
};

struct ConstantClip
{
    uint32_t dataSize = 0;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, dataSize, data, "data");
    }
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        TransferOffsetPtr(transfer, m_Binding, "m_Binding");
    }
};

// A curve's values at the clip's start and stop.
struct ValueDelta
{
    float m_Start = 0;
    float m_Stop = 0;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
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
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant();

    // Version 2; version 1 loops the time where it loops the blend.
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

static_assert(sizeof(StreamedClip) == 32 && sizeof(DenseClip) == 40 && sizeof(ConstantClip) == 24);
static_assert(sizeof(Clip) == 112 && alignof(Clip) == 8);
static_assert(sizeof(ValueDelta) == 8);

template <class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
    TransferOffsetPtr(transfer, m_Clip, "m_Clip");
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticArray(transfer, m_IndexArray, "m_IndexArray");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ValueArrayDeltaCount, m_ValueArrayDelta,
                              "m_ValueArrayDelta");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        if (transfer.IsStoredVersionAtMost(1))
            m_LoopTime = m_LoopBlend;
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
}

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
// Whether the clip's data holds its curve counts: a key in the stream for each
// streamed curve, a sample for each dense one. The counts size every
// animator's key cache and sampling output.
bool ClipCurveCountsFit(const Clip& clip);

struct ClipTime
{
    float m_Time = 0;            // seconds
    float m_Duration = 0;        // seconds
    float m_NormalizedTime = 0;  // of the cycle
    float m_Cycle = 0;           // whole cycles
};
// std::modf, without the library call below 2^23 (where a float can have a
// fraction): the same parts, signs of zero included.
inline float SplitWhole(float value, float* whole)
{
    if (std::fabs(value) < 8388608.0f)
    {
        const float truncated = float(int32_t(value));
        *whole = std::copysign(truncated, value);
        return std::copysign(value - truncated, value);
    }
    return std::modf(value, whole);
}

// A state's normalised time as the clip's own: looped or clamped, reversed
// for a negative time scale (-0 included).
inline ClipTime ComputeClipTime(bool loop, float normalizedTime, float startTime, float stopTime,
                                float cycleOffset, float timeScale)
{
    ClipTime result;
    const float fraction = SplitWhole(normalizedTime + cycleOffset, &result.m_Cycle);
    float u;
    if (loop)
        u = normalizedTime < 0 ? fraction + 1 : fraction;
    else
        u = std::clamp(normalizedTime, 0.0f, 1.0f);
    if (std::signbit(timeScale))
        u = 1 - u;
    result.m_NormalizedTime = u;
    result.m_Duration = stopTime - startTime;
    result.m_Time = startTime + result.m_Duration * u;
    return result;
}

// The sampled values into the target's slots the clip binds (mask true);
// unbound slots take the fallback value and the unbound mask value. Answers
// whether every flag written (one per slot of the target) is set.
bool ApplyClipValues(const ValueArray& fallback, const ClipOutput& output,
                     const ClipBindings& bindings, uint32_t integerStride, ValueArray& target,
                     ValueArrayMask& mask, bool unboundMask);
// Start and stop values of the bound slots whose mask is set.
void StoreClipStartStopValues(const ClipMuscleConstant& constant, const ClipBindings& bindings,
                              const ValueArrayMask& mask, ValueArray& start, ValueArray& stop);
}  // namespace movira
