#pragma once
// WheelJoint2D: body B (the wheel) turns freely and moves along the
// suspension axis of body A against a damped spring, optionally driven by a
// motor (degrees per second). Unlike the other joints it needs a connected
// body: without one it makes no joint. The suspension's stiffness and damping
// come from its frequency, damping ratio and the two bodies' masses when the
// joint is made.

#include "Runtime/Physics2D/Joint2D.h"

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    float m_Angle = 90.0f;  // degrees in body A's frame

    static const char* GetTypeString() { return "JointSuspension2D"; }
    // Version 1 stored the axis as m_LocalAxis (type-tree reads only).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class WheelJoint2D : public AnchoredJoint2D
{
    TAVIX_DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // Damping ratio to [0, 1], frequency to [0, 1000000], angle and speed to
    // [-1000000, 1000000], force to [0, 1000000].
    void CheckConsistency() override;
    void CreateJoint() override;

    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    bool GetUseMotor() const { return m_UseMotor; }

protected:
    ~WheelJoint2D() override;
    void CompleteDefinition(b2JointDef& definition) override;

private:
    friend struct Joint2DTestAccess;

    JointSuspension2D m_Suspension;
    JointMotor2D m_Motor;
    bool m_UseMotor;
};
