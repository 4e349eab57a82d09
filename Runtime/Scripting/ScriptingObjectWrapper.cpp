/*
 * Creates managed counterparts for engine objects and native records and links each pair in both
 * directions. For engine objects, the lookups by instance ID lead to GetOrCreateScriptingObject,
 * which returns the cached wrapper or has CreateScriptingObject allocate one and
 * ConnectScriptingObject publish it under the object-map lock. The hooks let the object model pin,
 * release and update wrappers through the script runtime. Creating an object does not run its
 * constructor; ScriptingObjectConstruct is a separate step.
 */
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cstring>

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Runtime/ObjectModel/ScriptingHooks.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"

namespace
{
ScriptingObjectPtr Managed(ScriptingObject* wrapper)
{
    return reinterpret_cast<ScriptingObjectPtr>(wrapper);
}

// What the object model calls to hold and release wrappers.
const ScriptingHooks kWrapperHooks = {
    [](ScriptingObject* wrapper) { return ScriptingGCHandleNewPinned(Managed(wrapper)); },
    [](uint32_t handle) { ScriptingGCHandleFree(handle); },
    [](ScriptingObject* wrapper, int instanceID)
    { ScriptingObjectSetInstanceID(Managed(wrapper), instanceID); },
    [](ScriptingObject* wrapper, Object* object)
    { ScriptingObjectSetEnginePtr(Managed(wrapper), object); },
};

// The first function installs the hooks, the second replaces them with an empty set under the same
// name.
InitCleanupRegistration
    s_WrapperHooks([](void*) { g_ScriptingHooks.Install("TavixScripting", kWrapperHooks); },
                   [](void*) { g_ScriptingHooks.Install("TavixScripting", {}); });
}  // namespace

ScriptingObjectPtr CreateScriptingObject(Object* object)
{
    if (object->GetClassID() == ClassID(MonoBehaviour))
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNewForClassID(object->GetClassID());
    if (managed == nullptr)
        return nullptr;
    // Another thread may have linked a wrapper since the caller looked, so the answer can differ
    // from managed, which then stays unlinked.
    return ConnectScriptingObject(managed, object);
}

ScriptingObjectPtr ConnectScriptingObject(ScriptingObjectPtr managed, Object* object)
{
    Object::LockObjectMap();
    // The caller's earlier check took no lock, so it is repeated here, where no other thread can
    // link in between.
    if (ScriptingObject* linked = object->GetCachedScriptingObject())
    {
        Object::UnlockObjectMap();
        return Managed(linked);
    }
    // Pointer and ID are filled in before the wrapper is cached, because
    // GetOrCreateScriptingObject reads the cache without the lock and could otherwise hand out a
    // half-linked wrapper.
    ScriptingObjectSetEnginePtr(managed, object);
    ScriptingObjectSetInstanceID(managed, object->GetInstanceID());
    object->SetCachedScriptingObject(reinterpret_cast<ScriptingObject*>(managed));
    Object::UnlockObjectMap();
    return managed;
}

ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateScriptingObject(InstanceIDToObject(instanceID));
}

ScriptingObjectPtr ScriptingObjectFromInstanceID(int32_t instanceID, uint32_t duringLoad)
{
    if (instanceID == 0)
        return nullptr;
    if (duringLoad == 0)
        return InstanceIDToScriptingObject(instanceID);
    // Tries the thread-safe lookup first and turns to the load-time one when that finds nothing.
    Object* object = InstanceIDToObjectThreadSafe(instanceID, kInstanceIDLookupThreadSafe);
    if (object == nullptr)
        object = InstanceIDToObjectWithMode(instanceID, kDerefDuringLoad);
    return GetOrCreateScriptingObject(object);
}

void ScriptingObjectConstruct(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectInvokeDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}

ScriptingObjectPtr GetOrCreateRecordScriptingObject(void* record, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    ScriptingGCHandle handle;
    std::memcpy(&handle, record, sizeof handle);
    if (handle != 0)
    {
        if (ScriptingObjectPtr target = ScriptingGCHandleGetTarget(handle))
            return target;
        // The handle's target is gone. The record is zeroed at once, so that a failed allocation
        // below does not leave it with a freed handle.
        ScriptingGCHandleFree(handle);
        handle = 0;
        std::memcpy(record, &handle, sizeof handle);
    }
    ScriptingObjectPtr managed = ScriptingObjectNew(klass);
    if (managed == nullptr)
        return nullptr;
    handle = ScriptingGCHandleNewPinned(managed);
    std::memcpy(record, &handle, sizeof handle);
    // Copies the record's address, not its contents, into the first field after the object header;
    // klass must declare a pointer-sized field there.
    std::memcpy(reinterpret_cast<char*>(managed) + kScriptingObjectHeaderSize, &record,
                sizeof record);
    return managed;
}

ScriptingArrayPtr CreateObjectArray(ScriptingObjectPtr const* objects, int32_t count,
                                    ScriptingClassPtr elementClass)
{
    // A negative count gives an empty array, and the loop below then does nothing.
    ScriptingArrayPtr array =
        ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), size_t(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetReference(array, i, objects[i]);
    return array;
}
