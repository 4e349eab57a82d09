// The shader system's start-up and clean-up: the keyword and tag registries.

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
void InitializeShaderSystem(void*)
{
    ShaderKeyword::InitializeBuiltinKeywords();
    ShaderTagName::InitializeBuiltinTags();
}

void CleanupShaderSystem(void*)
{
    ShaderTagName::Cleanup();
    ShaderKeyword::Cleanup();
}

InitCleanupRegistration s_ShaderSystemRegistration(&InitializeShaderSystem, &CleanupShaderSystem);
}  // namespace
