/*
 * Turns the timed events of an animation clip into calls on script methods. A window walk picks
 * the events whose times lie between two playback positions, in playing order, and hands each to
 * the delivery along with the animator's state and clip infos. The delivery looks up the event's
 * name on each script component, fills the managed event record, chooses an argument by the
 * parameter's class and invokes the method. The sender and info pointers are lent to the event for
 * one component at a time, so the record has to be filled after they are set and before they are
 * cleared.
 */
#include "Runtime/Animation/Events/AnimationEventDelivery.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
ScriptingObjectPtr NewScriptingAnimationEvent(ScriptingClassPtr klass,
                                              const ScriptingAnimationEventData& data)
{
    ScriptingObjectPtr managed = ScriptingObjectNew(klass);
    // The bytes land right behind the object header, so the field order and padding of the record
    // must match the managed class. A failed allocation is handed on as a null argument.
    if (managed != nullptr)
        std::memcpy(reinterpret_cast<char*>(managed) + kScriptingObjectHeaderSize, &data,
                    sizeof data);
    return managed;
}

// The argument for the method's one parameter, by the parameter's class;
// false for a class an event cannot pass.
bool AddEventArgument(ScriptingInvocation& invocation, ScriptingClassPtr parameter,
                      const CommonScriptingClasses& common, const AnimationEvent& event,
                      const ScriptingAnimationEventData& data)
{
    // The first four classes must match exactly; only engine objects are accepted by ancestry. An
    // enum takes the integer parameter, so 3 arrives as the enum value 3, while a double matches
    // nothing and is refused.
    if (parameter == common.floatSingle)
        invocation.AddFloat(event.floatParameter);
    else if (parameter == common.int32)
        invocation.AddInt(event.intParameter);
    else if (parameter == common.systemString)
        invocation.AddString(event.data);
    else if (parameter == common.animationEvent)
        invocation.AddObject(NewScriptingAnimationEvent(common.animationEvent, data));
    else if (ScriptingClassIsSubclassOf(parameter, common.engineObject))
        invocation.AddObject(GetOrCreateScriptingObject(event.objectReferenceParameter));
    else if (ScriptingClassIsEnum(parameter))
        invocation.AddInt(event.intParameter);
    else
        return false;
    return true;
}

// The pointers belong to whoever asked for the delivery, while the event may stay in its clip much
// longer. Left set, they could be read after their targets are gone.
void ClearTransientReferences(AnimationEvent& event)
{
    event.stateSender = nullptr;
    event.stateInfo = nullptr;
    event.clipInfo = nullptr;
}
}  // namespace

ScriptingObjectPtr WrapAnimationState(AnimationState* state)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (state == nullptr || common == nullptr || common->animationState == nullptr)
        return nullptr;
    return GetOrCreateRecordScriptingObject(state, common->animationState);
}

void FillScriptingAnimationEvent(const AnimationEvent& event, ScriptingAnimationEventData& data)
{
    data.time = event.time;
    data.functionName = ScriptingStringNew(event.functionName.c_str());
    data.stringParameter = ScriptingStringNew(event.data.c_str());
    data.objectReferenceParameter = GetOrCreateScriptingObject(event.objectReferenceParameter);
    data.floatParameter = event.floatParameter;
    data.intParameter = event.intParameter;
    data.messageOptions = event.messageOptions;
    // A legacy sender wins over a clip info. The state info alone does not count: with neither of
    // the other two the source is none.
    data.source = event.stateSender != nullptr ? kAnimationEventSourceLegacy
                  : event.clipInfo != nullptr  ? kAnimationEventSourceAnimator
                                               : kAnimationEventSourceNone;
    data.stateSender = WrapAnimationState(event.stateSender);
    // Copied by value, so a script may keep the record after the event's pointers are cleared. An
    // absent info leaves the caller's bytes as they were, which is why the record must come in
    // zeroed.
    if (event.stateInfo != nullptr)
        data.stateInfo = *event.stateInfo;
    if (event.clipInfo != nullptr)
    {
        data.clipInfo = *event.clipInfo;
        // Only the copy is changed; the caller's clip info keeps the stale ID.
        if (Object::IDToPointer(data.clipInfo.m_ClipInstanceID) == nullptr)
            data.clipInfo.m_ClipInstanceID = 0;
    }
}

bool FireAnimationEvent(AnimationEvent& event, Component& component, AnimationState* stateSender,
                        movira::AnimatorStateInfo* stateInfo, movira::AnimatorClipInfo* clipInfo)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // True says that the game object was active, not that a method ran: a name that no script has
    // also ends in true.
    if (common == nullptr)
        return true;
    // A handler may add or remove components: the count is read anew.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(gameObject->GetComponentAtIndex(i));
        ScriptingObjectPtr instance = behaviour.GetInstance();
        if (instance == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour.FindInstanceMethod(event.functionName.c_str());
        if (method == nullptr)
            continue;

        // Set inside the loop because each pass that gets this far ends by clearing them.
        event.stateSender = stateSender;
        event.stateInfo = stateInfo;
        event.clipInfo = clipInfo;
        ScriptingAnimationEventData data{};
        FillScriptingAnimationEvent(event, data);

        ScriptingInvocation invocation(method);
        invocation.object = instance;
        invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
        const int32_t parameterCount = ScriptingMethodGetParameterCount(method);
        // Two or more parameters are refused without looking at their classes; none goes straight
        // to the call with no argument added.
        if (parameterCount > 1 ||
            (parameterCount == 1 &&
             !AddEventArgument(invocation,
                               ScriptingClassFromType(ScriptingMethodGetParameterType(method, 0)),
                               *common, event, data)))
        {
            ErrorStringObject(
                FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must "
                             "have either 0 or 1 parameters and the parameter can only be: "
                             "string, float, int, enum, Object and AnimationEvent.",
                             ScriptingMethodGetName(method),
                             ScriptingClassGetName(behaviour.GetClass()))
                    .c_str(),
                behaviour.GetInstanceID());
            // A refusal concerns this component alone, so the references are dropped here too and
            // the walk goes on to the next one.
            ClearTransientReferences(event);
            continue;
        }

        // The former value is kept, not assumed false: a handler may fire another event, and the
        // inner delivery must leave the outer handler still guarded.
        const bool disallowed = IsDestroyImmediateDisallowed();
        SetDestroyImmediateDisallowed(true);
        ScriptingObjectPtr result = invocation.Invoke();
        SetDestroyImmediateDisallowed(disallowed);
        // The guard is already back to its former value here, so a coroutine's first step runs
        // under the caller's setting and not the handler's.
        if (result != nullptr)
            behaviour.StartCoroutineFromResult(method, result);
        ClearTransientReferences(event);
    }
    return true;
}

void AnimationClip::FireAnimationEvents(Component& animator, movira::AnimatorStateInfo* stateInfo,
                                        movira::AnimatorClipInfo* clipInfo, bool inclusiveStart,
                                        bool reverse, float from, float to)
{
    // A window without length delivers nothing, even with an inclusive start.
    if (from == to)
        return;
    AnimationEvents& events = m_Events;
    // Fixed before the first delivery, so events that a handler appends wait for a later walk.
    const int n = static_cast<int>(events.size());
    // Event times are read anew after each delivery; an index past a list
    // that a handler shortened ends the walk.
    auto time = [&](int i) { return events[size_t(i)].time; };
    auto alive = [&](int i) { return size_t(i) < events.size(); };
    auto deliver = [&](int i)
    { FireAnimationEvent(events[size_t(i)], animator, nullptr, stateInfo, clipInfo); };
    if (!reverse && from < to)
    {
        for (int i = 0; i < n && alive(i); ++i)
        {
            // Stopping at the first later event relies on the list being in ascending time order.
            if (time(i) > to)
                break;
            if (from < time(i) || (inclusiveStart && from <= time(i)))
                deliver(i);
        }
    }
    else if (!reverse)
    {
        // The window wrapped past the clip's end: first the tail after the start, then the head
        // before the end. Both bounds are strict and the inclusive flag is not consulted.
        for (int i = 0; i < n && alive(i); ++i)
            if (time(i) > from)
                deliver(i);
        for (int i = 0; i < n && alive(i); ++i)
            if (time(i) < to)
                deliver(i);
    }
    else if (to < from)
    {
        for (int i = n - 1; i >= 0 && alive(i); --i)
        {
            const float t = time(i);
            if (to <= t && (t < from || (inclusiveStart && t <= from)))
                deliver(i);
            // The handler may have shortened the list, so the index is checked again before the
            // time is read.
            if (alive(i) && time(i) <= to)
                break;
        }
    }
    else
    {
        // Backwards through the clip's start: from 0.1 to 0.9 the events below 0.1 come first,
        // then those above 0.9, each group in descending order.
        for (int i = n - 1; i >= 0 && alive(i); --i)
            if (time(i) < from)
                deliver(i);
        for (int i = n - 1; i >= 0 && alive(i); --i)
            if (time(i) > to)
                deliver(i);
    }
}
