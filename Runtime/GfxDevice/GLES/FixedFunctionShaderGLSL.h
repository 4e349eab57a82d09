#pragma once
// GLSL vertex and fragment shaders that emulate a fixed-function state key.
// The text is a format: the device finds the uniforms and attributes it
// declares by name.

#include <cstdint>

#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/Utilities/EngineString.h"

// version is the GLSL version (100, 300, 310); above 299 the text is for
// OpenGL ES 3. transformBlock puts the two transforms in the "_ffTransform"
// uniform block (the device's usesUniformBuffersForSkinning).
EngineString GenerateFixedFunctionVertexShaderGLSL(const FixedFunctionKey& key, int version,
                                                   bool transformBlock);
EngineString GenerateFixedFunctionFragmentShaderGLSL(const FixedFunctionKey& key, int version);

// The words a shading language writes combiner lines with: the constant 1
// per channel (rgba, rgb, alpha), the one-minus prefix, the stage's constant
// colour (followed by the unit number) and the primary colour.
struct CombinerLanguage
{
    const char* ones[3];
    const char* oneMinus;
    const char* constantColor;
    const char* primaryColor;
};
extern const CombinerLanguage kCombinerGLSL;

// One combiner line of unit's word on channel 0 (rgba), 1 (rgb) or 2 (alpha).
void EmitCombinerGLSL(EngineString& text, int unit, uint32_t word, int channel,
                      const CombinerLanguage& language = kCombinerGLSL);
// One argument: the source with its operand on the channel.
void EmitCombinerArgumentGLSL(EngineString& text, int unit, int channel, int operand, int source,
                              const CombinerLanguage& language = kCombinerGLSL);
