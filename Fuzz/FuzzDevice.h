#pragma once
// Targets that draw or upload: every class started and a null graphics device
// current, once per process.

#include "Fuzz/FuzzBlocks.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

inline void FuzzStartClassesWithNullDevice()
{
    static const bool s_Started = []
    {
        FuzzStartClasses();
        // Kept for the whole run, as the classes are.
        SetGfxDevice(new NullGfxDevice());
        return true;
    }();
    (void)s_Started;
}
