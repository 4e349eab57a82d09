#pragma once
// PhysicsUpdateBehaviour2D: the base of the 2D components that run in the
// fixed behaviour pass, before the scripts (execution order -1), and so before
// the 2D step of the same fixed step. ConstantForce2D pushes its game object's
// Rigidbody2D at every fixed step with a world force, a force in the body's
// frame and a torque (degrees).

#include "Foundation/Math/Vector2.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class PhysicsUpdateBehaviour2D : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(PhysicsUpdateBehaviour2D, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit PhysicsUpdateBehaviour2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    ~PhysicsUpdateBehaviour2D() override;

private:
    BehaviourListNode m_FixedUpdateNode;
};

class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
    TAVIX_DECLARE_OBJECT_CLASS(ConstantForce2D, PhysicsUpdateBehaviour2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // A vector with a non-finite component becomes (0, 0), a non-finite torque 0.
    void CheckConsistency() override;
    // The Rigidbody2D (exactly that class) is looked up at every step.
    void FixedUpdate() override;

    const Vector2f& GetForce() const { return m_Force; }
    const Vector2f& GetRelativeForce() const { return m_RelativeForce; }
    float GetTorque() const { return m_Torque; }

protected:
    ~ConstantForce2D() override;

private:
    friend struct ConstantForce2DTestAccess;

    Vector2f m_Force;
    Vector2f m_RelativeForce;
    float m_Torque;  // degrees
};
