/*
 * Script-facing shader calls go through InternalCall to the functions in ShaderInternalCalls,
 * which unwrap the managed object or convert the managed string before asking the engine.
 */
#include "ScriptInterface/ScriptingAPI/Shader.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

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
    // Null is answered here because ToUTF8 is called on the string itself; an empty string passes
    // this test and goes to NameToIndex.
    if (name == nullptr)
        return -1;
    return FastPropertyName::NameToIndex(name->ToUTF8().c_str());
}
}  // namespace ShaderInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Shader, "TavixEngine", "TavixEngine", "Shader",
                                 SHADER_MEMBERS);
