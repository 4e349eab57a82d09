#pragma once
// The human rig's vocabulary: 24 bones, 52 body muscles, five fingers of
// three phalanges and four values each per hand, four IK goals; and the
// display-name lists of all muscles and bones.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/EngineString.h"

namespace movira
{
enum
{
    kBoneCount = 24,
    kMuscleCount = 52,
    kFingerCount = 5,
    kPhalangeCount = 3,
    kFingerDoFPerFinger = 4,
    kHandBoneCount = kFingerCount * kPhalangeCount,        // 15
    kFingerDoFCount = kFingerCount * kFingerDoFPerFinger,  // 20
    kGoalCount = 4,
    // The display lists: body muscles, then left and right finger values;
    // human bones, then left and right hand bones.
    kMuscleDisplayCount = kMuscleCount + 2 * kFingerDoFCount,  // 92
    kBoneDisplayCount = kBoneCount + 2 * kHandBoneCount,       // 54
};

enum HumanBone
{
    kHips = 0,
    kLeftUpperLeg = 1,
    kRightUpperLeg = 2,
    kLeftLowerLeg = 3,
    kRightLowerLeg = 4,
    kLeftFoot = 5,
    kRightFoot = 6,
    kSpine = 7,
    kChest = 8,
    kNeck = 9,
    kHead = 10,
    kLeftShoulder = 11,
    kRightShoulder = 12,
    kLeftUpperArm = 13,
    kRightUpperArm = 14,
    kLeftLowerArm = 15,
    kRightLowerArm = 16,
    kLeftHand = 17,
    kRightHand = 18,
    kLeftToes = 19,
    kRightToes = 20,
    kLeftEye = 21,
    kRightEye = 22,
    kJaw = 23,
};

// Index to text; the index must be in range.
const char* HumanBoneName(uint32_t bone);
const char* MuscleName(uint32_t muscle);
const char* FingerName(uint32_t finger);
const char* PhalangeName(uint32_t phalange);
const char* FingerDoFName(uint32_t value);

// The human bone an IK goal belongs to (left foot, right foot, left hand,
// right hand).
uint32_t GoalBoneIndex(uint32_t goal);

// "Left " or "Right ", the finger, a space and the phalanx or value; a finger
// past the last gives the side prefix alone.
EngineString HandBoneDisplayName(bool left, uint32_t handBone);
EngineString FingerDoFDisplayName(bool left, uint32_t value);

// The two display lists, kept from the Animator's class initialisation to
// its cleanup.
void BuildHumanDisplayNames();
void ReleaseHumanDisplayNames();
// Empty while not built.
const std::vector<EngineString>& GetMuscleDisplayNames();
const std::vector<EngineString>& GetBoneDisplayNames();
}  // namespace movira
