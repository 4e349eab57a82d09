#include "Runtime/ScriptingAPI/Material.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Material, "TavixEngine", "TavixEngine", "Material")
{
}
