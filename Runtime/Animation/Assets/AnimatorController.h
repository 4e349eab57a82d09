#pragma once
// Controller assets: what an animator plays. RuntimeAnimatorController is the
// interface the animator reads every kind of controller through, with the
// list of objects playing it (users) and the list linked with its clips'
// user lists (dependencies). AnimatorController holds the compiled
// controller, its clips, its table of names and its state machine
// behaviours, and builds the clip binding set its animators share. A clip
// that changes or goes away reaches the controller as "OnDidModifyMotion";
// the controller passes "OnDidModifyAnimatorController" on to its users.

#include <cstdint>

#include "Runtime/Animation/Assets/ClipBindingSet.h"
#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Controller/StateMachineBehaviourDescription.h"
#include "Runtime/GameCode/UserList.h"
#include "Runtime/ObjectModel/NamedObject.h"

class MonoBehaviour;

class RuntimeAnimatorController : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject)
public:
    RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);

    // Null without a compiled controller.
    virtual const movira::ControllerConstant* GetControllerConstant() = 0;
    // Null when nothing can be bound.
    virtual const ClipBindingSet* GetClipBindingSet() = 0;
    virtual const AnimationClipList& GetAnimationClipList() = 0;
    // "" when the hash names nothing.
    virtual EngineString GetNameFromHash(uint32_t hash) = 0;
    virtual const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() = 0;
    virtual const movira::StateMachineBehaviourVectorDescription&
    GetStateMachineBehaviourVectorDescription() = 0;
    virtual bool IsMultiThreadedStateMachine() = 0;
    virtual void* ExtensionQuery(uintptr_t, uintptr_t) { return nullptr; }
    // Links the dependency list with the user list of every clip of
    // CopyAnimationClipList that resolves, after clearing it.
    virtual void RegisterClipDependencies();
    // The clips the controller depends on, as a new list.
    virtual AnimationClipList CopyAnimationClipList() = 0;

    UserList& GetUserList() { return m_Users; }
    UserList& GetDependencyList() { return m_Dependencies; }

    // Tells the users, then clears the dependency and user lists.
    void CleanupBeforeDestroy() override;

protected:
    ~RuntimeAnimatorController() override = default;

    UserList m_Users;
    UserList m_Dependencies;
};

class AnimatorController : public RuntimeAnimatorController
{
    TAVIX_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
    TAVIX_DECLARE_TRANSFER()
public:
    AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    const movira::ControllerConstant* GetControllerConstant() override { return m_Controller; }
    // Built (with the dependencies) when missing and a constant exists.
    const ClipBindingSet* GetClipBindingSet() override;
    const AnimationClipList& GetAnimationClipList() override { return m_AnimationClips; }
    EngineString GetNameFromHash(uint32_t hash) override;
    const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() override
    {
        return m_StateMachineBehaviours;
    }
    const movira::StateMachineBehaviourVectorDescription&
    GetStateMachineBehaviourVectorDescription() override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    bool IsMultiThreadedStateMachine() override { return m_MultiThreadedStateMachine; }
    AnimationClipList CopyAnimationClipList() override { return m_AnimationClips; }

    // A constant the check refuses is reported and dropped; otherwise the
    // dependencies and the clip binding set are built, once.
    void OnAfterLoad(AwakeMode mode) override;
    // Releases the clip binding set (it points into the clips) and tells the users.
    void OnDidModifyMotion();
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override {}

    AnimationClipList& GetAnimationClips() { return m_AnimationClips; }
    TableOfStrings& GetTOS() { return m_TOS; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    movira::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    // Takes a constant that lives in GetAllocator().
    void SetControllerConstant(movira::ControllerConstant* constant, uint32_t size);
    dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehavioursForWrite()
    {
        return m_StateMachineBehaviours;
    }
    movira::StateMachineBehaviourVectorDescription&
    GetStateMachineBehaviourVectorDescriptionForWrite()
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    void SetMultiThreadedStateMachine(bool value) { m_MultiThreadedStateMachine = value; }

protected:
    ~AnimatorController() override;

private:
    void BuildClipBindingSet();
    void ReleaseClipBindingSet();

    AnimationClipList m_AnimationClips;
    movira::memory::ChainedAllocator m_Allocator{4096};
    movira::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    // Built from an allocator of its own, so that a clip's change can
    // release it while the constant stays.
    movira::memory::MoviraAllocator m_SetAllocator;
    ClipBindingSet* m_ClipBindingSet = nullptr;
    TableOfStrings m_TOS;
    bool m_MultiThreadedStateMachine = true;
    movira::StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<MonoBehaviour>> m_StateMachineBehaviours;
};
