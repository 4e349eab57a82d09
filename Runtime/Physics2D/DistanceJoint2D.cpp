/*
 * Turns the settings of two joint components into one Box2D definition type, b2DistanceJointDef.
 * CheckConsistency brings the stored values into range, and CreateJoint later reads them as they
 * are. Both joints start with BeginDefinition and finish with CreateBox2DJoint; the distance joint
 * fills in its lengths between the two calls, while the spring leaves them to its
 * CompleteDefinition override.
 */
#include "Runtime/Physics2D/DistanceJoint2D.h"

#include <box2d/b2_distance_joint.h>

#include <cfloat>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(DistanceJoint2D);
TAVIX_IMPLEMENT_TRANSFER(DistanceJoint2D);
TAVIX_IMPLEMENT_CLASS(SpringJoint2D);
TAVIX_IMPLEMENT_TRANSFER(SpringJoint2D);

namespace
{
constexpr float kDefaultJointDistance = 1.0f;
constexpr float kDefaultSpringFrequency = 1.0f;

// A distance of 0 or -3 ends up as 0.005, so a checked joint hands Box2D a positive length.
float ClampedJointDistance(float distance)
{
    return ClampJointValue(distance, 0.005f, kJointLimit, kDefaultJointDistance);
}
}  // namespace

void SetRopeJointDefinition(b2DistanceJointDef& definition, float maxLength)
{
    // The library raises the minimum to its linear slop.
    definition.length = maxLength;
    definition.minLength = 0.0f;
    definition.maxLength = maxLength;
    // With no stiffness only the two limits act: the anchors move freely between them, and length
    // pulls at nothing.
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
}

void SetRigidJointDefinition(b2DistanceJointDef& definition, float length)
{
    definition.length = length;
    // Equal limits make the solver hold the length as a single equality constraint: a length of 2
    // gives the range [2, 2].
    definition.minLength = length;
    definition.maxLength = length;
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
}

void SetSpringJointDefinition(b2DistanceJointDef& definition, float length, float frequency,
                              float dampingRatio)
{
    // A zero frequency would yield zero stiffness, and with the open range below nothing would
    // hold the bodies together.
    if (frequency <= 0.0f)
    {
        SetRigidJointDefinition(definition, length);
        return;
    }
    definition.length = length;
    definition.minLength = 0.0f;
    definition.maxLength = FLT_MAX;
    // The stiffness is the reduced mass times (2 pi frequency) squared. Two bodies of mass 2 at
    // frequency 1 have a reduced mass of 1 and get about 39.5; a damping ratio of 0.5 then gives a
    // damping of about 6.28.
    b2LinearStiffness(definition.stiffness, definition.damping, frequency, dampingRatio,
                      definition.bodyA, definition.bodyB);
}

DistanceJoint2D::DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(kDefaultJointDistance), m_MaxDistanceOnly(false)
{
}

DistanceJoint2D::~DistanceJoint2D() = default;

template <class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = kDefaultJointDistance;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampedJointDistance(m_Distance);
}

void DistanceJoint2D::CreateJoint()
{
    b2DistanceJointDef definition;
    if (!BeginDefinition(definition))
        return;
    if (m_MaxDistanceOnly)
        SetRopeJointDefinition(definition, m_Distance);
    else
        SetRigidJointDefinition(definition, m_Distance);
    CreateBox2DJoint(definition);
}

SpringJoint2D::SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(kDefaultJointDistance), m_DampingRatio(0.0f),
      m_Frequency(kDefaultSpringFrequency)
{
}

SpringJoint2D::~SpringJoint2D() = default;

template <class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = kDefaultJointDistance;
    m_DampingRatio = 0.0f;
    m_Frequency = kDefaultSpringFrequency;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampedJointDistance(m_Distance);
    m_DampingRatio = ClampJointValue(m_DampingRatio, 0.0f, 1.0f, 0.0f);
    // Zero stays a valid frequency, because it selects the rigid form when the joint is made.
    m_Frequency = ClampJointValue(m_Frequency, 0.0f, kJointLimit, kDefaultSpringFrequency);
}

void SpringJoint2D::CreateJoint()
{
    b2DistanceJointDef definition;
    if (!BeginDefinition(definition))
        return;
    CreateBox2DJoint(definition);
}

void SpringJoint2D::CompleteDefinition(b2JointDef& definition)
{
    // The cast holds because CreateJoint of this class declares its definition as a
    // b2DistanceJointDef.
    SetSpringJointDefinition(static_cast<b2DistanceJointDef&>(definition), m_Distance, m_Frequency,
                             m_DampingRatio);
}
