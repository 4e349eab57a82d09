/*
 * Owns the single Box2D world through one static record and forwards the frame loop's fixed-update
 * and interpolation steps to the manager stored in it. The record outlives the Box2D world inside
 * it, which can be destroyed and built again in place. Pointers from the getters must therefore
 * not be kept across a scene unload.
 */
#include "Runtime/Physics2D/Physics2DWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
Physics2DWorld* s_World = nullptr;

// DestroyPhysics2DWorld does not remove the hooks, so the null tests make a step that comes after
// it do nothing.
void Physics2DFixedUpdateHook()
{
    if (s_World != nullptr && s_World->manager != nullptr)
        s_World->manager->FixedStep();
}

void Physics2DInterpolationHook()
{
    if (s_World != nullptr && s_World->manager != nullptr)
        s_World->manager->Interpolate();
}
}  // namespace

void Physics2DWorld::CreateBox2DWorld(const b2Vec2& gravity)
{
    world = TAVIX_NEW(b2World, kMemPhysics2D)(gravity);
    // Box2D keeps these two addresses, so the record that holds the listener and the filter must
    // outlive the world.
    world->SetContactListener(&listener);
    world->SetContactFilter(&filter);
    b2BodyDef ground;  // static at the origin, awake, may sleep, no user data
    groundBody = world->CreateBody(&ground);
}

void Physics2DWorld::DestroyBox2DWorld()
{
    if (world == nullptr)
        return;
    nonDynamicContacts.Clear();
    world->DestroyBody(groundBody);
    groundBody = nullptr;
    TAVIX_DELETE(world, kMemPhysics2D);
    world = nullptr;
    // The listener survives into the next world, so its note of disabled contacts must go with the
    // contacts it refers to.
    listener.ForgetDisabledContacts();
}

void Physics2DWorld::RecreateIfEmpty()
{
    Physics2DWorld* record = s_World;
    if (record == nullptr || record->world == nullptr)
        return;
    const b2World& world = *record->world;
    // The ground body counts as one, so a count of 1 means no other bodies.
    if (world.GetBodyCount() > 1 || world.GetJointCount() != 0 ||
        record->groundBody->GetFixtureList() != nullptr ||
        record->groundBody->GetJointList() != nullptr)
        return;
    Vector2f gravity(0.0f, -9.81f);
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        gravity = settings->GetGravity();
    // Destroying comes first because CreateBox2DWorld overwrites both pointers.
    record->DestroyBox2DWorld();
    record->CreateBox2DWorld(b2Vec2(gravity.x, gravity.y));
}

Physics2DWorld* GetPhysics2DWorld()
{
    return s_World;
}

void CreatePhysics2DWorld()
{
    if (s_World != nullptr)
        return;
    s_World = TAVIX_NEW(Physics2DWorld, kMemPhysics2D)();
    s_World->manager = GetIPhysics2D();
    s_World->CreateBox2DWorld(b2Vec2(0.0f, -9.81f));
    InstallFrameStep(FrameStep::Physics2DFixedUpdate, "TavixPhysics2D", &Physics2DFixedUpdateHook);
    InstallFrameStep(FrameStep::Physics2DInterpolation, "TavixPhysics2D",
                     &Physics2DInterpolationHook);
}

void DestroyPhysics2DWorld()
{
    if (s_World == nullptr)
        return;
    s_World->DestroyBox2DWorld();
    s_World->manager = nullptr;
    TAVIX_DELETE(s_World, kMemPhysics2D);
    s_World = nullptr;
}

Physics2DManager* GetPhysics2DManager()
{
    // The downcast relies on the registered interface being a Physics2DManager.
    return s_World != nullptr ? static_cast<Physics2DManager*>(s_World->manager) : nullptr;
}

b2World* GetBox2DWorld()
{
    return s_World != nullptr ? s_World->world : nullptr;
}

b2Body* GetGroundBody()
{
    return s_World != nullptr ? s_World->groundBody : nullptr;
}
