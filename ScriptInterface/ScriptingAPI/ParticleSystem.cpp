/*
 * Carries play, clear and alive requests from scripts to the engine's particle systems. A request
 * with children first gathers the systems at and below the root into an array, then runs one step
 * on each entry in order. Each step goes through an internal call, whose engine side waits for
 * update jobs before it touches the engine system.
 */
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace TavixEngine
{
namespace
{
using SystemList = System::Collections::Generic::List<ParticleSystem*>;

// Appends the systems below transform, each parent before its own children. The caller adds the
// root itself. With A over B over C over D, where only C has no system, a walk from A adds B and
// stops at C, so D is not reached.
void CollectChildSystems(Transform* transform, SystemList* list)
{
    Transform::Enumerator* children = transform->GetEnumerator();
    while (children->MoveNext())
    {
        Transform* child = CastTo<Transform>(children->get_Current());
        ParticleSystem* system = child->GetComponent<ParticleSystem>();
        // The truth test covers both a null result and a destroyed system. Skipping here also
        // skips the recursion, which is what ends the branch.
        if (!Object::op_Implicit(system))
            continue;
        list->Add(system);
        CollectChildSystems(child, list);
    }
}

// call on the root, or with children on every system of GetParticleSystems in
// order, until one call answers true; answers whether one did.
template <class Call>
bool ForEachSystem(ParticleSystem* root, bool withChildren, Call call)
{
    // Without children no array is built, and the root goes to call without the truth test that
    // GetParticleSystems makes.
    if (!withChildren)
        return call(root);
    System::ArrayOf<ParticleSystem*>* systems = ParticleSystem::GetParticleSystems(root);
    // The array is null only for a null or destroyed root, which is raised here as a null
    // reference instead of passing as an empty walk.
    if (systems == nullptr)
        Throw(New<System::NullReferenceException>());
    // The array was filled before the first call, so the walk does not follow hierarchy changes
    // made by call.
    for (ParticleSystem* system : *systems)
        if (call(system))
            return true;
    return false;
}

// The engine system behind the script object, once running update jobs are done.
::ParticleSystem& SettledSystem(ParticleSystem* self)
{
    // The lookup is repeated after the sync, so the returned reference is one obtained once the
    // jobs have finished.
    EngineSelf<::ParticleSystem>(self);
    ::ParticleSystem::SyncJobs();
    return EngineSelf<::ParticleSystem>(self);
}
}  // namespace

void ParticleSystem::set_enableEmission(bool value)
{
    InternalCall(ParticleSystem_set_enableEmission)(this, value);
}

float ParticleSystem::get_startLifetime()
{
    return InternalCall(ParticleSystem_get_startLifetime)(this);
}

void ParticleSystem::Internal_Play()
{
    InternalCall(ParticleSystem_Internal_Play)(this);
}

void ParticleSystem::Internal_Clear()
{
    InternalCall(ParticleSystem_Internal_Clear)(this);
}

bool ParticleSystem::Internal_IsAlive()
{
    return InternalCall(ParticleSystem_Internal_IsAlive)(this);
}

void ParticleSystem::Play(bool withChildren)
{
    ForEachSystem(this, withChildren,
                  [](ParticleSystem* system)
                  {
                      system->Internal_Play();
                      // False keeps the walk going, so every gathered system is played.
                      return false;
                  });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForEachSystem(this, withChildren,
                  [](ParticleSystem* system)
                  {
                      system->Internal_Clear();
                      // As in Play, false makes the walk reach every system.
                      return false;
                  });
}

bool ParticleSystem::IsAlive(bool withChildren)
{
    // With answers false, true, true, the walk stops at the second system and returns true.
    return ForEachSystem(this, withChildren,
                         [](ParticleSystem* system) { return system->Internal_IsAlive(); });
}

System::ArrayOf<ParticleSystem*>* ParticleSystem::GetParticleSystems(ParticleSystem* root)
{
    if (!Object::op_Implicit(root))
        return nullptr;
    SystemList* list = New<SystemList>();
    // The root goes in first, so a non-null result has at least one entry.
    list->Add(root);
    CollectChildSystems(root->get_transform(), list);
    return list->ToArray();
}

namespace ParticleSystemInternalCalls
{
void set_enableEmission(ParticleSystem* self, bool value)
{
    SettledSystem(self).SetEmissionEnabled(value);
}

float get_startLifetime(ParticleSystem* self)
{
    return SettledSystem(self).GetStartLifetimeScalar();
}

void Internal_Play(ParticleSystem* self)
{
    SettledSystem(self).Play(true);
}

void Internal_Clear(ParticleSystem* self)
{
    SettledSystem(self).Clear(true);
}

bool Internal_IsAlive(ParticleSystem* self)
{
    return SettledSystem(self).IsAlive();
}
}  // namespace ParticleSystemInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Particle, "TavixEngine", "TavixEngine", "Particle",
                                 PARTICLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ParticleSystem, "TavixEngine", "TavixEngine",
                                 "ParticleSystem", PARTICLE_SYSTEM_MEMBERS);
