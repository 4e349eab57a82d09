#pragma once
// What engine initialisation does for classes, once per benchmark process:
// classes registered and initialised, the message registry created, the
// managers' classes found and the message handlers resolved. Benchmark classes
// register before that.

#include <cstdint>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/Testing/TestClassIDs.h"

void EnsureClassesRegistered();
// The same with the linked modules' initialisation between the manager context
// and the class initialisers, in the player's order. A process calls one of
// the two: whichever comes first is the start-up it keeps.
void EnsureEngineStarted();

// A component that counts the "OnTransformChanged" messages it receives
// (kBenchmarkListenerClassID).
int& TransformChangedCount();

// A behaviour whose Update counts its calls; it joins no list by itself
// (kBenchmarkBehaviourClassID).
class Behaviour;
struct BehaviourListNode;
BehaviourListNode& BenchmarkBehaviourUpdateNode(Behaviour& behaviour);
int64_t& BehaviourUpdateCount();

// A component with a stored value, a reference to another member of its
// hierarchy and one to an object outside it.
class BenchmarkPart : public Component
{
public:
    explicit BenchmarkPart(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kBenchmarkPartClassID; }
    TAVIX_DECLARE_TRANSFER()

    float value = 0.0f;
    Component* member = nullptr;
    Object* asset = nullptr;

protected:
    ~BenchmarkPart() override = default;
};

class Transform;
// An active game object with a transform, as code creates one, under the parent.
Transform& NewBenchmarkTransform(Transform* parent);
// Destroys the hierarchy with its components, after deactivating it.
void DestroyBenchmarkHierarchy(Transform& root);
