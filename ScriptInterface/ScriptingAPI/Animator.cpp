#include "ScriptInterface/ScriptingAPI/Animator.h"

#include <cstring>
#include <limits>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
namespace
{
int32_t Hash(System::String* name)
{
    return int32_t(AnimatorStringToHash(name != nullptr ? name->ToUTF8().c_str() : nullptr));
}
}  // namespace

bool AnimatorStateInfo::MatchesName(System::String* name)
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == fullPathHash || hash == nameHash || hash == pathHash;
}

bool AnimatorStateInfo::MatchesTag(System::String* tag)
{
    return Animator::StringToHash(tag) == tagHash;
}

bool AnimatorTransitionInfo::MatchesName(System::String* name)
{
    return Animator::StringToHash(name) == nameHash || Animator::StringToHash(name) == fullPathHash;
}

bool AnimatorTransitionInfo::MatchesUserName(System::String* name)
{
    return Animator::StringToHash(name) == userNameHash;
}

AnimationClip* AnimatorClipInfo::get_clip()
{
    return clipInstanceID != 0 ? ClipInstanceToScriptingObject(clipInstanceID) : nullptr;
}

AnimationClip* AnimatorClipInfo::ClipInstanceToScriptingObject(int32_t instanceID)
{
    return InternalCall(AnimatorClipInfo_ClipInstanceToScriptingObject)(instanceID);
}

int32_t Animator::get_layerCount()
{
    return InternalCall(Animator_get_layerCount)(this);
}

int32_t Animator::GetLayerIndex(System::String* layerName)
{
    return InternalCall(Animator_GetLayerIndex)(this, layerName);
}

float Animator::GetLayerWeight(int32_t layerIndex)
{
    return InternalCall(Animator_GetLayerWeight)(this, layerIndex);
}

void Animator::SetLayerWeight(int32_t layerIndex, float weight)
{
    InternalCall(Animator_SetLayerWeight)(this, layerIndex, weight);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    return InternalCall(Animator_GetCurrentAnimatorStateInfo)(this, layerIndex);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layerIndex)
{
    return InternalCall(Animator_GetNextAnimatorStateInfo)(this, layerIndex);
}

System::ArrayOf<AnimatorClipInfo>* Animator::GetCurrentAnimatorClipInfo(int32_t layerIndex)
{
    return InternalCall(Animator_GetCurrentAnimatorClipInfo)(this, layerIndex);
}

System::ArrayOf<AnimatorClipInfo>* Animator::GetNextAnimatorClipInfo(int32_t layerIndex)
{
    return InternalCall(Animator_GetNextAnimatorClipInfo)(this, layerIndex);
}

void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    InternalCall(Animator_Play)(this, stateNameHash, layer, normalizedTime);
}

void Animator::Play(System::String* stateName, int32_t layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(System::String* stateName)
{
    Play(stateName, -1, -std::numeric_limits<float>::infinity());
}

RuntimeAnimatorController* Animator::get_runtimeAnimatorController()
{
    return InternalCall(Animator_get_runtimeAnimatorController)(this);
}

int32_t Animator::StringToHash(System::String* name)
{
    return InternalCall(Animator_StringToHash)(name);
}

void Animator::SetFloatString(System::String* name, float value)
{
    InternalCall(Animator_SetFloatString)(this, name, value);
}

void Animator::SetBoolString(System::String* name, bool value)
{
    InternalCall(Animator_SetBoolString)(this, name, value);
}

void Animator::SetIntegerString(System::String* name, int32_t value)
{
    InternalCall(Animator_SetIntegerString)(this, name, value);
}

void Animator::SetTriggerString(System::String* name)
{
    InternalCall(Animator_SetTriggerString)(this, name);
}

void Animator::ResetTriggerString(System::String* name)
{
    InternalCall(Animator_ResetTriggerString)(this, name);
}

namespace AnimatorInternalCalls
{
namespace
{
::Animator& Self(Animator* self)
{
    return EngineSelf<::Animator>(self);
}

// Only a missing parameter has a message; the other refusals are silent.
void Report(::Animator& animator, AnimatorSetStatus status, System::String* name)
{
    if (status == kSetParameterMissing)
        WarningStringObject(
            FormatString("Parameter '%s' does not exist.", name->ToUTF8().c_str()).c_str(),
            animator.GetInstanceID());
}

template <class Set>
void SetByName(Animator* self, System::String* name, Set&& set)
{
    ::Animator& animator = Self(self);
    const AnimatorSetStatus status = set(animator, uint32_t(Hash(name)));
    if (status != kSetDone && name != nullptr)
        Report(animator, status, name);
}

AnimatorStateInfo StateInfo(Animator* self, int32_t layer, int which)
{
    movira::AnimatorStateInfo info;
    Self(self).GetAnimatorStateInfo(layer, which, info);
    AnimatorStateInfo out;
    static_assert(sizeof(out) == sizeof(info));
    std::memcpy(&out, &info, sizeof(out));
    return out;
}

System::ArrayOf<AnimatorClipInfo>* ClipInfos(Animator* self, int32_t layer, bool current)
{
    ::Animator& animator = Self(self);
    dynamic_array<movira::AnimatorClipInfo> infos(kMemTempAlloc);
    animator.GetAnimatorClipInfo(layer, current, infos);
    auto* array = System::ArrayOf<AnimatorClipInfo>::New(int32_t(infos.size()));
    for (size_t i = 0; i < infos.size(); ++i)
    {
        const int32_t id = infos[i].m_ClipInstanceID;
        (*array)[int32_t(i)].clipInstanceID = id != 0 && IsObjectAvailable(id) ? id : 0;
        (*array)[int32_t(i)].weight = infos[i].m_Weight;
    }
    return array;
}
}  // namespace

int32_t get_layerCount(Animator* self)
{
    return Self(self).GetLayerCount();
}

int32_t GetLayerIndex(Animator* self, System::String* layerName)
{
    ::Animator& animator = Self(self);
    return animator.GetLayerIndex(layerName != nullptr ? layerName->ToUTF8().c_str() : nullptr);
}

float GetLayerWeight(Animator* self, int32_t layer)
{
    return Self(self).GetLayerWeight(layer);
}

void SetLayerWeight(Animator* self, int32_t layer, float weight)
{
    Self(self).SetLayerWeight(layer, weight);
}

AnimatorStateInfo GetCurrentAnimatorStateInfo(Animator* self, int32_t layer)
{
    return StateInfo(self, layer, 0);
}

AnimatorStateInfo GetNextAnimatorStateInfo(Animator* self, int32_t layer)
{
    return StateInfo(self, layer, 1);
}

System::ArrayOf<AnimatorClipInfo>* GetCurrentAnimatorClipInfo(Animator* self, int32_t layer)
{
    return ClipInfos(self, layer, true);
}

System::ArrayOf<AnimatorClipInfo>* GetNextAnimatorClipInfo(Animator* self, int32_t layer)
{
    return ClipInfos(self, layer, false);
}

void Play(Animator* self, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    Self(self).Play(uint32_t(stateNameHash), layer, normalizedTime);
}

RuntimeAnimatorController* get_runtimeAnimatorController(Animator* self)
{
    ::RuntimeAnimatorController* controller = Self(self).GetRuntimeAnimatorController();
    return ManagedOf<RuntimeAnimatorController>(controller);
}

int32_t StringToHash(System::String* name)
{
    return Hash(name);
}

void SetFloatString(Animator* self, System::String* name, float value)
{
    SetByName(self, name, [&](::Animator& a, uint32_t id) { return a.SetFloat(id, value); });
}

void SetBoolString(Animator* self, System::String* name, bool value)
{
    SetByName(self, name, [&](::Animator& a, uint32_t id) { return a.SetBool(id, value); });
}

void SetIntegerString(Animator* self, System::String* name, int32_t value)
{
    SetByName(self, name, [&](::Animator& a, uint32_t id) { return a.SetInteger(id, value); });
}

void SetTriggerString(Animator* self, System::String* name)
{
    SetByName(self, name, [](::Animator& a, uint32_t id) { return a.SetTrigger(id); });
}

void ResetTriggerString(Animator* self, System::String* name)
{
    SetByName(self, name, [](::Animator& a, uint32_t id) { return a.ResetTrigger(id); });
}

AnimationClip* ClipInstanceToScriptingObject(int32_t instanceID)
{
    return ManagedOf<AnimationClip>(PPtr<::AnimationClip>(instanceID));
}
}  // namespace AnimatorInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AnimatorStateInfo, "TavixEngine", "TavixEngine",
                                 "AnimatorStateInfo", ANIMATOR_STATE_INFO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AnimatorTransitionInfo, "TavixEngine", "TavixEngine",
                                 "AnimatorTransitionInfo", ANIMATOR_TRANSITION_INFO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AnimatorClipInfo, "TavixEngine", "TavixEngine",
                                 "AnimatorClipInfo", ANIMATOR_CLIP_INFO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RuntimeAnimatorController, "TavixEngine",
                                 "TavixEngine", "RuntimeAnimatorController", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Animator, "TavixEngine", "TavixEngine", "Animator",
                                 ANIMATOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::StateMachineBehaviour, "TavixEngine", "TavixEngine",
                                 "StateMachineBehaviour", STATE_MACHINE_BEHAVIOUR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SharedBetweenAnimatorsAttribute, "TavixEngine",
                                 "TavixEngine", "SharedBetweenAnimatorsAttribute",
                                 TAVIX_NO_MEMBERS);
