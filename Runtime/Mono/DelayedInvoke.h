#pragma once
// Script methods called by name after a delay, once or repeatedly, kept as
// calls of the delayed-call manager on behalf of the script component: they
// die with it and cost nothing while they wait. Main thread only.

#include "Runtime/ObjectTypes/ScriptingTypes.h"

class MonoBehaviour;
class Object;

// Schedules the method: after delay seconds, then every repeatRate seconds
// (0: once). A repeat rate that is neither 0 nor above 0.00001 raises
// TavixEngine.TavixException into the calling script and schedules nothing.
void Invoke(MonoBehaviour* behaviour, ScriptingStringPtr methodName, float delay, float repeatRate);
// Removes the component's pending invokes of that name, or all of them.
void CancelInvoke(MonoBehaviour* behaviour, ScriptingStringPtr methodName);
void CancelInvoke(MonoBehaviour* behaviour);

// The delayed-call callback: the parameterless method of that name (bases
// searched) when the component has a managed instance; an unknown name does
// nothing.
void InvokeDelayedCallback(Object* behaviour, void* methodName);
// Byte-for-byte equality of two zero-terminated names.
bool InvokeNameMatches(void* nameA, void* nameB);
