#include "Runtime/ScriptingAPI/AnimationEvent.h"

#include <cstddef>

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Events/AnimationEventDelivery.h"
#include "Runtime/ScriptingAPI/Debug.h"

namespace TavixEngine
{
// The engine writes the fields as one record right after the header.
#define TAVIX_EVENT_FIELD_AT(field, data)                                                          \
    TAVIX_ASSERT_MANAGED_OFFSET(AnimationEvent, field,                                             \
                                kScriptingObjectHeaderSize +                                       \
                                    offsetof(ScriptingAnimationEventData, data))
TAVIX_EVENT_FIELD_AT(m_Time, time)
TAVIX_EVENT_FIELD_AT(m_FunctionName, functionName)
TAVIX_EVENT_FIELD_AT(m_Data, stringParameter)
TAVIX_EVENT_FIELD_AT(m_ObjectReferenceParameter, objectReferenceParameter)
TAVIX_EVENT_FIELD_AT(m_FloatParameter, floatParameter)
TAVIX_EVENT_FIELD_AT(m_IntParameter, intParameter)
TAVIX_EVENT_FIELD_AT(m_MessageOptions, messageOptions)
TAVIX_EVENT_FIELD_AT(m_Source, source)
TAVIX_EVENT_FIELD_AT(m_StateSender, stateSender)
TAVIX_EVENT_FIELD_AT(m_AnimatorStateInfo, stateInfo)
TAVIX_EVENT_FIELD_AT(m_AnimatorClipInfo, clipInfo)
#undef TAVIX_EVENT_FIELD_AT
static_assert(sizeof(AnimationEvent) ==
              kScriptingObjectHeaderSize + sizeof(ScriptingAnimationEventData));
TAVIX_ASSERT_MANAGED_OFFSET(AnimationState, m_Ptr, kScriptingObjectHeaderSize)

namespace
{
void LogWrongSource(const char* text)
{
    Debug::LogError(System::String::New(text));
}
}  // namespace

void AnimationEvent::ctor()
{
    m_FunctionName = System::String::New("");
    m_Data = System::String::New("");
}

AnimationState* AnimationEvent::get_firingState()
{
    if (m_Source != 1)
        LogWrongSource("AnimationEvent.firingState is only set for events fired by a legacy "
                       "Animation.");
    return m_StateSender;
}

AnimatorStateInfo AnimationEvent::get_firingStateInfo()
{
    if (m_Source != 2)
        LogWrongSource("AnimationEvent.firingStateInfo is only set for events fired by an "
                       "Animator.");
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_firingClipInfo()
{
    if (m_Source != 2)
        LogWrongSource("AnimationEvent.firingClipInfo is only set for events fired by an "
                       "Animator.");
    return m_AnimatorClipInfo;
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AnimationState, "TavixEngine", "TavixEngine",
                             "AnimationState")
{
    b.Field("m_Ptr", &TavixEngine::AnimationState::m_Ptr, kScriptingFieldPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AnimationEvent, "TavixEngine", "TavixEngine",
                             "AnimationEvent")
{
    using E = TavixEngine::AnimationEvent;
    b.Field("m_Time", &E::m_Time, kScriptingFieldPrivate);
    b.Field("m_FunctionName", &E::m_FunctionName, kScriptingFieldPrivate);
    b.Field("m_Data", &E::m_Data, kScriptingFieldPrivate);
    b.Field("m_ObjectReferenceParameter", &E::m_ObjectReferenceParameter, kScriptingFieldPrivate);
    b.Field("m_FloatParameter", &E::m_FloatParameter, kScriptingFieldPrivate);
    b.Field("m_IntParameter", &E::m_IntParameter, kScriptingFieldPrivate);
    b.Field("m_MessageOptions", &E::m_MessageOptions, kScriptingFieldPrivate);
    b.Field("m_Source", &E::m_Source, kScriptingFieldPrivate);
    b.Field("m_StateSender", &E::m_StateSender, kScriptingFieldPrivate);
    b.Field("m_AnimatorStateInfo", &E::m_AnimatorStateInfo, kScriptingFieldPrivate);
    b.Field("m_AnimatorClipInfo", &E::m_AnimatorClipInfo, kScriptingFieldPrivate);
    b.Method(".ctor", &E::ctor);
    b.Method("get_time", &E::get_time);
    b.Method("set_time", &E::set_time);
    b.Method("get_functionName", &E::get_functionName);
    b.Method("set_functionName", &E::set_functionName);
    b.Method("get_data", &E::get_data);
    b.Method("set_data", &E::set_data);
    b.Method("get_textParameter", &E::get_textParameter);
    b.Method("set_textParameter", &E::set_textParameter);
    b.Method("get_objectReferenceParameter", &E::get_objectReferenceParameter);
    b.Method("set_objectReferenceParameter", &E::set_objectReferenceParameter);
    b.Method("get_floatParameter", &E::get_floatParameter);
    b.Method("set_floatParameter", &E::set_floatParameter);
    b.Method("get_intParameter", &E::get_intParameter);
    b.Method("set_intParameter", &E::set_intParameter);
    b.Method("get_messageOptions", &E::get_messageOptions);
    b.Method("set_messageOptions", &E::set_messageOptions);
    b.Method("get_firedByLegacyAnimation", &E::get_firedByLegacyAnimation);
    b.Method("get_firedByAnimator", &E::get_firedByAnimator);
    b.Method("get_firingState", &E::get_firingState);
    b.Method("get_firingStateInfo", &E::get_firingStateInfo);
    b.Method("get_firingClipInfo", &E::get_firingClipInfo);
}
