// Serialization's calls into the object model (ObjectModelCalls.h),
// installed at start-up.

#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/ObjectModelCalls.h"

namespace
{
// The queue lives only for this call: fill adds the loaded objects, then they are awakened by
// instance ID, so fill must not keep the reference.
void AwakeLoadedObjects(void (*fill)(LoadedObjectQueue& queue, void* userData), void* userData)
{
    AwakeFromLoadQueue awake(kMemTempAlloc);
    fill(awake, userData);
    awake.AwakeByInstanceID(kDidLoadFromDisk);
}

// Initializing this constant runs the installation; the comma operator then yields true as its
// value. The functions are matched by position, so their order matters.
[[maybe_unused]] const bool s_ObjectModelCallsInstalled =
    (g_ObjectModelCalls.Install(
         "TavixObjectModel",
         {&Object::FindClassInfo, &IsDerivedFromClassID, &Object::LockObjectMap,
          &Object::UnlockObjectMap, &Object::IDToPointer, &Object::SetClassIDAndRegister,
          &ClearLoadedInstanceIDs, &Object::SkipReservedRuntimeIDs, &CreateObjectFromClassID,
          &Object::DeleteObjectInternal, &InstanceIDToObject, &AwakeFromLoadQueue::AwakeObject,
          &AwakeLoadedObjects}),
     true);
}  // namespace
