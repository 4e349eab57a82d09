#pragma once
// Metal Shading Language sources that emulate a fixed-function state key: a
// vertex function "ffpMtlVProgMain" and a fragment function
// "ffpMtlFShaderMain", each reading one constant buffer at buffer index 0,
// and the parameter sets that describe those buffers (filled from the
// device's built-in values).

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/FixedFunctionKey.h"

class GpuProgramParameters;

EngineString GenerateFixedFunctionSourceMetal(const FixedFunctionKey& key);
EngineString GenerateFixedFunctionVertexSourceMetal(const FixedFunctionKey& key);
EngineString GenerateFixedFunctionFragmentSourceMetal(const FixedFunctionKey& key);

// The layouts of "ffpMtlVProgUniform" (912 bytes) and "ffpMtlFShaderUniform"
// (80 bytes), each set's one constant buffer at bind index 0.
void BuildFixedFunctionParametersMetal(GpuProgramParameters& vertex,
                                       GpuProgramParameters& fragment);
