#pragma once
// PhysicsMaterial2D: the surface of 2D colliders, a friction coefficient and a
// bounciness (Box2D's restitution), each in [0, 100000].

#include "Runtime/ObjectModel/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }

protected:
    ~PhysicsMaterial2D() override = default;

private:
    float m_Friction;
    float m_Bounciness;
};

// A collider's surface: its own material, else the settings' default
// material, else friction 0.4 and bounciness 0.
struct PhysicsMaterial2DValues
{
    float friction;
    float bounciness;
};
PhysicsMaterial2DValues GetPhysicsMaterial2DValues(const PhysicsMaterial2D* own);
