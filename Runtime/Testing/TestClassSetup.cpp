/*
 * Brings the class system up and down around a test run and finds live objects by class. The ID
 * listing serves both the shutdown sweep and the before-and-after comparison that destroys what a
 * test left behind.
 */
#include "Runtime/Testing/TestClassSetup.h"

#include <algorithm>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectTypes/HideFlags.h"

void InitializeClassesForTests()
{
    RegisterAllClasses();
    InitializeAllClasses();
    CreateMessageHandler();
    InitManagerContext();
    CallClassInitializers();
    CallClassPostInitializers();
    ResolveMessageHandlers();
}

namespace
{
void DestroyObjectsTheEngineMadeForItself()
{
    // The IDs are a snapshot: destroying a game object takes its components along, so a listed ID
    // may no longer resolve, and a kept pointer would dangle.
    const std::vector<int> ids = LiveObjectIDsForTests(ClassID(Object));
    // Game objects first, with their components; then the other objects but
    // components. Each object is looked up again when its turn comes.
    for (bool gameObjects : {true, false})
        for (int id : ids)
        {
            Object* object = Object::IDToPointer(id);
            // Every bit of the combined flag must be set; an object with only some of them is
            // kept.
            if (object == nullptr ||
                (object->GetHideFlags() & kHideFlagHideAndDontSave) != kHideFlagHideAndDontSave)
                continue;
            const int classID = object->GetClassID();
            if (gameObjects && classID == ClassID(GameObject))
                DestroyObjectImmediate(object);
            else if (!gameObjects && !IsDerivedFromClassID(classID, ClassID(Component)) &&
                     !IsDerivedFromClassID(classID, ClassID(GameManager)) &&
                     classID != ClassID(GameObject))
                DestroySingleObject(object);
        }
}
}  // namespace

std::vector<int> LiveObjectIDsForTests(int classID)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindAllDerivedObjectIDs(classID, &ids, false);
    return std::vector<int>(ids.begin(), ids.end());
}

void CleanupClassesForTests()
{
    // Must come first, since the sweep still needs the registry for its class queries.
    DestroyObjectsTheEngineMadeForItself();
    CallClassCleanupsAndFreeRegistry();
}

ObjectsSinceForTests::ObjectsSinceForTests(int classID)
    : m_ClassID(classID), m_Before(LiveObjectIDsForTests(classID))
{
}

void ObjectsSinceForTests::Destroy() const
{
    // With 10 and 12 alive at construction and 10, 12 and 15 now, only 15 is destroyed.
    for (int id : LiveObjectIDsForTests(m_ClassID))
        if (std::find(m_Before.begin(), m_Before.end(), id) == m_Before.end())
            DestroySingleObject(Object::IDToPointer(id));
}
