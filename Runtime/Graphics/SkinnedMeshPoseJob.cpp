/*
 * Defines the call table through which renderers reach the pose job.
 */
#include "Runtime/Graphics/SkinnedMeshPoseJob.h"

constinit CallTable<SkinnedMeshAnimatorCalls> g_SkinnedMeshAnimatorCalls{
    "SkinnedMeshAnimatorCalls"};
