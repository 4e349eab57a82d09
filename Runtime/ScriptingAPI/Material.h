#pragma once
// TavixEngine.Material: the managed object of an engine material, as renderers
// and other engine calls hand it out. Its state lives in the engine.

#include "Runtime/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Material : public Object
{
    TAVIX_MANAGED_CLASS(Material, Object)
};
}  // namespace TavixEngine
