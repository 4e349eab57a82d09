// The animation module's lifecycle, the skeleton indices it hands skinned
// meshes, their pose job, and the frame recorder.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Animation/Animator/AnimationModule.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Graphics/SkinnedMeshPoseJob.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshSkinning.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using namespace movira;

// These tests cover the module's start and shutdown, the lookup from bone name hashes to skeleton
// nodes, the job that writes bone matrices, and the recorder that stores and restores frames of
// avatar memory. The fixture starts the module after the base set-up and stops it before the base
// teardown, so the interface and the pose job hook exist for the whole test body. Pose data flows
// from UpdateAnimatorBatch into the avatar output, and from there through the pose job or a
// skinning record to matrices and vertices. Tests that read a pose must therefore load a
// controller and update first.
class AnimatorModuleTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        InitializeAnimationModule();
    }
    void TearDown() override
    {
        CleanupAnimationModule();
        AnimatorTest::TearDown();
    }

    // An animator without a hierarchy on an avatar with nodes "", "a", "a/b".
    Animator& Optimized()
    {
        // The second list holds each node's parent, -1 for the root. The positions 0, 1 and 2 are
        // the skeleton indices that the tests below expect for "", "a" and "a/b".
        Avatar* avatar = NewAvatar({"", "a", "a/b"}, {-1, 0, 1});
        // The name appears word for word in the error that the skeleton index test expects.
        avatar->SetName("rig");
        GameObject& gameObject = NewGameObject("optimized");
        Animator& animator = AddAnimator(gameObject);
        // The flag and the avatar are set before Rebind, which can then build the records from
        // both. There is no controller yet, so a test that needs a pose has to add one.
        animator.SetHasTransformHierarchy(false);
        animator.SetAvatar(PPtr<Avatar>(avatar));
        animator.Rebind();
        return animator;
    }
};

// A record as the skinned mesh makes it, through the hook.
void RunPoseJob(Animator& animator, const uint16_t* bones, int32_t count, Matrix4x4f* out)
{
    // The record comes from temporary job memory and is handed over to the hook; nothing here
    // touches it afterwards. It keeps only pointers to the bones and the output, so both arrays
    // must outlive the job.
    auto* record =
        new (TAVIX_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SkinnedMeshPoseJobRecord), 16))
            SkinnedMeshPoseJobRecord();
    record->animator = &animator;
    record->boneIndices = bones;
    record->boneCount = count;
    record->outMatrices = out;
    // Called directly and not scheduled, so a caller can read the matrices once this returns.
    g_SkinnedMeshAnimatorCalls->poseJob(record);
}

TEST(AnimationModuleLifecycle, TheInterfaceAndPoseJobLiveFromInitialisationToShutdown)
{
    // A plain TEST, as the fixture would already have started the module and this first check
    // would fail.
    ASSERT_EQ(GetIAnimation(), nullptr);
    ModuleLifecycleCallbacks lifecycle;
    // This only registers the callbacks. The interface and the hook stay null until initialize is
    // invoked, and cleanup sets both back to null.
    InitializeModules(lifecycle);
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(g_SkinnedMeshAnimatorCalls->poseJob, nullptr);
    lifecycle.initialize.Invoke();
    EXPECT_NE(GetIAnimation(), nullptr);
    EXPECT_EQ(g_SkinnedMeshAnimatorCalls->poseJob, &AnimatorSkinningPoseJob);
    lifecycle.cleanup.Invoke();
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(g_SkinnedMeshAnimatorCalls->poseJob, nullptr);
}

TEST_F(AnimatorModuleTest, SkeletonIndicesStopAtTheFirstUnknownBone)
{
    Animator& animator = Optimized();
    const uint32_t hashes[] = {PathID("a/b"), PathID("nowhere"), PathID("a")};
    // 7 is neither a node of this three-node skeleton nor 0xFFFF, so it shows which slots were
    // written.
    uint16_t indices[] = {7, 7, 7};
    TestLog::ExpectError(
        "The input bones do not match the skeleton of the Avatar(rig).\nPlease check if the "
        "Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
        "SkinnedMeshRenderer.");
    // "a/b" gives 2, "nowhere" gives 0xFFFF and ends the lookup. "a" would be 1, but its slot
    // keeps the 7. After a false result the array is thus only partly filled.
    EXPECT_FALSE(GetIAnimation()->GetSkeletonIndices(animator, hashes, 3, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 0xFFFF);
    EXPECT_EQ(indices[2], 7) << "left untouched";

    // With a count of zero no hash is looked at, so the unknown one in the array does no harm and
    // the call succeeds.
    EXPECT_TRUE(GetIAnimation()->GetSkeletonIndices(animator, hashes, 0, indices));
    const uint32_t known[] = {PathID(""), PathID("a")};
    EXPECT_TRUE(GetIAnimation()->GetSkeletonIndices(animator, known, 2, indices));
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 1);

    animator.SetHasTransformHierarchy(true);
    EXPECT_FALSE(GetIAnimation()->GetSkeletonIndices(animator, known, 0, indices))
        << "an animator with its hierarchy has no skeleton indices";
    // The addresses are compared: the interface must hand out the animator's own fence, since a
    // wait on a copy would miss jobs added later.
    EXPECT_EQ(&GetIAnimation()->GetAnimatorJobFence(animator), &animator.GetPoseJobFence());
}

TEST_F(AnimatorModuleTest, APoseJobWithoutAPoseGivesIdentityMatrices)
{
    Animator& animator = AddAnimator(NewGameObject("plain"), Controller({}));
    Matrix4x4f out[2];
    // Zeroed first, so identity matrices at the end can only have been written by the job.
    out[0].SetZero();
    out[1].SetZero();
    const uint16_t bones[] = {0, 0};
    TestLog::ExpectError("no animated pose. thread failure.");
    RunPoseJob(animator, bones, 2, out);
    for (const Matrix4x4f& m : out)
        EXPECT_TRUE(m.IsIdentity());
}

TEST_F(AnimatorModuleTest, APoseJobPlacesEachBoneFromTheGlobalPose)
{
    Animator& animator = Optimized();
    // The load with a controller creates the output that holds the skeleton pose. Both pointers
    // are asserted before the update and the job rely on them.
    animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(Controller({})));
    animator.OnAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(animator.GetAvatarOutput(), nullptr);
    ASSERT_NE(animator.GetAvatarOutput()->m_SkeletonPose, nullptr);
    // The temporary vector lives until the end of the full expression, so its data stays valid for
    // the whole call.
    UpdateAnimatorBatch(std::vector<Animator*>{&animator}.data(), 1, true, true, 0.1f, 0);
    Matrix4x4f out[1];
    // One bone at skeleton index 2, "a/b": output 0 must take its position from node 2, not from
    // node 0.
    const uint16_t bones[] = {2};
    RunPoseJob(animator, bones, 1, out);
    const math::xform& node = animator.GetAvatarOutput()->m_SkeletonPose->m_X[2];
    EXPECT_EQ(out[0].GetPosition(), Vector3f(node.t.x, node.t.y, node.t.z));
}

// Two workers for the skin-matrix jobs, while in scope.
struct ScopedJobQueue
{
    // Paired with the destructor, so the queue also goes away when a failed ASSERT leaves the test
    // early. As a local of the test body it is gone before TearDown destroys the meshes.
    ScopedJobQueue() { CreateJobQueue(2); }
    ~ScopedJobQueue() { DestroyJobQueue(); }
};

// Adds meshes and renderers without a bone list of their own, so that their skeleton indices have
// to come from the animator.
class SkinnedAnimatorTest : public AnimatorModuleTest
{
protected:
    void TearDown() override
    {
        // Objects are kept by ID, so one that is already gone is looked up as null and skipped.
        // This runs before the base teardown, while the module is still up.
        for (int id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        AnimatorModuleTest::TearDown();
    }

    // One vertex at the origin, weighted fully on bone 1; the bones are the
    // skeleton nodes "a" and "a/b", bind poses identity.
    Mesh& NewSkinnedMesh(std::vector<uint32_t> hashes = {PathID("a"), PathID("a/b")})
    {
        auto& mesh = *static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh.GetInstanceID());
        const Vector3f origin(0, 0, 0);
        mesh.SetVertices(&origin, 1);
        // Index 0 is the only valid one with a single vertex, so the triangle has no area. Only
        // the vertex position matters to these tests.
        const int32_t triangle[3] = {0, 0, 0};
        EXPECT_TRUE(mesh.SetTrianglesChecked(triangle, 3, 0));
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetIdentity();
        mesh.SetBindposes(poses, 2);
        // The first slot has weight 1 and bone index 1. The other slots have weight 0, so their
        // bone index 0 adds nothing.
        const BoneInfluence skin = {{1, 0, 0, 0}, {1, 0, 0, 0}};
        mesh.SetBoneWeights(&skin, 1);
        // There are two bind poses whatever the caller passes, so a list of one hash makes a mesh
        // whose bones and bind poses do not match.
        mesh.GetBoneNameHashes().assign(hashes.data(), hashes.data() + hashes.size());
        return mesh;
    }

    static SkinnedMeshRenderer& AddRenderer(GameObject& gameObject, Mesh& mesh)
    {
        auto& renderer = *static_cast<SkinnedMeshRenderer*>(
            AddComponentWithoutChecks(gameObject, ClassID(SkinnedMeshRenderer), nullptr));
        renderer.SetMesh(&mesh);
        renderer.SetQuality(4);
        return renderer;
    }

    // The vertex deformed by the renderer's record.
    static Vector3f Skinned(SkinnedMeshRenderer& renderer)
    {
        SkinningRecord* record =
            SkinnedMeshRenderer::BuildSkinningRecord(renderer, kSkinningLeaveVertexBuffer);
        EXPECT_NE(record, nullptr);
        // A fatal ASSERT needs a function that returns void, so the null case is reported above
        // and left by hand. The result -1, -1, -1 matches no position the tests expect.
        if (record == nullptr)
            return Vector3f(-1, -1, -1);
        Vector3f out(-1, -1, -1);
        // The deformed data goes straight into out, which has room for one position. A mesh with
        // more vertices or more vertex channels would write past it.
        record->destination = reinterpret_cast<uint8_t*>(&out);
        DeformSkinnedVertices(*record);
        // The caller owns the record and frees it after the deform; the result is already in out.
        FreeSkinningRecord(record);
        return out;
    }

    std::vector<int> m_Objects;
};

TEST_F(SkinnedAnimatorTest, ARendererWithoutBonesFollowsTheSkeletonOfItsAnimator)
{
    ScopedJobQueue jobs;
    Animator& animator = Optimized();
    animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(Controller({})));
    animator.OnAfterLoad(kDefaultAwakeFromLoad);
    UpdateAnimatorBatch(std::vector<Animator*>{&animator}.data(), 1, true, true, 0.1f, 0);
    ASSERT_NE(animator.GetAvatarOutput()->m_SkeletonPose, nullptr);
    const math::xform* pose = animator.GetAvatarOutput()->m_SkeletonPose->m_X.Get();

    SkinnedMeshRenderer& renderer = AddRenderer(animator.GetGameObject(), NewSkinnedMesh());
    // Bound on the first skinning: on the animator's own object the root is node 0.
    const Vector3f moved = Skinned(renderer);
    ASSERT_TRUE(renderer.IsBoundToAnimator());
    const dynamic_array<uint16_t>& indices = renderer.GetSkeletonIndices();
    // The hashes of "a" and "a/b" in mesh order become nodes 1 and 2. The vertex hangs on bone 1,
    // which is therefore node 2.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(renderer.GetRootSkeletonIndex(), 0);
    // With an identity bind pose a vertex at the origin lands on its bone, seen from the root: the
    // position of node 2 less that of node 0. With x at 5 and 2 it would be 3.
    EXPECT_NEAR(moved.x, pose[2].t.x - pose[0].t.x, 1e-5f);
    EXPECT_NEAR(moved.y, pose[2].t.y - pose[0].t.y, 1e-5f);
    EXPECT_NEAR(moved.z, pose[2].t.z - pose[0].t.z, 1e-5f);
    // The animator waits for the renderer's job before it changes the pose.
    EXPECT_FALSE(GetIAnimation()->GetAnimatorJobFence(animator).IsEmpty());

    // Released bindings unbind the renderer.
    animator.InvokeEvent(kObjectEventAnimatorReleasedBindings);
    // Unbinding also empties the indices, which pointed into a skeleton the animator no longer
    // holds.
    EXPECT_FALSE(renderer.IsBoundToAnimator());
    EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
}

TEST_F(SkinnedAnimatorTest, BelowTheAnimatorTheRootIsTheMeshsRootHashOrTheRelativePath)
{
    ScopedJobQueue jobs;
    Animator& animator = Optimized();
    // The child's name and parent matter: they give it the path "a" relative to the animator,
    // which is node 1.
    GameObject& child = NewGameObject("a", &TransformOf(animator));
    const struct
    {
        // 0 stands for a mesh without a root hash, and the renderer falls back to its own path. A
        // given hash wins over the path: "a/b" gives node 2 although the renderer sits on "a".
        uint32_t meshRootHash;
        uint16_t root;
    } cases[] = {
        {0, 1},  // the path "a"
        {PathID("a/b"), 2},
    };
    for (const auto& c : cases)
    {
        Mesh& mesh = NewSkinnedMesh();
        mesh.SetRootBoneNameHash(c.meshRootHash);
        SkinnedMeshRenderer& renderer = AddRenderer(child, mesh);
        renderer.BindToAnimator();
        EXPECT_TRUE(renderer.IsBoundToAnimator()) << c.meshRootHash;
        EXPECT_EQ(renderer.GetRootSkeletonIndex(), c.root) << c.meshRootHash;
        // Both cases share the child object, so the renderer is removed before the next one is
        // added.
        DestroyObjectImmediate(&renderer);
    }
}

TEST_F(SkinnedAnimatorTest, ARendererStaysUnboundWhenItsBonesDoNotMatch)
{
    ScopedJobQueue jobs;
    Animator& animator = Optimized();
    // One bone name for two bind poses.
    SkinnedMeshRenderer& renderer =
        AddRenderer(animator.GetGameObject(), NewSkinnedMesh({PathID("a")}));
    // Expected once here and once more below: a failed binding is not remembered, and the skinning
    // tries it again.
    TestLog::ExpectError("Bones do not match bindpose.");
    renderer.BindToAnimator();
    EXPECT_FALSE(renderer.IsBoundToAnimator());
    // Not skinned from the animator: the vertex stays where it is.
    TestLog::ExpectError("Bones do not match bindpose.");
    // The record is still built, as the helper would return -1, -1, -1 without one.
    EXPECT_EQ(Skinned(renderer), Vector3f(0, 0, 0));
}

// Records the memory of one initialised animator, either into a playback of the test's own or
// through the animator's recorder mode.
class AvatarPlaybackTest : public AnimatorTest
{
protected:
    Animator& Bound()
    {
        Animator& animator = AddAnimator(NewGameObject("recorded"), Controller({}));
        EXPECT_TRUE(animator.IsInitialized());
        return animator;
    }
    // The number of live allocations for kMemAnimation. An equal count before and after a
    // recording shows that each new copy was matched by a freed one.
    static int AnimationAllocations()
    {
        return GetMemoryManager().GetAllocator(kMemAnimation)->AllocationCount();
    }
};

TEST_F(AvatarPlaybackTest, ARingKeepsTheLastFramesAndFreesTheOldest)
{
    Animator& animator = Bound();
    AvatarPlayback playback(kMemAnimation);
    playback.Init(3);
    for (int i = 0; i < 3; ++i)
        playback.RecordFrame(*animator.GetAvatarMemory(), 0.1f);
    // Taken with the ring full, so the next recording has to free one copy for the one it makes.
    const int allocations = AnimationAllocations();
    const AvatarMemory* oldest = playback.GetFrames()[0].memory;
    playback.RecordFrame(*animator.GetAvatarMemory(), 0.1f);
    EXPECT_EQ(AnimationAllocations(), allocations) << "the first copy went back";
    // The first frame is at time 0 whatever its delta, so the slots held 0, 0.1 and 0.2. The
    // fourth frame, 0.3, overwrites slot 0: the oldest frame is now in slot 1 and the newest in
    // slot 0.
    EXPECT_EQ(playback.GetFirstIndex(), 1);
    EXPECT_EQ(playback.GetLastIndex(), 0);
    std::vector<float> times;
    for (const AvatarPlayback::Frame& frame : playback.GetFrames())
        times.push_back(frame.time);
    EXPECT_NEAR(times[0], 0.3f, 1e-6f);
    EXPECT_NEAR(times[1], 0.1f, 1e-6f);
    EXPECT_NEAR(times[2], 0.2f, 1e-6f);
    (void)oldest;

    float time = 0;
    EXPECT_NE(playback.FindFrame(-5.0f, time), nullptr);
    EXPECT_NEAR(time, 0.1f, 1e-6f) << "before the first frame: the first";
    EXPECT_NEAR(playback.GetCurrentFrameTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(playback.GetLastFrameTime(), 0.3f, 1e-6f);
    // Between two frames the earlier one is found: 0.25 lies between 0.2 and 0.3 and gives 0.2.
    playback.FindFrame(0.25f, time);
    EXPECT_NEAR(time, 0.2f, 1e-6f);
}

TEST_F(AvatarPlaybackTest, FramesRecordedAfterAJumpBackReplaceTheLaterOnes)
{
    // Frames at 0, 0.1 ... 0.4, a jump back to 0.2, two more frames 0.05
    // apart: 0.25 and 0.3 replace 0.3 and 0.4, whatever the store.
    Animator& animator = Bound();
    // 16 has room to spare and 0 sets no fixed size; the frames must come out the same.
    for (int32_t capacity : {16, 0})
    {
        SCOPED_TRACE(capacity);
        AvatarPlayback playback(kMemAnimation);
        playback.Init(capacity);
        for (int i = 0; i < 5; ++i)
            playback.RecordFrame(*animator.GetAvatarMemory(), 0.1f);
        float time = 0;
        // Not a mere query: the frame found becomes the current one, and the next recording goes
        // on from its time, 0.2, and not from the last frame.
        playback.FindFrame(0.25f, time);
        ASSERT_NEAR(time, 0.2f, 1e-6f);
        const int allocations = AnimationAllocations();
        for (int i = 0; i < 2; ++i)
            playback.RecordFrame(*animator.GetAvatarMemory(), 0.05f);
        EXPECT_EQ(AnimationAllocations(), allocations) << "the replaced copies went back";
        EXPECT_NEAR(playback.GetLastFrameTime(), 0.3f, 1e-6f);

        const struct
        {
            float asked, found;
        } cases[] = {{0.27f, 0.25f}, {0.32f, 0.3f}, {0.45f, 0.3f}, {0.15f, 0.1f}};
        // 0.45 lies past the end and gives 0.3, which shows that the old frame at 0.4 is gone.
        // 0.15 gives 0.1, so the frames before the jump are intact.
        for (const auto& c : cases)
        {
            EXPECT_NE(playback.FindFrame(c.asked, time), nullptr);
            EXPECT_NEAR(time, c.found, 1e-6f) << "asked " << c.asked;
        }
    }
}

TEST_F(AvatarPlaybackTest, WithoutFramesNothingIsRecorded)
{
    Animator& animator = Bound();
    // Init is left out on purpose for this case: recording then warns and stores nothing.
    AvatarPlayback playback(kMemAnimation);
    TestLog::ExpectWarning("Could not record Animator. Frame allocation has failed.");
    playback.RecordFrame(*animator.GetAvatarMemory(), 0.1f);
    EXPECT_TRUE(playback.GetFrames().empty());
    float time = 0;
    EXPECT_EQ(playback.FindFrame(0, time), nullptr);
    // -1 means no current frame; 0 would not do, as it is the time of the first recorded frame.
    EXPECT_EQ(playback.GetCurrentFrameTime(), -1.0f);
}

TEST_F(AvatarPlaybackTest, AnAnimatorRecordsItsUpdatesAndJumpsBackToOne)
{
    Animator& animator = Bound();
    animator.SetRecorderMode(kAnimatorRecorderRecord);
    animator.GetAvatarPlayback().Init(0);
    Animator* list[] = {&animator};
    for (int i = 0; i < 5; ++i)
        UpdateAnimatorBatch(list, 1, true, true, 0.1f, 0);
    // One frame for each update. The first is at 0, so five updates of 0.1 end at 0.4 and not at
    // 0.5.
    ASSERT_EQ(animator.GetAvatarPlayback().GetFrames().size(), 5u);
    EXPECT_NEAR(animator.GetAvatarPlayback().GetLastFrameTime(), 0.4f, 1e-5f);

    // The frame at 0.2 is restored and the remaining 0.05 is kept as the playback delta, for the
    // next update to play.
    animator.JumpToFrameTime(0.25f);
    EXPECT_NE(animator.GetContiguousSize(), 0u);
    EXPECT_NEAR(animator.GetPlaybackTime(), 0.25f, 1e-6f);
    EXPECT_NEAR(animator.GetPlaybackDelta(), 0.05f, 1e-5f);
    EXPECT_NEAR(animator.GetAvatarPlayback().GetCurrentFrameTime(), 0.2f, 1e-5f);
    EXPECT_TRUE(animator.IsInitialized());

    animator.SetRecorderMode(kAnimatorRecorderPlayback);
    // While playing back, the animator refuses a trigger and says why in the result.
    EXPECT_EQ(animator.SetTrigger(NameHash("Show")), kSetPlayingBack);
    UpdateAnimatorBatch(list, 1, true, true, 0.1f, 0);
    EXPECT_EQ(animator.GetPlaybackDelta(), 0.0f) << "handed to the update";
    EXPECT_EQ(animator.GetAvatarPlayback().GetFrames().size(), 5u)
        << "playing back records nothing";
}

TEST_F(AvatarPlaybackTest, AJumpBackToAStateHoldingTheLayerHoldsTheValuesOfThatFrame)
{
    // A plays a clip moving "Panel" from x 2 to 3 over its second; "Show"
    // goes at once to B, which has no clip and holds the layer's values, and
    // "Hide" at once back to A.
    const uint32_t show = NameHash("Show"), hide = NameHash("Hide");
    // The ids serve as the states' path hashes, so the state info can be compared with them
    // directly.
    constexpr int32_t kA = 1, kB = 2;
    MachineDesc machine;
    StateDesc holding;
    holding.id = kB;
    holding.transitions = {OnTrigger(0, hide, 0)};
    // The order counts: transitions name their target by its place here, 0 for A and 1 for B.
    machine.states = {OneClipState(kA, 0, {OnTrigger(1, show, 0)}), holding};
    AnimatorController* controller = New<AnimatorController>("held");
    ControllerConstant* constant =
        BuildController(SingleMachine({{show, kTriggerType}, {hide, kTriggerType}}, machine),
                        controller->GetAllocator());
    // State 1 is B. With default writing off and no clip of its own, it leaves the panel where A
    // put it.
    constant->m_StateMachineArray[0].Get()->m_StateConstantArray[1].Get()->m_WriteDefaultValues =
        false;
    controller->SetControllerConstant(constant, 4096);
    AnimationClip* clip = Clip({TransformClipCurve(PathID("Panel"), kBindPosition)});
    std::vector<float> samples;
    // Eleven samples of x, y and z, with x going 2.0, 2.1 and so on to 3.0. Since x changes with
    // time, a held value can be told from a played one.
    for (int j = 0; j <= 10; ++j)
        samples.insert(samples.end(), {2 + float(j) / 10, 0, 0});
    ClipMuscleConstant& muscle = *clip->GetStoredMuscleClip();
    muscle.m_Clip.Set(ClipBuilder().Dense(3, 10, 0, samples).Build(clip->GetBlobAllocator()));
    muscle.m_StartTime = 0;
    muscle.m_StopTime = 1;
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));

    GameObject& screen = NewGameObject("screen");
    // The child exists before the animator is added, so the curve on the path "Panel" has a
    // transform to bind to.
    Transform& panel = NewChild("Panel", *screen.GetTransform());
    Animator& animator = AddAnimator(screen, controller);
    ASSERT_TRUE(animator.IsInitialized());
    animator.SetRecorderMode(kAnimatorRecorderRecord);
    animator.GetAvatarPlayback().Init(16);
    Animator* list[] = {&animator};
    // One step of 0.1. The state and the panel's x come back as a pair, so one comparison checks
    // both.
    const auto update = [&]
    {
        UpdateAnimatorBatch(list, 1, true, true, 0.1f, 0);
        AnimatorStateInfo info;
        EXPECT_TRUE(animator.GetAnimatorStateInfo(0, 0, info));
        return std::pair{info.m_FullPathHash, panel.GetLocalPosition().x};
    };
    // Frames 0-2 in A, 3 and 4 in B (entered on frame 3), 5 and 6 in A again.
    std::vector<std::pair<int32_t, float>> played;
    for (int frame = 0; frame < 7; ++frame)
    {
        // The trigger is set before the update, so frame 3 is already in B, and frame 5 in A
        // again.
        if (frame == 3)
        {
            ASSERT_EQ(animator.SetTrigger(show), kSetDone);
        }
        if (frame == 5)
        {
            ASSERT_EQ(animator.SetTrigger(hide), kSetDone);
        }
        played.push_back(update());
    }
    ASSERT_EQ(played[3].first, kB);
    ASSERT_EQ(played[4], played[3]) << "B holds what A left";
    ASSERT_EQ(played[6].first, kA);
    // If A's values on either side were equal to the held one, the checks after the jump could
    // pass without anything being restored.
    ASSERT_NE(played[2].second, played[3].second);
    ASSERT_NE(played[6].second, played[3].second);

    // Played on without recording. The first jump makes the memory one block,
    // the second replaces that block; before it, A filled the output again.
    animator.SetRecorderMode(kAnimatorRecorderOffline);
    for (int jump = 0; jump < 2; ++jump)
    {
        // 0.35 lies between frames 3 and 4 and restores frame 3, at 0.3, the one on which B was
        // entered.
        animator.JumpToFrameTime(0.35f);
        ASSERT_NEAR(animator.GetAvatarPlayback().GetCurrentFrameTime(), 0.3f, 1e-5f);
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(update(), played[3]) << "jump " << jump << ", update " << k;
        // Back to A, so that the output holds other values before the next jump and the held one
        // has to come from the recorded frame.
        ASSERT_EQ(animator.SetTrigger(hide), kSetDone);
        update();
        ASSERT_NE(update().second, played[3].second);
    }
}
}  // namespace
