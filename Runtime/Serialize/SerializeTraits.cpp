/*
 * Looks up the object of an instance ID, in the thread-safe mode when kResolveDuringLoad is set.
 */
#include "Runtime/Serialize/SerializeTraits.h"

#include "Runtime/Serialize/TransferOptions.h"

Object* ResolveReferencedObject(int instanceID, uint32_t options)
{
    int flags = (options & kResolveDuringLoad) != 0 ? kInstanceIDLookupThreadSafe : 0;
    return InstanceIDToObjectThreadSafe(instanceID, flags);
}
