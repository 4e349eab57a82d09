#pragma once
// HingeJoint2D: the two bodies turn about a common anchor, optionally driven
// by a motor (degrees per second) and held between two angles (degrees). The
// reference angle is kept while the Box2D joint is down, so that the bodies
// keep their rest angle across a re-creation that does not forget it.

#include "Runtime/Physics2D/Joint2D.h"

struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class HingeJoint2D : public AnchoredJoint2D
{
    TAVIX_DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // Motor speed and limits to [-1000000, 1000000], force to [0, 1000000].
    void CheckConsistency() override;
    void CreateJoint() override;
    // Keeps the Box2D joint's reference angle unless forgetting.
    void DestroyJoint(bool forget) override;

    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    // Stores the limits clamped and turns them on.
    void SetLimits(const JointAngleLimits2D& limits);
    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    bool HasSavedReferenceAngle() const { return m_ReferenceAngle.saved; }

protected:
    ~HingeJoint2D() override;
    void CompleteDefinition(b2JointDef& definition) override;

private:
    friend struct Joint2DTestAccess;

    JointMotor2D m_Motor;
    JointAngleLimits2D m_AngleLimits;
    bool m_UseMotor;
    bool m_UseLimits;
    SavedReferenceAngle2D m_ReferenceAngle;
};
