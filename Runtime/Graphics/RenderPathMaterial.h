#pragma once
// The material a deferred render path lights the scene with: made once for
// the graphics settings' shader of that path and kept in the caller's slot.

#include "Runtime/ObjectTypes/PPtr.h"

class Material;

// Leaves in cache the material for the shader (a Shader reference): nothing
// changes without a shader; a shader with fewer passes than minimumPasses in
// its active subshader is reported and the cache keeps what it held; else the
// cached material is made (hide flags 61) or switched to the shader.
void GetRenderPathMaterial(const PPtr<Object>& shader, PPtr<Material>& cache, int minimumPasses);
