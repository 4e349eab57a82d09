#include "Runtime/Animation/Legacy/AnimationManager.h"

#include "Runtime/Animation/Legacy/AnimationState.h"

void AnimationManager::DidModifyClip(AnimationClip* clip, AnimationClip::StateLink& states)
{
    for (AnimationClip::StateLink* link = states.next; link != &states;)
    {
        AnimationClip::StateLink* next = link->next;
        link->state->DidModifyClip(clip);
        link = next;
    }
}
