#pragma once
// The skinned mesh renderer's pose job: the animation module (TavixAnimator)
// installs it while it is present (null otherwise). A skinned mesh whose
// bones have no transforms fills a record and schedules the job into its
// animator's fence; the job fills one matrix per bone and frees the record.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Math/Matrix4x4.h"

class Animator;

struct SkinnedMeshPoseJobRecord
{
    Animator* animator = nullptr;
    const uint16_t* boneIndices = nullptr;  // skeleton node per bone
    int32_t rootIndex = 0;
    int32_t boneCount = 0;
    // The mesh's shared data with its bind poses, or null; the job releases
    // it with the function when done.
    void* sharedMeshData = nullptr;
    const Matrix4x4f* bindPoses = nullptr;
    void (*releaseSharedMeshData)(void* data) = nullptr;
    Matrix4x4f* outMatrices = nullptr;  // boneCount of them
};

struct SkinnedMeshAnimatorCalls
{
    // The record was allocated with the TempJobAlloc label; the job frees it.
    void (*poseJob)(void* record);
};
extern constinit CallTable<SkinnedMeshAnimatorCalls> g_SkinnedMeshAnimatorCalls;
