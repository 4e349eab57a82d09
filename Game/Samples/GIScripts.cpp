/*
 * Turns the transform by a fixed angle per Update with no time factor, so the sun swings faster at
 * a higher frame rate.
 */
#include "Game/Samples/GIScripts.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Samples
{
void SunSwing::Update()
{
    get_transform()->Rotate(TavixEngine::Vector3{degreesPerFrame, 0.0f, 0.0f});
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::SunSwing, "Game.Samples", "Game.Samples",
                                 "SunSwing", SUN_SWING_MEMBERS);
