/*
 * Resolves an instance ID by the route its mode selects, load-time or ordinary lookup.
 */
#include "Runtime/BaseClasses/PPtr.h"

#include "Runtime/BaseClasses/PersistenceHooks.h"

Object* InstanceIDToObjectWithMode(int instanceID, PPtrDerefMode mode)
{
    if (mode == kDerefDuringLoad)
        return instanceID != 0 ? FindObjectDuringLoad(instanceID) : nullptr;
    return InstanceIDToObject(instanceID);
}
