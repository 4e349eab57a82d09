/*
 * Manages the life of one Box2D joint per component. Loading, activation and setters go through
 * ReCreate, which destroys the old joint and, if the component is enabled on an active game
 * object, calls the concrete class's CreateJoint. That fills a definition and comes back through
 * CreateBox2DJoint, which finds the bodies, lets CompleteDefinition add the values that depend on
 * them, and stores the result in m_Joint. AnchoredJoint2D supplies the anchors, scaled by the
 * transforms at that moment.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>

#include <cmath>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(Joint2D);
TAVIX_IMPLEMENT_TRANSFER(Joint2D);
TAVIX_IMPLEMENT_CLASS(AnchoredJoint2D);
TAVIX_IMPLEMENT_TRANSFER(AnchoredJoint2D);

namespace
{
bool IsActiveJointObject(const GameObject* gameObject)
{
    return gameObject != nullptr && gameObject->IsActive();
}

bool IsFiniteAnchor(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A woken body also restarts its sleep time.
void WakeJointBody(b2Body& body)
{
    // SetAwake(true) would reset the sleep timer of a body that is already awake and so delay its
    // falling asleep.
    if (!body.IsAwake())
        body.SetAwake(true);
}
}  // namespace

template <class TransferFunction>
void JointMotor2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
    transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
}

// The header only declares the template, so it is instantiated here for each backend. Other source
// files that transfer a motor, such as the hinge's, link against these.
#define TAVIX_JOINT_MOTOR_TRANSFER(backend, unused)                                                \
    template void JointMotor2D::Transfer<backend>(backend&);
TAVIX_TRANSFER_BACKENDS(TAVIX_JOINT_MOTOR_TRANSFER, )
#undef TAVIX_JOINT_MOTOR_TRANSFER

void JointMotor2D::Clamp()
{
    // Infinite values end at a bound; only NaN takes the fallback, which equals the field's
    // default.
    m_MotorSpeed = ClampJointValue(m_MotorSpeed, -kJointLimit, kJointLimit, 0.0f);
    m_MaximumMotorForce = ClampJointValue(m_MaximumMotorForce, 0.0f, kJointLimit, 10000.0f);
}

float SavedReferenceAngle2D::Get(const b2Body& bodyA, const b2Body& bodyB) const
{
    // With A at 0.5 and B at 1.25 radians and nothing saved, the result is 0.75. Once an angle is
    // saved, the current poses no longer matter.
    return saved ? angle : bodyB.GetAngle() - bodyA.GetAngle();
}

void Joint2D::InitializeClass()
{
    // Renames are looked up under the stored object's own class.
    dynamic_array<int, alignof(int)> classes(kMemTempAlloc);
    Object::FindAllDerivedClasses(ClassID(Joint2D), classes, false);
    for (int classID : classes)
        RegisterRenamedField(Object::ClassIDToName(classID), "m_CollideConnected",
                             "m_EnableCollision");
}

Joint2D::Joint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_EnableCollision(false), m_Joint(nullptr)
{
}

Joint2D::~Joint2D() = default;

template <class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}

void Joint2D::Reset()
{
    Super::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = false;
}

void Joint2D::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // Other awake modes leave the joint as it is here. Passing false lets a kept reference angle
    // survive the rebuild.
    if (awakeMode == 0 || (awakeMode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        ReCreate(false);
}

void Joint2D::Deactivate(int operation)
{
    // The call is virtual, so a hinge saves or drops its reference angle here. With any operation
    // other than 1 or 2 the angle is kept for the next AddToManager.
    DestroyJoint(operation == 1 || operation == 2);
    Super::Deactivate(operation);
}

void Joint2D::AddToManager()
{
    ReCreate(false);
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

void Joint2D::DestroyJoint(bool)
{
    // Calling this without a joint does nothing, which ReCreate relies on, since it destroys
    // unconditionally.
    if (m_Joint == nullptr)
        return;
    // Without a world there is nothing to destroy the joint in, so just the pointer is dropped.
    if (b2World* world = GetBox2DWorld())
        Box2DAdapter::DestroyJoint(*world, m_Joint);
    m_Joint = nullptr;
}

void Joint2D::ReCreate(bool forget)
{
    // The old joint has to go first: CreateBox2DJoint overwrites m_Joint, and the earlier joint
    // would stay in the world with nothing here pointing to it. A disabled or inactive component
    // stops after this step and is left without a joint.
    DestroyJoint(forget);
    if (IsActiveJointObject(GetGameObjectPtr()) && GetEnabled())
        CreateJoint();
}

Rigidbody2D* Joint2D::GetConnectedBody() const
{
    return m_ConnectedRigidBody;
}

void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> body)
{
    m_ConnectedRigidBody = body;
    // A reference angle measured against the previous body says nothing about the new one, so it
    // is forgotten.
    ReCreate(true);
}

b2Body* Joint2D::GetOwnBody() const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!IsActiveJointObject(gameObject))
        return nullptr;
    auto* own =
        static_cast<Rigidbody2D*>(gameObject->QueryComponentExactClass(ClassID(Rigidbody2D)));
    if (own == nullptr)
        return nullptr;
    // The body is requested before it is read, so the joint need not wait for the rigid body to
    // have made it earlier.
    own->CreateBody();
    return own->GetBody();
}

b2Body* Joint2D::GetConnectedBox2DBody() const
{
    Rigidbody2D* connected = GetConnectedBody();
    if (connected == nullptr)
        return GetGroundBody();
    connected->CreateBody();
    return connected->GetBody();
}

bool Joint2D::CanCreate() const
{
    if (!IsActiveJointObject(GetGameObjectPtr()))
        return false;
    const Rigidbody2D* connected = GetConnectedBody();
    // No connected body is fine, as the ground body stands in for it. A connected body on an
    // inactive game object blocks the joint.
    return connected == nullptr || IsActiveJointObject(connected->GetGameObjectPtr());
}

void Joint2D::CreateBox2DJoint(b2JointDef& definition)
{
    if (!IsActiveJointObject(GetGameObjectPtr()))
        return;
    b2World* world = GetBox2DWorld();
    b2Body* bodyA = GetOwnBody();
    b2Body* bodyB = GetConnectedBox2DBody();
    // No joint without a body of its own.
    if (world == nullptr || bodyA == nullptr || bodyB == nullptr)
        return;
    // Box2D asserts that a joint's two bodies differ. This happens when the connected body is the
    // component's own Rigidbody2D; m_Joint then stays as it was, null after a ReCreate.
    if (bodyA == bodyB)
    {
        WarningStringObject(
            FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n",
                         GetGameObject().GetName())
                .c_str(),
            GetInstanceID());
        return;
    }
    definition.bodyA = bodyA;
    definition.bodyB = bodyB;
    definition.collideConnected = m_EnableCollision;
    // Leads from the Box2D joint back to this component.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Has to run after the bodies are set, because overrides read them, and before creation,
    // because Box2D copies the definition's values into the joint.
    CompleteDefinition(definition);
    m_Joint = Box2DAdapter::CreateJoint(*world, definition);
    if (m_Joint == nullptr)
        return;
    // Box2D does not wake bodies when a joint is created, so sleeping ones would ignore the new
    // joint until something else woke them.
    WakeJointBody(*bodyA);
    WakeJointBody(*bodyB);
}

AnchoredJoint2D::AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Joint2D(label, mode), m_Anchor(0.0f, 0.0f), m_ConnectedAnchor(0.0f, 0.0f)
{
}

AnchoredJoint2D::~AnchoredJoint2D() = default;

template <class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor", kFieldVectorOrColor);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kFieldVectorOrColor);
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One bad component resets the whole anchor: (3, NaN) becomes (0, 0), not (3, 0).
    if (!IsFiniteAnchor(m_Anchor))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!IsFiniteAnchor(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // The anchor is fixed in the Box2D joint at creation, so an existing joint has to be rebuilt.
    // Without one, the stored value simply waits for the next CreateJoint.
    if (GetBox2DJoint() != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (GetBox2DJoint() != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::GetScaledAnchors(Vector2f& anchorA, Vector2f& anchorB) const
{
    // Needs a game object; BeginDefinition makes sure of one through CanCreate. An anchor of (1,
    // 2) under a scale of (2, 3) becomes (2, 6).
    const Vector3f scaleA = GetGameObject().GetTransform()->GetWorldScaleLossy();
    anchorA = Vector2f(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    anchorB = m_ConnectedAnchor;
    if (const Rigidbody2D* connected = GetConnectedBody())
    {
        const Vector3f scaleB = connected->GetGameObject().GetTransform()->GetWorldScaleLossy();
        anchorB = Vector2f(anchorB.x * scaleB.x, anchorB.y * scaleB.y);
    }
}
