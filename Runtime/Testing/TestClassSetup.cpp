#include "Runtime/Testing/TestClassSetup.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Utilities/DynamicArray.h"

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
    const std::vector<int> ids = LiveObjectIDsForTests(ClassID(Object));
    // Game objects first, with their components; then the other objects but
    // components. Each object is looked up again when its turn comes.
    for (bool gameObjects : {true, false})
        for (int id : ids)
        {
            Object* object = Object::IDToPointer(id);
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
    DestroyObjectsTheEngineMadeForItself();
    CallClassCleanupsAndFreeRegistry();
}

ObjectsSinceForTests::ObjectsSinceForTests(int classID)
    : m_ClassID(classID), m_Before(LiveObjectIDsForTests(classID))
{
}

void ObjectsSinceForTests::Destroy() const
{
    for (int id : LiveObjectIDsForTests(m_ClassID))
        if (std::find(m_Before.begin(), m_Before.end(), id) == m_Before.end())
            DestroySingleObject(Object::IDToPointer(id));
}
