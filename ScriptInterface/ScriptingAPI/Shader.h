#pragma once
// TavixEngine.Shader: the managed object of an engine shader, as scripts hand
// it to the engine (a camera's replacement shader), and the IDs of shader
// property names. Its state lives in the engine.

#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
#define SHADER_MEMBERS(X) X(Methods, PropertyToID, get_isSupported)

class Shader : public Object
{
    TAVIX_MANAGED_CLASS(Shader, Object)

    // The same ID for the same name in every call; -1 for null.
    static int32_t PropertyToID(System::String* name);
    // Whether this device runs the shader (not the error shader's stand-in).
    bool get_isSupported();

    TAVIX_MANAGED_MEMBERS(SHADER_MEMBERS)
};

namespace ShaderInternalCalls
{
int32_t PropertyToID(System::String* name);
bool get_isSupported(Shader* self);
}  // namespace ShaderInternalCalls
}  // namespace TavixEngine
