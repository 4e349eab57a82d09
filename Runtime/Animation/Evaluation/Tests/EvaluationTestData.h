#pragma once
// Fixtures of the animation kernel tests, fuzz target and benchmark: clips
// built from keys, dense samples and constants; random skeletons and poses;
// an allocator that counts its calls.

#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"

namespace movira
{
// Passes every call on and counts it.
class CountingAllocator : public memory::Allocator
{
public:
    explicit CountingAllocator(memory::Allocator& inner) : m_Inner(inner) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        ++m_Calls;
        void* block = m_Inner.Allocate(size, alignment);
        m_LiveBlocks += block != nullptr;
        return block;
    }
    void Deallocate(void* pointer) override
    {
        ++m_Calls;
        m_LiveBlocks -= pointer != nullptr;
        m_Inner.Deallocate(pointer);
    }
    uint64_t GetCalls() const { return m_Calls; }
    // Blocks handed out and not given back.
    int64_t GetLiveBlocks() const { return m_LiveBlocks; }

private:
    memory::Allocator& m_Inner;
    uint64_t m_Calls = 0;
    int64_t m_LiveBlocks = 0;
};

// Each request its own heap block (so the address sanitizer sees reads past
// an array), all freed together at the end.
class SeparateBlockAllocator : public memory::Allocator
{
public:
    SeparateBlockAllocator() = default;
    SeparateBlockAllocator(const SeparateBlockAllocator&) = delete;
    SeparateBlockAllocator& operator=(const SeparateBlockAllocator&) = delete;
    ~SeparateBlockAllocator() override;
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

private:
    std::vector<void*> m_Blocks;
};

struct CubicKey
{
    uint32_t curve;
    float a, b, c, d;
};
struct StreamedFrame
{
    float time;
    std::vector<CubicKey> keys;
};

// The words of a streamed clip's frames.
std::vector<uint32_t> StreamedWords(const std::vector<StreamedFrame>& frames);

// A clip's three kinds of curves; the arrays live in the allocator.
class ClipBuilder
{
public:
    ClipBuilder& Streamed(uint32_t curveCount, const std::vector<StreamedFrame>& frames);
    ClipBuilder& StreamedWords(uint32_t curveCount, const std::vector<uint32_t>& words);
    ClipBuilder& Dense(uint32_t curveCount, float sampleRate, float beginTime,
                       const std::vector<float>& samples);
    ClipBuilder& Constant(const std::vector<float>& values);
    Clip* Build(memory::Allocator& allocator) const;

private:
    uint32_t m_StreamedCurves = 0;
    std::vector<uint32_t> m_Words;
    uint32_t m_DenseCurves = 0;
    int32_t m_FrameCount = 0;
    float m_SampleRate = 0, m_BeginTime = 0;
    std::vector<float> m_Samples;
    std::vector<float> m_Constants;
};

uint32_t TotalCurveCount(const Clip& clip);

// A humanoid clip standing still on 21 constant curves: root at the origin,
// left foot goal at x 1, right foot goal at x 2.
void BuildStandingHumanClip(ClipMuscleConstant& constant, memory::Allocator& allocator);
// A humanoid clip of lines over its second on the same 21 curves (root, left
// and right foot goal): curve i is values[i] + slopes[i] x time; the stored
// start values are the values.
void BuildLineHumanClip(ClipMuscleConstant& constant, const float (&values)[21],
                        const float (&slopes)[21], memory::Allocator& allocator);

// nodes nodes, each parented to a random earlier node, with random ids.
Skeleton* RandomSkeleton(uint32_t nodes, std::mt19937& random, memory::Allocator& allocator);
// Random translations, unit rotations and positive scales.
void RandomPose(SkeletonPose& pose, std::mt19937& random, bool uniformScale = false);
}  // namespace movira
