/*
 * Supplies the component classes that the benchmarks create by class ID, builds and destroys game
 * object hierarchies for them, and runs the engine start-up. StartEngine queues the three class
 * registrations first, and the registry pass that follows makes them known, so it has to run
 * before NewBenchmarkTransform or other creation by ID. Messages and updates end up in two
 * process-wide counters, handed out by reference and not reset here, so a caller either zeroes
 * them or takes a difference.
 */
#include "Benchmarks/Core/BenchmarkClasses.h"

#include <vector>

#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
class BenchmarkListener : public Component
{
public:
    explicit BenchmarkListener(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kBenchmarkListenerClassID; }

protected:
    ~BenchmarkListener() override = default;
};

class BenchmarkBehaviour : public Behaviour
{
public:
    explicit BenchmarkBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kBenchmarkBehaviourClassID; }
    void Update() override { ++BehaviourUpdateCount(); }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Constructed with this behaviour and stored inside it, so the node's memory ends with the
    // behaviour. AddToManager and RemoveFromManager are empty, so whoever links the node through
    // BenchmarkBehaviourUpdateNode also has to unlink it.
    BehaviourListNode updateNode{this};

protected:
    ~BenchmarkBehaviour() override = default;
};

void RegisterBenchmarkBehaviour()
{
    RegisterClassInfo(kBenchmarkBehaviourClassID, ClassID(Behaviour), "BenchmarkBehaviour",
                      sizeof(BenchmarkBehaviour),
                      &ClassRegistrationDetail::ProduceObject<BenchmarkBehaviour>, false);
}

void RegisterBenchmarkPart()
{
    RegisterClassInfo(kBenchmarkPartClassID, ClassID(Component), "BenchmarkPart",
                      sizeof(BenchmarkPart), &ClassRegistrationDetail::ProduceObject<BenchmarkPart>,
                      false);
}

// Ignores which object received the message, so the count is a total over all listeners: one
// message to each of three listeners adds 3.
void CountTransformChanged(Object*, int, MessageData&)
{
    ++TransformChangedCount();
}

void RegisterBenchmarkListener()
{
    RegisterClassInfo(kBenchmarkListenerClassID, ClassID(Component), "BenchmarkListener",
                      sizeof(BenchmarkListener),
                      &ClassRegistrationDetail::ProduceObject<BenchmarkListener>, false);
}

// Runs as a class initialiser, because the message registry has to exist before a handler can be
// added to it.
void InitializeBenchmarkListener()
{
    RegisterMessageHandler(kBenchmarkListenerClassID, kOnTransformChanged, &CountTransformChanged,
                           kMessageParameterInt);
}
}  // namespace

template <class TransferFunction>
void BenchmarkPart::Transfer(TransferFunction& transfer)
{
    // The base class data goes first. A field left out of this list would not be carried by a
    // transfer.
    Component::Transfer(transfer);
    transfer.Transfer(value, "value");
    transfer.Transfer(member, "member");
    transfer.Transfer(asset, "asset");
}

// The template body is visible only in this source file, so its instantiations have to be produced
// here.
TAVIX_IMPLEMENT_TRANSFER(BenchmarkPart);

Transform& NewBenchmarkTransform(Transform* parent)
{
    auto* gameObject = static_cast<GameObject*>(
        CreateObjectFromClassID(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    gameObject->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    gameObject->Activate();
    auto* transform = static_cast<Transform*>(
        AddComponentWithoutChecks(*gameObject, ClassID(Transform), nullptr));
    // With a null parent the transform stays a root. Otherwise its local position is kept, so the
    // world position follows from the new parent.
    if (parent != nullptr)
        transform->SetParent(parent, kLocalPositionStays);
    return *transform;
}

void DestroyBenchmarkHierarchy(Transform& root)
{
    root.GetGameObject().Deactivate(kWillDestroyGameObjectDeactivate);
    // The pointers are gathered before anything is destroyed, because the walk needs the hierarchy
    // intact.
    std::vector<GameObject*> all;
    ForEachGameObjectInHierarchy(root.GetGameObject(),
                                 [&](GameObject& each) { all.push_back(&each); });
    for (GameObject* gameObject : all)
    {
        // The index only moves forward, so this relies on the component list keeping its length
        // while its components are destroyed. The game object goes last, since the loop still
        // reads that list.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            DestroySingleObject(&gameObject->GetComponentAtIndex(i));
        DestroySingleObject(gameObject);
    }
}

BehaviourListNode& BenchmarkBehaviourUpdateNode(Behaviour& behaviour)
{
    // An unchecked cast: the argument must be a BenchmarkBehaviour, as any other behaviour has no
    // such node.
    return static_cast<BenchmarkBehaviour&>(behaviour).updateNode;
}

int64_t& BehaviourUpdateCount()
{
    static int64_t count = 0;
    return count;
}

int& TransformChangedCount()
{
    static int count = 0;
    return count;
}

namespace
{
// Once per process; the first call decides whether the modules start too.
void StartEngine(bool withModules)
{
    // The work sits in the initialiser of a local static, which the language runs once. A second
    // thread arriving meanwhile waits until it has finished.
    static const bool started = [withModules]
    {
        RegisterClass(kBenchmarkListenerClassID, &RegisterBenchmarkListener,
                      &InitializeBenchmarkListener, nullptr, nullptr);
        RegisterClass(kBenchmarkBehaviourClassID, &RegisterBenchmarkBehaviour, nullptr, nullptr,
                      nullptr);
        RegisterClass(kBenchmarkPartClassID, &RegisterBenchmarkPart, nullptr, nullptr, nullptr);
        RegisterAllClasses();
        InitializeAllClasses();
        // Has to come before CallClassInitializers, where the listener adds its handler, and
        // ResolveMessageHandlers has to come after it, or that handler would not be there to
        // resolve.
        CreateMessageHandler();
        InitManagerContext();
        if (withModules)
            InitializeEngineModules();
        CallClassInitializers();
        CallClassPostInitializers();
        ResolveMessageHandlers();
        return true;
    }();
    (void)started;
}
}  // namespace

void EnsureClassesRegistered()
{
    StartEngine(false);
}

void EnsureEngineStarted()
{
    StartEngine(true);
}
