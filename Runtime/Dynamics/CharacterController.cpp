/*
 * Moves an upright capsule of the physics kit for a game object and reports what it bumps into.
 * Create builds the capsule from the fields and the world scale through one shared controller
 * manager; Move sweeps it, sends the collected hits as messages and then places the transform
 * where the capsule ended. Changes from outside go the other way, through TransformChanged.
 * m_Controller is null until Create succeeds and after Cleanup, and the methods that move or
 * resize the capsule then leave the kit alone.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "Foundation/Utilities/Logging.h"
#include "Kits/Physics3DKit/Characters.h"
#include "Runtime/Animation/Animator/AnimatorMoveBuiltinData.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "ScriptInterface/ScriptingAPI/ControllerColliderHit.h"

TAVIX_IMPLEMENT_CLASS(CharacterController);
TAVIX_IMPLEMENT_TRANSFER(CharacterController);

namespace
{
// Keeps the scaled sizes above zero, also for a scale of 0.
constexpr float kMinimumSize = 0.00001f;

// The low eight bits of word0 hold the layer. A pair is kept apart by the layer matrix or by being
// ignored itself.
bool PairKeptApart(const physics3d::FilterData& a, const physics3d::FilterData& b)
{
    const PhysicsManager& manager = GetPhysicsManager();
    return manager.GetIgnoreLayerCollision(int(a.word0 & 0xFF), int(b.word0 & 0xFF)) ||
           manager.IsColliderPairIgnored(a, b);
}

// Whether two controllers collide: the layer matrix of their game objects,
// then their shapes' layers and ignored pair.
class ControllerFilterCallback final : public physics3d::ControllerFilterCallback
{
public:
    // True lets the two collide. Both user data pointers were set to the component in Create.
    bool filter(const physics3d::Controller& a, const physics3d::Controller& b) override
    {
        auto& first = *static_cast<CharacterController*>(a.getUserData());
        auto& second = *static_cast<CharacterController*>(b.getUserData());
        if (GetPhysicsManager().GetIgnoreLayerCollision(first.GetGameObject().GetLayer(),
                                                        second.GetGameObject().GetLayer()))
            return false;
        // A controller's actor is asked for its first shape only, the capsule that Create filled
        // with filter words.
        physics3d::Shape* shapes[2] = {nullptr, nullptr};
        a.getActor()->getShapes(&shapes[0], 1, 0);
        b.getActor()->getShapes(&shapes[1], 1, 0);
        return !PairKeptApart(shapes[0]->getQueryFilterData(), shapes[1]->getQueryFilterData());
    }
};

// Collects the hits of the move under way whose game object hears
// "OnControllerColliderHit".
class ControllerHitReport final : public physics3d::UserControllerHitReport
{
public:
    void onShapeHit(const physics3d::ControllerShapeHit& hit) override
    {
        Add(hit, static_cast<Collider*>(hit.shape->userData));
    }
    void onControllerHit(const physics3d::ControllersHit& hit) override
    {
        // The other controller is a collider too, so scripts get both kinds of hit in the same
        // form.
        Add(hit, static_cast<CharacterController*>(hit.other->getUserData()));
    }
    void onObstacleHit(const physics3d::ControllerObstacleHit&) override {}

    // The hits so far; the report starts a new list.
    dynamic_array<ControllerHitRecord> Take()
    {
        // Swapping leaves an empty list behind, so a move made by a message handler collects its
        // hits apart from those being sent.
        dynamic_array<ControllerHitRecord> taken(kMemPhysics);
        taken.swap(m_Hits);
        return taken;
    }

private:
    void Add(const physics3d::ControllerHit& hit, Collider* collider)
    {
        auto& mover = *static_cast<CharacterController*>(hit.controller->getUserData());
        // Checked while collecting, so that no script object is made later for an object that
        // would not hear it.
        if (!mover.GetGameObject().WillHandleMessage(kOnControllerColliderHit))
            return;
        m_Hits.push_back(ControllerHitRecord{
            collider, Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z)),
            EngineVector(hit.worldNormal), EngineVector(hit.dir), hit.length});
    }

    dynamic_array<ControllerHitRecord> m_Hits{kMemPhysics};
};

ControllerFilterCallback s_FilterCallback;
ControllerHitReport s_HitReport;
// Null while there is no physics scene; Create then makes no controller.
physics3d::ControllerManager* s_ControllerManager = nullptr;

void OnAnimatorMoveBuiltinMessage(Object* receiver, int, MessageData& data)
{
    static_cast<CharacterController*>(receiver)->OnAnimatorMoveBuiltin(
        *data.GetData<AnimatorMoveBuiltinData*>());
}

physics3d::ExtendedVec3 Extended(const Vector3f& v)
{
    return physics3d::ExtendedVec3{v.x, v.y, v.z};
}
}  // namespace

int ControllerContactFilter::preFilter(const physics3d::FilterData& queryData,
                                       const physics3d::Shape& shape, const physics3d::RigidActor&)
{
    // The sweep starts inside the character's own capsule, which would otherwise block each move
    // at once.
    if (&shape == m_OwnShape)
        return physics3d::kQueryNoHit;
    const physics3d::FilterData shapeData = shape.getQueryFilterData();
    if (PairKeptApart(queryData, shapeData))
        return physics3d::kQueryNoHit;
    // A character does not collide with its own children.
    const Collider* hit = ColliderOf(shapeData);
    const auto* self =
        m_OwnShape != nullptr ? static_cast<const Collider*>(m_OwnShape->userData) : nullptr;
    if (hit != nullptr && self != nullptr)
    {
        const Transform* own = self->GetGameObject().GetTransform();
        // Climbs from the hit object to the root. The walk starts at the hit object itself, so
        // other colliders on the character's own game object are passed through as well as those
        // of its children.
        for (const Transform* t = hit->GetGameObject().GetTransform(); t != nullptr;
             t = t->GetParent())
            if (t == own)
                return physics3d::kQueryNoHit;
    }
    return physics3d::kQueryBlock;
}

void CreateControllerManager()
{
    if (physics3d::Scene* scene = GetPhysicsScene())
        s_ControllerManager = physics3d::CreateControllerManager(*scene);
}

void RecreateControllerManager()
{
    // Only replaces a manager that exists; the first one has to come from CreateControllerManager.
    if (s_ControllerManager == nullptr)
        return;
    s_ControllerManager->release();
    // Cleared first, because CreateControllerManager leaves the pointer as it is when there is no
    // scene.
    s_ControllerManager = nullptr;
    CreateControllerManager();
}

void ReleaseControllerManager()
{
    if (s_ControllerManager != nullptr)
        s_ControllerManager->release();
    s_ControllerManager = nullptr;
}

CharacterController::CharacterController(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

CharacterController::~CharacterController() = default;

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(ClassID(CharacterController), kOnAnimatorMoveBuiltin,
                           &OnAnimatorMoveBuiltinMessage, kMessageParameterAnimatorMoveBuiltin);
}

template <class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", kFieldScript);
    transfer.Transfer(m_Radius, "m_Radius", kFieldScript);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kFieldScript);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kFieldScript);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kFieldScript);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
    // Data stored with version 1 or below is limited to 45 degrees: 60 loads as 45, while 30
    // stays. The check exists only for the transfer that reads by type tree.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        if (transfer.IsStoredVersionAtMost(1))
            m_SlopeLimit = std::min(m_SlopeLimit, 45.0f);
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0, 0, 0);
}

void CharacterController::ResetFromContext()
{
    // Sizes the capsule by how far the renderers reach from the origin, not by their own size, so
    // the centre counts too. A centre of (0, 1, 0) with extents (0.5, 1, 0.25) gives radius 0.5
    // and height 4.
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetGameObject().GetRendererBounds(bounds))
    {
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0f * (c.y + e.y));
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void CharacterController::OnAfterLoad(AwakeMode awakeMode)
{
    // An inactive object gets no controller here. The kit's capsule is built from the fields just
    // loaded.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create(nullptr);
    Super::OnAfterLoad(awakeMode);
}

// The flag ends up false whatever is asked; asking for true only adds the error.
void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    m_IsTrigger = false;
}

// m_Height is the whole height with both caps, while the height returned is the straight part
// between them. Radius 0.3 and height 2 at scale (1, 2, 3) give radius 0.9 and 4 - 1.8 = 2.2. When
// the caps alone are taller than the whole, the straight part shrinks to the minimum and the
// capsule is almost a sphere. Negative scales count by their size.
void CharacterController::GetScaledCapsule(float& radius, float& height) const
{
    const Vector3f s = GetGameObject().GetTransform()->GetWorldScaleLossy();
    const float r0 = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float h0 = std::max(std::fabs(m_Height * s.y), kMinimumSize);
    height = std::max(h0 - 2.0f * r0, kMinimumSize);
    radius = std::max(r0, kMinimumSize);
}

AABB CharacterController::GetBounds() const
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    float r, h;
    GetScaledCapsule(r, h);
    // Half the straight part plus one cap gives half the full height, 1.1 + 0.9 = 2 in the example
    // of GetScaledCapsule. The capsule stays upright, so the object's rotation does not change the
    // extents.
    return AABB(GetGameObject().GetTransform()->TransformPoint(m_Center),
                Vector3f(r, h * 0.5f + r, r));
}

// Explains a description the kit refused. The checks go on after a failure, so one call reports
// all the problems it finds.
bool CharacterController::ValidateParameters()
{
    bool valid = true;
    const int id = GetInstanceID();
    if (m_SlopeLimit > 90.0f)
    {
        ErrorStringObject("Slope Limit must be smaller than 90 degrees.", id);
        valid = false;
    }
    if (m_SlopeLimit < 0.0f)
    {
        WarningStringObject("Slope Limit should be positive or zero, clamping to zero.", id);
        // The field is corrected, yet this call still reports a failure; the next Create uses the
        // zero.
        m_SlopeLimit = 0.0f;
        valid = false;
    }
    if (m_SkinWidth <= 0.0f)
    {
        ErrorStringObject("Skin Width must be positive.", id);
        valid = false;
    }
    if (m_StepOffset <= 0.0f)
    {
        ErrorStringObject("Step Offset must be positive.", id);
        valid = false;
    }
    float r, h;
    GetScaledCapsule(r, h);
    // The right side is the full scaled height: the default sizes at scale 1 give 1.4 + 0.3 * 2 =
    // 2. A character scaled down can therefore fail with a step offset that was fine before.
    if (m_StepOffset > h + r * 2.0f)
    {
        ErrorStringObject(
            FormatString("Step Offset must be less or equal to %g + %g * 2", h, r).c_str(), id);
        valid = false;
    }
    return valid;
}

void CharacterController::Create(Rigidbody*)
{
    if (s_ControllerManager == nullptr)
        return;
    physics3d::CapsuleControllerDesc desc;
    desc.type = physics3d::kControllerCapsule;
    desc.position = Extended(GetGameObject().GetTransform()->TransformPoint(m_Center));
    desc.upDirection = physics3d::Vec3{0.0f, 1.0f, 0.0f};
    // The kit takes the cosine of the limit, so 45 degrees become about 0.707. Beyond 90 degrees
    // the cosine is negative, and rounding can make it so at 90 itself; both become 0.
    const float slope = std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f);
    desc.slopeLimit = slope < 0.0f ? 0.0f : slope;
    desc.invisibleWallHeight = 0.0f;
    desc.maxJumpHeight = 0.0f;
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.density = 10.0f;
    desc.scaleCoeff = 0.8f;
    desc.volumeGrowth = 1.5f;
    desc.reportCallback = &s_HitReport;
    desc.behaviorCallback = nullptr;
    desc.nonWalkableMode = 0;
    desc.material = GetFirstKitMaterial();
    // The filter and hit callbacks get back to the component through this pointer.
    desc.userData = this;
    GetScaledCapsule(desc.radius, desc.height);
    desc.climbingMode = 1;

    // Released before the new description is checked, so parameters the kit refuses leave the
    // component without a controller instead of with an outdated one.
    if (m_Controller != nullptr)
        m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;

    if (!desc.isValid())
    {
        // The kit refused the description, but the checks found no reason to name.
        if (ValidateParameters())
            ErrorStringObject("Uncaught error", GetInstanceID());
        return;
    }
    m_Controller = s_ControllerManager->createController(desc);
    if (m_Controller == nullptr)
        return;
    physics3d::Shape* shape = nullptr;
    m_Controller->getActor()->getShapes(&shape, 1, 0);
    m_Shape = shape;
    // Hits and filters reach the collider through the shape, not the controller, so the shape
    // needs the pointer as well.
    shape->userData = this;
    WriteLayerFilterWords();
    SetDisableCollisions(false);
    // Move reads its filter data from this shape, and preFilter uses it to leave out the character
    // itself.
    m_ContactFilter.SetOwnShape(shape);
}

// Applies the fields to the live capsule without building a new one. Without a controller the new
// values just stay in the fields, where Create will read them.
void CharacterController::ResizeController()
{
    if (m_Controller == nullptr)
        return;
    float r, h;
    GetScaledCapsule(r, h);
    m_Controller->setRadius(r);
    m_Controller->setHeight(h);
}

void CharacterController::ScaleChanged()
{
    ResizeController();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ResizeController();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ResizeController();
}

void CharacterController::Cleanup()
{
    if (m_Controller == nullptr)
        return;
    m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
    // The filter keeps a plain pointer to the shape, which must not outlive the controller.
    m_ContactFilter.SetOwnShape(nullptr);
}

// The two bits are handled on their own: one applies the scaled size again, the other puts the
// capsule back at the transform's centre point.
void CharacterController::TransformChanged(int mask)
{
    if (m_Controller == nullptr)
        return;
    if ((mask & 0x8) != 0)
        ResizeController();
    if ((mask & 0x1) != 0)
    {
        m_Controller->setPosition(
            Extended(GetGameObject().GetTransform()->TransformPoint(m_Center)));
        // A character placed elsewhere starts to fall afresh. Move switches this message off
        // around its own change of the transform, so ordinary motion does not come here.
        m_VerticalSpeed = 0.0f;
    }
}

// Returns the kit's collision flags, or 0 without a controller. The message handlers called on the
// way may move this character again or take its controller away.
uint8_t CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    // A local copy is enough, as the filters hold its address only for the length of this call.
    const physics3d::FilterData filterData = m_ContactFilter.GetOwnShape()->getQueryFilterData();
    physics3d::ControllerFilters filters;
    filters.filterData = &filterData;
    filters.filterCallback = &m_ContactFilter;
    filters.filterFlags =
        physics3d::kQueryStatic | physics3d::kQueryDynamic | physics3d::kQueryPrefilter;
    filters.cctFilterCallback = &s_FilterCallback;

    const double now = GetPhysicsManager().GetSimulatedTime();
    // Time since the last move: moves at 2.00 and 2.02 give 0.02. It is 0 while no earlier time
    // above zero is stored.
    const float elapsed = m_LastMoveTime > 0.0 ? float(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;
    const uint8_t flags =
        m_Controller->move(KitVector(motion), m_MinMoveDistance, elapsed, filters, nullptr);

    // The earlier state is kept and put back on both ways out, so a move made inside a handler
    // does not lift the ban for the outer one.
    const bool destroyWasDisallowed = IsDestroyImmediateDisallowed();
    SetDestroyImmediateDisallowed(true);
    // Messages are sent only now, after the kit's move has returned, so handlers do not run inside
    // the sweep.
    const dynamic_array<ControllerHitRecord> hits = s_HitReport.Take();
    for (const ControllerHitRecord& record : hits)
    {
        const NativeControllerHit native{this,          record.collider,      record.point,
                                         record.normal, record.moveDirection, record.moveLength};
        MessageData data;
        data.parameterKind = kMessageParameterManagedObject;
        data.managedObject = reinterpret_cast<ScriptingObject*>(
            static_cast<ScriptingObjectPtr>(CreateScriptControllerColliderHit(native)));
        GetGameObject().SendMessage(kOnControllerColliderHit, data);
        // The transform is left alone in this case, as there is no capsule position to follow.
        if (m_Controller == nullptr)
        {
            // A handler took the controller away: the rest of the hits go unheard.
            SetDestroyImmediateDisallowed(destroyWasDisallowed);
            return flags;
        }
    }
    SetDestroyImmediateDisallowed(destroyWasDisallowed);

    // Landing ends a fall, but a speed upwards is kept.
    if ((flags & physics3d::kCollisionDown) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    // The transform follows the capsule without telling this component.
    MessageHandler& handler = GetMessageHandler();
    // With the message on, TransformChanged would set the capsule's position again and clear
    // m_VerticalSpeed after each move, so a fall could not gain speed. It has to be switched on
    // again below, or later changes from outside would be missed.
    handler.SetMessageEnabled(ClassID(CharacterController), kOnTransformChanged.messageID, false);
    const physics3d::ExtendedVec3& at = m_Controller->getPosition();
    // Reverses the step in Create: the transform is placed so that m_Center lands on the capsule's
    // position. Unrotated at scale 1, a centre of (0, 1, 0) and a capsule at (5, 3, 0) put the
    // transform at (5, 2, 0).
    GetGameObject().GetTransform()->SetPositionForAlignedPoint(
        Vector3f(float(at.x), float(at.y), float(at.z)), m_Center);
    handler.SetMessageEnabled(ClassID(CharacterController), kOnTransformChanged.messageID, true);
    return flags;
}

void CharacterController::OnAnimatorMoveBuiltin(AnimatorMoveBuiltinData& move)
{
    // A disabled component gathers no fall speed and leaves move.handled as it was.
    if (!m_Enabled)
        return;
    const float dt = GetTimeManager().GetDeltaTime();
    // Speed builds up even at a gravity weight of 0, and applies once the weight rises.
    m_VerticalSpeed += dt * GetPhysicsManager().GetGravity().y;
    const float w = std::clamp(move.gravityWeight, 0.0f, 1.0f);
    Vector3f displacement = move.deltaPosition;
    // Blends the fall with the animation's own height change; x and z stay the animation's. A dt
    // of 0.02, a speed of -1, a delta of 0.05 and a weight of 0.5 give -0.01 + 0.025 = 0.015.
    displacement.y = dt * m_VerticalSpeed * w + move.deltaPosition.y * (1.0f - w);
    Move(displacement);
    // Goes to the transform directly, because the capsule stays upright and Move carries positions
    // only.
    GetGameObject().GetTransform()->SetRotation(move.rotation);
    // Set even when Move had no controller to move.
    move.handled = true;
}
