/*
 * Turns an instance ID into an object pointer; during a load it goes through the persistent
 * manager, or without one through the object map under its lock.
 */
#include "Runtime/ObjectTypes/PPtr.h"

#include "Runtime/Serialize/PersistentManager.h"

Object* InstanceIDToObjectWithMode(int instanceID, PPtrDerefMode mode)
{
    if (mode == kDerefDuringLoad && instanceID != 0)
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            return manager->PreallocateObjectThreaded(instanceID);
        Object::LockObjectMap();
        Object* object = Object::IDToPointer(instanceID);
        Object::UnlockObjectMap();
        return object;
    }
    return InstanceIDToObject(instanceID);
}
