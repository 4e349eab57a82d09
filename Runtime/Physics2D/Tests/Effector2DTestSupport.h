/*
 * Lets effector tests set private fields and watch the result in a small Box2D scene. A test
 * typically places a static zone with NewEffector and a weightless body with NewBall, adjusts the
 * effector through the access struct, runs Step, and then reads Velocity or looks up a contact.
 * The helpers share the one physics manager and Box2D world reached through global functions, so
 * everything placed in a test acts together.
 */
#pragma once
// Helpers of the effector tests: the stored fields no operation sets, and a
// scene of effector zones and bodies without gravity.

#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

// Apart from Draw, the accessors return references to the live members, so one function serves for
// reading and writing. A write is a plain store that runs no effector code. Names shared by
// several effectors are overloads, chosen by the static type of the argument.
struct Effector2DTestAccess
{
    static bool& UseColliderMask(Effector2D& e) { return e.m_UseColliderMask; }
    static uint32_t& ColliderMask(Effector2D& e) { return e.m_ColliderMask; }

    // Draws from the effector's own generator, not from a copy of it.
    static float Draw(AreaEffector2D& e) { return e.m_Random.Draw(); }
    static float& ForceAngle(AreaEffector2D& e) { return e.m_ForceAngle; }
    static float& ForceMagnitude(AreaEffector2D& e) { return e.m_ForceMagnitude; }
    static float& ForceVariation(AreaEffector2D& e) { return e.m_ForceVariation; }
    static float& Drag(AreaEffector2D& e) { return e.m_Drag; }
    static float& AngularDrag(AreaEffector2D& e) { return e.m_AngularDrag; }
    // A raw byte, so a test can store any value from 0 to 255.
    static uint8_t& ForceTarget(AreaEffector2D& e) { return e.m_ForceTarget; }
    static bool& UseGlobalAngle(AreaEffector2D& e) { return e.m_UseGlobalAngle; }

    static float& ForceMagnitude(PointEffector2D& e) { return e.m_ForceMagnitude; }
    static float& ForceVariation(PointEffector2D& e) { return e.m_ForceVariation; }
    static float& DistanceScale(PointEffector2D& e) { return e.m_DistanceScale; }
    static float& Drag(PointEffector2D& e) { return e.m_Drag; }
    static float& AngularDrag(PointEffector2D& e) { return e.m_AngularDrag; }
    static uint8_t& ForceSource(PointEffector2D& e) { return e.m_ForceSource; }
    static uint8_t& ForceTarget(PointEffector2D& e) { return e.m_ForceTarget; }
    static uint8_t& ForceMode(PointEffector2D& e) { return e.m_ForceMode; }

    static bool& UseOneWay(PlatformEffector2D& e) { return e.m_UseOneWay; }
    static bool& UseSideFriction(PlatformEffector2D& e) { return e.m_UseSideFriction; }
    static bool& UseSideBounce(PlatformEffector2D& e) { return e.m_UseSideBounce; }
    static float& SurfaceArc(PlatformEffector2D& e) { return e.m_SurfaceArc; }

    static float Draw(SurfaceEffector2D& e) { return e.m_Random.Draw(); }
    static float& Speed(SurfaceEffector2D& e) { return e.m_Speed; }
    static float& SpeedVariation(SurfaceEffector2D& e) { return e.m_SpeedVariation; }
    static float& ForceScale(SurfaceEffector2D& e) { return e.m_ForceScale; }
    static bool& UseContactForce(SurfaceEffector2D& e) { return e.m_UseContactForce; }
    static bool& UseFriction(SurfaceEffector2D& e) { return e.m_UseFriction; }
    static bool& UseBounce(SurfaceEffector2D& e) { return e.m_UseBounce; }
};

class Effector2DScene : public Physics2DScene
{
protected:
    template <class T>
    static T& Add(GameObject& gameObject)
    {
        // The cast is not checked at run time; it holds because the class id comes from the same
        // T.
        return *static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr));
    }

    // A box collider of the size on the game object, used by its effector.
    static BoxCollider2D& AddUsedBox(GameObject& gameObject, const Vector2f& size, bool trigger)
    {
        BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        // Set through the field itself, after the size and trigger setters have run.
        Collider2DTestAccess::UsedByEffector(box) = true;
        return box;
    }

    // A static game object with the effector and one used box collider.
    template <class E>
    E& NewEffector(const Vector3f& position, const Vector2f& size, bool trigger,
                   const Quaternionf& rotation = Quaternionf::Identity())
    {
        GameObject& gameObject = NewGameObject(position);
        // The pose is set before any component is added, so the effector and its box are both
        // created in their final place.
        gameObject.GetTransform()->SetRotation(rotation);
        // E cannot be deduced from the arguments, so callers name it, as in
        // NewEffector<AreaEffector2D>(...).
        E& effector = Add<E>(gameObject);
        AddUsedBox(gameObject, size, trigger);
        return effector;
    }

    // A dynamic body of mass 1 with a circle collider, without gravity or drag.
    Rigidbody2D& NewBall(const Vector3f& position, float radius = 0.25f)
    {
        Rigidbody2D& body = NewBody(position);
        body.SetGravityScale(0.0f);
        Rigidbody2DTestAccess::AngularDrag(body) = 0.0f;
        // Has to come after the drag is written to its field, so that the callback works with 0.
        body.OnAfterLoad(kActivateAwakeFromLoad);
        Add<CircleCollider2D>(body.GetGameObject()).SetRadius(radius);
        return body;
    }

    static void Step(int n = 1)
    {
        // Runs only the manager's step, without the fixed behaviour pass; a count of 0 does
        // nothing.
        for (int i = 0; i < n; ++i)
            GetPhysics2DManager()->FixedStep();
    }

    static Vector2f Velocity(const Rigidbody2D& body) { return body.GetVelocity(); }

    // The Box2D contact between the two colliders' first fixtures, or null.
    static b2Contact* FindContact(const Collider2D& a, const Collider2D& b)
    {
        // Box2D lists a contact as soon as the bounding boxes of two fixtures overlap, so a result
        // here does not prove touching; ask the contact's IsTouching for that. A step may destroy
        // contacts, so look the pointer up again after each Step.
        for (b2Contact* c = GetBox2DWorld()->GetContactList(); c != nullptr; c = c->GetNext())
        {
            const b2Fixture* fa = c->GetFixtureA();
            const b2Fixture* fb = c->GetFixtureB();
            // Both colliders need at least one fixture; further fixtures of a collider are not
            // searched.
            const b2Fixture* x = a.GetFixtures()[0];
            const b2Fixture* y = b.GetFixtures()[0];
            // Box2D decides which fixture becomes A and which B, so both orders count as a match
            // and the arguments may be swapped. Code that uses the contact's normal must still
            // check which side is A.
            if ((fa == x && fb == y) || (fa == y && fb == x))
                return c;
        }
        return nullptr;
    }
};
