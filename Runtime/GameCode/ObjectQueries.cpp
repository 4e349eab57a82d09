/*
 * Tests for script components and gathers components over a hierarchy, matching either derived
 * classes, through the game object's own collection, or one exact class, through a walk over each
 * component container. Neither collector clears the output first.
 */
#include "Runtime/GameCode/ObjectQueries.h"

#include "Runtime/ObjectModel/Transform.h"

Object* AsMonoBehaviour(Object* object)
{
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(MonoBehaviour)))
        return nullptr;
    return object;
}

void CollectComponentsInHierarchy(GameObject& gameObject, int classID,
                                  dynamic_array<Component*>& output)
{
    gameObject.CollectComponentsInChildren(true, classID, output);
}

void CollectComponentsInHierarchyExact(GameObject& gameObject, int classID,
                                       dynamic_array<Component*>& output)
{
    ForEachGameObjectInHierarchy(gameObject,
                                 [&](GameObject& current)
                                 {
                                     // Compares the class ID stored beside the component, so a
                                     // component of a derived class does not match.
                                     for (const ComponentPair& entry :
                                          current.GetComponentContainer())
                                         if (entry.classID == classID)
                                             output.push_back(entry.component);
                                 });
}
