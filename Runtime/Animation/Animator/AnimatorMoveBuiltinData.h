#pragma once
// What "OnAnimatorMoveBuiltin" hands its handlers (the animator, and the 2D
// rigid body that takes root motion); one that takes the motion sets handled.

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"

struct AnimatorMoveBuiltinData
{
    Vector3f deltaPosition;
    Quaternionf rotation;
    float gravityWeight;
    bool handled;
};
