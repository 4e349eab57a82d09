/*
 * Brings up the async read service before the persistent manager and, on destruction, clears out
 * objects with positive instance IDs before the manager goes.
 */
#include "Runtime/Testing/TestPersistentManager.h"

#include "Foundation/Files/AsyncReadManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/PersistentManager.h"

TestPersistentManager::TestPersistentManager()
{
    CreateAsyncReadManager();
    CreatePersistentManager();
}

TestPersistentManager::~TestPersistentManager()
{
    // File objects have positive instance IDs.
    dynamic_array<int> ids(kMemTempAlloc);
    // IDs are gathered first, so no object is destroyed during the enumeration.
    Object::FindAllDerivedObjectIDs(ClassID(Object), &ids, false);
    for (int instanceID : ids)
        if (instanceID > 0)
            DestroySingleObject(Object::IDToPointer(instanceID));
    DestroyPersistentManager();
}
