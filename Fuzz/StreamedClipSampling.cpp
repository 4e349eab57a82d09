// A clip's streamed curves sampled from untrusted data. The first byte is the
// curve count (at most 63), the second the number of sampling times (at most
// 15), then the times as floats, the rest the stream's words. The clip is
// sampled at the times in order, forward and back, whole and curve by curve;
// no read may leave the data, the read position stays inside it, and sampling
// at rising times gives what a fresh memory gives at each.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"

using namespace movira;

namespace
{
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Empty vectors have no data pointer, which memcpy may not be given.
void CopyBytes(void* to, const void* from, size_t size)
{
    if (size != 0)
        std::memcpy(to, from, size);
}

struct Input
{
    uint32_t curves = 0;
    std::vector<float> times;
    std::vector<uint32_t> words;
};

Input Parse(const uint8_t* data, size_t size)
{
    Input input;
    if (size < 2)
        return input;
    input.curves = data[0] & 63;
    const size_t timeCount = std::min<size_t>(data[1] & 15, (size - 2) / 4);
    input.times.resize(timeCount);
    CopyBytes(input.times.data(), data + 2, timeCount * 4);
    const size_t rest = size - 2 - timeCount * 4;
    input.words.resize(rest / 4);
    CopyBytes(input.words.data(), data + 2 + timeCount * 4, input.words.size() * 4);
    return input;
}

std::vector<uint8_t> Encode(uint32_t curves, const std::vector<float>& times,
                            const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> bytes = {uint8_t(curves), uint8_t(times.size())};
    const size_t head = bytes.size();
    bytes.resize(head + times.size() * 4 + words.size() * 4);
    CopyBytes(bytes.data() + head, times.data(), times.size() * 4);
    CopyBytes(bytes.data() + head + times.size() * 4, words.data(), words.size() * 4);
    return bytes;
}

std::vector<float> Sample(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    SampleClipCurves(clip, time, memory, output);
    Require(memory.m_ReadOffset >= 0 && memory.m_ReadOffset % 4 == 0 &&
            uint32_t(memory.m_ReadOffset) / 4 <= clip.m_StreamedClip.dataSize);
    return std::vector<float>(output.m_Values, output.m_Values + output.m_Count);
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 4) == 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Input input = Parse(data, size);
    SeparateBlockAllocator allocator;
    Clip* clip = ClipBuilder().StreamedWords(input.curves, input.words).Build(allocator);
    ClipMemory* memory = CreateClipMemory(*clip, input.curves, allocator);
    ClipOutput* output = CreateClipOutput(input.curves, allocator);

    // In the given order, back and forth.
    for (float time : input.times)
    {
        Sample(*clip, time, *memory, *output);
        for (uint32_t curve = 0; curve <= input.curves; ++curve)
            SampleClipCurve(*clip, time, *memory, curve);
    }

    // Rising: each step forward agrees with a fresh scan.
    std::vector<float> rising;
    for (float time : input.times)
        if (!std::isnan(time))
            rising.push_back(time);
    std::sort(rising.begin(), rising.end());
    ClipMemory* forward = CreateClipMemory(*clip, input.curves, allocator);
    for (float time : rising)
    {
        const std::vector<float> stepped = Sample(*clip, time, *forward, *output);
        ClipMemory* fresh = CreateClipMemory(*clip, input.curves, allocator);
        Require(SameBits(stepped, Sample(*clip, time, *fresh, *output)));
    }
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    // Curve 0 linear from 0, 10 from 1; curve 1 cubic from 2.
    const std::vector<uint32_t> words = StreamedWords({
        {0, {{0, 0, 0, 1, 0}, {1, 0, 0, 0, 5}}},
        {1, {{0, 0, 0, 0, 10}}},
        {2, {{1, 1, 0, 0, 0}}},
    });
    std::vector<uint32_t> cut(words.begin(), words.end() - 3);
    std::vector<uint32_t> stray = words;
    stray[2] = 40;  // a key of a curve beyond the count
    std::vector<uint32_t> huge = words;
    huge[1] = 0x7fffffff;  // more keys than the data holds
    const std::vector<float> times = {0.5f, 2.5f, 1.0f, 3.0f, 0.0f};
    return {
        {"forward-and-back", Encode(2, times, words)},
        {"cut-short", Encode(2, times, cut)},
        {"stray-curve", Encode(2, times, stray)},
        {"huge-key-count", Encode(2, times, huge)},
        {"no-curves", Encode(0, times, words)},
        {"not-a-number", Encode(2, {1.0f, std::nanf(""), 0.5f}, words)},
    };
}
