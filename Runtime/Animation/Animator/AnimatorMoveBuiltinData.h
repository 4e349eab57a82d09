#pragma once
// What "OnAnimatorMoveBuiltin" hands its handlers (the animator, and the 2D
// rigid body that takes root motion); one that takes the motion sets handled.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct AnimatorMoveBuiltinData
{
    Vector3f deltaPosition;
    Quaternionf rotation;
    float gravityWeight;
    bool handled;
};
