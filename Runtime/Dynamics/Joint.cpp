/*
 * Ties a body to another one or to the world and keeps the kit joint in step with the component.
 * OnAfterLoad calls the subclass's Create for an active object; EnsureKitJoint supplies the kit
 * joint, and FinishCreate passes the limits and flags, binds the actors and has UpdateLocalFrames
 * write both local poses. The setters store their value first and touch the kit joint if there is
 * one, so an earlier value still reaches it at Create. Cleanup releases it and wakes the bodies.
 */
#include "Runtime/Dynamics/Joint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Joint);
TAVIX_IMPLEMENT_TRANSFER(Joint);

namespace
{
constexpr float kLargestFloat = 3.4028235e38f;
constexpr const char* kNoBody = "A joint needs a Rigidbody on its game object.";
}  // namespace

float KitBreakLimit(float limit)
{
    // The sign test matters because isinf is true for negative infinity too. That value, NaN and
    // finite limits pass through unchanged, so 500 stays 500.
    return std::isinf(limit) && limit > 0 ? kLargestFloat : limit;
}

template <class TransferFunction>
void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", kFieldScript);
    transfer.Transfer(damper, "damper", kFieldScript);
    transfer.Transfer(targetPosition, "targetPosition", kFieldScript);
}

template <class TransferFunction>
void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", kFieldScript);
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", kFieldCheckBox);
}

template <class TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", kFieldScript);
    transfer.Transfer(max, "max", kFieldScript);
    transfer.Transfer(bounciness, "bounciness", kFieldScript);
    // DidReadLastField refers to the bounciness transfer directly above, so no other transfer may
    // come between them. When the field was absent, the larger of the two old values is kept: 0.2
    // and 0.5 give 0.5.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Older data bounces at each limit apart.
        if (!transfer.DidReadLastField())
        {
            float minBounce = 0.0f, maxBounce = 0.0f;
            transfer.Transfer(minBounce, "minBounce", kFieldScript);
            transfer.Transfer(maxBounce, "maxBounce", kFieldScript);
            bounciness = std::max(minBounce, maxBounce);
        }
    }
    transfer.Transfer(bounceMinVelocity, "bounceMinVelocity", kFieldScript);
    transfer.Transfer(contactDistance, "contactDistance", kFieldScript);
}

template <class TransferFunction>
void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit", kFieldScript);
    transfer.Transfer(bounciness, "bounciness", kFieldScript);
    transfer.Transfer(contactDistance, "contactDistance", kFieldScript);
}

template <class TransferFunction>
void SoftJointLimitSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", kFieldScript);
    transfer.Transfer(damper, "damper", kFieldScript);
}

template <class TransferFunction>
void SoftJointLimitTavix4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit", kFieldScript);
    transfer.Transfer(bounciness, "bounciness", kFieldScript);
    transfer.Transfer(spring, "spring", kFieldScript);
    transfer.Transfer(damper, "damper", kFieldScript);
}

template <class TransferFunction>
void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(mode, "mode", kFieldScript);
    transfer.Transfer(positionSpring, "positionSpring", kFieldScript);
    transfer.Transfer(positionDamper, "positionDamper", kFieldScript);
    transfer.Transfer(maximumForce, "maximumForce", kFieldScript);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Data of version 1 in mode 1 gets the largest float in place of its stored force. The
        // test has to follow the transfers: it needs the mode that was read, and an earlier
        // assignment would be overwritten by the stored maximumForce.
        if (transfer.IsStoredVersionAtMost(1) && mode == 1)
            maximumForce = kLargestFloat;
    }
}

// The Transfer templates are defined in this source file, so they are instantiated here for the
// listed backends. Without that, other sources that transfer these structs would not link.
#define TAVIX_JOINT_STRUCT_TRANSFER(backend, Struct)                                               \
    template void Struct::Transfer<backend>(backend&);
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_STRUCT_TRANSFER, JointSpring)
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_STRUCT_TRANSFER, JointMotor)
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_STRUCT_TRANSFER, JointLimits)
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_STRUCT_TRANSFER, SoftJointLimit)
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_STRUCT_TRANSFER, SoftJointLimitSpring)
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_STRUCT_TRANSFER, SoftJointLimitTavix4)
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_STRUCT_TRANSFER, JointDrive)
#undef TAVIX_JOINT_STRUCT_TRANSFER

Quaternionf JointFrameRotation(const Vector3f& x, const Vector3f& y)
{
    // The callers pass unit vectors at right angles, so the cross product is a unit vector too and
    // the matrix is a pure rotation. For x = (1, 0, 0) and y = (0, 1, 0), z is (0, 0, 1) and the
    // result is the identity. The final normalising removes rounding error.
    const Vector3f z = Cross(x, y);
    Matrix3x3f m;
    for (int row = 0; row < 3; ++row)
    {
        m.Get(row, 0) = x[row];
        m.Get(row, 1) = y[row];
        m.Get(row, 2) = z[row];
    }
    return Normalize(MatrixToQuaternion(m));
}

Joint::Joint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_BreakForce(std::numeric_limits<float>::infinity()),
      m_BreakTorque(std::numeric_limits<float>::infinity())
{
}

Joint::~Joint() = default;

// A subclass calls this before its own fields and TransferTrailingFields after them; the two flags
// let it leave out fields it does not store. The order of the calls is the stored order. That is
// why the anchors are tested twice: m_Axis lies between m_Anchor and the remaining anchor fields.
template <class TransferFunction>
void Joint::TransferLeadingFields(TransferFunction& transfer, bool anchors, bool axis)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kFieldScript);
    if (anchors)
        transfer.Transfer(m_Anchor, "m_Anchor", kFieldScript);
    if (axis)
        transfer.Transfer(m_Axis, "m_Axis", kFieldScript);
    if (anchors)
    {
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor",
                          kFieldScript);
        // Pads after the single bool so that the vector behind it starts aligned. Reading and
        // writing share this code and so agree on the padding.
        transfer.Align();
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kFieldScript);
    }
}

template <class TransferFunction>
void Joint::TransferTrailingFields(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
    transfer.Align();
}

#define TAVIX_JOINT_PART_TRANSFERS(backend, unused)                                                \
    template void Joint::TransferLeadingFields(backend&, bool, bool);                              \
    template void Joint::TransferTrailingFields(backend&);
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_PART_TRANSFERS, )
#undef TAVIX_JOINT_PART_TRANSFERS

template <class TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    TransferLeadingFields(transfer, true, true);
    TransferTrailingFields(transfer);
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0, 0, 0);
    // The default anchor is the top of the renderer bounds above the origin: a centre height of
    // 0.5 and an extent of 0.5 give (0, 1, 0). Without a game object, without bounds or with an
    // empty extent it stays at the origin.
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetGameObject().GetRendererBounds(bounds) &&
        !(bounds.m_Extent == Vector3f(0, 0, 0)))
        m_Anchor = Vector3f(0, bounds.m_Center.y + bounds.m_Extent.y, 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data does not pass through SetConnectedBody, so a reference to the own body is caught
    // here as well. It is cleared without an error, which leaves a joint with the world.
    Rigidbody* connected = m_ConnectedBody.Deref();
    if (connected != nullptr && GetGameObjectPtr() != nullptr &&
        connected == GetGameObject().QueryComponentExactClass(ClassID(Rigidbody)))
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // This can run while a kit joint already exists. Create then reconfigures it, as
    // EnsureKitJoint makes one only when there is none, and an object that is no longer active
    // loses its joint.
    if (IsActiveJoint())
        Create();
    else
        Cleanup();
}

void Joint::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Joint::CleanupBeforeDestroy()
{
    // Cleanup comes before the base class's part because it still reaches the game object and the
    // connected body to wake them.
    Cleanup();
    Super::CleanupBeforeDestroy();
}

bool Joint::IsActiveJoint() const
{
    return GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
}

void Joint::ApplyLocalFrames(int flags)
{
    if (IsActiveJoint() && m_PhysicsJoint != nullptr)
        UpdateLocalFrames(flags);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // A new axis turns the frames but does not move them, so the positions are left out.
    ApplyLocalFrames(kJointFrameRotations);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyLocalFrames(kJointFramePositions);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    // With automatic configuration on and an active kit joint, the frame update that follows
    // derives the connected anchor again and replaces the value stored here.
    m_ConnectedAnchor = anchor;
    ApplyLocalFrames(kJointFramePositions);
}

void Joint::SetAutoConfigureConnectedAnchor(bool autoConfigure)
{
    m_AutoConfigureConnectedAnchor = autoConfigure;
    // Turning it on for an active kit joint recomputes m_ConnectedAnchor at once from the present
    // poses. Turning it off keeps the last value.
    ApplyLocalFrames(kJointFrameBoth);
}

void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    if (m_PhysicsJoint != nullptr)
        m_PhysicsJoint->setConstraintFlag(physics3d::kConstraintCollisionEnabled, enable);
}

void Joint::SetEnablePreprocessing(bool enable)
{
    m_EnablePreprocessing = enable;
    if (m_PhysicsJoint == nullptr)
        return;
    // The kit's flag has the opposite sense, hence the negation. The response threshold goes with
    // it: 0 with preprocessing, 1e-8 without.
    m_PhysicsJoint->setConstraintFlag(physics3d::kConstraintDisablePreprocessing, !enable);
    m_PhysicsJoint->getConstraint()->setMinResponseThreshold(enable ? 0.0f : 1e-8f);
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The kit takes both limits in one call, so the unchanged torque limit is passed along with
    // the new force.
    if (m_PhysicsJoint != nullptr)
        m_PhysicsJoint->setBreakForce(KitBreakLimit(m_BreakForce), KitBreakLimit(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_PhysicsJoint != nullptr)
        m_PhysicsJoint->setBreakForce(KitBreakLimit(m_BreakForce), KitBreakLimit(m_BreakTorque));
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body != m_ConnectedBody)
    {
        Rigidbody* target = body.Deref();
        // A refused body leaves the previous connection in place. Create still runs below for an
        // active joint, even when the reference did not change, and FinishCreate then binds
        // whatever actors are current.
        if (target != nullptr && GetGameObjectPtr() != nullptr &&
            target == GetGameObject().QueryComponentExactClass(ClassID(Rigidbody)))
            ErrorString("It is illegal for a joint to connect a rigid body to itself.");
        else
            m_ConnectedBody = body;
    }
    if (IsActiveJoint())
        Create();
}

void Joint::GetAppliedForces(Vector3f& force, Vector3f& torque) const
{
    force = torque = Vector3f(0, 0, 0);
    if (m_PhysicsJoint == nullptr)
        return;
    physics3d::Vec3 linear, angular;
    m_PhysicsJoint->getConstraint()->getForce(linear, angular);
    force = EngineVector(linear);
    torque = EngineVector(angular);
}

Vector3f Joint::FrameAxis() const
{
    // The threshold is on the squared length, so axes shorter than about 0.003 count as zero.
    // (0.001, 0, 0) has 1e-6 and falls to the default, while (0.01, 0, 0) has 1e-4 and is kept.
    // Callers thus get a vector with a usable direction.
    return SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1, 0, 0) : m_Axis;
}

void Joint::FrameWithNormal(const Vector3f& localNormal, bool worldSpace, Vector3f& anchor,
                            Vector3f& axis, Vector3f& normal) const
{
    axis = FrameAxis();
    normal = localNormal;
    OrthoNormalize(axis, normal);
    const Transform& own = *GetGameObject().GetTransform();
    anchor = own.TransformPoint(m_Anchor);
    // The flag concerns the two directions alone. The anchor is in local space in either case and
    // has already been transformed.
    if (worldSpace)
        return;
    axis = own.TransformDirection(axis);
    normal = own.TransformDirection(normal);
}

void Joint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    // The normal is perpendicular to both axis and anchor: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
    // An anchor at the origin or along the axis gives a zero vector, and the direction is then
    // left to OrthoNormalize.
    FrameWithNormal(Cross(FrameAxis(), m_Anchor), false, anchor, axis, normal);
}

Vector3f Joint::CalculateGlobalConnectedAnchor(bool autoConfigure)
{
    Rigidbody* connected = m_ConnectedBody.Deref();
    const Transform* other =
        connected != nullptr ? connected->GetGameObject().GetTransform() : nullptr;
    // Automatic mode places the connected anchor where the own anchor is now and stores it in the
    // connected body's space, or in world space without one. The result is a world position either
    // way. With the own anchor at (2, 0, 0) and an unrotated, unscaled body at (5, 0, 0), (-3, 0,
    // 0) is stored and (2, 0, 0) returned.
    if (autoConfigure)
    {
        const Vector3f anchor = GetGameObject().GetTransform()->TransformPoint(m_Anchor);
        if (other == nullptr)
            return m_ConnectedAnchor = anchor;
        m_ConnectedAnchor = other->InverseTransformPoint(anchor);
    }
    return other != nullptr ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::UpdateLocalFrames(int flags)
{
    if (m_PhysicsJoint == nullptr)
        return;
    Vector3f anchor, axis, normal;
    CalculateGlobalFrame(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateGlobalConnectedAnchor(m_AutoConfigureConnectedAnchor);
    const int own = OwnActorIndex();
    const Transform& transform = *GetGameObject().GetTransform();
    // The present pose is read first so that the part the flags leave out keeps its value when the
    // whole pose is written back.
    physics3d::Transform frame = m_PhysicsJoint->getLocalPose(uint32_t(own));
    if ((flags & kJointFramePositions) != 0)
        frame.p = KitVector(transform.InverseTransformDirection(anchor - transform.GetPosition()));
    if ((flags & kJointFrameRotations) != 0)
        frame.q = KitRotation(JointFrameRotation(transform.InverseTransformDirection(axis),
                                                 transform.InverseTransformDirection(normal)));
    m_PhysicsJoint->setLocalPose(uint32_t(own), frame);

    // The other slot is 1 - own, so swapped bodies need no branch of their own: 0 gives 1 and 1
    // gives 0.
    frame = m_PhysicsJoint->getLocalPose(uint32_t(1 - own));
    Rigidbody* connected = m_ConnectedBody.Deref();
    if (connected != nullptr)
    {
        const Transform& other = *connected->GetGameObject().GetTransform();
        // For a unit rotation the conjugate is the inverse. The offset is rotated but not scaled,
        // since a kit pose holds a position and a rotation only. A world offset of -3 along x
        // stays -3 here even for a body scaled by 2, whose m_ConnectedAnchor would hold -1.5.
        const Quaternionf inverse = Conjugate(other.GetRotation());
        if ((flags & kJointFramePositions) != 0)
            frame.p = KitVector(RotateVectorByQuat(inverse, connectedAnchor - other.GetPosition()));
        if ((flags & kJointFrameRotations) != 0)
            frame.q = KitRotation(JointFrameRotation(RotateVectorByQuat(inverse, axis),
                                                     RotateVectorByQuat(inverse, normal)));
    }
    else
    {
        // Without a connected body the second frame is relative to the world, so the world values
        // go in unchanged.
        if ((flags & kJointFramePositions) != 0)
            frame.p = KitVector(connectedAnchor);
        if ((flags & kJointFrameRotations) != 0)
            frame.q = KitRotation(JointFrameRotation(axis, normal));
    }
    m_PhysicsJoint->setLocalPose(uint32_t(1 - own), frame);
}

Rigidbody* Joint::PrepareOwnBody()
{
    auto* body =
        GetGameObjectPtr() != nullptr
            ? static_cast<Rigidbody*>(GetGameObject().QueryComponentExactClass(ClassID(Rigidbody)))
            : nullptr;
    TAVIX_FAIL_IF_OBJECT(body == nullptr, kNoBody, GetInstanceID(), nullptr);
    // The joint may be created before its body has an actor, so the actor is made on demand. Its
    // pose is then taken from the transform, because UpdateLocalFrames computes from transforms
    // and the two must agree.
    if (body->GetActor() == nullptr)
        body->Create(body->GetGameObject().IsActive());
    body->SetPoseFromTransform();
    return body->GetActor() != nullptr ? body : nullptr;
}

physics3d::Joint* Joint::MakeKitJoint(uint16_t concreteType)
{
    physics3d::Physics* physics = GetPhysicsSDK();
    Rigidbody* own = physics != nullptr ? PrepareOwnBody() : nullptr;
    if (own == nullptr)
        return nullptr;
    physics3d::RigidActor* connected = ConnectedActor();
    // The identity frames are placeholders. m_FramesApplied is false for a new kit joint, so
    // FinishCreate replaces them. The own actor goes into the first slot here even for swapped
    // bodies; FinishCreate exchanges the slots afterwards.
    const physics3d::Transform identity;
    switch (concreteType)
    {
        case physics3d::kConcreteRevoluteJoint:
            return physics3d::RevoluteJointCreate(*physics, own->GetActor(), identity, connected,
                                                  identity);
        case physics3d::kConcreteFixedJoint:
            return physics3d::FixedJointCreate(*physics, own->GetActor(), identity, connected,
                                               identity);
        case physics3d::kConcreteDistanceJoint:
            return physics3d::DistanceJointCreate(*physics, own->GetActor(), identity, connected,
                                                  identity);
        // Concrete types not named above get the six-axis joint.
        default:
            return physics3d::D6JointCreate(*physics, own->GetActor(), identity, connected,
                                            identity);
    }
}

bool Joint::EnsureKitJoint(uint16_t concreteType)
{
    // An existing kit joint is kept whatever its type; the argument matters only when a new one is
    // made.
    if (m_PhysicsJoint == nullptr)
        m_PhysicsJoint = MakeKitJoint(concreteType);
    return m_PhysicsJoint != nullptr;
}

physics3d::RigidActor* Joint::ConnectedActor()
{
    Rigidbody* connected = m_ConnectedBody.Deref();
    // A null actor ties the joint to the world. That is also the result for an inactive connected
    // body and for one on the joint's own game object.
    if (connected == nullptr || !connected->GetGameObject().IsActive() ||
        connected->GetGameObjectPtr() == GetGameObjectPtr())
        return nullptr;
    if (connected->GetActor() == nullptr)
        connected->Create(true);
    connected->SetPoseFromTransform();
    return connected->GetActor();
}

void Joint::FinishCreate(int ownActorIndex)
{
    if (m_PhysicsJoint == nullptr)
        return;
    m_PhysicsJoint->setBreakForce(KitBreakLimit(m_BreakForce), KitBreakLimit(m_BreakTorque));
    m_PhysicsJoint->userData = this;
    SetEnablePreprocessing(m_EnablePreprocessing);
    m_PhysicsJoint->setConstraintFlag(physics3d::kConstraintCollisionEnabled, m_EnableCollision);
    Rigidbody* own = PrepareOwnBody();
    if (own == nullptr)
        return;
    physics3d::RigidActor* actors[2] = {nullptr, nullptr};
    // The kit joint may still hold actors from before a body changed, so the bound pair is
    // compared with the current one. For swapped bodies a new joint holds {own, connected}; with
    // ownActorIndex 1 both slots differ and become {connected, own}.
    m_PhysicsJoint->getActors(actors[0], actors[1]);
    physics3d::RigidActor* ownActor = own->GetActor();
    physics3d::RigidActor* connected = ConnectedActor();
    bool changed = false;
    if (actors[ownActorIndex] != ownActor)
    {
        actors[ownActorIndex] = ownActor;
        changed = true;
    }
    if (actors[1 - ownActorIndex] != connected)
    {
        actors[1 - ownActorIndex] = connected;
        changed = true;
    }
    if (changed)
        m_PhysicsJoint->setActors(actors[0], actors[1]);
    // A new kit joint can already hold the right actors, so m_FramesApplied is what gets its
    // identity frames replaced. A repeated Create with the same actors leaves the frames alone;
    // otherwise automatic configuration would move the connected anchor to the present pose.
    if (changed || !m_FramesApplied)
    {
        UpdateLocalFrames(kJointFrameBoth);
        m_FramesApplied = true;
    }
}

void Joint::WakeKitActors()
{
    if (m_PhysicsJoint == nullptr)
        return;
    physics3d::RigidActor* actors[2] = {nullptr, nullptr};
    m_PhysicsJoint->getActors(actors[0], actors[1]);
    // A null slot stands for the world. The concrete type is checked before the cast, as the wake
    // call belongs to dynamic actors, and those outside a scene are passed over.
    for (physics3d::RigidActor* actor : actors)
        if (actor != nullptr && actor->getConcreteType() == physics3d::kConcreteRigidDynamic)
        {
            auto* dynamic = static_cast<physics3d::RigidDynamic*>(actor);
            if ((dynamic->getRigidBodyFlags() & physics3d::kRigidBodyKinematic) == 0 &&
                dynamic->getScene() != nullptr)
                dynamic->wakeUp();
        }
}

void Joint::Cleanup()
{
    // Deactivation and destruction both come through here, so a second call has to do nothing.
    if (m_PhysicsJoint == nullptr)
        return;
    m_PhysicsJoint->release();
    m_PhysicsJoint = nullptr;
    // Cleared together with the pointer, or the next kit joint could keep its identity frames.
    m_FramesApplied = false;
    // Bodies that came to rest while the joint held them could otherwise stay asleep in place
    // after its release.
    if (Rigidbody* connected = m_ConnectedBody.Deref())
        connected->WakeUp();
    if (GetGameObjectPtr() != nullptr)
        if (auto* own = static_cast<Rigidbody*>(
                GetGameObject().QueryComponentExactClass(ClassID(Rigidbody))))
            own->WakeUp();
}
