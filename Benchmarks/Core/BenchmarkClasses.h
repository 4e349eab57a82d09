#pragma once
// What engine initialisation does for classes, once per benchmark process.

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"

inline void EnsureClassesRegistered()
{
    static bool registered = []
    {
        RegisterAllClasses();
        InitializeAllClasses();
        CallClassInitializers();
        InitManagerContext();
        return true;
    }();
    (void)registered;
}
