#pragma once
// A controller that plays another (its base, an AnimatorController or another
// override controller) with some of the base's clips replaced, matched by
// instance ID. It forwards everything to its base except the clip list, and
// builds its own clip binding set from the base's constant and that list.
// It is a user of its base; animators are users of it.

#include <cstdint>

#include "Runtime/Animation/Assets/AnimatorController.h"

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};
static_assert(sizeof(AnimationClipOverride) == 8);

class AnimatorOverrideController : public RuntimeAnimatorController
{
    TAVIX_DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
    TAVIX_DECLARE_TRANSFER()
public:
    AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    const movira::ControllerConstant* GetControllerConstant() override;
    // Built when missing; null without a base that has a constant.
    const ClipBindingSet* GetClipBindingSet() override;
    // The base's clips with the overrides applied: the first override of a
    // clip whose override clip is alive replaces it.
    const AnimationClipList& GetAnimationClipList() override;
    EngineString GetNameFromHash(uint32_t hash) override;
    // Asked only while a set exists, hence a base.
    const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() override;
    const movira::StateMachineBehaviourVectorDescription&
    GetStateMachineBehaviourVectorDescription() override;
    bool IsMultiThreadedStateMachine() override;
    void* ExtensionQuery(uintptr_t a, uintptr_t b) override;
    // As the effective list, with every matching override's clip whether it exists or not.
    AnimationClipList CopyAnimationClipList() override;

    virtual void CreateClipBindingSet();
    virtual void ReleaseClipBindingSet();

    // Links into the base's users and tells its own users.
    void OnAfterLoad(AwakeMode mode) override;
    // The base or one of the clips changed: the set goes, the users hear.
    void OnDidModifyAnimatorController();
    void OnDidModifyMotion();
    void CleanupBeforeDestroy() override;

    PPtr<RuntimeAnimatorController> GetController() const { return m_Controller; }
    void SetController(PPtr<RuntimeAnimatorController> controller);
    dynamic_array<AnimationClipOverride>& GetClips() { return m_Clips; }

protected:
    ~AnimatorOverrideController() override;

private:
    // Null also when the chain of bases loops or runs deeper than any file
    // would: it never reaches a constant.
    RuntimeAnimatorController* GetBase() const;
    // The base's clip list with the overrides applied; keepMissing keeps an
    // override whose clip does not resolve.
    void ApplyOverrides(AnimationClipList& list, bool keepMissing);

    PPtr<RuntimeAnimatorController> m_Controller;
    dynamic_array<AnimationClipOverride> m_Clips;
    ClipBindingSet* m_ClipBindingSet = nullptr;
    movira::memory::MoviraAllocator m_Allocator;
    UserListNode m_BaseLink;
    AnimationClipList m_EffectiveClips;
};
