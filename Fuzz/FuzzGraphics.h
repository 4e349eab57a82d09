#pragma once
// Graphics targets start the classes with a null graphics device current,
// kept for the whole run as the classes are.

#include "Fuzz/FuzzBlocks.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

inline void FuzzStartClassesOnNullDevice()
{
    static bool done = []
    {
        FuzzStartClasses();
        SetGfxDevice(new NullGfxDevice());
        return true;
    }();
    (void)done;
}
