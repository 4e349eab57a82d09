#pragma once
// Animation events reaching scripts: one event delivered to the script
// components of a game object, the script-side event record, and the window
// walk through which an animator delivers the events of a clip it played
// (AnimationClip::FireAnimationEvents, defined with the delivery). Main thread
// only.

#include <cstdint>

#include "Runtime/Animation/Assets/AnimationClipRecords.h"
#include "Runtime/Animation/Controller/AnimatorInfo.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class Component;

// Who delivered an event, as the script-side record tells it.
enum AnimationEventSource : int32_t
{
    kAnimationEventSourceNone = 0,
    kAnimationEventSourceLegacy = 1,
    kAnimationEventSourceAnimator = 2,
};

// The fields of a script AnimationEvent, in order, as they follow the object
// header.
struct ScriptingAnimationEventData
{
    float time;
    ScriptingStringPtr functionName;
    ScriptingStringPtr stringParameter;
    ScriptingObjectPtr objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    int32_t messageOptions;
    int32_t source;
    ScriptingObjectPtr stateSender;
    movira::AnimatorStateInfo stateInfo;
    movira::AnimatorClipInfo clipInfo;
};

// Fills the record from the event and its transient references; the state
// and clip infos are written only when the event holds them.
void FillScriptingAnimationEvent(const AnimationEvent& event, ScriptingAnimationEventData& data);

// The legacy state's managed wrapper, made on first use and kept by the state
// (the state record begins with the wrapper's handle); null for null.
ScriptingObjectPtr WrapAnimationState(AnimationState* state);

// Delivers the event to every script component of the component's game
// object that has a method of the event's name; false, calling nothing, when
// that game object is inactive in the hierarchy.
bool FireAnimationEvent(AnimationEvent& event, Component& component, AnimationState* stateSender,
                        movira::AnimatorStateInfo* stateInfo, movira::AnimatorClipInfo* clipInfo);
