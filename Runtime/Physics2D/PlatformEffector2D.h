#pragma once
// PlatformEffector2D: one-way platforms. A contact that reaches the platform
// from outside its surface arc (centred on the platform's local up) is
// switched off for its whole life, so bodies pass through from below; contacts
// on the platform's sides may lose their friction or bounce. It tracks no
// contacts and so never runs in the fixed step.

#include "Runtime/Physics2D/Effector2D.h"

class PlatformEffector2D : public Effector2D
{
    TAVIX_DECLARE_OBJECT_CLASS(PlatformEffector2D, Effector2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    // The older names of the three switches.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // The arc to [0, 360] degrees (NaN stays).
    void CheckConsistency() override;

    // A contact of a trigger (no manifold point) has no surface and is left as it is.
    void OnContactBegin(const Effector2DContact& contact) override;
    void FixedUpdateEffector(float) override {}
    bool RequiresContactTracking() const override { return false; }
    bool UsesTriggerColliders() const override { return false; }
    bool UsesSolidColliders() const override { return true; }

    bool GetUseOneWay() const { return m_UseOneWay; }
    bool GetUseSideFriction() const { return m_UseSideFriction; }
    bool GetUseSideBounce() const { return m_UseSideBounce; }
    float GetSurfaceArc() const { return m_SurfaceArc; }

protected:
    ~PlatformEffector2D() override;

private:
    friend struct Effector2DTestAccess;

    bool m_UseOneWay;
    bool m_UseSideFriction;
    bool m_UseSideBounce;
    float m_SurfaceArc;  // degrees
};
