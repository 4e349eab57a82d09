// The 2D physics module's start and stop: its manager is the engine's
// IPhysics2D from engine initialisation (before the class initialisers, so
// that the world finds it) to engine shutdown (after the class cleanups);
// scripts' 2D physics calls are registered before any script runs.

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DScripting.h"

namespace
{
void CreateManager()
{
    RegisterPhysics2DInternalCalls();
    if (GetIPhysics2D() == nullptr)
        SetIPhysics2D(TAVIX_NEW(Physics2DManager, kMemPhysics2D)());
}

void DestroyManager()
{
    if (IPhysics2D* manager = GetIPhysics2D())
    {
        SetIPhysics2D(nullptr);
        TAVIX_DELETE(manager, kMemPhysics2D);
    }
}

ModuleRegistration s_Physics2DModule(kModulePhysics2D, &CreateManager, &DestroyManager);
}  // namespace
