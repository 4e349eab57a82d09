/*
 * Binds an avatar and a controller to a game object's transforms and owns the records that
 * evaluation works on. Rebind builds them in order of dependence: avatar records, then the value
 * binding, then the memory and workspaces made from it. ClearBindings waits for the pose job and
 * takes them down again; it also answers messages about changed controllers, motions and avatars,
 * and skinning rebinds on demand. Separately, AddToManager enters the animator in one of the
 * manager's two lists according to m_UpdateMode, and renderer events keep its visibility current.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/HumanVocabulary.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Animator);
TAVIX_IMPLEMENT_TRANSFER(Animator);

using namespace movira;

namespace
{
// Float records of a renderer's material properties.
constexpr int32_t kRendererMaterialProperty = kFirstCustomProperty + 2;

AnimatorManager* s_Manager = nullptr;

Animator& AnimatorOf(Object* receiver)
{
    // The cast is unchecked. It holds because InitializeClass registers the handlers that use it
    // under the Animator class ID.
    return *static_cast<Animator*>(receiver);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    AnimatorOf(receiver).TransformChanged(data.GetData<int>());
}

void ReleaseBindingsMessage(Object* receiver, int, MessageData&)
{
    // The records point into the constants of the changed asset, so they are dropped at once.
    // Nothing is rebuilt here; that waits for the next Rebind.
    AnimatorOf(receiver).ClearBindings();
}

void OnDidAddComponentMessage(Object* receiver, int, MessageData& data)
{
    const Object* added = data.GetData<Object*>();
    // Visibility depends on renderers alone, so other new components leave the tracking as it is.
    if (added != nullptr && IsDerivedFromClassID(added->GetClassID(), ClassID(Renderer)))
        AnimatorOf(receiver).UpdateVisibilityTracking();
}

// A behaviour with a script class that is not shared between animators.
bool IsClonedBehaviour(MonoBehaviour* behaviour)
{
    // Creation and destruction both rely on this test and must agree: an entry that was not cloned
    // is still the controller's own object, and destroying it would take it from the other
    // animators too. A missing script cache counts as not shared.
    if (behaviour == nullptr || behaviour->GetClass() == nullptr)
        return false;
    const MonoScriptCache* cache = behaviour->GetScriptCache();
    return cache == nullptr || !cache->IsSharedBetweenAnimators();
}

bool IsTrackedRendererVisible(const Renderer& renderer)
{
    return renderer.IsInScene() && renderer.IsVisible();
}

// Nodes of the skeleton found below transform t (which plays node) by path.
int CountNodesByPath(const Skeleton& skeleton, const Transform& t, int32_t node, uint32_t state)
{
    // The count leaves out t itself. state is the unfinished CRC of the path down to t: each level
    // extends it by one name, and only the value finished by CRC32Done is compared with the node's
    // ID.
    int found = 0;
    int foundHere = 0;
    const int children = t.GetChildrenCount();
    for (uint32_t child = 0; child < skeleton.m_Count && children > 0; ++child)
    {
        // A node listed as its own parent is skipped, since it would recurse without end.
        if (skeleton.m_Node[child].m_ParentId != node || int32_t(child) == node)
            continue;
        for (int tried = 0; tried < children; ++tried)
        {
            // Starts after the children already matched, which finds the match at once when nodes
            // and children share an order. With 4 children and 2 matches so far, it tries 2, 3, 0,
            // 1.
            const Transform& candidate = t.GetChild((foundHere + tried) % children);
            const uint32_t childState = ContinuePathHash(state, candidate.GetName());
            if (CRC32Done(childState) != skeleton.m_ID[child])
                continue;
            ++foundHere;
            found += 1 + CountNodesByPath(skeleton, candidate, int32_t(child), childState);
            break;
        }
    }
    return found;
}

int CountNodesByName(const AvatarConstant& avatar, const Transform& t)
{
    int found = 0;
    for (int i = 0; i < t.GetChildrenCount(); ++i)
    {
        const char* name = t.GetChild(i).GetName();
        const uint32_t id = CRC32Done(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
        // Looks at direct children only, without descending. A name ID that occurs twice in the
        // avatar counts twice.
        for (uint32_t j = 0; j < avatar.m_SkeletonNameIDCount; ++j)
            found += avatar.m_SkeletonNameIDArray[j] == id ? 1 : 0;
    }
    return found;
}

void CollectDepthFirst(Transform& t, dynamic_array<Transform*>& out)
{
    // A transform is stored before everything below it; the early exit in FindAvatarRoot relies on
    // that order.
    out.push_back(&t);
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        CollectDepthFirst(t.GetChild(i), out);
}

void CollectRenderers(Transform& t, dynamic_array<Renderer*>& out)
{
    // Takes at most one renderer from each game object, then goes on to its children.
    if (GameObject* gameObject = t.GetGameObjectPtr())
        if (Component* renderer = gameObject->QueryComponentDerivedFrom(ClassID(Renderer)))
            out.push_back(static_cast<Renderer*>(renderer));
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        CollectRenderers(t.GetChild(i), out);
}

void StoreWorldTransform(const Transform& t, math::xform& x)
{
    const Vector3f p = t.GetPosition();
    const Quaternionf q = t.GetRotation();
    // The world scale is lossy: under a rotated parent with uneven scale, three factors cannot
    // express the exact result.
    const Vector3f s = t.GetWorldScaleLossy();
    x.t = math::float4(p.x, p.y, p.z, 0);
    x.q = math::float4(q.x, q.y, q.z, q.w);
    x.s = math::float4(s.x, s.y, s.z, 1);
}
}  // namespace

// AnimatorManager

AnimatorManager& GetAnimatorManager()
{
    // Usable only between InitializeClass and CleanupClass, which create and delete the manager.
    TAVIX_ASSERT(s_Manager != nullptr);
    return *s_Manager;
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    // The current size is the slot that push_back fills next, so the index is taken before the
    // push. RemoveAnimator finds the entry by this index without searching.
    animator.SetManagerIndex(int32_t(m_Animators.size()));
    m_Animators.push_back(&animator);
}

void AnimatorManager::AddFixedAnimator(Animator& animator)
{
    animator.SetFixedManagerIndex(int32_t(m_FixedAnimators.size()));
    m_FixedAnimators.push_back(&animator);
}

namespace
{
template <class SetIndex>
void RemoveFromList(dynamic_array<Animator*>& list, int32_t index, SetIndex&& setIndex)
{
    // An index of -1 means not listed, so removing an unlisted animator does nothing.
    if (index < 0 || size_t(index) >= list.size())
        return;
    Animator* last = list.back();
    // The last entry moves into the gap, so removal takes constant time but changes the order:
    // removing A from A, B, C leaves C, B, and C gets index 0. A loop that removes entries while
    // walking the list has to allow for this.
    list[index] = last;
    setIndex(*last, index);
    list.pop_back();
}
}  // namespace

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    RemoveFromList(m_Animators, animator.GetManagerIndex(),
                   [](Animator& moved, int32_t index) { moved.SetManagerIndex(index); });
    // Must follow the removal: if this animator was the last entry, the move has just written its
    // old index back.
    animator.SetManagerIndex(-1);
}

void AnimatorManager::RemoveFixedAnimator(Animator& animator)
{
    RemoveFromList(m_FixedAnimators, animator.GetFixedManagerIndex(),
                   [](Animator& moved, int32_t index) { moved.SetFixedManagerIndex(index); });
    animator.SetFixedManagerIndex(-1);
}

// Animator

Animator::Animator(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Allocator(kMemAnimation)
{
}

Animator::~Animator()
{
    ReleaseRecords();
    StopVisibilityTracking();
}

void Animator::InitializeClass()
{
    const int id = ClassID(Animator);
    RegisterMessageHandler(id, kOnTransformChanged, &OnTransformChangedMessage,
                           kOnTransformChanged.parameterKind);
    // Changes to the controller, a motion or the avatar share one handler, because each can leave
    // the bound records out of date.
    RegisterMessageHandler(id, kOnDidModifyAnimatorController, &ReleaseBindingsMessage,
                           kOnDidModifyAnimatorController.parameterKind);
    RegisterMessageHandler(id, kOnDidModifyMotion, &ReleaseBindingsMessage,
                           kOnDidModifyMotion.parameterKind);
    RegisterMessageHandler(id, kOnDidModifyAvatar, &ReleaseBindingsMessage,
                           kOnDidModifyAvatar.parameterKind);
    RegisterMessageHandler(id, kOnDidAddComponent, &OnDidAddComponentMessage,
                           kOnDidAddComponent.parameterKind);
    // The manager is made before the frame hooks go in, and CleanupClass takes the hooks out
    // before deleting it, so installed hooks have a manager to work on.
    if (s_Manager == nullptr)
        s_Manager = TAVIX_NEW(AnimatorManager, kMemAnimation)();
    InstallAnimatorFrameHooks(true);
    RegisterControllerConstantRenames();
    RegisterAvatarConstantRenames();
    RegisterStateConstantRenames();
    BuildMuscleCurveTable();
    BuildHumanDisplayNames();
}

void Animator::CleanupClass()
{
    InstallAnimatorFrameHooks(false);
    TAVIX_DELETE(s_Manager, kMemAnimation);
    // RemoveFromManager tests this pointer, so an animator that outlives the class cleanup does
    // not reach into a deleted manager.
    s_Manager = nullptr;
    ReleaseHumanDisplayNames();
}

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the calls below fixes the order of the stored fields, and each Align pads after
    // a run of small ones, so moving a line changes the data layout.
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kFieldNotAnimatable);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kFieldNotAnimatable);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Older data said whether the animator stepped with physics.
        if (transfer.IsStoredVersionAtMost(2))
        {
            // True becomes the fixed step and false the normal update, replacing whatever the
            // transfer of m_UpdateMode left above.
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? kAnimatorUpdateFixedStep : kAnimatorUpdateNormal;
        }
    }
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kFieldNotAnimatable);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization,
                      "m_AllowConstantClipSamplingOptimization");
    transfer.Align();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kAnimatorCullNone;
    m_ApplyRootMotion = false;
    m_UpdateMode = kAnimatorUpdateNormal;
    m_HasTransformHierarchy = true;
}

bool Animator::IsInItsManagerList() const
{
    // Asks only about the list that the current mode calls for, so an animator whose mode changed
    // after it was listed gets false. Any other mode value also gives false.
    if (m_UpdateMode == kAnimatorUpdateFixedStep)
        return m_FixedManagerIndex != -1;
    if (m_UpdateMode == kAnimatorUpdateNormal || m_UpdateMode == kAnimatorUpdateUnscaled)
        return m_ManagerIndex != -1;
    return false;
}

void Animator::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // Loading may have changed the update mode and left the animator in the wrong list. Taking it
    // out here makes listed false below, so AddToManager enters it in the right one: a change from
    // normal to fixed step moves it from m_Animators to m_FixedAnimators.
    if (!IsInItsManagerList())
        RemoveFromManager();
    Rebind();
    UpdateVisibilityTracking();
    const bool listed = m_ManagerIndex != -1 || m_FixedManagerIndex != -1;
    const bool hasController = m_Controller.GetInstanceID() != 0;
    if (hasController && IsAddedToManager() && !listed)
        AddToManager();
    else if ((!hasController || !IsAddedToManager()) && listed)
        RemoveFromManager();
}

void Animator::AddToManager()
{
    if (!GetEnabled() || !IsGameObjectActive() || m_Controller.GetInstanceID() == 0)
        return;
    // Being in either list ends the call, so an animator is not entered twice or in both lists.
    if (m_ManagerIndex != -1 || m_FixedManagerIndex != -1)
        return;
    if (m_UpdateMode == kAnimatorUpdateFixedStep)
        GetAnimatorManager().AddFixedAnimator(*this);
    else
        GetAnimatorManager().AddAnimator(*this);
}

void Animator::RemoveFromManager()
{
    if (s_Manager == nullptr)
        return;
    // Both lists are tried because the mode may have changed since the animator was added. The
    // list it is not in sees an index of -1 and ignores the call.
    s_Manager->RemoveAnimator(*this);
    s_Manager->RemoveFixedAnimator(*this);
}

void Animator::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Animated material values sit in the renderers' property blocks and would outlast the
    // animation. They are cleared while the list still names the renderers; Rebind fills it again.
    for (Renderer* renderer : m_AnimatedMaterialRenderers)
        renderer->ClearPropertyBlock();
    m_AnimatedMaterialRenderers.clear();
    ClearBindings();
    StopVisibilityTracking();
}

void Animator::CleanupBeforeDestroy()
{
    // Leaves the user lists of the avatar and the controller, so neither keeps a node of a
    // destroyed object.
    m_AvatarNode.Clear();
    m_ControllerNode.Clear();
    StopVisibilityTracking();
    Super::CleanupBeforeDestroy();
}

void Animator::TransformChanged(int mask)
{
    // Without avatar memory there is nothing to update, and no change is lost: Rebind copies the
    // whole world transform when it creates that memory.
    if (m_AvatarMemory == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const Transform& t = *GetGameObject().GetTransform();
    math::xform& x = m_AvatarMemory->m_AvatarX;
    // Each bit of mask is tested on its own, so a message for several changes updates several
    // parts and leaves the others alone. The values are in world space, laid out as in
    // StoreWorldTransform.
    if ((mask & kPositionChanged) != 0)
    {
        const Vector3f p = t.GetPosition();
        x.t = math::float4(p.x, p.y, p.z, 0);
    }
    if ((mask & kRotationChanged) != 0)
    {
        const Quaternionf q = t.GetRotation();
        x.q = math::float4(q.x, q.y, q.z, q.w);
    }
    if ((mask & kScaleChanged) != 0)
    {
        const Vector3f s = t.GetWorldScaleLossy();
        x.s = math::float4(s.x, s.y, s.z, 1);
    }
}

const StateMachineBehaviourVectorDescription*
Animator::GetStateMachineBehaviourVectorDescription() const
{
    RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? &controller->GetStateMachineBehaviourVectorDescription()
                                 : nullptr;
}

const StateMachineBehaviourVectorDescription& Animator::GetBehaviourDescription() const
{
    // One shared empty description stands in when there is no controller, so callers get a valid
    // reference in either case.
    static const StateMachineBehaviourVectorDescription kNone;
    const StateMachineBehaviourVectorDescription* description =
        GetStateMachineBehaviourVectorDescription();
    return description != nullptr ? *description : kNone;
}

// Binding

Transform& Animator::FindAvatarRoot()
{
    // Scores each transform from the animator's own downward by how many skeleton nodes are found
    // beneath it, and returns the best. The animator's own transform is the answer when there is
    // no skeleton or nothing matches.
    Transform& own = *GetGameObject().GetTransform();
    Avatar* avatar = m_Avatar;
    const AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    const Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return own;

    dynamic_array<Transform*> candidates(kMemTempAlloc);
    candidates.reserve(size_t(skeleton->m_Count) * 2);
    CollectDepthFirst(own, candidates);
    Transform* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // In depth-first order, candidate i has at most size - i - 1 transforms below it, so later
        // ones cannot be expected to beat a score this high. With 10 candidates and a best score
        // of 6, the search ends at i = 4.
        if (size_t(bestScore) >= candidates.size() - i)
            break;
        // The candidate itself plays node 0, so the path hash starts empty and the candidate's own
        // name is not part of it. Without a transform hierarchy, only the names of its direct
        // children are compared.
        const int score = m_HasTransformHierarchy
                              ? CountNodesByPath(*skeleton, *candidates[i], 0, CRC32Begin())
                              : CountNodesByName(*constant, *candidates[i]);
        // On equal scores the earlier candidate stays, which is never one below the other.
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
    }
    return best != nullptr ? *best : own;
}

void Animator::Rebind()
{
    // Returns before ClearBindings, so an inactive object keeps the bindings it has.
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    // Old records must go before new ones are made: they share m_RecordAllocator, which is reset
    // as a whole.
    ClearBindings();

    const AvatarConstant* avatarConstant = nullptr;
    if (Avatar* avatar = m_Avatar)
    {
        avatarConstant = avatar->GetAvatarConstant();
        avatar->GetUserList().AddUser(m_AvatarNode);
    }
    // With no avatar, or one without a constant, an empty constant is built so that the steps
    // below need no special case. The flag makes ReleaseRecords destroy it; a constant that came
    // from an avatar asset is left to that asset.
    if (avatarConstant == nullptr)
    {
        const math::xform identity;
        avatarConstant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                              identity, m_RecordAllocator);
        m_OwnsAvatarConstant = true;
    }
    m_AvatarConstant = const_cast<AvatarConstant*>(avatarConstant);
    const AvatarConstant& avatar = *m_AvatarConstant;
    m_BoundToHumanAvatar = IsHumanAvatar(avatar);
    m_BoundToRootMotionBone = avatar.m_RootMotionBoneIndex != -1;
    // Zero says that the avatar memory consists of separate records and not of one heap block.
    // ReleaseRecords chooses how to free it by this value.
    m_ContiguousSize = 0;
    m_AvatarMemory = CreateAvatarMemory(avatar, m_RecordAllocator);
    m_AvatarInput = CreateAvatarInput(avatar, m_RecordAllocator);
    m_AvatarWorkspace = CreateAvatarWorkspace(avatar, m_RecordAllocator);
    m_AvatarOutput = CreateAvatarOutput(avatar, m_HasTransformHierarchy, m_RecordAllocator);
    Transform& root = FindAvatarRoot();
    m_AvatarTransformBinding = m_HasTransformHierarchy
                                   ? CreateAvatarTransformBinding(root, avatar, m_RecordAllocator)
                                   : CreateExposedTransformBinding(root, avatar, m_RecordAllocator);
    StoreWorldTransform(*GetGameObject().GetTransform(), m_AvatarMemory->m_AvatarX);

    RuntimeAnimatorController* controller = m_Controller;
    // The avatar half stays bound without a controller. m_AvatarMemory is set by now, so
    // GetAvatarConstantForSkinning works and does not rebind on each call.
    if (controller == nullptr)
        return;
    controller->GetUserList().AddUser(m_ControllerNode);
    const ControllerConstant* controllerConstant = controller->GetControllerConstant();
    const ClipBindingSet* set = controller->GetClipBindingSet();
    // The animator is already in the controller's user list here, so it stays registered even if
    // the controller has nothing to bind yet. Behaviours and the clip list are not built in that
    // case.
    if (set == nullptr || controllerConstant == nullptr || set->m_AnimationSet == nullptr)
        return;

    m_ControllerConstant = controllerConstant;
    m_ClipBindingSet = set;
    m_MultiThreadedStateMachine = controller->IsMultiThreadedStateMachine();
    const ClipSet& animationSet = *set->m_AnimationSet;
    Transform& valueRoot = FindAvatarRoot();
    // The skeleton form reads m_AvatarTransformBinding, which is why the transforms are bound
    // before the values.
    m_ControllerValueBinding =
        m_HasTransformHierarchy
            ? CreateControllerValueBinding(*set, valueRoot, avatar, *controllerConstant,
                                           m_AllowConstantClipSamplingOptimization,
                                           m_RecordAllocator)
            : CreateSkeletonValueBinding(
                  *set, valueRoot, avatar, *controllerConstant, *m_AvatarTransformBinding,
                  m_AllowConstantClipSamplingOptimization, m_RecordAllocator);
    // This one layout of values shapes the controller memory, the workspace, the output and the
    // blending arrays. All must be made from the same layout, because values are copied between
    // them.
    const ValueArrayConstant& values = *m_ControllerValueBinding->m_ValueSet->m_ValueConstant;
    const bool needsMotion = IsRootMotionPossible(avatar, &animationSet);

    ControllerMemory* memory =
        CreateControllerMemory(*controllerConstant, avatar, values, needsMotion, m_RecordAllocator);
    m_AvatarMemory->m_ControllerMemory.Set(memory);
    m_AnimationSetMemory = CreateClipMemorySet(
        animationSet, m_ControllerValueBinding->m_ConstantsTrimmed, m_RecordAllocator);
    m_AvatarWorkspace->m_ControllerWorkspace = CreateControllerWorkspace(
        *controllerConstant, avatar, animationSet, values, needsMotion, m_RecordAllocator);
    // The motion output is made under the same condition that was passed to the controller memory
    // and workspace, so the three agree on whether root motion exists.
    if (needsMotion)
    {
        m_AvatarOutput->m_MotionOutput = m_RecordAllocator.Construct<MotionOutput>();
        InitMotionOutput(*m_AvatarOutput->m_MotionOutput);
    }
    m_AvatarOutput->m_DynamicValues = CreateValueArray(values, m_RecordAllocator);
    // One request slot per layer, so a layer's index is also the index of its request.
    m_AvatarInput->m_GotoStateRequests =
        m_RecordAllocator.ConstructArray<GotoStateRequest>(controllerConstant->m_LayerCount);

    // The output and the blending arrays start from the bound defaults, so a value that no clip
    // writes still has a meaning. Layers without a blending array are skipped.
    const ValueArray& defaults = *m_ControllerValueBinding->m_ValueSet->m_Values;
    CopyValueArray(defaults, *m_AvatarOutput->m_DynamicValues);
    for (uint32_t layer = 0; layer < memory->m_LayerCount; ++layer)
        if (ValueArray* blending =
                memory->m_BlendingStateArray[layer].m_DynamicValuesBlending.Get())
            CopyValueArray(defaults, *blending);

    const ControllerValueBinding& binding = *m_ControllerValueBinding;
    for (uint64_t i = 0; i < binding.m_FloatBindingCount; ++i)
    {
        const BoundProperty& property = binding.m_FloatBindings[i];
        if (property.m_Kind != kRendererMaterialProperty || property.m_Target == nullptr)
            continue;
        Renderer* renderer = static_cast<Renderer*>(property.m_Target);
        // Compares with the last entry only, which is enough while the bindings of one renderer
        // are adjacent: A, A, B is stored as A, B.
        if (m_AnimatedMaterialRenderers.empty() || m_AnimatedMaterialRenderers.back() != renderer)
            m_AnimatedMaterialRenderers.push_back(renderer);
    }
    CreateStateMachineBehaviours();
    BuildClipList();
}

void Animator::ClearBindings()
{
    m_ClipList.clear();
    // Listeners hear of the release while the records still exist.
    InvokeEvent(kObjectEventAnimatorReleasedBindings);
    // The pose job may still be reading the records on another thread, so it has to finish before
    // they are freed.
    if (!m_PoseJobFence.IsEmpty())
        SyncJobFence(m_PoseJobFence);
    ReleaseRecords();
    m_ControllerNode.Clear();
    m_AvatarNode.Clear();
    DestroyStateMachineBehaviours();
}

void Animator::ReleaseRecords()
{
    // The records' own teardown (their event listeners) runs before their
    // blocks go; the recorder's contiguous memory is a heap block of its own.
    DestroyClipMemorySet(m_AnimationSetMemory, m_RecordAllocator);
    DestroyControllerValueBinding(m_ControllerValueBinding, m_RecordAllocator);
    DestroyAvatarTransformBinding(m_AvatarTransformBinding, m_RecordAllocator);
    // The controller workspace is reached only through the avatar workspace, so it is destroyed
    // first, while that record is still there.
    if (m_AvatarWorkspace != nullptr)
        DestroyControllerWorkspace(m_AvatarWorkspace->m_ControllerWorkspace, m_RecordAllocator);
    DestroyAvatarOutput(m_AvatarOutput, m_RecordAllocator);
    DestroyAvatarInput(m_AvatarInput, m_RecordAllocator);
    // In separate records, the controller memory needs its own teardown. In the contiguous form it
    // belongs to the single block, which is freed whole below.
    if (m_ContiguousSize == 0 && m_AvatarMemory != nullptr)
        DestroyControllerMemory(m_AvatarMemory->m_ControllerMemory.Get(), m_RecordAllocator);
    if (m_ContiguousSize != 0)
        FreeIfNotNull(m_AvatarMemory, m_Allocator);
    DestroyAvatarWorkspace(m_AvatarWorkspace, m_RecordAllocator);
    if (m_OwnsAvatarConstant)
        DestroyAvatarConstant(m_AvatarConstant, m_RecordAllocator);
    m_OwnsAvatarConstant = false;
    m_BoundToHumanAvatar = false;
    m_BoundToRootMotionBone = false;
    // Gives back the remaining blocks together, which leaves the pointers below dangling. They are
    // set to null because other methods read a null m_AvatarMemory as not bound, and because the
    // destructor calls this again.
    m_RecordAllocator.Reset();

    m_AvatarConstant = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarWorkspace = nullptr;
    m_ControllerConstant = nullptr;
    m_AnimationSetMemory = nullptr;
    m_ControllerValueBinding = nullptr;
    m_AvatarTransformBinding = nullptr;
    m_ClipBindingSet = nullptr;
    m_ContiguousSize = 0;
}

const AvatarConstant* Animator::GetAvatarConstantForSkinning()
{
    // Binds on demand, for example after a changed asset released the records. The result is still
    // null if the game object is inactive, because Rebind then returns at once.
    if (m_AvatarMemory == nullptr)
        Rebind();
    return m_AvatarConstant;
}

void Animator::BuildClipList()
{
    m_ClipList.clear();
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : controller->GetAnimationClipList())
        m_ClipList.push_back(clip);
}

// State machine behaviours: one clone per animator unless the class is shared.

void Animator::CreateStateMachineBehaviours()
{
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    const dynamic_array<PPtr<MonoBehaviour>>& source = controller->GetStateMachineBehaviours();
    // Starts as a copy of the controller's list; the loop below then swaps in clones, so the
    // controller's own list is not altered. Shared behaviours keep pointing at the original
    // object.
    m_StateMachineBehaviours.clear();
    for (const PPtr<MonoBehaviour>& entry : source)
        m_StateMachineBehaviours.push_back(entry);
    for (PPtr<MonoBehaviour>& entry : m_StateMachineBehaviours)
    {
        MonoBehaviour* behaviour = entry;
        if (!IsClonedBehaviour(behaviour))
            continue;
        Object* clone = InstantiateObject(*behaviour);
        if (clone == nullptr || !clone->IsMonoBehaviourVirtual())
        {
            // The slot is emptied and not erased, so later behaviours keep the same index as in
            // the controller's list.
            entry = PPtr<MonoBehaviour>();
            continue;
        }
        clone->SetHideFlags(kHideFlagHideAndDontSave);
        entry = PPtr<MonoBehaviour>(static_cast<MonoBehaviour*>(clone));
    }
}

void Animator::DestroyStateMachineBehaviours()
{
    for (const PPtr<MonoBehaviour>& entry : m_StateMachineBehaviours)
    {
        MonoBehaviour* behaviour = entry;
        // Entries emptied by a failed clone are null and fail this test as well.
        if (IsClonedBehaviour(behaviour))
            DestroyObjectImmediate(behaviour);
    }
    m_StateMachineBehaviours.clear();
}

// Visibility

void Animator::StopVisibilityTracking()
{
    // The function and user data must be the same pair that AddEvent was given, or the renderer
    // would go on calling into this animator.
    for (Renderer* renderer : m_TrackedRenderers)
        renderer->RemoveEvent(&OnRendererEvent, this);
    m_TrackedRenderers.clear();
}

void Animator::UpdateVisibilityTracking()
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    // Old subscriptions go first; otherwise renderers found again would be tracked and notified
    // twice.
    StopVisibilityTracking();
    // Without culling the animator counts as visible whatever its renderers do, so it needs no
    // events.
    if (m_CullingMode == kAnimatorCullNone)
    {
        SetVisible(true);
        return;
    }
    CollectRenderers(*GetGameObject().GetTransform(), m_TrackedRenderers);
    for (Renderer* renderer : m_TrackedRenderers)
        renderer->AddEvent(&OnRendererEvent, this);
    // With no renderers no event would ever arrive, so the state is settled here.
    if (m_TrackedRenderers.empty())
        SetVisible(false);
}

void Animator::OnRendererEvent(void* userData, Object* object, int eventType)
{
    Animator& animator = *static_cast<Animator*>(userData);
    auto anyVisible = [&]
    {
        for (const Renderer* renderer : animator.m_TrackedRenderers)
            if (IsTrackedRendererVisible(*renderer))
                return true;
        return false;
    };
    switch (eventType)
    {
        case kObjectEventBecameVisible:
            animator.SetVisible(true);
            break;
        case kObjectEventBecameInvisible:
            // One renderer leaving view is not enough: the animator stays visible while another
            // tracked renderer is.
            animator.SetVisible(anyVisible());
            break;
        case kObjectEventWillDestroy:
        {
            dynamic_array<Renderer*>& tracked = animator.m_TrackedRenderers;
            for (size_t i = 0; i < tracked.size(); ++i)
            {
                if (tracked[i] == object)
                {
                    // The order of the list has no meaning, so the last entry fills the gap. The
                    // dying renderer leaves before anyVisible runs, so it is neither counted nor
                    // touched again.
                    tracked[i] = tracked.back();
                    tracked.pop_back();
                    break;
                }
            }
            animator.SetVisible(anyVisible());
            break;
        }
        default:
            break;
    }
}
