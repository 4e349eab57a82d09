#pragma once
// AreaEffector2D: pushes every body touching its colliders (usually
// triggers) with one force of fixed direction, like wind, and may damp their
// velocities. The force's angle is in the effector's frame unless
// m_UseGlobalAngle; its magnitude varies by m_ForceVariation times one random
// draw per step.

#include <cstdint>

#include "Runtime/Physics2D/Effector2D.h"

class AreaEffector2D : public Effector2D
{
    TAVIX_DECLARE_OBJECT_CLASS(AreaEffector2D, Effector2D)
    TAVIX_DECLARE_TRANSFER()
public:
    enum ForceTarget
    {
        kTargetRigidbody = 0,  // at the other body's centre of mass
        kTargetCollider = 1,   // at the centre of the other collider's shape
    };

    explicit AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    // m_ForceDirection is the older name of m_ForceAngle.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Clamps the fields (NaN stays).
    void CheckConsistency() override;

    void OnContactBegin(const Effector2DContact&) override {}
    void FixedUpdateEffector(float deltaTime) override;
    bool RequiresContactTracking() const override { return true; }
    bool UsesTriggerColliders() const override { return true; }
    bool UsesSolidColliders() const override { return false; }

    float GetForceAngle() const { return m_ForceAngle; }
    float GetForceMagnitude() const { return m_ForceMagnitude; }
    float GetForceVariation() const { return m_ForceVariation; }
    float GetDrag() const { return m_Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    int GetForceTarget() const { return m_ForceTarget; }
    bool GetUseGlobalAngle() const { return m_UseGlobalAngle; }

protected:
    ~AreaEffector2D() override;

private:
    friend struct Effector2DTestAccess;

    EffectorRandom2D m_Random;
    float m_ForceAngle;  // degrees
    float m_ForceMagnitude;
    float m_ForceVariation;
    float m_Drag;
    float m_AngularDrag;
    uint8_t m_ForceTarget;
    bool m_UseGlobalAngle;
};
