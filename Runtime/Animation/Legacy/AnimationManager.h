#pragma once
// The legacy animation's manager. Here only the callback through which clips
// update the legacy states that play them (installed with
// AnimationClip::SetDidModifyClipCallback).

#include "Runtime/Animation/Assets/AnimationClip.h"

class AnimationManager
{
public:
    // With a clip (it loaded again): every state takes the clip's range and
    // event flag. With null (the clip goes away): every state loses its clip
    // and the list is emptied. Either way each state asks to be bound again.
    static void DidModifyClip(AnimationClip* clip, AnimationClip::StateLink& states);
};
