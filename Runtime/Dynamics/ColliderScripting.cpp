#include "Runtime/Dynamics/ColliderScripting.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"

namespace TavixEngine
{
bool Collider::get_enabled()
{
    return EngineSelf<::Collider>(this).GetEnabled();
}

void Collider::set_enabled(bool value)
{
    EngineSelf<::Collider>(this).SetEnabled(value);
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Collider, "TavixEngine", "TavixEngine", "Collider")
{
    using C = TavixEngine::Collider;
    b.Method("get_enabled", &C::get_enabled);
    b.Method("set_enabled", &C::set_enabled);
}
