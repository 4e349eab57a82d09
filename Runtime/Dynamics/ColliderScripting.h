#pragma once
// TavixEngine.Collider: the 3D colliders as scripts reach them (the switch,
// the bounds and a ray cast against the one collider).

#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
struct Bounds;
struct Ray;
struct RaycastHit;

#define COLLIDER_MEMBERS(X)                                                                        \
    X(Methods, get_enabled, set_enabled, get_bounds)                                               \
    X(Method, Internal_Raycast, kScriptingMethodPrivate)                                           \
    X(Method, Raycast)

class Collider : public Component
{
    TAVIX_MANAGED_CLASS(Collider, Component)

    // A destroyed collider raises System.NullReferenceException.
    bool get_enabled();
    void set_enabled(bool value);
    // Zero when the engine writes nothing.
    Bounds get_bounds();
    static bool Internal_Raycast(Collider* collider, Ray ray, RaycastHit& hit, float maxDistance);
    // Casts against this collider only.
    bool Raycast(Ray ray, RaycastHit& hit, float maxDistance);

    TAVIX_MANAGED_MEMBERS(COLLIDER_MEMBERS)
};
}  // namespace TavixEngine
