#pragma once
// Our layer over Box2D 2.4.1. The library keeps its assertions on, resets a
// body's mass from its fixtures in several calls, and compiles its tuning
// constants in; the engine needs changes during a step refused quietly, its
// own mass data on every dynamic body, and the settings' solver values. Every
// call that changes a body's type, fixed rotation, fixtures or pose goes
// through here.

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

class Rigidbody2D;
class Collider2D;

namespace Box2DAdapter
{
// The owners kept in the user data (an integer the size of a pointer).
inline Rigidbody2D* GetRigidbody(b2Body& body)
{
    return reinterpret_cast<Rigidbody2D*>(body.GetUserData().pointer);
}
inline void SetRigidbody(b2BodyDef& definition, Rigidbody2D* rigidbody)
{
    definition.userData.pointer = reinterpret_cast<uintptr_t>(rigidbody);
}
inline Collider2D* GetCollider(b2Fixture& fixture)
{
    return reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
}
inline void SetCollider(b2FixtureDef& definition, Collider2D* collider)
{
    definition.userData.pointer = reinterpret_cast<uintptr_t>(collider);
}
template <class T>
T* GetJointOwner(b2Joint& joint)
{
    return reinterpret_cast<T*>(joint.GetUserData().pointer);
}

// True while the body's world steps; the changes below are then refused.
inline bool IsLocked(const b2Body& body)
{
    return body.GetWorld()->IsLocked();
}

// Bodies and joints; null or false while the world is locked.
b2Body* CreateBody(b2World& world, const b2BodyDef& definition);
bool DestroyBody(b2World& world, b2Body* body);
b2Joint* CreateJoint(b2World& world, const b2JointDef& definition);
bool DestroyJoint(b2World& world, b2Joint* joint);

// A teleport: the broad-phase proxies follow, the velocities stay. False while locked.
bool SetTransform(b2Body& body, const b2Vec2& position, float angle);
// The library's type change (contacts flagged, mass reset), then the engine's
// mass data. False while locked.
bool SetType(b2Body& body, b2BodyType type);
// The library's change (angular velocity cleared, mass reset), then the
// engine's mass data. Nothing when the flag is already so; false while locked.
bool SetFixedRotation(b2Body& body, bool fixedRotation);
// Null while locked. The fixture's restitution threshold is the settings'
// velocity threshold.
b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& definition);
bool DestroyFixture(b2Body& body, b2Fixture* fixture);
// One fixture of the definition per shape, then one mass reset for them all
// (the library resets the mass at every fixture). Writes the fixtures made
// (none while locked) and gives their number.
size_t CreateFixtures(b2Body& body, b2FixtureDef& definition, const b2Shape* const* shapes,
                      size_t count, b2Fixture** fixtures);
// The fixtures of the body, last made first (fixtures made together are
// destroyed in reverse), with one mass reset at the end. False while locked.
bool DestroyFixtures(b2Body& body, b2Fixture* const* fixtures, size_t count);

// The engine's mass data. A dynamic body's mass is its Rigidbody2D's m_Mass;
// the shapes of the fixtures with density that are not sensors (a trigger
// collider's fixtures are sensors) give the centre and the shape of the
// inertia, scaled from shape mass to body mass; without them the centre is the
// body origin and the inertia 1, and fixed rotation gives inertia 0. Then the
// Rigidbody2D's ApplyConstraints runs. Static and kinematic bodies get the
// library's zero mass.
void ResetMassData(b2Body& body);

// The solver's tuning values, as the settings hand them over (angles in
// radians, translation and rotation per step).
struct SolverSettings
{
    float linearSlop = 0.01f;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8.0f * 0.017453292f;
    float maxTranslation = 100.0f;
    float maxRotation = 360.0f * 0.017453292f;
    float baumgarte = 0.2f;
    float toiBaumgarte = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2.0f * 0.017453292f;
};
// Records the values. The library takes only the velocity threshold at run
// time: it becomes the restitution threshold of new fixtures and, when world is
// given, of its fixtures and contacts. The others stay the library's own.
void SetSolverSettings(const SolverSettings& settings, b2World* world);
const SolverSettings& GetSolverSettings();
}  // namespace Box2DAdapter
