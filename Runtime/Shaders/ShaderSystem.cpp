// The shader system's start-up and clean-up: the keyword and tag registries
// and the shader reader's state stack.

#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
void InitializeShaderSystem(void*)
{
    ShaderKeyword::InitializeBuiltinKeywords();
    ShaderTagName::InitializeBuiltinTags();
    ShaderParser::InitializeStateStack();
}

void CleanupShaderSystem(void*)
{
    ShaderParser::CleanupStateStack();
    ShaderKeyword::Cleanup();
    ShaderTagName::Cleanup();
}

InitCleanupRegistration s_ShaderSystemRegistration(&InitializeShaderSystem, &CleanupShaderSystem);
}  // namespace
