#include "Runtime/Animation/Constants/HumanVocabulary.h"

namespace movira
{
namespace
{
const char* const kBoneNames[kBoneCount] = {
    "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
    "LeftFoot",     "RightFoot",     "Spine",         "Chest",        "Neck",
    "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm",
    "LeftLowerArm", "RightLowerArm", "LeftHand",      "RightHand",    "LeftToes",
    "RightToes",    "LeftEye",       "RightEye",      "Jaw"};

const char* const kMuscleNames[kMuscleCount] = {"Spine Front-Back",
                                                "Spine Left-Right",
                                                "Spine Twist Left-Right",
                                                "Chest Front-Back",
                                                "Chest Left-Right",
                                                "Chest Twist Left-Right",
                                                "Neck Nod Down-Up",
                                                "Neck Tilt Left-Right",
                                                "Neck Turn Left-Right",
                                                "Head Nod Down-Up",
                                                "Head Tilt Left-Right",
                                                "Head Turn Left-Right",
                                                "Left Eye Down-Up",
                                                "Left Eye In-Out",
                                                "Right Eye Down-Up",
                                                "Right Eye In-Out",
                                                "Jaw Close",
                                                "Jaw Left-Right",
                                                "Left Upper Leg Front-Back",
                                                "Left Upper Leg In-Out",
                                                "Left Upper Leg Twist In-Out",
                                                "Left Lower Leg Stretch",
                                                "Left Lower Leg Twist In-Out",
                                                "Left Foot Up-Down",
                                                "Left Foot Twist In-Out",
                                                "Left Toes Up-Down",
                                                "Right Upper Leg Front-Back",
                                                "Right Upper Leg In-Out",
                                                "Right Upper Leg Twist In-Out",
                                                "Right Lower Leg Stretch",
                                                "Right Lower Leg Twist In-Out",
                                                "Right Foot Up-Down",
                                                "Right Foot Twist In-Out",
                                                "Right Toes Up-Down",
                                                "Left Shoulder Down-Up",
                                                "Left Shoulder Front-Back",
                                                "Left Arm Down-Up",
                                                "Left Arm Front-Back",
                                                "Left Arm Twist In-Out",
                                                "Left Forearm Stretch",
                                                "Left Forearm Twist In-Out",
                                                "Left Hand Down-Up",
                                                "Left Hand In-Out",
                                                "Right Shoulder Down-Up",
                                                "Right Shoulder Front-Back",
                                                "Right Arm Down-Up",
                                                "Right Arm Front-Back",
                                                "Right Arm Twist In-Out",
                                                "Right Forearm Stretch",
                                                "Right Forearm Twist In-Out",
                                                "Right Hand Down-Up",
                                                "Right Hand In-Out"};

const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kPhalangeCount] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[kFingerDoFPerFinger] = {"1 Stretched", "Spread", "2 Stretched",
                                                          "3 Stretched"};
const uint32_t kGoalBones[kGoalCount] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};

// Emptied by ReleaseHumanDisplayNames, never destroyed: a process that keeps
// the classes to its end (a fuzz target) would otherwise free the names after
// the memory manager has stopped.
std::vector<EngineString>& s_MuscleDisplayNames = *new std::vector<EngineString>();
std::vector<EngineString>& s_BoneDisplayNames = *new std::vector<EngineString>();

EngineString SideName(bool left, uint32_t finger, const char* part)
{
    EngineString name(left ? "Left " : "Right ");
    if (finger < kFingerCount)
    {
        name += kFingerNames[finger];
        name += ' ';
        name += part;
    }
    return name;
}
}  // namespace

const char* HumanBoneName(uint32_t bone)
{
    return kBoneNames[bone];
}
const char* MuscleName(uint32_t muscle)
{
    return kMuscleNames[muscle];
}
const char* FingerName(uint32_t finger)
{
    return kFingerNames[finger];
}
const char* PhalangeName(uint32_t phalange)
{
    return kPhalangeNames[phalange];
}
const char* FingerDoFName(uint32_t value)
{
    return kFingerDoFNames[value];
}
uint32_t GoalBoneIndex(uint32_t goal)
{
    return kGoalBones[goal];
}

EngineString HandBoneDisplayName(bool left, uint32_t handBone)
{
    return SideName(left, handBone / kPhalangeCount, kPhalangeNames[handBone % kPhalangeCount]);
}

EngineString FingerDoFDisplayName(bool left, uint32_t value)
{
    return SideName(left, value / kFingerDoFPerFinger,
                    kFingerDoFNames[value % kFingerDoFPerFinger]);
}

void BuildHumanDisplayNames()
{
    ReleaseHumanDisplayNames();
    s_MuscleDisplayNames.reserve(kMuscleDisplayCount);
    for (const char* name : kMuscleNames)
        s_MuscleDisplayNames.emplace_back(name);
    for (bool left : {true, false})
        for (uint32_t i = 0; i < kFingerDoFCount; ++i)
            s_MuscleDisplayNames.push_back(FingerDoFDisplayName(left, i));
    s_BoneDisplayNames.reserve(kBoneDisplayCount);
    for (const char* name : kBoneNames)
        s_BoneDisplayNames.emplace_back(name);
    for (bool left : {true, false})
        for (uint32_t i = 0; i < kHandBoneCount; ++i)
            s_BoneDisplayNames.push_back(HandBoneDisplayName(left, i));
}

void ReleaseHumanDisplayNames()
{
    std::vector<EngineString>().swap(s_MuscleDisplayNames);
    std::vector<EngineString>().swap(s_BoneDisplayNames);
}

const std::vector<EngineString>& GetMuscleDisplayNames()
{
    return s_MuscleDisplayNames;
}
const std::vector<EngineString>& GetBoneDisplayNames()
{
    return s_BoneDisplayNames;
}
}  // namespace movira
