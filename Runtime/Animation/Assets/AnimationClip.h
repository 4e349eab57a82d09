#pragma once
// Motion, the asset a controller state plays, and AnimationClip, its one
// kind: keyframed curves by kind, events in time order, playback settings and
// the compiled muscle clip the animator evaluates. The clip evaluates nothing
// itself; it answers its length, range and speeds, and tells its users (the
// controllers that play it) and the legacy states linked to it when it loads,
// is renamed or goes away.

#include <cstdint>
#include <utility>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/Animation/Assets/AnimationClipRecords.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/GameCode/UserList.h"
#include "Runtime/ObjectModel/NamedObject.h"

class CompressedAnimationCurve;
class Component;

// Transfer option: the reference scan of unused-asset collection, which
// leaves a compressed clip's packed rotation curves out altogether.
constexpr uint32_t kSkipCompressedRotationCurves = 1u << 25;

class Motion : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(Motion, NamedObject)
public:
    Motion(MemLabelIdentifier label, ObjectCreationMode mode);

    virtual float GetDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    // |average speed| × (1 + (angular speed / 2)²).
    virtual float GetApparentSpeed();
    virtual bool IsLooping() = 0;
    // Some Animator float curve is a goal, muscle or finger curve.
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLegacy() = 0;
    // Links the user's list and this motion's both ways.
    virtual void AddUser(UserList& user);

    UserList& GetUserList() { return m_UserList; }
    void CleanupBeforeDestroy() override;

protected:
    ~Motion() override = default;

    UserList m_UserList;
};

class AnimationClip : public Motion
{
    TAVIX_DECLARE_OBJECT_CLASS(AnimationClip, Motion)
    TAVIX_DECLARE_TRANSFER()
public:
    AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // The legacy states playing the clip: a circular list through a sentinel.
    struct StateLink
    {
        StateLink* previous = nullptr;
        StateLink* next = nullptr;
        AnimationState* state = nullptr;
    };
    // The states of the clip, told of its changes through
    // g_AnimationClipLegacyCalls.
    // Links a state's node at the end of the list.
    void AddState(StateLink& link);
    StateLink& GetStates() { return m_States; }

    float GetDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    bool IsLooping() override;
    bool IsHumanMotion() override;
    bool IsLegacy() override { return m_Legacy; }
    virtual dynamic_array<int32_t> GetAnimationClips();

    // Null without a muscle clip or when its size is 0.
    movira::ClipMuscleConstant* GetMuscleClip() const;
    bool HasEvents() const { return !m_Events.empty(); }
    // Delivers, in playback order, the events that lie in the window from ->
    // to (a window with from past to wrapped around the clip) to the scripts
    // of the animator's game object. Defined with event delivery
    // (Runtime/Animation/Events).
    void FireAnimationEvents(Component& animator, movira::AnimatorStateInfo* stateInfo,
                             movira::AnimatorClipInfo* clipInfo, bool inclusiveStart, bool reverse,
                             float from, float to);
    // (first, last) time of every key and event, cached until the next load;
    // (0, 1) when there are none.
    std::pair<float, float> GetRange();
    // The muscle clip's duration for a clip the animator plays, else the range's stop.
    float GetLength();

    // One packed curve per rotation curve; reports negative key times once.
    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& compressed);
    // The rotation curves become the expanded packed ones.
    void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed);

    void OnAfterLoad(AwakeMode mode) override;
    void SetName(const char* name) override;
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override {}

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    AnimationEvents& GetEvents() { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    // The muscle clip as held, whatever its size.
    movira::ClipMuscleConstant* GetStoredMuscleClip() const { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    void SetMuscleClipSize(uint32_t size) { m_MuscleClipSize = size; }
    movira::memory::ChainedAllocator& GetBlobAllocator() { return m_ClipAllocator; }

protected:
    ~AnimationClip() override;

private:
    template <class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);
    template <class TransferFunction>
    void ConvertOldData(TransferFunction& transfer);
    // The stored value bindings of the muscle clip as generic bindings.
    void AppendBindingsFromValueTable();

    movira::memory::ChainedAllocator m_ClipAllocator{4096};
    StateLink m_States;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    AnimationEvents m_Events;
    bool m_Legacy = false;
    movira::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds = AABB::zero;
};

// What the legacy animation component (TavixAnimationLegacy) asks of clips
// while its class is initialised, empty otherwise.
struct AnimationClipLegacyCalls
{
    // Called with the clip after it loads, and with null when it goes away:
    // the states take the change and, in the second case, leave the list.
    void (*didModifyClip)(AnimationClip* clip, AnimationClip::StateLink& states);
};
extern constinit CallTable<AnimationClipLegacyCalls> g_AnimationClipLegacyCalls;
