#pragma once
// SurfaceEffector2D: conveyor surfaces. Every fixed step it drives each body
// touching its colliders along the surface towards m_Speed (plus
// m_SpeedVariation times one random draw per contact), a fraction
// m_ForceScale of the way; new contacts may lose their friction and bounce.

#include "Runtime/Physics2D/Effector2D.h"

class SurfaceEffector2D : public Effector2D
{
    TAVIX_DECLARE_OBJECT_CLASS(SurfaceEffector2D, Effector2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // Clamps the fields (NaN stays).
    void CheckConsistency() override;

    void OnContactBegin(const Effector2DContact& contact) override;
    // A contact of a trigger (no manifold point) draws its value and gets nothing.
    void FixedUpdateEffector(float deltaTime) override;
    bool RequiresContactTracking() const override { return true; }
    bool UsesTriggerColliders() const override { return false; }
    bool UsesSolidColliders() const override { return true; }

    float GetSpeed() const { return m_Speed; }
    float GetSpeedVariation() const { return m_SpeedVariation; }
    float GetForceScale() const { return m_ForceScale; }
    bool GetUseContactForce() const { return m_UseContactForce; }
    bool GetUseFriction() const { return m_UseFriction; }
    bool GetUseBounce() const { return m_UseBounce; }

protected:
    ~SurfaceEffector2D() override;

private:
    friend struct Effector2DTestAccess;

    EffectorRandom2D m_Random;
    float m_Speed;
    float m_SpeedVariation;
    float m_ForceScale;
    bool m_UseContactForce;
    bool m_UseFriction;
    bool m_UseBounce;
};
