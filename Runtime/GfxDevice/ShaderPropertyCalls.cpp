/*
 * Defines the all-entries-required table as constant-initialised, so start-up code can install
 * into it.
 */
#include "Runtime/GfxDevice/ShaderPropertyCalls.h"

constinit CallTable<ShaderPropertyCalls> g_ShaderPropertyCalls{"ShaderPropertyCalls",
                                                               CallTableEntries::kAllRequired};
