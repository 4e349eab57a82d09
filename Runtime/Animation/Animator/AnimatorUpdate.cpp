// The animators' frame: the two passes of a batch, their jobs, and the main
// thread's steps between them (events, behaviour messages, root motion, IK
// callbacks, property writes).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Binding/AnimationBinding.h"
#include "Runtime/Animation/Controller/AvatarPosePasses.h"
#include "Runtime/Animation/Controller/LayerEvaluation.h"
#include "Runtime/Animation/Controller/StateMachine.h"
#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/XformMath.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"

using namespace movira;

namespace
{
// Supported-message bits of a script component.
constexpr uint32_t kSupportsOnAnimatorMove = 0x40;
constexpr uint32_t kSupportsOnAnimatorIK = 0x80;
// The messages FirstPass sends once the jobs are done. Move and IK messages are left out because
// ApplyRootMotion and IKCallback send them at their own moments.
constexpr uint32_t kStateMessagesAfterEvaluation = kStateEnter | kStateExit | kStateUpdate;

// Immediate destruction refused for the scope; the previous setting comes back.
class DestroyImmediateRefused
{
public:
    // The old setting is saved before the new one is made. Scopes nest, as when ApplyRootMotion
    // opens one inside that of FirstPass, and the inner end must then leave the refusal standing.
    DestroyImmediateRefused() : m_Previous(IsDestroyImmediateDisallowed())
    {
        SetDestroyImmediateDisallowed(true);
    }
    ~DestroyImmediateRefused() { SetDestroyImmediateDisallowed(m_Previous); }

private:
    bool m_Previous;
};

// Clears callback bits when the scope ends, also when a handler throws.
class CallbackFlagScope
{
public:
    CallbackFlagScope(uint32_t& flags, uint32_t bits) : m_Flags(flags), m_Bits(bits)
    {
        m_Flags |= bits;
    }
    // The bits end up cleared, whatever they were when the scope began.
    ~CallbackFlagScope() { m_Flags &= ~m_Bits; }

private:
    uint32_t& m_Flags;
    uint32_t m_Bits;
};

Vector3f ToVector3(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Quaternionf ToQuaternion(const math::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Tests every step down to a skeleton with bones, so that Evaluate may read the human scale.
bool IsHumanAvatarWithSkeleton(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    return human != nullptr && human->m_Skeleton.Get() != nullptr &&
           human->m_Skeleton.Get()->m_Count != 0;
}
}  // namespace

// The job records of a batch: {function, animator} pairs, on the stack while
// they fit in 1999 bytes with 15 for alignment, else in a temporary block.
class AnimatorJobRecords
{
public:
    // capacity is the most records one Run can write, and Run does not test against it.
    // UpdateAnimatorBatch passes the size of its whole list, and both passes run only selections
    // of that list.
    explicit AnimatorJobRecords(size_t capacity)
    {
        // The address is rounded up to a multiple of 16: 1009 becomes 1024 and 1024 stays as it
        // is.
        if (FitsOnStack(capacity))
            m_Records = reinterpret_cast<JobDescription*>(
                (reinterpret_cast<uintptr_t>(m_Stack) + 15) & ~uintptr_t(15));
        else
        {
            m_Records = static_cast<JobDescription*>(
                TAVIX_MALLOC_ALIGNED(kMemTempAlloc, capacity * sizeof(JobDescription), 16));
            m_OnHeap = true;
        }
    }
    ~AnimatorJobRecords()
    {
        if (m_OnHeap)
            TAVIX_FREE(kMemTempAlloc, m_Records);
    }
    // A copy would point into the other object's stack buffer or free its heap block a second
    // time.
    AnimatorJobRecords(const AnimatorJobRecords&) = delete;
    AnimatorJobRecords& operator=(const AnimatorJobRecords&) = delete;

    // The limit leaves 1984 bytes for records. At 16 bytes each, 124 fit, as 124 * 16 + 15 is
    // 1999, and the 125th forces the heap block.
    static bool FitsOnStack(size_t count) { return count * sizeof(JobDescription) + 15 <= 1999; }
    bool IsOnHeap() const { return m_OnHeap; }

    // One record per animator that is initialized and has work in this step,
    // run as one group and waited for. weigh(animator) answers the step's work
    // for it in units (below), 0 when the step has nothing to do for it. The
    // records go to the jobs in ranges of about kWorkPerJob units, so that no
    // job costs more to hand out than to run; without workers they run here.
    template <class Weigh>
    void Run(JobFunc function, const dynamic_array<Animator*>& animators, Weigh&& weigh)
    {
        size_t count = 0;
        size_t work = 0;
        for (Animator* animator : animators)
        {
            // Tested before weigh and again on each Run, since scripts running between two steps
            // can leave an animator uninitialized.
            if (!animator->IsInitialized())
                continue;
            const int units = weigh(*animator);
            if (units <= 0)
                continue;
            work += size_t(units);
            m_Records[count++] = JobDescription{function, animator};
        }
        if (count == 0)
            return;
        // Whole jobs' worth of work, at least one. 40 human evaluations at 8 units make 320, so 2
        // jobs of about 20 animators; 100 light ones make 100, so one range on the calling thread.
        const size_t jobs = std::max<size_t>(work / kWorkPerJob, 1);
        const int rangeCount = SplitIntoJobRanges(m_Ranges, count, int((count + jobs - 1) / jobs));
        // The calling thread runs the first range itself, while workers take the others.
        JobFence fence;
        // Only the ranges after the first are scheduled, which is why RunLaterRange adds 1 to its
        // index.
        if (rangeCount > 1)
            ScheduleJobForEach(fence, &RunLaterRange, this, rangeCount - 1, nullptr,
                               kJobReleaseImmediately);
        RunRange(this, 0);
        // The wait cannot be dropped: the jobs read m_Records and m_Ranges of this object, and the
        // next Run overwrites both.
        SyncJobFence(fence);
    }

private:
    // A unit of work is a light animator's evaluation or write (a few dozen
    // curves or transforms, under a microsecond), while a job handed to a
    // worker costs tens of microseconds: the wake-up, and the animators'
    // records and transforms moving to the worker's core and back for the
    // calling thread's steps around the job. A job takes 128 units at least,
    // so that up to 128 light animators run on the calling thread, while the
    // human steps, many times heavier, are shared out from a few humans on.
    static constexpr size_t kWorkPerJob = 128;

    // Several threads run this on the same object at once. They only read it, and each calls the
    // job function for the animators of its own range.
    static void RunRange(void* data, unsigned index)
    {
        const auto& self = *static_cast<const AnimatorJobRecords*>(data);
        const JobRange& range = self.m_Ranges[index];
        for (size_t i = range.start; i < range.start + range.count; ++i)
            self.m_Records[i].function(self.m_Records[i].userData);
    }
    static void RunLaterRange(void* data, unsigned index) { RunRange(data, index + 1); }

    alignas(16) unsigned char m_Stack[1999 - 15];
    JobDescription* m_Records = nullptr;
    JobRange m_Ranges[kMaxJobRanges];
    bool m_OnHeap = false;
};

bool AnimatorJobRecordsFitOnStack(size_t count)
{
    return AnimatorJobRecords::FitsOnStack(count);
}

namespace
{
// Splits the animators into those below no other animator of the list (in
// list order, into top) and the rest; the transforms of the list are looked
// up sorted, so each animator costs its depth times a binary search. When no
// transform of the list has a parent, every animator is on top.
void SplitBelowListedAnimators(const dynamic_array<Animator*>& list, dynamic_array<Animator*>& top,
                               dynamic_array<Animator*>& below)
{
    dynamic_array<const Transform*> listed(kMemTempAlloc);
    listed.reserve(list.size());
    // Noticing that no transform has a parent saves the sort and the walks in flat scenes.
    bool anyParent = false;
    for (const Animator* animator : list)
    {
        const Transform* transform = animator->GetGameObject().GetTransform();
        anyParent = anyParent || transform->GetParent() != nullptr;
        listed.push_back(transform);
    }
    if (!anyParent)
    {
        for (Animator* animator : list)
            top.push_back(animator);
        return;
    }
    // Sorted by address, which has no meaning beyond letting binary_search work.
    std::sort(listed.begin(), listed.end());
    for (Animator* animator : list)
    {
        bool isBelow = false;
        // The walk starts at the parent, so an animator does not count as below itself, and it
        // ends at the first listed ancestor. For a chain A, B, C with all three listed, A goes to
        // top while B and C go to below.
        const Transform* parent = animator->GetGameObject().GetTransform()->GetParent();
        for (; parent != nullptr && !isBelow; parent = parent->GetParent())
            isBelow = std::binary_search(listed.begin(), listed.end(), parent);
        (isBelow ? below : top).push_back(animator);
    }
}

struct AnimatorJobs
{
    static void EvaluateController(void* data)
    {
        Animator& animator = *static_cast<Animator*>(data);
        AnimatorJobs::Evaluate(animator);
    }

    static void PrepareWrite(void* data)
    {
        Animator& animator = *static_cast<Animator*>(data);
        AnimatorJobs::Write(animator);
    }

    // A step's job is given only the animators its units (below) weigh above
    // 0, those with the step pending, so the jobs do not test the flag again.

    // Once per frame: the human pose onto the human skeleton, with the goals
    // the scripts' "OnAnimatorIK" may then change.
    static void HumanIK(void* data) { ComputeHumanGoals(*static_cast<Animator*>(data)); }

    // After the goals and after each IK layer's callback: the IK the goals
    // ask for, then the human skeleton into the avatar's pose, which the
    // write job then moves the bones to.
    static void Retarget(void* data)
    {
        Animator& animator = *static_cast<Animator*>(data);
        // Cleared by the job itself, so the next Run weighs this animator as 0 until a later IK
        // layer sets the flag again.
        animator.GetPassFlags().retargetPending = false;
        RetargetHumanPoseToSkeleton(animator);
    }

    static void Evaluate(Animator& animator);
    static void Write(Animator& animator);
    static void ComputeHumanGoals(Animator& animator);
    static void RetargetHumanPoseToSkeleton(Animator& animator);

    // Each step's work for one animator in the units of AnimatorJobRecords,
    // 0 when the job would find nothing to do; a human's steps against a
    // light animator's as measured on a 56-bone rig. Weighing reads only the
    // animator, whose records the job reads later.
    static int EvaluateUnits(Animator& animator) { return animator.IsBoundToHumanAvatar() ? 8 : 1; }
    // The flag holds from SecondPass's setup until the first layer's turn, so the goals are
    // computed once and later callbacks build on what earlier ones changed.
    static int HumanIKUnits(Animator& animator)
    {
        return animator.GetPassFlags().firstHumanPass ? 16 : 0;
    }
    static int RetargetUnits(Animator& animator)
    {
        return animator.GetPassFlags().retargetPending ? 8 : 0;
    }
    // A human's write also moves its skeleton's bones, hence the higher weight. Animators already
    // written in this pass weigh 0 and drop out of later groups.
    static int WriteUnits(Animator& animator)
    {
        if (!animator.GetPassFlags().writePending)
            return 0;
        return animator.IsBoundToHumanAvatar() ? 4 : 1;
    }
};
}  // namespace

// Runs on worker threads as well as the calling one, and touches only the records of its own
// animator. It leaves the values in the avatar output and the motion in the delta position for the
// main thread's steps.
void AnimatorJobs::Evaluate(Animator& animator)
{
    AvatarInput& input = *animator.GetAvatarInput();
    AvatarMemory& memory = *animator.GetAvatarMemory();
    AvatarWorkspace& workspace = *animator.GetAvatarWorkspace();
    AvatarOutput& output = *animator.GetAvatarOutput();
    const AvatarConstant& avatar = *animator.GetAvatarConstant();
    const ClipBindingSet& set = *animator.GetClipBindingSet();
    const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
    const BoundValueSet& values = *binding.m_ValueSet;

    // Reset first, so the early return below leaves no motion over from the previous frame.
    animator.SetDeltaPosition(Vector3f(0, 0, 0));
    // State machines without this setting have already run on the main thread, in
    // EvaluateStateMachinesHere. Either way the machine must be evaluated before the layers, which
    // work from the same workspace.
    if (animator.IsMultiThreadedStateMachine())
        movira::EvaluateController(input, memory, workspace, animator.GetControllerConstant(),
                                   *set.m_AnimationSet);

    EvaluationConstant constant;
    constant.m_ValuesConstant = values.m_ValueConstant;
    constant.m_DefaultValues = values.m_Values;
    constant.m_Avatar = &avatar;
    constant.m_Controller = animator.GetControllerConstant();
    constant.m_ClipSet = set.m_AnimationSet;
    constant.m_LayerRootMotion = values.m_LayerRootMotionFlags;
    constant.m_SkeletonSlots = values.m_NodeValueIndices;
    constant.m_HumanAvatar = animator.IsBoundToHumanAvatar();
    constant.m_RootMotionBone = animator.IsBoundToRootMotionBone();
    EvaluateAvatarLayers(constant, input, output, memory, workspace,
                         *animator.GetAnimationSetMemory());

    // Motion is taken from a human avatar, a root motion bone or clips that carry it. Without any
    // of these the delta stays zero and the avatar's transform is not advanced.
    const bool hasMotion =
        constant.m_HumanAvatar || constant.m_RootMotionBone || set.m_AnimationSet->m_HasRootMotion;
    if (output.m_MotionOutput == nullptr || !hasMotion)
        return;
    const math::xform& x = memory.m_AvatarX;
    // The clip's own movement is sized by the avatar, then by the human scale, then turned to the
    // avatar's facing. A step of (0, 0, 1) at scale 2 and human scale 0.9, facing 90 degrees about
    // y, becomes (1.8, 0, 0).
    math::float4 delta = MotionDeltaTranslation(*output.m_MotionOutput) * x.s;
    if (IsHumanAvatarWithSkeleton(avatar))
        delta = delta * avatar.m_Human.Get()->m_Scale;
    delta = math::quatMulVec(math::normalize(x.q), delta);
    animator.SetDeltaPosition(ToVector3(delta));
    // Comes last because x refers to the memory handed over here, and the delta above must use the
    // facing from before this step's motion.
    ApplyAvatarRootMotion(avatar, input, output, memory);
}

void AnimatorJobs::ComputeHumanGoals(Animator& animator)
{
    PrepareHumanSkeletonPose(*animator.GetAvatarConstant(), *animator.GetAvatarInput(),
                             *animator.GetAvatarOutput(), *animator.GetAvatarMemory(),
                             *animator.GetAvatarWorkspace(), animator.GetControllerConstant());
}

void AnimatorJobs::RetargetHumanPoseToSkeleton(Animator& animator)
{
    // The IK is solved on the human skeleton, so it has to come before the copy into the avatar's
    // pose; otherwise the bones would miss the changes made in the latest callback.
    ApplyHumanIK(*animator.GetAvatarConstant(), *animator.GetAvatarOutput(),
                 *animator.GetAvatarMemory(), *animator.GetAvatarWorkspace(),
                 animator.GetControllerConstant(), false);
    WriteHumanSkeletonToAvatarPose(*animator.GetAvatarConstant(), *animator.GetAvatarOutput(),
                                   *animator.GetAvatarMemory(), *animator.GetAvatarWorkspace());
}

// There are two ways out. With a transform hierarchy the job writes the transforms directly;
// without one it only builds a global pose, which the main thread copies to the exposed transforms
// later in SecondPass.
void AnimatorJobs::Write(Animator& animator)
{
    animator.GetPassFlags().writePending = false;
    const AvatarConstant& avatar = *animator.GetAvatarConstant();
    AvatarOutput& output = *animator.GetAvatarOutput();
    const ControllerValueBinding& binding = *animator.GetControllerValueBinding();
    if (animator.GetHasTransformHierarchy())
    {
        // The skeleton goes first and the bound values after it, so where both reach the same
        // transform the bound value stands.
        if (animator.IsBoundToHumanAvatar() && output.m_SkeletonPose != nullptr)
            WriteSkeletonPoseToTransforms(*animator.GetAvatarTransformBinding(),
                                          *output.m_SkeletonPose);
        WriteTransformBindings(binding, *output.m_DynamicValues,
                               animator.GetGameObject().GetTransform());
        return;
    }
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    SkeletonPose* pose = output.m_SkeletonPose;
    if (skeleton == nullptr || skeleton->m_Count == 0 || pose == nullptr)
        return;
    const bool human = IsHumanAvatar(avatar);
    // Retargeting has already filled a human avatar's pose, so this array goes along to tell the
    // conversion which nodes to pass over. Other avatars pass null and take every node from the
    // values.
    const int32_t* skip = human ? avatar.m_HumanSkeletonReverseIndexArray.Get() : nullptr;
    SkeletonPoseFromValues(skeleton->m_Count, *avatar.m_AvatarSkeletonPose.Get(),
                           *output.m_DynamicValues, binding.m_ValueSet->m_NodeValueIndices, *pose,
                           skip, 1);
    // The root takes the avatar's own transform, so the global pose below comes out placed where
    // the avatar stands.
    if (!human)
        pose->m_X[0] = animator.GetAvatarMemory()->m_AvatarX;
    // Done in place: from here on the output holds global transforms and no longer local ones.
    PoseToGlobal(*skeleton, *pose, *pose);
    // Set after the conversion. It tells GetGlobalSkeletonPose that the output can be handed out
    // as it is, and a second conversion would apply the parents twice.
    animator.GetAvatarMemory()->m_SkeletonPoseOutputReady = true;
}

// AnimatorManager

bool ShouldFrameAnimate(float deltaTime, float timeScale, float unscaledDeltaTime)
{
    // The second half serves animators on unscaled time while the game is paused. Time scale 0
    // with delta 0 and unscaled 0.016 animates; time scale 1 with delta 0 does not.
    return deltaTime > 0 || (std::fabs(timeScale) <= 0.000001f && unscaledDeltaTime > 0);
}

void AnimatorManager::FixedUpdatePass1()
{
    // A zero step is skipped altogether. The fixed step passes 0 as unscaled time, which is what
    // DeltaFor then answers for an animator in unscaled mode.
    const float delta = GetTimeManager().GetFixedDeltaTime();
    if (!m_FixedAnimators.empty() && delta != 0)
        UpdateAnimatorBatch(m_FixedAnimators.data(), m_FixedAnimators.size(), true, false, delta,
                            0);
}

void AnimatorManager::FixedUpdatePass2()
{
    // The list is read again here, so an animator that joined after the first pass gets the second
    // pass alone: its values are written without an evaluation in this step.
    const float delta = GetTimeManager().GetFixedDeltaTime();
    if (!m_FixedAnimators.empty() && delta != 0)
        UpdateAnimatorBatch(m_FixedAnimators.data(), m_FixedAnimators.size(), false, true, delta,
                            0);
}

namespace
{
void RunFramePass(const dynamic_array<Animator*>& animators, bool first)
{
    const TimeManager& time = GetTimeManager();
    const float delta = time.GetDeltaTime();
    const float unscaled = float(time.GetUnscaledDeltaTime());
    // Both frame passes make the same test on the same clock, and exactly one of the two pass
    // flags is set.
    if (!animators.empty() && ShouldFrameAnimate(delta, time.GetTimeScale(), unscaled))
        UpdateAnimatorBatch(animators.data(), animators.size(), first, !first, delta, unscaled);
}
}  // namespace

void AnimatorManager::UpdatePass1()
{
    RunFramePass(m_Animators, true);
}

void AnimatorManager::UpdatePass2()
{
    RunFramePass(m_Animators, false);
}

void InstallAnimatorFrameHooks(bool install)
{
    // The calls look the manager up each time they run, so no pointer to it is kept in the frame
    // steps. Removal goes by the same step and name as installation.
    const std::pair<FrameStep, FrameStepCall> steps[] = {
        {FrameStep::AnimatorFixedUpdateFirstPass, [] { GetAnimatorManager().FixedUpdatePass1(); }},
        {FrameStep::AnimatorFixedUpdateSecondPass, [] { GetAnimatorManager().FixedUpdatePass2(); }},
        {FrameStep::AnimatorUpdateFirstPass, [] { GetAnimatorManager().UpdatePass1(); }},
        {FrameStep::AnimatorUpdateSecondPass, [] { GetAnimatorManager().UpdatePass2(); }},
    };
    for (const auto& [step, call] : steps)
        if (install)
            InstallFrameStep(step, "TavixAnimator", call);
        else
            RemoveFrameStep(step, "TavixAnimator");
}

// The batch

namespace
{
// Chosen for each animator, so one batch can hold both kinds: with the game paused the scaled ones
// get 0 and the unscaled ones move on.
float DeltaFor(const Animator& animator, float deltaTime, float unscaledDeltaTime)
{
    return animator.GetUpdateMode() == kAnimatorUpdateUnscaled ? unscaledDeltaTime : deltaTime;
}

// For machines whose behaviours may be called during the evaluation, which has to happen on the
// main thread.
void EvaluateStateMachinesHere(Animator& animator)
{
    StateMachineBehaviourPlayer player(animator);
    AvatarInput& input = *animator.GetAvatarInput();
    // The player lives on this stack frame, so the pointer must not outlast the call.
    input.m_BehaviourPlayer = &player;
    movira::EvaluateController(input, *animator.GetAvatarMemory(), *animator.GetAvatarWorkspace(),
                               animator.GetControllerConstant(),
                               *animator.GetClipBindingSet()->m_AnimationSet);
    // A behaviour may have torn the animator down, so the input is fetched again after the test
    // instead of through the old reference.
    if (animator.IsInitialized())
        animator.GetAvatarInput()->m_BehaviourPlayer = nullptr;
}

// Input setup, main-thread state machines, evaluation jobs, events and messages, then root motion.
// Each stage runs for all animators before the next begins, and the ones after a script call test
// again that the animator is still initialized.
void FirstPass(const dynamic_array<Animator*>& list, float deltaTime, float unscaledDeltaTime,
               AnimatorJobRecords& records)
{
    dynamic_array<Animator*> selected(kMemTempAlloc);
    selected.reserve(list.size());
    // PrepareForUpdate comes first because the later tests read memory that only a bound animator
    // has. A hidden animator that is culled completely is still evaluated while its first
    // evaluation is due, so that it has a valid pose to start from.
    for (Animator* animator : list)
        if (animator->PrepareForUpdate() &&
            (animator->GetCullingMode() != kAnimatorCullOnlyWhenVisible ||
             animator->GetAvatarMemory()->m_FirstEval || animator->IsVisible()))
            selected.push_back(animator);

    for (Animator* animator : selected)
    {
        animator->SetupAvatarInput(DeltaFor(*animator, deltaTime, unscaledDeltaTime));
        // A pose job still running must end before the flag below is cleared and the evaluation
        // starts on the same memory.
        if (!animator->GetPoseJobFence().IsEmpty())
            SyncJobFence(animator->GetPoseJobFence());
        // The pose is about to change, so until the write job finishes, GetGlobalSkeletonPose has
        // to build a temporary one.
        if (animator->IsInitialized())
            animator->GetAvatarMemory()->m_SkeletonPoseOutputReady = false;
    }
    {
        // Behaviours run in this scope, and selected holds plain pointers. An object destroyed on
        // the spot would leave one of them dangling in the middle of the loop.
        DestroyImmediateRefused refused;
        for (Animator* animator : selected)
            if (animator->IsInitialized() && !animator->IsMultiThreadedStateMachine())
                EvaluateStateMachinesHere(*animator);
    }
    // EvaluateUnits is at least 1, so every animator still initialized is evaluated.
    records.Run(&AnimatorJobs::EvaluateController, selected, &AnimatorJobs::EvaluateUnits);
    {
        DestroyImmediateRefused refused;
        for (Animator* animator : selected)
        {
            if (animator->IsInitialized())
                animator->FireAnimationEvents();
            if (animator->IsInitialized())
                animator->SendStateMachineMessages(kStateMessagesAfterEvaluation);
        }
        // A separate loop, so all events and state messages of the batch are out before the first
        // object moves.
        for (Animator* animator : selected)
        {
            if (animator->IsInitialized())
                animator->ApplyRootMotion();
            if (!animator->IsInitialized())
                continue;
            ControllerMemory& memory = *animator->GetAvatarMemory()->m_ControllerMemory.Get();
            // The controller's counter goes from 0 to 1 in SetupAvatarInput at the first nonzero
            // step and to 2 here, after that step's pass is complete. While it is 0,
            // SendStateMachineMessages sends nothing.
            if (memory.m_FirstEval == 1)
                memory.m_FirstEval = 2;
        }
    }
}

int32_t LayerCountOf(const Animator& animator)
{
    const ControllerConstant* controller = animator.GetControllerConstant();
    return controller != nullptr ? int32_t(controller->m_LayerCount) : 0;
}

// Turns the evaluated values into transforms and properties. Human animators go first with their
// IK rounds, then the remaining writes run in groups, and the main thread finishes each animator
// with property writes and recording.
void SecondPass(const dynamic_array<Animator*>& list, float deltaTime, float unscaledDeltaTime,
                AnimatorJobRecords& records)
{
    dynamic_array<Animator*> selected(kMemTempAlloc);
    dynamic_array<Animator*> humans(kMemTempAlloc);
    selected.reserve(list.size());
    humans.reserve(list.size());
    int32_t layerCount = 0;
    for (Animator* animator : list)
    {
        // Visibility counts here in every culling mode: a hidden animator may have been evaluated
        // in the first pass, but its values are not written.
        if (!animator->PrepareForUpdate() || !animator->IsVisible())
            continue;
        selected.push_back(animator);
        // The IK rounds below run up to the largest layer count in the batch; an animator with
        // fewer layers sits out the later ones.
        layerCount = std::max(layerCount, LayerCountOf(*animator));
        AnimatorPassFlags& flags = animator->GetPassFlags();
        // Starting from cleared flags drops anything left pending by an earlier pass that was cut
        // short.
        flags = AnimatorPassFlags();
        flags.writePending = true;
        Avatar* avatar = animator->GetAvatar();
        if (avatar != nullptr && avatar->IsHuman())
        {
            humans.push_back(animator);
            flags.firstHumanPass = true;
            flags.retargetPending = true;
        }
    }
    // The human list puts its poses onto the skeletons and writes them, then
    // hears "OnAnimatorIK" per IK layer and writes again after each.
    if (!humans.empty())
    {
        records.Run(&AnimatorJobs::HumanIK, humans, &AnimatorJobs::HumanIKUnits);
        records.Run(&AnimatorJobs::Retarget, humans, &AnimatorJobs::RetargetUnits);
        // This write comes before the first callback, so handlers that read the bones find this
        // frame's pose and not the last one.
        records.Run(&AnimatorJobs::PrepareWrite, humans, &AnimatorJobs::WriteUnits);
        for (int32_t layer = 0; layer < layerCount; ++layer)
        {
            for (Animator* animator : humans)
            {
                // A handler in an earlier round can have torn the animator down, and the
                // controller is read just below.
                if (!animator->IsInitialized())
                    continue;
                AnimatorPassFlags& flags = animator->GetPassFlags();
                const ControllerConstant& controller = *animator->GetControllerConstant();
                const bool ik = layer < int32_t(controller.m_LayerCount) &&
                                controller.m_LayerArray[layer].Get()->m_IKPass;
                if (ik)
                    animator->IKCallback(layer);
                flags.firstHumanPass = false;
                // Only an IK layer asks for another retarget and write. With IK on layers 0 and 2
                // of three, the round for layer 1 finds no pending work and its two Run calls
                // return at once.
                flags.retargetPending = ik;
                flags.writePending = ik;
            }
            records.Run(&AnimatorJobs::Retarget, humans, &AnimatorJobs::RetargetUnits);
            records.Run(&AnimatorJobs::PrepareWrite, humans, &AnimatorJobs::WriteUnits);
        }
    }

    // An animator below another one writes in a later group, so that no
    // transform is written by two jobs at once.
    dynamic_array<Animator*> later(kMemTempAlloc);
    dynamic_array<Animator*> group(kMemTempAlloc);
    dynamic_array<Animator*> rest(kMemTempAlloc);
    group.reserve(selected.size());
    later.reserve(selected.size());
    rest.reserve(selected.size());
    SplitBelowListedAnimators(selected, group, later);
    // The humans were written above and their flag is cleared, so here they weigh 0. They still
    // take part in the split and hold back animators below them.
    records.Run(&AnimatorJobs::PrepareWrite, group, &AnimatorJobs::WriteUnits);
    // Each round takes the animators with no ancestor left in the list. There is at least one of
    // those, so the loop ends: a chain of three animators takes three groups in all.
    while (!later.empty())
    {
        group.clear();
        rest.clear();
        SplitBelowListedAnimators(later, group, rest);
        records.Run(&AnimatorJobs::PrepareWrite, group, &AnimatorJobs::WriteUnits);
        // The rest becomes the next round's list. The old list lands in rest, which is why rest is
        // cleared at the top.
        later.swap(rest);
    }

    DestroyImmediateRefused refused;
    for (Animator* animator : selected)
    {
        // An inactive object gets no property writes, flush or recording, though its write job has
        // already run.
        if (!animator->IsInitialized() || !animator->GetGameObject().IsActive())
            continue;
        const ControllerValueBinding& binding = *animator->GetControllerValueBinding();
        const ValueArray& values = *animator->GetAvatarOutput()->m_DynamicValues;
        WriteBoundFloats(binding.m_FloatBindings, size_t(binding.m_FloatBindingCount), values);
        // Writing a property can run code that unbinds the animator. binding and values belong to
        // it, so they may be used again only after this test; the same holds for the tests further
        // down.
        if (!animator->IsInitialized())
            continue;
        WriteBoundObjectReferences(binding.m_PPtrBindings, size_t(binding.m_PPtrBindingCount),
                                   values);
        if (!animator->IsInitialized())
            continue;
        // With a hierarchy the jobs have already changed the transforms and only the notification
        // is left, done here on the main thread. Without one the exposed transforms get their
        // share of the global pose now.
        if (animator->GetHasTransformHierarchy())
            FlushTransformChanges(*animator->GetGameObject().GetTransform());
        else
        {
            SkeletonPose* temporary = nullptr;
            const SkeletonPose* pose = animator->GetGlobalSkeletonPose(temporary);
            if (pose != nullptr && animator->GetAvatarConstant() != nullptr)
                WriteGlobalPoseToExposedTransforms(*animator->GetAvatarTransformBinding(), binding,
                                                   *pose);
            // Set only when the pose had to be built for this call, in which case the block
            // belongs to the caller.
            if (temporary != nullptr)
                TAVIX_FREE(kMemTempAlloc, temporary);
        }
        if (!animator->IsInitialized())
            continue;
        // Recorded after the writes, with the same clock the animator was advanced by.
        animator->RecordFrame(DeltaFor(*animator, deltaTime, unscaledDeltaTime));
        // Stays true while the batch's scaled delta is 0. An animator bound during a pause
        // therefore counts as not yet evaluated and escapes culling until time moves.
        animator->GetAvatarMemory()->m_FirstEval = deltaTime == 0;
    }
}
}  // namespace

void UpdateAnimatorBatch(Animator* const* animators, size_t count, bool firstPass, bool secondPass,
                         float deltaTime, float unscaledDeltaTime)
{
    if (count == 0)
        return;
    // A private copy: animators may leave the lists while scripts run.
    dynamic_array<Animator*> list(kMemTempAlloc);
    list.assign(animators, animators + count);
    // Sized for the whole batch and shared by both passes, so one buffer serves all their job
    // steps in turn.
    AnimatorJobRecords records(count);
    if (firstPass)
        FirstPass(list, deltaTime, unscaledDeltaTime, records);
    if (secondPass)
        SecondPass(list, deltaTime, unscaledDeltaTime, records);
}

// Animator: the frame's steps

bool Animator::PrepareForUpdate()
{
    // Binding is put off until an animator is first needed. False means that the rebind did not
    // succeed, and callers leave the animator out of the pass.
    if (!IsInitialized())
        Rebind();
    return IsInitialized();
}

// Settles how far this evaluation moves in time: forward by the scaled step, back through the
// recorder, or by what a playback jump left over.
void Animator::SetupAvatarInput(float deltaTime)
{
    m_LastDeltaTime = deltaTime;
    AvatarInput& input = *m_AvatarInput;
    // Running backward while recording goes back through stored frames instead of evaluating in
    // reverse: from 3.0 at speed -1, a step of 0.02 jumps to 2.98.
    if (m_RecorderMode == kAnimatorRecorderRecord && m_Speed < 0)
        JumpToFrameTime(m_AvatarPlayback.GetCurrentFrameTime() + m_Speed * deltaTime);
    else
        input.m_DeltaTime = m_Speed * deltaTime;
    if (IsPlayingBack())
    {
        // The remainder of a jump is spent once and then zeroed, so a playback left standing
        // evaluates with a delta of 0 and holds its pose.
        input.m_DeltaTime = m_PlaybackDelta;
        m_PlaybackDelta = 0;
    }
    if (!IsInitialized())
        return;
    ControllerMemory& memory = *m_AvatarMemory->m_ControllerMemory.Get();
    // A zero step does not count as the first evaluation, so state messages wait until time has
    // really moved.
    if (memory.m_FirstEval == 0 && input.m_DeltaTime != 0)
        memory.m_FirstEval = 1;
    input.m_LinearVelocityBlending = m_LinearVelocityBlending;
}

void Animator::FireAnimationEvents()
{
    if (m_ClipList.empty())
        BuildClipList();
    const ControllerWorkspace& workspace = *m_AvatarWorkspace->m_ControllerWorkspace;
    for (uint32_t i = 0; i < workspace.m_ClipRecordCount && IsInitialized(); ++i)
    {
        // Copied, because a handler can rebind the animator and replace the workspace while this
        // clip's events are being fired.
        const ClipEvaluationRecord record =
            m_AvatarWorkspace->m_ControllerWorkspace->m_ClipRecords[i];
        if (record.m_ClipID < 0 || size_t(record.m_ClipID) >= m_ClipList.size())
            continue;
        AnimationClip* clip = m_ClipList[size_t(record.m_ClipID)];
        if (clip == nullptr || clip->GetEvents().empty())
            continue;
        AnimatorStateInfo state;
        // If the state is no longer current, next or exit, the record stays at its defaults and
        // the event is fired all the same.
        FindStateInfoForID(record.m_LayerIndex, record.m_StateID, state);
        AnimatorClipInfo clipInfo{clip->GetInstanceID(), record.m_Weight};
        // The events are those between the previous and the present time, and a negative time
        // scale tells the clip that the span was played in reverse.
        clip->FireAnimationEvents(*this, &state, &clipInfo, record.m_FirstEval,
                                  record.m_TimeScale < 0, record.m_PreviousTime, record.m_Time);
    }
}

// Answers whether a behaviour ran. ApplyRootMotion relies on that to decide if the built-in motion
// is still wanted.
bool Animator::SendStateMachineMessages(uint32_t mask)
{
    if (m_StateMachineBehaviours.empty() || !IsInitialized() ||
        m_AvatarMemory->m_ControllerMemory.Get()->m_FirstEval == 0)
        return false;
    StateMachineBehaviourPlayer player(*this);
    bool ran = false;
    const ControllerConstant& controller = *m_ControllerConstant;
    for (uint32_t machine = 0; machine < controller.m_StateMachineCount; ++machine)
    {
        for (uint32_t layer = 0; layer < controller.m_LayerCount; ++layer)
        {
            if (!IsInitialized())
                return ran;
            // Layers that share a machine are each visited, so a synchronised layer's behaviours
            // hear about the state under their own layer index.
            if (controller.m_LayerArray[layer].Get()->m_StateMachineIndex != machine)
                continue;
            const StateMachineOutput& output =
                *m_AvatarWorkspace->m_ControllerWorkspace->m_StateMachineOutputs[machine];
            const StateOutput* states[] = {&output.m_CurrentState, &output.m_NextState};
            for (const StateOutput* state : states)
            {
                if (!IsInitialized())
                    return ran;
                const uint32_t stateID = state->m_StateID;
                // Taken as a copy before the first message, since a handler may change the output.
                // With bits 5 two messages go out, first 1 and then 4.
                const uint32_t bits = state->m_Messages & mask;
                if (state->m_Messages == kStateMessagesUnset || bits == 0)
                    continue;
                AnimatorStateInfo info;
                // Without a matching state there is no info to pass on, so its messages are
                // dropped.
                if (!FindStateInfoForID(int32_t(layer), stateID, info))
                    continue;
                // One message per bit, lowest first.
                for (uint32_t bit = 1; bit <= bits && IsInitialized(); bit <<= 1)
                    if ((bits & bit) != 0)
                        ran |= SendStateMessage(player, info, int32_t(layer), bit);
            }
        }
    }
    return ran;
}

// Scripts get the first say over the motion, and the built-in motion applies only when neither a
// message handler nor a behaviour took part. What the transform ends up with is then read back as
// the start of the next evaluation.
void Animator::ApplyRootMotion()
{
    // ApplyBuiltinRootMotion works only while this bit is set, so a handler can call it from
    // inside its own move message but not at other times.
    CallbackFlagScope scope(m_CallbackFlags, kAnimatorInRootMotionPass);
    Transform& transform = *GetGameObject().GetTransform();
    const ControllerValueBinding* binding = m_ControllerValueBinding;
    // During playback the recorded transform is set directly and no script is asked, as the frame
    // has been decided already.
    if (IsPlayingBack())
    {
        if (m_ApplyRootMotion)
        {
            const math::xform x =
                m_AvatarMemory != nullptr ? m_AvatarMemory->m_AvatarX : math::xform();
            transform.SetPosition(ToVector3(x.t));
            transform.SetRotation(ToQuaternion(math::normalize(x.q)));
        }
        if (IsInitialized() && HasRootTransformBindings(*binding, m_ApplyRootMotion))
            WriteRootTransformBindings(*binding, *m_AvatarOutput->m_DynamicValues, transform,
                                       m_ApplyRootMotion);
        return;
    }

    bool sent = false;
    if ((GetGameObject().GetSupportedMessages() & kSupportsOnAnimatorMove) != 0)
    {
        MessageData data;
        GetGameObject().SendMessage(kOnAnimatorMove, data);
        // Set once the object supports the message, whatever the handler does with it. A handler
        // that moves nothing thereby keeps the object in place.
        sent = true;
    }
    if (!IsInitialized())
        return;
    bool ran = false;
    {
        DestroyImmediateRefused refused;
        ran = SendStateMachineMessages(kStateMove);
    }
    if (!IsInitialized())
        return;
    if (!sent && !ran)
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        if (IsInitialized() &&
            HasRootTransformBindings(*m_ControllerValueBinding, m_ApplyRootMotion))
            WriteRootTransformBindings(*m_ControllerValueBinding, *m_AvatarOutput->m_DynamicValues,
                                       transform, m_ApplyRootMotion);
    }
    if (!IsInitialized())
        return;
    // The transform is taken back after everyone has had a turn. If a script holds the object at x
    // = 1 where the motion led to 1.2, the next step starts at 1; without this the avatar would
    // drift away from its object. The scale is left alone.
    const Vector3f p = transform.GetPosition();
    const Quaternionf q = transform.GetRotation();
    math::xform& x = m_AvatarMemory->m_AvatarX;
    x.t = math::float4(p.x, p.y, p.z, 0);
    x.q = math::float4(q.x, q.y, q.z, q.w);
}

void Animator::ApplyBuiltinRootMotion()
{
    if ((m_CallbackFlags & kAnimatorInRootMotionPass) == 0 || IsPlayingBack())
        return;
    AnimatorMoveBuiltinData move;
    move.deltaPosition = m_DeltaPosition;
    // Without memory the rotation falls back to identity, as the position further down falls back
    // to the origin.
    move.rotation = m_AvatarMemory != nullptr
                        ? ToQuaternion(math::normalize(m_AvatarMemory->m_AvatarX.q))
                        : Quaternionf(0, 0, 0, 1);
    const MotionOutput* motion =
        m_AvatarOutput != nullptr ? m_AvatarOutput->m_MotionOutput : nullptr;
    move.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
    move.handled = false;
    MessageData data;
    data.SetData(&move, kMessageParameterAnimatorMoveBuiltin);
    GetGameObject().SendMessage(kOnAnimatorMoveBuiltin, data);
    // A receiver that took the motion moves the object itself, so setting the transform as well
    // would apply it twice.
    if (move.handled)
        return;
    Transform& transform = *GetGameObject().GetTransform();
    // The avatar's full position is set and deltaPosition is not added to it; the delta is there
    // for receivers that want the movement itself.
    const Vector3f position =
        m_AvatarMemory != nullptr ? ToVector3(m_AvatarMemory->m_AvatarX.t) : Vector3f(0, 0, 0);
    transform.SetPositionAndRotation(position, move.rotation);
}

void Animator::IKCallback(int32_t layer)
{
    CallbackFlagScope scope(m_CallbackFlags, kAnimatorInIKPass);
    if ((GetGameObject().GetSupportedMessages() & kSupportsOnAnimatorIK) != 0)
    {
        MessageData data;
        data.SetData(layer, kMessageParameterInt);
        GetGameObject().SendMessage(kOnAnimatorIK, data);
    }
    // The script's handler may have torn the animator down, and the behaviours' messages need its
    // memory and workspace.
    if (!IsInitialized())
        return;
    DestroyImmediateRefused refused;
    SendStateMachineMessages(kStateIK);
}

// Answers the output's own pose when it is already global. Otherwise it builds a converted copy in
// one temporary block, returned through temporary as well, and the caller must free that with
// kMemTempAlloc.
const SkeletonPose* Animator::GetGlobalSkeletonPose(SkeletonPose*& temporary)
{
    temporary = nullptr;
    SkeletonPose* output = m_AvatarOutput != nullptr ? m_AvatarOutput->m_SkeletonPose : nullptr;
    if (output == nullptr || m_AvatarMemory == nullptr || m_AvatarMemory->m_SkeletonPoseOutputReady)
        return output;
    const Skeleton* skeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    if (skeleton == nullptr)
        return output;
    // Room for the header and the transforms, plus 16 bytes of slack, of which the rounding below
    // uses at most 15.
    const size_t bytes = sizeof(SkeletonPose) + 16 + output->m_Count * sizeof(math::xform);
    void* block = TAVIX_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
    SkeletonPose* pose = new (block) SkeletonPose();
    auto* xforms = reinterpret_cast<math::xform*>((reinterpret_cast<uintptr_t>(pose + 1) + 15) &
                                                  ~uintptr_t(15));
    // The local pose is copied and not converted in place, since the write job still expects local
    // transforms in the output.
    for (uint32_t i = 0; i < output->m_Count; ++i)
        new (&xforms[i]) math::xform(output->m_X[i]);
    pose->m_Count = output->m_Count;
    pose->m_X.Set(xforms);
    // The root is replaced before the conversion so that all its children follow the avatar's
    // transform, as in the write job.
    if (pose->m_Count != 0)
        pose->m_X[0] = m_AvatarMemory->m_AvatarX;
    PoseToGlobal(*skeleton, *pose, *pose);
    temporary = pose;
    return pose;
}

// An animator that comes into view is brought up to date at once, as its turn in this frame's
// passes may be over and it would show an old pose.
void Animator::SetVisible(bool visible)
{
    const bool wasVisible = m_Visible;
    m_Visible = visible;
    if (wasVisible || !visible || GetManagerFromContext(kTimeManagerSlot) == nullptr)
        return;
    const float delta = GetTimeManager().GetDeltaTime();
    // An index of -1 in both lists means that no manager updates this animator, so becoming
    // visible must not start it. PrepareForUpdate is last because it may rebind, which is wasted
    // work if an earlier test fails.
    if (delta == 0 || (m_ManagerIndex == -1 && m_FixedManagerIndex == -1) || !PrepareForUpdate())
        return;
    // Animators culled completely have skipped evaluation while hidden and need the first pass
    // too. The others were evaluated all along and only lack the write. This has to be worked out
    // before m_FirstEval is set below, or the first pass would run every time.
    const bool firstPass =
        m_CullingMode == kAnimatorCullOnlyWhenVisible || m_AvatarMemory->m_FirstEval;
    m_AvatarMemory->m_FirstEval = true;
    m_AvatarMemory->m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    // A batch of one. The unscaled time is 0, so an animator in unscaled mode is posed where it
    // stands without moving on.
    UpdateAnimatorBatch(&self, 1, firstPass, true, delta, 0);
}
