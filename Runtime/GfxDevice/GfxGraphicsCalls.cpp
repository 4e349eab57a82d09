/*
 * Defines the call table, constant-initialised so that start-up code can fill it.
 */
#include "Runtime/GfxDevice/GfxGraphicsCalls.h"

constinit CallTable<GfxGraphicsCalls> g_GfxGraphicsCalls{"GfxGraphicsCalls"};
