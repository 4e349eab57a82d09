/*
 * Plays another controller's constant with some of its clips replaced. The constant, names and
 * behaviours are asked of the base on each call, while the clip list and the clip binding set are
 * made here from the base's list and the overrides. When the base or a clip reports a change, the
 * set is released and the users are told, so a change travels up through stacked override
 * controllers. m_BaseLink, the tie to the base's user list, has to be renewed whenever the base
 * changes.
 */
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(AnimatorOverrideController);
TAVIX_IMPLEMENT_TRANSFER(AnimatorOverrideController);

namespace
{
void OnDidModifyAnimatorControllerMessage(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->OnDidModifyAnimatorController();
}

void OnDidModifyMotionMessage(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->OnDidModifyMotion();
}

// Bounds the walk in GetBase: 64 override controllers in a row below this one are accepted, a 65th
// gives null.
constexpr int kMaxOverrideDepth = 64;

const AnimationClipList& EmptyClipList()
{
    static const AnimationClipList s_Empty;
    return s_Empty;
}
}  // namespace

AnimatorOverrideController::AnimatorOverrideController(MemLabelIdentifier label,
                                                       ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label), m_BaseLink(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // CleanupBeforeDestroy does not release the set, so it is freed here.
    ReleaseClipBindingSet();
}

void AnimatorOverrideController::InitializeClass()
{
    // This message arrives through m_BaseLink, the motion message through the dependency list that
    // RegisterClipDependencies fills.
    RegisterMessageHandler(ClassID(AnimatorOverrideController), kOnDidModifyAnimatorController,
                           &OnDidModifyAnimatorControllerMessage,
                           kOnDidModifyAnimatorController.parameterKind);
    RegisterMessageHandler(ClassID(AnimatorOverrideController), kOnDidModifyMotion,
                           &OnDidModifyMotionMessage, kOnDidModifyMotion.parameterKind);
}

RuntimeAnimatorController* AnimatorOverrideController::GetBase() const
{
    // The result is the direct base, not the end of the chain; the walk below only makes sure that
    // the chain ends, since the calls forwarded to the base recurse along it.
    RuntimeAnimatorController* base = m_Controller.Deref();
    const RuntimeAnimatorController* link = base;
    for (int depth = 0;
         link != nullptr && link->GetClassID() == ClassID(AnimatorOverrideController); ++depth)
    {
        // With A over B over A, A's walk meets itself on the second step and yields null. A loop
        // that does not contain this object, such as A over B over C over B, is stopped by the
        // depth limit.
        if (link == this || depth == kMaxOverrideDepth)
            return nullptr;
        link = static_cast<const AnimatorOverrideController*>(link)->m_Controller.Deref();
    }
    return base;
}

const movira::ControllerConstant* AnimatorOverrideController::GetControllerConstant()
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetControllerConstant() : nullptr;
}

const ClipBindingSet* AnimatorOverrideController::GetClipBindingSet()
{
    if (m_ClipBindingSet == nullptr)
        CreateClipBindingSet();
    return m_ClipBindingSet;
}

void AnimatorOverrideController::ApplyOverrides(AnimationClipList& list, bool keepMissing)
{
    RuntimeAnimatorController* base = GetBase();
    // If the base is itself an override controller, this call first applies its overrides to its
    // own list, so nested overrides take effect from the innermost out. That list is never the one
    // cleared below, as GetBase does not return this object.
    const AnimationClipList& baseList =
        base != nullptr ? base->GetAnimationClipList() : EmptyClipList();
    list.clear();
    list.reserve(baseList.size());
    for (const PPtr<AnimationClip>& clip : baseList)
    {
        // Each base entry gives one entry in the same place. With base clips Walk, Run and an
        // override of Run by Sprint, the result is Walk, Sprint; if Sprint does not resolve, it is
        // Walk, Run, or with keepMissing Walk and the unresolved reference.
        PPtr<AnimationClip> played = clip;
        for (const AnimationClipOverride& entry : m_Clips)
        {
            if (entry.m_OriginalClip.GetInstanceID() != clip.GetInstanceID())
                continue;
            if (keepMissing || entry.m_OverrideClip.Deref() != nullptr)
                played = entry.m_OverrideClip;
            // The first entry for a clip decides, even when its override does not resolve; later
            // duplicates are not looked at.
            break;
        }
        list.push_back(played);
    }
}

const AnimationClipList& AnimatorOverrideController::GetAnimationClipList()
{
    // The list is refilled on every call, so a reference kept from an earlier call sees its
    // contents change.
    ApplyOverrides(m_EffectiveClips, false);
    return m_EffectiveClips;
}

AnimationClipList AnimatorOverrideController::CopyAnimationClipList()
{
    AnimationClipList list;
    ApplyOverrides(list, true);
    return list;
}

EngineString AnimatorOverrideController::GetNameFromHash(uint32_t hash)
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetNameFromHash(hash) : EngineString();
}

const dynamic_array<PPtr<MonoBehaviour>>& AnimatorOverrideController::GetStateMachineBehaviours()
{
    return GetBase()->GetStateMachineBehaviours();
}

const movira::StateMachineBehaviourVectorDescription&
AnimatorOverrideController::GetStateMachineBehaviourVectorDescription()
{
    return GetBase()->GetStateMachineBehaviourVectorDescription();
}

bool AnimatorOverrideController::IsMultiThreadedStateMachine()
{
    return GetBase()->IsMultiThreadedStateMachine();
}

void* AnimatorOverrideController::ExtensionQuery(uintptr_t a, uintptr_t b)
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->ExtensionQuery(a, b) : nullptr;
}

void AnimatorOverrideController::CreateClipBindingSet()
{
    // Released before the base is looked up, so that no old set survives when the base or its
    // constant is gone.
    ReleaseClipBindingSet();
    RuntimeAnimatorController* base = GetBase();
    const movira::ControllerConstant* constant =
        base != nullptr ? base->GetControllerConstant() : nullptr;
    // Without a base that has a constant nothing is built; the overrides stay
    // for a base set later.
    if (constant == nullptr)
        return;
    // Links the clips after overriding, through this class's CopyAnimationClipList.
    RegisterClipDependencies();
    m_ClipBindingSet = ::BuildClipBindingSet(constant, GetAnimationClipList(), m_Allocator);
}

void AnimatorOverrideController::ReleaseClipBindingSet()
{
    DestroyClipBindingSet(m_ClipBindingSet, m_Allocator);
    m_ClipBindingSet = nullptr;
}

void AnimatorOverrideController::SetController(PPtr<RuntimeAnimatorController> controller)
{
    ReleaseClipBindingSet();
    m_Controller = controller;
    // Leaves the old base's user list, whose messages would otherwise keep arriving here.
    // OnAfterLoad then links to the new base and tells the users.
    m_BaseLink.Clear();
    OnAfterLoad(kDefaultAwakeFromLoad);
}

void AnimatorOverrideController::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    if (RuntimeAnimatorController* base = GetBase())
        base->GetUserList().AddUser(m_BaseLink);
    m_Users.SendMessage(kOnDidModifyAnimatorController);
}

void AnimatorOverrideController::OnDidModifyAnimatorController()
{
    // As the set goes first, users who react to the message cannot fetch the outdated one.
    ReleaseClipBindingSet();
    m_Users.SendMessage(kOnDidModifyAnimatorController);
}

void AnimatorOverrideController::OnDidModifyMotion()
{
    OnDidModifyAnimatorController();
}

void AnimatorOverrideController::CleanupBeforeDestroy()
{
    // The base class clears only its own two lists, so the link to the base has to be cut here.
    m_BaseLink.Clear();
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the base and the overrides are stored; the effective clip list and the set are derived
    // from them.
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}
