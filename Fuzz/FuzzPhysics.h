#pragma once
// Once per process: the classes, the message handler and a physics manager in
// its slot, for the targets that play 3D physics.

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Fuzz/FuzzBlocks.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"

// The physics scene that the class initialisers made (its vehicle buffers
// among it) is released at the runtime's clean-up, as the player's class
// clean-up releases it.
inline bool g_FuzzPhysicsStarted = false;
inline const InitCleanupRegistration s_FuzzPhysicsCleanup(
    nullptr,
    [](void*)
    {
        if (g_FuzzPhysicsStarted)
            PhysicsManager::CleanupClass();
    },
    1000);

// FuzzStartClasses for a target with the physics module: the clean-up above
// then runs.
inline void FuzzStartPhysicsClasses()
{
    FuzzStartClasses();
    g_FuzzPhysicsStarted = true;
}

inline void FuzzStartPhysics()
{
    static const bool s_Ready = []
    {
        FuzzStartPhysicsClasses();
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

// A component read from outside data and checked: true when it names no game
// object, and otherwise destroyed (a copy would name the same one).
inline bool FuzzNamesNoGameObject(Component& component)
{
    if (component.GetGameObjectPtr() == nullptr)
        return true;
    DestroyObjectImmediate(&component);
    return false;
}

// A component of type T read from the data by the reader (3: with its stored
// type tree), round-tripped and checked; null when it names a game object.
template <class T>
T* FuzzReadComponent(int reader, const uint8_t* data, size_t size)
{
    T* object = FuzzNewObject<T>();
    if (reader == 3)
        FuzzReadObjectWithStoredTree(data, size, *object);
    else
        FuzzReadObject(reader, data, size, *object, &FuzzNewObject<T>);
    if (!FuzzNamesNoGameObject(*object))
        return nullptr;
    FuzzCheckRoundTrip(*object);
    object->CheckConsistency();
    return object;
}

// The component joins a new active game object with the components (the
// first of them "Transform"), loads there, takes the fixed steps and leaves
// with it.
inline void FuzzPlayOnHost(Component& component, const char* const* components, int count,
                           int steps)
{
    GameObject& host = CreateGameObjectWithHideFlags("Host", true, 0, components, count);
    host.AttachComponentAndNotify(component);
    component.OnAfterLoad(kDidLoadFromDisk);
    for (int i = 0; i < steps; ++i)
        GetPhysicsManager().SimulateFixedStep(0.02f);
    DestroyObjectImmediate(&host);
}
