#pragma once
// Animation: the legacy animation component. It plays the legacy clips of its
// list by name, one AnimationState per clip, without controller or avatar:
// states are played, cross-faded, queued and stopped, advanced once per frame
// (or per fixed step when it animates physics) by the AnimationManager, and
// their clips' curves are blended into the hierarchy through bound curves.
// With culling BasedOnRenderers it is updated only while one of the
// renderers below it is visible. Main thread only.

#include <cstdint>

#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Legacy/LegacyCurveBinding.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Renderer;

enum AnimationCullingType : int32_t
{
    kAnimationAlwaysAnimate = 0,
    kAnimationBasedOnRenderers = 1,
};

enum AnimationPlayMode : int32_t
{
    kPlayModeStopSameLayer = 0,
    kPlayModeQueued = 1,  // Animation::Play only
    kPlayModeStopAll = 4,
};

enum AnimationQueueMode : int32_t
{
    kQueueModeCompleteOthers = 0,
    kQueueModePlayNow = 1,  // any value but 0
};

class Animation : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Animation, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Animation(MemLabelIdentifier label, ObjectCreationMode mode);

    // The clip callback, the manager with its frame hook and network
    // provider, and the older field names.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override {}
    // Stops every state and drops the bindings.
    void Deactivate(int operation) override;
    // Joins the per-frame or physics list when enabled, active, with states
    // and (unless it always animates) visible.
    void AddToManager() override;
    void RemoveFromManager() override;

    // States: one per legacy clip of the list, made when none exist yet.
    void BuildAnimationStates();
    // The clip, or null (with a warning) when it is not legacy.
    AnimationClip* ValidateLegacyClip(AnimationClip* clip);
    int GetStateCount() const { return int(m_States.size()); }
    AnimationState* GetStateAt(int index) const { return m_States[size_t(index)]; }
    const dynamic_array<AnimationState*>& GetStates() const { return m_States; }
    bool HasState(const AnimationState& state) const;

    // One update at the global time.
    void UpdateAnimation(double globalTime);

    // Playback.
    AnimationState* FindStateWithClip(const AnimationClip* clip);
    bool PlayDefaultClip(int32_t playMode);
    void Play(AnimationState& state, int32_t playMode);
    void CrossFade(AnimationState& target, int32_t playMode, bool clearQueue, float fadeLength);
    AnimationState* PlayQueued(AnimationState& state, int32_t queueMode, int32_t playMode,
                               float fadeLength);
    AnimationState* CreateQueuedClone(AnimationState& state);
    void StopAll();
    // (overall, layer): the longest time the enabled Once states have left,
    // infinite for other wrap modes; 0 when none.
    std::pair<float, float> GetRemainingTime(int32_t layer) const;
    void ProcessQueue(bool& needsSample);
    void SyncLayerTime(int32_t layer);

    // Sampling.
    void SampleAndBlend();
    void ValidateBoundCurves();
    void RebuildBoundCurves();
    void SortStates();
    static bool CompareStates(const AnimationState* a, const AnimationState* b);
    bool RebuildStateMasks();
    void SampleMasked();
    void SampleGeneral();
    void SampleAdditive();
    void NotifyAffectedTransforms();

    // Culling.
    void RebuildCullingRenderers();
    void ClearCullingRenderers();
    void CollectCullingRenderers(Transform& transform);
    void RecomputeVisibility();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }

    bool IsInManagerList() const { return m_ManagerNode.IsInList(); }
    uint32_t GetDirtyFlags() const { return m_DirtyFlags; }
    int32_t GetActiveStateCount() const { return m_ActiveStateCount; }
    const dynamic_array<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const dynamic_array<Transform*>& GetAffectedRootTransforms() const
    {
        return m_AffectedRootTransforms;
    }
    int32_t GetAnimatedTransformMask() const { return m_AnimatedTransformMask; }
    const dynamic_array<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }

    struct QueuedAnimation
    {
        int32_t playMode;
        float fadeLength;
        AnimationState* state;
    };
    const dynamic_array<QueuedAnimation>& GetQueue() const { return m_Queue; }

    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool value) { m_AnimatePhysics = value; }
    int32_t GetCullingType() const { return m_CullingType; }
    void SetCullingType(int32_t type) { m_CullingType = type; }
    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    const dynamic_array<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    void SetClips(const dynamic_array<PPtr<AnimationClip>>& clips) { m_Animations = clips; }
    dynamic_array<int32_t>& GetSyncedLayers() { return m_SyncedLayers; }

protected:
    ~Animation() override;

private:
    friend class AnimationManager;
    static void OnRendererEvent(void* userData, Object* object, int eventType);
    void FreeBoundCurves();
    void DeleteState(size_t index);
    void CollectClipCurveIDs(AnimationClip& clip, CurveIDSet& set);
    void BindStateCurves(AnimationState& state, const CurveIDSet& set);
    // Per state, its share of the bound curves whose mask (masked path) or
    // index (general path) is given.
    void ComputeMaskedWeights(uint32_t mask, float* weights) const;
    void ComputeStateWeights(int32_t index, float* weights) const;

    // Stored.
    int32_t m_WrapMode = kWrapModeDefault;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kAnimationAlwaysAnimate;
    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations{kMemAnimation};

    // Runtime.
    bool m_Visible = false;
    dynamic_array<Transform*> m_AffectedRootTransforms{kMemAnimation};
    int32_t m_AnimatedTransformMask = 0;
    dynamic_array<Renderer*> m_CullingRenderers{kMemAnimation};
    dynamic_array<BoundCurve> m_BoundCurves;
    dynamic_array<AnimationState*> m_States{kMemAnimation};
    AnimationState* m_ActiveStates[32] = {};
    int32_t m_ActiveStateCount = 0;
    uint32_t m_DirtyFlags = 0;
    BehaviourListNode m_ManagerNode{this};
    dynamic_array<int32_t> m_SyncedLayers{kMemAnimation};
    dynamic_array<QueuedAnimation> m_Queue{kMemAnimation};
};
