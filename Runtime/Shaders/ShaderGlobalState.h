#pragma once
// ShaderGlobalState: the process-wide shader state: the keyword word count,
// the keywords switched on for all shaders, the global property sheet, and
// the scene's fog mode, which passes without a fog mode of their own use.
// Made by a runtime initialise callback ahead of the shader system's other
// ones, freed by its clean-up.

#include <cstdint>

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

struct ShaderGlobalState
{
    int32_t keywordWordCount = 0;  // written by keyword registration
    ShaderKeywordSet globalKeywords;
    Shadron::PropertySheet globalProperties;
    int32_t fogMode = 0;  // 0 off, 1 linear, 2 exp, 3 exp2 (the render settings')
};

ShaderGlobalState& GetShaderGlobalState();
// Null while it does not exist.
ShaderGlobalState* GetShaderGlobalStatePtr();
