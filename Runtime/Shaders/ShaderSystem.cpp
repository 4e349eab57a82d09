// The shader system's start-up and clean-up: the keyword and tag registries
// (the keyword registry also handed to the camera class), the shader reader's
// state stack, and the frame hook that resolves queued shader changes.

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace
{
void InitializeShaderSystem(void*)
{
    ShaderKeyword::InitializeBuiltinKeywords();
    SetShaderKeywordCreateFunction(&ShaderKeyword::Create);
    ShaderTagName::InitializeBuiltinTags();
    ShaderParser::InitializeStateStack();
    InstallFrameStep(FrameStep::ShaderChangesResolve, "TavixShaders",
                     &Shader::ResolvePendingShaderChanges);
}

void CleanupShaderSystem(void*)
{
    RemoveFrameStep(FrameStep::ShaderChangesResolve, "TavixShaders");
    ShaderParser::CleanupStateStack();
    SetShaderKeywordCreateFunction(nullptr);
    ShaderKeyword::Cleanup();
    ShaderTagName::Cleanup();
}

InitCleanupRegistration s_ShaderSystemRegistration(&InitializeShaderSystem, &CleanupShaderSystem);
}  // namespace
