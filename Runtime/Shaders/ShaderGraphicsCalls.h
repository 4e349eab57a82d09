#pragma once
// What the shaders ask of the libraries over them, one table per installer,
// each installed at start-up: a grab pass copies the current camera's picture
// into a render texture (the graphics library, TavixGraphics,
// Runtime/Graphics/GrabPass.cpp); instancing a procedural material clones it,
// and a new texture limit reloads the procedural materials' textures
// (TavixSubstance, Runtime/Substance). Every executable with the
// shaders links both. An empty entry is skipped. Main thread only.

#include "Foundation/CallTable/CallTable.h"

class Material;

struct ShaderGraphicsCalls
{
    // GrabPass::Apply: a grab pass of the texture name (-1: unnamed).
    void (*grabPass)(int grabTextureName);
};

struct ProceduralMaterialCalls
{
    // ProceduralMaterial::Clone of a procedural material.
    Material* (*cloneProceduralMaterial)(const Material& material);
    // ProceduralMaterial::ReloadAllForTextureLimit.
    void (*reloadProceduralMaterials)(bool unload, bool reload);
};

extern constinit CallTable<ShaderGraphicsCalls> g_ShaderGraphicsCalls;
extern constinit CallTable<ProceduralMaterialCalls> g_ProceduralMaterialCalls;
