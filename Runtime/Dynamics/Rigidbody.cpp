/*
 * Keeps a kit actor in step with the serialized body settings, the transform and the colliders
 * attached to it. Setters store the value and pass it to the actor when there is one, so settings
 * made earlier survive until Create applies them. Entering or leaving the scene replaces the
 * actor: Create copies the old state, ReleaseActor detaches the colliders, and the setters are run
 * again on the new one. Mass, inertia and constraints meet in UpdateMassDistribution, which must
 * run again whenever one of them changes. Kinematic bodies are driven through a pending target,
 * dynamic ones through pose, velocity and forces.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/Physics3DKit/Vehicles.h"
#include "Runtime/Animation/Animator/AnimatorMoveBuiltinData.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Rigidbody);
TAVIX_IMPLEMENT_TRANSFER(Rigidbody);

namespace
{
constexpr float kMinimumMass = 1e-7f;
constexpr float kMaximumMass = 1e9f;
// Each group uses three neighboring bits in x, y, z order, which lets WithoutFrozenAxes reach y
// and z by shifting the x bit. kFreezeRotation is the three rotation bits together: 0x10 | 0x20 |
// 0x40.
constexpr int kFreezePositionX = 0x02, kFreezePositionY = 0x04, kFreezePositionZ = 0x08;
constexpr int kFreezeRotationX = 0x10, kFreezeRotationY = 0x20, kFreezeRotationZ = 0x40;
constexpr int kFreezeRotation = 0x70;

// v with each axis whose bit (xBit, xBit << 1, xBit << 2) is set in constraints zeroed.
Vector3f WithoutFrozenAxes(Vector3f v, int constraints, int xBit)
{
    // With constraints 0x0A and xBit 0x02, the bits for x and z are set, so (1, 2, 3) becomes (0,
    // 2, 0).
    for (int axis = 0; axis < 3; ++axis)
        if ((constraints & (xBit << axis)) != 0)
            v[axis] = 0;
    return v;
}

// Within [1e-7, 1e9]; a NaN mass becomes the smallest.
float ClampMass(float mass)
{
    return mass >= kMinimumMass ? std::min(mass, kMaximumMass) : kMinimumMass;
}

// Engine force modes 0, 1, 2, 5 as the kit's 0, 1, 2, 3; anything else is a force.
int KitForceMode(int mode)
{
    switch (mode)
    {
        case kForceModeImpulse:
            return physics3d::kImpulse;
        case kForceModeVelocityChange:
            return physics3d::kVelocityChange;
        case kForceModeAcceleration:
            return physics3d::kAcceleration;
        default:
            return physics3d::kForce;
    }
}

// The integer carried by the message is the change mask that TransformChanged decodes.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody&>(*receiver).TransformChanged(data.GetData<int>());
}

void OnAnimatorMoveMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody&>(*receiver).AnimatorMove(*data.GetData<AnimatorMoveBuiltinData*>());
}

// Sent through the transform with an empty payload, so the colliders that handle the message
// rebuild themselves. Without a transform nothing is sent.
void BroadcastRecreateColliders(GameObject& gameObject)
{
    MessageData none;
    if (Transform* transform = gameObject.GetTransform())
        transform->BroadcastMessage(kForceRecreateCollider, none);
}
}  // namespace

Rigidbody::Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

// Frees nothing itself: the actor, the interpolation record and the wheel results are released in
// CleanupBeforeDestroy, which has to run first.
Rigidbody::~Rigidbody() = default;

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(ClassID(Rigidbody), kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(Rigidbody), kOnAnimatorMoveBuiltin, &OnAnimatorMoveMessage,
                           kMessageParameterAnimatorMoveBuiltin);
}

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kFieldScript);
    transfer.Transfer(m_Drag, "m_Drag", kFieldScript);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kFieldScript);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kFieldScript);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 stored one freeze flag where the constraint mask is now. True becomes 0x70,
        // all three rotation axes, and false becomes 0. The branch also reads the collision mode,
        // because that field follows the flag and its alignment, and then returns so the newer
        // layout is not read on top.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool freezeRotation = false;
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            m_Constraints = freezeRotation ? kFreezeRotation : 0;
            transfer.Align();
            transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
            return;
        }
    }
    transfer.Transfer(m_Constraints, "m_Constraints", kFieldHidden | kFieldBitMask);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that a NaN mass is caught as well. The upper limit is
    // applied in SetMass.
    if (!(m_Mass >= kMinimumMass))
        m_Mass = kMinimumMass;
}

// With an actor the values go through the setters so that the kit follows. Without one the fields
// are written directly, and the applied copies are set along with the wanted values so that the
// setters' equality checks stay true later.
void Rigidbody::Reset()
{
    Super::Reset();
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        m_DetectCollisions = m_AppliedDetectCollisions = true;
    }
    m_Interpolate = 0;
}

// Makes the first actor, or replaces the present one when the wanted scene membership differs from
// m_InScene. Returns at once if nothing would change, so repeated calls are cheap. An inactive
// body still gets an actor, just one that is not added to the scene.
void Rigidbody::Create(bool active)
{
    if (m_Actor != nullptr && m_InScene == active)
        return;
    physics3d::Physics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    physics3d::RigidDynamic* actor = physics->createRigidDynamic(physics3d::Transform{});
    // Without a manager the body starts with 6 position iterations and a sleep threshold of 0.005.
    // A replaced actor's own values overwrite these further down.
    actor->setSolverIterationCounts(
        uint32_t(manager != nullptr ? manager->GetSolverIterationCount() : 6), 1);
    actor->setSleepThreshold(manager != nullptr ? manager->GetSleepThreshold() : 0.005f);
    // Back pointer from the kit's actor to this body.
    actor->userData = this;
    if (physics3d::RigidDynamic* old = m_Actor)
    {
        // Everything that lives only in the kit is copied out before ReleaseActor, which destroys
        // the old actor.
        const physics3d::Transform pose = old->getGlobalPose();
        const physics3d::Transform massPose = old->getCMassLocalPose();
        const physics3d::Vec3 inertia = old->getMassSpaceInertiaTensor();
        const physics3d::Vec3 velocity = old->getLinearVelocity();
        const physics3d::Vec3 angular = old->getAngularVelocity();
        const uint32_t iterations = old->getSolverPositionIterationCount();
        const float sleep = old->getSleepThreshold();
        // The colliders are rehomed while m_Actor is null and before the new actor takes its
        // place, so none of them can be attached to the old one.
        ReleaseActor(true);
        m_InScene = active;
        m_Actor = actor;
        actor->setGlobalPose(pose, false);
        // Only a mass frame and inertia set by hand are carried over. Implicit ones are worked out
        // again when SetMass reaches UpdateMassDistribution.
        if (!m_ImplicitMassDistribution)
        {
            actor->setCMassLocalPose(massPose);
            actor->setMassSpaceInertiaTensor(inertia);
        }
        actor->setLinearVelocity(velocity, false);
        actor->setAngularVelocity(angular, false);
        actor->setSolverIterationCounts(iterations, 1);
        actor->setSleepThreshold(sleep);
        const bool kinematic = m_IsKinematic;
        m_IsKinematic = !kinematic;
        SetIsKinematic(kinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        // SetConstraints returns early on an equal value. Storing the inverted mask first makes
        // the values differ, so the mass distribution is updated for the new actor too.
        const int constraints = m_Constraints;
        m_Constraints = ~constraints;
        SetConstraints(constraints);
    }
    else
    {
        m_InScene = active;
        m_Actor = actor;
        // A first actor has no earlier state to restore, so the fields are written straight to it,
        // with unit inertia as the starting value.
        actor->setMassSpaceInertiaTensor(physics3d::Vec3{1, 1, 1});
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setDisableGravity(!m_UseGravity);
        actor->setRigidBodyFlags(m_IsKinematic ? physics3d::kRigidBodyKinematic : 0);
    }
    // The actor joins the scene only after its state is in place. The message mask is then applied
    // to its shapes.
    if (active)
    {
        GetPhysicsScene()->addActor(*m_Actor);
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
    }
    UpdateInterpolationRegistration();
}

// Appends to the given array without clearing it. Shapes lacking user data are passed over, as
// they have no collider behind them.
void Rigidbody::CollectColliders(dynamic_array<Collider*>& colliders) const
{
    if (m_Actor == nullptr)
        return;
    const uint32_t count = m_Actor->getNbShapes();
    dynamic_array<physics3d::Shape*> shapes(count, kMemTempAlloc);
    m_Actor->getShapes(shapes.data(), count);
    for (physics3d::Shape* shape : shapes)
        if (shape->userData != nullptr)
            colliders.push_back(static_cast<Collider*>(shape->userData));
    // Wheel colliders are found through the vehicle's per-wheel user data, and a wheel with none
    // is skipped.
    if (m_Vehicle != nullptr)
    {
        const physics3d::VehicleWheelsDynData& wheels = m_Vehicle->getWheelsDynData();
        for (uint32_t i = 0; i < m_Vehicle->getNbWheels(); ++i)
            if (void* wheel = wheels.getUserData(i))
                colliders.push_back(static_cast<WheelCollider*>(wheel));
    }
}

void Rigidbody::MarkVehicleDirty()
{
    // An index of -1 means no vehicle is registered. The leading :: selects the free function;
    // without it the member would call itself.
    if (m_VehicleIndex != -1)
        ::MarkVehicleDirty(m_VehicleIndex);
}

// Takes the actor apart in a fixed order: colliders off, actor out of the scene, actor released,
// then, if asked, colliders rebuilt without this body. It also works with no actor, in which case
// only the bookkeeping at the end has an effect.
void Rigidbody::ReleaseActor(bool rehomeColliders)
{
    // The list must be gathered first, since it is read from the actor's shapes and the vehicle,
    // and Cleanup takes the colliders off them.
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    CollectColliders(colliders);
    for (Collider* collider : colliders)
        collider->Cleanup();
    if (m_Actor != nullptr)
    {
        if (m_InScene)
            GetPhysicsScene()->removeActor(*m_Actor, true);
        m_Actor->release();
        m_Actor = nullptr;
    }
    // Runs after m_Actor is cleared. The colliders receive this body as the one to leave out when
    // they look for a new home.
    if (rehomeColliders)
        for (Collider* collider : colliders)
            collider->ReCreateWithoutRigidbody(this);
    if (m_InterpolationInfo != nullptr)
    {
        // The manager has to drop the record before it is deleted, or it would be left with a
        // dangling pointer.
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveInterpolationInfo(*m_InterpolationInfo);
        TAVIX_DELETE(m_InterpolationInfo, kMemPhysics);
        m_InterpolationInfo = nullptr;
    }
    // With applied and wanted values equal, a later setter call with the same value returns
    // without rebuilding colliders.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveFromDepthBuckets(*this);
}

// With an implicit distribution a new mass also changes the inertia, so both are computed again.
// With a center or tensor set by hand only the mass number changes, and the wheels' sprung masses
// are brought up to date.
void Rigidbody::SetMass(float mass)
{
    m_Mass = ClampMass(mass);
    if (m_Actor == nullptr)
        return;
    if (m_ImplicitMassDistribution)
        UpdateMassDistribution();
    else
    {
        m_Actor->setMass(m_Mass);
        WheelCollider::UpdateSprungMasses(*this);
    }
}

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->getMass() : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

// Has three cases. A kinematic body takes only the mass; a body with a hand-set center or tensor
// keeps them and only refreshes its wheels; otherwise center and inertia are computed from the
// shapes.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_ImplicitMassDistribution)
    {
        WheelCollider::UpdateSprungMasses(*this);
        return;
    }
    if (!m_Actor->setMassAndUpdateInertia(m_Mass))
    {
        // Only triggers (or nothing): the body's origin and unit inertia.
        m_Actor->setMass(m_Mass);
        physics3d::Transform pose = m_Actor->getCMassLocalPose();
        pose.p = physics3d::Vec3{};
        m_Actor->setCMassLocalPose(pose);
        m_Actor->setMassSpaceInertiaTensor(physics3d::Vec3{1, 1, 1});
    }
    // The sprung masses depend on the result above, so they come after it. Constraints come last
    // because computing the inertia has overwritten the zeros that ApplyConstraints puts on frozen
    // rotation axes.
    WheelCollider::UpdateSprungMasses(*this);
    if (m_Constraints != 0)
        ApplyConstraints();
}

void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor != nullptr)
    {
        // A sleeping body would not start to fall when gravity is switched on, so it is woken.
        // Bodies that are kinematic or outside the scene are left alone.
        if (use && m_InScene && !m_IsKinematic)
            m_Actor->wakeUp();
        m_Actor->setDisableGravity(!use);
    }
    m_UseGravity = use;
}

bool Rigidbody::GetUseGravity() const
{
    return m_Actor != nullptr ? !m_Actor->getDisableGravity() : m_UseGravity;
}

// Compares with the actor's own flag and not with the field, so a value that was loaded or
// assigned directly still reaches the kit. If the flag already matches, nothing is rebuilt.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr)
        return;
    const uint8_t flags = m_Actor->getRigidBodyFlags();
    if (((flags & physics3d::kRigidBodyKinematic) != 0) == kinematic)
        return;
    if (kinematic)
    {
        // In both directions the colliders are rebuilt while the kit's flag says kinematic: here
        // the flag is set first, and in the other branch it is cleared last. m_IsKinematic already
        // holds the new value in both cases.
        m_Actor->setRigidBodyFlags(uint8_t(flags | physics3d::kRigidBodyKinematic));
        if (m_InScene)
            BroadcastRecreateColliders(GetGameObject());
    }
    else
    {
        if (m_InScene)
            BroadcastRecreateColliders(GetGameObject());
        m_Actor->setRigidBodyFlags(uint8_t(flags & ~physics3d::kRigidBodyKinematic));
    }
    UpdateInterpolationRegistration();
    // Must follow the change of flag, since a dynamic body needs a full mass distribution where a
    // kinematic one needed only its mass.
    UpdateMassDistribution();
    // Reads the flag back so that the field matches the actor, then drops the pending target and
    // the transform-pose bit, which belong to the earlier mode.
    m_IsKinematic = (m_Actor->getRigidBodyFlags() & physics3d::kRigidBodyKinematic) != 0;
    m_PoseFromTransformFlags &= ~1u;
    m_HasKinematicTarget = false;
    if (!m_IsKinematic && m_InScene)
        m_Actor->wakeUp();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // The test finds bits that are set now and clear in the new mask, meaning an axis is being
    // released. Going from 0x70 to 0x30 releases 0x40 and wakes the body; only adding bits does
    // not.
    if (m_Actor != nullptr && (m_Constraints & ~constraints) != 0 && m_InScene && !m_IsKinematic)
        m_Actor->wakeUp();
    m_Constraints = constraints;
    // For a dynamic body with implicit mass this first restores the inertia from the shapes,
    // undoing earlier zeros, and then freezes the axes named in the new mask.
    UpdateMassDistribution();
}

// Changes the rotation bits and leaves the position bits: 0x02 becomes 0x72 when freezing and 0x02
// again when released.
void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? m_Constraints | kFreezeRotation : m_Constraints & ~kFreezeRotation);
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Checked against the applied mode and not m_CollisionDetection, because loading can change
    // the latter before this is called with that same value.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    // The colliders are copied to a separate list because ReCreate changes the actor's shapes
    // while the loop runs.
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    CollectColliders(colliders);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    // Follows the same scheme as the collision mode: the applied copy decides whether the
    // colliders have to be rebuilt.
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = m_AppliedDetectCollisions = detect;
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    CollectColliders(colliders);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

// The mode is stored in 8 bits. Zero turns interpolation off, and any other stored value gives the
// body a record while it is in the scene.
void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode);
    UpdateInterpolationRegistration();
}

// Switches to a hand-set distribution, so later mass changes keep this center. Only the position
// of the mass frame changes; its rotation stays.
void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    m_ImplicitMassDistribution = false;
    if (m_Actor == nullptr)
        return;
    physics3d::Transform pose = m_Actor->getCMassLocalPose();
    pose.p = KitVector(center);
    m_Actor->setCMassLocalPose(pose);
    WheelCollider::UpdateSprungMasses(*this);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitMassDistribution = false;
    constexpr float kSmallest = 1.1920929e-7f;
    // The comparison is negated so that a NaN component is rejected along with zero and negative
    // ones.
    TAVIX_FAIL_IF_OBJECT(!(tensor.x > kSmallest && tensor.y > kSmallest && tensor.z > kSmallest),
                         "Inertia tensor must be larger then zero in all coordinates.",
                         GetInstanceID());
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(KitVector(tensor));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? EngineVector(m_Actor->getMassSpaceInertiaTensor())
                              : Vector3f(1, 1, 1);
}

// Without an actor the velocity is dropped, not stored for later. Frozen axes are zeroed first, so
// a caller cannot push the body along them.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    const Vector3f v = WithoutFrozenAxes(velocity, m_Constraints, kFreezePositionX);
    m_Actor->setLinearVelocity(KitVector(v), true);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? EngineVector(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    const Vector3f v = WithoutFrozenAxes(velocity, m_Constraints, kFreezeRotationX);
    m_Actor->setAngularVelocity(KitVector(v), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? EngineVector(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

// Reads the actor's pose, which can differ from the transform's position. Without an actor the
// answer is the origin.
Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? EngineVector(m_Actor->getGlobalPose().p) : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? EngineRotation(m_Actor->getGlobalPose().q)
                              : Quaternionf(0, 0, 0, 1);
}

// The length may be off by less than 0.01: a quaternion of length 0.995 passes and one of length
// 1.02 is refused. Callers leave the body unchanged on false.
bool Rigidbody::CheckRotation(const Quaternionf& q) const
{
    const bool finite =
        std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    TAVIX_FAIL_IF_OBJECT(!(finite && std::fabs(Magnitude(q) - 1.0f) < 0.01f),
                         "Rotation quaternions must be unit length.", GetInstanceID(), false);
    return true;
}

// The kinematic target's new part: the current target when there is one,
// else the actor's pose, with the given position or rotation.
void Rigidbody::SetKinematicTargetPart(const Vector3f* position, const Quaternionf* rotation)
{
    if (!m_InScene)
        return;
    // Starting from the pending target lets MovePosition and MoveRotation be combined: the second
    // call keeps the part set by the first. The callers have already checked that m_Actor exists.
    physics3d::Transform target =
        m_HasKinematicTarget ? m_KinematicTarget : m_Actor->getGlobalPose();
    if (position != nullptr)
        target.p = KitVector(*position);
    if (rotation != nullptr)
        target.q = KitRotation(*rotation);
    m_Actor->setKinematicTarget(target);
    m_KinematicTarget = target;
    m_HasKinematicTarget = true;
    // The target now comes from a caller, so the bit that marks a pose taken from the transform is
    // cleared.
    m_PoseFromTransformFlags &= ~1u;
}

// A kinematic body is given a target to move to, while a dynamic body is placed there at once with
// its rotation kept.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        SetKinematicTargetPart(&position, nullptr);
        return;
    }
    physics3d::Transform pose = m_Actor->getGlobalPose();
    pose.p = KitVector(position);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || !CheckRotation(rotation))
        return;
    if (m_IsKinematic)
    {
        SetKinematicTargetPart(nullptr, &rotation);
        return;
    }
    physics3d::Transform pose = m_Actor->getGlobalPose();
    pose.q = KitRotation(rotation);
    m_Actor->setGlobalPose(pose, true);
}

// Unlike MovePosition, this places the actor directly in both modes. A kinematic body also gets
// its target changed, as an older pending target would otherwise still point elsewhere. A dynamic
// body with interpolation marks the jump through skip.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    physics3d::Transform pose = m_Actor->getGlobalPose();
    pose.p = KitVector(position);
    m_Actor->setGlobalPose(pose, true);
    if (m_IsKinematic)
        SetKinematicTargetPart(&position, nullptr);
    else if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->skip = 1;
}

// Works like SetPosition for the other half of the pose, after the unit length check.
void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || !CheckRotation(rotation))
        return;
    physics3d::Transform pose = m_Actor->getGlobalPose();
    pose.q = KitRotation(rotation);
    m_Actor->setGlobalPose(pose, true);
    if (m_IsKinematic)
        SetKinematicTargetPart(nullptr, &rotation);
    else if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->skip = 1;
}

// A zero force is ignored, as is a force on a body that is kinematic or outside the scene.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor == nullptr || !m_InScene || m_IsKinematic ||
        (force.x == 0 && force.y == 0 && force.z == 0))
        return;
    const int kitMode = KitForceMode(mode);
    Vector3f f = force;
    int applied = kitMode;
    // Modes that disregard mass are turned into mass-dependent ones by multiplying with m_Mass.
    // For mass 2, an acceleration of (0, 3, 0) becomes a force of (0, 6, 0), and a velocity change
    // of (0, 3, 0) becomes an impulse of (0, 6, 0).
    if (kitMode == physics3d::kAcceleration)
    {
        f = force * m_Mass;
        applied = physics3d::kForce;
    }
    else if (kitMode == physics3d::kVelocityChange)
    {
        f = force * m_Mass;
        applied = physics3d::kImpulse;
    }
    m_Actor->addForce(KitVector(f), applied, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor == nullptr)
        return;
    // Turns the local force into world space with the actor's rotation, not the transform's.
    AddForce(RotateVectorByQuat(GetRotation(), force), mode);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor == nullptr || !m_InScene || m_IsKinematic ||
        (torque.x == 0 && torque.y == 0 && torque.z == 0))
        return;
    // The mode goes to the kit unconverted: the mass factor used in AddForce does not fit torque,
    // which acts against the inertia tensor.
    m_Actor->addTorque(KitVector(torque), KitForceMode(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor == nullptr)
        return;
    AddTorque(RotateVectorByQuat(GetRotation(), torque), mode);
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr && m_InScene && !m_IsKinematic)
        m_Actor->wakeUp();
}

bool Rigidbody::IsSleeping() const
{
    // A body without an actor counts as asleep.
    return m_Actor == nullptr || m_Actor->isSleeping();
}

// Teleports the actor to the transform's position and rotation. For a kinematic body in the scene
// the target is set to the same pose, so no older target remains.
void Rigidbody::SetPoseFromTransform()
{
    if (m_Actor == nullptr)
        return;
    const Transform& transform = *GetGameObject().GetTransform();
    const physics3d::Transform pose{KitRotation(transform.GetRotation()),
                                    KitVector(transform.GetPosition())};
    if (m_IsKinematic)
    {
        if (m_InScene)
        {
            m_Actor->setKinematicTarget(pose);
            m_KinematicTarget = pose;
            m_HasKinematicTarget = true;
        }
        m_PoseFromTransformFlags |= 1u;
    }
    m_Actor->setGlobalPose(pose, true);
}

// Frozen position axes keep the transform's coordinate and lose their
// velocity; frozen rotation axes lose their angular velocity and inertia.
void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr || m_Constraints == 0)
        return;
    physics3d::Transform pose = m_Actor->getGlobalPose();
    const Transform& transform = *GetGameObject().GetTransform();
    // The transform supplies the coordinate that a frozen axis returns to, in case the actor has
    // drifted from it.
    const Vector3f fromTransform = transform.GetPosition();
    Vector3f position = EngineVector(pose.p);
    Vector3f velocity = EngineVector(m_Actor->getLinearVelocity());
    if (m_Constraints & kFreezePositionX)
    {
        position.x = fromTransform.x;
        velocity.x = 0;
    }
    if (m_Constraints & kFreezePositionY)
    {
        position.y = fromTransform.y;
        velocity.y = 0;
    }
    if (m_Constraints & kFreezePositionZ)
    {
        position.z = fromTransform.z;
        velocity.z = 0;
    }
    if (!m_IsKinematic)
        m_Actor->setLinearVelocity(KitVector(velocity), false);
    if (m_Constraints & kFreezeRotation)
    {
        // The inertia tensor is expressed along the axes of the mass frame, so the world angular
        // velocity is turned into that frame before single axes are cleared, and turned back
        // afterwards.
        const Quaternionf massFrame =
            EngineRotation(pose.q) * EngineRotation(m_Actor->getCMassLocalPose().q);
        Vector3f local =
            RotateVectorByQuat(Conjugate(massFrame), EngineVector(m_Actor->getAngularVelocity()));
        physics3d::Vec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        bool changed = false;
        const int bits[3] = {kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ};
        float* inertiaAxes[3] = {&inertia.x, &inertia.y, &inertia.z};
        float* localAxes[3] = {&local.x, &local.y, &local.z};
        // An axis whose inertia is already 0 has been handled before and is skipped. If no axis
        // changes, neither inertia nor angular velocity is written.
        for (int axis = 0; axis < 3; ++axis)
            if ((m_Constraints & bits[axis]) != 0 && *inertiaAxes[axis] > 0)
            {
                *inertiaAxes[axis] = 0;
                *localAxes[axis] = 0;
                changed = true;
            }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(inertia);
            if (!m_IsKinematic)
                m_Actor->setAngularVelocity(KitVector(RotateVectorByQuat(massFrame, local)), true);
        }
    }
    // Only frozen position coordinates differ from the pose read at the start; the rotation is
    // written back as it was.
    pose.p = KitVector(position);
    m_Actor->setGlobalPose(pose, false);
}

// Keeps one rule: the body has an interpolation record only while interpolation is on and the
// actor is in the scene. It may be called at any time, because an existing record is reused and a
// missing one is not removed twice.
void Rigidbody::UpdateInterpolationRegistration()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != 0 && m_InScene)
    {
        if (m_InterpolationInfo == nullptr)
        {
            m_InterpolationInfo = TAVIX_NEW(RigidbodyInterpolationInfo, kMemPhysics)();
            m_InterpolationInfo->body = this;
            if (manager != nullptr)
                manager->AddInterpolationInfo(*m_InterpolationInfo);
        }
        return;
    }
    if (m_InterpolationInfo != nullptr)
    {
        if (manager != nullptr)
            manager->RemoveInterpolationInfo(*m_InterpolationInfo);
        TAVIX_DELETE(m_InterpolationInfo, kMemPhysics);
        m_InterpolationInfo = nullptr;
    }
}

// Carries a transform change over to the actor. Bits 0x1 and 0x2 stand for position and rotation,
// 0x8 asks for both, and a mask with none of these does nothing.
void Rigidbody::TransformChanged(int mask)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // An awake dynamic body ignores the message while the manager's GetColliderTransformMessages
    // is false. Kinematic and sleeping bodies still take it.
    if (!m_IsKinematic && manager != nullptr && !manager->GetColliderTransformMessages() &&
        !m_Actor->isSleeping())
        return;
    const Transform& transform = *GetGameObject().GetTransform();
    physics3d::Transform pose = m_Actor->getGlobalPose();
    const bool position = (mask & 0x1) != 0, rotation = (mask & 0x2) != 0;
    // When only one part has changed, the other is kept from the actor, so a mask of 0x2 turns the
    // body without moving it.
    if ((position && rotation) || (mask & 0x8) != 0)
        pose = physics3d::Transform{KitRotation(transform.GetRotation()),
                                    KitVector(transform.GetPosition())};
    else if (rotation)
        pose.q = KitRotation(transform.GetRotation());
    else if (position)
        pose.p = KitVector(transform.GetPosition());
    else
        return;
    if (m_IsKinematic)
    {
        // With 0x10 set the actor is not teleported; in the scene it receives only the target and
        // so keeps its present pose for now.
        if ((mask & 0x10) == 0)
            m_Actor->setGlobalPose(pose, true);
        if (m_InScene)
        {
            m_Actor->setKinematicTarget(pose);
            m_KinematicTarget = pose;
            m_HasKinematicTarget = true;
        }
        m_PoseFromTransformFlags |= 1u;
        return;
    }
    m_Actor->setGlobalPose(pose, true);
    // The dynamic body has just jumped, so its interpolation record is marked as in SetPosition.
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->skip = 1;
}

// Applies an animator's root motion. The handled flag makes sure that one message is acted on
// once, even if it reaches several receivers that check it.
void Rigidbody::AnimatorMove(AnimatorMoveBuiltinData& move)
{
    if (m_Actor == nullptr || move.handled)
        return;
    if (m_IsKinematic)
    {
        // Each call keeps the other half of the pose, so the two together apply the whole move.
        SetPosition(GetPosition() + move.deltaPosition);
        SetRotation(move.rotation);
    }
    else
    {
        const Quaternionf rotation = GetRotation();
        const Quaternionf inverse = Conjugate(rotation);
        // The time manager gives 1 for a delta of 0, so no infinity comes of it.
        auto* time = static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
        // Distance divided by time gives the velocity that covers the move in one step: 0.1 with
        // an inverse delta of 50 is 5. It is turned into body space so that the body's own y axis
        // can be treated apart.
        const Vector3f wanted = RotateVectorByQuat(inverse, move.deltaPosition * inverseDelta);
        const Vector3f current = RotateVectorByQuat(inverse, GetVelocity());
        const float w = move.gravityWeight;
        // Sideways and forward speed come from the animation, while y is blended by the weight.
        // With w = 0.25, a current y of -4 and a wanted y of 2, the result is -1 + 1.5 = 0.5. A
        // weight of 1 keeps the current y speed.
        const Vector3f local(wanted.x, w * current.y + (1.0f - w) * wanted.y, wanted.z);
        if (GetUseGravity())
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(manager->GetGravity() * -(1.0f - w), kForceModeForce);
        // Uses the rotation read at the start, the same one that took the velocities into body
        // space, so it has to come before MoveRotation changes the actor.
        SetVelocity(RotateVectorByQuat(rotation, local));
        MoveRotation(move.rotation);
    }
    move.handled = true;
}

// Writes the contact reports wanted by the game object's messages into every shape of the actor.
// Create calls it after adding an actor to the scene.
void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    if ((mask & 0x200) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->StayTriggersForRigidbody(*this);
    const uint32_t request = ContactReportRequest(mask);
    physics3d::Shape* shapes[8];
    // Reads the shapes in batches of up to eight into a fixed array, so nothing is allocated. With
    // 11 shapes the batches are 8 and 3, and the following empty one ends the loop.
    for (uint32_t start = 0, count; (count = m_Actor->getShapes(shapes, 8, start)) > 0;
         start += count)
        for (uint32_t i = 0; i < count; ++i)
        {
            physics3d::FilterData data = shapes[i]->getSimulationFilterData();
            // The low 8 bits of the word are kept and the bits above them are replaced by the new
            // request.
            data.word0 = (data.word0 & 0xFF) | request;
            shapes[i]->setSimulationFilterData(data);
        }
}

// Brings the actor in line with freshly loaded fields and with the object's active state. Create
// comes first because the rest needs an actor and a correct m_InScene.
void Rigidbody::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    Create(active);
    if (m_Actor == nullptr)
        return;
    // When bit 0x01 is clear, the fields may have changed under an existing actor, so each one is
    // passed through its setter again.
    if ((awakeMode & 0x01) == 0)
    {
        const bool kinematic = m_IsKinematic;
        SetIsKinematic(kinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        const int constraints = m_Constraints;
        // Inverted for the same reason as in Create: an equal mask would be ignored.
        m_Constraints = ~constraints;
        SetConstraints(constraints);
    }
    UpdateInterpolationRegistration();
    if (active)
        SetPoseFromTransform();
    if (!m_IsKinematic)
        m_PoseFromTransformFlags &= ~1u;
    if ((awakeMode & 0x08) != 0)
        BroadcastRecreateColliders(*gameObject);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // Taken out of the buckets first, so a body whose depth has changed is not left under the
        // old one. Only a body in the scene is entered again.
        manager->RemoveFromDepthBuckets(*this);
        if (m_InScene)
            manager->SetRigidbodyDepth(gameObject->GetTransform()->GetDepth(), *this);
    }
}

void Rigidbody::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Swaps the actor for one outside the scene, keeping pose, velocity and settings for a later
    // activation. This is skipped when the whole game object is going away.
    if (operation != kWillDestroyGameObjectDeactivate)
        Create(false);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->RemoveFromDepthBuckets(*this);
        manager->ForgetTriggersOfRigidbody(*this);
    }
}

void Rigidbody::CleanupBeforeDestroy()
{
    // Passing false means the colliders are detached but not rebuilt elsewhere. The base class is
    // called last, once everything this body owns has been freed.
    ReleaseActor(false);
    if (m_WheelQueryResults != nullptr)
        TAVIX_FREE(kMemPhysics, m_WheelQueryResults);
    m_WheelQueryResults = nullptr;
    Super::CleanupBeforeDestroy();
}
