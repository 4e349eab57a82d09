/*
 * Two components look up their particle systems once in Start and then poll them each frame in
 * Update, ending their own object when the particles are over. If Start found no system, Update
 * does nothing and the object stays.
 */
#include "Game/Board/Effects/ParticleWatchers.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
using TavixEngine::ParticleSystem;

void ParticleGroup::Start()
{
    MainSystem = GetComponent<ParticleSystem>();
    TavixEngine::GameObject* root =
        Live(MainSystem) ? MainSystem->get_gameObject() : get_gameObject();
    Systems = root->GetComponentsInChildren<ParticleSystem>();
    Stopped = false;
}

void ParticleGroup::Stop()
{
    // Tested first in the loop condition below, so a null Systems is not read there.
    bool anyEntry = Systems != nullptr && Systems->get_Length() > 0;
    if (!Live(MainSystem) && !anyEntry)
        return;
    // This only ends the making of new particles; those already in the air play out, and Update
    // notices their end.
    if (Live(MainSystem))
        MainSystem->set_enableEmission(false);
    for (int32_t i = 0; anyEntry && i < Systems->get_Length(); ++i)
        Deref(Systems->Data()[i])->set_enableEmission(false);
    Stopped = true;
}

bool ParticleGroup::AllAlive()
{
    for (int32_t i = 0; Systems != nullptr && i < Systems->get_Length(); ++i)
        if (!Deref(Systems->Data()[i])->IsAlive())
            return false;
    return true;
}

void ParticleGroup::Update()
{
    bool anyEntry = Systems != nullptr && Systems->get_Length() > 0;
    if (!Live(MainSystem) && !anyEntry)
        return;
    bool over = Live(MainSystem) ? !MainSystem->IsAlive() && !AllAlive() : !AllAlive();
    if (!over)
        return;
    GameLog::Log("ParticleGroup: the particles are over");
    // Switching off takes effect at once, while Destroy acts later; without DestroyWhenDone the
    // object is kept, inactive.
    get_gameObject()->SetActive(false);
    if (DestroyWhenDone)
        TavixEngine::Object::Destroy(get_gameObject());
}

void DetachedParticles::Start()
{
    Particles = GetComponent<ParticleSystem>();
    // A system on the object itself wins; the children are searched only as a fallback.
    if (!Live(Particles))
        Particles = get_gameObject()->GetComponentInChildren<ParticleSystem>();
    // At the scene root the object is no longer destroyed along with its former parent.
    get_transform()->SetParent(nullptr, true);
}

void DetachedParticles::Update()
{
    if (!Live(Particles) || Particles->IsAlive())
        return;
    GameLog::Log("DetachedParticles: the particles are over");
    TavixEngine::Object::Destroy(get_gameObject());
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ParticleGroup, "Game.Board", "Game.Puzzle",
                                 "ParticleGroup", PARTICLE_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::DetachedParticles, "Game.Board", "Game.Puzzle",
                                 "DetachedParticles", DETACHED_PARTICLES_MEMBERS);
