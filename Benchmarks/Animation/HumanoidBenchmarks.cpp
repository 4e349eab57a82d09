// One humanoid's pose put onto its skeleton (muscles to the bound bones' and
// phalanges' rotations through their joint frames, the pose made global, the
// centre of mass and body orientation, the hips placed) and the twist shared
// along its eight limb pairs, beside a hand-written loop doing the same
// conversions and chain walks on plain arrays with the library's tangent and
// arc tangent. Items are humans.
//
// One human's IK on a bent pose (look-at with body, head and eyes, then four
// limb goals with bend hints and end-bone rotations), beside a hand-written
// two-bone solve of the same four limbs and the same aims with plain float
// maths and the library's trigonometry.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/Animation/Evaluation/HumanBody.h"
#include "Runtime/Animation/Evaluation/HumanLimbIK.h"
#include "Runtime/Animation/Evaluation/HumanRetarget.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"

using namespace movira;

namespace
{
// Pits the library's humanoid retargeting and limb IK against plain float versions of the same
// work. The fixed sine and cosine muscle values made here, at most 0.4 in size with the root at
// height 0.95, feed both pairs. PlainRig copies the rig into arrays indexed by node and converts
// muscles to joint rotations and back. IKScene builds one start pose with its goals, and both IK
// loops restore that pose at the start of an iteration because solving overwrites it. The plain
// loops compose nodes in index order, so a parent must come before its children.
HumanPose BenchmarkPose()
{
    HumanPose pose;
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.4f * std::sin(float(i) * 1.7f);
    for (uint32_t i = 0; i < kFingerDoFCount; ++i)
        pose.m_LeftHandPose.m_DoFArray[i] = pose.m_RightHandPose.m_DoFArray[i] =
            0.3f * std::cos(float(i));
    pose.m_RootX.t = math::float4(0, 0.95f, 0, 0);
    return pose;
}

void BM_Humanoid_Retarget(benchmark::State& state)
{
    HumanoidRig rig;
    const HumanPose pose = BenchmarkPose();
    HumanPose work;
    const math::xform x;
    for (auto _ : state)
    {
        ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, x, work, *rig.local, *rig.global);
        // The twist step works on local rotations, so it gets a copy of the local pose; rig.global
        // holds local transforms from here on.
        CopyPoseXforms(*rig.local, *rig.global);
        ApplyTwistShares(rig.human, *rig.global, *rig.scratch);
        benchmark::DoNotOptimize(rig.global->m_X.Get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Humanoid_Retarget);

// The baseline's own records: plain quaternions and vectors.
struct Q
{
    float x, y, z, w;
};
struct V
{
    float x, y, z;
};
// Hamilton product: rotating by the result applies b first and a second, so globals are formed
// with the parent's rotation on the left.
Q Mul(const Q& a, const Q& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Q Conj(const Q& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
Q Norm(const Q& q)
{
    const float r = 1 / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x * r, q.y * r, q.z * r, q.w * r};
}
V Cross(const V& a, const V& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V Add(const V& a, const V& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V Sub(const V& a, const V& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V Scale(const V& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
// Computes v + w u + q x u with u = 2 q x v, valid for a unit q. A quarter turn about z, (0, 0,
// 0.707, 0.707), takes (1, 0, 0) to u = (0, 1.414, 0) and on to (0, 1, 0).
V Rotate(const Q& q, const V& v)
{
    const V u = Scale(Cross({q.x, q.y, q.z}, v), 2);
    return Add(Add(v, Scale(u, q.w)), Cross({q.x, q.y, q.z}, u));
}
V Unit(const V& v)
{
    return Scale(v, 1 / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

struct PlainRig
{
    struct Joint
    {
        int parent;
        // The joint frame: a local rotation is pre * muscle rotation * conjugate of post.
        Q pre, post;
        // Limits in radians per axis: muscle value -1 maps to min, 0 to no turn and 1 to max.
        float min[3], max[3];
        uint32_t type;
    };
    std::vector<Joint> joints;
    std::vector<V> refT;
    std::vector<Q> refQ;
    std::vector<int> bone;  // node of each human bone
    std::vector<int> fingerNode[2];
    std::vector<float> mass;

    explicit PlainRig(const HumanoidRig& rig)
    {
        const Skeleton& s = *rig.skeleton;
        for (uint32_t i = 0; i < s.m_Count; ++i)
        {
            // Nodes without axes keep identity frames and zero limits, for which FromMuscles
            // returns the identity.
            Joint j{s.m_Node[i].m_ParentId, {0, 0, 0, 1}, {0, 0, 0, 1}, {}, {}, 0};
            if (s.m_Node[i].m_AxesId != -1)
            {
                const Axes& a = s.m_AxesArray[s.m_Node[i].m_AxesId];
                j.pre = {a.m_PreQ.x, a.m_PreQ.y, a.m_PreQ.z, a.m_PreQ.w};
                j.post = {a.m_PostQ.x, a.m_PostQ.y, a.m_PostQ.z, a.m_PostQ.w};
                for (int l = 0; l < 3; ++l)
                {
                    j.min[l] = a.m_Limit.m_Min[l];
                    j.max[l] = a.m_Limit.m_Max[l];
                }
                j.type = a.m_Type;
            }
            joints.push_back(j);
            const math::xform& x = rig.reference->m_X[i];
            refT.push_back({x.t.x, x.t.y, x.t.z});
            refQ.push_back({x.q.x, x.q.y, x.q.z, x.q.w});
        }
        for (uint32_t b = 0; b < kBoneCount; ++b)
        {
            bone.push_back(rig.human.m_HumanBoneIndex[b]);
            mass.push_back(rig.human.m_HumanBoneMass[b]);
        }
        for (uint32_t i = 0; i < kHandBoneCount; ++i)
        {
            fingerNode[0].push_back(rig.leftHand.m_HandBoneIndex[i]);
            fingerNode[1].push_back(rig.rightHand.m_HandBoneIndex[i]);
        }
    }

    // Scales a muscle value by the limit on its side, takes the tangent of the half angle and uses
    // the three tangents as a quaternion with w = 1, normalised afterwards. Value 0.5 with a
    // maximum of 1 radian gives an angle of 0.5 and a tangent of tan(0.25), about 0.255.
    Q FromMuscles(int node, const float m[3]) const
    {
        const Joint& j = joints[node];
        float t[3];
        for (int l = 0; l < 3; ++l)
            t[l] = std::tan(0.5f * m[l] * (m[l] < 0 ? -j.min[l] : j.max[l]));
        Q a{t[0], t[1], t[2], 1};
        // With twist X = (t0, 0, 0, 1) and swing S = (0, t1, t2, 1), type 1 is the product S * X
        // and type 2 is X * S. w stays 1 in both, which lets Muscles recover the tangents by
        // dividing by w.
        if (j.type == 1)
            a = {t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1};
        else if (j.type == 2)
            a = {t[0], t[1] - t[0] * t[2], t[2] + t[0] * t[1], 1};
        return Norm(Mul(Mul(j.pre, Norm(a)), Conj(j.post)));
    }
    // The x tangent is the same for all three types, so the twist can be read without undoing the
    // swing. Dividing by w gives q and -q the same answer.
    float TwistMuscle(int node, const Q& q) const
    {
        const Joint& j = joints[node];
        const Q a = Norm(Mul(Mul(Conj(j.pre), q), j.post));
        const float angle = 2 * std::atan(a.x / a.w);
        return angle < 0 ? -angle / j.min[0] : angle / j.max[0];
    }
    void Muscles(int node, const Q& q, float m[3]) const
    {
        const Joint& j = joints[node];
        const Q a = Norm(Mul(Mul(Conj(j.pre), q), j.post));
        const float t[3] = {a.x / a.w, a.y / a.w, a.z / a.w};
        const float d = 1 + t[0] * t[0];
        const float s = j.type == 2 ? -1.0f : 1.0f;
        // Solves the type's product for the separate tangents. For type 1 the tangents (0.5, 0.2,
        // 0.4) combine to (0.5, 0.4, 0.3); here d = 1.25, so (0.4 - 0.3 * 0.5) / 1.25 gives back
        // 0.2 and (0.3 + 0.4 * 0.5) / 1.25 gives 0.4. s flips the signs for type 2.
        const float split[3] = {t[0], j.type == 0 ? t[1] : (t[1] - s * t[2] * t[0]) / d,
                                j.type == 0 ? t[2] : (t[2] + s * t[1] * t[0]) / d};
        for (int l = 0; l < 3; ++l)
        {
            const float angle = 2 * std::atan(split[l]);
            m[l] = angle < 0 ? -angle / j.min[l] : angle / j.max[l];
        }
    }
    // Direction of the joint frame's x axis, the twist axis, after rotation p: the first column of
    // the matrix of p * post.
    V Axis(int node, const Q& p) const
    {
        const Q u = Norm(Mul(p, joints[node].post));
        return {2 * (u.x * u.x + u.w * u.w) - 1, 2 * (u.x * u.y + u.z * u.w),
                2 * (u.x * u.z - u.y * u.w)};
    }
};

void BM_PlainLoop_HumanRotations(benchmark::State& state)
{
    HumanoidRig rig;
    const PlainRig plain(rig);
    const HumanPose pose = BenchmarkPose();
    const size_t count = plain.joints.size();
    std::vector<V> t(count), gt(count);
    std::vector<Q> q(count), gq(count);
    // Human bone numbers, upper then lower, with the outer pair of a limb first. Pair 13, 15
    // pushes surplus twist into bone 15, so 15 must already have shared its own; in the reverse
    // order that surplus would be passed on to 17 as well.
    const int pairs[8][2] = {{15, 17}, {13, 15}, {16, 18}, {14, 16},
                             {3, 5},   {1, 3},   {4, 6},   {2, 4}};
    const float shares[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (auto _ : state)
    {
        t = plain.refT;
        q = plain.refQ;
        // Bone 0, the hips, keeps its reference rotation here and is placed from the centre of
        // mass further down.
        for (uint32_t b = 1; b < kBoneCount; ++b)
        {
            const int32_t* muscles = HumanBoneMuscles(b);
            float m[3];
            for (int l = 0; l < 3; ++l)
                m[l] = muscles[l] == -1 ? 0 : pose.m_DoFArray[muscles[l]];
            q[plain.bone[b]] = plain.FromMuscles(plain.bone[b], m);
        }
        for (int hand = 0; hand < 2; ++hand)
        {
            const float* values =
                (hand == 0 ? pose.m_LeftHandPose : pose.m_RightHandPose).m_DoFArray;
            for (int f = 0; f < kFingerCount; ++f)
            {
                // Four values a finger serve three phalanges: the first takes two, on its third
                // and second axis, the others one each on the third. Finger 2 uses values 8 to 11
                // and entries 6 to 8 of the hand's node list.
                const float phalanx[3][3] = {{0, values[f * 4 + 1], values[f * 4]},
                                             {0, 0, values[f * 4 + 2]},
                                             {0, 0, values[f * 4 + 3]}};
                for (int p = 0; p < 3; ++p)
                {
                    const int node = plain.fingerNode[hand][f * 3 + p];
                    q[node] = plain.FromMuscles(node, phalanx[p]);
                }
            }
        }
        gt[0] = t[0];
        gq[0] = q[0];
        for (size_t i = 1; i < count; ++i)
        {
            const int p = plain.joints[i].parent;
            gt[i] = Add(gt[p], Rotate(gq[p], t[i]));
            gq[i] = Norm(Mul(gq[p], q[i]));
        }
        // Centre of mass (the bones' own positions) and the body's frame.
        V com{0, 0, 0};
        // No division by a total follows, so this is the centre of mass only if the masses sum to
        // 1.
        for (uint32_t b = 0; b < kBoneCount; ++b)
            com = Add(com, Scale(gt[plain.bone[b]], plain.mass[b]));
        const V up = Unit(Sub(Scale(Add(gt[plain.bone[13]], gt[plain.bone[14]]), 0.5f),
                              Scale(Add(gt[plain.bone[1]], gt[plain.bone[2]]), 0.5f)));
        const V right = Unit(Add(Sub(gt[plain.bone[2]], gt[plain.bone[1]]),
                                 Sub(gt[plain.bone[14]], gt[plain.bone[13]])));
        const V forward = Cross(right, up);
        const V x = Cross(up, forward);
        // Turns the axes into a quaternion through the matrix trace. An upright body has trace 3,
        // so r = 0.5 / 2 = 0.25 and w = 0.25 / r = 1. The sum under the root must stay above zero,
        // which excludes a body turned by a half turn.
        const float r = 0.5f / std::sqrt(x.x + up.y + forward.z + 1);
        const Q body =
            Norm({(up.z - forward.y) * r, (forward.x - x.z) * r, (x.y - up.x) * r, 0.25f / r});
        const int hips = plain.bone[0];
        // Expresses the hips relative to the centre of mass in the body's frame. gt and gq are out
        // of date afterwards, but the twist step reads only q.
        t[hips] = Rotate(Conj(body), Sub(gt[hips], com));
        q[hips] = Norm(Mul(Conj(body), gq[hips]));
        // Twist shares: the lower bone keeps its rotation relative to the pair's parent.
        for (int i = 0; i < 8; ++i)
        {
            const int n = plain.bone[pairs[i][0]], m = plain.bone[pairs[i][1]];
            const Q g = Norm(Mul(q[n], q[m]));
            const Q before = q[n];
            float muscles[3];
            plain.Muscles(n, q[n], muscles);
            muscles[0] *= shares[i];
            q[n] = plain.FromMuscles(n, muscles);
            // Changing the twist can also tilt the bone, so the shortest arc from the new axis to
            // the old one is multiplied on the left to restore the bone's direction.
            const V a = plain.Axis(n, q[n]), b = plain.Axis(n, before);
            const V c = Cross(a, b);
            const float w = a.x * b.x + a.y * b.y + a.z * b.z +
                            std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) *
                                      (b.x * b.x + b.y * b.y + b.z * b.z));
            q[n] = Norm(Mul({c.x, c.y, c.z, w}, q[n]));
            q[m] = Norm(Mul(Conj(q[n]), g));
            // The read-back feeds nothing later; DoNotOptimize keeps its cost in the loop.
            benchmark::DoNotOptimize(plain.TwistMuscle(n, q[n]));
        }
        benchmark::DoNotOptimize(q.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLoop_HumanRotations);

TAVIX_BENCHMARK_COMPARE("BM_Humanoid_Retarget", "BM_PlainLoop_HumanRotations");

// The IK scene: the benchmark pose on the rig, and per limb a goal a quarter
// of the way back toward the top joint, a hint before the middle joint and a
// turned end rotation, all at full weight; a look-at point before the head.
struct IKScene
{
    HumanoidRig rig;
    SkeletonPose* start = nullptr;
    HumanPose pose;

    IKScene()
    {
        const HumanPose muscles = BenchmarkPose();
        HumanPose work;
        ApplyHumanPoseToSkeleton(rig.human, muscles, nullptr, math::xform(), work, *rig.local,
                                 *rig.global);
        start = AllocPoseFor(*rig.skeleton, rig.allocator);
        CopyPoseXforms(*rig.local, *start);
        // The goals are offsets from joint positions in global space, so global must match local
        // before they are read.
        PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
        for (uint32_t i = 0; i < kGoalCount; ++i)
        {
            const math::xform& top = rig.global->m_X[rig.Node(kLimbs[i][0])];
            const math::xform& middle = rig.global->m_X[rig.Node(kLimbs[i][1])];
            const math::xform& end = rig.global->m_X[rig.Node(kLimbs[i][2])];
            HumanGoal& goal = pose.m_GoalArray[i];
            // An end joint 0.8 from its top joint is asked to come to 0.6, before the small offset
            // is added.
            goal.m_X.t = end.t + (top.t - end.t) * 0.25f + math::float4(0.03f, 0, 0.05f, 0);
            goal.m_X.q = math::normalize(math::quatMul(RigAxisAngle(0.3f, 1, 0.2f, 0.6f), end.q));
            goal.m_HintT = middle.t + math::float4(0.1f, 0, 0.3f, 0);
            goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 1;
        }
        pose.m_LookAtPosition =
            rig.global->m_X[rig.Node(kHead)].t + math::float4(0.4f, 0.2f, 1.5f, 0);
        // The plain solve reads y for spine and chest, z for neck and head and w for the eyes.
        pose.m_LookAtWeight = math::float4(0.5f, 0.6f, 0.8f, 1);
    }

    // Top, middle and end bones of each goal: feet, then hands.
    static constexpr uint32_t kLimbs[kGoalCount][3] = {
        {kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
        {kRightUpperLeg, kRightLowerLeg, kRightFoot},
        {kLeftUpperArm, kLeftLowerArm, kLeftHand},
        {kRightUpperArm, kRightLowerArm, kRightHand}};
};

void BM_Humanoid_IK(benchmark::State& state)
{
    IKScene scene;
    HumanoidRig& rig = scene.rig;
    for (auto _ : state)
    {
        CopyPoseXforms(*scene.start, *rig.local);
        PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
        SolveHumanIK(rig.human, scene.pose, *rig.local, *rig.global, *rig.scratch);
        benchmark::DoNotOptimize(rig.local->m_X.Get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Humanoid_IK);

float Dot(const V& a, const V& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Length(const V& v)
{
    return std::sqrt(Dot(v, v));
}
// The rotation taking direction a onto direction b, by weight w.
Q WeightedArc(const V& a, const V& b, float w)
{
    // a and b need not have unit length, but they must not be zero or opposite, where all four
    // components vanish and Norm would divide by zero.
    const V c = Cross(a, b);
    const Q arc = Norm({c.x, c.y, c.z, Dot(a, b) + std::sqrt(Dot(a, a) * Dot(b, b))});
    // Scaling only the vector part gives the identity at weight 0 and the full arc at 1, but not a
    // linear share between: weight 0.5 on a quarter turn yields 2 atan(0.5), about 53 degrees.
    return Norm({arc.x * w, arc.y * w, arc.z * w, arc.w});
}
Q Nlerp(const Q& a, const Q& b, float w)
{
    // q and -q are the same rotation; flipping b when the dot product is negative makes the blend
    // take the shorter way.
    const float s = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.0f : 1.0f;
    return Norm({a.x + (s * b.x - a.x) * w, a.y + (s * b.y - a.y) * w, a.z + (s * b.z - a.z) * w,
                 a.w + (s * b.w - a.w) * w});
}

// The same solve on plain arrays: globals made along the chains each step
// needs, look-at aims of spine, chest, neck, head (three times) and eyes,
// then per limb the middle joint reset, the law-of-cosines bend with acos,
// the aim, the hint swing, and the end rotation with its twist moved up.
void BM_PlainLoop_TwoBoneIK(benchmark::State& state)
{
    IKScene scene;
    const HumanoidRig& rig = scene.rig;
    const PlainRig plain(rig);
    const size_t count = plain.joints.size();
    std::vector<V> t0(count), t(count), gt(count);
    std::vector<Q> q0(count), q(count), gq(count);
    for (size_t i = 0; i < count; ++i)
    {
        const math::xform& x = scene.start->m_X[i];
        t0[i] = {x.t.x, x.t.y, x.t.z};
        q0[i] = {x.q.x, x.q.y, x.q.z, x.q.w};
    }
    // Needs the parent's gt and gq to be current, and cannot be used on node 0.
    auto global = [&](int node)
    {
        const int p = plain.joints[size_t(node)].parent;
        gt[size_t(node)] = Add(gt[size_t(p)], Rotate(gq[size_t(p)], t[size_t(node)]));
        gq[size_t(node)] = Norm(Mul(gq[size_t(p)], q[size_t(node)]));
    };
    // Globals from below stop down to node.
    auto chain = [&](int node, int stop)
    {
        // Nodes are collected on the way up and remade in reverse, so parents come first. stop
        // itself is not remade, and a path may hold at most 16 nodes.
        int path[16];
        int n = 0;
        for (int i = node; i != stop && i > 0; i = plain.joints[size_t(i)].parent)
            path[n++] = i;
        while (n > 0)
            global(path[--n]);
    };
    // Stores the local rotation that yields this global one under the current parent. Globals
    // below node are stale until chain or global remakes them.
    auto setGlobal = [&](int node, const Q& rotation)
    {
        gq[size_t(node)] = rotation;
        q[size_t(node)] = Norm(Mul(Conj(gq[size_t(plain.joints[size_t(node)].parent)]), rotation));
    };
    auto toV = [](const math::float4& v) { return V{v.x, v.y, v.z}; };
    const V target = toV(scene.pose.m_LookAtPosition);
    const math::float4 w = scene.pose.m_LookAtWeight;
    const int spine = plain.bone[kSpine], chest = plain.bone[kChest], neck = plain.bone[kNeck];
    const int head = plain.bone[kHead], hips = plain.bone[kHips];
    const Q headPost = plain.joints[size_t(head)].post;
    // Turns node so that the line from origin along the frame's axis meets the target.
    auto aim = [&](int node, const V& origin, const Q& frame, const V& axis, float weight)
    {
        // look is the point as far along the gaze line as the target is, and the arc about node
        // carries it towards the target. The subtraction reverses axis, so the head looks along -y
        // of its frame and the eyes, given -1 in x, along +x.
        const float d = Length(Sub(target, origin));
        const V look = Sub(origin, Rotate(frame, Scale(axis, d)));
        setGlobal(node, Norm(Mul(WeightedArc(Sub(look, gt[size_t(node)]),
                                             Sub(target, gt[size_t(node)]), weight),
                                 gq[size_t(node)])));
    };
    const V up{0, 1, 0};
    for (auto _ : state)
    {
        t = t0;
        q = q0;
        gt[0] = t[0];
        gq[0] = q[0];
        for (size_t i = 1; i < count; ++i)
            global(int(i));

        // The weights come to 0.3 for the spine, 0.6 for the chest and 0.4 for the neck. chain
        // runs between the aims because the next one reads the head's new position and rotation.
        aim(spine, gt[size_t(head)], Norm(Mul(gq[size_t(head)], headPost)), up, 0.5f * w.y);
        chain(head, spine);
        aim(chest, gt[size_t(head)], Norm(Mul(gq[size_t(head)], headPost)), up, w.y);
        chain(head, chest);
        aim(neck, gt[size_t(head)], Norm(Mul(gq[size_t(head)], headPost)), up, 0.5f * w.z);
        // At weight 0.8 * 0.8 = 0.64 a small aiming error shrinks to about 0.36 of itself per
        // pass, hence to about 0.05 after three.
        for (int pass = 0; pass < 3; ++pass)
        {
            chain(head, neck);
            aim(head, gt[size_t(head)], Norm(Mul(gq[size_t(head)], headPost)), up, w.z * w.z);
        }
        for (uint32_t eye : {kLeftEye, kRightEye})
        {
            const int e = plain.bone[eye];
            chain(e, head);
            aim(e, gt[size_t(e)], Norm(Mul(gq[size_t(e)], plain.joints[size_t(e)].post)),
                {-1, 0, 0}, w.w);
        }

        for (uint32_t i = 0; i < kGoalCount; ++i)
        {
            const HumanGoal& goal = scene.pose.m_GoalArray[i];
            const int top = plain.bone[IKScene::kLimbs[i][0]];
            const int mid = plain.bone[IKScene::kLimbs[i][1]];
            const int end = plain.bone[IKScene::kLimbs[i][2]];
            const V g = toV(goal.m_X.t);
            // The aims turned spine and chest, so globals of limbs hanging from them are stale
            // until remade from the hips down.
            chain(end, hips);
            float m[3];
            plain.Muscles(mid, q[size_t(mid)], m);
            m[1] = 0;
            m[2] *= 0.9f;
            q[size_t(mid)] = plain.FromMuscles(mid, m);
            chain(end, top);
            const V pT = gt[size_t(top)], pM = gt[size_t(mid)], pE = gt[size_t(end)];
            const float a = Length(Sub(pM, pT)), b = Length(Sub(pE, pM));
            // Angle at the middle joint when top and end are x apart. The clamp turns a goal out
            // of reach into a straight limb instead of a NaN from acos.
            auto angle = [&](float x)
            {
                const float k = (a * a + b * b - x * x) / (2 * a * b);
                return std::acos(std::min(1.0f, std::max(-1.0f, k)));
            };
            // With both segments 1 long, an end distance of 1.414 means 90 degrees and a goal
            // distance of 1 means 60, so delta is 30 degrees of further bend about n.
            const float delta = angle(Length(Sub(pE, pT))) - angle(Length(Sub(g, pT)));
            // The limb must not be straight here: the cross product would be zero and Unit would
            // divide by its length.
            const V n = Unit(Cross(Sub(pM, pT), Sub(pE, pM)));
            const float s = std::sin(0.5f * delta);
            setGlobal(mid, Norm(Mul({n.x * s, n.y * s, n.z * s, std::cos(0.5f * delta)},
                                    gq[size_t(mid)])));
            global(end);
            // For a goal within reach the bend has already set the top-to-end distance, so turning
            // the top joint brings the end onto the goal.
            setGlobal(top, Norm(Mul(WeightedArc(Sub(gt[size_t(end)], pT), Sub(g, pT), 1),
                                    gq[size_t(top)])));
            chain(end, top);
            // The hint swings the bend plane about the top-to-end axis.
            const V axis = Unit(Sub(gt[size_t(end)], pT));
            const V toMid = Sub(gt[size_t(mid)], pT), toHint = Sub(toV(goal.m_HintT), pT);
            // Removing the part along axis from both vectors makes the arc turn about that axis,
            // which leaves the end on its goal.
            const V bend = Sub(toMid, Scale(axis, Dot(toMid, axis)));
            const V wanted = Sub(toHint, Scale(axis, Dot(toHint, axis)));
            setGlobal(top, Norm(Mul(WeightedArc(bend, wanted, 1), gq[size_t(top)])));
        }
        for (uint32_t i = 0; i < kGoalCount; ++i)
        {
            const HumanGoal& goal = scene.pose.m_GoalArray[i];
            const int mid = plain.bone[IKScene::kLimbs[i][1]];
            const int end = plain.bone[IKScene::kLimbs[i][2]];
            chain(end, hips);
            const Q post = plain.joints[size_t(end)].post;
            // The goal's rotation is compared in the joint frame, so post is applied before
            // blending and taken off after it. At weight 1 Nlerp returns the goal itself, up to
            // sign.
            const Q wanted = Nlerp(Norm(Mul(gq[size_t(end)], post)),
                                   {goal.m_X.q.x, goal.m_X.q.y, goal.m_X.q.z, goal.m_X.q.w}, 1);
            setGlobal(end, Norm(Mul(wanted, Conj(post))));
            // The end bone's twist moves onto the middle bone.
            float m[3];
            plain.Muscles(end, q[size_t(end)], m);
            const Q before = q[size_t(end)];
            m[0] = 0;
            q[size_t(end)] = plain.FromMuscles(end, m);
            // The middle bone takes on before * conjugate(new end), so the product middle * end is
            // unchanged and the end bone keeps its global rotation.
            q[size_t(mid)] = Norm(Mul(q[size_t(mid)], Mul(before, Conj(q[size_t(end)]))));
        }
        benchmark::DoNotOptimize(q.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLoop_TwoBoneIK);

TAVIX_BENCHMARK_COMPARE("BM_Humanoid_IK", "BM_PlainLoop_TwoBoneIK");
}  // namespace
