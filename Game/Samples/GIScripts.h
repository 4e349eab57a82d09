#pragma once
// The GI sample's script (assembly Game.Samples): it swings the room's sun
// about its own x axis, so that the realtime GI of the floor follows it.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
#define SUN_SWING_MEMBERS(X)                                                                       \
    X(Field, float, degreesPerFrame, kScriptingFieldPublic)                                        \
    X(Method, Update)

// Turns its transform by degreesPerFrame about its local x every frame.
class SunSwing : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SunSwing, TavixEngine::MonoBehaviour)

    void Update();

    TAVIX_MANAGED_MEMBERS(SUN_SWING_MEMBERS)
};
}  // namespace Game::Samples
