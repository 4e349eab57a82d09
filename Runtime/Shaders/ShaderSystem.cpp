// The shader system's start-up and clean-up: the keyword and tag registries
// (the keyword registry and the light lists' material test also handed to the
// camera library), the shader reader's state stack, and the frame hook that
// resolves queued shader changes.

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/Shaders/LightListMaterialTest.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace
{
void InitializeShaderSystem(void*)
{
    ShaderKeyword::InitializeBuiltinKeywords();
    g_CameraShaderCalls.Install("TavixShaders", {&ShaderKeyword::Create, &NodeNeedsLightList});
    ShaderTagName::InitializeBuiltinTags();
    ShaderParser::InitializeStateStack();
    InstallFrameStep(FrameStep::ShaderChangesResolve, "TavixShaders",
                     &Shader::ResolvePendingShaderChanges);
}

void CleanupShaderSystem(void*)
{
    RemoveFrameStep(FrameStep::ShaderChangesResolve, "TavixShaders");
    ShaderParser::CleanupStateStack();
    g_CameraShaderCalls.Install("TavixShaders", {});
    ShaderKeyword::Cleanup();
    ShaderTagName::Cleanup();
}

InitCleanupRegistration s_ShaderSystemRegistration(&InitializeShaderSystem, &CleanupShaderSystem);
}  // namespace
