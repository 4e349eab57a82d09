#pragma once
// TavixEngine.AnimationEvent: the event record a script method named by an
// animation event receives, with who fired it; the state and clip records of
// an animator it carries (AnimatorStateInfo, AnimatorClipInfo, Animator.h); and
// TavixEngine.AnimationState, the script's handle on a legacy animation
// state. The engine fills events and makes state handles itself
// (Runtime/Animation/Events).

#include <cstdint>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
#define ANIMATION_STATE_MEMBERS(X) X(Field, void*, m_Ptr, kScriptingFieldPrivate)

// A legacy animation state as scripts hold it; the engine clears the pointer
// when the state goes.
class AnimationState : public System::Object
{
    TAVIX_MANAGED_CLASS(AnimationState, System::Object)

    TAVIX_MANAGED_MEMBERS(ANIMATION_STATE_MEMBERS)
};

#define ANIMATION_EVENT_MEMBERS(X)                                                                 \
    X(Field, float, m_Time, kScriptingFieldPrivate)                                                \
    X(Field, System::String*, m_FunctionName, kScriptingFieldPrivate)                              \
    X(Field, System::String*, m_Data, kScriptingFieldPrivate)                                      \
    X(Field, Object*, m_ObjectReferenceParameter, kScriptingFieldPrivate)                          \
    X(Field, float, m_FloatParameter, kScriptingFieldPrivate)                                      \
    X(Field, int32_t, m_IntParameter, kScriptingFieldPrivate)                                      \
    X(Field, int32_t, m_MessageOptions, kScriptingFieldPrivate)                                    \
    X(Field, int32_t, m_Source,                                                                    \
      kScriptingFieldPrivate) /* 0 none, 1 a legacy animation, 2 an animator */                    \
    X(Field, AnimationState*, m_StateSender, kScriptingFieldPrivate)                               \
    X(Field, AnimatorStateInfo, m_AnimatorStateInfo, kScriptingFieldPrivate)                       \
    X(Field, AnimatorClipInfo, m_AnimatorClipInfo, kScriptingFieldPrivate)                         \
    X(Constructor)                                                                                 \
    X(Methods, get_time, set_time, get_functionName, set_functionName, get_data, set_data,         \
      get_textParameter, set_textParameter, get_objectReferenceParameter,                          \
      set_objectReferenceParameter, get_floatParameter, set_floatParameter, get_intParameter,      \
      set_intParameter, get_messageOptions, set_messageOptions, get_firedByLegacyAnimation,        \
      get_firedByAnimator, get_firingState, get_firingStateInfo, get_firingClipInfo)

class AnimationEvent : public System::Object
{
    TAVIX_MANAGED_CLASS(AnimationEvent, System::Object)

    // Both texts empty, not null.
    void ctor();

    float get_time() { return m_Time; }
    void set_time(float value) { m_Time = value; }
    System::String* get_functionName() { return m_FunctionName; }
    void set_functionName(System::String* value) { m_FunctionName = value; }
    // data and textParameter are one field.
    System::String* get_data() { return m_Data; }
    void set_data(System::String* value) { m_Data = value; }
    System::String* get_textParameter() { return m_Data; }
    void set_textParameter(System::String* value) { m_Data = value; }
    Object* get_objectReferenceParameter() { return m_ObjectReferenceParameter; }
    void set_objectReferenceParameter(Object* value) { m_ObjectReferenceParameter = value; }
    float get_floatParameter() { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    int32_t get_intParameter() { return m_IntParameter; }
    void set_intParameter(int32_t value) { m_IntParameter = value; }
    int32_t get_messageOptions() { return m_MessageOptions; }
    void set_messageOptions(int32_t value) { m_MessageOptions = value; }
    bool get_firedByLegacyAnimation() { return m_Source == 1; }
    bool get_firedByAnimator() { return m_Source == 2; }
    // Each logs an error when the event's source does not set it, and
    // answers the field anyway.
    AnimationState* get_firingState();
    AnimatorStateInfo get_firingStateInfo();
    AnimatorClipInfo get_firingClipInfo();

    TAVIX_MANAGED_MEMBERS(ANIMATION_EVENT_MEMBERS)
};
}  // namespace TavixEngine
