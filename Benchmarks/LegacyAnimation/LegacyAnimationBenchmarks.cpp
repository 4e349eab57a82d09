// One frame of a legacy Animation component on 1,000 children, each with a
// position and a rotation curve, through the animation manager's update pass
// (state times, binding checks, masks, blending, writes and one change
// notification per animated transform), beside a hand-written loop in the
// same run that evaluates the same curves with EvaluateClamped at the same
// time and writes the same transforms with one notification each. The
// blended case plays two clips at weight 0.5 over the same children (the
// baseline evaluates both, blends and normalises the rotation). The counter
// heap_allocations_per_frame counts the engine's heap allocations (malloc,
// calloc, realloc) in the timed frames; the goal is 0. Items are frames.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/HeapAllocationCounter.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

namespace
{
// Plays generated clips on a root with 1,000 children and times one animation frame per iteration,
// once through the AnimationManager and once through a plain loop over the same curves. Both
// benchmarks build their own Scene, which makes the objects, clips and enabled animation states
// and destroys them afterwards. The engine set-up behind it happens once and is shared by all
// scenes. Animation time is advanced by hand in steps of 1/60 second, and both loops begin at the
// same point in the clip.
constexpr int kChildren = 1000;
constexpr double kFrame = 1.0 / 60.0;

// Nothing advances this value, so the TimeManager sees a clock standing at 0 and real time cannot
// influence a run. The animation gets its time as an argument of UpdateList instead.
double s_Now = 0;
double VirtualClock()
{
    return s_Now;
}

void EnsureEngine()
{
    // Initialising a static runs the lambda on the first call only, however many scenes are built.
    // The virtual clock is installed before the TimeManager is created, so the manager does not
    // start from real time.
    static bool made = []
    {
        EnsureClassesRegistered();
        TimeManager::SetRealClock(&VirtualClock);
        SetManagerInContext(
            kTimeManagerSlot,
            CreateObjectFromClassID(ClassID(TimeManager), 0, kMemBaseObject, kCreateObjectDefault));
        return true;
    }();
    (void)made;
}

// Unit quaternion for a turn about the y axis, angle in radians. Turn(0) is the identity, and
// Turn(1) has y of about 0.479 and w of about 0.878.
Quaternionf Turn(float angle)
{
    return Quaternionf(0, std::sin(angle / 2), 0, std::cos(angle / 2));
}

// A clip moving and turning every child; variant changes the values.
AnimationClip* MakeClip(const char* name, float variant)
{
    auto* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassID(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetLegacy(true);
    for (int i = 0; i < kChildren; ++i)
    {
        // Must match the child names given in Scene, since the path is what ties a curve to its
        // transform.
        const std::string path = "c" + std::to_string(i);
        // Keys at 0, 0.5 and 1 make the clip one second long, which the hand-written loop relies
        // on when it wraps time. With variant 1, child 8 passes through (1, 1, 1) and ends at (2,
        // 0, 2).
        AnimationCurveVec3::Keyframe positions[3] = {{0, Vector3f(0, 0, 0)},
                                                     {0.5f, Vector3f(variant, float(i % 7), 1)},
                                                     {1, Vector3f(2 * variant, 0, float(i % 3))}};
        Vector3Curve position;
        position.path = path.c_str();
        position.curve.Assign(positions, positions + 3);
        clip->GetPositionCurves().push_back(position);
        AnimationCurveQuat::Keyframe rotations[3] = {
            {0, Turn(0)}, {0.5f, Turn(variant + 0.001f * i)}, {1, Turn(2 * variant)}};
        QuaternionCurve rotation;
        rotation.path = path.c_str();
        rotation.curve.Assign(rotations, rotations + 3);
        clip->GetRotationCurves().push_back(rotation);
    }
    // Called once all curves are in place, so the clip's after-load work sees the complete set.
    clip->OnAfterLoad(kDefaultAwakeFromLoad);
    return clip;
}

// Owns root and the clips; children and animation point into root's hierarchy and are valid only
// as long as it is. A Scene must not be copied, as both copies would destroy the same objects.
struct Scene
{
    GameObject* root;
    std::vector<Transform*> children;
    std::vector<AnimationClip*> clips;
    Animation* animation;

    explicit Scene(int clipCount)
    {
        EnsureEngine();
        GetTimeManager().ResetTime();
        const char* transform = "Transform";
        root = &CreateGameObjectWithHideFlags("root", true, 0, &transform, 1);
        for (int i = 0; i < kChildren; ++i)
        {
            GameObject& child = CreateGameObjectWithHideFlags(("c" + std::to_string(i)).c_str(),
                                                              true, 0, &transform, 1);
            child.GetTransform()->SetParent(root->GetTransform());
            children.push_back(child.GetTransform());
        }
        dynamic_array<PPtr<AnimationClip>> list(kMemAnimation);
        for (int c = 0; c < clipCount; ++c)
        {
            // The first clip gets variant 1 and the second variant 2, so a blend mixes different
            // values. From a third clip on, the name "wave" would repeat.
            clips.push_back(MakeClip(c == 0 ? "walk" : "wave", 1.0f + c));
            list.push_back(PPtr<AnimationClip>(clips.back()));
        }
        EngineString error;
        animation =
            static_cast<Animation*>(AddComponentWithoutChecks(*root, ClassID(Animation), &error));
        animation->SetWrapMode(kWrapModeLoop);
        animation->SetClips(list);
        // The states are built from the clip list, so SetClips has to come before this and
        // GetStateAt after it.
        animation->BuildAnimationStates();
        for (int c = 0; c < clipCount; ++c)
        {
            AnimationState& state = *animation->GetStateAt(c);
            state.SetEnabled(true);
            // Weights add up to 1, for example 0.5 each for two clips. As all states get the same
            // settings, their order does not matter.
            state.SetWeight(1.0f / float(clipCount));
        }
    }
    ~Scene()
    {
        // The root goes first and takes the Animation component with it, so no component still
        // refers to the clips when they are destroyed.
        DestroyObjectImmediate(root);
        for (AnimationClip* clip : clips)
            DestroyObjectImmediate(clip);
    }
};

void BM_LegacyAnimation_Frame(benchmark::State& state, int clipCount)
{
    Scene scene(clipCount);
    AnimationManager& manager = GetAnimationManager();
    double time = 0;
    // Warm: binding, masks and caches.
    for (int i = 0; i < 3; ++i)
        manager.UpdateList(manager.GetFrameList(), time += kFrame);
    // Clears what earlier runs left in the shared counter. The warm-up frames added nothing, since
    // counting was off.
    CountedHeapAllocations() = 0;
    long frames = 0;
    for (auto _ : state)
    {
        // Counting is on only around the update, which keeps allocations by the benchmark library
        // out of the total. The default scope is the whole process, so allocations by other
        // threads during the update count too.
        SetCountingHeapAllocations(true);
        manager.UpdateList(manager.GetFrameList(), time += kFrame);
        SetCountingHeapAllocations(false);
        ++frames;
    }
    // An average: 500 allocations in 250 frames give 2. The check avoids dividing by zero if no
    // frame ran.
    state.counters["heap_allocations_per_frame"] =
        frames > 0 ? double(CountedHeapAllocations()) / double(frames) : 0.0;
    state.SetItemsProcessed(state.iterations());
}

// The same curves at the same wrapped time, blended and written by hand.
void BM_HandWritten_Frame(benchmark::State& state, int clipCount)
{
    Scene scene(clipCount);
    struct Track
    {
        AnimationCurveVec3* position;
        AnimationCurveQuat* rotation;
    };
    // Indexed by clip, then child. The curve addresses are collected before timing, so the clips'
    // curve lists must not change size while the loop runs.
    std::vector<std::vector<Track>> tracks(static_cast<size_t>(clipCount));
    for (int c = 0; c < clipCount; ++c)
        for (int i = 0; i < kChildren; ++i)
            tracks[size_t(c)].push_back(
                {&scene.clips[size_t(c)]->GetPositionCurves()[size_t(i)].curve,
                 &scene.clips[size_t(c)]->GetRotationCurves()[size_t(i)].curve});
    const float weight = 1.0f / float(clipCount);
    // Matches the three warm-up frames of the other benchmark, so the first timed frame is at 4/60
    // second in both.
    double time = 3 * kFrame;
    for (auto _ : state)
    {
        time += kFrame;
        // Wraps to the clip's length of one second, so 61/60 becomes 1/60. The remainder is taken
        // in double before narrowing, which keeps precision as time grows.
        const float t = float(std::fmod(time, 1.0));
        for (int i = 0; i < kChildren; ++i)
        {
            Vector3f position(0, 0, 0);
            // Starts at zero, not at the identity, because it accumulates a weighted sum and an
            // identity would add a turn of its own.
            Quaternionf rotation(0, 0, 0, 0);
            for (int c = 0; c < clipCount; ++c)
            {
                const Track& track = tracks[size_t(c)][size_t(i)];
                position += track.position->EvaluateClamped(t) * weight;
                Quaternionf q = track.rotation->EvaluateClamped(t);
                // q and -q are the same rotation, but with opposite signs they cancel in a sum:
                // (0, 0, 0, 1) and (0, 0, 0, -1) at weight 0.5 would give zero. Flipping q brings
                // it to the side of the sum so far. For the first clip the dot product is 0, so q
                // stays as it is.
                if (Dot(q, rotation) < 0)
                    q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
                rotation = Quaternionf(rotation.x + weight * q.x, rotation.y + weight * q.y,
                                       rotation.z + weight * q.z, rotation.w + weight * q.w);
            }
            Transform& transform = *scene.children[size_t(i)];
            transform.SetLocalPositionDeferred(position);
            // A weighted sum of unit quaternions is generally shorter than 1: equal parts of (0,
            // 0, 0, 1) and (0, 1, 0, 0) have length 0.707.
            transform.SetLocalRotationDeferred(NormalizeSafe(rotation));
            transform.SendTransformChanged(kPositionChanged | kRotationChanged);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The second argument becomes the name's suffix, as in BM_LegacyAnimation_Frame/OneClip, which the
// compare lines below must repeat exactly. The last one is passed as clipCount.
BENCHMARK_CAPTURE(BM_LegacyAnimation_Frame, OneClip, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HandWritten_Frame, OneClip, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LegacyAnimation_Frame, TwoClipsBlended, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HandWritten_Frame, TwoClipsBlended, 2)->Unit(benchmark::kMicrosecond);
TAVIX_BENCHMARK_COMPARE("BM_LegacyAnimation_Frame/OneClip", "BM_HandWritten_Frame/OneClip");
TAVIX_BENCHMARK_COMPARE("BM_LegacyAnimation_Frame/TwoClipsBlended",
                        "BM_HandWritten_Frame/TwoClipsBlended");
}  // namespace
