#include "Runtime/Graphics/SkinnedMeshPoseJob.h"

namespace
{
SkinnedMeshPoseJobFunc s_PoseJob = nullptr;
}

SkinnedMeshPoseJobFunc GetSkinnedMeshPoseJobHook()
{
    return s_PoseJob;
}

void SetSkinnedMeshPoseJobHook(SkinnedMeshPoseJobFunc job)
{
    s_PoseJob = job;
}
