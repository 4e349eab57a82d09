#pragma once
// The one 2D world of the process: the Box2D world, its static ground body,
// the contact listener and filter and the pass for the trigger pairs of
// non-dynamic bodies, reached through a global record. The settings' class
// initialiser creates it and their cleanup destroys it; a single scene load
// that left it empty makes a fresh one.

#include <box2d/b2_math.h>

#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/NonDynamicContacts2D.h"

class IPhysics2D;
class Physics2DManager;
class b2World;
class b2Body;

struct Physics2DWorld
{
    IPhysics2D* manager = nullptr;  // the registered 2D interface when the record was made
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;  // static, at the origin
    CollisionListener2D listener;
    ContactFilter2D filter;
    NonDynamicContacts2D nonDynamicContacts;  // the trigger pairs Box2D does not make

    // A world with the gravity, the listener, the filter and the ground body.
    void CreateBox2DWorld(const b2Vec2& gravity);
    void DestroyBox2DWorld();
    // After a single scene load destroyed the previous scene's objects: a
    // world with nothing but an empty ground body is made anew with the
    // settings' gravity; one that kept a body or a joint stays.
    static void RecreateIfEmpty();
};

// The record, or null before CreatePhysics2DWorld and after DestroyPhysics2DWorld.
Physics2DWorld* GetPhysics2DWorld();
// Makes the record and its world (gravity (0, -9.81)) and installs the player
// loop's 2D hooks.
void CreatePhysics2DWorld();
void DestroyPhysics2DWorld();

Physics2DManager* GetPhysics2DManager();
b2World* GetBox2DWorld();
b2Body* GetGroundBody();
