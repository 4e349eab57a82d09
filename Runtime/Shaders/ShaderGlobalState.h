#pragma once
// ShaderGlobalState: the process-wide shader state: the keyword word count,
// the keywords switched on for all shaders, and the global property sheet.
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
};

ShaderGlobalState& GetShaderGlobalState();
// Null while it does not exist.
ShaderGlobalState* GetShaderGlobalStatePtr();
