/*
 * Holds a compiled controller constant and derives from it, on load or on demand, the clip binding
 * set that animators read. Transfer reads the constant into m_Allocator, then OnAfterLoad checks
 * it and builds the set. Building also links the controller to the user lists of its clips, so a
 * clip's change comes back as a message: the set is dropped, the users are told, and the next
 * GetClipBindingSet builds a new one. The set has an allocator of its own and is released before
 * the constant it was built from is replaced or freed.
 */
#include "Runtime/Animation/Assets/AnimatorController.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(RuntimeAnimatorController);
TAVIX_IMPLEMENT_CLASS(AnimatorController);
TAVIX_IMPLEMENT_TRANSFER(AnimatorController);

// RuntimeAnimatorController

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelIdentifier label,
                                                     ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this, kMemDynamicArray),
      m_Dependencies(this, kMemDynamicArray)
{
}

void RuntimeAnimatorController::RegisterClipDependencies()
{
    const AnimationClipList clips = CopyAnimationClipList();
    // Clearing first keeps a repeated call from leaving links to clips that have since left the
    // list. References that do not resolve are skipped and get no link.
    m_Dependencies.Clear();
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Deref())
            clip->AddUser(m_Dependencies);
}

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    // The message has to go out before m_Users is cleared, or it would reach nobody.
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    m_Dependencies.Clear();
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

// AnimatorController

namespace
{
void OnDidModifyMotionMessage(Object* receiver, int, MessageData&)
{
    // The cast relies on InitializeClass registering this handler under AnimatorController's class
    // ID.
    static_cast<AnimatorController*>(receiver)->OnDidModifyMotion();
}
}  // namespace

AnimatorController::AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_SetAllocator(label)
{
}

AnimatorController::~AnimatorController()
{
    ReleaseClipBindingSet();
    m_Controller = nullptr;
    m_Allocator.Reset();
}

void AnimatorController::InitializeClass()
{
    RegisterMessageHandler(ClassID(AnimatorController), kOnDidModifyMotion,
                           &OnDidModifyMotionMessage, kOnDidModifyMotion.parameterKind);
}

void AnimatorController::SetControllerConstant(movira::ControllerConstant* constant, uint32_t size)
{
    // The old set was built from the old constant; the next GetClipBindingSet builds one from the
    // new constant, or returns null if that is null.
    ReleaseClipBindingSet();
    m_Controller = constant;
    m_ControllerSize = size;
}

const ClipBindingSet* AnimatorController::GetClipBindingSet()
{
    if (m_ClipBindingSet == nullptr)
        BuildClipBindingSet();
    return m_ClipBindingSet;
}

void AnimatorController::BuildClipBindingSet()
{
    if (m_Controller == nullptr)
        return;
    // The links are renewed with every build, because the set points into the clips and must be
    // released when one of them changes.
    RegisterClipDependencies();
    // The leading :: picks the free function, which the member of the same name hides here.
    m_ClipBindingSet = ::BuildClipBindingSet(m_Controller, GetAnimationClipList(), m_SetAllocator);
}

void AnimatorController::ReleaseClipBindingSet()
{
    DestroyClipBindingSet(m_ClipBindingSet, m_SetAllocator);
    // Null marks the set as missing, so that GetClipBindingSet rebuilds it and a second release
    // does not destroy it twice.
    m_ClipBindingSet = nullptr;
}

EngineString AnimatorController::GetNameFromHash(uint32_t hash)
{
    const auto found = m_TOS.find(hash);
    return found != m_TOS.end() ? found->second : EngineString();
}

void AnimatorController::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // A set that is already built stays as it is when this is called again.
    if (m_ClipBindingSet != nullptr || m_Controller == nullptr)
        return;
    // A controller saved without a constant stores an empty one of size 0.
    if (m_ControllerSize == 0)
    {
        m_Controller = nullptr;
        m_Allocator.Reset();
        return;
    }
    // The check comes before the build, so a refused constant is dropped here and no set is made
    // from it.
    if (const char* reason =
            movira::CheckControllerConstant(*m_Controller, uint32_t(m_AnimationClips.size())))
    {
        ErrorStringObject(
            FormatString("Animator controller %s is refused: %s", GetName(), reason).c_str(),
            GetInstanceID());
        m_Controller = nullptr;
        m_ControllerSize = 0;
        m_Allocator.Reset();
        return;
    }
    BuildClipBindingSet();
}

void AnimatorController::OnDidModifyMotion()
{
    // Released before the message, so that a user who asks for the set in response gets a new one.
    // Nothing is rebuilt here; that waits for the next request.
    ReleaseClipBindingSet();
    m_Users.SendMessage(kOnDidModifyAnimatorController);
}

void AnimatorController::CleanupBeforeDestroy()
{
    ReleaseClipBindingSet();
    // The base class tells the users further down. With the constant already null, a user who asks
    // for the set at that point gets null and does not start a rebuild during destruction.
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    m_AnimationClips.clear_dealloc();
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear_dealloc();
    m_MultiThreadedStateMachine = true;
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    if constexpr (TransferFunction::IsRemapping())
    {
        // The constant holds no object references.
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    }
    else
    {
        transfer.Align();
        // Has to be set before TransferBlobRoot, which places the constant it reads in this
        // allocator.
        transfer.SetUserData(&m_Allocator);
        // A controller without a constant stores an empty one.
        movira::ControllerConstant empty;
        // A local pointer stands in for the member, so that a write never leaves the address of
        // the stack object in m_Controller; only a read stores the pointer back.
        movira::ControllerConstant* constant = m_Controller;
        if constexpr (!TransferFunction::IsReading())
            if (constant == nullptr)
                constant = &empty;
        TransferBlobRoot(transfer, constant, "m_Controller", m_ControllerSize, "m_ControllerSize");
        if constexpr (TransferFunction::IsReading())
            m_Controller = constant;
        transfer.Transfer(m_TOS, "m_TOS");
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviourVectorDescription,
                          "m_StateMachineBehaviourVectorDescription");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
        transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kFieldHidden);
        transfer.Align();
    }
}
