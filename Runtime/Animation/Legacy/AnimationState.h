#pragma once
// AnimationState: one clip as a legacy Animation component plays it: its own
// time (unwrapped, in double precision) and the wrapped time it is sampled at,
// speed, weight with its fades, wrap mode, layer and blend mode, the cursor of
// its clip's next event, and the table that tells the sampler which of the
// clip's curves animates which bound value. Not an engine object: the
// component owns its states; scripts hold one through a managed handle made
// on first use. The clip links the states that play it and tells them when it
// loads or goes away (AnimationManager::DidModifyClip). Main thread only.

#include <cstdint>
#include <utility>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/Animation/Assets/AnimationClip.h"

class Component;
class Transform;

enum WrapMode : int32_t
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8,
};

enum AnimationBlendMode : int32_t
{
    kAnimationBlendModeBlend = 0,
    kAnimationBlendModeAdditive = 1,
};

// The time inside [start, end] at which a state with the wrap mode samples t.
// A range of no length keeps looping and ping-pong states at its start.
float WrapTime(std::pair<float, float> range, int32_t wrapMode, float t);

class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kDestroyWhenStopped = 0x8,
        kOwnsCurveTable = 0x10,
        kAutoFadeOutStarted = 0x20,
        kDestroyRequested = 0x40,
        kHasEvents = 0x80,
        kIsClone = 0x100,
        // The event cursor's state.
        kEventCursorMask = 0x600,
        kEventCursorValid = 0,
        kEventCursorSeek = 0x200,
        kEventCursorNone = 0x400,
        kEventCursorParked = 0x600,
    };
    // Requests to the component.
    enum DirtyMask : uint32_t
    {
        kRebindDirty = 1,
        kSortDirty = 2,
    };
    // The weight of a final sample: just above the sampler's contribution
    // threshold of 0.0001.
    static constexpr uint32_t kFinalSampleWeightBits = 0x38D1ECC8u;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const char* name, AnimationClip* clip, int32_t wrapMode, bool isClone,
              double globalTime);
    // Frees the managed handle and clears the wrapper's pointer to this state.
    void ReleaseScriptObject();

    // Enabling a disabled state starts its next time step now.
    void SetEnabled(bool enable);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetTime(double time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrapMode(int32_t wrapMode);
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetSpeed(float speed) { m_Speed = speed; }
    float GetSpeed() const { return m_Speed; }
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    float GetStopTime() const { return m_StopTime; }
    void SetLayer(int32_t layer) { m_Layer = layer; }
    int32_t GetLayer() const { return m_Layer; }
    void SetBlendMode(int32_t mode) { m_BlendMode = mode; }
    int32_t GetBlendMode() const { return m_BlendMode; }
    float GetWeight() const { return m_Weight; }
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    // The weight alone: a fade in progress goes on from it.
    void SetWeight(float weight) { m_Weight = weight; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void FadeTo(float target, float length, bool stopWhenFaded);
    void SetAutoFadeLength(float length) { m_AutoFadeLength = length; }
    // Disabled at time 0; a clone marked for it asks to be destroyed.
    void Stop();

    // Advances an enabled state to the global time, firing the events it
    // passes; true when a fade that was to stop the state completed and
    // stopped it (the component then gives it one final sample).
    bool UpdateAnimationState(double globalTime, Component& component);
    // One fade step; true when the fade completed and stopped the state.
    bool StepFade(bool snap, float deltaTime);
    bool UpdateFading(float deltaTime);
    // The final sample: the wrapped time at the stop and a tiny weight.
    void BeginFinalSample();
    void EndFinalSample();

    // The curve table: per bound curve the clip curve that animates it, or
    // null (its kind is the bound curve's).
    void AllocateCurveTable(int count);
    void ShareCurveTable(const AnimationState& other);
    void ReleaseCurveTable();
    void** GetCurveTable() const { return m_CurveTable; }
    // No transform filter exists: every transform mixes.
    bool ShouldMixTransform(const Transform&) const { return true; }

    uint16_t GetFlags() const { return m_Flags; }
    void AddFlags(uint16_t flags) { m_Flags |= flags; }
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    int32_t GetEventCursor() const { return m_EventCursor; }
    std::pair<float, float> GetRange() const { return m_Range; }
    AnimationClip* GetClip() const { return m_Clip; }
    const EngineString& GetName() const { return m_Name; }
    const EngineString& GetParentName() const { return m_ParentName; }
    void SetParentName(const char* name) { m_ParentName = name; }
    uint32_t GetScriptObjectHandle() const { return m_ScriptObject; }

    // The clip changed (loaded again) or, with null, went away.
    void DidModifyClip(AnimationClip* clip);

private:
    // Whether a window walked to its limit or an event handler interrupted it.
    bool FireEvents(bool forward, bool reversed, float limit, float originClipTime,
                    double originStateTime, Component& component);
    void SetEventCursorState(uint16_t state)
    {
        m_Flags = uint16_t((m_Flags & ~kEventCursorMask) | state);
    }
    uint16_t GetEventCursorState() const { return m_Flags & kEventCursorMask; }
    void UnlinkFromClip();

    uint32_t m_ScriptObject = 0;  // first: the managed handle (see WrapAnimationState)
    void** m_CurveTable = nullptr;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastGlobalTime = 0;
    int32_t m_Layer = 0;
    float m_Speed = 1;
    float m_SyncedSpeed = 1;
    float m_StopTime = 0;
    float m_AutoFadeLength = 0;
    float m_FadeTarget = 0;
    uint16_t m_Flags = 0;
    int32_t m_EventCursor = -1;
    uint32_t m_DirtyMask = 0;
    int32_t m_WrapMode = kWrapModeDefault;
    int32_t m_BlendMode = kAnimationBlendModeBlend;
    float m_FadeSpeed = 0;
    float m_WrappedTimeAtStop = 0;
    float m_SavedWeight = 0;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    AnimationClip::StateLink m_ClipLink;
    EngineString m_Name;
    EngineString m_ParentName;
};
