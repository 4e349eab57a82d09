// One humanoid's pose put onto its skeleton (muscles to the bound bones' and
// phalanges' rotations through their joint frames, the pose made global, the
// centre of mass and body orientation, the hips placed) and the twist shared
// along its eight limb pairs, beside a hand-written loop doing the same
// conversions and chain walks on plain arrays with the library's tangent and
// arc tangent. Items are humans.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/Animation/Evaluation/HumanBody.h"
#include "Runtime/Animation/Evaluation/HumanRetarget.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"

using namespace movira;

namespace
{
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
        Q pre, post;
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

    Q FromMuscles(int node, const float m[3]) const
    {
        const Joint& j = joints[node];
        float t[3];
        for (int l = 0; l < 3; ++l)
            t[l] = std::tan(0.5f * m[l] * (m[l] < 0 ? -j.min[l] : j.max[l]));
        Q a{t[0], t[1], t[2], 1};
        if (j.type == 1)
            a = {t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1};
        else if (j.type == 2)
            a = {t[0], t[1] - t[0] * t[2], t[2] + t[0] * t[1], 1};
        return Norm(Mul(Mul(j.pre, Norm(a)), Conj(j.post)));
    }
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
        const float split[3] = {t[0], j.type == 0 ? t[1] : (t[1] - s * t[2] * t[0]) / d,
                                j.type == 0 ? t[2] : (t[2] + s * t[1] * t[0]) / d};
        for (int l = 0; l < 3; ++l)
        {
            const float angle = 2 * std::atan(split[l]);
            m[l] = angle < 0 ? -angle / j.min[l] : angle / j.max[l];
        }
    }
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
    const int pairs[8][2] = {{15, 17}, {13, 15}, {16, 18}, {14, 16},
                             {3, 5},   {1, 3},   {4, 6},   {2, 4}};
    const float shares[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (auto _ : state)
    {
        t = plain.refT;
        q = plain.refQ;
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
        for (uint32_t b = 0; b < kBoneCount; ++b)
            com = Add(com, Scale(gt[plain.bone[b]], plain.mass[b]));
        const V up = Unit(Sub(Scale(Add(gt[plain.bone[13]], gt[plain.bone[14]]), 0.5f),
                              Scale(Add(gt[plain.bone[1]], gt[plain.bone[2]]), 0.5f)));
        const V right = Unit(Add(Sub(gt[plain.bone[2]], gt[plain.bone[1]]),
                                 Sub(gt[plain.bone[14]], gt[plain.bone[13]])));
        const V forward = Cross(right, up);
        const V x = Cross(up, forward);
        const float r = 0.5f / std::sqrt(x.x + up.y + forward.z + 1);
        const Q body =
            Norm({(up.z - forward.y) * r, (forward.x - x.z) * r, (x.y - up.x) * r, 0.25f / r});
        const int hips = plain.bone[0];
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
            const V a = plain.Axis(n, q[n]), b = plain.Axis(n, before);
            const V c = Cross(a, b);
            const float w = a.x * b.x + a.y * b.y + a.z * b.z +
                            std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) *
                                      (b.x * b.x + b.y * b.y + b.z * b.z));
            q[n] = Norm(Mul({c.x, c.y, c.z, w}, q[n]));
            q[m] = Norm(Mul(Conj(q[n]), g));
            benchmark::DoNotOptimize(plain.TwistMuscle(n, q[n]));
        }
        benchmark::DoNotOptimize(q.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLoop_HumanRotations);

TAVIX_BENCHMARK_COMPARE("BM_Humanoid_Retarget", "BM_PlainLoop_HumanRotations");
}  // namespace
