#pragma once
// The physics samples' scripts (assembly Game.Samples): every collision and
// trigger entry of its game object is logged with the other collider's name
// (in 2D the exits too), so a run of the player shows what touched what; a
// probe casts a ray downwards each second and logs what it hits.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Collision;
class Collision2D;
}  // namespace TavixEngine

namespace Game::Samples
{
#define CONTACT_LOGGER_MEMBERS(X) X(Methods, OnCollisionEnter, OnTriggerEnter)

class ContactLogger : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ContactLogger, TavixEngine::MonoBehaviour)

    // "<name> OnCollisionEnter <other collider's name>"
    void OnCollisionEnter(TavixEngine::Collision* collision);
    // "<name> OnTriggerEnter <other collider's name>"
    void OnTriggerEnter(TavixEngine::Component* other);

    TAVIX_MANAGED_MEMBERS(CONTACT_LOGGER_MEMBERS)
};

#define CONTACT_LOGGER2_D_MEMBERS(X)                                                               \
    X(Methods, OnCollisionEnter2D, OnCollisionExit2D, OnTriggerEnter2D, OnTriggerExit2D)

class ContactLogger2D : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ContactLogger2D, TavixEngine::MonoBehaviour)

    // "<name> <message> <other collider's name>"
    void OnCollisionEnter2D(TavixEngine::Collision2D* collision);
    void OnCollisionExit2D(TavixEngine::Collision2D* collision);
    void OnTriggerEnter2D(TavixEngine::Component* other);
    void OnTriggerExit2D(TavixEngine::Component* other);

    TAVIX_MANAGED_MEMBERS(CONTACT_LOGGER2_D_MEMBERS)
};

#define RAY_PROBE_MEMBERS(X)                                                                       \
    X(Field, float, m_NextCast, kScriptingFieldPrivate, 0.0f)                                      \
    X(Method, Update)

class RayProbe : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(RayProbe, TavixEngine::MonoBehaviour)

    // From the first frame on, once a second: "<name> hits <collider's name>"
    // (or "<name> hits nothing") for the ray straight down from its position.
    void Update();

private:
    TAVIX_MANAGED_MEMBERS(RAY_PROBE_MEMBERS)
};
}  // namespace Game::Samples
