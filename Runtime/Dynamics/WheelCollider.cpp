/*
 * Turns each wheel collider's settings and transform into one wheel slot of the vehicle owned by
 * the nearest rigid body up the hierarchy. Create finds that body and either takes over a disabled
 * slot or, through AddWheel, replaces the whole vehicle with one that has a further wheel; Cleanup
 * disables the slot and frees the vehicle along with its last enabled wheel. In between, the
 * setters store a value and, when LiveSimData yields a vehicle, write it into the slot and wake
 * the body. Friction takes another path: the vehicle keeps a pointer to the collider's curves,
 * which TireForceShader reads.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/Physics3DKit/Vehicles.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(WheelCollider);
TAVIX_IMPLEMENT_TRANSFER(WheelCollider);

namespace
{
constexpr const char* kNoBody = "WheelCollider requires an attached Rigidbody to function.";
constexpr const char* kNoActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
constexpr const char* kTooManyWheels =
    "Could not create wheel collider.  Maximum number of wheels per actor is 20.";
// Sizes the stack arrays of ShareSprungMasses and is the limit at which AddWheel refuses a wheel.
// The message above spells out the same number, so the two change together.
constexpr uint32_t kMaxWheels = 20;
constexpr float kMinimumValue = 1e-5f;
// Down in the body's frame. The rest centre, the force points and the suspension travel direction
// are all derived from it.
const Vector3f kTravel(0, -1, 0);

// The tire forces from the wheel's two friction curves, which lie side by
// side from the forward one on.
void TireForceShader(const void* shaderData, float, float longitudinalSlip, float lateralSlip,
                     float wheelRadius, float tireLoad, float& wheelTorque,
                     float& longitudinalForce, float& lateralForce, float& aligningMoment)
{
    // The pointer is the collider's m_ForwardFriction, set in Create or AddWheel; it is read as an
    // array of two curves, so the sideways one must follow it directly in the class.
    const TireForces forces =
        ComputeTireForces(static_cast<const WheelFrictionCurve*>(shaderData), longitudinalSlip,
                          lateralSlip, wheelRadius, tireLoad);
    wheelTorque = forces.wheelTorque;
    longitudinalForce = forces.longitudinalForce;
    lateralForce = forces.lateralForce;
    aligningMoment = forces.aligningMoment;
}

// Shares the total mass out over the enabled wheels from their rest centres;
// evenly when a share comes out negative.
void ShareSprungMasses(physics3d::VehicleWheelsSimData& sim, float totalMass)
{
    const uint32_t count = sim.getNbWheels();
    physics3d::Vec3 centres[kMaxWheels];
    float masses[kMaxWheels];
    uint32_t enabled[kMaxWheels];
    uint32_t n = 0;
    for (uint32_t i = 0; i < count && n < kMaxWheels; ++i)
        if (!sim.getIsWheelDisabled(i))
        {
            centres[n] = sim.getWheelCentreOffset(i);
            enabled[n++] = i;
        }
    if (n == 0)
        return;
    // The centre of mass is passed as the origin because ComputeWheelCentre already gives the
    // wheel centres relative to it.
    physics3d::VehicleComputeSprungMasses(n, centres, physics3d::Vec3{}, totalMass, 1, masses);
    if (std::any_of(masses, masses + n, [](float m) { return m < 0.0f; }))
        std::fill(masses, masses + n, totalMass / float(n));
    for (uint32_t k = 0; k < n; ++k)
    {
        physics3d::VehicleSuspensionData suspension = sim.getSuspensionData(enabled[k]);
        // The floor keeps a wheel that gets a zero share from ending up with a sprung mass of 0.
        suspension.mSprungMass = std::max(masses[k], kMinimumValue);
        sim.setSuspensionData(enabled[k], suspension);
    }
}

// Word 0 holds the layer, words 1 and 3 the low and high half of the collider's address, and the
// upper 16 bits of word 2 the vehicle index + 1. Index 0 gives 0x00010000 and index 2 gives
// 0x00030000, so an upper half of zero means no vehicle.
physics3d::FilterData WheelFilter(const WheelCollider& wheel, int vehicleIndex)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(&wheel);
    physics3d::FilterData data;
    data.word0 = wheel.GetGameObject().GetLayer();
    data.word1 = uint32_t(address);
    data.word3 = uint32_t(uint64_t(address) >> 32);
    data.word2 = uint32_t(vehicleIndex + 1) << 16;
    return data;
}

// The cast relies on the handler being registered for WheelCollider's class ID in InitializeClass.
void OnWheelLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<WheelCollider*>(receiver)->UpdateLayer();
}

// Exact comparison with no tolerance: the smallest change to a field counts as a new curve.
bool SameCurve(const WheelFrictionCurve& a, const WheelFrictionCurve& b)
{
    return a.m_ExtremumSlip == b.m_ExtremumSlip && a.m_ExtremumValue == b.m_ExtremumValue &&
           a.m_AsymptoteSlip == b.m_AsymptoteSlip && a.m_AsymptoteValue == b.m_AsymptoteValue &&
           a.m_Stiffness == b.m_Stiffness;
}
}  // namespace

WheelCollider::WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

WheelCollider::~WheelCollider() = default;

void WheelCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID(WheelCollider), kOnLayersChanged, &OnWheelLayersChanged, 0);
}

template <class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    // The collider's own fields are not stored: the record starts with the component's.
    Component::Transfer(transfer);
    // The attached body and the wheel index are not transferred: they are run-time state that
    // Create establishes.
    transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
    transfer.Transfer(m_Radius, "m_Radius", kFieldScript);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kFieldScript);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kFieldScript);
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance", kFieldScript);
    transfer.Transfer(m_Mass, "m_Mass", kFieldScript);
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate", kFieldScript);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    transfer.Transfer(m_Enabled, "m_Enabled", kFieldHidden | kFieldCheckBox);
    transfer.Align();
}

// Writes the fields directly and leaves an existing wheel untouched, whereas ResetFromContext
// sends the same defaults through the setters so that a live wheel follows. A changed default
// belongs in both.
void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Radius = 0.5f;
    // The member initializer in the class leaves the spring at zero, so a collider has these
    // values only after a reset.
    m_SuspensionSpring = JointSpring{35000.0f, 4500.0f, 0.5f};
    m_SuspensionDistance = 0.3f;
    m_ForceAppPointDistance = 0.0f;
    m_Mass = 20.0f;
    m_WheelDampingRate = 0.25f;
    m_ForwardFriction = WheelFrictionCurve::Forward();
    m_SidewaysFriction = WheelFrictionCurve::Sideways();
}

void WheelCollider::ResetFromContext()
{
    SetCenter(Vector3f(0, 0, 0));
    SetRadius(0.5f);
    SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, 0.5f});
    SetSuspensionDistance(0.3f);
    SetForceAppPointDistance(0.0f);
    SetMass(20.0f);
    SetWheelDampingRate(0.25f);
    SetForwardFriction(WheelFrictionCurve::Forward());
    SetSidewaysFriction(WheelFrictionCurve::Sideways());
}

void WheelCollider::CheckConsistency()
{
    Super::CheckConsistency();
    // Compression gets the share 1 - targetPosition of the travel and droop gets targetPosition,
    // so a value outside the range would make one of the two negative.
    m_SuspensionSpring.targetPosition = std::clamp(m_SuspensionSpring.targetPosition, 0.0f, 1.0f);
}

void WheelCollider::OnAfterLoad(AwakeMode awakeMode)
{
    // Sends the loaded fields to a wheel that already exists. This works because the setters
    // compare only before storing the field and write to the vehicle even when the value is
    // unchanged.
    if (m_WheelIndex != -1)
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionSpring(m_SuspensionSpring);
        SetSuspensionDistance(m_SuspensionDistance);
        SetForceAppPointDistance(m_ForceAppPointDistance);
        SetMass(m_Mass);
        SetWheelDampingRate(m_WheelDampingRate);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
    }
    Super::OnAfterLoad(awakeMode);
}

void WheelCollider::CleanupBeforeDestroy()
{
    // The vehicle holds this collider as user data and points into its friction curves, so the
    // wheel has to be disabled before the object goes away.
    Cleanup();
    Super::CleanupBeforeDestroy();
}

void WheelCollider::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

// Only the y scale counts, and its sign is dropped: a radius of 0.5 under a y scale of -2 gives
// 1.0.
float WheelCollider::GetScaledRadius() const
{
    const float s = GetGameObject().GetTransform()->GetWorldScaleLossy().y;
    return std::max(std::fabs(m_Radius * s), kMinimumValue);
}

float WheelCollider::GetScaledSuspensionDistance() const
{
    const float s = GetGameObject().GetTransform()->GetWorldScaleLossy().y;
    return std::max(std::fabs(m_SuspensionDistance * s), kMinimumValue);
}

float WheelCollider::GetScaledForceAppPointDistance() const
{
    const float s = GetGameObject().GetTransform()->GetWorldScaleLossy().y;
    return std::max(std::fabs(m_ForceAppPointDistance * s), kMinimumValue);
}

// Starts at the collider's own object and climbs through the parents. A body equal to `ignore` is
// stepped over and the search goes on above it; null comes back when no other body is found.
Rigidbody* WheelCollider::FindBody(Rigidbody* ignore) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    for (Transform* t = gameObject->GetTransform(); t != nullptr; t = t->GetParent())
        if (GameObject* owner = t->GetGameObjectPtr())
            if (auto* body =
                    static_cast<Rigidbody*>(owner->QueryComponentExactClass(ClassID(Rigidbody))))
                if (body != ignore)
                    return body;
    return nullptr;
}

// Goes from the collider's local space to world space, then into the body's frame without its
// scale, since the kit works in unscaled units. The body must have an actor, whose centre of mass
// is read here.
Vector3f WheelCollider::ComputeWheelCentre(const Rigidbody& body) const
{
    const Vector3f world = GetGameObject().GetTransform()->TransformPoint(m_Center);
    const Vector3f local =
        body.GetGameObject().GetTransform()->GetWorldToLocalMatrixNoScale().MultiplyPoint3(world);
    const Vector3f massCentre = EngineVector(body.GetActor()->getCMassLocalPose().p);
    // The rest position lies below m_Center by the part of the travel kept for compression: a
    // distance of 0.3 and a target of 0.25 lower it by 0.225, so full compression brings the wheel
    // back up to m_Center.
    return local - massCentre +
           kTravel * ((1.0f - m_SuspensionSpring.targetPosition) * GetScaledSuspensionDistance());
}

void WheelCollider::WriteGeometry(physics3d::VehicleWheelsSimData& sim, const Rigidbody& body) const
{
    // Suspension and tire forces share one point, measured up from the bottom of the wheel: a
    // radius of 0.5 with a force distance of 0.1 puts it 0.4 below the centre. The result
    // therefore depends on centre, radius, travel, target position and force distance, and the
    // setter of each of them has to get here.
    const Vector3f centre = ComputeWheelCentre(body);
    const Vector3f point =
        centre + kTravel * (GetScaledRadius() - GetScaledForceAppPointDistance());
    const auto wheel = uint32_t(m_WheelIndex);
    sim.setWheelCentreOffset(wheel, KitVector(centre));
    sim.setSuspForceAppPointOffset(wheel, KitVector(point));
    sim.setTireForceAppPointOffset(wheel, KitVector(point));
}

void WheelCollider::WriteTravel(physics3d::VehicleWheelsSimData& sim) const
{
    const auto wheel = uint32_t(m_WheelIndex);
    const float d = GetScaledSuspensionDistance();
    // Reads the slot, changes the two limits and writes it back, so spring and damper values
    // stored earlier survive. With a distance of 0.3 and a target of 0.25, compression is 0.225
    // and droop 0.075, which add up to the full travel.
    physics3d::VehicleSuspensionData suspension = sim.getSuspensionData(wheel);
    suspension.mMaxCompression = d * (1.0f - m_SuspensionSpring.targetPosition);
    suspension.mMaxDroop = d * m_SuspensionSpring.targetPosition;
    sim.setSuspensionData(wheel, suspension);
}

void WheelCollider::WriteRadius(physics3d::VehicleWheelsSimData& sim) const
{
    const auto wheel = uint32_t(m_WheelIndex);
    physics3d::VehicleWheelData data = sim.getWheelData(wheel);
    data.mRadius = GetScaledRadius();
    // The moment of inertia of a solid cylinder, from the mass already in the slot, so the mass
    // must be stored first: mass 20 and radius 0.5 give 2.5.
    data.mMOI = 0.5f * data.mMass * data.mRadius * data.mRadius;
    sim.setWheelData(wheel, data);
}

void WheelCollider::SetUpWheel(physics3d::VehicleWheelsSimData& sim, int index, Rigidbody& body)
{
    const auto wheel = uint32_t(index);
    sim.enableWheel(wheel);
    sim.setSubStepCount(5.0f, 5, 1);
    // Set before the Write helpers below run, because they take their slot from this member and
    // not from the parameter.
    m_WheelIndex = index;

    physics3d::VehicleSuspensionData suspension;
    suspension.mSpringStrength = m_SuspensionSpring.spring;
    suspension.mSpringDamperRate = m_SuspensionSpring.damper;
    // A starting value only: ShareSprungMasses at the end replaces it with this wheel's share.
    suspension.mSprungMass = body.GetMass();
    sim.setSuspensionData(wheel, suspension);
    WriteTravel(sim);

    physics3d::VehicleWheelData data;
    data.mWidth = 0.1f;
    data.mMass = std::max(m_Mass, kMinimumValue);
    data.mDampingRate = 0.25f;
    data.mMaxBrakeTorque = 1500.0f;
    data.mMaxHandBrakeTorque = 0.0f;
    data.mMaxSteer = 0.0f;
    data.mToeAngle = 0.0f;
    sim.setWheelData(wheel, data);
    WriteRadius(sim);

    sim.setTireData(wheel, physics3d::VehicleTireData{});
    sim.setSuspTravelDirection(wheel, KitVector(kTravel));
    WriteGeometry(sim, body);
    sim.setWheelShapeMapping(wheel, 255);
    sim.setSceneQueryFilterData(wheel, WheelFilter(*this, body.GetVehicleIndex()));
    // Comes last because it reads the centre just written by WriteGeometry. It changes the other
    // enabled wheels too, as a further wheel takes load off them.
    ShareSprungMasses(sim, body.GetMass());
}

// The number of wheels is fixed when a vehicle is allocated, so one more wheel means building a
// new vehicle, carrying the old state over and dropping the old vehicle. Create comes here only
// when no slot is disabled, so the n slots copied are all in use.
void WheelCollider::AddWheel(Rigidbody& body)
{
    physics3d::VehicleNoDrive* old = body.GetVehicle();
    const uint32_t n = old != nullptr ? old->getNbWheels() : 0;
    TAVIX_FAIL_IF_OBJECT(n == kMaxWheels, kTooManyWheels, GetInstanceID());
    const int oldIndex = body.GetVehicleIndex();
    physics3d::VehicleNoDrive* vehicle = physics3d::VehicleNoDrive::allocate(n + 1);
    auto* results = static_cast<physics3d::WheelQueryResult*>(
        TAVIX_MALLOC(kMemPhysics, sizeof(physics3d::WheelQueryResult) * (n + 1)));
    // The block is raw memory, so each record is constructed in place: the first n as copies of
    // the old ones, the last one empty.
    for (uint32_t i = 0; i <= n; ++i)
        new (&results[i]) physics3d::WheelQueryResult(i < n ? body.GetWheelQueryResults()[i]
                                                            : physics3d::WheelQueryResult{});
    // Tested apart from `old`, since Cleanup frees the vehicle but leaves the records on the body.
    // With no old vehicle n is 0 and nothing is copied from them.
    if (body.GetWheelQueryResults() != nullptr)
        TAVIX_FREE(kMemPhysics, body.GetWheelQueryResults());
    body.SetWheelQueryResults(results);
    // The old vehicle is still registered at this point, so the new one gets an index of its own.
    const int index = RegisterVehicle(*vehicle, results, n + 1);
    body.SetVehicleIndex(index);
    m_WheelIndex = int(n);

    physics3d::VehicleWheelsSimData* sim = physics3d::VehicleWheelsSimData::allocate(n + 1);
    if (old != nullptr)
    {
        const physics3d::VehicleWheelsSimData& from = old->getWheelsSimData();
        for (uint32_t i = 0; i < n; ++i)
        {
            sim->copy(from, i, i);
            physics3d::FilterData data = sim->getSceneQueryFilterData(i);
            // The copied filter still carries the old index. Only the upper half is replaced and
            // the lower 16 bits stay: for index 3 the upper half becomes 4.
            data.word2 = (uint32_t(index + 1) << 16) | (data.word2 & 0xFFFFu);
            sim->setSceneQueryFilterData(i, data);
        }
    }
    // The new wheel is set up in the temporary data after the others were copied in, so the mass
    // is shared over all n + 1 wheels before the vehicle takes the data over.
    SetUpWheel(*sim, int(n), body);
    vehicle->setup(GetPhysicsSDK(), body.GetActor(), *sim);
    sim->free();
    // Precedes the copying below, so that the rotation speeds and angles carried over from the old
    // wheels are not lost to the rest state.
    vehicle->setToRestState();

    physics3d::VehicleWheelsDynData& dyn = vehicle->getWheelsDynData();
    if (old != nullptr)
    {
        const physics3d::VehicleWheelsDynData& from = old->getWheelsDynData();
        for (uint32_t i = 0; i < n; ++i)
        {
            dyn.setWheelRotationSpeed(i, from.getWheelRotationSpeed(i));
            dyn.setWheelRotationAngle(i, from.getWheelRotationAngle(i));
            dyn.setTireForceShaderData(i, from.getTireForceShaderData(i));
            dyn.setUserData(i, from.getUserData(i));
        }
    }
    // The vehicle keeps the address of the curves, not their values. The user data is the way back
    // from a slot to its collider, which UpdateSprungMasses relies on.
    dyn.setTireForceShaderData(n, &m_ForwardFriction);
    dyn.setUserData(n, this);
    dyn.setTireForceShaderFunction(&TireForceShader);
    // The body must hold the new vehicle and index before the old one is unregistered: the removal
    // can move the last vehicle into the freed index and tell its body, and setting the index
    // afterwards would overwrite that.
    body.SetVehicle(vehicle);
    if (old != nullptr)
    {
        UnregisterVehicle(*old, oldIndex);
        old->free();
    }
}

// Gives the collider a wheel, dropping one it already has first. Without a physics SDK it returns
// silently; without a body or an actor it stops with a message and the wheel index stays -1.
void WheelCollider::Create(Rigidbody* ignore)
{
    if (m_WheelIndex != -1)
        Cleanup();
    if (GetPhysicsSDK() == nullptr)
        return;
    Rigidbody* body = FindBody(ignore);
    TAVIX_FAIL_IF_OBJECT(body == nullptr, kNoBody, GetInstanceID());
    // The actor may not exist yet, so the body is asked to create it before the check below.
    body->Create(true);
    m_AttachedRigidbody = body;
    TAVIX_FAIL_IF_OBJECT(body->GetActor() == nullptr, kNoActor, GetInstanceID());
    if (physics3d::VehicleNoDrive* vehicle = body->GetVehicle())
    {
        physics3d::VehicleWheelsSimData& sim = vehicle->getWheelsSimData();
        // The first disabled slot is reused in place, which spares the rebuild in AddWheel: with
        // slots 0 to 3 and slot 1 disabled, this collider becomes wheel 1.
        for (uint32_t i = 0; i < sim.getNbWheels(); ++i)
            if (sim.getIsWheelDisabled(i))
            {
                SetUpWheel(sim, int(i), *body);
                physics3d::VehicleWheelsDynData& dyn = vehicle->getWheelsDynData();
                dyn.setTireForceShaderData(i, &m_ForwardFriction);
                dyn.setUserData(i, this);
                MarkVehicleDirty(body->GetVehicleIndex());
                return;
            }
    }
    AddWheel(*body);
}

void WheelCollider::CreateIfActive()
{
    // The index test keeps an existing wheel from being torn down and rebuilt by Create.
    if (m_WheelIndex == -1 && IsActiveAndEnabled())
        Create(nullptr);
}

// Can be called at any time and repeatedly: without a wheel it only resets the two members.
void WheelCollider::Cleanup()
{
    Rigidbody* body = m_AttachedRigidbody;
    if (m_WheelIndex != -1 && body != nullptr && body->GetVehicle() != nullptr)
    {
        physics3d::VehicleNoDrive* vehicle = body->GetVehicle();
        const auto wheel = uint32_t(m_WheelIndex);
        vehicle->getWheelsDynData().setUserData(wheel, nullptr);
        physics3d::VehicleWheelsSimData& sim = vehicle->getWheelsSimData();
        // The slot is disabled and not removed, because the other colliders remember their slots
        // by index and these must not shift.
        sim.disableWheel(wheel);
        bool anyEnabled = false;
        for (uint32_t i = 0; i < sim.getNbWheels(); ++i)
            anyEnabled = anyEnabled || !sim.getIsWheelDisabled(i);
        if (!anyEnabled)
        {
            // Unregistering needs both the vehicle and its index, so it goes before the free and
            // before the body's fields are cleared.
            UnregisterVehicle(*vehicle, body->GetVehicleIndex());
            vehicle->free();
            body->SetVehicleIndex(-1);
            body->SetVehicle(nullptr);
        }
    }
    m_WheelIndex = -1;
    m_AttachedRigidbody = nullptr;
}

// The gate that the setters pass through: on null they only store the value, which SetUpWheel or
// the tire shader picks up once a wheel exists.
physics3d::VehicleWheelsSimData* WheelCollider::LiveSimData() const
{
    if (m_WheelIndex == -1 || m_AttachedRigidbody == nullptr ||
        m_AttachedRigidbody->GetActor() == nullptr || m_AttachedRigidbody->GetVehicle() == nullptr)
        return nullptr;
    return &m_AttachedRigidbody->GetVehicle()->getWheelsSimData();
}

void WheelCollider::WakeBody() const
{
    if (m_AttachedRigidbody != nullptr)
        m_AttachedRigidbody->WakeUp();
}

void WheelCollider::UpdateSprungMasses(Rigidbody& body)
{
    physics3d::VehicleNoDrive* vehicle = body.GetVehicle();
    if (vehicle == nullptr || body.GetActor() == nullptr)
        return;
    physics3d::VehicleWheelsSimData& sim = vehicle->getWheelsSimData();
    const physics3d::VehicleWheelsDynData& dyn = vehicle->getWheelsDynData();
    // Finds the colliders through the user data of the slots. All centres are written before the
    // masses are shared, since the shares are computed from them.
    for (uint32_t i = 0; i < sim.getNbWheels(); ++i)
        if (!sim.getIsWheelDisabled(i))
            if (auto* wheel = static_cast<WheelCollider*>(dyn.getUserData(i)))
                wheel->WriteGeometry(sim, body);
    ShareSprungMasses(sim, body.GetMass());
}

void WheelCollider::TransformChanged(int mask)
{
    // With bit 0x20 set the owning body is looked up again. If it differs, the wheel moves to the
    // new body's vehicle, and nothing is left to write here because creation writes the whole
    // slot.
    if ((mask & 0x20) != 0 && FindBody(nullptr) != m_AttachedRigidbody)
    {
        Cleanup();
        CreateIfActive();
        return;
    }
    physics3d::VehicleWheelsSimData* sim = LiveSimData();
    if (sim == nullptr)
        return;
    WriteGeometry(*sim, *m_AttachedRigidbody);
    // Moving one wheel shifts the load on the others, so the shares of the whole vehicle are
    // computed again.
    UpdateSprungMasses(*m_AttachedRigidbody);
    // Radius and travel depend on the transform only through its scale, so they are written again
    // only with this bit.
    if ((mask & 0x8) != 0)
    {
        WriteRadius(*sim);
        WriteTravel(*sim);
    }
    WakeBody();
}

void WheelCollider::UpdateLayer()
{
    physics3d::VehicleWheelsSimData* sim = LiveSimData();
    if (sim == nullptr)
        return;
    const auto wheel = uint32_t(m_WheelIndex);
    physics3d::FilterData data = sim->getSceneQueryFilterData(wheel);
    // Replaces just the low 8 bits and keeps the rest of the word; the layer must fit into them,
    // as it is ORed in unmasked.
    data.word0 = (data.word0 & 0xFFFFFF00u) | GetGameObject().GetLayer();
    sim->setSceneQueryFilterData(wheel, data);
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (!(m_Center == center))
        m_Center = center;
    if (LiveSimData() != nullptr)
        TransformChanged(3);
}

void WheelCollider::SetRadius(float radius)
{
    if (m_Radius != radius)
        m_Radius = radius;
    if (physics3d::VehicleWheelsSimData* sim = LiveSimData())
    {
        // The force point hangs on the radius: going from 0.5 to 0.6 lowers it by 0.1.
        WriteGeometry(*sim, *m_AttachedRigidbody);
        WriteRadius(*sim);
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (m_SuspensionSpring.spring != spring.spring || m_SuspensionSpring.damper != spring.damper ||
        m_SuspensionSpring.targetPosition != spring.targetPosition)
        m_SuspensionSpring = spring;
    if (physics3d::VehicleWheelsSimData* sim = LiveSimData())
    {
        // The target position shifts the rest centre, so a spring change also moves the wheel.
        WriteGeometry(*sim, *m_AttachedRigidbody);
        physics3d::VehicleSuspensionData suspension =
            sim->getSuspensionData(uint32_t(m_WheelIndex));
        suspension.mSpringStrength = m_SuspensionSpring.spring;
        suspension.mSpringDamperRate = m_SuspensionSpring.damper;
        sim->setSuspensionData(uint32_t(m_WheelIndex), suspension);
        // Follows the write above because that local copy still carries the old travel limits;
        // WriteTravel then reads the slot afresh and keeps the new spring and damper.
        WriteTravel(*sim);
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (m_SuspensionDistance != distance)
        m_SuspensionDistance = distance;
    if (physics3d::VehicleWheelsSimData* sim = LiveSimData())
    {
        // The rest centre includes a share of the travel distance, so placement and limits are
        // both updated.
        WriteGeometry(*sim, *m_AttachedRigidbody);
        WriteTravel(*sim);
        WakeBody();
    }
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    if (m_ForceAppPointDistance != distance)
        m_ForceAppPointDistance = distance;
    if (physics3d::VehicleWheelsSimData* sim = LiveSimData())
    {
        WriteGeometry(*sim, *m_AttachedRigidbody);
        WakeBody();
    }
}

void WheelCollider::SetMass(float mass)
{
    if (m_Mass != mass)
        m_Mass = std::max(mass, kMinimumValue);
    if (physics3d::VehicleWheelsSimData* sim = LiveSimData())
    {
        physics3d::VehicleWheelData data = sim->getWheelData(uint32_t(m_WheelIndex));
        data.mMass = m_Mass;
        // Inertia follows the mass, using the scaled radius already in the slot: at radius 0.5,
        // going from mass 20 to 40 raises it from 2.5 to 5.
        data.mMOI = 0.5f * m_Mass * data.mRadius * data.mRadius;
        sim->setWheelData(uint32_t(m_WheelIndex), data);
        WakeBody();
    }
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    if (m_WheelDampingRate != rate)
        m_WheelDampingRate = std::max(rate, 0.001f);
    if (physics3d::VehicleWheelsSimData* sim = LiveSimData())
    {
        physics3d::VehicleWheelData data = sim->getWheelData(uint32_t(m_WheelIndex));
        data.mDampingRate = m_WheelDampingRate;
        sim->setWheelData(uint32_t(m_WheelIndex), data);
        WakeBody();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!SameCurve(m_ForwardFriction, curve))
        m_ForwardFriction = curve;
    // No write to the vehicle is needed: its shader data points at this member, so the next tire
    // force computation reads the new curve. The body is woken so that a resting one responds.
    if (LiveSimData() != nullptr)
        WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!SameCurve(m_SidewaysFriction, curve))
        m_SidewaysFriction = curve;
    // Reached by the shader through the forward curve's address, so storing the value in place is
    // enough here as well.
    if (LiveSimData() != nullptr)
        WakeBody();
}
