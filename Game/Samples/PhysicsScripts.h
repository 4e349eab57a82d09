#pragma once
// The physics sample's script (assembly Game.Samples): every collision and
// trigger entry of its game object is logged with the other collider's name,
// so a run of the player shows what touched what.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Collision;
}

namespace Game::Samples
{
class ContactLogger : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ContactLogger, TavixEngine::MonoBehaviour)

    // "<name> OnCollisionEnter <other collider's name>"
    void OnCollisionEnter(TavixEngine::Collision* collision);
    // "<name> OnTriggerEnter <other collider's name>"
    void OnTriggerEnter(TavixEngine::Component* other);
};
}  // namespace Game::Samples
