#pragma once
// The legacy animation's manager: the components updated once per frame and
// those updated once per fixed step (they animate physics), each in a list
// in joining order, and the callback through which clips update the legacy
// states that play them (installed in g_AnimationClipLegacyCalls).
// Main thread only.

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class Animation;

class AnimationManager
{
public:
    // With a clip (it loaded again): every state takes the clip's range and
    // event flag. With null (the clip goes away): every state loses its clip
    // and the list is emptied. Either way each state asks to be bound again.
    static void DidModifyClip(AnimationClip* clip, AnimationClip::StateLink& states);

    // Appended at the end; the component leaves any list it was in.
    void AddToFrameList(Animation& animation);
    void AddToPhysicsList(Animation& animation);

    // The physics list inside a fixed step, else the per-frame list, at the
    // current time. A component that leaves during the pass is not visited;
    // one that joins waits for the next pass.
    static void Update();
    void UpdateList(BehaviourListNode& head, double globalTime);

    BehaviourListNode& GetFrameList() { return m_FrameList.head(); }
    BehaviourListNode& GetPhysicsList() { return m_PhysicsList.head(); }

private:
    BehaviourList m_FrameList;
    BehaviourList m_PhysicsList;
};

// The manager, the frame hook and the network state provider, from class
// initialisation to class cleanup.
void InitializeAnimationManager();
void CleanupAnimationManager();
AnimationManager& GetAnimationManager();
bool HasAnimationManager();
