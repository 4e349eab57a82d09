/*
 * Plays legacy animation clips for one component: the clips in m_Animations become AnimationState
 * objects, play calls set their weights, and UpdateAnimation advances them and writes the blended
 * result straight into bound object memory. Each distinct curve has one index, shared by
 * m_BoundCurves and the states' curve tables, which ties the binding code to the samplers. Changes
 * to states or bindings raise bits in m_DirtyFlags, and SampleAndBlend acts on those before it
 * samples. m_States owns the states, while m_Queue and m_ActiveStates merely point at them.
 * Renderer visibility can take the component off the manager's lists.
 */
#include "Runtime/Animation/Legacy/Animation.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Animation/Legacy/AnimationManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(Animation);
TAVIX_IMPLEMENT_TRANSFER(Animation);

namespace
{
// Weights below this do not count.
constexpr float kWeightEpsilon = 0.0001f;
// Transform change bit of physics-driven animation.
constexpr int32_t kAnimatePhysicsChanged = 16;

// A temporary array: on the stack while small, else in temporary memory.
template <class T>
class TempArray
{
public:
    // Elements are left uninitialised and no constructors or destructors run, so T has to be a
    // plain type such as float or a pointer, and callers must write an element before reading it.
    explicit TempArray(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        // The test holds for up to 1984 bytes, exactly the size of m_Stack: 496 floats, or 248
        // pointers of 8 bytes each.
        if (bytes + 15 <= 1999)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
            m_Data = static_cast<T*>(TAVIX_MALLOC(kMemTempAlloc, bytes));
    }
    ~TempArray()
    {
        if (m_Data != reinterpret_cast<T*>(m_Stack))
            TAVIX_FREE(kMemTempAlloc, m_Data);
    }
    // A copy would point into the other object's m_Stack or free the same block twice, so copying
    // is disabled.
    TempArray(const TempArray&) = delete;
    TempArray& operator=(const TempArray&) = delete;

    T& operator[](size_t i) { return m_Data[i]; }
    T* data() { return m_Data; }

private:
    alignas(16) unsigned char m_Stack[1984];
    T* m_Data;
};

// The weight test is strict, so zero and negative weights do not count. Both samplers rely on the
// null clip check made here.
bool IsContributing(const AnimationState& state, int32_t blendMode)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kWeightEpsilon &&
           state.GetBlendMode() == blendMode;
}

// Null means that the state has no curve for this index, either because it has no table yet or
// because BindStateCurves left the slot alone. The index itself is not range checked.
void* CurveAt(const AnimationState& state, int32_t index)
{
    void** table = state.GetCurveTable();
    return table != nullptr ? table[index] : nullptr;
}

// bindingType is masked before it is compared, so code that tests the kind should go through this
// function rather than read the field directly.
uint32_t KindOf(const BoundCurve& bound)
{
    return bound.bindingType & kBindTypeMask;
}

// The layered weights of the qualifying states (in list order, so highest
// layer first); every other state gets 0. The results sum to 1, or are all 0.
template <class Qualifies>
void ComputeLayeredWeights(AnimationState* const* states, size_t count, Qualifies&& qualifies,
                           float* weights)
{
    // The share of the result not yet claimed by higher layers. Each layer takes its part and
    // passes the rest down, so a layer whose weights sum to 1 or more leaves nothing for those
    // below.
    float remaining = 1.0f;
    float total = 0.0f;
    size_t i = 0;
    while (i < count)
    {
        if (!qualifies(i))
        {
            weights[i++] = 0.0f;
            continue;
        }
        const int32_t layer = states[i]->GetLayer();
        size_t end = i;
        float sum = 0.0f;
        // States that do not qualify are stepped over whatever their layer, so they never split a
        // layer's run. The run ends at the first qualifying state of another layer, which is why
        // the list must already be sorted by layer.
        for (; end < count && (!qualifies(end) || states[end]->GetLayer() == layer); ++end)
            if (qualifies(end))
                sum += states[end]->GetWeight();
        // Weights that sum to less than 1 are used as they are, larger sums are scaled down. With
        // 0.25 on the upper layer and two states of weight 1 below, the upper state gets 0.25 and
        // leaves 0.75; the lower factor is 0.75 / 2, so each lower state gets 0.375.
        const float factor = remaining / std::max(sum, 1.0f);
        remaining = std::max(remaining - remaining * sum, 0.0f);
        for (; i < end; ++i)
        {
            weights[i] = qualifies(i) ? states[i]->GetWeight() * factor : 0.0f;
            total += weights[i];
        }
    }
    // Spreads any unclaimed share over the states that do contribute. A single state at weight
    // 0.25 therefore ends up with 1 and writes its full pose instead of a quarter of it.
    const float scale = total > kWeightEpsilon ? 1.0f / total : 0.0f;
    for (size_t k = 0; k < count; ++k)
        weights[k] *= scale;
}

// Tells each object whose raw fields were written, once per run of writes.
class FieldWriteNotifier
{
public:
    // The last object written has no later write to trigger its call, so the destructor makes it.
    // A notifier must therefore live until the sampler's loop over the curves has ended.
    ~FieldWriteNotifier() { Flush(); }
    void Wrote(const BoundCurve& bound)
    {
        const uint32_t kind = KindOf(bound);
        if (kind != kBindFloat && kind != kBindBool)
            return;
        // Writes to A, A, B call OnAfterLoad on A once, when B is first written. Curves of one
        // object that are not adjacent cost extra calls but still end with a call after the last
        // write.
        if (m_Target != nullptr && m_Target != bound.target)
            Flush();
        m_Target = bound.target;
    }

private:
    void Flush()
    {
        if (m_Target != nullptr)
            m_Target->OnAfterLoad(kDefaultAwakeFromLoad);
        m_Target = nullptr;
    }
    Object* m_Target = nullptr;
};

// Sums weight·value over the contributing states of one bound curve and
// writes the result. contributions(f) calls f(state, weight) per state;
// nothing is written when none contributed.
template <class Contributions>
void BlendBoundCurve(BoundCurve& bound, int32_t index, Contributions&& contributions,
                     FieldWriteNotifier& notifier)
{
    // Tells "no state contributed" apart from a sum that happens to be zero, so that an untouched
    // value is not overwritten with zero.
    bool any = false;
    switch (KindOf(bound))
    {
        case kBindTransformPosition:
        case kBindTransformScale:
        {
            Vector3f value(0, 0, 0);
            contributions(
                [&](const AnimationState& state, float w)
                {
                    auto* curve = static_cast<AnimationCurveVec3*>(state.GetCurveTable()[index]);
                    value += curve->EvaluateClamped(state.GetWrappedTime()) * w;
                    any = true;
                });
            if (!any)
                return;
            *static_cast<Vector3f*>(bound.address) = value;
            // The scale was written directly into the transform's memory, so the transform has to
            // work out its scale type again from the new value.
            if (KindOf(bound) == kBindTransformScale)
                static_cast<Transform*>(bound.target)->RecalculateScaleType();
            return;
        }
        case kBindTransformRotation:
        {
            Quaternionf value(0, 0, 0, 0);
            contributions(
                [&](const AnimationState& state, float w)
                {
                    auto* curve = static_cast<AnimationCurveQuat*>(state.GetCurveTable()[index]);
                    Quaternionf q = curve->EvaluateClamped(state.GetWrappedTime());
                    // q and -q are the same rotation but would cancel in a sum: (0,0,0,1) and
                    // (0,0,0,-1) at weight 0.5 each add up to zero. Flipping q onto the side of
                    // the running sum prevents that. For the first state the sum is zero, the dot
                    // product is 0 and q is kept.
                    if (Dot(q, value) < 0)
                        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
                    value = Quaternionf(value.x + w * q.x, value.y + w * q.y, value.z + w * q.z,
                                        value.w + w * q.w);
                    any = true;
                });
            // A weighted sum of unit quaternions is generally shorter than 1, so it must be
            // normalised before it is stored as a rotation.
            if (any)
                *static_cast<Quaternionf*>(bound.address) = NormalizeSafe(value);
            return;
        }
        case kUnbound:
            return;
        default:
        {
            float value = 0.0f;
            contributions(
                [&](const AnimationState& state, float w)
                {
                    auto* curve = static_cast<AnimationCurve*>(state.GetCurveTable()[index]);
                    value += w * curve->EvaluateClamped(state.GetWrappedTime());
                    any = true;
                });
            if (!any)
                return;
            // The other kinds go through SetBoundCurveFloatValue, which gets the whole binding
            // rather than just an address. The notifier then picks out the kinds whose owner must
            // be told.
            SetBoundCurveFloatValue(bound, value);
            notifier.Wrote(bound);
            return;
        }
    }
}

CurveID MakeCurveID(const EngineString& path, int32_t classID, const char* attribute,
                    const MonoScript* script, uint32_t& cachedHash)
{
    CurveID key;
    key.path = path;
    key.classID = classID;
    key.attribute = attribute;
    key.script = script;
    // Zero marks a hash that has not been computed. The result is stored in the curve itself, so
    // later rebuilds skip the hashing; code that changes a curve's path, class, attribute or
    // script has to set it back to zero, or the key will carry the old hash. The key's other
    // fields must be filled in first.
    if (cachedHash == 0)
        cachedHash = ComputeCurveIDHash(key);
    key.hash = cachedHash;
    return key;
}

// Calls f(key, curve, kind) for every curve of the clip with its key: rotation,
// position, scale, then float curves. kind is the binding type the curve
// writes: 1, 2 or 3 for transform curves, 0 for float curves.
template <class F>
void ForEachClipCurve(AnimationClip& clip, F&& f)
{
    // CollectClipCurveIDs and BindStateCurves both walk clips through here, so a curve gets the
    // same key when its index is assigned and when it is looked up.
    for (QuaternionCurve& c : clip.GetRotationCurves())
        f(MakeCurveID(c.path, ClassID(Transform), "m_LocalRotation", nullptr, c.curveIDHash),
          &c.curve, c.curve.GetKeyCount(), uint32_t(kBindTransformRotation));
    for (Vector3Curve& c : clip.GetPositionCurves())
        f(MakeCurveID(c.path, ClassID(Transform), "m_LocalPosition", nullptr, c.curveIDHash),
          &c.curve, c.curve.GetKeyCount(), uint32_t(kBindTransformPosition));
    for (Vector3Curve& c : clip.GetScaleCurves())
        f(MakeCurveID(c.path, ClassID(Transform), "m_LocalScale", nullptr, c.curveIDHash), &c.curve,
          c.curve.GetKeyCount(), uint32_t(kBindTransformScale));
    for (FloatCurve& c : clip.GetFloatCurves())
    {
        MonoScript* script = c.script;
        f(MakeCurveID(c.path, c.classID, c.attribute.c_str(), script, c.curveIDHash), &c.curve,
          c.curve.GetKeyCount(), uint32_t(kUnbound));
    }
}

bool IsTransformKind(uint32_t kind)
{
    return kind == kBindTransformPosition || kind == kBindTransformRotation ||
           kind == kBindTransformScale;
}
}  // namespace

// Class

Animation::Animation(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_BoundCurves(label)
{
}

Animation::~Animation()
{
    // Renderers hold this object as the user data of their events, so they must be unsubscribed
    // before it goes away.
    ClearCullingRenderers();
    for (AnimationState* state : m_States)
        TAVIX_DELETE(state, kMemAnimation);
    m_States.clear();
    // Queue entries point at clones that are also in m_States and were deleted with it, so they
    // are just dropped here.
    m_Queue.clear();
    FreeBoundCurves();
}

void Animation::InitializeClass()
{
    g_AnimationClipLegacyCalls.Install("TavixAnimationLegacy", {&AnimationManager::DidModifyClip});
    InitializeAnimationManager();
    // Data saved under the older field names is mapped to the names used now.
    // m_AnimateOnlyIfVisible is itself read only by the version 2 branch of Transfer.
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    // The callback into AnimationManager is removed before the manager is torn down, so no clip
    // change can reach it afterwards.
    g_AnimationClipLegacyCalls.Install("TavixAnimationLegacy", {});
    CleanupAnimationManager();
}

// The order of the transfer calls is the stored layout, so moving or adding a field changes the
// format and needs a matching version step.
template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kFieldScript);
    transfer.Transfer(m_Animations, "m_Animations", kFieldScript);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 2 stored a flag instead of a culling type: true becomes
        // kAnimationBasedOnRenderers and false becomes kAnimationAlwaysAnimate.
        if (transfer.IsStoredVersion(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? kAnimationBasedOnRenderers : kAnimationAlwaysAnimate;
        }
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kFieldScript);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::IsReading())
    {
        // Two further stored values are folded into kAnimationBasedOnRenderers on reading, because
        // the rest of the code compares for equality with that one value when it decides whether
        // to track renderers.
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kAnimationBasedOnRenderers;
    }
}

// Life cycle

void Animation::CleanupBeforeDestroy()
{
    m_ManagerNode.Unlink();
    Super::CleanupBeforeDestroy();
}

void Animation::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // Loading may have changed the culling type, so subscriptions are dropped first and renewed
    // only if still wanted. With no states yet, BuildAnimationStates sets them up later.
    ClearCullingRenderers();
    if (m_CullingType == kAnimationBasedOnRenderers && !m_States.empty())
        RebuildCullingRenderers();
    constexpr int kWakingModes =
        1 | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;
    // Autoplay is limited to the load modes in this mask, so any other reload of the component
    // does not restart the default clip. It also needs an active game object.
    if (m_PlayAutomatically && (mode & kWakingModes) != 0 && GetGameObjectPtr() != nullptr &&
        GetGameObject().IsActive())
        PlayDefaultClip(kPlayModeStopAll);
}

void Animation::Deactivate(int operation)
{
    Super::Deactivate(operation);
    StopAll();
    if (!m_BoundCurves.empty())
    {
        // Bindings hold raw addresses into other objects, so they are not kept while the component
        // is inactive. The dirty bit makes the next SampleAndBlend build them again.
        FreeBoundCurves();
        m_DirtyFlags |= AnimationState::kRebindDirty;
    }
}

// Brings list membership in line with the current settings, and can be called at any time. It
// unlinks first, so the component is in at most one list and moves to the other when
// m_AnimatePhysics changes; a failed condition leaves it unlisted.
void Animation::AddToManager()
{
    m_ManagerNode.Unlink();
    if (!GetEnabled() || (!m_Visible && m_CullingType != kAnimationAlwaysAnimate))
        return;
    if (!IsGameObjectActive() || m_States.empty() || !HasAnimationManager())
        return;
    if (m_AnimatePhysics)
        GetAnimationManager().AddToPhysicsList(*this);
    else
        GetAnimationManager().AddToFrameList(*this);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.Unlink();
}

// These three members are filled together by BuildBoundCurves and have to be emptied together.
// Callers that still need a pose must also raise kRebindDirty.
void Animation::FreeBoundCurves()
{
    m_BoundCurves.clear_dealloc();
    m_AffectedRootTransforms.clear();
    m_AnimatedTransformMask = 0;
}

// Later states move down one place, so a loop must not advance its index after this call. The
// caller also has to reset m_ActiveStateCount, since m_ActiveStates may still hold the deleted
// pointer.
void Animation::DeleteState(size_t index)
{
    TAVIX_DELETE(m_States[index], kMemAnimation);
    m_States.erase(m_States.begin() + index);
}

// States

AnimationClip* Animation::ValidateLegacyClip(AnimationClip* clip)
{
    // A null clip gives null without a warning; a clip that is not legacy gives null with one.
    if (clip != nullptr && !clip->IsLegacy())
    {
        WarningStringObject(FormatString("The AnimationClip '%s' used by the Animation component "
                                         "'%s' must be marked as Legacy.",
                                         clip->GetName(), GetName())
                                .c_str(),
                            clip->GetInstanceID());
        return nullptr;
    }
    return clip;
}

// Creates the states on first use and does nothing once there are any. Null and non-legacy clips
// are skipped, so indices in m_States and m_Animations need not match.
void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    const double now = GetTimeManager().GetCurTime();
    for (size_t i = 0; i < m_Animations.size(); ++i)
    {
        AnimationClip* clip = m_Animations[i];
        if (clip == nullptr || ValidateLegacyClip(clip) == nullptr)
            continue;
        // The clip's own wrap mode wins, and the component's is used only when the clip is set to
        // default.
        const int32_t wrapMode =
            clip->GetWrapMode() == kWrapModeDefault ? m_WrapMode : clip->GetWrapMode();
        AnimationState* state = TAVIX_NEW(AnimationState, kMemAnimation)();
        state->Init(clip->GetName(), clip, wrapMode, false, now);
        m_States.push_back(state);
    }
    if (m_CullingType == kAnimationBasedOnRenderers)
        RebuildCullingRenderers();
    m_DirtyFlags |= AnimationState::kRebindDirty;
    // AddToManager refuses a component without states, so it has to be called again now that there
    // may be some.
    AddToManager();
}

// Compares addresses, so another component's state with the same name or clip is not accepted.
bool Animation::HasState(const AnimationState& state) const
{
    return std::find(m_States.begin(), m_States.end(), &state) != m_States.end();
}

// One tick: synchronise layers, advance every state and delete those marked for it, start queued
// animations that are due, then sample once if anything calls for it.
void Animation::UpdateAnimation(double globalTime)
{
    for (size_t i = 0; i < m_SyncedLayers.size(); ++i)
        SyncLayerTime(m_SyncedLayers[i]);

    // The array is sized before the loop, which can only remove states, so it has room for every
    // state that stops in this tick.
    const size_t capacity = m_States.size();
    TempArray<AnimationState*> stopped(capacity);
    size_t stoppedCount = 0;
    bool needsSample = false;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState& state = *m_States[i];
        if (state.GetEnabled() && state.UpdateAnimationState(globalTime, *this) &&
            !state.HasFlag(AnimationState::kDestroyRequested) && stoppedCount < capacity)
            stopped[stoppedCount++] = &state;
        // Without an enabled state of noticeable weight there is nothing to sample, and the
        // animated objects keep their last values.
        if (state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kWeightEpsilon)
            needsSample = true;
        m_DirtyFlags |= state.GetDirtyMask();
        state.ClearDirtyMask();
        if (state.HasFlag(AnimationState::kDestroyRequested))
        {
            // A final sample of it would read freed memory.
            for (size_t k = 0; k < stoppedCount; ++k)
                if (stopped[k] == &state)
                    stopped[k] = stopped[--stoppedCount];
            DeleteState(i);
            m_DirtyFlags |= AnimationState::kSortDirty;
            // Forces RebuildStateMasks to start afresh. It compares raw pointers, and a new state
            // allocated at the deleted one's address would otherwise look like the old one.
            m_ActiveStateCount = 0;
            continue;
        }
        ++i;
    }

    ProcessQueue(needsSample);

    // States that stopped in this tick take part in one last sample between the Begin and End
    // calls. This comes after ProcessQueue, so CrossFade sees them as the update left them; the
    // pointers remain valid because CrossFade only marks states for deletion and never deletes
    // them.
    for (size_t k = 0; k < stoppedCount; ++k)
        stopped[k]->BeginFinalSample();
    if (stoppedCount != 0)
        needsSample = true;
    if (needsSample)
    {
        SampleAndBlend();
        for (size_t k = 0; k < stoppedCount; ++k)
            stopped[k]->EndFinalSample();
    }
}

// Playback

AnimationState* Animation::FindStateWithClip(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

bool Animation::PlayDefaultClip(int32_t playMode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    // The clip may be missing from the states because it is not in m_Animations or was rejected as
    // non-legacy, which is logged rather than treated as fatal.
    AnimationState* state = FindStateWithClip(clip);
    if (state == nullptr)
    {
        LogMessage("Default clip could not be found in attached animations list.", 0, "", __LINE__,
                   kModeLog, GetInstanceID(), 0, 0);
        return false;
    }
    Play(*state, playMode);
    return true;
}

void Animation::Play(AnimationState& state, int32_t playMode)
{
    if (playMode == kPlayModeQueued)
        PlayQueued(state, kQueueModeCompleteOthers, kPlayModeStopSameLayer, 0.0f);
    else
        CrossFade(state, playMode, true, 0.0f);
}

namespace
{
void ReportForeignState(const AnimationState& state, int instanceID)
{
    ErrorStringObject(
        FormatString("The animation state %s could not be played because it is not attached to "
                     "the animation component!\nYou have to provide an animation state that is "
                     "attached to the same animation component.",
                     state.GetName().c_str())
            .c_str(),
        instanceID);
}
}  // namespace

// Brings target to weight 1 and the other states to 0, on its own layer or on all layers with
// kPlayModeStopAll. Fades of 0.001 or less take effect at once. Play passes a length of 0, and
// ProcessQueue passes clearQueue as false because it is walking the queue itself.
void Animation::CrossFade(AnimationState& target, int32_t playMode, bool clearQueue,
                          float fadeLength)
{
    BuildAnimationStates();
    if (!HasState(target))
    {
        ReportForeignState(target, GetInstanceID());
        return;
    }
    const bool allLayers = (playMode & kPlayModeStopAll) != 0;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fadeLength > 0.001f)
                state->FadeTo(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetAutoFadeLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
        {
            state->FadeTo(0.0f, fadeLength, true);
        }
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (!clearQueue)
        return;
    for (size_t i = 0; i < m_Queue.size();)
    {
        AnimationState* clone = m_Queue[i].state;
        if (!allLayers && clone->GetLayer() != target.GetLayer())
        {
            ++i;
            continue;
        }
        // The entry leaves the queue before its clone is marked, so the queue holds no pointer to
        // a state that UpdateAnimation will delete on a later tick.
        m_Queue.erase(m_Queue.begin() + i);
        clone->Stop();
        clone->AddFlags(AnimationState::kDestroyWhenStopped | AnimationState::kDestroyRequested);
    }
}

// Queued playback uses a clone, so the source state can go on playing with its own time and
// weight. Returns null if the source does not belong to this component.
AnimationState* Animation::CreateQueuedClone(AnimationState& state)
{
    BuildAnimationStates();
    if (!HasState(state))
        return nullptr;
    AnimationState* clone = TAVIX_NEW(AnimationState, kMemAnimation)();
    const EngineString name = state.GetName() + " - Queued Clone";
    clone->Init(name.c_str(), state.GetClip(), state.GetWrapMode(), true,
                GetTimeManager().GetCurTime());
    clone->SetParentName(state.GetName().c_str());
    clone->SetLayer(state.GetLayer());
    // The clone plays the same clip, so it can use the source's bindings. Clearing its dirty mask
    // afterwards keeps the setup calls above from passing on a request to rebind; only the sort is
    // needed, because the clone is appended at the end.
    clone->ShareCurveTable(state);
    clone->ClearDirtyMask();
    m_States.push_back(clone);
    m_DirtyFlags |= AnimationState::kSortDirty;
    return clone;
}

// Starts the clone at once or queues it until the others are done. The returned clone is owned by
// m_States and flagged to be destroyed when it stops, so callers should not hold on to it.
AnimationState* Animation::PlayQueued(AnimationState& state, int32_t queueMode, int32_t playMode,
                                      float fadeLength)
{
    AnimationState* clone = CreateQueuedClone(state);
    if (clone == nullptr)
    {
        ReportForeignState(state, GetInstanceID());
        return nullptr;
    }
    clone->AddFlags(AnimationState::kDestroyWhenStopped);
    if (queueMode != kQueueModeCompleteOthers)
        CrossFade(*clone, playMode, true, fadeLength);
    else
        m_Queue.push_back(QueuedAnimation{playMode, fadeLength, clone});
    return clone;
}

void Animation::StopAll()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

// Returns the longest time left among enabled states, first over all layers and then in the given
// one. Wrap modes other than default and once never finish and count as infinite, so they hold
// queued entries back for as long as they are enabled. With nothing enabled both values are 0.
std::pair<float, float> Animation::GetRemainingTime(int32_t layer) const
{
    float all = 0.0f, inLayer = 0.0f;
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        const int32_t wrapMode = state->GetWrapMode();
        const float remaining = wrapMode == kWrapModeDefault || wrapMode == kWrapModeOnce
                                    ? float(double(state->GetRange().second) - state->GetTime())
                                    : std::numeric_limits<float>::infinity();
        all = std::max(all, remaining);
        if (state->GetLayer() == layer)
            inLayer = std::max(inLayer, remaining);
    }
    return {all, inLayer};
}

void Animation::ProcessQueue(bool& needsSample)
{
    // Remaining times are never negative, so -1 marks them as not computed. Entries that share a
    // layer reuse one walk over the states.
    float all = -1.0f, inLayer = -1.0f;
    int32_t cachedLayer = -1;
    for (size_t i = 0; i < m_Queue.size();)
    {
        const QueuedAnimation entry = m_Queue[i];
        const int32_t layer = entry.state->GetLayer();
        float left;
        if ((entry.playMode & kPlayModeStopAll) != 0)
        {
            if (all < 0)
            {
                std::tie(all, inLayer) = GetRemainingTime(layer);
                cachedLayer = layer;
            }
            left = all;
        }
        else
        {
            if (layer != cachedLayer || inLayer < 0)
            {
                std::tie(all, inLayer) = GetRemainingTime(layer);
                cachedLayer = layer;
            }
            left = inLayer;
        }
        // An entry starts once the time left is no longer than its fade, so the fade overlaps the
        // end of the old animation. With a fade of 0.3, 0.4 seconds left means waiting and 0.25
        // means starting.
        if (entry.fadeLength < left)
        {
            ++i;
            continue;
        }
        CrossFade(*entry.state, entry.playMode, false, entry.fadeLength);
        m_Queue.erase(m_Queue.begin() + i);
        needsSample = true;
        // The clone just started is now enabled and has its own time left, so the next entry must
        // measure again and normally waits for it.
        all = inLayer = -1.0f;
    }
}

// Gives the layer's enabled states one common normalised time and speed, averaged by weight. Two
// states of weight 0.5 and speed 1, with ranges ending at 1 and 2 and both at time 0.5, average to
// time 0.375 and speed 0.75; they are set to times 0.375 and 0.75, and speeds 0.75 and 1.5.
void Animation::SyncLayerTime(int32_t layer)
{
    float speedSum = 0.0f, timeSum = 0.0f, weightSum = 0.0f;
    // A state whose range ends at 0 has no normalised time; it keeps its own.
    auto synced = [layer](const AnimationState& state)
    { return state.GetEnabled() && state.GetLayer() == layer && state.GetRange().second != 0; };
    for (const AnimationState* state : m_States)
    {
        if (!synced(*state))
            continue;
        const float w = std::max(state->GetWeight(), 0.0f);
        const float end = state->GetRange().second;
        speedSum += w * state->GetSpeed() / end;
        timeSum += w * float(state->GetTime() / end);
        weightSum += w;
    }
    // With hardly any weight the average would divide by nearly zero, so the states keep their own
    // times.
    if (weightSum <= kWeightEpsilon)
        return;
    for (AnimationState* state : m_States)
    {
        if (!synced(*state))
            continue;
        const float end = state->GetRange().second;
        state->SetSyncedSpeed(speedSum / weightSum * end);
        state->SetTime(timeSum / weightSum * end);
    }
}

// Sampling

void Animation::SampleAndBlend()
{
    // The order matters: validation can ask for a rebind, a rebind renumbers the curves, and the
    // state masks depend on both those numbers and the sorted state order.
    ValidateBoundCurves();
    if ((m_DirtyFlags & AnimationState::kRebindDirty) != 0)
        RebuildBoundCurves();
    if ((m_DirtyFlags & AnimationState::kSortDirty) != 0)
    {
        SortStates();
        m_DirtyFlags &= ~uint32_t(AnimationState::kSortDirty);
        m_ActiveStateCount = 0;
    }
    if (m_BoundCurves.empty())
        return;
    // Up to 32 blending states fit in one bit mask per curve, which is the quick path; otherwise
    // weights are worked out for each curve separately. With no active states the masks may be out
    // of date, so SampleMasked is skipped.
    if (RebuildStateMasks())
    {
        if (m_ActiveStateCount != 0)
            SampleMasked();
    }
    else
    {
        SampleGeneral();
    }
    // Additive states add to the values the blend pass has just written, so they have to come
    // second. Transforms are told last, once all their values are final.
    SampleAdditive();
    NotifyAffectedTransforms();
}

void Animation::ValidateBoundCurves()
{
    for (const BoundCurve& bound : m_BoundCurves)
    {
        // Looks the object up by ID and only compares the stored pointer, so a destroyed target is
        // noticed without being touched. One stale target discards all bindings.
        if (Object::IDToPointer(bound.targetInstanceID) != bound.target)
        {
            FreeBoundCurves();
            m_DirtyFlags |= AnimationState::kRebindDirty;
            return;
        }
    }
}

void Animation::CollectClipCurveIDs(AnimationClip& clip, CurveIDSet& set)
{
    ForEachClipCurve(clip,
                     [&](const CurveID& key, void*, int, uint32_t) { InsertCurveID(set, key); });
}

void Animation::BindStateCurves(AnimationState& state, const CurveIDSet& set)
{
    void** table = state.GetCurveTable();
    ForEachClipCurve(*state.GetClip(),
                     [&](const CurveID& key, void* curve, int keyCount, uint32_t kind)
                     {
                         // A curve without keys has nothing to evaluate, and SampleAdditive reads
                         // key 0 unconditionally.
                         if (keyCount == 0)
                             return;
                         const auto found = set.Find(key);
                         if (found == set.end())
                             return;
                         const BoundCurve& bound = m_BoundCurves[size_t(found->index)];
                         const uint32_t boundKind = KindOf(bound);
                         // The sampler reads the curve as the bound value's kind.
                         if (boundKind != kUnbound &&
                             IsTransformKind(boundKind) != IsTransformKind(kind))
                             return;
                         // Positions and scales are sampled as vector curves and rotations as
                         // quaternion curves through a cast from void pointer, so transform kinds
                         // have to match exactly.
                         if (IsTransformKind(kind) && boundKind != kUnbound && boundKind != kind)
                             return;
                         // Leaving the slot alone is how a state's transform mixing is applied:
                         // the samplers then see no curve for that transform.
                         if (IsTransformKind(boundKind) &&
                             !state.ShouldMixTransform(*static_cast<Transform*>(bound.target)))
                             return;
                         table[found->index] = curve;
                     });
}

void Animation::RebuildBoundCurves()
{
    CurveIDSet set;
    Transform* root = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
            if (state->GetClip() != nullptr)
                CollectClipCurveIDs(*state->GetClip(), set);
        BuildBoundCurves(GetLegacyTypeTreeCache(), set, *root, m_BoundCurves,
                         m_AffectedRootTransforms, m_AnimatedTransformMask);
        RemoveUnboundCurves(set, m_BoundCurves);
    }
    else
    {
        FreeBoundCurves();
    }
    for (AnimationState* state : m_States)
    {
        // The tables are sized from the set after RemoveUnboundCurves has run, so this must not be
        // moved above it.
        state->AllocateCurveTable(int(set.size()));
        if (state->GetClip() != nullptr)
            BindStateCurves(*state, set);
    }
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~uint32_t(AnimationState::kRebindDirty);
}

// Higher layers come first, as ComputeLayeredWeights requires, then names in reverse alphabetical
// order, so "walk" precedes "run". Equal states compare false both ways, which std::sort needs.
bool Animation::CompareStates(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) > 0;
}

void Animation::SortStates()
{
    std::sort(m_States.begin(), m_States.end(), &Animation::CompareStates);
}

// Collects the contributing blend states and records, for each bound curve, which of them have a
// curve for it. Returns false when the states may not fit in 32 bits.
bool Animation::RebuildStateMasks()
{
    AnimationState* collected[32];
    int32_t count = 0;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        if (!IsContributing(*m_States[i], kAnimationBlendModeBlend))
            continue;
        collected[count++] = m_States[i];
        if (count == 32 && i + 1 < m_States.size())
            return false;
    }
    // The same states in the same order leave the masks valid, as weights are not part of them.
    // Whatever changes the tables, the order or the set of states must reset m_ActiveStateCount to
    // 0 to get past this test.
    if (count == m_ActiveStateCount && std::equal(collected, collected + count, m_ActiveStates))
        return true;
    std::copy(collected, collected + count, m_ActiveStates);
    m_ActiveStateCount = count;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        uint32_t mask = 0;
        for (int32_t m = 0; m < count; ++m)
            if (CurveAt(*collected[m], int32_t(b)) != nullptr)
                mask |= 1u << m;
        m_BoundCurves[b].activeStateMask = mask;
    }
    return true;
}

// Bit m of the mask stands for m_ActiveStates[m]. Those states have already passed IsContributing,
// so the bit is the only test needed.
void Animation::ComputeMaskedWeights(uint32_t mask, float* weights) const
{
    ComputeLayeredWeights(
        m_ActiveStates, size_t(m_ActiveStateCount), [mask](size_t m) { return (mask >> m) & 1u; },
        weights);
}

void Animation::ComputeStateWeights(int32_t index, float* weights) const
{
    AnimationState* const* states = m_States.data();
    ComputeLayeredWeights(
        states, m_States.size(),
        [states, index](size_t i)
        {
            return IsContributing(*states[i], kAnimationBlendModeBlend) &&
                   CurveAt(*states[i], index) != nullptr;
        },
        weights);
}

void Animation::SampleMasked()
{
    float weights[32];
    // Weights depend only on the mask, so they are recomputed just when it changes from one curve
    // to the next. Element 0 exists because SampleAndBlend returns early when there are no bound
    // curves.
    uint32_t weightsMask = m_BoundCurves[0].activeStateMask;
    ComputeMaskedWeights(weightsMask, weights);
    FieldWriteNotifier notifier;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        BoundCurve& bound = m_BoundCurves[b];
        const uint32_t mask = bound.activeStateMask;
        if (mask == 0)
            continue;
        if (mask != weightsMask)
        {
            weightsMask = mask;
            ComputeMaskedWeights(mask, weights);
        }
        BlendBoundCurve(
            bound, int32_t(b),
            [&](auto&& add)
            {
                // Visits the set bits from lowest to highest, clearing one per round: a mask of
                // binary 101 gives states 0 and 2. The loop ends at zero, for which __builtin_ctz
                // is undefined.
                for (uint32_t bits = mask; bits != 0; bits &= bits - 1)
                {
                    const int m = __builtin_ctz(bits);
                    add(*m_ActiveStates[m], weights[m]);
                }
            },
            notifier);
    }
}

void Animation::SampleGeneral()
{
    TempArray<float> weights(m_States.size());
    FieldWriteNotifier notifier;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        BoundCurve& bound = m_BoundCurves[b];
        if (KindOf(bound) == kUnbound)
            continue;
        ComputeStateWeights(int32_t(b), weights.data());
        BlendBoundCurve(
            bound, int32_t(b),
            [&](auto&& add)
            {
                for (size_t i = 0; i < m_States.size(); ++i)
                    if (weights[i] > kWeightEpsilon && CurveAt(*m_States[i], int32_t(b)) != nullptr)
                        add(*m_States[i], weights[i]);
            },
            notifier);
    }
}

// Adds each additive state's change since its first key, with its weight clamped to 0..1 and not
// shared out by layer. Only transform curves are handled.
void Animation::SampleAdditive()
{
    TempArray<AnimationState*> additive(m_States.size());
    size_t count = 0;
    for (AnimationState* state : m_States)
        if (IsContributing(*state, kAnimationBlendModeAdditive))
            additive[count++] = state;
    if (count == 0)
        return;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        BoundCurve& bound = m_BoundCurves[b];
        const uint32_t kind = KindOf(bound);
        if (kind == kBindTransformPosition || kind == kBindTransformScale)
        {
            Vector3f value = *static_cast<Vector3f*>(bound.address);
            bool any = false;
            for (size_t k = 0; k < count; ++k)
            {
                auto* curve = static_cast<AnimationCurveVec3*>(CurveAt(*additive[k], int32_t(b)));
                if (curve == nullptr)
                    continue;
                const float a = std::clamp(additive[k]->GetWeight(), 0.0f, 1.0f);
                const Vector3f sample = curve->EvaluateClamped(additive[k]->GetWrappedTime());
                // If the first key is 2, the sample 5 and the weight 0.5, this adds 1.5. At the
                // first key it adds nothing.
                value += (sample - curve->GetKey(0).value) * a;
                any = true;
            }
            if (!any)
                continue;
            *static_cast<Vector3f*>(bound.address) = value;
            if (kind == kBindTransformScale)
                static_cast<Transform*>(bound.target)->RecalculateScaleType();
        }
        else if (kind == kBindTransformRotation)
        {
            Quaternionf value = *static_cast<Quaternionf*>(bound.address);
            bool any = false;
            for (size_t k = 0; k < count; ++k)
            {
                auto* curve = static_cast<AnimationCurveQuat*>(CurveAt(*additive[k], int32_t(b)));
                if (curve == nullptr)
                    continue;
                const float a = std::clamp(additive[k]->GetWeight(), 0.0f, 1.0f);
                const Quaternionf sample = curve->EvaluateClamped(additive[k]->GetWrappedTime());
                // The rotation from the first key to the sample. A negative w is flipped so that
                // the blend below takes the shorter way round.
                Quaternionf d = Conjugate(curve->GetKey(0).value) * sample;
                if (d.w < 0)
                    d = Quaternionf(-d.x, -d.y, -d.z, -d.w);
                // Blends from no rotation towards d and normalises: weight 0 gives the identity
                // and weight 1 gives d. A half turn about y at weight 0.5 becomes (0, 0.5, 0, 0.5)
                // before normalising, a quarter turn.
                value =
                    value * Normalize(Quaternionf(a * d.x, a * d.y, a * d.z, 1 + a * (d.w - 1)));
                any = true;
            }
            if (any)
                *static_cast<Quaternionf*>(bound.address) = NormalizeSafe(value);
        }
    }
}

// The samplers write into transform memory directly, so changes have to be announced here.
void Animation::NotifyAffectedTransforms()
{
    const int32_t mask = m_AnimatedTransformMask | (m_AnimatePhysics ? kAnimatePhysicsChanged : 0);
    for (Transform* transform : m_AffectedRootTransforms)
        transform->SendTransformChanged(TransformChangeMask(mask));
}

// Culling

void Animation::CollectCullingRenderers(Transform& transform)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
    {
        if (Component* found = gameObject->QueryComponentDerivedFrom(ClassID(Renderer)))
        {
            auto* renderer = static_cast<Renderer*>(found);
            // Each stored renderer has exactly one subscription, which ClearCullingRenderers
            // removes. The two must stay paired.
            m_CullingRenderers.push_back(renderer);
            renderer->AddEvent(&Animation::OnRendererEvent, this);
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectCullingRenderers(transform.GetChild(i));
}

void Animation::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animation::RebuildCullingRenderers()
{
    ClearCullingRenderers();
    if (GetGameObjectPtr() != nullptr)
        if (Transform* transform = GetGameObject().GetTransform())
            CollectCullingRenderers(*transform);
    RecomputeVisibility();
}

void Animation::OnRendererEvent(void* userData, Object* object, int eventType)
{
    Animation& animation = *static_cast<Animation*>(userData);
    switch (eventType)
    {
        case kObjectEventBecameVisible:
            animation.SetVisible(true);
            break;
        case kObjectEventBecameInvisible:
            // Another renderer may still be visible, so losing one calls for a check of them all,
            // whereas gaining one settles the matter at once.
            animation.RecomputeVisibility();
            break;
        case kObjectEventWillDestroy:
        {
            dynamic_array<Renderer*>& renderers = animation.m_CullingRenderers;
            for (size_t i = 0; i < renderers.size(); ++i)
            {
                if (renderers[i] == object)
                {
                    // Order is irrelevant, so the last entry fills the gap. The dying renderer
                    // must be out of the list before RecomputeVisibility, which calls into every
                    // entry.
                    renderers[i] = renderers.back();
                    renderers.pop_back();
                    break;
                }
            }
            animation.RecomputeVisibility();
            break;
        }
        default:
            break;
    }
}

// With no renderers in the list the result is not visible, so a component that depends on them is
// not updated by the manager.
void Animation::RecomputeVisibility()
{
    bool visible = false;
    for (const Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsVisible();
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    // Read before AddToManager, which always unlinks first. A component that has just been listed
    // is updated right away, so it does not appear in the pose it had when it was culled.
    const bool wasListed = IsInManagerList();
    AddToManager();
    if (IsInManagerList() && !wasListed)
        UpdateAnimation(GetTimeManager().GetCurTime());
}
