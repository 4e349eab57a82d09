#pragma once
// TavixEngine.Animator: the component that plays a controller, as scripts
// steer it (parameters by name, layers, states, the clips playing), and the
// records it hands back: AnimatorStateInfo, AnimatorTransitionInfo and
// AnimatorClipInfo; and the base of state machine behaviours. State, tag and
// transition names are compared through their hashes (StringToHash);
// parameter and layer names go to the engine as text.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/AnimationClip.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
#define ANIMATOR_STATE_INFO_MEMBERS(X)                                                             \
    X(Field, int32_t, nameHash, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, pathHash, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, fullPathHash, kScriptingFieldPrivate)                                        \
    X(Field, float, normalizedTime, kScriptingFieldPrivate)                                        \
    X(Field, float, length, kScriptingFieldPrivate)                                                \
    X(Field, int32_t, tagHash, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, loop, kScriptingFieldPrivate)                                                \
    X(Methods, MatchesName, MatchesTag, get_fullPathHash, get_pathHash, get_nameHash,              \
      get_normalizedTime, get_length, get_tagHash, get_loop)

struct AnimatorStateInfo
{
    TAVIX_MANAGED_STRUCT(AnimatorStateInfo)

    // The full path, the name, then the path.
    bool MatchesName(System::String* name);
    bool MatchesTag(System::String* tag);
    int32_t get_fullPathHash() { return fullPathHash; }
    int32_t get_pathHash() { return pathHash; }
    int32_t get_nameHash() { return nameHash; }
    float get_normalizedTime() { return normalizedTime; }
    float get_length() { return length; }
    int32_t get_tagHash() { return tagHash; }
    bool get_loop() { return loop != 0; }

    TAVIX_MANAGED_MEMBERS(ANIMATOR_STATE_INFO_MEMBERS)
};
static_assert(sizeof(AnimatorStateInfo) == 28);

#define ANIMATOR_TRANSITION_INFO_MEMBERS(X)                                                        \
    X(Field, int32_t, fullPathHash, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, userNameHash, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, nameHash, kScriptingFieldPrivate)                                            \
    X(Field, float, normalizedTime, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, fromAnyState,                                                                \
      kScriptingFieldPrivate) /* four bytes across; any non-zero value is true */                  \
    X(Field, int32_t, transitionType, kScriptingFieldPrivate)                                      \
    X(Methods, MatchesName, MatchesUserName, get_fullPathHash, get_nameHash, get_userNameHash,     \
      get_normalizedTime, get_fromAnyState, get_entry, get_exit)

struct AnimatorTransitionInfo
{
    TAVIX_MANAGED_STRUCT(AnimatorTransitionInfo)

    // The name, then the full path.
    bool MatchesName(System::String* name);
    bool MatchesUserName(System::String* name);
    int32_t get_fullPathHash() { return fullPathHash; }
    int32_t get_nameHash() { return nameHash; }
    int32_t get_userNameHash() { return userNameHash; }
    float get_normalizedTime() { return normalizedTime; }
    bool get_fromAnyState() { return fromAnyState != 0; }
    // Bit values 2 and 4 of the transition type.
    bool get_entry() { return (transitionType & 2) != 0; }
    bool get_exit() { return (transitionType & 4) != 0; }

    TAVIX_MANAGED_MEMBERS(ANIMATOR_TRANSITION_INFO_MEMBERS)
};
static_assert(sizeof(AnimatorTransitionInfo) == 24);

#define ANIMATOR_CLIP_INFO_MEMBERS(X)                                                              \
    X(Field, int32_t, clipInstanceID, kScriptingFieldPrivate) /* 0: none */                        \
    X(Field, float, weight, kScriptingFieldPrivate)                                                \
    X(Methods, get_clip, get_weight, ClipInstanceToScriptingObject)

struct AnimatorClipInfo
{
    TAVIX_MANAGED_STRUCT(AnimatorClipInfo)

    // Null for instance ID 0, without a call.
    AnimationClip* get_clip();
    float get_weight() { return weight; }
    static AnimationClip* ClipInstanceToScriptingObject(int32_t instanceID);

    TAVIX_MANAGED_MEMBERS(ANIMATOR_CLIP_INFO_MEMBERS)
};
static_assert(sizeof(AnimatorClipInfo) == 8);

class RuntimeAnimatorController : public Object
{
    TAVIX_MANAGED_CLASS(RuntimeAnimatorController, Object)
};

#define ANIMATOR_MEMBERS(X)                                                                        \
    X(Methods, SetFloat, SetBool, SetInteger, SetTrigger, ResetTrigger, get_layerCount,            \
      GetLayerIndex, GetLayerWeight, SetLayerWeight, GetCurrentAnimatorStateInfo,                  \
      GetNextAnimatorStateInfo, GetCurrentAnimatorClipInfo, GetNextAnimatorClipInfo,               \
      get_runtimeAnimatorController, StringToHash, SetFloatString, SetBoolString,                  \
      SetIntegerString, SetTriggerString, ResetTriggerString)

class Animator : public Behaviour
{
    TAVIX_MANAGED_CLASS(Animator, Behaviour)

    void SetFloat(System::String* name, float value) { SetFloatString(name, value); }
    void SetBool(System::String* name, bool value) { SetBoolString(name, value); }
    void SetInteger(System::String* name, int32_t value) { SetIntegerString(name, value); }
    void SetTrigger(System::String* name) { SetTriggerString(name); }
    void ResetTrigger(System::String* name) { ResetTriggerString(name); }
    int32_t get_layerCount();
    int32_t GetLayerIndex(System::String* layerName);
    float GetLayerWeight(int32_t layerIndex);
    void SetLayerWeight(int32_t layerIndex, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* GetCurrentAnimatorClipInfo(int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* GetNextAnimatorClipInfo(int32_t layerIndex);
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
    void Play(System::String* stateName, int32_t layer, float normalizedTime);
    // Layer -1, normalized time -infinity.
    void Play(System::String* stateName);
    RuntimeAnimatorController* get_runtimeAnimatorController();
    static int32_t StringToHash(System::String* name);

    void SetFloatString(System::String* name, float value);
    void SetBoolString(System::String* name, bool value);
    void SetIntegerString(System::String* name, int32_t value);
    void SetTriggerString(System::String* name);
    void ResetTriggerString(System::String* name);

    TAVIX_MANAGED_MEMBERS(ANIMATOR_MEMBERS)
};

#define STATE_MACHINE_BEHAVIOUR_MEMBERS(X)                                                         \
    X(Methods, OnStateEnter, OnStateUpdate, OnStateExit, OnStateMove, OnStateIK,                   \
      OnStateMachineEnter, OnStateMachineExit)

// The base of scripts attached to a controller's states: the animator calls
// them, on the main thread, as a state is entered, updated, left, moved and
// solved on a layer, and as a nested state machine is entered and left.
class StateMachineBehaviour : public ScriptableObject
{
    TAVIX_MANAGED_CLASS(StateMachineBehaviour, ScriptableObject)

    virtual void OnStateEnter(Animator*, AnimatorStateInfo, int32_t /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t /*layerIndex*/) {}
    virtual void OnStateExit(Animator*, AnimatorStateInfo, int32_t /*layerIndex*/) {}
    virtual void OnStateMove(Animator*, AnimatorStateInfo, int32_t /*layerIndex*/) {}
    virtual void OnStateIK(Animator*, AnimatorStateInfo, int32_t /*layerIndex*/) {}
    virtual void OnStateMachineEnter(Animator*, int32_t /*stateMachinePathHash*/) {}
    virtual void OnStateMachineExit(Animator*, int32_t /*stateMachinePathHash*/) {}

    TAVIX_MANAGED_MEMBERS(STATE_MACHINE_BEHAVIOUR_MEMBERS)
};

// On a state machine behaviour's class: every animator shares the controller's
// instance instead of playing a clone of its own.
class SharedBetweenAnimatorsAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(SharedBetweenAnimatorsAttribute, System::Object)
};

namespace AnimatorInternalCalls
{
int32_t get_layerCount(Animator* self);
int32_t GetLayerIndex(Animator* self, System::String* layerName);
float GetLayerWeight(Animator* self, int32_t layer);
void SetLayerWeight(Animator* self, int32_t layer, float weight);
AnimatorStateInfo GetCurrentAnimatorStateInfo(Animator* self, int32_t layer);
AnimatorStateInfo GetNextAnimatorStateInfo(Animator* self, int32_t layer);
System::ArrayOf<AnimatorClipInfo>* GetCurrentAnimatorClipInfo(Animator* self, int32_t layer);
System::ArrayOf<AnimatorClipInfo>* GetNextAnimatorClipInfo(Animator* self, int32_t layer);
void Play(Animator* self, int32_t stateNameHash, int32_t layer, float normalizedTime);
RuntimeAnimatorController* get_runtimeAnimatorController(Animator* self);
int32_t StringToHash(System::String* name);
void SetFloatString(Animator* self, System::String* name, float value);
void SetBoolString(Animator* self, System::String* name, bool value);
void SetIntegerString(Animator* self, System::String* name, int32_t value);
void SetTriggerString(Animator* self, System::String* name);
void ResetTriggerString(Animator* self, System::String* name);
AnimationClip* ClipInstanceToScriptingObject(int32_t instanceID);
}  // namespace AnimatorInternalCalls
}  // namespace TavixEngine
