/*
 * Checks the quaternion and transform arithmetic, then the skeleton functions built on it:
 * allocation, the soundness check, conversion between local and global poses, copying, and node
 * maps by id. SkeletonFixture turns a list of parents into a skeleton with a local and a global
 * pose, both starting as identities. Conversion tests fill the locals, compute globals and compare
 * the way back with the start. A node that still holds the identity afterwards shows that a
 * function left it alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/Skeleton.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
struct SkeletonFixture
{
    memory::ChainedAllocator allocator{16 * 1024};
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;

    // Parents by node.
    explicit SkeletonFixture(const std::vector<int32_t>& parents)
    {
        skeleton = AllocSkeleton(uint32_t(parents.size()), 0, allocator);
        for (uint32_t i = 0; i < parents.size(); ++i)
        {
            // -1 marks the root; the other entries are node indices, and each parent must be
            // listed before its children.
            skeleton->m_Node[i].m_ParentId = parents[i];
            skeleton->m_ID[i] = 100 + i;
        }
        local = AllocPoseFor(*skeleton, allocator);
        global = AllocPoseFor(*skeleton, allocator);
    }
};

// The y translation is always 1, so even MakeX(0, 0, 1) differs from the identity of an untouched
// node. The angle is in radians about y.
xform MakeX(float tx, float angle, float scale)
{
    xform x;
    x.t = float4(tx, 1, 0, 0);
    x.q = float4(0, std::sin(angle / 2), 0, std::cos(angle / 2));
    x.s = float4(scale, scale, scale, 1);
    return x;
}

std::vector<uint32_t> Leaves(const Skeleton& skeleton)
{
    std::vector<bool> parent(skeleton.m_Count, false);
    // Starts at 1 because node 0 has parent -1, which would index outside the vector. A skeleton
    // of one node therefore has node 0 as its leaf.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        parent[skeleton.m_Node[i].m_ParentId] = true;
    std::vector<uint32_t> leaves;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (!parent[i])
            leaves.push_back(i);
    return leaves;
}
}  // namespace

TEST(XformMath, CompositionFollowsTheHamiltonProductAndItsInverse)
{
    // A quarter turn about y, then a quarter turn about x.
    const float h = std::sqrt(0.5f);
    const float4 y(0, h, 0, h), x(h, 0, 0, h);
    // The right operand acts first. The swapped product would be (0.5, 0.5, -0.5, 0.5), so the
    // sign of z tells the order.
    EXPECT_TRUE(Float4Near(quatMul(x, y), float4(0.5f, 0.5f, 0.5f, 0.5f), 1e-6f));
    EXPECT_TRUE(Float4Near(quatMulVec(y, float4(1, 0, 0, 0)), float4(0, 0, -1, 0), 1e-6f, 3));

    xform parent;
    parent.t = float4(1, 2, 3, 0);
    parent.q = y;
    parent.s = float4(2, 3, 4, 1);
    xform child;
    child.t = float4(1, 1, 1, 0);
    // The parent scales first, then rotates, then adds its translation: (4, 3, -2) + (1, 2, 3) is
    // (5, 5, 1). Rotating before scaling would give (3, 5, -1) instead.
    const xform global = xformMul(parent, child);
    // (2, 3, 4) turned about y is (4, 3, -2).
    EXPECT_TRUE(Float4Near(global.t, float4(5, 5, 1, 0), 1e-5f, 3));
    // The child's scale is one, so the parent's comes through lane by lane, without being turned
    // by the rotation.
    EXPECT_TRUE(Float4Near(global.s, float4(2, 3, 4, 1), 0, 3));
    EXPECT_TRUE(XformNear(xformInvMul(parent, global), child, 1e-5f));
}

TEST(XformMath, NormalisingRefinesTheEstimate)
{
    const float4 q = normalize(float4(1, 2, 3, 4));
    EXPECT_NEAR(dot(q, q), 1.0f, 1e-6f);
    // The squares add up to 30. An estimate such as that of rsqrtps is good to about 12 bits and
    // would miss this tolerance; it takes a refinement step to meet it.
    EXPECT_NEAR(q.w, 4 / std::sqrt(30.0f), 1e-7f);
}

TEST(Skeleton, AllocatesNodesWithoutParentsAndDefaultAxesAtTheirAlignments)
{
    memory::MoviraAllocator heap(kMemAnimation);
    Skeleton* skeleton = AllocSkeleton(3, 2, heap);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->m_Count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(skeleton->m_Node[i].m_ParentId, -1);
        EXPECT_EQ(skeleton->m_Node[i].m_AxesId, -1);
    }
    ASSERT_EQ(skeleton->m_AxesCount, 2u);
    // Axes hold float4 lanes, and aligned vector loads need addresses that are multiples of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(skeleton->m_AxesArray.Get()) % 16, 0u);
    // The second entry is checked, so the defaults must reach past the start of the array.
    const Axes& axes = skeleton->m_AxesArray[1];
    EXPECT_EQ(axes.m_PreQ, float4(0, 0, 0, 1));
    // The default min lies above the default max, so a reader of limits can't assume min <= max on
    // axes that nobody has set.
    EXPECT_EQ(axes.m_Limit.m_Min, float4(1, 1, 1, 1));
    EXPECT_EQ(axes.m_Limit.m_Max, float4(-1, -1, -1, -1));
    EXPECT_EQ(axes.m_Length, 1.0f);
    EXPECT_EQ(axes.m_Type, 3u);
    // A count of zero gives null rather than an empty array.
    EXPECT_EQ(ConstructAxesArray(heap, 0, 16), nullptr);

    Skeleton* copy = AllocSkeleton(3, 2, heap);
    skeleton->m_Node[2].m_ParentId = 0;
    skeleton->m_ID[1] = 7;
    skeleton->m_AxesArray[1].m_Length = 3;
    // The target is allocated beforehand with the same node and axes counts. The source is edited
    // only after that, so the new values can reach the copy through this call alone.
    CloneSkeletonInto(*skeleton, *copy);
    EXPECT_EQ(copy->m_Node[2].m_ParentId, 0);
    EXPECT_EQ(copy->m_ID[1], 7u);
    EXPECT_EQ(copy->m_AxesArray[1].m_Length, 3.0f);
    // These come from a heap allocator, so they are handed back one by one, unlike the skeletons
    // that the other tests take from a chained allocator.
    FreeSkeleton(copy, heap);
    FreeSkeleton(skeleton, heap);
    FreePose(nullptr, heap);
}

TEST(Skeleton, CheckRefusesWhatTheKernelsCannotWalk)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> parents;
        int32_t axesOfNode1;
        bool sound;
    };
    // Parent 5 does exist in its list of six, but it comes after node 3; with parents first, one
    // forward pass finds each parent's global ready. A node that is its own parent would keep an
    // upward walk from ever ending. Two axes are allocated, so 1 is the last valid index and -1
    // means none.
    const Case cases[] = {
        {"a chain", {-1, 0, 1, 2}, -1, true},
        {"node 3 names parent 5", {-1, 0, 1, 5, 0, 0}, -1, false},
        {"a node is its own parent", {-1, 1}, -1, false},
        {"the first node has a parent", {0, 0}, -1, false},
        {"a second root", {-1, -1}, -1, false},
        {"axes within the array", {-1, 0}, 1, true},
        {"axes beyond the array", {-1, 0}, 2, false},
        {"axes below -1", {-1, 0}, -2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        memory::ChainedAllocator allocator(4096);
        Skeleton* skeleton = AllocSkeleton(uint32_t(c.parents.size()), 2, allocator);
        for (uint32_t i = 0; i < c.parents.size(); ++i)
            skeleton->m_Node[i].m_ParentId = c.parents[i];
        // Written for every case, so each list of parents needs at least two nodes.
        skeleton->m_Node[1].m_AxesId = c.axesOfNode1;
        // Null means the skeleton is sound; anything else is a refusal.
        EXPECT_EQ(CheckSkeleton(*skeleton) == nullptr, c.sound);
    }
}

TEST(Skeleton, LocalsComeBackFromGlobalsOnRandomSkeletons)
{
    std::mt19937 random(101);
    for (uint32_t round = 0; round < 20; ++round)
    {
        memory::ChainedAllocator allocator(64 * 1024);
        // Goes from a single node in round 0 to 1 + 19 * 3 = 58 nodes in the last round.
        const uint32_t nodes = 1 + round * 3;
        Skeleton* skeleton = RandomSkeleton(nodes, random, allocator);
        ASSERT_EQ(CheckSkeleton(*skeleton), nullptr);
        SkeletonPose* local = AllocPoseFor(*skeleton, allocator);
        SkeletonPose* global = AllocPoseFor(*skeleton, allocator);
        SkeletonPose* back = AllocPoseFor(*skeleton, allocator);
        RandomPose(*local, random);
        PoseToGlobal(*skeleton, *local, *global);
        // Each node lies on the path from some leaf to the root, so walking up from all the leaves
        // covers the whole skeleton.
        for (uint32_t leaf : Leaves(*skeleton))
        {
            // Separate poses, and in place in a copy of the globals.
            ChainToLocal(*skeleton, *global, *back, int32_t(leaf), -1);
            // Needs a new copy for each leaf: the call turns the globals on its path into locals,
            // and the next leaf shares at least the root with it.
            SkeletonPose* inPlace = AllocPoseFor(*skeleton, allocator);
            CopyPoseXforms(*global, *inPlace);
            // In place this works only from the leaf upwards, because each node needs its parent's
            // global before that is overwritten by a local.
            ChainToLocal(*skeleton, *inPlace, *inPlace, int32_t(leaf), -1);
            for (int32_t n = int32_t(leaf); n != -1; n = skeleton->m_Node[n].m_ParentId)
            {
                SCOPED_TRACE(testing::Message() << "round " << round << " node " << n);
                EXPECT_TRUE(XformNear(back->m_X[n], local->m_X[n], 1e-5f));
                EXPECT_TRUE(XformNear(inPlace->m_X[n], local->m_X[n], 1e-5f));
            }
        }
        // In place the other way.
        CopyPoseXforms(*local, *back);
        // Here the order is the reverse: a parent must already be global when its child is
        // computed, so the nodes go from the root down.
        PoseToGlobal(*skeleton, *back, *back);
        for (uint32_t n = 0; n < nodes; ++n)
            EXPECT_TRUE(XformNear(back->m_X[n], global->m_X[n], 1e-6f));
    }
}

TEST(Skeleton, OneNodeToGlobalTakesItsParentsGlobalAsItStands)
{
    // 0 - 1 - 2 - 3, and 4 under 0.
    SkeletonFixture f({-1, 0, 1, 2, 0});
    for (uint32_t i = 0; i < 5; ++i)
        f.local->m_X[i] = MakeX(float(i), 0.3f * float(i), 1 + 0.1f * float(i));
    SkeletonPose* expected = AllocPoseFor(*f.skeleton, f.allocator);
    PoseToGlobal(*f.skeleton, *f.local, *expected);

    // a == b: node 2 alone, from whatever node 1 holds.
    f.global->m_X[1] = MakeX(5, 1, 2);
    NodeToGlobal(*f.skeleton, *f.local, *f.global, 2, 2);
    EXPECT_TRUE(XformNear(f.global->m_X[2], xformMul(MakeX(5, 1, 2), f.local->m_X[2]), 1e-6f));
    EXPECT_TRUE(XformNear(f.global->m_X[1], MakeX(5, 1, 2), 0));
    EXPECT_TRUE(XformNear(f.global->m_X[0], xform(), 0));

    // b off the path: the whole chain to the root.
    NodeToGlobal(*f.skeleton, *f.local, *f.global, 3, 4);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_TRUE(XformNear(f.global->m_X[n], expected->m_X[n], 1e-6f));
    EXPECT_TRUE(XformNear(f.global->m_X[4], xform(), 0));

    // Rotations alone leave translations and scales as they were.
    SkeletonPose* rotations = AllocPoseFor(*f.skeleton, f.allocator);
    NodeRotationToGlobal(*f.skeleton, *f.local, *rotations, 3, -1);
    EXPECT_TRUE(Float4Near(rotations->m_X[3].q, expected->m_X[3].q, 1e-6f));
    EXPECT_TRUE(XformNear(rotations->m_X[3],
                          xform{float4(0, 0, 0, 0), expected->m_X[3].q, float4(1, 1, 1, 1)},
                          1e-6f));
    // Source and target are the same pose, and the stop node 1 is itself converted.
    ChainRotationToLocal(*f.skeleton, *rotations, *rotations, 3, 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(Float4Near(rotations->m_X[n].q, f.local->m_X[n].q, 1e-6f));
    // The stop node's parent stays global.
    EXPECT_TRUE(Float4Near(rotations->m_X[0].q, expected->m_X[0].q, 1e-6f));
}

TEST(Skeleton, ChainToLocalStopsAtTheStopNode)
{
    SkeletonFixture f({-1, 0, 1, 2});
    for (uint32_t i = 0; i < 4; ++i)
        f.local->m_X[i] = MakeX(float(i), 0.5f, 1.5f);
    PoseToGlobal(*f.skeleton, *f.local, *f.global);
    SkeletonPose* back = AllocPoseFor(*f.skeleton, f.allocator);
    // The stop node is included: 3 and 2 become local, 2 by way of the global of node 1, and node
    // 1 is not written.
    ChainToLocal(*f.skeleton, *f.global, *back, 3, 2);
    EXPECT_TRUE(XformNear(back->m_X[3], f.local->m_X[3], 1e-5f));
    EXPECT_TRUE(XformNear(back->m_X[2], f.local->m_X[2], 1e-5f));
    EXPECT_TRUE(XformNear(back->m_X[1], xform(), 0));
}

TEST(Skeleton, ZeroParentScaleGivesNonFiniteLocalsWithoutStopping)
{
    SkeletonFixture f({-1, 0});
    // Going to local divides by the parent's scale. The child's translation and scale are not
    // zero, so the division gives infinities, which are passed on without a clamp or an error.
    f.global->m_X[0].s = float4(0, 0, 0, 1);
    f.global->m_X[1].t = float4(1, 2, 3, 0);
    ChainToLocal(*f.skeleton, *f.global, *f.local, 1, -1);
    EXPECT_FALSE(std::isfinite(f.local->m_X[1].t.x));
    EXPECT_FALSE(std::isfinite(f.local->m_X[1].s.x));
}

TEST(Skeleton, CopyAndScatterTouchOnlyTheirTransforms)
{
    SkeletonFixture small({-1, 0});
    SkeletonFixture large({-1, 0, 0, 0});
    small.local->m_X[0] = MakeX(1, 0, 1);
    small.local->m_X[1] = MakeX(2, 0, 1);
    large.local->m_X[2] = MakeX(9, 0, 1);
    large.local->m_X[3] = MakeX(8, 0, 1);
    // The smaller count decides: two transforms are copied, nodes 2 and 3 keep theirs, and the
    // target's m_Count stays 4.
    CopyPoseXforms(*small.local, *large.local);
    EXPECT_TRUE(XformNear(large.local->m_X[1], MakeX(2, 0, 1), 0));
    EXPECT_TRUE(XformNear(large.local->m_X[2], MakeX(9, 0, 1), 0));
    EXPECT_EQ(large.local->m_Count, 4u);
    // The other way round also copies only two; four would write past the end of the small pose.
    CopyPoseXforms(*large.local, *small.global);
    EXPECT_TRUE(XformNear(small.global->m_X[1], MakeX(2, 0, 1), 0));

    // index[i] names the target node of source transform i, so 0 goes to node 3 and 1 goes to node
    // 0.
    const int32_t index[2] = {3, 0};
    ScatterPoseXforms(*small.local, *large.global, 2, index);
    EXPECT_TRUE(XformNear(large.global->m_X[3], MakeX(1, 0, 1), 0));
    EXPECT_TRUE(XformNear(large.global->m_X[0], MakeX(2, 0, 1), 0));
    EXPECT_TRUE(XformNear(large.global->m_X[1], xform(), 0));
}

TEST(Skeleton, NodeMapsByIdAndTheirInverse)
{
    SkeletonFixture a({-1, 0, 0, 0});
    SkeletonFixture b({-1, 0, 0});
    // Id 6 appears twice in both skeletons, to settle which node wins for duplicates.
    const uint32_t idsA[4] = {5, 6, 7, 6};
    const uint32_t idsB[3] = {6, 9, 6};
    std::copy_n(idsA, 4, a.skeleton->m_ID.Get());
    std::copy_n(idsB, 3, b.skeleton->m_ID.Get());
    // Nodes 0 and 2 both have id 6, and the first one is returned.
    EXPECT_EQ(NodeIndexOfId(*b.skeleton, 6), 0);
    EXPECT_EQ(NodeIndexOfId(*b.skeleton, 5), -1);

    int32_t map[4];
    // Both nodes of a with id 6 map to b's node 0; ids 5 and 7 don't exist in b and give -1.
    MapNodesById(map, *a.skeleton, *b.skeleton);
    EXPECT_EQ(std::vector<int32_t>(map, map + 4), (std::vector<int32_t>{-1, 0, -1, 0}));
    int32_t inverse[3];
    // b's node 2 also has id 6, but the forward map only ever names node 0, so node 2 gets -1 just
    // like node 1, whose id 9 is not in a.
    InvertNodeMap(inverse, map, *a.skeleton, *b.skeleton);
    // The later of nodes 1 and 3 wins.
    EXPECT_EQ(std::vector<int32_t>(inverse, inverse + 3), (std::vector<int32_t>{3, -1, -1}));
}
