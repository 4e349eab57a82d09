#pragma once
// TavixEngine.Collider: the 3D colliders as scripts reach them (the switch).

#include "Runtime/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Collider : public Component
{
    TAVIX_MANAGED_CLASS(Collider, Component)

    // A destroyed collider raises System.NullReferenceException.
    bool get_enabled();
    void set_enabled(bool value);
};
}  // namespace TavixEngine
