/*
 * Builds the clips, skeletons and poses that tests run on. A ClipBuilder gathers streamed, dense
 * and constant curves in its own vectors, and Build copies them into arrays from the caller's
 * allocator, so the builder may go away before the clip does. The humanoid clips send 21 curves
 * through that builder and point the constant's index array at them. The random fixtures draw from
 * a generator the caller passes in, so its state and the order of calls decide what comes out.
 */
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
namespace
{
// Copies the bits through memcpy, since reading a float through an integer pointer breaks the
// aliasing rules.
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// The allocator owns the result. T has to be a plain type such as float, as the values are
// assigned into raw memory. An empty vector gives null, which goes with a stored size of 0.
template <class T>
T* CopyArray(memory::Allocator& allocator, const std::vector<T>& values)
{
    if (values.empty())
        return nullptr;
    T* storage = static_cast<T*>(allocator.Allocate(sizeof(T) * values.size(), alignof(T)));
    std::copy(values.begin(), values.end(), storage);
    return storage;
}
}  // namespace

SeparateBlockAllocator::~SeparateBlockAllocator()
{
    for (void* block : m_Blocks)
        std::free(block);
}

void* SeparateBlockAllocator::Allocate(size_t size, size_t alignment)
{
    // The size exactly, so the end of the block is the end of the request.
    void* block = nullptr;
    // posix_memalign wants a multiple of the pointer size, so an alignment of 4 is raised to 8 on
    // a 64-bit platform. A request of 0 bytes takes 1 and still gets its own block.
    if (posix_memalign(&block, std::max(alignment, sizeof(void*)), std::max<size_t>(size, 1)) != 0)
        return nullptr;
    m_Blocks.push_back(block);
    return block;
}

// A frame takes 2 words, its time and key count, then 5 for each key: 21 keys give 2 + 21 * 5 =
// 107 words. Nothing is sorted, so frames and keys keep the caller's order.
std::vector<uint32_t> StreamedWords(const std::vector<StreamedFrame>& frames)
{
    std::vector<uint32_t> words;
    for (const StreamedFrame& frame : frames)
    {
        words.push_back(FloatWord(frame.time));
        words.push_back(uint32_t(frame.keys.size()));
        for (const CubicKey& key : frame.keys)
            words.insert(words.end(), {key.curve, FloatWord(key.a), FloatWord(key.b),
                                       FloatWord(key.c), FloatWord(key.d)});
    }
    return words;
}

ClipBuilder& ClipBuilder::Streamed(uint32_t curveCount, const std::vector<StreamedFrame>& frames)
{
    // The member of the same name hides the free function, hence the qualifier.
    return StreamedWords(curveCount, movira::StreamedWords(frames));
}

ClipBuilder& ClipBuilder::StreamedWords(uint32_t curveCount, const std::vector<uint32_t>& words)
{
    m_StreamedCurves = curveCount;
    m_Words = words;
    return *this;
}

ClipBuilder& ClipBuilder::Dense(uint32_t curveCount, float sampleRate, float beginTime,
                                const std::vector<float>& samples)
{
    m_DenseCurves = curveCount;
    m_SampleRate = sampleRate;
    m_BeginTime = beginTime;
    m_Samples = samples;
    // Counts whole frames: 7 samples of 2 curves give 3, though all 7 samples are stored. Zero
    // curves give 0 frames instead of a division by zero.
    m_FrameCount = curveCount != 0 ? int32_t(samples.size() / curveCount) : 0;
    return *this;
}

ClipBuilder& ClipBuilder::Constant(const std::vector<float>& values)
{
    m_Constants = values;
    return *this;
}

Clip* ClipBuilder::Build(memory::Allocator& allocator) const
{
    Clip* clip = allocator.Construct<Clip>();
    clip->m_StreamedClip.curveCount = m_StreamedCurves;
    // This size and the two below count elements, not bytes.
    clip->m_StreamedClip.dataSize = uint32_t(m_Words.size());
    clip->m_StreamedClip.data.Set(CopyArray(allocator, m_Words));
    clip->m_DenseClip.m_CurveCount = m_DenseCurves;
    clip->m_DenseClip.m_FrameCount = m_FrameCount;
    clip->m_DenseClip.m_SampleRate = m_SampleRate;
    clip->m_DenseClip.m_BeginTime = m_BeginTime;
    clip->m_DenseClip.m_SampleArraySize = uint32_t(m_Samples.size());
    clip->m_DenseClip.m_SampleArray.Set(CopyArray(allocator, m_Samples));
    clip->m_ConstantClip.dataSize = uint32_t(m_Constants.size());
    clip->m_ConstantClip.data.Set(CopyArray(allocator, m_Constants));
    return clip;
}

uint32_t TotalCurveCount(const Clip& clip)
{
    // A constant curve is a single value, so the number of values is the number of curves.
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount +
           clip.m_ConstantClip.dataSize;
}

Skeleton* RandomSkeleton(uint32_t nodes, std::mt19937& random, memory::Allocator& allocator)
{
    Skeleton* skeleton = AllocSkeleton(nodes, 0, allocator);
    for (uint32_t i = 0; i < nodes; ++i)
    {
        // The root is handled apart because i - 1 would wrap around for node 0. Parents always
        // come before their children.
        skeleton->m_Node[i].m_ParentId =
            i == 0 ? -1 : int32_t(std::uniform_int_distribution<uint32_t>(0, i - 1)(random));
        skeleton->m_ID[i] = uint32_t(random());
    }
    return skeleton;
}

void RandomPose(SkeletonPose& pose, std::mt19937& random, bool uniformScale)
{
    std::uniform_real_distribution<float> unit(-1, 1), scale(0.5f, 2);
    for (uint32_t i = 0; i < pose.m_Count; ++i)
    {
        math::xform& x = pose.m_X[i];
        x.t = math::float4(unit(random), unit(random), unit(random), 0);
        x.q = math::normalize(math::float4(unit(random), unit(random), unit(random), unit(random)));
        // Drawn for both kinds of scale: a node uses 8 numbers with uniform scale and 11 without,
        // so the same seed gives different poses from the second node on.
        const float s = scale(random);
        x.s = uniformScale ? math::float4(s, s, s, 1)
                           : math::float4(scale(random), scale(random), scale(random), 1);
    }
}

void BuildStandingHumanClip(ClipMuscleConstant& constant, memory::Allocator& allocator)
{
    std::vector<float> values(21, 0.0f);
    // The values lie in three groups of seven, translation xyz then rotation xyzw, so 6, 13 and 20
    // end the groups and make each rotation the identity.
    values[6] = values[13] = values[20] = 1;  // rotation w
    values[7] = 1;
    values[14] = 2;
    for (uint32_t i = 0; i < 21; ++i)
        constant.m_IndexArray[kRootCurves + i] = int32_t(i);
    constant.m_Clip.Set(ClipBuilder().Constant(values).Build(allocator));
}

void BuildLineHumanClip(ClipMuscleConstant& constant, const float (&values)[21],
                        const float (&slopes)[21], memory::Allocator& allocator)
{
    StreamedFrame frame{0, {}};
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(21);
    for (uint32_t i = 0; i < 21; ++i)
    {
        // With a and b zero the cubic is a line: value 2 and slope 3 read 2 at time 0 and 5 at
        // time 1.
        frame.keys.push_back({i, 0, 0, slopes[i], values[i]});
        // The values at both ends of the second, {2, 5} for the same numbers.
        deltas[i] = {values[i], values[i] + slopes[i]};
        constant.m_IndexArray[kRootCurves + i] = int32_t(i);
    }
    constant.m_Clip.Set(ClipBuilder().Streamed(21, {frame}).Build(allocator));
    constant.m_ValueArrayDeltaCount = 21;
    constant.m_ValueArrayDelta.Set(deltas);
}
}  // namespace movira
