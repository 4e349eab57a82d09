#include "Runtime/Dynamics/ColliderScripting.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsScripting.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"

namespace TavixEngine
{
bool Collider::get_enabled()
{
    return EngineSelf<::Collider>(this).GetEnabled();
}

// The internal call's function, called directly: the game's scripts switch
// colliders also where no physics module registered the calls.
void Collider::set_enabled(bool value)
{
    PhysicsInternalCalls::Collider_set_enabled(this, value);
}

}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Collider, "TavixEngine", "TavixEngine", "Collider",
                                 COLLIDER_MEMBERS);
