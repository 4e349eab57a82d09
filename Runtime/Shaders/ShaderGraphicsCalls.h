#pragma once
// What the shaders ask of the libraries over them, which fill these in at
// start-up: a grab pass copies the current camera's picture into a render
// texture (the graphics library, Runtime/Graphics/GrabPass.cpp); instancing a
// procedural material clones it, and a new texture limit reloads the
// procedural materials' textures (Runtime/Shaders/Substance). Every
// executable with the shaders links both. An empty entry is skipped. Main
// thread only.

class Material;

struct ShaderGraphicsCalls
{
    // GrabPass::Apply: a grab pass of the texture name (-1: unnamed).
    void (*grabPass)(int grabTextureName);
    // ProceduralMaterial::Clone of a procedural material.
    Material* (*cloneProceduralMaterial)(const Material& material);
    // ProceduralMaterial::ReloadAllForTextureLimit.
    void (*reloadProceduralMaterials)(bool unload, bool reload);
};

ShaderGraphicsCalls& GetShaderGraphicsCalls();
