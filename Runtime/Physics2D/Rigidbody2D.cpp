/*
 * Ties a component's settings and its transform to one Box2D body. CreateBody builds the body from
 * the fields and the transform, the setters store a field and pass it on if a body exists, and
 * Deactivate takes everything down again. Moves of the transform reach the body through
 * OnTransformChanged, and animator root motion through OnAnimatorMoveBuiltin, which may replace
 * the angular velocity until RestoreVelocityOverrides puts it back. m_Pose holds the state these
 * paths share: the last pose read from the transform, the interpolation history and the saved
 * angular velocity.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/b2_wheel_joint.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Animation/Animator/AnimatorMoveBuiltinData.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Rigidbody2D);
TAVIX_IMPLEMENT_TRANSFER(Rigidbody2D);

namespace
{
constexpr float kDefaultMass = 1.0f;
constexpr float kDefaultLinearDrag = 0.0f;
constexpr float kDefaultAngularDrag = 0.05f;
constexpr float kDefaultGravityScale = 1.0f;
constexpr float kLimit = 1000000.0f;
constexpr float kRadiansToDegrees = 57.29578f;

// value in [minimum, maximum]; NaN, which no comparison catches, takes the
// field's default instead (a NaN mass, drag or gravity scale would make the
// body's pose NaN at the next step).
float Clamped(float value, float minimum, float maximum, float fallback)
{
    if (std::isnan(value))
        return fallback;
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

float ClampedMass(float mass)
{
    // Keeps the mass above zero: 0 and negative values become 0.0001, infinity becomes 1000000 and
    // NaN becomes 1.
    return Clamped(mass, 0.0001f, kLimit, kDefaultMass);
}
float ClampedGravityScale(float scale)
{
    return Clamped(scale, -kLimit, kLimit, kDefaultGravityScale);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void OnAnimatorMoveBuiltinMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->OnAnimatorMoveBuiltin(
        *data.GetData<AnimatorMoveBuiltinData*>());
}
}  // namespace

// The rotations start as the identity, and historyValid is false, so the poses held here do not
// yet count as history.
InterpolationPose2D::InterpolationPose2D(Rigidbody2D* owner)
    : node(owner), previousPosition(0.0f, 0.0f, 0.0f), previousRotation(0.0f, 0.0f, 0.0f, 1.0f),
      writtenPosition(0.0f, 0.0f, 0.0f), writtenRotation(0.0f, 0.0f, 0.0f, 1.0f),
      currentPosition(0.0f, 0.0f, 0.0f), currentRotation(0.0f, 0.0f, 0.0f, 1.0f),
      pendingAngularVelocity(0.0f), writing(false), historyValid(false), pendingAngular(false)
{
}

void Rigidbody2D::InitializeClass()
{
    // The handlers cast their receiver to Rigidbody2D without a check, which holds because they
    // are registered for this class. The parameter type given here must match what each handler
    // reads from the message.
    RegisterMessageHandler(ClassID(Rigidbody2D), kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(Rigidbody2D), kOnAnimatorMoveBuiltin,
                           &OnAnimatorMoveBuiltinMessage, kMessageParameterAnimatorMoveBuiltin);
}

// Makes no Box2D body. m_Body stays null until CreateBody, and until then the setters only store
// their values.
Rigidbody2D::Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_Mass(kDefaultMass), m_LinearDrag(kDefaultLinearDrag),
      m_AngularDrag(kDefaultAngularDrag), m_GravityScale(kDefaultGravityScale),
      m_IsKinematic(false), m_Interpolate(kNoInterpolation), m_SleepingMode(kStartAwake),
      m_CollisionDetection(0), m_Constraints(0), m_Body(nullptr), m_FreezeX(nullptr),
      m_FreezeY(nullptr), m_DepthNode(this), m_Pose(this)
{
}

// The Box2D body is released in Deactivate, not here.
Rigidbody2D::~Rigidbody2D() = default;

template <class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", kFieldBitMask | kFieldHidden);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 froze the rotation with a flag of its own.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool fixedAngle = false;
            // Must follow the read of m_Constraints, which would otherwise overwrite the result.
            // Only the rotation bit changes, so frozen positions stay frozen, and data without the
            // old flag keeps the constraints as read.
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            if (transfer.DidReadLastField())
                m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation)
                                           : (m_Constraints & ~kFreezeRotation);
        }
    }
}

// Sets the fields only. A live body takes the values over when they are applied to it, as
// OnAfterLoad does.
void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = kDefaultMass;
    m_LinearDrag = kDefaultLinearDrag;
    m_AngularDrag = kDefaultAngularDrag;
    m_GravityScale = kDefaultGravityScale;
    m_IsKinematic = false;
    m_Interpolate = kNoInterpolation;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = ClampedMass(m_Mass);
    m_LinearDrag = Clamped(m_LinearDrag, 0.0f, kLimit, kDefaultLinearDrag);
    m_AngularDrag = Clamped(m_AngularDrag, 0.0f, kLimit, kDefaultAngularDrag);
    m_GravityScale = ClampedGravityScale(m_GravityScale);
    // An unknown mode goes back to its default instead of the nearest valid value.
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kNoInterpolation;
    if (m_SleepingMode > kStartAsleep)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

// Does nothing when a body exists or there is no physics world, so it can be called again later.
// The fields are copied as they stand, which relies on them having been clamped before.
void Rigidbody2D::CreateBody()
{
    if (m_Body != nullptr)
        return;
    b2World* world = GetBox2DWorld();
    if (world == nullptr)
        return;

    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // Without an active game object the body starts at Box2D's defaults, position (0, 0) and angle
    // 0.
    if (transform != nullptr && gameObject->IsActive())
    {
        // Read straight into the written pose, because OnTransformChanged compares later positions
        // with it to tell real moves from interpolation.
        transform->GetPositionAndRotation(m_Pose.writtenPosition, m_Pose.writtenRotation);
        definition.position.Set(m_Pose.writtenPosition.x, m_Pose.writtenPosition.y);
        definition.angle = AngleAboutZ(m_Pose.writtenRotation);
    }
    definition.linearDamping = m_LinearDrag;
    // While an angular override is pending the body must turn undamped. RestoreVelocityOverrides
    // brings the drag back.
    definition.angularDamping = m_Pose.pendingAngular ? 0.0f : m_AngularDrag;
    definition.gravityScale = m_GravityScale;
    definition.allowSleep = m_SleepingMode != kNeverSleep;
    definition.awake = m_SleepingMode != kStartAsleep;
    definition.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    definition.bullet = m_CollisionDetection == 1;
    definition.enabled = true;
    Box2DAdapter::SetRigidbody(definition, this);

    m_Body = Box2DAdapter::CreateBody(*world, definition);
    if (m_Body == nullptr)
        return;
    Box2DAdapter::ResetMassData(*m_Body);
    // The new body has no earlier steps, so poses kept from a previous body must not be used for
    // interpolation.
    m_Pose.historyValid = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddRigidbody(*this);
}

void Rigidbody2D::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive() && m_Body == nullptr)
        CreateBody();

    // Anything but a load from a file or code (an activation, an animated
    // property) applies the fields to the body again.
    if ((awakeMode & (1 | kInstantiateOrCreateFromCodeAwakeFromLoad)) == 0)
    {
        // The gravity scale is missing here because SetGravityScale clamps it below.
        m_Mass = ClampedMass(m_Mass);
        m_LinearDrag = Clamped(m_LinearDrag, 0.0f, kLimit, kDefaultLinearDrag);
        m_AngularDrag = Clamped(m_AngularDrag, 0.0f, kLimit, kDefaultAngularDrag);
        if (m_Body != nullptr)
        {
            Box2DAdapter::ResetMassData(*m_Body);
            m_Body->SetLinearDamping(m_LinearDrag);
            if (!m_Pose.pendingAngular)
                m_Body->SetAngularDamping(m_AngularDrag);
        }
        SetGravityScale(m_GravityScale);
        // Wakes the body even when the value is unchanged.
        SetIsKinematic(m_IsKinematic);
        m_Pose.historyValid = false;
        if (m_Body != nullptr)
            m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepingMode(m_SleepingMode);
    }
    // Colliders already on the object and below it attach to the new body.
    if ((awakeMode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        RecreateColliders();
}

// The order matters. Colliders, contacts, freeze joints and joints are found through m_Body, so
// they are dealt with while it is still valid. Only then is the body destroyed and the pointer
// cleared, which turns later calls of the other methods into early returns.
void Rigidbody2D::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (m_Body == nullptr)
        return;
    // The body's colliders move to the next body up while the game object
    // stays active, else lose their fixtures.
    if (m_Body->GetFixtureList() != nullptr)
    {
        // Gathered into a list first, since rebuilding a collider or destroying its fixtures
        // changes the fixture list being read. This rigidbody is passed to Recreate as the one to
        // ignore, so the collider does not attach to the body that is about to go.
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        GetAttachedColliders(colliders);
        const bool stays = GetGameObject().IsActive();
        for (Collider2D* collider : colliders)
            if (stays)
                collider->Recreate(false, this);
            else
                collider->DestroyFixtures(false);
    }
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbodyContacts(*this);
    // Removes the freeze joints without making new ones. Box2D deletes a body's joints along with
    // the body, so m_FreezeX and m_FreezeY would point at freed joints if this came after it.
    ApplyConstraints(true);
    // A destroyed body's joints forget what they keep between creations.
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    // Also a copy, because destroying a joint takes it out of the body's joint list.
    GetAttachedJoints(joints);
    for (Joint2D* joint : joints)
        joint->DestroyJoint(operation == 1 || operation == 2);
    if (b2World* world = GetBox2DWorld())
        Box2DAdapter::DestroyBody(*world, m_Body);
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampedMass(mass);
    if (m_Body != nullptr)
        Box2DAdapter::ResetMassData(*m_Body);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampedGravityScale(scale);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body is not moved by gravity, so a scale other than zero has to wake it.
    // Switching gravity off leaves it asleep.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    Box2DAdapter::SetType(*m_Body, kinematic ? b2_kinematicBody : b2_dynamicBody);
    m_Body->SetAwake(true);
    if (!kinematic)
        return;
    if (m_Pose.pendingAngular)
    {
        // The saved velocity is cleared too, otherwise RestoreVelocityOverrides would give the old
        // spin to a body that is now kinematic.
        m_Pose.pendingAngularVelocity = 0.0f;
        return;
    }
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
}

// On a live body kStartAsleep only allows sleeping. It does not put the body to sleep, because the
// starting state is used in CreateBody alone. The mode is stored without a range check.
void Rigidbody2D::SetSleepingMode(int mode)
{
    m_SleepingMode = static_cast<uint8_t>(mode);
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(mode != kNeverSleep);
    if (mode == kNeverSleep)
        m_Body->SetAwake(true);
}

// Acts on dynamic bodies only. With kForce Box2D gathers the force and applies it over the next
// step, while the other mode changes the velocity at once by the vector divided by the mass: (4,
// 0) on a mass of 2 adds (2, 0).
void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    const b2Vec2 vector(force.x, force.y);
    if (mode == kForce)
        m_Body->ApplyForceToCenter(vector, true);
    else
        m_Body->SetLinearVelocity(m_Body->GetLinearVelocity() +
                                  (1.0f / m_Body->GetMass()) * vector);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr)
        return;
    // Turns the vector from the body's axes into world axes, using the body's own rotation and not
    // the transform's, which interpolation may hold at another angle. On a body turned by 90
    // degrees (1, 0) becomes (0, 1).
    const b2Vec2 rotated = b2Mul(m_Body->GetTransform().q, b2Vec2(force.x, force.y));
    AddForce(Vector2f(rotated.x, rotated.y), mode);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    if (mode == kForce)
    {
        m_Body->ApplyTorque(torque, true);
        return;
    }
    // Box2D reports the inertia about the body's origin, but a free body spins about its centre of
    // mass, so the share of the offset is taken off. An inertia of 10 with mass 2 and a centre 2
    // units away leaves 10 - 2 * 4 = 2, and a torque of 4 then adds 2 radians per second. A body
    // with fixed rotation has no inertia left, and the test below avoids dividing by zero.
    const float inertia =
        m_Body->GetInertia() - m_Body->GetMass() * m_Body->GetLocalCenter().LengthSquared();
    if (inertia > 0.0f)
        m_Body->SetAngularVelocity(m_Body->GetAngularVelocity() + torque / inertia);
}

// Prefers the body's position, which can differ from the transform's while interpolation is on.
// Without a body the transform answers, and without a transform the result is the origin.
Vector2f Rigidbody2D::GetPosition() const
{
    if (m_Body != nullptr)
        return Vector2f(m_Body->GetPosition().x, m_Body->GetPosition().y);
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector3f position = transform->GetPosition();
    return Vector2f(position.x, position.y);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr)
        return 0.0f;
    // During an override the body turns at a speed chosen only to reach the animated angle, so the
    // saved velocity is reported instead.
    const float omega =
        m_Pose.pendingAngular ? m_Pose.pendingAngularVelocity : m_Body->GetAngularVelocity();
    return omega * kRadiansToDegrees;
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

bool Rigidbody2D::IsSimulated() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

// Appends to the list and returns how many colliders were added. A collider can own several
// fixtures, so duplicates are removed: three fixtures of two colliders return 2. Entries already
// in the list are neither sorted nor compared, and the new ones are in address order, which has no
// meaning.
int Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const
{
    if (m_Body == nullptr)
        return 0;
    const size_t start = colliders.size();
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext())
        colliders.push_back(Box2DAdapter::GetCollider(*fixture));
    std::sort(colliders.begin() + start, colliders.end());
    colliders.erase(std::unique(colliders.begin() + start, colliders.end()), colliders.end());
    return int(colliders.size() - start);
}

// Searches the object and its children instead of the body's fixtures, because a body just created
// has none. Disabled colliders are skipped.
void Rigidbody2D::RecreateColliders()
{
    dynamic_array<Component*> colliders(kMemTempAlloc);
    GetGameObject().CollectComponentsInChildren(false, ClassID(Collider2D), colliders);
    for (Component* component : colliders)
    {
        Collider2D& collider = *static_cast<Collider2D*>(component);
        if (collider.GetEnabled())
            collider.Recreate(false, nullptr);
    }
}

void Rigidbody2D::GetAttachedJoints(dynamic_array<Joint2D*>& joints) const
{
    if (m_Body == nullptr)
        return;
    // The freeze joints carry no owner.
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = Box2DAdapter::GetJointOwner<Joint2D>(*edge->joint))
            joints.push_back(joint);
}

// Works on a copy of the joint list, since recreating a joint changes the list on the body.
void Rigidbody2D::RefreshJoints()
{
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    GetAttachedJoints(joints);
    for (Joint2D* joint : joints)
        joint->ReCreate(false);
}

// Brings the rotation lock and the two freeze joints in line with m_Constraints. The old joints
// always go first, so repeated calls do not pile up joints, and the new ones are anchored where
// the body is now.
void Rigidbody2D::ApplyConstraints(bool destroyOnly)
{
    if (m_Body == nullptr)
        return;
    // A change resets the mass, which calls this again: that nested call runs
    // to the end first, and the joints made here then replace its joints.
    Box2DAdapter::SetFixedRotation(*m_Body, (m_Constraints & kFreezeRotation) != 0);
    DestroyFreezeJoints();
    if (destroyOnly)
        return;
    // The axis is the direction that stays free, so freezing x uses the vertical axis (0, 1) and
    // freezing y the horizontal one.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_FreezeX = CreateFreezeJoint(0.0f, 1.0f);
    if ((m_Constraints & kFreezePositionY) != 0)
        m_FreezeY = CreateFreezeJoint(1.0f, 0.0f);
}

// Without a world there is nothing to destroy the joints through, but the pointers are cleared all
// the same so that none is left dangling.
void Rigidbody2D::DestroyFreezeJoints()
{
    b2World* world = GetBox2DWorld();
    for (b2Joint** joint : {&m_FreezeX, &m_FreezeY})
    {
        if (*joint != nullptr && world != nullptr)
            Box2DAdapter::DestroyJoint(*world, *joint);
        *joint = nullptr;
    }
}

// A wheel joint to the ground body along the axis, without motor or spring:
// the body keeps its centre of mass on the axis through it and stays free to
// move along it and to turn.
b2Joint* Rigidbody2D::CreateFreezeJoint(float axisX, float axisY)
{
    b2World* world = GetBox2DWorld();
    b2Body* ground = GetGroundBody();
    if (world == nullptr || ground == nullptr)
        return nullptr;
    b2WheelJointDef definition;
    // The anchor is the centre of mass at this moment. After the body is moved from outside the
    // joint has to be made again, or it would pull the body back to the old line;
    // OnTransformChanged does so through ApplyConstraints.
    definition.Initialize(ground, m_Body, m_Body->GetWorldCenter(), b2Vec2(axisX, axisY));
    definition.collideConnected = true;
    definition.enableMotor = false;
    definition.maxMotorTorque = 0.0f;
    definition.motorSpeed = 0.0f;
    // Frequency 0 (rigid) with damping ratio 0.7: no spring at all.
    b2LinearStiffness(definition.stiffness, definition.damping, 0.0f, 0.7f, ground, m_Body);
    return Box2DAdapter::CreateJoint(*world, definition);
}

// Puts the body at the origin with no velocity. The joints are refreshed last, so that they are
// rebuilt against the new pose.
void Rigidbody2D::ResetInvalidPose()
{
    if (m_Body == nullptr)
        return;
    Box2DAdapter::SetTransform(*m_Body, b2Vec2(0.0f, 0.0f), 0.0f);
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
    RefreshJoints();
}

// Carries a change of the transform over to the body. Messages that arrive during the manager's
// write-back are mostly dropped; the others move the body, rebuild the freeze joints, restart the
// interpolation history and refresh the joints, as far as the mask and the distance moved call for
// it.
void Rigidbody2D::OnTransformChanged(int mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool inWriteBack = manager != nullptr && !manager->GetTransformMessagesEnabled();
    // The manager's own writes, and a parent's write-back that an awake
    // dynamic body has already made up for itself.
    if (inWriteBack &&
        (m_Pose.writing || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;

    if ((mask & kParentChanged) != 0 && manager != nullptr)
        manager->AddRigidbody(*this);

    const bool positionBit = (mask & kPositionChanged) != 0;
    const bool rotationBit = (mask & kRotationChanged) != 0;
    if (!positionBit && !rotationBit)
    {
        // The joints' anchors follow the scale.
        if ((mask & kScaleChanged) != 0)
            RefreshJoints();
        return;
    }

    Transform& transform = *GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // With a valid history and interpolation on, a position counts as a move only if x or y
    // differs from the written pose by more than 0.0001. A written x of 2 and a new x of 2.00005
    // is no move, while 2.01 is one. A change of z alone does not count.
    bool moved = positionBit;
    // The interpolation's own writes are no moves.
    if (moved && m_Pose.historyValid && m_Interpolate == kInterpolate)
        moved = std::fabs(position.x - m_Pose.writtenPosition.x) > 0.0001f ||
                std::fabs(position.y - m_Pose.writtenPosition.y) > 0.0001f;

    // Stored only after the comparison above, which needs the earlier written pose.
    m_Pose.writtenPosition = position;
    m_Pose.writtenRotation = rotation;
    // A part the mask does not name comes from the body itself. After a pure rotation the body
    // keeps its own position, because the transform may show an interpolated one.
    const b2Vec2 target = positionBit ? b2Vec2(position.x, position.y) : m_Body->GetPosition();
    const float angle = rotationBit ? AngleAboutZ(rotation) : m_Body->GetAngle();
    if (rotationBit || moved)
    {
        Box2DAdapter::SetTransform(*m_Body, target, angle);
        m_Body->SetAwake(true);
        ApplyConstraints(false);
    }
    if (!inWriteBack)
    {
        if (moved)
        {
            // Both ends of the interpolation are set to the new pose, so the object jumps there
            // instead of sliding over from the old place.
            m_Pose.historyValid = false;
            m_Pose.previousPosition = m_Pose.currentPosition = position;
            m_Pose.previousRotation = m_Pose.currentRotation = rotation;
        }
        if (rotationBit)
            RestoreVelocityOverrides();
    }
    RefreshJoints();
}

// Applies animator root motion once: the handled flag stops a second receiver from applying it
// again, and stays unset when there is no body. A kinematic body is placed directly, other bodies
// are driven through their velocities so that the solver can still stop them at contacts.
void Rigidbody2D::OnAnimatorMoveBuiltin(AnimatorMoveBuiltinData& move)
{
    if (m_Body == nullptr || move.handled)
        return;
    const float targetAngle = AngleAboutZ(move.rotation);
    if (m_Body->GetType() == b2_kinematicBody)
    {
        const b2Vec2 position = m_Body->GetPosition();
        // The position is a step relative to the body, but the angle is the absolute target.
        Box2DAdapter::SetTransform(
            *m_Body, b2Vec2(position.x + move.deltaPosition.x, position.y + move.deltaPosition.y),
            targetAngle);
    }
    else
    {
        const float w = move.gravityWeight;
        if (m_GravityScale > 0.0f)
        {
            // Root motion takes over the share (1 - w) of gravity.
            if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            {
                // The minus sign makes the force oppose gravity. With w 0.25, gravity scale 1,
                // mass 2 and gravity -10 the scale is -1.5 and the force +15, which cancels three
                // quarters of the weight of 20.
                const float scale = m_GravityScale * m_Mass * -(1.0f - w);
                AddForce(
                    Vector2f(settings->GetGravity().x * scale, settings->GetGravity().y * scale),
                    kForce);
            }
        }
        if (m_Body->GetType() != b2_staticBody)
        {
            // The blending is done in the object's own axes, so that y means its up direction even
            // when it is tilted.
            const Quaternionf frame = GetGameObject().GetTransform()->GetRotation();
            const Quaternionf inverse = Conjugate(frame);
            // Turns the step of this frame into a speed: a step of 0.1 at an inverse delta time of
            // 50 gives 5 units per second.
            const Vector3f rootVelocity = RotateVectorByQuat(
                inverse, move.deltaPosition * GetTimeManager().GetInvDeltaTime());
            const b2Vec2 current = m_Body->GetLinearVelocity();
            const Vector3f velocity =
                RotateVectorByQuat(inverse, Vector3f(current.x, current.y, 0.0f));
            // Sideways speed comes from root motion alone, and the up axis is shared out by w.
            // With w 0.25, a falling speed of -4 and a root speed of 2 the result is -1 + 1.5 =
            // 0.5.
            const Vector3f local(rootVelocity.x, w * velocity.y + (1.0f - w) * rootVelocity.y,
                                 rootVelocity.z);
            const Vector3f world = RotateVectorByQuat(frame, local);
            m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
            if (world.x != 0.0f || world.y != 0.0f)
                m_Body->SetAwake(true);
        }
        OverrideAngularVelocity(targetAngle);
    }
    m_Body->SetAwake(true);
    move.handled = true;
}

// Makes the body reach the target angle by turning during the next fixed step instead of being
// placed there. The override lasts until RestoreVelocityOverrides runs.
void Rigidbody2D::OverrideAngularVelocity(float targetAngle)
{
    if (m_Body == nullptr)
        return;
    const float difference = targetAngle - m_Body->GetAngle();
    // Wraps the difference so that the body takes the shorter way round: 350 degrees becomes -10.
    const float wrapped = std::atan2(std::sin(difference), std::cos(difference));
    // Saved only by the first override. A second one before the restore would otherwise save the
    // speed set by the first as if it were the body's own.
    if (!m_Pose.pendingAngular)
        m_Pose.pendingAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        // The speed that covers the whole angle in one fixed step: 0.1 radians in 0.02 seconds is
        // 5 radians per second.
        const float omega = wrapped / GetTimeManager().GetFixedDeltaTime();
        m_Body->SetAngularVelocity(omega);
        if (omega != 0.0f)
            m_Body->SetAwake(true);
    }
    // Any damping would slow the turn and leave the body short of the target angle.
    m_Body->SetAngularDamping(0.0f);
    m_Pose.pendingAngular = true;
}

void Rigidbody2D::RestoreVelocityOverrides()
{
    if (!m_Pose.pendingAngular)
        return;
    // Cleared before the body is looked at, so an override does not outlive a body that is gone.
    m_Pose.pendingAngular = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        m_Body->SetAngularVelocity(m_Pose.pendingAngularVelocity);
        if (m_Pose.pendingAngularVelocity != 0.0f)
            m_Body->SetAwake(true);
    }
    // Takes the drag from the field and not from a saved copy, so a value changed during the
    // override takes effect here.
    m_Body->SetAngularDamping(m_AngularDrag);
}
