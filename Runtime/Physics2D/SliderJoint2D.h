#pragma once
// SliderJoint2D: body B moves relative to body A only along the axis at
// m_Angle degrees in body A's frame, optionally driven by a motor (world
// units per second) and held between two translations. The reference angle
// is kept across re-creations as the hinge keeps its own.

#include "Runtime/Physics2D/Joint2D.h"

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class SliderJoint2D : public AnchoredJoint2D
{
    TAVIX_DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // Angle, speed and translations to [-1000000, 1000000], force to
    // [0, 1000000]; then an upper translation below the lower is raised to it.
    void CheckConsistency() override;
    void CreateJoint() override;
    // Keeps the Box2D joint's reference angle unless forgetting.
    void DestroyJoint(bool forget) override;

    float GetAngle() const { return m_Angle; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseLimits() const { return m_UseLimits; }

protected:
    ~SliderJoint2D() override;
    void CompleteDefinition(b2JointDef& definition) override;

private:
    friend struct Joint2DTestAccess;

    float m_Angle;  // degrees
    JointMotor2D m_Motor;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_UseMotor;
    bool m_UseLimits;
    SavedReferenceAngle2D m_ReferenceAngle;
};
