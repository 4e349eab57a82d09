/*
 * Runs the legacy animation components through one shared manager that exists from class
 * initialisation to cleanup. A frame step calls Update, which chooses the physics or per-frame
 * list and passes the current time to each component in it. Clip changes take a separate route
 * that needs no manager: DidModifyClip walks the ring of links that starts and ends at the clip's
 * own link.
 */
#include "Runtime/Animation/Legacy/AnimationManager.h"

#include "Foundation/Utilities/Assert.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/TimeManager.h"

namespace
{
AnimationManager* s_Manager = nullptr;
}  // namespace

void AnimationManager::DidModifyClip(AnimationClip* clip, AnimationClip::StateLink& states)
{
    for (AnimationClip::StateLink* link = states.next; link != &states;)
    {
        // The next link is read before the call because a state told of a null clip unlinks
        // itself, which clears its own pointers.
        AnimationClip::StateLink* next = link->next;
        link->state->DidModifyClip(clip);
        link = next;
    }
}

void AnimationManager::AddToFrameList(Animation& animation)
{
    animation.m_ManagerNode.InsertBefore(m_FrameList.head());
}

void AnimationManager::AddToPhysicsList(Animation& animation)
{
    animation.m_ManagerNode.InsertBefore(m_PhysicsList.head());
}

void AnimationManager::Update()
{
    if (s_Manager == nullptr)
        return;
    const TimeManager& time = GetTimeManager();
    BehaviourListNode& head =
        time.IsInFixedStep() ? s_Manager->GetPhysicsList() : s_Manager->GetFrameList();
    s_Manager->UpdateList(head, time.GetCurTime());
}

void AnimationManager::UpdateList(BehaviourListNode& head, double globalTime)
{
    WalkBehaviourList(head, [globalTime](Behaviour& animation)
                      { static_cast<Animation&>(animation).UpdateAnimation(globalTime); });
}

void InitializeAnimationManager()
{
    // A repeated call keeps the existing manager, so components already in its lists stay there.
    if (s_Manager == nullptr)
        s_Manager = TAVIX_NEW(AnimationManager, kMemAnimation)();
    InstallFrameStep(FrameStep::LegacyAnimationUpdate, "TavixAnimationLegacy",
                     &AnimationManager::Update);
    CreateAnimationStateNetworkProvider();
}

void CleanupAnimationManager()
{
    // The hook goes first, so no frame step can reach the manager while it is deleted.
    RemoveFrameStep(FrameStep::LegacyAnimationUpdate, "TavixAnimationLegacy");
    TAVIX_DELETE(s_Manager, kMemAnimation);
    s_Manager = nullptr;
    DestroyAnimationStateNetworkProvider();
}

AnimationManager& GetAnimationManager()
{
    TAVIX_ASSERT(s_Manager != nullptr);
    return *s_Manager;
}

bool HasAnimationManager()
{
    return s_Manager != nullptr;
}
