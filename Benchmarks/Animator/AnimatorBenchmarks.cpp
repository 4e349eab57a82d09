// One frame of 100 animators, each playing a one-state controller whose dense
// clip moves and turns 10 children (1,000 animated transforms), through both
// passes of the animator batch: the controller step, clip sampling and layer
// evaluation in jobs of several animators, the main thread's event, message
// and root-motion steps, the transform writes in jobs and one change flush per
// animator. Beside it in the same run, a hand-written loop samples the same
// dense curves at the same times and writes the same transforms with one
// notification each. Run on 0 workers and on all of them; the counter
// heap_allocations_per_frame counts the engine's heap allocations (malloc,
// calloc, realloc) in the timed frames (goal 0). Items are frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/HeapAllocationCounter.h"
#include "Platform/Host/HostProcessor.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Utilities/HashFunctions.h"

namespace
{
using namespace movira;

constexpr int kAnimators = 100;
constexpr int kChildren = 10;
constexpr int kCurves = kChildren * 7;  // position xyz, rotation xyzw
constexpr int kFrames = 31;             // one second at 30 samples a second
constexpr float kSampleRate = 30;
constexpr double kFrame = 1.0 / 60.0;

double s_Now = 0;
double VirtualClock()
{
    return s_Now;
}

void EnsureEngine()
{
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

uint32_t Hash(const std::string& text)
{
    return CRC32Done(CRC32Feed(CRC32Begin(), text.data(), text.size()));
}

// Sample f of curve c: positions and turning rotations, child by child.
float Sample(int f, int c)
{
    const int child = c / 7, part = c % 7;
    const float t = float(f) / kSampleRate;
    if (part < 3)
        return std::sin(t * float(part + 1) + float(child));
    const float angle = t * float(child + 1);
    const float q[4] = {0, std::sin(angle / 2), 0, std::cos(angle / 2)};
    return q[part - 3];
}

AnimationClip* MakeClip()
{
    auto* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassID(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
    for (int i = 0; i < kChildren; ++i)
        for (uint32_t attribute : {uint32_t(kBindPosition), uint32_t(kBindRotation)})
        {
            GenericBinding binding;
            binding.path = Hash("c" + std::to_string(i));
            binding.attribute = attribute;
            binding.classID = ClassID(Transform);
            clip->GetBindingConstant().genericBindings.push_back(binding);
        }
    // Writing the clip makes its muscle clip.
    clip->SetMuscleClipSize(1024);
    {
        BlockMemoryCacheWriter cache(kMemTempAlloc);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWriting(cache);
        clip->VirtualTransfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
    }
    std::vector<float> samples;
    for (int f = 0; f < kFrames; ++f)
        for (int c = 0; c < kCurves; ++c)
            samples.push_back(Sample(f, c));
    ClipBuilder builder;
    builder.Dense(kCurves, kSampleRate, 0, samples);
    ClipMuscleConstant& muscle = *clip->GetStoredMuscleClip();
    muscle.m_Clip.Set(builder.Build(clip->GetBlobAllocator()));
    muscle.m_StartTime = 0;
    muscle.m_StopTime = float(kFrames - 1) / kSampleRate;
    muscle.m_LoopTime = true;
    return clip;
}

// Runs jobs until every worker has taken one, so that no worker's start-up
// (its thread's own allocators) falls into the timed frames.
void WaitForWorkersToStart(int workers)
{
    struct Seen
    {
        std::mutex mutex;
        std::set<std::thread::id> workers;
        std::thread::id caller = std::this_thread::get_id();
    } seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        {
            std::lock_guard<std::mutex> lock(seen.mutex);
            if (int(seen.workers.size()) >= workers)
                return;
        }
        JobFence fence;
        ScheduleJobForEach(
            fence,
            [](void* data, unsigned)
            {
                Seen& seen = *static_cast<Seen*>(data);
                {
                    std::lock_guard<std::mutex> lock(seen.mutex);
                    if (std::this_thread::get_id() != seen.caller)
                        seen.workers.insert(std::this_thread::get_id());
                }
                // Held a moment, so that the other workers take the rest.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            &seen, workers, nullptr);
        SyncJobFence(fence);
    }
}

struct Scene
{
    AnimationClip* clip;
    AnimatorController* controller;
    std::vector<GameObject*> roots;
    std::vector<Transform*> children;
    std::vector<Animator*> animators;

    explicit Scene(int workers)
    {
        EnsureEngine();
        CreateJobQueue(workers);
        WaitForWorkersToStart(workers);
        GetTimeManager().ResetTime();
        clip = MakeClip();
        controller = static_cast<AnimatorController*>(CreateObjectFromClassID(
            ClassID(AnimatorController), 0, kMemBaseObject, kCreateObjectDefault));
        MachineDesc machine;
        machine.states = {OneClipState(Hash("Move"), 0)};
        controller->SetControllerConstant(
            BuildController(SingleMachine({}, machine), controller->GetAllocator()), 4096);
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
        const char* transform = "Transform";
        for (int a = 0; a < kAnimators; ++a)
        {
            GameObject& root = CreateGameObjectWithHideFlags("root", true, 0, &transform, 1);
            roots.push_back(&root);
            for (int i = 0; i < kChildren; ++i)
            {
                GameObject& child = CreateGameObjectWithHideFlags(("c" + std::to_string(i)).c_str(),
                                                                  true, 0, &transform, 1);
                child.GetTransform()->SetParent(root.GetTransform());
                children.push_back(child.GetTransform());
            }
            EngineString error;
            auto* animator =
                static_cast<Animator*>(AddComponentWithoutChecks(root, ClassID(Animator), &error));
            animator->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
            animator->OnAfterLoad(kDefaultAwakeFromLoad);
            animators.push_back(animator);
        }
    }
    ~Scene()
    {
        for (GameObject* root : roots)
            DestroyObjectImmediate(root);
        DestroyObjectImmediate(controller);
        DestroyObjectImmediate(clip);
        DestroyJobQueue();
    }
};

int Workers(int64_t argument)
{
    return argument < 0 ? std::max(GetProcessorCount() - 1, 0) : int(argument);
}

void BM_Animator_Frame(benchmark::State& state)
{
    Scene scene(Workers(state.range(0)));
    // Warm: binding and the clip caches.
    for (int i = 0; i < 3; ++i)
        UpdateAnimatorBatch(scene.animators.data(), scene.animators.size(), true, true,
                            float(kFrame), float(kFrame));
    CountedHeapAllocations() = 0;
    long frames = 0;
    for (auto _ : state)
    {
        SetCountingHeapAllocations(true);
        UpdateAnimatorBatch(scene.animators.data(), scene.animators.size(), true, true,
                            float(kFrame), float(kFrame));
        SetCountingHeapAllocations(false);
        ++frames;
    }
    state.counters["heap_allocations_per_frame"] =
        frames > 0 ? double(CountedHeapAllocations()) / double(frames) : 0.0;
    state.SetItemsProcessed(state.iterations());
}

// The same dense samples at the same times, interpolated and written by hand.
void BM_HandWritten_Frame(benchmark::State& state)
{
    Scene scene(0);
    const Clip& clip = *scene.clip->GetStoredMuscleClip()->m_Clip.Get();
    const float* samples = clip.m_DenseClip.m_SampleArray.Get();
    const float duration = float(kFrames - 1) / kSampleRate;
    double time = 3 * kFrame;
    for (auto _ : state)
    {
        time += kFrame;
        const float t = std::fmod(float(time), duration) * kSampleRate;
        const int f = std::min(int(t), kFrames - 2);
        const float w = t - float(f);
        const float* a = samples + f * kCurves;
        const float* b = a + kCurves;
        for (int i = 0; i < kAnimators * kChildren; ++i)
        {
            const int c = (i % kChildren) * 7;
            float v[7];
            for (int k = 0; k < 7; ++k)
                v[k] = a[c + k] + (b[c + k] - a[c + k]) * w;
            Transform& transform = *scene.children[size_t(i)];
            transform.SetLocalPositionDeferred(Vector3f(v[0], v[1], v[2]));
            transform.SetLocalRotationDeferred(NormalizeSafe(Quaternionf(v[3], v[4], v[5], v[6])));
            transform.SendTransformChanged(kPositionChanged | kRotationChanged);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Animator_Frame)->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HandWritten_Frame)->Unit(benchmark::kMicrosecond)->UseRealTime();
TAVIX_BENCHMARK_COMPARE("BM_Animator_Frame/0/real_time", "BM_HandWritten_Frame/real_time");
TAVIX_BENCHMARK_COMPARE("BM_Animator_Frame/-1/real_time", "BM_HandWritten_Frame/real_time");
}  // namespace
