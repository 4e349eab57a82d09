#pragma once
// What scripts do to engine objects as a whole: destroy them (now or later),
// create script objects (ScriptableObject instances, which are script
// components without a game object), find every object of a managed type, send
// a named message to the scripts of a game object, and find methods by name.
// Main thread only.

#include <cstdint>

#include "Runtime/ObjectTypes/ScriptingTypes.h"

class Behaviour;
class GameObject;
class Object;

// Disables at once (so OnDisable runs within the call) a behaviour, or the
// behaviours of a game object and of its direct children, when the delay is 0
// or less; the destruction itself always runs later from the delayed-call
// manager. An ID that names no object does nothing.
void Destroy(int32_t instanceID, float delay);
// Destroys now with the component-removal checks; the flag is not used.
void DestroyImmediate(Object* object, bool allowDestroyingAssets);
// Deletes the object at once under the object-map lock; null does nothing.
void UnloadAssetObject(Object* object);
void DisableBehavioursOfGameObject(GameObject& gameObject);
// The object when its class derives from Behaviour, else null.
Behaviour* BehaviourFromInstanceID(int32_t instanceID);

// The managed object of a new script object of the named script, the type, or
// (run by the managed constructor) the object being constructed; null and an
// error when the script is missing, no script object class or not compiled.
ScriptingObjectPtr CreateScriptableObject(const char* className);
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingSystemTypeObjectPtr type);
void CreateScriptableObjectForManaged(ScriptingObjectPtr managed);

// Every loaded object of the type in ascending instance ID, as an array of the
// type. Mode 1 (scripts) leaves out assets and what is not active; objects
// hidden with hide flag 4 only mode 2 keeps.
ScriptingObjectPtr FindObjectsOfType(ScriptingSystemTypeObjectPtr type, int32_t mode);

// Calls the method of that name on each script component of the active game
// object, in component order; whether some script had it. Stops once a receiver
// destroyed the game object.
bool SendMessageToScripts(GameObject& gameObject, const char* methodName,
                          ScriptingObjectPtr argument);

// The first method of that name (any parameter count) of the class found by
// assembly, namespace and name; null when either is missing.
ScriptingMethodPtr FindManagedMethod(const char* assembly, const char* nameSpace,
                                     const char* className, const char* methodName);
// By name in the class, then its bases unless flag 8 (kScriptingFindNoBaseClasses).
ScriptingMethodPtr FindMethodByName(ScriptingClassPtr klass, const char* methodName, int32_t flags);
