/*
 * Turns a shader property name into its integer index through the internal call, and registers
 * that method for scripts.
 */
#include "Runtime/ScriptingAPI/Shader.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
int32_t Shader::PropertyToID(System::String* name)
{
    return InternalCall(Shader_PropertyToID)(name);
}

namespace ShaderInternalCalls
{
int32_t PropertyToID(System::String* name)
{
    // Null is answered with -1 here, because the next line calls ToUTF8 through the pointer.
    if (name == nullptr)
        return -1;
    return FastPropertyName::NameToIndex(name->ToUTF8().c_str());
}
}  // namespace ShaderInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Shader, "TavixEngine", "TavixEngine", "Shader")
{
    using C = TavixEngine::Shader;
    b.Method("PropertyToID", &C::PropertyToID);
}
