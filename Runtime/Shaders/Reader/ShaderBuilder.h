#pragma once
// Turns a parse tree into a runtime shader: shader-wide data and the default
// property sheet, then every subshader and pass. UsePass copies (shares) passes
// of other loaded shaders; a fallback shader's subshaders are appended; a
// Deferred pass is dropped on a device without deferred shading.

#include <cstddef>

#include "Runtime/Shaders/Shader.h"

namespace Shadron
{
class Pass;
class RuntimeShader;
class ShaderErrors;
class SubShader;
class ParserBasePass;
class ParserGrabPass;
class ParserPass;
struct ParserShader;
struct ParserSubShader;

// Parses and builds. Null when the text is no shader, has errors, or no
// subshader can run (then a warning unless the fallback is off). outTree gets
// the tree (null when parsing failed); the caller destroys it.
RuntimeShader* ParseAndBuildShader(const char* text, size_t length,
                                   ShaderDependencyList& dependencies, bool keepDependencies,
                                   ParserShader** outTree, ShaderErrors& errors, int rendererCode,
                                   const Shader* shaderObject);
RuntimeShader* BuildShader(const ParserShader& tree, ShaderDependencyList& dependencies,
                           bool keepDependencies, ShaderErrors& errors, const Shader* shaderObject);
// Null when a UsePass added no pass.
SubShader* BuildSubShader(const ParserSubShader& parsed, ShaderDependencyList& dependencies,
                          bool keepDependencies, ShaderErrors& errors, const Shader* shaderObject);
// Null for a Deferred pass on a device without deferred shading.
Pass* BuildPass(const ParserPass& parsed, const Shader* shaderObject);
Pass* BuildGrabPass(const ParserGrabPass& parsed);
}  // namespace Shadron
