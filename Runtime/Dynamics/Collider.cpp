/*
 * Ties an engine collider to one physics kit shape and keeps that shape in step with its
 * transform, layer, material and rigidbody. Creation ends in FinalizeCreate, which hangs the shape
 * on the actor of the nearest active rigidbody or, without one, on a static actor made for this
 * collider. The actor's userData tells the two cases apart later: it holds the Rigidbody, or null
 * for a static actor, and posing, mass updates and teardown branch on it. m_Shape is null while
 * nothing is built, so most methods test it first. Transform and layer messages arrive through the
 * handlers registered in InitializeClass.
 */
#include "Runtime/Dynamics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Collider);
TAVIX_IMPLEMENT_TRANSFER(Collider);

namespace
{
constexpr const char* kNoActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

physics3d::Transform KitPose(const Vector3f& position, const Quaternionf& rotation)
{
    return physics3d::Transform{KitRotation(rotation), KitVector(position)};
}

physics3d::Transform KitPose(const Matrix4x4f& matrix)
{
    return KitPose(matrix.GetPosition(), Matrix4x4ToQuaternion(matrix));
}

// Elements 3, 7 and 11 are not looked at; the other thirteen must be finite.
bool IsFinite(const Matrix4x4f& m)
{
    const int indices[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15};
    for (int index : indices)
        if (!std::isfinite(m[index]))
            return false;
    return true;
}

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider&>(*receiver).WriteLayerFilterWords();
}

void OnForceRecreateCollider(Object* receiver, int, MessageData&)
{
    auto& collider = static_cast<Collider&>(*receiver);
    if (collider.IsActiveAndEnabled())
        collider.Create(nullptr);
}

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    // The step's write-back moves transforms that must not push poses back.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // With no manager the message still goes through; it is dropped only when a manager exists and
    // has these messages switched off.
    if (manager != nullptr && !manager->GetColliderTransformMessages())
        return;
    static_cast<Collider&>(*receiver).TransformChanged(data.GetData<int>());
}
}  // namespace

// Changes the layer on a live shape without rebuilding it. Word2, which carries the collision
// detection and disable bits, is left as it was in both filters.
void Collider::WriteLayerFilterWords()
{
    if (m_Shape == nullptr)
        return;
    physics3d::FilterData simulation = m_Shape->getSimulationFilterData();
    physics3d::FilterData query = m_Shape->getQueryFilterData();
    // The low byte of word0 is the layer and the bits above it are the contact report request. The
    // layer is ORed in unmasked, so it has to fit in 8 bits.
    const uint32_t word0 = (simulation.word0 & 0xFFFFFF00u) | GetGameObject().GetLayer();
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    for (physics3d::FilterData* data : {&simulation, &query})
    {
        data->word0 = word0;
        data->word1 = uint32_t(address);
        // The collider's address is split over word1 and word3: 0x00007F1212345678 gives word1
        // 0x12345678 and word3 0x00007F12. Widening to 64 bits first keeps the shift by 32 defined
        // where pointers are 32 bits wide.
        data->word3 = uint32_t(uint64_t(address) >> 32);
    }
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

// Turns a mask of supported messages into the upper bits of filter word0. Bit 0x1 wins over 0x2,
// so a mask of 0x3 gives 0x21C00. Both results leave the low byte zero, which is where the layer
// goes.
uint32_t ContactReportRequest(uint32_t supportedMessages)
{
    if ((supportedMessages & 0x1) != 0)
        return 0x21C00;
    if ((supportedMessages & 0x2) != 0)
        return 0x21400;
    return 0;
}

Collider::Collider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() = default;

void Collider::InitializeClass()
{
    RegisterMessageHandler(ClassID(Collider), kOnLayersChanged, &OnLayersChanged, 0);
    RegisterMessageHandler(ClassID(Collider), kForceRecreateCollider, &OnForceRecreateCollider, 0);
    RegisterMessageHandler(ClassID(Collider), kOnTransformChanged, &OnTransformChanged,
                           kMessageParameterInt);
}

// The two support checks decide which fields a collider type has in its data at all. The align at
// the end pads after the one-byte flags so that whatever follows starts on a boundary.
template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", kFieldScript);
    if (SupportsIsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", kFieldScript);
    transfer.Transfer(m_Enabled, "m_Enabled", kFieldHidden | kFieldCheckBox);
    transfer.Align();
}

bool Collider::IsActiveAndEnabled() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && m_Enabled;
}

// Also runs on a collider that already has a shape. Then the loaded material and trigger flag are
// pushed into that shape, and CreateIfActive does nothing because m_Shape is set.
void Collider::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (!IsActiveAndEnabled())
    {
        Cleanup();
        return;
    }
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfActive();
    UpdateRigidbodyMass();
}

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // The flag has to change before CreateIfActive, which reads it. Cleanup leaves m_Shape null,
    // so enabling builds a new shape, while disabling stops after the teardown.
    m_Enabled = enabled;
    Cleanup();
    CreateIfActive();
}

// Reports the body the shape is attached to now, which may differ from what
// FindNewAttachedRigidbody finds after the hierarchy has changed. TransformChanged compares the
// two to decide on a rebuild.
Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

// Searches the collider's own object first and then its parents upwards, so the nearest match
// wins. Bodies on inactive objects and the ignored body are passed over and the search goes on
// above them.
Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignore) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    auto pass = [ignore](GameObject& candidate) -> Rigidbody*
    {
        auto* body =
            static_cast<Rigidbody*>(candidate.QueryComponentExactClass(ClassID(Rigidbody)));
        if (body != nullptr && candidate.IsActive() && body != ignore)
            return body;
        return nullptr;
    };
    if (Rigidbody* body = pass(*gameObject))
        return body;
    Transform* transform = gameObject->GetTransform();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
         parent != nullptr; parent = parent->GetParent())
        if (GameObject* owner = parent->GetGameObjectPtr())
            if (Rigidbody* body = pass(*owner))
                return body;
    return nullptr;
}

// Falls back to the first material the kit knows when none is assigned or the assigned one has no
// kit counterpart. The result is null if there is no kit or it holds no materials, and CreateShape
// then makes no shape.
physics3d::Material* Collider::ChooseKitMaterial() const
{
    if (PhysicMaterial* material = m_Material.Deref())
        if (material->GetKitMaterial() != nullptr)
            return material->GetKitMaterial();
    physics3d::Material* first = nullptr;
    if (physics3d::Physics* physics = GetPhysicsSDK())
        physics->getMaterials(&first, 1, 0);
    return first;
}

void Collider::FinalizeCreate(const physics3d::Geometry& geometry, Rigidbody* ignore)
{
    physics3d::Physics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return;
    if (Rigidbody* body = FindNewAttachedRigidbody(ignore))
    {
        // The body may not have an actor yet, so it is asked to create one before GetActor is
        // read.
        body->Create(true);
        physics3d::RigidDynamic* actor = body->GetActor();
        TAVIX_FAIL_IF_OBJECT(actor == nullptr, kNoActor, GetInstanceID());
        const int mode = body->GetCollisionDetectionMode();
        uint8_t flags = actor->getRigidBodyFlags();
        // Modes 1 and 2 turn continuous detection on for the whole actor; other modes clear it.
        flags = uint8_t(mode == 1 || mode == 2 ? flags | physics3d::kRigidBodyEnableCCD
                                               : flags & ~physics3d::kRigidBodyEnableCCD);
        actor->setRigidBodyFlags(flags);
        CreateShape(geometry, *actor, mode, !body->GetDetectCollisions());
        if (m_Shape == nullptr)
            return;
        Matrix4x4f relative;
        // If the relative matrix is not finite, the shape stays attached with the local pose it
        // was created with.
        if (CalculateRelativeMatrix(*body->GetGameObject().GetTransform(), relative))
            m_Shape->setLocalPose(KitPose(relative));
        // A trigger has its simulation flag cleared, so adding one does not redistribute the
        // body's mass.
        if (body->GetImplicitMassDistribution() &&
            (m_Shape->getFlags() & physics3d::kShapeSimulation) != 0 && !body->GetIsKinematic())
            body->UpdateMassDistribution();
        body->MarkVehicleDirty();
        return;
    }
    physics3d::RigidStatic* actor = physics->createRigidStatic(physics3d::Transform{});
    TAVIX_FAIL_IF_OBJECT(actor == nullptr, kNoActor, GetInstanceID());
    // Null userData marks the actor as static for GetRigidbody, UpdateStaticPose and Cleanup, so
    // it must be set before any of them can see the shape.
    actor->userData = nullptr;
    CreateShape(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        // The kit refused the shape: the actor made for it goes too.
        actor->release();
        return;
    }
    // The pose is set before the actor joins the scene, so it never sits there at the identity
    // pose.
    UpdateStaticPose();
    GetPhysicsScene()->addActor(*actor);
    SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
}

// Leaves m_Shape null when there is no material or the kit returns no shape; callers test that.
// The actor's userData must already be final, because it decides whose messages count.
void Collider::CreateShape(const physics3d::Geometry& geometry, physics3d::RigidActor& actor,
                           int collisionDetection, bool collisionsDisabled)
{
    physics3d::Material* material = ChooseKitMaterial();
    physics3d::Shape* shape = material != nullptr
                                  ? GetPhysicsSDK()->createShape(geometry, *material,
                                                                 physics3d::kShapeSimulation |
                                                                     physics3d::kShapeSceneQuery |
                                                                     physics3d::kShapeVisualization)
                                  : nullptr;
    if (shape == nullptr)
        return;
    m_Shape = shape;
    shape->userData = this;
    uint8_t flags = shape->getFlags();
    if (m_IsTrigger)
        flags = uint8_t((flags & ~(physics3d::kShapeSimulation | physics3d::kShapeSceneQuery |
                                   physics3d::kShapeTrigger)) |
                        physics3d::kShapeSceneQuery | physics3d::kShapeTrigger);
    else
        flags = uint8_t((flags | physics3d::kShapeSimulation | physics3d::kShapeSceneQuery) &
                        ~physics3d::kShapeTrigger);
    GameObject& gameObject = GetGameObject();
    uint32_t messages = gameObject.GetSupportedMessages();
    // A body's object may listen for contacts that the collider's own object does not, so both
    // masks are merged.
    if (actor.userData != nullptr)
        messages |= static_cast<Rigidbody*>(actor.userData)->GetGameObject().GetSupportedMessages();
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    physics3d::FilterData simulation;
    simulation.word0 = gameObject.GetLayer() | ContactReportRequest(messages);
    simulation.word1 = uint32_t(address);
    simulation.word3 = uint32_t(uint64_t(address) >> 32);
    // Bit 1 marks a static actor and bit 2 a dynamic one, 4 or 0xC gives the detection mode, and
    // 0x10 disables collisions. Mode 2 on a dynamic actor with collisions disabled gives 0xC + 2 +
    // 0x10 = 0x1E.
    simulation.word2 = (collisionDetection == 1   ? 4u
                        : collisionDetection == 2 ? 0xCu
                                                  : 0u) |
                       (actor.getConcreteType() == physics3d::kConcreteRigidDynamic ? 2u : 1u) |
                       (collisionsDisabled ? 0x10u : 0u);
    physics3d::FilterData query = simulation;
    // Queries carry no word2 bits, so disabling collisions does not mark the query filter.
    query.word2 = 0;
    shape->setSimulationFilterData(simulation);
    shape->setQueryFilterData(query);
    shape->setFlags(flags);
    shape->setContactOffset(m_ContactOffset);
    actor.attachShape(*shape);
    SetDisableCollisions(collisionsDisabled);
}

Matrix4x4f Collider::GetTransformMatrix(const Transform& transform) const
{
    Matrix4x4f matrix;
    matrix.SetTR(transform.GetPosition(), transform.GetRotation());
    return matrix;
}

// Expresses the collider's frame in the body's space, leaving out the body's scale. With no
// rotation, a body at (0, 1, 0) and a collider at (0, 3, 0) give an offset of (0, 2, 0). On
// failure the matrix has already been overwritten, so use it only when the result is true.
bool Collider::CalculateRelativeMatrix(const Transform& bodyTransform, Matrix4x4f& matrix) const
{
    const Matrix4x4f shapeFrame = GetTransformMatrix(*GetGameObject().GetTransform());
    matrix = bodyTransform.GetWorldToLocalMatrixNoScale();
    matrix *= shapeFrame;
    TAVIX_FAIL_IF_OBJECT(
        !IsFinite(matrix),
        "Infinity or nan floating point numbers appear when calculating matrices for "
        "collider.",
        GetInstanceID(), false);
    return true;
}

void Collider::SetShapeLocalPose(const Matrix4x4f& matrix)
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setLocalPose(KitPose(matrix));
    physics3d::RigidActor* actor = m_Shape->getActor();
    // A sleeping body would not react to its shape moving, so it is woken, but only if it is in a
    // scene and not kinematic.
    if (actor->getConcreteType() == physics3d::kConcreteRigidDynamic && actor->getScene() &&
        (static_cast<physics3d::RigidDynamic*>(actor)->getRigidBodyFlags() &
         physics3d::kRigidBodyKinematic) == 0)
        static_cast<physics3d::RigidDynamic*>(actor)->wakeUp();
}

void Collider::TransformChanged(int mask)
{
    // The search up the hierarchy runs only when bit 0x20 is set. A different body means a
    // different actor, so the shape is rebuilt and the rest of the update is skipped.
    if ((mask & 0x20) != 0 && m_Shape != nullptr &&
        FindNewAttachedRigidbody(nullptr) != GetRigidbody())
    {
        ReCreate();
        return;
    }
    if (m_Shape == nullptr)
        return;
    // The geometry is brought up to date before the pose and the mass, since the mass depends on
    // the shape's size.
    if ((mask & 0x8) != 0)
        ScaleChanged();
    if (Rigidbody* body = GetRigidbody())
    {
        Matrix4x4f relative;
        if (CalculateRelativeMatrix(*body->GetGameObject().GetTransform(), relative))
            SetShapeLocalPose(relative);
        // When body and collider share an object, moving it leaves their relative pose alone, so
        // mass is recomputed only for bit 0x8 or the top bit. With the body on another object, the
        // collider may have shifted against it, and mass is recomputed every time.
        if (&body->GetGameObject() != &GetGameObject() || (mask & int(0x80000008u)) != 0)
            UpdateRigidbodyMass();
        return;
    }
    UpdateStaticPose();
}

// A static collider is placed by moving its actor, not through the shape's local pose. Shapes on a
// body are skipped, because that actor's pose belongs to the rigidbody.
void Collider::UpdateStaticPose()
{
    if (m_Shape == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    m_Shape->getActor()->setGlobalPose(KitPose(GetTransformMatrix(*GetGameObject().GetTransform())),
                                       true);
}

void Collider::SizeChanged()
{
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    UpdateRigidbodyMass();
}

void Collider::CenterChanged()
{
    // Goes through the transform path so that body and static colliders are both repositioned by
    // the same code.
    if (m_Shape != nullptr)
        TransformChanged(kColliderCenterChanged);
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorStringObject(FormatString("Setting the Material property is not supported for "
                                       "Colliders of type %s.",
                                       Object::ClassIDToName(GetClassID()))
                              .c_str(),
                          GetInstanceID());
    if (m_Material != material)
        m_Material = material;
    // Clearing the material puts the fallback on the live shape. If no kit material can be found,
    // the shape keeps the one it has.
    if (m_Shape != nullptr)
        if (physics3d::Material* kit = ChooseKitMaterial())
            m_Shape->setMaterials(&kit, 1);
}

void Collider::SetDisableCollisions(bool disable)
{
    if (m_Shape == nullptr)
        return;
    physics3d::FilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disable ? data.word2 | 0x10u : data.word2 & ~0x10u;
    m_Shape->setSimulationFilterData(data);
}

// Calling it again is harmless, since m_Shape is cleared on the first call. A body's actor
// outlives the collider and loses just this shape; a static actor was made for this collider alone
// and is released.
void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    physics3d::RigidActor* actor = m_Shape->getActor();
    physics3d::Shape* shape = m_Shape;
    m_Shape = nullptr;
    if (actor->userData != nullptr)
    {
        actor->detachShape(*shape);
        shape->release();
    }
    else
        actor->release();
}

// Rebuilds only what exists, whereas CreateIfActive builds only what is missing.
void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreateIfActive()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}

void Collider::ReCreateWithoutRigidbody(Rigidbody* ignore)
{
    if (IsActiveAndEnabled())
        Create(ignore);
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    // The same flag rules as in CreateShape, so keep the two in step. A trigger leaves simulation
    // but stays visible to scene queries.
    uint8_t flags = m_Shape->getFlags();
    if (trigger)
        flags = uint8_t((flags & ~(physics3d::kShapeSimulation | physics3d::kShapeSceneQuery |
                                   physics3d::kShapeTrigger)) |
                        physics3d::kShapeSceneQuery | physics3d::kShapeTrigger);
    else
        flags = uint8_t((flags | physics3d::kShapeSimulation | physics3d::kShapeSceneQuery) &
                        ~physics3d::kShapeTrigger);
    m_Shape->setFlags(flags);
    // Entering or leaving simulation changes which shapes count towards the body's mass.
    UpdateRigidbodyMass();
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // Applies to static colliders only; for one on a body, CreateShape has merged in the messages
    // of the body's object.
    if (m_Shape == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    if ((mask & 0x200) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->StayTriggersForCollider(*this);
    physics3d::FilterData data = m_Shape->getSimulationFilterData();
    // Keeps the layer byte and replaces everything above it: layer 8 with message bit 0x1 gives
    // 0x21C08.
    data.word0 = (data.word0 & 0xFF) | ContactReportRequest(mask);
    m_Shape->setSimulationFilterData(data);
}

// Without a shape the result is a box of zero size at the transform's position. Otherwise the
// kit's corners become centre and half size: (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and
// extents (1, 2, 3).
AABB Collider::GetBounds() const
{
    if (m_Shape == nullptr)
        return AABB(GetGameObject().GetTransform()->GetPosition(), Vector3f(0, 0, 0));
    physics3d::Vec3 low, high;
    m_Shape->getWorldBounds(low, high);
    const Vector3f minimum = EngineVector(low), maximum = EngineVector(high);
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Tests this shape alone, without going through the scene, so layers and filter words play no
// part. A hit at distance 0 counts as a miss, and the negated comparison rejects NaN as well.
bool Collider::Raycast(const RaycastRay& ray, float maxDistance, RaycastHitRecord& hit) const
{
    if (m_Shape == nullptr)
        return false;
    physics3d::QueryHit found;
    const physics3d::Vec3 origin = KitVector(ray.origin);
    const physics3d::Vec3 direction = KitVector(ray.direction);
    if (!physics3d::GeometryQuery::raycast(origin, direction, m_Shape->getGeometry(),
                                           m_Shape->getWorldPose(), BoundedDistance(maxDistance),
                                           kRaycastHitFlags, found) ||
        !(found.distance > 0.0f))
        return false;
    // The geometry query is given no shape, so it is filled in here before the conversion.
    found.shape = m_Shape;
    ConvertRaycastHit(found, hit);
    return true;
}

// Records this side of the pair only; the other collider needs its own call. The list stays sorted
// by address and free of duplicates, which the binary search in IsIgnoringCollision relies on.
void Collider::SetIgnoreCollision(Collider* other, bool ignore)
{
    if (other == this || other == nullptr)
        return;
    auto at = std::lower_bound(m_IgnoredCollisions.begin(), m_IgnoredCollisions.end(), other);
    const bool present = at != m_IgnoredCollisions.end() && *at == other;
    if (ignore && !present)
        m_IgnoredCollisions.insert(at, other);
    else if (!ignore && present)
        m_IgnoredCollisions.erase(at);
}

bool Collider::IsIgnoringCollision(const Collider* other) const
{
    return std::binary_search(m_IgnoredCollisions.begin(), m_IgnoredCollisions.end(),
                              const_cast<Collider*>(other));
}

void Collider::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Cleanup();
    // Removes this collider from the lists of those it ignores, so none of them keeps a pointer to
    // it. Each call edits the other collider's list, so the one being walked does not change.
    for (Collider* other : m_IgnoredCollisions)
        if (other != this)
            other->SetIgnoreCollision(this, false);
    m_IgnoredCollisions.clear();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggersOfCollider(*this);
}
