/*
 * Samples an animation clip into a flat array of curve values and spreads those values over the
 * slots of a value array. Curves are numbered in one sequence: streamed first, then dense, then
 * constant, and the samplers and bindings rely on that order. Streamed curves are cubic keys held
 * in a ClipMemory cache that moves forward with time, so the memory carries state from one call to
 * the next. SampleClipCurves fills a ClipOutput, which ApplyClipValues then reads through the
 * bindings, taking fallback values for slots that are not bound.
 */
#include "Runtime/Animation/Evaluation/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
enum
{
    // A frame is its time, its key count, then five words a key: the curve index and the
    // coefficients a, b, c and d. A frame with 2 keys takes 2 + 2 * 5 = 12 words.
    kFrameHeaderWords = 2,
    kKeyWords = 5,
};

float WordAsFloat(uint32_t word)
{
    // Copies the bits, since the stream keeps floats and integers in the same word array.
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Reads the frames up to time into the cache. The scan stops at the end of
// the data; keys of curves beyond the cache are skipped.
void AdvanceStreamedCache(const StreamedClip& clip, ClipMemory& memory, float time)
{
    // The cache already stands at this time. A time that is not a number equals nothing, so it
    // never takes this exit.
    if (time == memory.m_LastTime)
        return;
    // Going back starts over; so does anything after a time that was not a
    // number.
    uint64_t position = time >= memory.m_LastTime ? uint32_t(memory.m_ReadOffset) / 4 : 0;
    const uint32_t* words = clip.data.Get();
    const uint64_t size = clip.dataSize;
    while (position + kFrameHeaderWords <= size)
    {
        const float frameTime = WordAsFloat(words[position]);
        // Frames must be stored in ascending time, as the scan ends at the first later one. That
        // frame is not consumed, so a later call finds it again. The negated test also stops at a
        // frame time that is not a number.
        if (!(frameTime <= time))
            break;
        // Computed in 64 bits, so that even the largest key count cannot wrap and pass the size
        // test below.
        const uint64_t end =
            position + kFrameHeaderWords + uint64_t(kKeyWords) * words[position + 1];
        if (end > size)
            break;
        for (uint64_t key = position + kFrameHeaderWords; key < end; key += kKeyWords)
        {
            const uint32_t curve = words[key];
            if (curve >= memory.m_StreamedCurveCount)
                continue;
            // A newer key replaces the curve's previous one, so after the scan the entry holds the
            // last key read at or before the time. A curve with no key in a frame keeps its old
            // polynomial.
            CurveKey& cached = memory.m_KeyCache[curve];
            cached.time = frameTime;
            cached.a = WordAsFloat(words[key + 1]);
            cached.b = WordAsFloat(words[key + 2]);
            cached.c = WordAsFloat(words[key + 3]);
            cached.d = WordAsFloat(words[key + 4]);
        }
        position = end;
    }
    memory.m_LastTime = time;
    // The offset is kept in bytes while the scan counts words: position 12 is stored as 48 and
    // divided by 4 on the next call.
    memory.m_ReadOffset = int32_t(position * 4);
}

inline float EvaluateKey(const CurveKey& key, float time)
{
    // The cubic runs on the time since the key, not on clip time. A key at 1 with a = b = 0, c = 2
    // and d = 5 gives 2 * 0.5 + 5 = 6 at time 1.5.
    const float x = time - key.time;
    return ((key.a * x + key.b) * x + key.c) * x + key.d;
}

// The two frames around time and the fraction between them; frames is 0 when
// the clip holds no whole frame.
struct DenseFrames
{
    const float* lo = nullptr;
    const float* hi = nullptr;
    float fraction = 0;
    uint32_t curves = 0;
};

// Turns time into a frame position and points at the sample rows on either side of it. With a
// begin time of 0 and a rate of 30, time 0.05 is position 1.5: rows 1 and 2 with fraction 0.5.
DenseFrames FindDenseFrames(const DenseClip& clip, float time)
{
    DenseFrames frames;
    const uint32_t curves = clip.m_CurveCount;
    // Frames the sample array really holds.
    int64_t frameCount = std::max<int64_t>(clip.m_FrameCount, 0);
    // Only whole rows count: 100 samples of 30 curves hold 3 frames, whatever the stored frame
    // count says beyond that.
    if (curves != 0)
        frameCount = std::min<int64_t>(frameCount, clip.m_SampleArraySize / curves);
    if (curves == 0 || frameCount == 0 || clip.m_SampleArray.IsNull())
        return frames;
    // Before the first frame is the first frame (not a step back past it).
    float position = (time - clip.m_BeginTime) * clip.m_SampleRate;
    if (position < 0)
        position = 0;
    float whole;
    frames.fraction = SplitWhole(position, &whole);
    // Clamped before the conversion, so any float is a valid index.
    const float last = float(frameCount - 1);
    const float index = std::isnan(whole) ? 0 : std::clamp(whole, -1.0f, last + 1);
    // Past the end both rows become the last one, which holds its value. With 10 frames and whole
    // = 50, index is 10 and lo and hi are both 9.
    const int64_t lo = std::clamp<int64_t>(int64_t(index), 0, frameCount - 1);
    const int64_t hi = std::clamp<int64_t>(int64_t(index) + 1, 0, frameCount - 1);
    const float* samples = clip.m_SampleArray.Get();
    // Each frame is a row with one sample a curve, so with 3 curves frame 2 starts at sample 6.
    frames.lo = samples + lo * curves;
    frames.hi = samples + hi * curves;
    frames.curves = curves;
    return frames;
}

inline float DenseValue(const DenseFrames& frames, uint32_t curve)
{
    // Also covers the empty result, where curves is 0 and both row pointers are null.
    if (curve >= frames.curves)
        return 0;
    const float lo = frames.lo[curve];
    return lo + frames.fraction * (frames.hi[curve] - lo);
}

float ConstantValue(const ConstantClip& clip, uint32_t curve)
{
    return curve < clip.dataSize ? clip.data[curve] : 0.0f;
}

// The slot's curve when the clip binds it and the output holds its
// components, else -1.
int32_t BoundCurve(const int16_t* bindings, uint32_t slot, uint32_t components, uint32_t count)
{
    if (bindings == nullptr || bindings[slot] < 0)
        return -1;
    // All components must fit, not just the first: with 8 curves a three-component slot may start
    // at curve 5 but not at 6.
    return uint32_t(bindings[slot]) + components <= count ? bindings[slot] : -1;
}

// Writes every slot of a part: value(curve) when bound, else the fallback.
// Answers whether every flag it wrote is set. The fallback's link is followed
// only for a slot that needs it, so that a fully bound part leaves the
// fallback's record unread.
template <class T, class Value>
bool ApplyPart(uint32_t count, T* target, const OffsetPtr<T>& fallback, bool* mask,
               bool unboundMask, const int16_t* bindings, uint32_t components, uint32_t curveCount,
               Value&& value)
{
    if (bindings == nullptr)
    {
        // Without a binding table the whole part is the fallback, which must hold at least count
        // entries.
        std::copy_n(fallback.Get(), count, target);
        std::fill_n(mask, count, unboundMask);
        return unboundMask || count == 0;
    }
    // BoundCurve in one test a slot: a bound slot names a curve below 2^15,
    // so with the count capped there an unbound (negative) one, read as
    // 2^32 - 2^15 or more, ends past it.
    const uint64_t reach = std::min<uint64_t>(curveCount, 0x7FFFu + components);
    // Stays true only while each slot is either bound or given a set unboundMask.
    bool full = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t end = uint64_t(uint32_t(int32_t(bindings[i]))) + components;
        // The range test comes first, so value is never called with a curve outside the output.
        // With 10 curves and 3 components, binding 7 ends at 10 and passes, 8 ends at 11 and
        // fails, and -1 ends far beyond. The call may still decline the slot, which then takes the
        // fallback.
        if (end <= reach && value(uint32_t(end - components), target[i]))
        {
            mask[i] = true;
            continue;
        }
        target[i] = fallback.Get()[i];
        mask[i] = unboundMask;
        full = full && unboundMask;
    }
    return full;
}
}  // namespace

ClipMuscleConstant::ClipMuscleConstant()
{
    // Entries start at -1 because 0 could be taken for a real index.
    std::fill_n(m_IndexArray, kMuscleCurveCount, -1);
}

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount,
                             memory::Allocator& allocator)
{
    ClipMemory* memory = allocator.Construct<ClipMemory>();
    if (memory == nullptr)
        return nullptr;
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    // The sum is made in 64 bits so that two large counts cannot wrap. What remains of the total
    // is constant: 100 curves with 60 streamed and 30 dense leave 10, and a total of 80 leaves 0.
    const uint64_t leading = uint64_t(streamed) + clip.m_DenseClip.m_CurveCount;
    memory->m_ConstantCurveCount =
        totalCurveCount > leading ? uint32_t(totalCurveCount - leading) : 0;
    if (streamed != 0)
    {
        void* storage = allocator.Allocate(sizeof(CurveKey) * size_t(streamed), alignof(CurveKey));
        // A failed cache allocation does not fail the call. The streamed count is set only
        // together with the cache, and the samplers use that count to decide which keys they may
        // read.
        if (storage != nullptr)
        {
            memory->m_KeyCache = static_cast<CurveKey*>(storage);
            // The storage is raw, so the keys are constructed here; a curve may be evaluated
            // before any frame has written its key.
            std::uninitialized_fill_n(memory->m_KeyCache, streamed, CurveKey());
            memory->m_StreamedCurveCount = streamed;
        }
    }
    return memory;
}

bool ClipCurveCountsFit(const Clip& clip)
{
    // Asks for room for at least one key per streamed curve and one sample per dense curve; 12
    // words of stream allow 2 curves. Dividing the size avoids a product of the curve count that
    // could overflow.
    return clip.m_StreamedClip.curveCount <= clip.m_StreamedClip.dataSize / kKeyWords &&
           clip.m_DenseClip.m_CurveCount <= clip.m_DenseClip.m_SampleArraySize;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The cache goes first because its pointer lives in the memory freed next. The allocator must
    // be the one that created both.
    allocator.Deallocate(memory->m_KeyCache);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(uint32_t curveCount, memory::Allocator& allocator)
{
    ClipOutput* output = allocator.Construct<ClipOutput>();
    if (output == nullptr || curveCount == 0)
        return output;
    output->m_Values = static_cast<float*>(allocator.Allocate(sizeof(float) * curveCount, 4));
    if (output->m_Values != nullptr)
    {
        // The count is set only once the storage exists, since the samplers and ApplyClipValues
        // use it as the bound for m_Values.
        output->m_Count = curveCount;
        std::fill_n(output->m_Values, curveCount, 0.0f);
    }
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

void SampleClipCurves(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* values = output.m_Values;
    const uint32_t capacity = output.m_Count;

    // Limited both by the keys that exist and by the room in the output; any part that does not
    // fit is cut off.
    const uint32_t streamed = std::min(memory.m_StreamedCurveCount, capacity);
    if (streamed != 0)
    {
        // Advanced once for all curves, after which each is evaluated from its cached key alone.
        AdvanceStreamedCache(clip.m_StreamedClip, memory, time);
        const CurveKey* keys = memory.m_KeyCache;
        uint32_t i = 0;
        for (; i + 4 <= streamed; i += 4)
        {
            values[i] = EvaluateKey(keys[i], time);
            values[i + 1] = EvaluateKey(keys[i + 1], time);
            values[i + 2] = EvaluateKey(keys[i + 2], time);
            values[i + 3] = EvaluateKey(keys[i + 3], time);
        }
        for (; i < streamed; ++i)
            values[i] = EvaluateKey(keys[i], time);
    }
    // Curves the cache could not be made for read 0.
    const uint32_t streamedEnd = std::min(clip.m_StreamedClip.curveCount, capacity);
    if (streamedEnd > streamed)
        std::fill(values + streamed, values + streamedEnd, 0.0f);

    // The start comes from the clip's count, not the cache's, so dense and constant curves keep
    // their places even when the cache is missing.
    const uint64_t denseStart = clip.m_StreamedClip.curveCount;
    const DenseFrames frames = FindDenseFrames(clip.m_DenseClip, time);
    // Tested before the subtraction below, which would wrap if the streamed curves already filled
    // the output. With 10 values and 8 streamed curves, at most 2 dense ones are written.
    if (denseStart < capacity)
    {
        const uint32_t dense =
            uint32_t(std::min<uint64_t>(clip.m_DenseClip.m_CurveCount, capacity - denseStart));
        float* out = values + denseStart;
        // No whole frame to read: the dense range is zeroed so that no values from an earlier
        // sample remain.
        if (frames.curves == 0)
            std::fill_n(out, dense, 0.0f);
        else
        {
            // Four curves a step: the interpolations do not wait on each other.
            const float* lo = frames.lo;
            const float* hi = frames.hi;
            const float f = frames.fraction;
            uint32_t c = 0;
            for (; c + 4 <= dense; c += 4)
            {
                const float a0 = lo[c], a1 = lo[c + 1], a2 = lo[c + 2], a3 = lo[c + 3];
                const float b0 = hi[c], b1 = hi[c + 1], b2 = hi[c + 2], b3 = hi[c + 3];
                out[c] = a0 + f * (b0 - a0);
                out[c + 1] = a1 + f * (b1 - a1);
                out[c + 2] = a2 + f * (b2 - a2);
                out[c + 3] = a3 + f * (b3 - a3);
            }
            for (; c < dense; ++c)
                out[c] = lo[c] + f * (hi[c] - lo[c]);
        }
    }
    const uint64_t constantStart = denseStart + clip.m_DenseClip.m_CurveCount;
    // The number of constants comes from the total given to CreateClipMemory and may exceed the
    // clip's own data; ConstantValue answers 0 for the excess.
    for (uint64_t c = 0; c < memory.m_ConstantCurveCount && constantStart + c < capacity; ++c)
        values[constantStart + c] = ConstantValue(clip.m_ConstantClip, uint32_t(c));
}

// Gives one curve under the same numbering as SampleClipCurves. A streamed curve moves the shared
// cache, so asking for an earlier time makes the stream be read again from its start.
float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curve)
{
    if (curve < clip.m_StreamedClip.curveCount)
    {
        if (curve >= memory.m_StreamedCurveCount)
            return 0;
        AdvanceStreamedCache(clip.m_StreamedClip, memory, time);
        return EvaluateKey(memory.m_KeyCache[curve], time);
    }
    // Rebased to the dense part, and below to the constant part. With 4 streamed and 3 dense
    // curves, curve 8 becomes 4 and then constant 1.
    curve -= clip.m_StreamedClip.curveCount;
    if (curve < clip.m_DenseClip.m_CurveCount)
        return DenseValue(FindDenseFrames(clip.m_DenseClip, time), curve);
    return ConstantValue(clip.m_ConstantClip, curve - clip.m_DenseClip.m_CurveCount);
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return 0;
    // Counts the constants the clip really holds, unlike the memory's m_ConstantCurveCount, which
    // is derived from a total passed in.
    return clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount +
           clip->m_ConstantClip.dataSize;
}

bool ApplyClipValues(const ValueArray& fallback, const ClipOutput& output,
                     const ClipBindings& bindings, uint32_t integerStride, ValueArray& target,
                     ValueArrayMask& mask, bool unboundMask)
{
    // Null when the output has no storage. The count is then 0, no slot counts as bound, and the
    // pointer is never read.
    const float* v = output.m_Values;
    const uint32_t n = output.m_Count;
    bool full =
        ApplyPart(target.m_PositionCount, target.m_PositionValues.Get(), fallback.m_PositionValues,
                  mask.m_PositionValues.Get(), unboundMask, bindings.m_PositionBindings, 3, n,
                  [v](uint32_t k, float4& value)
                  {
                      const float* p = v + k;
                      value = float4(p[0], p[1], p[2], 0);
                      return true;
                  });
    // The parts are joined with &= because && would stop at the first part that is not full and
    // leave the later ones unwritten.
    full &= ApplyPart(target.m_QuaternionCount, target.m_QuaternionValues.Get(),
                      fallback.m_QuaternionValues, mask.m_QuaternionValues.Get(), unboundMask,
                      bindings.m_QuaternionBindings, 4, n,
                      [v](uint32_t k, float4& value)
                      {
                          static_assert(sizeof(float4) == 4 * sizeof(float));
                          // The four components as one load.
                          std::memcpy(static_cast<void*>(&value), v + k, sizeof(float4));
                          return true;
                      });
    full &= ApplyPart(target.m_ScaleCount, target.m_ScaleValues.Get(), fallback.m_ScaleValues,
                      mask.m_ScaleValues.Get(), unboundMask, bindings.m_ScaleBindings, 3, n,
                      [v](uint32_t k, float4& value)
                      {
                          const float* p = v + k;
                          // The unused fourth component is 1 for scales and 0 for positions;
                          // StoreClipStartStopValues writes the same.
                          value = float4(p[0], p[1], p[2], 1);
                          return true;
                      });
    full &= ApplyPart(target.m_FloatCount, target.m_FloatValues.Get(), fallback.m_FloatValues,
                      mask.m_FloatValues.Get(), unboundMask, bindings.m_FloatBindings, 1, n,
                      [v](uint32_t k, float& value)
                      {
                          value = v[k];
                          return true;
                      });
    // An entry the table does not hold leaves the slot unbound.
    full &= ApplyPart(target.m_IntCount, target.m_IntValues.Get(), fallback.m_IntValues,
                      mask.m_IntValues.Get(), unboundMask, bindings.m_IntegerBindings, 1, n,
                      [&](uint32_t k, int32_t& value)
                      {
                          const float sampled = v[k];
                          // The negated comparison also rejects a value that is not a number. From
                          // 2^32 up the conversion to uint32_t would be undefined.
                          if (!(sampled >= 0) || sampled >= 4294967296.0f)
                              return false;
                          // The sampled value is a row number, cut to a whole one, and the integer
                          // is read from the start of that row. A sample of 3.7 with a stride of 8
                          // reads bytes 24 to 27, so the table needs at least 28 bytes.
                          const uint64_t offset = uint64_t(uint32_t(sampled)) * integerStride;
                          if (bindings.m_IntegerTable == nullptr ||
                              offset + sizeof(int32_t) > bindings.m_IntegerTableSize)
                              return false;
                          std::memcpy(&value, bindings.m_IntegerTable + offset, sizeof(int32_t));
                          return true;
                      });
    return full;
}

// Takes the start and stop values from the clip's deltas, indexed by the same curve numbers as the
// sampled output. Integer slots are not written. The slot counts come from start, so stop and the
// mask must hold at least as many.
void StoreClipStartStopValues(const ClipMuscleConstant& constant, const ClipBindings& bindings,
                              const ValueArrayMask& mask, ValueArray& start, ValueArray& stop)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    const uint32_t n = constant.m_ValueArrayDeltaCount;
    // Calls store(curve, slot) for every masked slot the clip binds.
    auto each = [&](uint32_t count, const bool* flags, const int16_t* slots, uint32_t components,
                    auto&& store)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t curve = BoundCurve(slots, i, components, n);
            // A set flag alone is not enough: ApplyClipValues called with unboundMask true also
            // flags slots that have no curve.
            if (flags[i] && curve >= 0)
                store(uint32_t(curve), i);
        }
    };
    auto vector = [&](OffsetPtr<float4> ValueArray::*part, float w)
    {
        // part and w are captured by value because they are parameters of the outer lambda and are
        // gone once it returns; the rest is captured by reference and outlives the call.
        return [&, part, w](uint32_t k, uint32_t slot)
        {
            (start.*part)[slot] =
                float4(deltas[k].m_Start, deltas[k + 1].m_Start, deltas[k + 2].m_Start, w);
            (stop.*part)[slot] =
                float4(deltas[k].m_Stop, deltas[k + 1].m_Stop, deltas[k + 2].m_Stop, w);
        };
    };
    each(start.m_PositionCount, mask.m_PositionValues.Get(), bindings.m_PositionBindings, 3,
         vector(&ValueArray::m_PositionValues, 0));
    each(start.m_ScaleCount, mask.m_ScaleValues.Get(), bindings.m_ScaleBindings, 3,
         vector(&ValueArray::m_ScaleValues, 1));
    each(start.m_QuaternionCount, mask.m_QuaternionValues.Get(), bindings.m_QuaternionBindings, 4,
         [&](uint32_t k, uint32_t slot)
         {
             start.m_QuaternionValues[slot] = float4(deltas[k].m_Start, deltas[k + 1].m_Start,
                                                     deltas[k + 2].m_Start, deltas[k + 3].m_Start);
             stop.m_QuaternionValues[slot] = float4(deltas[k].m_Stop, deltas[k + 1].m_Stop,
                                                    deltas[k + 2].m_Stop, deltas[k + 3].m_Stop);
         });
    each(start.m_FloatCount, mask.m_FloatValues.Get(), bindings.m_FloatBindings, 1,
         [&](uint32_t k, uint32_t slot)
         {
             start.m_FloatValues[slot] = deltas[k].m_Start;
             stop.m_FloatValues[slot] = deltas[k].m_Stop;
         });
}
}  // namespace movira
