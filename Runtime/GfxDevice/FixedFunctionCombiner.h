#pragma once
// The texture combiner lines of a fixed-function fragment shader, in the words
// of a shading language: both backends' fixed-function shaders (GLSL, Metal)
// write them.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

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

// One combiner line of unit's word on channel 0 (rgba), 1 (rgb) or 2 (alpha).
void EmitCombiner(EngineString& text, int unit, uint32_t word, int channel,
                  const CombinerLanguage& language);
// One argument: the source with its operand on the channel.
void EmitCombinerArgument(EngineString& text, int unit, int channel, int operand, int source,
                          const CombinerLanguage& language);
