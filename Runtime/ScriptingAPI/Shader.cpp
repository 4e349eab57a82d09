#include "Runtime/ScriptingAPI/Shader.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Shader, "TavixEngine", "TavixEngine", "Shader")
{
}
