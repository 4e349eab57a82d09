#include "Game/Samples/PhysicsScripts.h"

#include <string>

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Collision.h"
#include "Runtime/ScriptingAPI/Debug.h"
#include "Runtime/ScriptingAPI/Object.h"

namespace Game::Samples
{
namespace
{
std::string NameOf(TavixEngine::Object* object)
{
    System::String* name = object != nullptr ? object->get_name() : nullptr;
    return name != nullptr ? name->ToUTF8() : std::string("(none)");
}

void Report(ContactLogger& logger, const char* message, TavixEngine::Object* other)
{
    const std::string line = NameOf(&logger) + " " + message + " " + NameOf(other);
    TavixEngine::Debug::Log(System::String::New(line.c_str()));
}
}  // namespace

void ContactLogger::OnCollisionEnter(TavixEngine::Collision* collision)
{
    auto* other =
        collision != nullptr ? static_cast<TavixEngine::Object*>(collision->m_Collider) : nullptr;
    Report(*this, "OnCollisionEnter", other);
}

void ContactLogger::OnTriggerEnter(TavixEngine::Component* other)
{
    Report(*this, "OnTriggerEnter", other);
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_METADATA(Game::Samples::ContactLogger, "Game.Samples", "Game.Samples",
                             "ContactLogger")
{
    using T = Game::Samples::ContactLogger;
    b.Method("OnCollisionEnter", &T::OnCollisionEnter);
    b.Method("OnTriggerEnter", &T::OnTriggerEnter);
}
