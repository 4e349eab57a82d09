/*
 * Guards each structural change to the Box2D world with a lock check, then replaces the mass the
 * library derived from fixture densities with the engine's own. The type, rotation and fixture
 * calls all end in ResetMassData, which reads the fixtures as they are at that moment and so must
 * run after the change. The solver settings are one record shared by all worlds, and the fixture
 * calls read their restitution threshold from it.
 */
#include "Runtime/Physics2D/Box2DAdapter.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/Physics2D/Rigidbody2D.h"

namespace Box2DAdapter
{
namespace
{
// Starts with the defaults of the struct, so fixtures made before the first SetSolverSettings use
// a threshold of 1.
SolverSettings s_Solver;
}

b2Body* CreateBody(b2World& world, const b2BodyDef& definition)
{
    return world.IsLocked() ? nullptr : world.CreateBody(&definition);
}

bool DestroyBody(b2World& world, b2Body* body)
{
    if (world.IsLocked())
        return false;
    // The library also destroys the fixtures and joints attached to the body, so pointers to them
    // are dead after this.
    world.DestroyBody(body);
    return true;
}

b2Joint* CreateJoint(b2World& world, const b2JointDef& definition)
{
    return world.IsLocked() ? nullptr : world.CreateJoint(&definition);
}

bool DestroyJoint(b2World& world, b2Joint* joint)
{
    if (world.IsLocked())
        return false;
    world.DestroyJoint(joint);
    return true;
}

bool SetTransform(b2Body& body, const b2Vec2& position, float angle)
{
    if (IsLocked(body))
        return false;
    body.SetTransform(position, angle);
    return true;
}

bool SetType(b2Body& body, b2BodyType type)
{
    if (IsLocked(body))
        return false;
    if (body.GetType() == type)
        return true;
    body.SetType(type);
    // The library's type change has just computed a mass from the densities; this overwrites it,
    // so a body turned dynamic gets its Rigidbody2D's mass.
    ResetMassData(body);
    return true;
}

bool SetFixedRotation(b2Body& body, bool fixedRotation)
{
    if (IsLocked(body))
        return false;
    if (body.IsFixedRotation() == fixedRotation)
        return true;
    body.SetFixedRotation(fixedRotation);
    ResetMassData(body);
    return true;
}

b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& definition)
{
    if (IsLocked(body))
        return nullptr;
    definition.restitutionThreshold = s_Solver.velocityThreshold;
    b2Fixture* fixture = body.CreateFixture(&definition);
    ResetMassData(body);
    return fixture;
}

bool DestroyFixture(b2Body& body, b2Fixture* fixture)
{
    if (IsLocked(body))
        return false;
    body.DestroyFixture(fixture);
    ResetMassData(body);
    return true;
}

// The fixtures array needs room for count entries, and entry i belongs to shapes[i]. The
// definition is used as scratch: its density is restored at the end, but its shape is left
// pointing at the last one.
size_t CreateFixtures(b2Body& body, b2FixtureDef& definition, const b2Shape* const* shapes,
                      size_t count, b2Fixture** fixtures)
{
    if (IsLocked(body))
        return 0;
    // Made without density, the library leaves the mass alone; the fixtures
    // then get theirs and the body one reset.
    const float density = definition.density;
    definition.density = 0.0f;
    definition.restitutionThreshold = s_Solver.velocityThreshold;
    for (size_t i = 0; i < count; ++i)
    {
        definition.shape = shapes[i];
        fixtures[i] = body.CreateFixture(&definition);
        fixtures[i]->SetDensity(density);
    }
    definition.density = density;
    ResetMassData(body);
    return count;
}

bool DestroyFixtures(b2Body& body, b2Fixture* const* fixtures, size_t count)
{
    if (IsLocked(body))
        return false;
    // Without density the library's reset at each destruction skips them.
    for (size_t i = 0; i < count; ++i)
        fixtures[i]->SetDensity(0.0f);
    // Newest first: the library keeps a body's fixtures newest first and
    // searches that list for each one it destroys.
    for (size_t i = count; i-- > 0;)
        body.DestroyFixture(fixtures[i]);
    ResetMassData(body);
    return true;
}

void ResetMassData(b2Body& body)
{
    Rigidbody2D* owner = GetRigidbody(body);
    // SetMassData acts only on dynamic bodies in an unlocked world, and without an owner there is
    // no mass to read, so these cases take the library's result.
    if (body.GetType() != b2_dynamicBody || owner == nullptr || IsLocked(body))
    {
        body.ResetMassData();
        return;
    }

    float shapeMass = 0.0f;
    b2Vec2 weightedCentre(0.0f, 0.0f);
    float originInertia = 0.0f;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext())
    {
        // Skipping sensors keeps a trigger from shifting the centre of mass, which the library's
        // own reset would allow.
        if (fixture->GetDensity() == 0.0f || fixture->IsSensor())
            continue;
        b2MassData shape;
        fixture->GetShape()->ComputeMass(&shape, fixture->GetDensity());
        shapeMass += shape.mass;
        weightedCentre += shape.mass * shape.center;
        // ComputeMass gives the inertia about the body origin, not the shape's centre, so the
        // values can simply be added.
        originInertia += shape.I;
    }
    b2Vec2 centre(0.0f, 0.0f);
    if (shapeMass > 0.0f)
        centre = (1.0f / shapeMass) * weightedCentre;
    else
        shapeMass = 1.0f;

    // Take shapes of mass 1 at (0, 0) and 3 at (2, 0) with origin inertias 0.2 and 12.5. The
    // centre is (1.5, 0) and the inertia about it 12.7 - 4 * 2.25 = 3.7. A body mass of 8 doubles
    // that to 7.4, and moving back to the origin gives 7.4 + 8 * 2.25 = 25.4.
    const float mass = owner->GetMass();
    float inertia = 0.0f;
    if (!body.IsFixedRotation())
        inertia = originInertia > 0.0f
                      ? (mass / shapeMass) * (originInertia - shapeMass * b2Dot(centre, centre))
                      : 1.0f;

    // The library takes the inertia about the body origin.
    b2MassData data;
    data.mass = mass;
    data.center = centre;
    // An inertia of 0 must stay 0 without the origin term, because the library reads a positive
    // value as a body that can rotate.
    data.I = inertia > 0.0f ? inertia + mass * b2Dot(centre, centre) : 0.0f;
    body.SetMassData(&data);
    owner->ApplyConstraints(false);
}

void SetSolverSettings(const SolverSettings& settings, b2World* world)
{
    // Compared before the record is overwritten; afterwards the two values would always be equal.
    const bool thresholdChanged = settings.velocityThreshold != s_Solver.velocityThreshold;
    s_Solver = settings;
    if (world == nullptr || !thresholdChanged || world->IsLocked())
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
            fixture->SetRestitutionThreshold(settings.velocityThreshold);
    // A contact holds its own threshold mixed from its two fixtures, so contacts are reset only
    // after all the fixtures have the new value.
    for (b2Contact* contact = world->GetContactList(); contact != nullptr;
         contact = contact->GetNext())
        contact->ResetRestitutionThreshold();
}

const SolverSettings& GetSolverSettings()
{
    return s_Solver;
}
}  // namespace Box2DAdapter
