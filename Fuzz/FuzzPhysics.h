#pragma once
// Once per process: the classes, the message handler and a physics manager in
// its slot, for the targets that play 3D physics.

#include "Fuzz/FuzzBlocks.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/PhysicsManager.h"

inline void FuzzStartPhysics()
{
    static const bool s_Ready = []
    {
        FuzzStartClasses();
        CreateMessageHandler();
        ResolveMessageHandlers();
        PhysicsManager* manager = FuzzNewObject<PhysicsManager>();
        manager->Reset();
        SetManagerInContext(kPhysicsManagerSlot, manager);
        manager->OnAfterLoad(kDefaultAwakeFromLoad);
        return true;
    }();
    (void)s_Ready;
}
