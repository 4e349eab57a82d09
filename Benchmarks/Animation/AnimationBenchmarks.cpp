// Sampling a 50-bone clip (500 streamed curves: translation, rotation and
// scale of each bone) played forward at 60 frames a second, then making the
// 50 local transforms global, beside a hand-written loop over the same cubics
// and compositions: per curve its own key array and a cursor moved forward,
// then the parent compositions in plain floats. Both wrap at the clip's end,
// rescanning from the start. Items are frames. The same clip is also played
// through a controller into the animator's values and on to a global pose.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Controller/Tests/LayerAnimator.h"
#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/PoseValues.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"

using namespace movira;

namespace
{
// Times two library paths and one hand-written loop over the same seeded clip and skeleton.
// MakeKeys draws the cubics; the library paths get them regrouped by key time through MakeFrames,
// while the hand-written loop reads them curve by curve. MakeParents puts parents before children,
// which lets one forward pass build the global pose. The first two benchmarks take their clip time
// from NextTime, whereas the controller run passes only a step and leaves looping to the clip's
// settings.
const uint32_t kBones = 50;
const uint32_t kCurvesPerBone = 10;
const uint32_t kCurves = kBones * kCurvesPerBone;
const uint32_t kKeys = 61;  // every curve keyed 30 times a second for 2 seconds
const float kKeyStep = 1.0f / 30;
const float kFrameStep = 1.0f / 60;
const float kClipEnd = (kKeys - 1) * kKeyStep;

// One cubic segment, in force from time until the next key of its curve. With x the seconds since
// time, the value is ((a x + b) x + c) x + d, so d is the value at the key itself.
struct Key
{
    float time, a, b, c, d;
};

// Per curve its keys; small cubics around each component's rest value.
std::vector<std::vector<Key>> MakeKeys()
{
    // A fixed seed makes repeated calls return equal keys, which matters because the benchmarks
    // call this separately and must play the same clip.
    std::mt19937 random(50);
    std::uniform_real_distribution<float> small(-0.05f, 0.05f);
    std::vector<std::vector<Key>> keys(kCurves);
    for (uint32_t curve = 0; curve < kCurves; ++curve)
    {
        const uint32_t component = curve % kCurvesPerBone;
        // Components 0 to 2 are translation, 3 to 6 the quaternion and 7 to 9 scale. The
        // quaternion's w and the scales rest at 1, the others at 0.1; curve 16, for instance, is
        // component 6 of bone 1 and rests at 1. With w near 1 the quaternion stays clear of zero
        // length, which the division in Compose relies on.
        const float rest = component == 6 || component >= 7 ? 1.0f : 0.1f;
        for (uint32_t k = 0; k < kKeys; ++k)
            keys[curve].push_back({float(k) * kKeyStep, small(random), small(random), small(random),
                                   rest + small(random)});
    }
    return keys;
}

// Builds a random tree in which bone i hangs from a bone in 0 to i - 1; bone 1 therefore gets
// parent 0, and bone 0 keeps -1 as the root. Code that composes in index order depends on this.
std::vector<int32_t> MakeParents()
{
    std::mt19937 random(51);
    std::vector<int32_t> parents(kBones, -1);
    for (uint32_t i = 1; i < kBones; ++i)
        parents[i] = int32_t(std::uniform_int_distribution<uint32_t>(0, i - 1)(random));
    return parents;
}

// Past the clip's end the time restarts at exactly 0 and the overshoot is dropped. The
// hand-written loop recognises the wrap by the time getting smaller.
float NextTime(float time)
{
    time += kFrameStep;
    return time > kClipEnd ? 0 : time;
}

// Turns the keys from curve-major to time-major: key k of curve c becomes entry c of frame k. The
// curves share their key times, so a frame holds all 500 of them.
std::vector<StreamedFrame> MakeFrames()
{
    const std::vector<std::vector<Key>> keys = MakeKeys();
    std::vector<StreamedFrame> frames(kKeys);
    for (uint32_t k = 0; k < kKeys; ++k)
    {
        frames[k].time = float(k) * kKeyStep;
        for (uint32_t curve = 0; curve < kCurves; ++curve)
        {
            const Key& key = keys[curve][k];
            frames[k].keys.push_back({curve, key.a, key.b, key.c, key.d});
        }
    }
    return frames;
}

void BM_Animation_SampleAndPoseToGlobal(benchmark::State& state)
{
    memory::ChainedAllocator allocator(1 << 20);
    Clip* clip = ClipBuilder().Streamed(kCurves, MakeFrames()).Build(allocator);
    ClipMemory* memory = CreateClipMemory(*clip, kCurves, allocator);
    ClipOutput* output = CreateClipOutput(kCurves, allocator);
    Skeleton* skeleton = AllocSkeleton(kBones, 0, allocator);
    const std::vector<int32_t> parents = MakeParents();
    for (uint32_t i = 0; i < kBones; ++i)
        skeleton->m_Node[i].m_ParentId = parents[i];
    SkeletonPose* local = AllocPoseFor(*skeleton, allocator);
    SkeletonPose* global = AllocPoseFor(*skeleton, allocator);

    float time = 0;
    for (auto _ : state)
    {
        SampleClipCurves(*clip, time, *memory, *output);
        const float* v = output->m_Values;
        // v moves on by ten floats a bone, so bone 3 reads values 30 to 39. The quaternion is
        // stored as interpolated, without normalising, as in the hand-written loop.
        for (uint32_t bone = 0; bone < kBones; ++bone, v += kCurvesPerBone)
        {
            math::xform& x = local->m_X[bone];
            x.t = math::float4(v[0], v[1], v[2], 0);
            x.q = math::float4(v[3], v[4], v[5], v[6]);
            x.s = math::float4(v[7], v[8], v[9], 1);
        }
        PoseToGlobal(*skeleton, *local, *global);
        // Handing out the pointer and clobbering memory makes the compiler treat the pose as read,
        // so the writes to it cannot be dropped.
        benchmark::DoNotOptimize(global->m_X.Get());
        benchmark::ClobberMemory();
        time = NextTime(time);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Animation_SampleAndPoseToGlobal);

// The hand-written loop.
struct Transform
{
    float t[3], q[4], s[3];
};

// Gives g = p * l: the child's offset is scaled by the parent, rotated and added to the parent's
// position. Rotations multiply with the parent on the left, scales component by component.
void Compose(const Transform& p, const Transform& l, Transform& g)
{
    const float vx = p.s[0] * l.t[0], vy = p.s[1] * l.t[1], vz = p.s[2] * l.t[2];
    // v + w u + q x u, u = 2 q x v
    const float ux = 2 * (p.q[1] * vz - p.q[2] * vy);
    const float uy = 2 * (p.q[2] * vx - p.q[0] * vz);
    const float uz = 2 * (p.q[0] * vy - p.q[1] * vx);
    g.t[0] = p.t[0] + vx + p.q[3] * ux + (p.q[1] * uz - p.q[2] * uy);
    g.t[1] = p.t[1] + vy + p.q[3] * uy + (p.q[2] * ux - p.q[0] * uz);
    g.t[2] = p.t[2] + vz + p.q[3] * uz + (p.q[0] * uy - p.q[1] * ux);
    const float* a = p.q;
    const float* b = l.q;
    float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    float y = a[3] * b[1] + a[1] * b[3] + a[2] * b[0] - a[0] * b[2];
    float z = a[3] * b[2] + a[2] * b[3] + a[0] * b[1] - a[1] * b[0];
    float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    // Dividing by the length keeps deviations from unit length from building up along the parent
    // chain.
    const float inverse = 1 / std::sqrt(x * x + y * y + z * z + w * w);
    g.q[0] = x * inverse, g.q[1] = y * inverse, g.q[2] = z * inverse, g.q[3] = w * inverse;
    for (int i = 0; i < 3; ++i)
        g.s[i] = p.s[i] * l.s[i];
}

void BM_Animation_HandWrittenSampleAndCompose(benchmark::State& state)
{
    const std::vector<std::vector<Key>> keys = MakeKeys();
    const std::vector<int32_t> parents = MakeParents();
    std::vector<uint32_t> cursor(kCurves, 0);
    std::vector<float> values(kCurves);
    std::vector<Transform> local(kBones), global(kBones);
    float time = 0, last = -1;
    for (auto _ : state)
    {
        // The cursors only move forward, so after a wrap they would still point at late keys and x
        // would turn negative; clearing them restarts the search at key 0. The initial last of -1
        // keeps the first frame from counting as a wrap.
        if (time < last)
            std::fill(cursor.begin(), cursor.end(), 0);
        last = time;
        for (uint32_t curve = 0; curve < kCurves; ++curve)
        {
            const std::vector<Key>& curveKeys = keys[curve];
            uint32_t k = cursor[curve];
            // Advances to the last key not later than time and stops at the final key. At 0.05
            // seconds keys 1 and 2 lie at about 0.033 and 0.067, so k is 1 and x about 0.017.
            while (k + 1 < curveKeys.size() && curveKeys[k + 1].time <= time)
                ++k;
            cursor[curve] = k;
            const Key& key = curveKeys[k];
            const float x = time - key.time;
            values[curve] = ((key.a * x + key.b) * x + key.c) * x + key.d;
        }
        const float* v = values.data();
        for (uint32_t bone = 0; bone < kBones; ++bone, v += kCurvesPerBone)
        {
            Transform& x = local[bone];
            x = {{v[0], v[1], v[2]}, {v[3], v[4], v[5], v[6]}, {v[7], v[8], v[9]}};
        }
        // The root has no parent to compose with, and starting the loop at 1 keeps its -1 from
        // being used as an index.
        global[0] = local[0];
        for (uint32_t bone = 1; bone < kBones; ++bone)
            Compose(global[parents[bone]], local[bone], global[bone]);
        benchmark::DoNotOptimize(global.data());
        benchmark::ClobberMemory();
        time = NextTime(time);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Animation_HandWrittenSampleAndCompose);

TAVIX_BENCHMARK_COMPARE("BM_Animation_SampleAndPoseToGlobal",
                        "BM_Animation_HandWrittenSampleAndCompose");

// The same clip played by a controller of one looping state into the
// animator's values (50 positions, rotations and scales), then the pose built
// from the values and made global.
void BM_Animation_ControllerGenericPose(benchmark::State& state)
{
    memory::ChainedAllocator data(1 << 20);
    memory::MoviraAllocator heap(kMemAnimation);

    MachineDesc machine;
    machine.states = {OneClipState(1, 0)};
    machine.states[0].trees[0][0].duration = kClipEnd;
    const ControllerConstant* controller = BuildController(SingleMachine({}, machine), data);

    // Per bone a position, a rotation and a scale value; slot = bone.
    ValueArrayConstant* values = data.Construct<ValueArrayConstant>();
    ValueConstant* entries = data.ConstructArray<ValueConstant>(3 * kBones);
    const uint32_t types[3] = {kPositionType, kQuaternionType, kScaleType};
    for (uint32_t i = 0; i < 3 * kBones; ++i)
    {
        // Entries run through the positions, then the rotations, then the scales. Entry 57 has 57
        // / 50 = 1, a rotation, and 57 % 50 = 7, so it is the rotation value of bone 7.
        entries[i].m_ID = i;
        entries[i].m_Type = types[i / kBones];
        entries[i].m_Index = i % kBones;
    }
    values->m_Count = 3 * kBones;
    values->m_ValueArray.Set(entries);
    ValueArray* defaults = CreateValueArray(*values, heap);

    Clip* clip = ClipBuilder().Streamed(kCurves, MakeFrames()).Build(data);
    ClipMuscleConstant* muscle = data.Construct<ClipMuscleConstant>();
    muscle->m_Clip.Set(clip);
    muscle->m_StopTime = kClipEnd;
    muscle->m_LoopTime = true;

    Skeleton* skeleton = AllocSkeleton(kBones, 0, data);
    const std::vector<int32_t> parents = MakeParents();
    std::vector<NodeValueSlots> slots(kBones);
    for (uint32_t i = 0; i < kBones; ++i)
    {
        skeleton->m_Node[i].m_ParentId = parents[i];
        slots[i] = {int32_t(i), int32_t(i), int32_t(i)};
    }
    SkeletonPose* defaultPose = AllocPoseFor(*skeleton, data);
    SkeletonPose* local = AllocPoseFor(*skeleton, data);
    SkeletonPose* global = AllocPoseFor(*skeleton, data);
    {
        // The inner block ends the animator's life before defaults, which it was constructed with,
        // is destroyed.
        LayerAnimator animator(*controller, *values, *defaults, 1, heap);
        ClipSetEntry& entry = animator.Clips().m_Clips[0];
        entry.m_Clip = muscle;
        entry.m_ClipIndex = 0;
        int16_t* bindings[3];
        for (uint32_t part = 0; part < 3; ++part)
        {
            bindings[part] = heap.ConstructArray<int16_t>(kBones);
            // Maps a bone's part to its first curve in the ten-curve layout: bone 4 gets 40 for
            // position, 43 for rotation and 47 for scale. The largest index, 497, fits int16_t.
            for (uint32_t bone = 0; bone < kBones; ++bone)
                bindings[part][bone] = int16_t(bone * kCurvesPerBone + (part == 0   ? 0
                                                                        : part == 1 ? 3
                                                                                    : 7));
        }
        entry.m_Bindings.m_PositionBindings = bindings[0];
        entry.m_Bindings.m_QuaternionBindings = bindings[1];
        entry.m_Bindings.m_ScaleBindings = bindings[2];
        animator.Start(false);

        for (auto _ : state)
        {
            animator.Step(kFrameStep);
            SkeletonPoseFromValues(kBones, *defaultPose, animator.Values(), slots.data(), *local,
                                   nullptr, 0);
            PoseToGlobal(*skeleton, *local, *global);
            benchmark::DoNotOptimize(global->m_X.Get());
            benchmark::ClobberMemory();
        }
    }
    DestroyValueArray(defaults, heap);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Animation_ControllerGenericPose);

TAVIX_BENCHMARK_COMPARE("BM_Animation_ControllerGenericPose",
                        "BM_Animation_HandWrittenSampleAndCompose");
}  // namespace
