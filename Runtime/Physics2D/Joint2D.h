#pragma once
// Joint2D: the base of the 2D joints. A joint ties the Box2D body of its game
// object's Rigidbody2D (body A) to the body of the connected rigid body, or to
// the world's ground body when none is set (body B). It owns at most one Box2D
// joint, made while the joint is enabled on an active game object and the two
// bodies differ; every relevant change destroys it and makes it anew. The
// concrete joints fill their Box2D definition in CreateJoint and hand it to
// CreateBox2DJoint. AnchoredJoint2D adds the anchor on each body.

#include <cmath>
#include <cstdint>

#include "Foundation/Math/Vector2.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Physics2D/Angles2D.h"

class b2Body;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

// The bound of the joints' stored values.
constexpr float kJointLimit = 1000000.0f;

// value in [minimum, maximum]; NaN, which no comparison catches, takes the
// fallback (Box2D would make the bodies' poses NaN).
inline float ClampJointValue(float value, float minimum, float maximum, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

// A joint's motor: speed (degrees per second for the hinge and the wheel,
// world units per second for the slider) and the largest force or torque.
struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Speed to [-1000000, 1000000], force to [0, 1000000] (NaN: the defaults).
    void Clamp();
};

class Joint2D : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Joint2D, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Joint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    // Data that names m_EnableCollision "m_CollideConnected" still loads.
    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    void Reset() override;
    // Destroys the Box2D joint; a destroyed component or game object (modes 1
    // and 2) forgets what the joint keeps between creations.
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Fills the definition and calls CreateBox2DJoint (the preamble first).
    virtual void CreateJoint() = 0;
    // Destroys the Box2D joint; forget discards the kept reference angle.
    virtual void DestroyJoint(bool forget);
    // DestroyJoint, then CreateJoint when enabled on an active game object.
    void ReCreate(bool forget);

    b2Joint* GetBox2DJoint() const { return m_Joint; }
    // The joint's own rigid body's Box2D body (made on demand), or null
    // without a Rigidbody2D of exactly that class on an active game object.
    b2Body* GetOwnBody() const;
    // The connected rigid body's Box2D body (made on demand), or the ground
    // body when no connected body is set or it does not resolve.
    b2Body* GetConnectedBox2DBody() const;
    // The connected rigid body when the reference resolves.
    Rigidbody2D* GetConnectedBody() const;
    PPtr<Rigidbody2D> GetConnectedBodyReference() const { return m_ConnectedRigidBody; }
    // Re-creates the joint, forgetting the kept reference angle. The reference
    // is kept as given, whether or not it resolves.
    void SetConnectedBody(PPtr<Rigidbody2D> body);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable) { m_EnableCollision = enable; }

protected:
    ~Joint2D() override;

    // The checks every CreateJoint starts with: the game object is active and
    // so is a connected body's.
    bool CanCreate() const;
    // Makes the Box2D joint between the own body and the connected one (or
    // the ground), unless they are the same body (a warning) or there is no
    // own body; wakes both bodies.
    void CreateBox2DJoint(b2JointDef& definition);
    // Called by CreateBox2DJoint once the definition has its two bodies: the
    // values that depend on them (reference angles, spring stiffness).
    virtual void CompleteDefinition(b2JointDef&) {}

private:
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_EnableCollision;
    b2Joint* m_Joint;
};

class AnchoredJoint2D : public Joint2D
{
    TAVIX_DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // A non-finite anchor becomes (0, 0).
    void CheckConsistency() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    // Stored as given; a made joint is made again keeping its reference angle.
    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);

protected:
    ~AnchoredJoint2D() override;

    // The anchors scaled by the x and y of the lossy world scale of their
    // transforms (the connected one by (1, 1) without a connected body).
    void GetScaledAnchors(Vector2f& anchorA, Vector2f& anchorB) const;
    // The start of every CreateJoint: false when no joint may be made now,
    // else the Box2D definition gets the scaled anchors.
    template <class Definition>
    bool BeginDefinition(Definition& definition) const
    {
        if (!CanCreate())
            return false;
        Vector2f anchorA, anchorB;
        GetScaledAnchors(anchorA, anchorB);
        definition.localAnchorA.Set(anchorA.x, anchorA.y);
        definition.localAnchorB.Set(anchorB.x, anchorB.y);
        return true;
    }

private:
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;  // in world space without a connected body
};

// The reference angle of the hinge and the slider, kept while their Box2D
// joint is down so that the bodies keep their rest angle.
struct SavedReferenceAngle2D
{
    bool saved = false;
    float angle = 0.0f;  // radians

    // The saved angle, else the angle of body B minus that of body A.
    float Get(const b2Body& bodyA, const b2Body& bodyB) const;
    // Called as the Box2D joint (of class Box2DJoint) goes: forget drops the
    // saved angle, else the made joint's reference angle is saved.
    template <class Box2DJoint>
    void Keep(bool forget, b2Joint* joint)
    {
        if (forget)
            saved = false;
        else if (joint != nullptr)
        {
            angle = static_cast<Box2DJoint*>(joint)->GetReferenceAngle();
            saved = true;
        }
    }
};
