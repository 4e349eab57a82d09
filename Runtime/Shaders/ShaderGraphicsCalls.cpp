/*
 * Defines both tables with constinit, so they are ready before any dynamic initialiser runs.
 */
#include "Runtime/Shaders/ShaderGraphicsCalls.h"

constinit CallTable<ShaderGraphicsCalls> g_ShaderGraphicsCalls{"ShaderGraphicsCalls"};
constinit CallTable<ProceduralMaterialCalls> g_ProceduralMaterialCalls{"ProceduralMaterialCalls"};
