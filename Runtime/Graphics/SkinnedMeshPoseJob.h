#pragma once
// The skinned mesh renderer's pose job slot: the animation module puts its
// pose job here while it is present (null otherwise). A skinned mesh whose
// bones have no transforms fills a record and schedules the job into its
// animator's fence; the job fills one matrix per bone and frees the record.

#include <cstdint>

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

// The record was allocated with the TempJobAlloc label; the job frees it.
using SkinnedMeshPoseJobFunc = void (*)(void* record);

SkinnedMeshPoseJobFunc GetSkinnedMeshPoseJobHook();
void SetSkinnedMeshPoseJobHook(SkinnedMeshPoseJobFunc job);
