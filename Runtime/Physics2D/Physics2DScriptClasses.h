/*
 * Declares stateless wrapper classes, each paired with a macro that lists the members exposed to
 * scripts. The class body and its registration both expand that list, so a method added to a class
 * also needs an entry there. Instance methods pass the object itself to the engine, and the
 * classes declare no data fields of their own. Settings shared by a family sit on Collider2D,
 * Joint2D or AnchoredJoint2D, and those of one shape or joint on the derived class.
 */
#pragma once
// The managed 2D physics classes scripts use: Physics2D's queries with their
// default depth range, the body, the colliders and the joints, each a thin
// caller of the 2D internal calls (Physics2DScripting.h).

#include "Kits/ClassLibrary/SystemArray.h"
#include "Runtime/Physics2D/Physics2DScripting.h"

namespace TavixEngine
{
// Physics2D names this type in its signatures before the class is defined further down; pointers
// need no more than the declaration.
class Collider2D;

// The value crosses to the engine's AddForce as a plain int32_t, so the numbers are part of the
// contract with the engine and must not be reordered. The fixed underlying type keeps that
// conversion exact.
enum class ForceMode2D : int32_t
{
    Force = 0,
    Impulse = 1,
};
TAVIX_MANAGED_ENUM(ForceMode2D)

#define PHYSICS2_D_MEMBERS(X)                                                                      \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(MethodAs, "IgnoreCollision",                                                                 \
      static_cast<void (*)(TavixEngine::Collider2D*, TavixEngine::Collider2D*, bool)>(             \
          &Physics2D::IgnoreCollision))                                                            \
    X(MethodAs, "IgnoreCollision",                                                                 \
      static_cast<void (*)(TavixEngine::Collider2D*, TavixEngine::Collider2D*)>(                   \
          &Physics2D::IgnoreCollision))                                                            \
    X(Method, Internal_Raycast, kScriptingMethodPrivate)                                           \
    X(MethodAs, "Raycast",                                                                         \
      static_cast<TavixEngine::RaycastHit2D (*)(TavixEngine::Vector2, TavixEngine::Vector2, float, \
                                                int32_t, float, float)>(&Physics2D::Raycast))      \
    X(MethodAs, "Raycast",                                                                         \
      static_cast<TavixEngine::RaycastHit2D (*)(TavixEngine::Vector2, TavixEngine::Vector2, float, \
                                                int32_t)>(&Physics2D::Raycast))                    \
    X(Method, RaycastAll)                                                                          \
    X(Method, Internal_CircleCast, kScriptingMethodPrivate)                                        \
    X(MethodAs, "CircleCast",                                                                      \
      static_cast<TavixEngine::RaycastHit2D (*)(TavixEngine::Vector2, float, TavixEngine::Vector2, \
                                                float, int32_t, float, float)>(                    \
          &Physics2D::CircleCast))                                                                 \
    X(MethodAs, "CircleCast",                                                                      \
      static_cast<TavixEngine::RaycastHit2D (*)(TavixEngine::Vector2, float, TavixEngine::Vector2, \
                                                float, int32_t)>(&Physics2D::CircleCast))

class Physics2D : public System::Object
{
    TAVIX_MANAGED_CLASS(Physics2D, System::Object)

public:
    // Passing false withdraws an earlier request to ignore the pair; the form without the flag
    // means true.
    static void IgnoreCollision(Collider2D* collider1, Collider2D* collider2, bool ignore);
    static void IgnoreCollision(Collider2D* collider1, Collider2D* collider2);

    // Public in C++ but listed with kScriptingMethodPrivate for scripts. It reports a miss only by
    // leaving hit as it was, so a caller that reuses a record would see the previous result.
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance,
                                 int32_t layerMask, float minDepth, float maxDepth,
                                 RaycastHit2D& hit);
    // The nearest hit; the zeroed record without one.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                                int32_t layerMask, float minDepth, float maxDepth);
    // Over every depth.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                                int32_t layerMask);
    // Every hit over every depth, nearest first.
    static System::ArrayOf<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction,
                                                     float distance, int32_t layerMask);

    // The radius comes between origin and direction, unlike in the engine manager's CircleCast,
    // which takes it after the result buffer. As with Internal_Raycast, hit changes only on
    // success.
    static void Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                    int32_t layerMask, float minDepth, float maxDepth,
                                    RaycastHit2D& hit);
    // Without a hit the result is the zeroed record, so test its collider before using the other
    // fields.
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   int32_t layerMask, float minDepth, float maxDepth);
    // Passes minus and plus infinity as the depth range to the form above.
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   int32_t layerMask);

    // Overloaded names are listed through MethodAs with a cast, because taking the address of an
    // overloaded function is ambiguous until a signature picks one. If a parameter changes, the
    // cast in the list must change with it. RaycastAll has one form and needs no cast.
    TAVIX_MANAGED_MEMBERS(PHYSICS2_D_MEMBERS)
};

// Methods takes several names in one entry, which works here because none of them is overloaded.
// An added overload of AddForce would need MethodAs entries with casts, as in Physics2D's list.
#define RIGIDBODY2_D_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, get_position, get_mass, set_mass, set_gravityScale, set_isKinematic, AddForce)

class Rigidbody2D : public Component
{
    TAVIX_MANAGED_CLASS(Rigidbody2D, Component)

public:
    // Returns a copy, so changing the result does not move the body.
    Vector2 get_position();
    float get_mass();
    void set_mass(float value);
    void set_gravityScale(float value);
    void set_isKinematic(bool value);
    // A force (mode 0).
    void AddForce(Vector2 force);

    TAVIX_MANAGED_MEMBERS(RIGIDBODY2_D_MEMBERS)
};

// No sealed flag here, since the circle, box and polygon colliders derive from this class. The
// leaf classes carry the flag.
#define COLLIDER2_D_MEMBERS(X) X(Methods, set_isTrigger, set_offset, get_attachedRigidbody)

// Base of the shape classes. Its setters work on any of them, because the engine side resolves the
// object as its own Collider2D.
class Collider2D : public Component
{
    TAVIX_MANAGED_CLASS(Collider2D, Component)

public:
    void set_isTrigger(bool value);
    void set_offset(Vector2 value);
    // The body the collider belongs to, or null.
    Rigidbody2D* get_attachedRigidbody();

    TAVIX_MANAGED_MEMBERS(COLLIDER2_D_MEMBERS)
};

// Lists only what this class adds; the trigger, offset and body members belong to Collider2D's
// list.
#define CIRCLE_COLLIDER2_D_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Method, set_radius)

class CircleCollider2D : public Collider2D
{
    TAVIX_MANAGED_CLASS(CircleCollider2D, Collider2D)

public:
    void set_radius(float value);

    TAVIX_MANAGED_MEMBERS(CIRCLE_COLLIDER2_D_MEMBERS)
};

#define BOX_COLLIDER2_D_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Method, set_size)

class BoxCollider2D : public Collider2D
{
    TAVIX_MANAGED_CLASS(BoxCollider2D, Collider2D)

public:
    void set_size(Vector2 value);

    TAVIX_MANAGED_MEMBERS(BOX_COLLIDER2_D_MEMBERS)
};

#define POLYGON_COLLIDER2_D_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, get_points, set_points, SetPath)

class PolygonCollider2D : public Collider2D
{
    TAVIX_MANAGED_CLASS(PolygonCollider2D, Collider2D)

public:
    // A new array of the first path's points.
    System::ArrayOf<Vector2>* get_points();
    // Editing the array from get_points changes nothing in the collider, since that array is a
    // copy. To move one point, read the array, change the element and pass the array back here,
    // which also refreshes the shape. Null counts as zero points.
    void set_points(System::ArrayOf<Vector2>* value);
    // A negative index raises an argument exception, and null points give an empty path.
    // get_points reads path 0 alone, so a path set at index 1 does not show up in its result.
    void SetPath(int32_t index, System::ArrayOf<Vector2>* points);

    TAVIX_MANAGED_MEMBERS(POLYGON_COLLIDER2_D_MEMBERS)
};

// Left unsealed because AnchoredJoint2D derives from this class.
#define JOINT2_D_MEMBERS(X) X(Methods, get_connectedBody, set_connectedBody)

class Joint2D : public Component
{
    TAVIX_MANAGED_CLASS(Joint2D, Component)

public:
    Rigidbody2D* get_connectedBody();
    void set_connectedBody(Rigidbody2D* value);

    TAVIX_MANAGED_MEMBERS(JOINT2_D_MEMBERS)
};

// Also unsealed, as HingeJoint2D derives from it.
#define ANCHORED_JOINT2_D_MEMBERS(X) X(Method, set_connectedAnchor)

class AnchoredJoint2D : public Joint2D
{
    TAVIX_MANAGED_CLASS(AnchoredJoint2D, Joint2D)

public:
    // Held at this level rather than in Joint2D, so a plain Joint2D pointer does not offer it.
    void set_connectedAnchor(Vector2 value);

    TAVIX_MANAGED_MEMBERS(ANCHORED_JOINT2_D_MEMBERS)
};

#define HINGE_JOINT2_D_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, set_useLimits, set_limits)

class HingeJoint2D : public AnchoredJoint2D
{
    TAVIX_MANAGED_CLASS(HingeJoint2D, AnchoredJoint2D)

public:
    // Separate from the angles: set_limits does not pass this flag, and this call does not pass
    // any angles.
    void set_useLimits(bool value);
    // Both angles are replaced together. To change just the upper one, pass the current lower one
    // along with it.
    void set_limits(JointAngleLimits2D value);

    TAVIX_MANAGED_MEMBERS(HINGE_JOINT2_D_MEMBERS)
};
}  // namespace TavixEngine
