#include "Benchmarks/Core/BenchmarkClasses.h"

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
