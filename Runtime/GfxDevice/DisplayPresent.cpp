/*
 * Forwards frames through a constant-initialised table, ready before dynamic initialisers run.
 */
#include "Runtime/GfxDevice/DisplayPresent.h"

constinit CallTable<DisplayPresentCalls> g_DisplayPresentCalls{"DisplayPresentCalls"};

void PresentToFrontEndDisplay(const PresentedFrame& frame)
{
    if (const auto present = g_DisplayPresentCalls->present)
        present(frame);
}
