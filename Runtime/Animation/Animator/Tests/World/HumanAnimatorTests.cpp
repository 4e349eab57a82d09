// Humanoid animators through the frame: a human avatar over a game object
// hierarchy playing a muscle clip, the scripts' "OnAnimatorIK" of an IK layer
// with the goals solved in that layer's pass, and the same bones on any
// number of workers.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Assets/Tests/AvatarTestData.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/HumanRetarget.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"

namespace HumanAnimator
{
std::vector<int32_t> s_IKLayers;
std::function<void(int32_t)> s_OnIK;

#define IK_LISTENER_MEMBERS(X) X(Method, OnAnimatorIK)

class IKListener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(IKListener, TavixEngine::MonoBehaviour)
    void OnAnimatorIK(int32_t layer)
    {
        s_IKLayers.push_back(layer);
        if (s_OnIK)
            s_OnIK(layer);
    }

    TAVIX_MANAGED_MEMBERS(IK_LISTENER_MEMBERS)
};
}  // namespace HumanAnimator

TAVIX_MANAGED_CLASS_REGISTRATION(HumanAnimator::IKListener, "Assembly-Game", "Game",
                                 "HumanIKListener", IK_LISTENER_MEMBERS);

namespace
{
using namespace movira;
using namespace movira::math;

constexpr float kStep = 1.0f / 60.0f;
// Goals: the feet, then the hands.
constexpr uint32_t kLeftHandGoal = 2;
const uint32_t kPlay = NameHash("Play");

float ClipMuscle(uint32_t muscle)
{
    return 0.4f * std::sin(float(muscle) * 0.9f + 0.3f);
}

class HumanAnimatorTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        HumanAnimator::s_IKLayers.clear();
        HumanAnimator::s_OnIK = nullptr;
        // The first two updates of a time manager have no real step.
        for (int i = 0; i < 2; ++i)
        {
            m_Clock.Advance(kStep);
            m_Time->Update();
        }
    }
    void TearDown() override
    {
        HumanAnimator::s_OnIK = nullptr;
        AnimatorTest::TearDown();
        DestroyJobQueue();
    }

    Avatar* HumanAvatar()
    {
        memory::ChainedAllocator allocator(64 * 1024);
        StoredAvatar<AvatarConstant> stored;
        stored.m_Avatar =
            CreateAvatarConstant(m_Model.rig.skeleton, m_Model.rig.reference, m_Model.rig.reference,
                                 &m_Model.rig.human, nullptr, -1, xform(), allocator);
        Avatar* avatar = New<Avatar>("human");
        EXPECT_TRUE(ReadObject(Backend::kNative, WriteBlob(stored, allocator), *avatar));
        avatar->OnAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(avatar->IsHuman());
        return avatar;
    }

    // Every muscle at ClipMuscle, an identity root and the goals' positions
    // as given, all constant.
    AnimationClip* MuscleClip(const std::vector<std::pair<uint32_t, float4>>& goals = {})
    {
        AnimationClip* clip = Clip({});
        ClipMuscleConstant& muscle = *clip->GetStoredMuscleClip();
        std::vector<float> curves;
        auto add = [&](uint32_t position, float value)
        {
            muscle.m_IndexArray[position] = int32_t(curves.size());
            curves.push_back(value);
        };
        const float root[7] = {0, 0, 0, 0, 0, 0, 1};
        for (uint32_t i = 0; i < 7; ++i)
            add(kRootCurves + i, root[i]);
        for (const auto& [goal, t] : goals)
        {
            const float x[7] = {t.x, t.y, t.z, 0, 0, 0, 1};
            for (uint32_t i = 0; i < 7; ++i)
                add(kGoalCurves + 7 * goal + i, x[i]);
        }
        for (uint32_t m = 0; m < kMuscleCount; ++m)
            add(kMuscleCurves + m, ClipMuscle(m));
        muscle.m_Clip.Set(ClipBuilder().Constant(curves).Build(clip->GetBlobAllocator()));
        muscle.m_LoopTime = true;
        return clip;
    }

    // Layer 0 plays the clip on the whole body; a second layer, when asked,
    // plays it too with the IK pass. feet: the states ask for IK on feet.
    AnimatorController* HumanController(AnimationClip* clip, bool ikLayer, bool feet)
    {
        ControllerDesc desc;
        for (int layer = 0; layer < (ikLayer ? 2 : 1); ++layer)
        {
            MachineDesc machine;
            machine.states = {OneClipState(kPlay, 0)};
            machine.states[0].ikOnFeet = feet;
            desc.machines.push_back(machine);
            LayerDesc layerDesc;
            layerDesc.machine = uint32_t(layer);
            desc.layers.push_back(layerDesc);
        }
        AnimatorController* controller = New<AnimatorController>("human");
        ControllerConstant* constant = BuildController(desc, controller->GetAllocator());
        for (uint32_t layer = 0; layer < constant->m_LayerCount; ++layer)
        {
            LayerConstant& layerConstant = *constant->m_LayerArray[layer].Get();
            layerConstant.m_IKPass = layer == 1;
            if (layer == 0)
                layerConstant.m_BodyMask = FullHumanPoseMask();
        }
        controller->SetControllerConstant(constant, 4096);
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
        return controller;
    }

    // A game object with the rig's hierarchy and an animator, with the IK
    // listener when asked.
    Animator& Human(AnimatorController* controller, Avatar* avatar, const Vector3f& position,
                    bool listener)
    {
        GameObject& root = NewGameObject("human");
        root.GetTransform()->SetPosition(position);
        std::vector<Transform*> nodes{root.GetTransform()};
        const Skeleton& skeleton = *m_Model.rig.skeleton;
        for (uint32_t i = 1; i < skeleton.m_Count; ++i)
            nodes.push_back(
                &NewChild(m_Model.names[i].c_str(), *nodes[size_t(skeleton.m_Node[i].m_ParentId)]));
        if (listener)
        {
            EngineString error;
            EXPECT_NE(AddComponentWithoutChecks(root, ClassID(MonoBehaviour),
                                                TestWorld::GameClass("HumanIKListener"), nullptr,
                                                &error),
                      nullptr)
                << error;
        }
        Animator& animator = AddAnimator(root, controller, avatar);
        EXPECT_TRUE(animator.IsInitialized());
        return animator;
    }

    Transform& Bone(Animator& animator, uint32_t node)
    {
        Transform& root = TransformOf(animator);
        return *root.FindRelativeTransform(m_Model.paths[node].c_str(), false);
    }

    // The rig's pose from the clip's muscles by the kernels themselves, local
    // and global, its root from the animator's output.
    void KernelPose(Animator& animator)
    {
        HumanoidRig& rig = m_Model.rig;
        HumanPose pose, work;
        for (uint32_t m = 0; m < kMuscleCount; ++m)
            pose.m_DoFArray[m] = ClipMuscle(m);
        pose.m_RootX = animator.GetAvatarOutput()->m_HumanPoseBase->m_RootX;
        ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, animator.GetAvatarMemory()->m_AvatarX,
                                 work, *rig.local, *rig.global);
        ApplyTwistShares(rig.human, *rig.local, *rig.scratch);
        PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
    }
    // The same for the clip's muscles alone, in the animator's own space.
    void ClipPose()
    {
        HumanoidRig& rig = m_Model.rig;
        HumanPose pose, work;
        for (uint32_t m = 0; m < kMuscleCount; ++m)
            pose.m_DoFArray[m] = ClipMuscle(m);
        ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, xform(), work, *rig.local, *rig.global);
        PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
    }
    float4 KernelPosition(uint32_t bone) const
    {
        return m_Model.rig.global->m_X[m_Model.rig.Node(bone)].t;
    }

    void Frame()
    {
        m_Clock.Advance(kStep);
        m_Time->Update();
        GetAnimatorManager().UpdatePass1();
        GetAnimatorManager().UpdatePass2();
    }

    // Node 0 is the animator's own game object.
    NamedHumanoidRig m_Model;
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
};

float4 Float4(const Vector3f& v)
{
    return float4(v.x, v.y, v.z, 0);
}

float Distance(const Vector3f& a, const float4& b)
{
    return length3(Float4(a) - b);
}

TEST_F(HumanAnimatorTest, AMuscleClipMovesTheBonesWhereTheKernelsPutItsPose)
{
    CreateJobQueue(0);
    Avatar* avatar = HumanAvatar();
    Animator& animator =
        Human(HumanController(MuscleClip(), false, false), avatar, Vector3f(0, 0, 0), true);
    Frame();
    KernelPose(animator);
    const HumanoidRig& rig = m_Model.rig;
    // The hips in the animator's space, every bone below them locally.
    EXPECT_LT(Distance(Bone(animator, 1).GetPosition(), rig.global->m_X[1].t), 1e-5f);
    for (uint32_t node = 2; node < rig.skeleton->m_Count; ++node)
    {
        const Transform& bone = Bone(animator, node);
        const xform& x = rig.local->m_X[node];
        EXPECT_LT(Distance(bone.GetLocalPosition(), x.t), 1e-5f) << node;
        const Quaternionf q = bone.GetLocalRotation();
        const float4 got = quatAlign(x.q, float4(q.x, q.y, q.z, q.w));
        EXPECT_LT(std::sqrt(dot(got - x.q, got - x.q)), 1e-5f) << node;
    }
    // Nothing asked for IK: the script hears no IK pass.
    EXPECT_TRUE(HumanAnimator::s_IKLayers.empty());
}

TEST_F(HumanAnimatorTest, AnIKLayerHearsOnAnimatorIKOnceAFrameAndItsGoalsAreSolvedInItsPass)
{
    CreateJobQueue(0);
    // The left hand's goal within reach of the shoulder where the clip puts it.
    HumanoidRig& rig = m_Model.rig;
    Avatar* avatar = HumanAvatar();
    ClipPose();
    const float4 goal = KernelPosition(kLeftUpperArm) + float4(-0.3f, -0.25f, 0.2f, 0);

    Animator& animator = Human(HumanController(MuscleClip({{kLeftHandGoal, goal}}), true, false),
                               avatar, Vector3f(0, 0, 0), true);
    Transform& hand = Bone(animator, uint32_t(rig.Node(kLeftHand)));
    Frame();
    EXPECT_EQ(HumanAnimator::s_IKLayers, std::vector<int32_t>{1});
    const float away = Distance(hand.GetPosition(), goal);
    EXPECT_GT(away, 0.05f) << "without a weight the hand stays where the clip puts it";

    // The script gives the clip's hand goal its weight in the IK layer's pass.
    HumanAnimator::s_OnIK = [&](int32_t)
    { animator.GetAvatarOutput()->m_HumanPose->m_GoalArray[kLeftHandGoal].m_WeightT = 1; };
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        // Within the accuracy of the solver's approximations.
        EXPECT_LT(Distance(hand.GetPosition(), goal), 3e-3f) << frame;
    }
    EXPECT_EQ(HumanAnimator::s_IKLayers, (std::vector<int32_t>{1, 1, 1, 1}));
    // The weight is taken by the solve: without the script's weight the hand goes back.
    HumanAnimator::s_OnIK = nullptr;
    Frame();
    EXPECT_NEAR(Distance(hand.GetPosition(), goal), away, 1e-5f);
}

// Also run under the thread sanitizer: humans on one controller and one
// avatar, with their feet solved in the jobs; 40 share their heavier steps
// out over a few jobs, 260 every step.
TEST_F(HumanAnimatorTest, HumansGiveTheSameBonesOnAnyNumberOfWorkers)
{
    Avatar* avatar = HumanAvatar();
    AnimatorController* controller = HumanController(MuscleClip(), true, true);
    for (int count : {40, 260})
    {
        SCOPED_TRACE(count);
        std::vector<Vector3f> reference;
        for (int workers = 0; workers <= 7; ++workers)
        {
            CreateJobQueue(workers);
            std::vector<Animator*> humans;
            for (int i = 0; i < count; ++i)
                humans.push_back(&Human(controller, avatar,
                                        Vector3f(float(i % 16), 0, float(i / 16) * 0.7f), false));
            Frame();
            Frame();
            std::vector<Vector3f> bones;
            for (Animator* human : humans)
                for (uint32_t node = 1; node < m_Model.rig.skeleton->m_Count; ++node)
                    bones.push_back(Bone(*human, node).GetPosition());
            for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
                if (GameObject* gameObject = *it)
                    DestroyObjectImmediate(gameObject);
            m_GameObjects.clear();
            DestroyJobQueue();
            if (workers == 0)
            {
                reference = bones;
                continue;
            }
            ASSERT_EQ(bones.size(), reference.size());
            for (size_t i = 0; i < bones.size(); ++i)
                ASSERT_EQ(bones[i], reference[i]) << workers << " workers, bone " << i;
        }
    }
}
}  // namespace
