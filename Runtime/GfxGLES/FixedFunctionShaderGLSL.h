#pragma once
// GLSL vertex and fragment shaders that emulate a fixed-function state key.
// The text is a format: the device finds the uniforms and attributes it
// declares by name.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/FixedFunctionCombiner.h"
#include "Runtime/GfxDevice/FixedFunctionKey.h"

// version is the GLSL version (100, 300, 310); above 299 the text is for
// OpenGL ES 3. transformBlock puts the two transforms in the "_ffTransform"
// uniform block (the device's usesUniformBuffersForSkinning).
EngineString GenerateFixedFunctionVertexShaderGLSL(const FixedFunctionKey& key, int version,
                                                   bool transformBlock);
EngineString GenerateFixedFunctionFragmentShaderGLSL(const FixedFunctionKey& key, int version);

// The GLSL words of the combiner lines (FixedFunctionCombiner.h).
extern const CombinerLanguage kCombinerGLSL;
