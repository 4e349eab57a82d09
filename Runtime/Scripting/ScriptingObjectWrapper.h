#pragma once
// The managed wrappers of engine objects. Every engine object that a script
// touches has one wrapper, made on demand and linked both ways: the engine
// object holds it through a pinned GC handle, the wrapper carries the engine
// object's instance ID and pointer. Any thread attached to the script runtime
// may ask; the first link wins and repeated queries take no lock.

#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

// Makes the wrapper of an object that has none (GetOrCreateScriptingObject).
ScriptingObjectPtr CreateScriptingObject(Object* object);

// The object's wrapper, made when it has none; null for null, for a script
// component (its managed object comes only with its script instance), and for
// a class without a managed class in its base chain.
inline ScriptingObjectPtr GetOrCreateScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObject* wrapper = object->GetCachedScriptingObject())
        return reinterpret_cast<ScriptingObjectPtr>(wrapper);
    return CreateScriptingObject(object);
}
// Links the managed object to the engine object under the object-map lock,
// unless another wrapper was linked meanwhile; answers the linked wrapper.
ScriptingObjectPtr ConnectScriptingObject(ScriptingObjectPtr managed, Object* object);
// The wrapper of the object under the ID, loading the object when needed;
// null for 0 and for IDs that name no object.
ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID);
// As InstanceIDToScriptingObject; when the transfer options passed as
// duringLoad are non-zero (a load in progress on this thread), the object is
// found among the load's objects as well, under the object-map lock.
ScriptingObjectPtr ScriptingObjectFromInstanceID(int32_t instanceID, uint32_t duringLoad);
// Runs the class's parameterless constructor on the object; an exception is
// logged (instance ID 0). Null does nothing.
void ScriptingObjectConstruct(ScriptingObjectPtr object);

// A native record that is not an engine object but has a managed counterpart:
// its first field is a 32-bit GC handle of that object (0: none), and the
// managed object's first field holds the record's address.
ScriptingObjectPtr GetOrCreateRecordScriptingObject(void* record, ScriptingClassPtr klass);

// A managed array of the element class holding the objects in order.
ScriptingArrayPtr CreateObjectArray(ScriptingObjectPtr const* objects, int32_t count,
                                    ScriptingClassPtr elementClass);
