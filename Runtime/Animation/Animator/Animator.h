#pragma once
// Animator: the component that plays a controller on its game object. It
// names an avatar (the skeleton it drives) and a controller, binds both to
// the hierarchy into the evaluation's records (Rebind) and releases them
// when either changes or the object deactivates (ClearBindings). Enabled
// animators on active game objects that hold a controller sit in one of the
// AnimatorManager's two lists: the fixed-step list for update mode 1, the
// normal list otherwise. It tracks the renderers below it for culling.

#include <cstdint>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/Annotations.h"
#include "Runtime/Animation/Animator/AnimatorMoveBuiltinData.h"
#include "Runtime/Animation/Animator/AnimatorValueBinding.h"
#include "Runtime/Animation/Animator/AvatarPlayback.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Behaviours/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Controller/AnimatorInfo.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/GameCode/UserList.h"
#include "Runtime/ObjectModel/Behaviour.h"

class Renderer;
class Transform;

enum AnimatorUpdateMode : int32_t
{
    kAnimatorUpdateNormal = 0,
    kAnimatorUpdateFixedStep = 1,
    kAnimatorUpdateUnscaled = 2,
};

enum AnimatorCullingMode : int32_t
{
    kAnimatorCullNone = 0,
    kAnimatorCullWritesOnlyWhenVisible = 1,
    kAnimatorCullOnlyWhenVisible = 2,
};

enum AnimatorRecorderMode : int32_t
{
    kAnimatorRecorderOffline = 0,
    kAnimatorRecorderPlayback = 1,
    kAnimatorRecorderRecord = 2,
};

// What a parameter setter did.
enum TAVIX_NODISCARD AnimatorSetStatus : int32_t
{
    kSetDone = 0,
    kSetTypeMismatch = 1,
    kSetParameterMissing = 2,
    kSetNotInitialized = 3,
    kSetDrivenByCurve = 4,
    kSetPlayingBack = 5,
};

// Bits of Animator::GetCallbackFlags while a callback pass runs.
enum AnimatorCallbackFlags : uint32_t
{
    kAnimatorInRootMotionPass = 2,
    kAnimatorInIKPass = 4,
};

// What the second pass's jobs are to do for an animator, set on the main
// thread between job groups.
struct AnimatorPassFlags
{
    bool firstHumanPass = false;
    bool retargetPending = false;
    bool writePending = false;
};

class Animator : public Behaviour, public movira::IStateMachineBehaviourSender
{
    TAVIX_DECLARE_OBJECT_CLASS(Animator, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Animator(MemLabelIdentifier label, ObjectCreationMode mode);

    // Message handlers, the manager, older field names and name tables.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    // Leaves a list it does not belong in, binds again, tracks renderers, and
    // joins or leaves the manager by controller and added state.
    void OnAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override {}
    // Culling, root motion, update mode and hierarchy flag to their defaults.
    void Reset() override;
    // Clears animated property blocks, releases the records, stops tracking.
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The transform's world values into the avatar memory: bit 0 position,
    // bit 1 rotation, bit 3 scale. Nothing while unbound.
    void TransformChanged(int mask);
    // The avatar memory refers to a controller memory.
    bool IsInitialized() const
    {
        return m_AvatarMemory != nullptr && !m_AvatarMemory->m_ControllerMemory.IsNull();
    }
    const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() const
    {
        return m_StateMachineBehaviours;
    }
    // Null without a controller.
    const movira::StateMachineBehaviourVectorDescription*
    GetStateMachineBehaviourVectorDescription() const;

    // IStateMachineBehaviourSender
    bool IsValid() const override { return IsInitialized(); }
    const dynamic_array<PPtr<MonoBehaviour>>& GetBehaviours() const override
    {
        return GetStateMachineBehaviours();
    }
    const movira::StateMachineBehaviourVectorDescription& GetBehaviourDescription() const override;
    Object* GetAnimator() const override { return const_cast<Animator*>(this); }

    // Releases and makes the records again; nothing on an inactive game object.
    void Rebind();
    void ClearBindings();
    // The transform that plays the avatar's root.
    Transform& FindAvatarRoot();
    // Binds when unbound; the avatar constant, possibly null.
    const movira::AvatarConstant* GetAvatarConstantForSkinning();
    // Tracks the renderers below the game object (not with culling 0).
    void UpdateVisibilityTracking();
    // Becoming visible with a frame under way updates the animator at once.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    // The controller's clips, resolved in its order.
    void BuildClipList();
    const dynamic_array<AnimationClip*>& GetClipList() const { return m_ClipList; }

    PPtr<Avatar> GetAvatar() const { return m_Avatar; }
    void SetAvatar(PPtr<Avatar> avatar) { m_Avatar = avatar; }
    PPtr<RuntimeAnimatorController> GetRuntimeAnimatorController() const { return m_Controller; }
    void SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController> controller)
    {
        m_Controller = controller;
    }
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool value) { m_ApplyRootMotion = value; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool value) { m_LinearVelocityBlending = value; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool value) { m_HasTransformHierarchy = value; }
    bool GetAllowConstantClipSamplingOptimization() const
    {
        return m_AllowConstantClipSamplingOptimization;
    }
    void SetAllowConstantClipSamplingOptimization(bool value)
    {
        m_AllowConstantClipSamplingOptimization = value;
    }

    int32_t GetManagerIndex() const { return m_ManagerIndex; }
    int32_t GetFixedManagerIndex() const { return m_FixedManagerIndex; }
    void SetManagerIndex(int32_t index) { m_ManagerIndex = index; }
    void SetFixedManagerIndex(int32_t index) { m_FixedManagerIndex = index; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    uint32_t GetCallbackFlags() const { return m_CallbackFlags; }
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    void SetDeltaPosition(const Vector3f& delta) { m_DeltaPosition = delta; }
    AnimatorPassFlags& GetPassFlags() { return m_PassFlags; }
    JobFence& GetPoseJobFence() { return m_PoseJobFence; }

    // The runtime records (null while unbound).
    const movira::AvatarConstant* GetAvatarConstant() const { return m_AvatarConstant; }
    // Whether the bound avatar constant is a human's (fixed from Rebind to the release of
    // the records), without reading the constant.
    bool IsBoundToHumanAvatar() const { return m_BoundToHumanAvatar; }
    // Likewise whether it has a root-motion bone.
    bool IsBoundToRootMotionBone() const { return m_BoundToRootMotionBone; }
    movira::AvatarInput* GetAvatarInput() const { return m_AvatarInput; }
    movira::AvatarOutput* GetAvatarOutput() const { return m_AvatarOutput; }
    movira::AvatarMemory* GetAvatarMemory() const { return m_AvatarMemory; }
    movira::AvatarWorkspace* GetAvatarWorkspace() const { return m_AvatarWorkspace; }
    const movira::ControllerConstant* GetControllerConstant() const { return m_ControllerConstant; }
    movira::ClipMemorySet* GetAnimationSetMemory() const { return m_AnimationSetMemory; }
    ControllerValueBinding* GetControllerValueBinding() const { return m_ControllerValueBinding; }
    AvatarTransformBinding* GetAvatarTransformBinding() const { return m_AvatarTransformBinding; }
    const ClipBindingSet* GetClipBindingSet() const { return m_ClipBindingSet; }
    bool OwnsAvatarConstant() const { return m_OwnsAvatarConstant; }
    const dynamic_array<Renderer*>& GetTrackedRenderers() const { return m_TrackedRenderers; }
    const dynamic_array<Renderer*>& GetAnimatedMaterialRenderers() const
    {
        return m_AnimatedMaterialRenderers;
    }

    // The frame (defined with the AnimatorManager's passes).

    // Binds when unbound; whether the animator can be evaluated.
    bool PrepareForUpdate();
    // The input of this update from the delta time the batch gives it.
    void SetupAvatarInput(float deltaTime);
    void FireAnimationEvents();
    // mask: the behaviour messages to send; true when a behaviour method ran.
    bool SendStateMachineMessages(uint32_t mask);
    void ApplyRootMotion();
    void ApplyBuiltinRootMotion();
    void IKCallback(int32_t layer);
    bool IsMultiThreadedStateMachine() const { return m_MultiThreadedStateMachine; }
    bool IsPlayingBack() const
    {
        return m_RecorderMode == kAnimatorRecorderPlayback ||
               (m_RecorderMode == kAnimatorRecorderRecord && m_Speed < 0);
    }
    // Without a hierarchy: the global skeleton pose, possibly a new one handed
    // back in temporary (label TempAlloc), which the caller frees.
    const movira::SkeletonPose* GetGlobalSkeletonPose(movira::SkeletonPose*& temporary);

    // Parameters, layers and states (Animator parameters, in AnimatorParameters.cpp).

    AnimatorSetStatus SetFloat(uint32_t id, float value);
    AnimatorSetStatus SetInteger(uint32_t id, int32_t value);
    AnimatorSetStatus SetBool(uint32_t id, bool value);
    AnimatorSetStatus SetTrigger(uint32_t id) { return SetBool(id, true); }
    AnimatorSetStatus ResetTrigger(uint32_t id) { return SetBool(id, false); }
    // False quietly when unbound; "Invalid Layer Index" outside the layers.
    bool ValidateLayer(int32_t layer) const;
    int32_t GetLayerCount() const;
    // The name cut to 127 bytes against each layer's binding id; -1 for none.
    int32_t GetLayerIndex(const char* name) const;
    float GetLayerWeight(int32_t layer) const;
    void SetLayerWeight(int32_t layer, float weight);
    void GotoState(int32_t layer, uint32_t stateID, float normalizedTime, float transitionDuration,
                   float transitionTime);
    void Play(uint32_t stateID, int32_t layer, float normalizedTime)
    {
        GotoState(layer, stateID, normalizedTime, 0, 0);
    }
    // which: 0 current, 1 next (only in a transition), 2 the interrupted state.
    bool GetAnimatorStateInfo(int32_t layer, int which, movira::AnimatorStateInfo& out) const;
    // The record of the state with that full path id on the layer: current,
    // next, then interrupted.
    bool FindStateInfoForID(int32_t layer, uint32_t stateID, movira::AnimatorStateInfo& out) const;
    bool GetAnimatorClipInfo(int32_t layer, bool current,
                             dynamic_array<movira::AnimatorClipInfo>& out);

    // The frame recorder (off unless a caller sets the mode).
    int32_t GetRecorderMode() const { return m_RecorderMode; }
    void SetRecorderMode(int32_t mode) { m_RecorderMode = mode; }
    AvatarPlayback& GetAvatarPlayback() { return m_AvatarPlayback; }
    float GetPlaybackDelta() const { return m_PlaybackDelta; }
    float GetPlaybackTime() const { return m_PlaybackTime; }
    // The recorded frame at time replaces the memory.
    void JumpToFrameTime(float time);
    // The memory as one block, once.
    void MakeMemoryContiguous();
    uint64_t GetContiguousSize() const { return m_ContiguousSize; }
    // The recorder's step in the second pass.
    void RecordFrame(float deltaTime);

protected:
    ~Animator() override;

private:
    // Frees every record and clears the pointers (no event, no behaviours).
    void ReleaseRecords();
    void CreateStateMachineBehaviours();
    void DestroyStateMachineBehaviours();
    void StopVisibilityTracking();
    bool IsInItsManagerList() const;
    static void OnRendererEvent(void* userData, Object* object, int eventType);

    // A light animator's records fill two or three blocks, a human's about eight.
    static constexpr size_t kRecordBlockSize = 4096;

    // Stored.
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kAnimatorCullNone;
    int32_t m_UpdateMode = kAnimatorUpdateNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    // Runtime.
    int32_t m_ManagerIndex = -1;
    int32_t m_FixedManagerIndex = -1;
    bool m_Visible = false;
    uint32_t m_CallbackFlags = 0;
    movira::AvatarConstant* m_AvatarConstant = nullptr;
    movira::AvatarInput* m_AvatarInput = nullptr;
    movira::AvatarOutput* m_AvatarOutput = nullptr;
    movira::AvatarMemory* m_AvatarMemory = nullptr;
    movira::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    const movira::ControllerConstant* m_ControllerConstant = nullptr;
    movira::ClipMemorySet* m_AnimationSetMemory = nullptr;
    ControllerValueBinding* m_ControllerValueBinding = nullptr;
    AvatarTransformBinding* m_AvatarTransformBinding = nullptr;
    const ClipBindingSet* m_ClipBindingSet = nullptr;
    bool m_OwnsAvatarConstant = false;
    bool m_BoundToHumanAvatar = false;
    bool m_BoundToRootMotionBone = false;
    JobFence m_PoseJobFence;
    Vector3f m_DeltaPosition{0, 0, 0};
    float m_Speed = 1.0f;
    bool m_MultiThreadedStateMachine = true;
    int32_t m_RecorderMode = kAnimatorRecorderOffline;
    float m_PlaybackDelta = 0;
    float m_PlaybackTime = 0;
    float m_LastDeltaTime = 0;  // what the animator received this update
    AnimatorPassFlags m_PassFlags;
    dynamic_array<PPtr<MonoBehaviour>> m_StateMachineBehaviours{kMemDynamicArray};
    dynamic_array<AnimationClip*> m_ClipList{kMemDynamicArray};
    // What a frame reads of the animator ends here, 312 bytes in on x86-64.

    uint64_t m_ContiguousSize = 0;  // the memory is one block of this size
    // The recorder's contiguous memory (MakeMemoryContiguous) and its frames.
    movira::memory::MoviraAllocator m_Allocator;
    // Every record Rebind makes, packed in a few blocks (those a frame reads
    // lie together) and freed at once by ReleaseRecords.
    movira::memory::ChainedAllocator m_RecordAllocator{kRecordBlockSize};
    AvatarPlayback m_AvatarPlayback{kMemAnimation};
    dynamic_array<Renderer*> m_TrackedRenderers{kMemDynamicArray};
    dynamic_array<Renderer*> m_AnimatedMaterialRenderers{kMemDynamicArray};
    UserListNode m_AvatarNode{this};
    UserListNode m_ControllerNode{this};
};

// The animators the frame updates: the normal list (update modes 0 and 2) and
// the fixed-step list (mode 1). Each animator stores its index in its list.
class AnimatorManager
{
public:
    void AddAnimator(Animator& animator);
    void AddFixedAnimator(Animator& animator);
    // The last entry moves into the hole.
    void RemoveAnimator(Animator& animator);
    void RemoveFixedAnimator(Animator& animator);

    const dynamic_array<Animator*>& GetAnimators() const { return m_Animators; }
    const dynamic_array<Animator*>& GetFixedAnimators() const { return m_FixedAnimators; }

    // The four passes of a frame, in the player loop's animator hooks.
    void FixedUpdatePass1();
    void FixedUpdatePass2();
    void UpdatePass1();
    void UpdatePass2();

private:
    dynamic_array<Animator*> m_Animators{kMemAnimation};
    dynamic_array<Animator*> m_FixedAnimators{kMemAnimation};
};

// From class initialisation to class cleanup.
AnimatorManager& GetAnimatorManager();

// One pass or both over the animators, in list order. Unscaled-time animators
// (update mode 2) take unscaledDeltaTime.
void UpdateAnimatorBatch(Animator* const* animators, size_t count, bool firstPass, bool secondPass,
                         float deltaTime, float unscaledDeltaTime);
// A frame delta above 0, or time scale 0 with unscaled time passing.
bool ShouldFrameAnimate(float deltaTime, float timeScale, float unscaledDeltaTime);
// Sets (or clears) the AnimatorManager's four player-loop hooks.
void InstallAnimatorFrameHooks(bool install);
// Whether a batch of count animators keeps its job records on the stack.
bool AnimatorJobRecordsFitOnStack(size_t count);
// The CRC-32 of the name's bytes; 0 for null and for "".
uint32_t AnimatorStringToHash(const char* name);
