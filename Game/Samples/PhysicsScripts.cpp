/*
 * Turns physics callbacks into log lines and probes the ground below an object with a timed ray.
 * The contact loggers share one path: a callback picks out the other object, and Report joins the
 * two names around the callback's name. Collision callbacks must first unwrap the collider from
 * the collision, while trigger callbacks receive the other component itself. RayProbe works
 * without callbacks, casting from Update on its own schedule.
 */
#include "Game/Samples/PhysicsScripts.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/PhysicsScriptClasses.h"
#include "ScriptInterface/ScriptingAPI/Collision.h"
#include "ScriptInterface/ScriptingAPI/Collision2D.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Samples
{
namespace
{
// Gives "(none)" for a null object as well as for a null name, so callers can pass on whatever
// they were handed.
std::string NameOf(TavixEngine::Object* object)
{
    System::String* name = object != nullptr ? object->get_name() : nullptr;
    return name != nullptr ? name->ToUTF8() : std::string("(none)");
}

// For a logger named Ball and a collider named Floor, the message "OnTriggerEnter" gives "Ball
// OnTriggerEnter Floor".
void Report(TavixEngine::MonoBehaviour& logger, const char* message, TavixEngine::Object* other)
{
    const std::string line = NameOf(&logger) + " " + message + " " + NameOf(other);
    TavixEngine::Debug::Log(System::String::New(line.c_str()));
}

// The other collider of a 3D or 2D collision, or null.
template <class CollisionType>
TavixEngine::Object* OtherColliderOf(const CollisionType* collision)
{
    // A null collision becomes a null object here, which Report then prints as "(none)".
    return collision != nullptr ? static_cast<TavixEngine::Object*>(collision->m_Collider)
                                : nullptr;
}
}  // namespace

void ContactLogger::OnCollisionEnter(TavixEngine::Collision* collision)
{
    Report(*this, "OnCollisionEnter", OtherColliderOf(collision));
}

void ContactLogger::OnTriggerEnter(TavixEngine::Component* other)
{
    Report(*this, "OnTriggerEnter", other);
}

void ContactLogger2D::OnCollisionEnter2D(TavixEngine::Collision2D* collision)
{
    Report(*this, "OnCollisionEnter2D", OtherColliderOf(collision));
}

void ContactLogger2D::OnCollisionExit2D(TavixEngine::Collision2D* collision)
{
    Report(*this, "OnCollisionExit2D", OtherColliderOf(collision));
}

void ContactLogger2D::OnTriggerEnter2D(TavixEngine::Component* other)
{
    Report(*this, "OnTriggerEnter2D", other);
}

void ContactLogger2D::OnTriggerExit2D(TavixEngine::Component* other)
{
    Report(*this, "OnTriggerExit2D", other);
}

void RayProbe::Update()
{
    // m_NextCast starts at 0, so the first Update casts at once.
    if (TavixEngine::Time::get_time() < m_NextCast)
        return;
    // Stepping from the scheduled time and not from the current one keeps the casts from drifting.
    // After a long frame the probe catches up with one cast per frame: at time 3.5 with m_NextCast
    // at 1, it casts on three frames, moving to 2, 3 and 4, and then waits.
    m_NextCast += 1.0f;
    TavixEngine::Vector3 origin = get_transform()->get_position();
    TavixEngine::Vector3 down{0, -1, 0};
    TavixEngine::RaycastHit hit{};
    // The ray reaches 100 units, and a mask of -1 has every layer bit set. The collider in hit is
    // read only when the cast reports a hit.
    const bool hits = TavixEngine::Physics::Raycast(origin, down, hit, 100.0f, -1);
    const std::string line =
        NameOf(this) + " hits " +
        (hits ? NameOf(static_cast<TavixEngine::Object*>(hit.m_Collider)) : std::string("nothing"));
    TavixEngine::Debug::Log(System::String::New(line.c_str()));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::ContactLogger, "Game.Samples", "Game.Samples",
                                 "ContactLogger", CONTACT_LOGGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::ContactLogger2D, "Game.Samples", "Game.Samples",
                                 "ContactLogger2D", CONTACT_LOGGER2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::RayProbe, "Game.Samples", "Game.Samples",
                                 "RayProbe", RAY_PROBE_MEMBERS);
