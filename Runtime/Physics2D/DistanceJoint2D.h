#pragma once
// The distance and spring joints. A distance joint holds its two anchors at
// m_Distance, or with m_MaxDistanceOnly at most that far apart (a rope); a
// spring pulls them towards m_Distance at m_Frequency with m_DampingRatio.
// Box2D 2.4.1 has one distance joint with a length range and a stiffness:
// the rope is the range [0, distance] without a spring, a rigid joint the
// range [length, length], a spring the open range with the stiffness and
// damping the frequency and damping ratio give for the two bodies' masses
// when the joint is made (a later mass change keeps them).

#include "Runtime/Physics2D/Joint2D.h"

struct b2DistanceJointDef;

// The definitions of the three kinds (anchors and bodies aside).
void SetRopeJointDefinition(b2DistanceJointDef& definition, float maxLength);
void SetRigidJointDefinition(b2DistanceJointDef& definition, float length);
// Frequency 0 is the rigid joint; the definition's bodies must be set.
void SetSpringJointDefinition(b2DistanceJointDef& definition, float length, float frequency,
                              float dampingRatio);

class DistanceJoint2D : public AnchoredJoint2D
{
    TAVIX_DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // The distance to [0.005, 1000000].
    void CheckConsistency() override;
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }

protected:
    ~DistanceJoint2D() override;

private:
    friend struct Joint2DTestAccess;

    float m_Distance;
    bool m_MaxDistanceOnly;
};

class SpringJoint2D : public AnchoredJoint2D
{
    TAVIX_DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // Distance to [0.005, 1000000], damping ratio to [0, 1], frequency to [0, 1000000].
    void CheckConsistency() override;
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    float GetDampingRatio() const { return m_DampingRatio; }
    float GetFrequency() const { return m_Frequency; }

protected:
    ~SpringJoint2D() override;
    void CompleteDefinition(b2JointDef& definition) override;

private:
    friend struct Joint2DTestAccess;

    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};
