/*
 * Checks how transforms pass between value arrays and skeleton poses through per-node slots, and
 * how a root motion is taken out of the bone that carried it. BoneFixture wires up an avatar, its
 * root-motion chain and random animated values, and Apply then rewrites those values in place. A
 * test must therefore read what it wants to compare before it calls Apply. The last test fills
 * poses from values and writes them back, with some parts unbound or skipped.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/PoseValues.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
Skeleton* Chain(uint32_t count, memory::Allocator& allocator)
{
    Skeleton* skeleton = AllocSkeleton(count, 0, allocator);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Node 0 gets -1, the mark of a root, and every other node the one before it, so parents
        // come before their children.
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID[i] = 100 + i;
    }
    return skeleton;
}

ValueArray* TransformValues(uint32_t count, memory::Allocator& allocator)
{
    ValueArray* values = allocator.Construct<ValueArray>();
    // One count serves all three arrays and must match their length. Fresh entries are zero, which
    // the write-back check uses to find untouched ones.
    values->m_PositionCount = values->m_QuaternionCount = values->m_ScaleCount = count;
    values->m_PositionValues.Set(allocator.ConstructArray<float4>(count));
    values->m_QuaternionValues.Set(allocator.ConstructArray<float4>(count));
    values->m_ScaleValues.Set(allocator.ConstructArray<float4>(count));
    return values;
}

// Reads slot i of each array. That is the value of node i only where the slots map each node to
// itself, as BoneFixture sets them up.
xform NodeValue(const ValueArray& values, uint32_t i)
{
    return {values.m_PositionValues[i], values.m_QuaternionValues[i], values.m_ScaleValues[i]};
}

void SetNodeValue(ValueArray& values, uint32_t i, const xform& x)
{
    values.m_PositionValues[i] = x.t;
    values.m_QuaternionValues[i] = x.q;
    values.m_ScaleValues[i] = x.s;
}

// A three-node avatar chain whose root-motion bone is node bone (its chain
// is nodes 0..bone), every part bound to the slot of its node.
struct BoneFixture
{
    // Owns everything the pointers and the avatar refer to; the seeded generator below makes each
    // run use the same poses.
    memory::ChainedAllocator allocator{64 * 1024};
    std::mt19937 random{104};
    AvatarConstant avatar;
    std::vector<NodeValueSlots> slots;
    ValueArray* values;
    SkeletonPose* local;
    SkeletonPose* global;

    explicit BoneFixture(int32_t bone)
    {
        Skeleton* skeleton = Chain(3, allocator);
        SkeletonPose* pose = AllocPoseFor(*skeleton, allocator);
        RandomPose(*pose, random, true);
        // The chain runs from the root to the bone: bone 1 needs nodes 0 and 1, so two nodes. The
        // map takes a chain node to its avatar node, here the same number.
        Skeleton* chain = Chain(uint32_t(bone) + 1, allocator);
        int32_t* map = allocator.ConstructArray<int32_t>(chain->m_Count);
        for (uint32_t i = 0; i < chain->m_Count; ++i)
            map[i] = int32_t(i);
        avatar.m_AvatarSkeleton.Set(skeleton);
        avatar.m_AvatarSkeletonPose.Set(pose);
        avatar.m_RootMotionBoneIndex = bone;
        avatar.m_RootMotionSkeleton.Set(chain);
        avatar.m_RootMotionSkeletonIndexCount = chain->m_Count;
        avatar.m_RootMotionSkeletonIndexArray.Set(map);
        for (int32_t i = 0; i < 3; ++i)
            slots.push_back({i, i, i});
        values = TransformValues(3, allocator);
        SkeletonPose* animated = AllocPoseFor(*skeleton, allocator);
        // Drawn after the default pose from the same generator, so the two differ and reading a
        // default in place of a bound value shows.
        RandomPose(*animated, random, true);
        for (uint32_t i = 0; i < 3; ++i)
            SetNodeValue(*values, i, animated->m_X[i]);
        // The working poses are sized for the chain, not for the whole avatar skeleton.
        local = AllocPoseFor(*chain, allocator);
        global = AllocPoseFor(*chain, allocator);
    }
    void Apply(const xform& x)
    {
        ApplyRootMotionToBones(avatar, slots.data(), x, *values, *local, *global);
    }
};

xform Motion()
{
    xform x;
    x.t = float4(1, 0.5f, -2, 0);
    x.q = normalize(float4(0, 0.4f, 0, 1));
    return x;
}

TEST(RootMotionBones, IdentityMotionLeavesTheBoneUnderTheRoot)
{
    BoneFixture f(1);
    const xform before = NodeValue(*f.values, 1);
    f.Apply(xform());
    EXPECT_TRUE(XformNear(NodeValue(*f.values, 1), before, 1e-5f));
}

TEST(RootMotionBones, BoneKeepsItsGlobalTransformUnderTheMotion)
{
    for (int32_t bone : {1, 2})
    {
        SCOPED_TRACE(bone);
        BoneFixture f(bone);
        // Transforms are measured below node 0, whose own value is left out because the motion
        // takes its place. Bone 1 hangs directly under it, so its parent is the identity; for bone
        // 2 the parent is node 1.
        const xform parent = bone == 2 ? NodeValue(*f.values, 1) : xform();
        const xform global = xformMul(parent, NodeValue(*f.values, bone));
        f.Apply(Motion());
        // NodeValue now gives the rewritten local. Motion * parent * new local must equal parent *
        // old local, so the new local is the inverse of (Motion * parent) times the old global.
        const xform moved = xformMul(xformMul(Motion(), parent), NodeValue(*f.values, bone));
        EXPECT_TRUE(XformNear(moved, global, 1e-4f));
        // The bone's parent keeps its values.
        if (bone == 2)
        {
            EXPECT_TRUE(XformNear(NodeValue(*f.values, 1), parent, 0));
        }
    }
}

TEST(RootMotionBones, UnboundTranslationReadsTheDefaultAndIsNotWritten)
{
    BoneFixture f(1);
    // -1 means the translation has no slot. The sentinel left in the array shows both a wrong read
    // and a wrong write.
    f.slots[1].m_T = -1;
    const float4 sentinel(7, 7, 7, 7);
    f.values->m_PositionValues[1] = sentinel;
    xform animated = NodeValue(*f.values, 1);
    // The expected input takes its translation from the default pose, since the sentinel must not
    // enter the computation.
    animated.t = f.avatar.m_AvatarSkeletonPose.Get()->m_X[1].t;
    f.Apply(Motion());
    EXPECT_EQ(f.values->m_PositionValues[1], sentinel);
    xform moved = NodeValue(*f.values, 1);
    moved.t = animated.t;  // what the computation carried
    // Bone 1 has only the root above it, so its new local is simply inverse(Motion) * animated.
    // Its translation has no slot to land in, so only the rotation can be compared.
    const xform expected = xformInvMul(Motion(), animated);
    EXPECT_TRUE(Float4Near(moved.q, expected.q, 1e-4f));
}

TEST(RootMotionBones, RootAsBoneChangesNothing)
{
    BoneFixture f(0);
    const xform before = NodeValue(*f.values, 0);
    f.Apply(Motion());
    // Compared exactly: with the root itself as the bone, its value must not be recomputed at all.
    EXPECT_TRUE(NodeValue(*f.values, 0) == before);
}

TEST(PoseValues, NodesTakeBoundValuesAndDefaultsElsewhere)
{
    memory::ChainedAllocator allocator{16 * 1024};
    std::mt19937 random(7);
    Skeleton* skeleton = Chain(4, allocator);
    SkeletonPose* defaults = AllocPoseFor(*skeleton, allocator);
    RandomPose(*defaults, random);
    SkeletonPose* pose = AllocPoseFor(*skeleton, allocator);
    ValueArray* values = TransformValues(2, allocator);
    xform a;
    a.t = float4(1, 2, 3, 0);
    a.q = normalize(float4(0.1f, 0.2f, 0.3f, 1));
    a.s = float4(2, 2, 2, 1);
    SetNodeValue(*values, 0, a);
    // Node 1 fully bound, node 2 only its rotation, node 3 nothing; node 0 is
    // below the first node.
    const NodeValueSlots slots[4] = {{0, 0, 0}, {0, 0, 0}, {-1, 0, -1}, {-1, -1, -1}};
    SkeletonPoseFromValues(4, *defaults, *values, slots, *pose, nullptr, 1);
    EXPECT_TRUE(pose->m_X[0] == xform());
    EXPECT_TRUE(pose->m_X[1] == a);
    EXPECT_TRUE(pose->m_X[2] == (xform{defaults->m_X[2].t, a.q, defaults->m_X[2].s}));
    EXPECT_TRUE(pose->m_X[3] == defaults->m_X[3]);

    // Marked nodes are skipped.
    const int32_t skip[4] = {-1, 5, -1, -1};
    SkeletonPose* skipped = AllocPoseFor(*skeleton, allocator);
    SkeletonPoseFromValues(4, *defaults, *values, slots, *skipped, skip, 0);
    EXPECT_TRUE(skipped->m_X[0] == a);
    EXPECT_TRUE(skipped->m_X[1] == xform());

    // Back: only bound parts are written.
    ValueArray* out = TransformValues(2, allocator);
    // Node 0 gives only its rotation, to slot 1; node 1 gives its translation to slot 1 and its
    // scale to slot 0.
    const NodeValueSlots back[2] = {{-1, 1, -1}, {1, -1, 0}};
    ValuesFromSkeletonPose(2, *pose, back, *out);
    // Node 0 still holds the identity, whose w of 1 sets a written rotation apart from an
    // untouched zero entry.
    EXPECT_EQ(out->m_QuaternionValues[1], pose->m_X[0].q);
    EXPECT_EQ(out->m_PositionValues[1], pose->m_X[1].t);
    EXPECT_EQ(out->m_ScaleValues[0], pose->m_X[1].s);
    EXPECT_EQ(out->m_PositionValues[0], float4(0, 0, 0, 0));
    EXPECT_EQ(out->m_ScaleValues[1], float4(0, 0, 0, 0));
}
}  // namespace
