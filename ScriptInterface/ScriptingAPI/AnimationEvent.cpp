#include "ScriptInterface/ScriptingAPI/AnimationEvent.h"

#include <cstddef>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Events/AnimationEventDelivery.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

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

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AnimationState, "TavixEngine", "TavixEngine",
                                 "AnimationState", ANIMATION_STATE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AnimationEvent, "TavixEngine", "TavixEngine",
                                 "AnimationEvent", ANIMATION_EVENT_MEMBERS);
