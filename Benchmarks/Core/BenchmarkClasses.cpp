#include "Benchmarks/Core/BenchmarkClasses.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"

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

    BehaviourListNode updateNode{this};

protected:
    ~BenchmarkBehaviour() override = default;
};

void RegisterBenchmarkBehaviour()
{
    RegisterClassInfo(kBenchmarkBehaviourClassID, ClassID(Behaviour), "BenchmarkBehaviour",
                      sizeof(BenchmarkBehaviour),
                      &ClassRegistrationDetail::ProduceObject<BenchmarkBehaviour>, false, false);
}

void CountTransformChanged(Object*, int, MessageData&)
{
    ++TransformChangedCount();
}

void RegisterBenchmarkListener()
{
    RegisterClassInfo(kBenchmarkListenerClassID, ClassID(Component), "BenchmarkListener",
                      sizeof(BenchmarkListener),
                      &ClassRegistrationDetail::ProduceObject<BenchmarkListener>, false, false);
}

void InitializeBenchmarkListener()
{
    RegisterMessageHandler(kBenchmarkListenerClassID, kOnTransformChanged, &CountTransformChanged,
                           kMessageParameterInt);
}
}  // namespace

BehaviourListNode& BenchmarkBehaviourUpdateNode(Behaviour& behaviour)
{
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

void EnsureClassesRegistered()
{
    static bool registered = []
    {
        RegisterClass(kBenchmarkListenerClassID, &RegisterBenchmarkListener,
                      &InitializeBenchmarkListener, nullptr, nullptr);
        RegisterClass(kBenchmarkBehaviourClassID, &RegisterBenchmarkBehaviour, nullptr, nullptr,
                      nullptr);
        RegisterAllClasses();
        InitializeAllClasses();
        CreateMessageHandler();
        InitManagerContext();
        CallClassInitializers();
        CallClassPostInitializers();
        ResolveMessageHandlers();
        return true;
    }();
    (void)registered;
}
