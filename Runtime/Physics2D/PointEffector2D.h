#pragma once
// PointEffector2D: pulls the bodies touching its colliders towards a source
// point (a negative magnitude) or pushes them away (a positive one), with a
// constant force or one falling off with the distance, and may damp their
// velocities. The magnitude varies by m_ForceVariation times one random draw
// per step.

#include <cstdint>

#include "Runtime/Physics2D/Effector2D.h"

class PointEffector2D : public Effector2D
{
    TAVIX_DECLARE_OBJECT_CLASS(PointEffector2D, Effector2D)
    TAVIX_DECLARE_TRANSFER()
public:
    enum ForceSource
    {
        kSourceRigidbody = 0,  // the self body's origin (the transform's position on a static body)
        kSourceCollider = 1,   // the centre of the self collider's shape
    };
    enum ForceTarget
    {
        kTargetRigidbody = 0,  // the other body's centre of mass
        kTargetCollider = 1,   // the centre of the other collider's shape
    };
    enum ForceMode
    {
        kModeConstant = 0,
        kModeInverseLinear = 1,
        kModeInverseSquared = 2,
    };

    explicit PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // Clamps the fields (NaN stays).
    void CheckConsistency() override;

    void OnContactBegin(const Effector2DContact&) override {}
    void FixedUpdateEffector(float deltaTime) override;
    bool RequiresContactTracking() const override { return true; }
    bool UsesTriggerColliders() const override { return true; }
    bool UsesSolidColliders() const override { return false; }

    float GetForceMagnitude() const { return m_ForceMagnitude; }
    float GetForceVariation() const { return m_ForceVariation; }
    float GetDistanceScale() const { return m_DistanceScale; }
    float GetDrag() const { return m_Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    int GetForceSource() const { return m_ForceSource; }
    int GetForceTarget() const { return m_ForceTarget; }
    int GetForceMode() const { return m_ForceMode; }

protected:
    ~PointEffector2D() override;

private:
    friend struct Effector2DTestAccess;

    EffectorRandom2D m_Random;
    float m_ForceMagnitude;
    float m_ForceVariation;
    float m_DistanceScale;
    float m_Drag;
    float m_AngularDrag;
    uint8_t m_ForceSource;
    uint8_t m_ForceTarget;
    uint8_t m_ForceMode;
};
