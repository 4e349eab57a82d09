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
//
// One frame of 50 humanoids (a 56-node rig each, its muscles from a dense
// clip) through the animator batch, the human passes putting each pose onto
// its skeleton with its twist shared out and the bones written, beside a
// hand-written loop that samples the same muscles and calls the same retarget
// kernels for each human, writing the same transforms; with the heap
// allocations of the timed frames (goal 0).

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
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Platform/Host/HostProcessor.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/Tests/AvatarTestData.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/HumanRetarget.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
using namespace movira;

constexpr int kAnimators = 100;
constexpr int kChildren = 10;
constexpr int kCurves = kChildren * 7;  // position xyz, rotation xyzw
constexpr int kFrames = 31;             // one second at 30 samples a second
constexpr float kSampleRate = 30;
constexpr float kClipLength = float(kFrames - 1) / kSampleRate;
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

AnimationClip* NewClip()
{
    return static_cast<AnimationClip*>(
        CreateObjectFromClassID(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
}

// Writes the clip, which makes its muscle clip, and has that play the dense
// samples (curves a frame, kFrames frames) in a loop.
ClipMuscleConstant& PlayDenseSamples(AnimationClip& clip, int curves,
                                     const std::vector<float>& samples)
{
    clip.SetMuscleClipSize(1024);
    {
        BlockMemoryCacheWriter cache(kMemTempAlloc);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWriting(cache);
        clip.VirtualTransfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
    }
    ClipBuilder builder;
    builder.Dense(curves, kSampleRate, 0, samples);
    ClipMuscleConstant& muscle = *clip.GetStoredMuscleClip();
    muscle.m_Clip.Set(builder.Build(clip.GetBlobAllocator()));
    muscle.m_StartTime = 0;
    muscle.m_StopTime = kClipLength;
    muscle.m_LoopTime = true;
    return muscle;
}

AnimationClip* MakeClip()
{
    AnimationClip* clip = NewClip();
    for (int i = 0; i < kChildren; ++i)
        for (uint32_t attribute : {uint32_t(kBindPosition), uint32_t(kBindRotation)})
        {
            GenericBinding binding;
            binding.path = Hash("c" + std::to_string(i));
            binding.attribute = attribute;
            binding.classID = ClassID(Transform);
            clip->GetBindingConstant().genericBindings.push_back(binding);
        }
    std::vector<float> samples;
    for (int f = 0; f < kFrames; ++f)
        for (int c = 0; c < kCurves; ++c)
            samples.push_back(Sample(f, c));
    PlayDenseSamples(*clip, kCurves, samples);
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

// The engine's job queue of this many workers, all started, and the clock at
// zero, for as long as a scene lives (its first member).
struct SceneWorkers
{
    explicit SceneWorkers(int workers)
    {
        EnsureEngine();
        CreateJobQueue(workers);
        WaitForWorkersToStart(workers);
        GetTimeManager().ResetTime();
    }
    ~SceneWorkers() { DestroyJobQueue(); }
    SceneWorkers(const SceneWorkers&) = delete;
    SceneWorkers& operator=(const SceneWorkers&) = delete;
};

// A controller of one state that plays the clip.
AnimatorController* NewOneClipController(const char* state, AnimationClip* clip, bool human)
{
    auto* controller = static_cast<AnimatorController*>(CreateObjectFromClassID(
        ClassID(AnimatorController), 0, kMemBaseObject, kCreateObjectDefault));
    MachineDesc machine;
    machine.states = {OneClipState(Hash(state), 0)};
    ControllerConstant* constant =
        BuildController(SingleMachine({}, machine), controller->GetAllocator());
    if (human)
    {
        constant->m_LayerArray[0].Get()->m_BodyMask = FullHumanPoseMask();
        constant->m_LayerArray[0].Get()->m_IKPass = false;
    }
    controller->SetControllerConstant(constant, 4096);
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    return controller;
}

// An animator on the root playing the controller, with the avatar if given.
Animator* AddAnimator(GameObject& root, AnimatorController* controller, Avatar* avatar)
{
    EngineString error;
    auto* animator =
        static_cast<Animator*>(AddComponentWithoutChecks(root, ClassID(Animator), &error));
    animator->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
    if (avatar != nullptr)
        animator->SetAvatar(PPtr<Avatar>(avatar));
    animator->OnAfterLoad(kDefaultAwakeFromLoad);
    return animator;
}

struct Scene
{
    SceneWorkers workers;
    AnimationClip* clip;
    AnimatorController* controller;
    std::vector<GameObject*> roots;
    std::vector<Transform*> children;
    std::vector<Animator*> animators;

    explicit Scene(int workerCount)
        : workers(workerCount), clip(MakeClip()),
          controller(NewOneClipController("Move", clip, false))
    {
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
            animators.push_back(AddAnimator(root, controller, nullptr));
        }
    }
    ~Scene()
    {
        for (GameObject* root : roots)
            DestroyObjectImmediate(root);
        DestroyObjectImmediate(controller);
        DestroyObjectImmediate(clip);
    }
};

int Workers(int64_t argument)
{
    return argument < 0 ? std::max(GetProcessorCount() - 1, 0) : int(argument);
}

void UpdateAll(std::vector<Animator*>& animators)
{
    UpdateAnimatorBatch(animators.data(), animators.size(), true, true, float(kFrame),
                        float(kFrame));
}

// Frames before the timed ones: binding and the clip caches.
constexpr int kWarmUpFrames = 3;
void WarmUp(std::vector<Animator*>& animators)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
        UpdateAll(animators);
}

// The timed frames of the animators, with the heap allocations they make.
void RunCountedFrames(benchmark::State& state, std::vector<Animator*>& animators)
{
    CountedHeapAllocations() = 0;
    long frames = 0;
    for (auto _ : state)
    {
        SetCountingHeapAllocations(true);
        UpdateAll(animators);
        SetCountingHeapAllocations(false);
        ++frames;
    }
    state.counters["heap_allocations_per_frame"] =
        frames > 0 ? double(CountedHeapAllocations()) / double(frames) : 0.0;
    state.SetItemsProcessed(state.iterations());
}

void BM_Animator_Frame(benchmark::State& state)
{
    Scene scene(Workers(state.range(0)));
    WarmUp(scene.animators);
    RunCountedFrames(state, scene.animators);
}

// The clip's dense samples at the times of the frames after the three warm-up
// frames: for each next frame, the two samples around its time and the weight
// between them.
class DenseSampleClock
{
public:
    DenseSampleClock(const AnimationClip& clip, int curves)
        : m_Samples(clip.GetStoredMuscleClip()->m_Clip.Get()->m_DenseClip.m_SampleArray.Get()),
          m_Curves(curves)
    {
    }
    void Next(const float*& a, const float*& b, float& w)
    {
        m_Time += kFrame;
        const float t = std::fmod(float(m_Time), kClipLength) * kSampleRate;
        const int f = std::min(int(t), kFrames - 2);
        w = t - float(f);
        a = m_Samples + f * m_Curves;
        b = a + m_Curves;
    }

private:
    const float* m_Samples;
    int m_Curves;
    double m_Time = kWarmUpFrames * kFrame;
};

// The same dense samples at the same times, interpolated and written by hand.
void BM_HandWritten_Frame(benchmark::State& state)
{
    Scene scene(0);
    DenseSampleClock clock(*scene.clip, kCurves);
    for (auto _ : state)
    {
        const float *a, *b;
        float w;
        clock.Next(a, b, w);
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

constexpr int kHumans = 50;
constexpr int kHumanCurves = 7 + kMuscleCount;  // root, then the muscles

float MuscleSample(int f, int m)
{
    return 0.5f * std::sin(float(f) / kSampleRate * 2.0f + float(m) * 0.7f);
}

Avatar* MakeHumanAvatar(NamedHumanoidRig& model)
{
    HumanoidRig& rig = model.rig;
    memory::ChainedAllocator allocator(64 * 1024);
    StoredAvatar<AvatarConstant> stored;
    stored.m_Avatar = CreateAvatarConstant(rig.skeleton, rig.reference, rig.reference, &rig.human,
                                           nullptr, -1, math::xform(), allocator);
    const Bytes bytes = WriteBlob(stored, allocator);
    auto* avatar = static_cast<Avatar*>(
        CreateObjectFromClassID(ClassID(Avatar), 0, kMemBaseObject, kCreateObjectDefault));
    uint8_t* block;
    MemoryCacherReadBlocks cache = OneBlock(bytes, block);
    BinaryReadTransfer transfer(kNoTransferOptions, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    avatar->VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
    avatar->OnAfterLoad(kDefaultAwakeFromLoad);
    return avatar;
}

AnimationClip* MakeMuscleClip()
{
    AnimationClip* clip = NewClip();
    std::vector<float> samples;
    for (int f = 0; f < kFrames; ++f)
    {
        const float root[7] = {0, 0.9f, 0, 0, 0, 0, 1};
        samples.insert(samples.end(), root, root + 7);
        for (int m = 0; m < int(kMuscleCount); ++m)
            samples.push_back(MuscleSample(f, m));
    }
    ClipMuscleConstant& muscle = PlayDenseSamples(*clip, kHumanCurves, samples);
    for (int i = 0; i < kHumanCurves; ++i)
        muscle.m_IndexArray[i < 7 ? kRootCurves + i : kMuscleCurves + (i - 7)] = i;
    return clip;
}

struct HumanScene
{
    SceneWorkers workers;
    NamedHumanoidRig model;
    Avatar* avatar;
    AnimationClip* clip;
    AnimatorController* controller;
    std::vector<GameObject*> roots;
    std::vector<std::vector<Transform*>> bones;  // per human, per node
    std::vector<Animator*> animators;

    explicit HumanScene(int workerCount)
        : workers(workerCount), avatar(MakeHumanAvatar(model)), clip(MakeMuscleClip()),
          controller(NewOneClipController("Walk", clip, true))
    {
        const char* transform = "Transform";
        const Skeleton& skeleton = *model.rig.skeleton;
        for (int h = 0; h < kHumans; ++h)
        {
            GameObject& root = CreateGameObjectWithHideFlags("human", true, 0, &transform, 1);
            root.GetTransform()->SetPosition(Vector3f(float(h % 10), 0, float(h / 10)));
            roots.push_back(&root);
            std::vector<Transform*> nodes{root.GetTransform()};
            for (uint32_t i = 1; i < skeleton.m_Count; ++i)
            {
                GameObject& bone =
                    CreateGameObjectWithHideFlags(model.names[i].c_str(), true, 0, &transform, 1);
                bone.GetTransform()->SetParent(nodes[size_t(skeleton.m_Node[i].m_ParentId)]);
                nodes.push_back(bone.GetTransform());
            }
            bones.push_back(nodes);
            animators.push_back(AddAnimator(root, controller, avatar));
        }
    }
    ~HumanScene()
    {
        for (GameObject* root : roots)
            DestroyObjectImmediate(root);
        DestroyObjectImmediate(controller);
        DestroyObjectImmediate(clip);
        DestroyObjectImmediate(avatar);
    }
};

void BM_Animator_HumanFrame(benchmark::State& state)
{
    HumanScene scene(Workers(state.range(0)));
    WarmUp(scene.animators);
    // The human passes placed the hips.
    if (!scene.animators[0]->IsInitialized() || !scene.avatar->IsHuman() ||
        scene.bones[0][1]->GetLocalPosition() == Vector3f(0, 0, 0))
        state.SkipWithError("the humans did not bind");
    RunCountedFrames(state, scene.animators);
}

// The same muscles sampled at the same times, put onto each human's skeleton
// by the kernels called directly, and written into its transforms.
void BM_PlainLoop_HumanFrame(benchmark::State& state)
{
    HumanScene scene(0);
    HumanoidRig& rig = scene.model.rig;
    DenseSampleClock clock(*scene.clip, kHumanCurves);
    HumanPose pose, work;
    for (auto _ : state)
    {
        const float *a, *b;
        float w;
        clock.Next(a, b, w);
        pose.m_RootX.t = math::float4(a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w,
                                      a[2] + (b[2] - a[2]) * w, 0);
        for (uint32_t m = 0; m < kMuscleCount; ++m)
            pose.m_DoFArray[m] = a[7 + m] + (b[7 + m] - a[7 + m]) * w;
        for (int h = 0; h < kHumans; ++h)
        {
            const Vector3f p = scene.bones[size_t(h)][0]->GetPosition();
            math::xform x;
            x.t = math::float4(p.x, p.y, p.z, 0);
            ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, x, work, *rig.local, *rig.global);
            CopyPoseXforms(*rig.local, *rig.global);
            ApplyTwistShares(rig.human, *rig.global, *rig.scratch);
            for (uint32_t node = 1; node < rig.skeleton->m_Count; ++node)
            {
                const math::xform& bone = rig.global->m_X[node];
                Transform& transform = *scene.bones[size_t(h)][node];
                transform.SetLocalPositionDeferred(Vector3f(bone.t.x, bone.t.y, bone.t.z));
                transform.SetLocalRotationDeferred(
                    Quaternionf(bone.q.x, bone.q.y, bone.q.z, bone.q.w));
                transform.SendTransformChanged(kPositionChanged | kRotationChanged);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Animator_HumanFrame)->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainLoop_HumanFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
TAVIX_BENCHMARK_COMPARE("BM_Animator_HumanFrame/0/real_time", "BM_PlainLoop_HumanFrame/real_time");
TAVIX_BENCHMARK_COMPARE("BM_Animator_HumanFrame/-1/real_time", "BM_PlainLoop_HumanFrame/real_time");
}  // namespace
