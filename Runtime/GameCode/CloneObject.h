#pragma once
// Instantiation: a deep copy of an object at run time. A game object or a
// component is copied with its game object, all components and all
// descendants; any other object alone. Copies get new run-time instance IDs,
// references between members of the copied group point at the copies,
// references outside it stay, and the copies are awakened in the class order
// of a scene load. Main thread.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"

class Object;
class GameObject;
class Transform;
struct Vector3f;
struct Quaternionf;

struct ClonePair
{
    int32_t source;
    int32_t copy;
};
// Sorted by source instance ID once collected.
using CloneRemapTable = dynamic_array<ClonePair>;

// The copy, named with "(Clone)" appended, all copies awakened.
Object* InstantiateObject(Object& source);
// As above, the copy's root transform placed at the world pose first.
Object* InstantiateObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation);

// The copy, neither renamed nor awakened; the table lists every pair.
Object* CloneObject(Object& source, CloneRemapTable& table);
Object* InstantiateObjectAtNoAwake(Object& source, const Vector3f& position,
                                   const Quaternionf& rotation, CloneRemapTable& table);
void AwakeAndActivateClonedObjects(const CloneRemapTable& table);
// Creates the empty copies and fills and sorts the table.
void CollectAndProduceClonedIsland(Object& source, CloneRemapTable& table);
// A new object of the source's class with a new run-time ID (caller holds the
// object-map lock).
Object* ProduceClone(Object& source);
Transform* CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform,
                                    CloneRemapTable& table);
