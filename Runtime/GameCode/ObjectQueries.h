#pragma once
// Type test for script components and the collection of components over a
// game object's whole hierarchy.

#include "Foundation/Utilities/DynamicArray.h"

class Component;
class GameObject;
class Object;

// The object when it is a script component (class derived from MonoBehaviour), else null.
Object* AsMonoBehaviour(Object* object);

// Appends every component of the game object and of all its descendants whose
// class derives from classID: depth first, each game object's components in
// list order before its children, children in sibling order. Inactive game
// objects and disabled components are included.
void CollectComponentsInHierarchy(GameObject& gameObject, int classID,
                                  dynamic_array<Component*>& output);
// The same with the exact class.
void CollectComponentsInHierarchyExact(GameObject& gameObject, int classID,
                                       dynamic_array<Component*>& output);
