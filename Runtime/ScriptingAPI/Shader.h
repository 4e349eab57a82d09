#pragma once
// TavixEngine.Shader: the managed object of an engine shader, as scripts hand
// it to the engine (a camera's replacement shader). Its state lives in the engine.

#include "Runtime/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Shader : public Object
{
    TAVIX_MANAGED_CLASS(Shader, Object)
};
}  // namespace TavixEngine
