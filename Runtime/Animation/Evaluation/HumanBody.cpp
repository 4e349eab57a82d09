/*
 * Measures a humanoid from its skeleton's global pose and turns muscle values into local bone
 * rotations. Both halves reach skeleton nodes through m_HumanBoneIndex, where -1 marks a human
 * bone that is not bound. On the measuring side, HumanCenterOfMass sums HumanBonePosition over the
 * bound bones and takes its rotation from HumanBodyOrientation. On the muscle side,
 * HumanPoseToSkeletonRotations skips unbound bones, so FillMissingHumanDoF has to run on the pose
 * beforehand if their muscles are to have an effect.
 */
#include "Runtime/Animation/Evaluation/HumanBody.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
// x (twist), y, z per human bone.
const int32_t kBoneMuscles[kBoneCount][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23},
    {-1, 32, 31}, {2, 1, 0},    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34},
    {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39}, {49, -1, 48}, {-1, 42, 41},
    {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16}};

bool Has(const Human& human, uint32_t bone)
{
    return human.m_HumanBoneIndex[bone] != -1;
}
float4 At(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    // The bone has to be bound: its index goes straight into m_X, and -1 would read before the
    // array.
    return global.m_X[human.m_HumanBoneIndex[bone]].t;
}
float4 Mid(const Human& human, const SkeletonPose& global, uint32_t a, uint32_t b)
{
    return (At(human, global, a) + At(human, global, b)) * 0.5f;
}
// muscle a takes muscle b's value times the factor; b becomes 0.
void Fold(HumanPose& pose, uint32_t a, uint32_t b, float factor = 1)
{
    pose.m_DoFArray[a] += factor * pose.m_DoFArray[b];
    // Clearing the source means that folding the same pose a second time adds nothing.
    pose.m_DoFArray[b] = 0;
}
// The rotation of the matrix with columns x, y, z.
float4 QuatFromColumns(const float4& x, const float4& y, const float4& z)
{
    const float trace = x.x + y.y + z.z;
    float4 q;
    // The branch is chosen to keep the square root away from zero. A half turn about x has the
    // diagonal 1, -1, -1, so trace + 1 would be 0; the second branch gets s = 2 * sqrt(4) = 4 and
    // q.x = 0.25 * 4 = 1.
    if (trace > 0)
    {
        const float s = 0.5f / std::sqrt(trace + 1);
        q = float4((y.z - z.y) * s, (z.x - x.z) * s, (x.y - y.x) * s, 0.25f / s);
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const float s = 2 * std::sqrt(1 + x.x - y.y - z.z);
        q = float4(0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s);
    }
    else if (y.y > z.z)
    {
        const float s = 2 * std::sqrt(1 + y.y - x.x - z.z);
        q = float4((y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s);
    }
    else
    {
        const float s = 2 * std::sqrt(1 + z.z - x.x - y.y);
        q = float4((z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s);
    }
    return normalize(q);
}
}  // namespace

const int32_t* HumanBoneMuscles(uint32_t bone)
{
    return kBoneMuscles[bone];
}

// Averaged points read most neighbours unchecked, so a bound bone also needs those bound: a
// shoulder its upper arm, a neck the head. Left and right bones alternate, which is why point + 2
// is the next joint on the same side, e.g. 13 is averaged with 15.
float4 HumanBonePosition(const Human& human, const SkeletonPose& global, uint32_t point)
{
    switch (point)
    {
        case 0:
            return (At(human, global, kLeftUpperLeg) + At(human, global, kRightUpperLeg) +
                    At(human, global, kSpine)) *
                   (1.0f / 3.0f);
        case 1:
        case 2:
            return Mid(human, global, point, point + 2);
        case 3:
        case 4:
            return Mid(human, global, point, point + 2);
        case 7:
            if (Has(human, kChest))
                return Mid(human, global, kSpine, kChest);
            // The weights 0.1 + 2 * 0.45 sum to 1, so this is still a weighted mean of positions.
            return At(human, global, kSpine) * 0.1f +
                   (At(human, global, kLeftUpperArm) + At(human, global, kRightUpperArm)) * 0.45f;
        case 8:
            // The chest itself is not tested because HumanCenterOfMass asks only for points of
            // bound bones.
            if (Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder))
                return (At(human, global, kChest) + At(human, global, kNeck) +
                        At(human, global, kLeftShoulder) + At(human, global, kRightShoulder)) *
                       0.25f;
            return (At(human, global, kChest) + At(human, global, kLeftUpperArm) +
                    At(human, global, kRightUpperArm)) *
                   (1.0f / 3.0f);
        case 9:
            return Mid(human, global, kNeck, kHead);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            return Mid(human, global, point, point + 2);
        default:
            return At(human, global, point);
    }
}

float4 HumanBodyOrientation(const Human& human, const SkeletonPose& global)
{
    const float4 up = normalize3(Mid(human, global, kLeftUpperArm, kRightUpperArm) -
                                 Mid(human, global, kLeftUpperLeg, kRightUpperLeg));
    // Adding the hip line to the shoulder line gives a sideways direction between the two when the
    // trunk is twisted.
    const float4 right =
        normalize3((At(human, global, kRightUpperLeg) - At(human, global, kLeftUpperLeg)) +
                   (At(human, global, kRightUpperArm) - At(human, global, kLeftUpperArm)));
    const float4 forward = cross(right, up);
    // right need not be perpendicular to up; this second cross product drops its part along up, so
    // up keeps its direction.
    const float4 x = cross(up, forward);
    // The conjugate on the right takes out the orientation stored in m_RootX: a body whose axes
    // give exactly m_RootX.q yields the identity.
    return normalize(quatMul(QuatFromColumns(x, up, forward), quatConj(human.m_RootX.q)));
}

xform HumanCenterOfMass(const Human& human, const SkeletonPose& global)
{
    float4 sum(0, 0, 0, 0);
    float mass = 0;
    for (uint32_t bone = 0; bone < kBoneCount; ++bone)
    {
        if (!Has(human, bone))
            continue;
        sum += HumanBonePosition(human, global, bone) * human.m_HumanBoneMass[bone];
        mass += human.m_HumanBoneMass[bone];
    }
    xform x;
    // The bound bones' masses must add up to more than zero. Masses 10 and 30 at x = 0 and x = 2
    // give 60 / 40 = 1.5.
    x.t = sum * (1 / mass);
    x.t.w = 0;
    x.q = HumanBodyOrientation(human, global);
    return x;
}

float4 HumanHintBonePosition(const Human& human, const SkeletonPose& global, uint32_t goal)
{
    static const uint32_t kMiddleBones[kGoalCount] = {kLeftLowerLeg, kRightLowerLeg, kLeftLowerArm,
                                                      kRightLowerArm};
    return At(human, global, kMiddleBones[goal]);
}

void FillMissingHumanDoF(const Human& human, HumanPose& pose)
{
    // Whole values move here, axis for axis: muscle 6 goes into 9, 7 into 10 and 8 into 11.
    if (!Has(human, kNeck))
        for (uint32_t i = 0; i < 3; ++i)
            Fold(pose, 9 + i, 6 + i);
    if (!Has(human, kChest))
        for (uint32_t i = 0; i < 3; ++i)
            Fold(pose, 0 + i, 3 + i);
    if (!Has(human, kLeftShoulder))
    {
        // Only part of a shoulder's value carries over. With muscle 35 at 0.8 and muscle 37 at
        // 0.1, muscle 37 becomes 0.1 + 0.28125 * 0.8 = 0.325.
        Fold(pose, 36, 34, 0.15f);
        Fold(pose, 37, 35, 0.28125f);
    }
    if (!Has(human, kRightShoulder))
    {
        Fold(pose, 45, 43, 0.15f);
        Fold(pose, 46, 44, 0.28125f);
    }
}

void HumanBoneToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local,
                         uint32_t bone)
{
    const int32_t* muscles = kBoneMuscles[bone];
    float lanes[3];
    // An axis without a muscle must pass 0, not index with -1. Bone 3, with the row 22, -1, 21,
    // gets its twist from muscle 22, 0 for y and its z swing from muscle 21.
    for (int lane = 0; lane < 3; ++lane)
        lanes[lane] = muscles[lane] == -1 ? 0.0f : pose.m_DoFArray[muscles[lane]];
    MusclesToRotation(*human.m_Skeleton.Get(), local, float4(lanes[0], lanes[1], lanes[2], 0),
                      human.m_HumanBoneIndex[bone]);
}

void HandPoseToSkeleton(const Skeleton& skeleton, const Hand& hand, const HandPose& pose,
                        SkeletonPose& local)
{
    for (uint32_t finger = 0; finger < kFingerCount; ++finger)
    {
        const float* values = pose.m_DoFArray + finger * kFingerDoFPerFinger;
        // Proximal (0, spread, 1 stretched); intermediate and distal one stretch each.
        const float4 phalanx[kPhalangeCount] = {float4(0, values[1], values[0], 0),
                                                float4(0, 0, values[2], 0),
                                                float4(0, 0, values[3], 0)};
        for (uint32_t p = 0; p < kPhalangeCount; ++p)
        {
            const int32_t node = hand.m_HandBoneIndex[finger * kPhalangeCount + p];
            if (node != -1)
                MusclesToRotation(skeleton, local, phalanx[p], node);
        }
    }
}

void HumanPoseToSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    // Bone 0 is left out because its row holds no muscles; running it would replace its local
    // rotation with the one for all-zero muscles.
    for (uint32_t bone = 1; bone < kBoneCount; ++bone)
        if (Has(human, bone))
            HumanBoneToSkeleton(human, pose, local, bone);
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    // A hand without its flag or its data is skipped, and its finger nodes keep the rotations
    // already in local.
    if (human.m_HasLeftHand && human.m_LeftHand.Get() != nullptr)
        HandPoseToSkeleton(skeleton, *human.m_LeftHand.Get(), pose.m_LeftHandPose, local);
    if (human.m_HasRightHand && human.m_RightHand.Get() != nullptr)
        HandPoseToSkeleton(skeleton, *human.m_RightHand.Get(), pose.m_RightHandPose, local);
}
}  // namespace movira
