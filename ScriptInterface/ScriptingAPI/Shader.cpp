#include "Runtime/ScriptingAPI/Shader.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/Shaders/Shader.h"

namespace TavixEngine
{
int32_t Shader::PropertyToID(System::String* name)
{
    return InternalCall(Shader_PropertyToID)(name);
}

bool Shader::get_isSupported()
{
    return InternalCall(Shader_get_isSupported)(this);
}

namespace ShaderInternalCalls
{
bool get_isSupported(Shader* self)
{
    return EngineSelf<::Shader>(self).IsSupported();
}

int32_t PropertyToID(System::String* name)
{
    if (name == nullptr)
        return -1;
    return FastPropertyName::NameToIndex(name->ToUTF8().c_str());
}
}  // namespace ShaderInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Shader, "TavixEngine", "TavixEngine", "Shader",
                                 SHADER_MEMBERS);
