// Vehicles without a drive train. Each enabled wheel casts its suspension ray
// from the top of its travel (its rest centre raised by the maximum
// compression) down the travel and one radius beyond; the hit gives the
// jounce. The spring holds the wheel's sprung mass at rest and pushes by its
// strength and damper rate beyond that, never pulling; the push is the
// tire's load. The tire's slips come from the actor's velocity at the contact
// and the wheel's turning; the caller's tire shader gives its forces and the
// torque that turns the wheel, integrated in sub-steps (a sub-step that
// would turn the slip round rolls the wheel without slip instead). All forces
// reach the actor as forces of the next step.

#include <algorithm>
#include <cmath>

#include "Kits/Physics3DKit/KitInternal.h"
#include "Kits/Physics3DKit/Vehicles.h"

namespace physics3d
{
namespace
{
// The settings of one wheel. Its direction and offsets are in the actor's axes, with the offsets
// measured from the centre of mass; a shape mapping of -1 means that no shape belongs to the
// wheel.
struct WheelSim
{
    VehicleSuspensionData suspension;
    VehicleWheelData wheel;
    VehicleTireData tire;
    Vec3 travel{0.0f, -1.0f, 0.0f};
    Vec3 centre;
    Vec3 suspensionPoint;
    Vec3 tirePoint;
    int32_t shapeMapping = -1;
    FilterData filter;
    bool disabled = false;
};

struct SimData final : VehicleWheelsSimData
{
    KitArray<WheelSim> wheels;
    // Used twice in VehicleUpdates: it chooses between the two sub-step counts, and it is the
    // least divisor of the slips, which keeps them finite at a standstill.
    float thresholdSpeed = 5.0f;
    uint32_t lowSubSteps = 3;
    uint32_t highSubSteps = 1;
};

// What a wheel carries from one update to the next. VehicleSuspensionRaycasts writes the hit and
// VehicleUpdates reads it, so the casts have to run first.
struct WheelDyn
{
    const void* shaderData = nullptr;
    void* userData = nullptr;
    float speed = 0.0f;
    float angle = 0.0f;
    // Meaningful only while hasLastJounce is set; the damper takes its speed from the difference
    // to this value.
    float lastJounce = 0.0f;
    bool hasLastJounce = false;
    bool hasHit = false;
    QueryHit hit;
};

struct DynData final : VehicleWheelsDynData
{
    TireForceShader shader = nullptr;
    KitArray<WheelDyn> wheels;
};

// The sim data is an allocation of its own that free gives back, while the dyn data lives inside
// the vehicle. The actor is only referred to and is never deleted here.
struct VehicleData final : VehicleNoDrive
{
    SimData* sim = nullptr;
    DynData dyn;
    RigidDynamic* actor = nullptr;
};

struct QueuedRay
{
    Vec3 origin;
    Vec3 dir;
    float distance;
    FilterData data;
    void* userData;
};

struct BatchData final : BatchQuery
{
    Scene* scene = nullptr;
    BatchQueryDesc desc;
    KitArray<QueuedRay> queue;
};

struct FrictionData final : VehicleDrivableSurfaceToTireFrictionPairs
{
    uint32_t tireTypes = 0;
    uint32_t surfaceTypes = 0;
    // One row for each surface type, with one value for each tire type in it.
    KitArray<float> values;
};

// These overloads downcast without a check, so the references must be to objects made by the
// allocate functions below or held in a vehicle made there.
SimData& Data(VehicleWheelsSimData& data)
{
    return static_cast<SimData&>(data);
}
const SimData& Data(const VehicleWheelsSimData& data)
{
    return static_cast<const SimData&>(data);
}
DynData& Data(VehicleWheelsDynData& data)
{
    return static_cast<DynData&>(data);
}
const DynData& Data(const VehicleWheelsDynData& data)
{
    return static_cast<const DynData&>(data);
}
VehicleData& Data(VehicleNoDrive& vehicle)
{
    return static_cast<VehicleData&>(vehicle);
}
const VehicleData& Data(const VehicleNoDrive& vehicle)
{
    return static_cast<const VehicleData&>(vehicle);
}

Vec3 Add(const Vec3& a, const Vec3& b)
{
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scale(const Vec3& a, float s)
{
    return Vec3{a.x * s, a.y * s, a.z * s};
}
float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Vectors of length 1e-6 or less give the fallback, since dividing by so small a length would
// yield a meaningless direction.
Vec3 Unit(const Vec3& v, const Vec3& fallback)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-6f ? Scale(v, 1.0f / length) : fallback;
}
Vec3 Rotate(const Quat& q, const Vec3& v)
{
    return FromBullet(quatRotate(ToBullet(q), ToBullet(v)));
}

// The actor's frame the wheels are placed in: its rotation about its centre
// of mass.
struct BodyFrame
{
    Quat rotation;
    Vec3 origin;  // the centre of mass
    Vec3 At(const Vec3& offset) const { return Add(origin, Rotate(rotation, offset)); }
    Vec3 Turned(const Vec3& direction) const { return Rotate(rotation, direction); }
};

// Only the position of the mass frame is used; its rotation is left out, so wheel offsets follow
// the actor's own axes. An unrotated actor at (0, 1, 0) with its mass at (0, -0.2, 0) gives the
// origin (0, 0.8, 0).
BodyFrame FrameOf(const RigidDynamic& actor)
{
    const Transform pose = actor.getGlobalPose();
    const Transform mass = actor.getCMassLocalPose();
    return BodyFrame{pose.q, Add(pose.p, Rotate(pose.q, mass.p))};
}

// The suspension ray of a wheel: from the top of its travel, down it and one
// radius beyond.
struct SuspensionLine
{
    Vec3 start;
    Vec3 dir;
    float length;
};

// With a maximum compression of 0.3, a droop of 0.1 and a radius of 0.35, the ray starts 0.3 above
// the rest centre and is 0.75 long. It ends where the bottom of the wheel is at full droop, so a
// miss means that the wheel cannot reach the ground.
SuspensionLine LineOf(const BodyFrame& frame, const WheelSim& wheel)
{
    const Vec3 dir = Unit(frame.Turned(wheel.travel), Vec3{0.0f, -1.0f, 0.0f});
    const Vec3 centre = frame.At(wheel.centre);
    return SuspensionLine{Sub(centre, Scale(dir, wheel.suspension.mMaxCompression)), dir,
                          wheel.suspension.mMaxCompression + wheel.suspension.mMaxDroop +
                              wheel.wheel.mRadius};
}

// Holds the description by reference, so it must not outlive it; execute keeps the adapter on its
// stack for the length of one batch.
class PreFilterAdapter final : public QueryFilterCallback
{
public:
    explicit PreFilterAdapter(const BatchQueryDesc& desc) : m_Desc(desc) {}
    int preFilter(const FilterData& queryData, const Shape& shape, const RigidActor&) override
    {
        if (m_Desc.preFilterShader == nullptr)
            return kQueryBlock;
        uint16_t hitFlags = kHitDefault;
        // Every answer except no hit becomes a block, so a shape the shader calls a touch stops
        // the ray as well. Changes the shader makes to the hit flags stay in the local variable
        // and are lost.
        return m_Desc.preFilterShader(queryData, shape.getQueryFilterData(),
                                      m_Desc.filterShaderData, m_Desc.filterShaderDataSize,
                                      hitFlags) == kQueryNoHit
                   ? kQueryNoHit
                   : kQueryBlock;
    }
    int postFilter(const FilterData&, const QueryHit&) override { return kQueryBlock; }

private:
    const BatchQueryDesc& m_Desc;
};

constexpr float kTwoPi = 6.2831853f;
}  // namespace

// ---- Sim data

VehicleWheelsSimData* VehicleWheelsSimData::allocate(uint32_t nbWheels)
{
    SimData* data = KitNew<SimData>();
    data->wheels.resize(nbWheels);
    // Each wheel is assigned its defaults explicitly, so they hold whatever resize leaves in new
    // elements.
    for (WheelSim& wheel : data->wheels)
        wheel = WheelSim{};
    return data;
}

void VehicleWheelsSimData::free()
{
    KitDelete(&Data(*this));
}

uint32_t VehicleWheelsSimData::getNbWheels() const
{
    return Data(*this).wheels.size();
}

void VehicleWheelsSimData::copy(const VehicleWheelsSimData& src, uint32_t srcWheel,
                                uint32_t trgWheel)
{
    Data(*this).wheels[trgWheel] = Data(src).wheels[srcWheel];
}

void VehicleWheelsSimData::setSubStepCount(float thresholdLongitudinalSpeed, uint32_t lowCount,
                                           uint32_t highCount)
{
    SimData& self = Data(*this);
    self.thresholdSpeed = thresholdLongitudinalSpeed;
    // VehicleUpdates divides the time step by these counts, so zero is raised to one.
    self.lowSubSteps = std::max(lowCount, 1u);
    self.highSubSteps = std::max(highCount, 1u);
}

// Writes a setter and a getter for one field of WheelSim. The getter returns a reference into the
// wheel array, and neither of them checks the wheel index, which must be below getNbWheels.
#define PHYSICS3D_WHEEL_FIELD(Name, Type, field)                                                   \
    void VehicleWheelsSimData::set##Name(uint32_t wheel, const Type& value)                        \
    {                                                                                              \
        Data(*this).wheels[wheel].field = value;                                                   \
    }                                                                                              \
    const Type& VehicleWheelsSimData::get##Name(uint32_t wheel) const                              \
    {                                                                                              \
        return Data(*this).wheels[wheel].field;                                                    \
    }
PHYSICS3D_WHEEL_FIELD(SuspensionData, VehicleSuspensionData, suspension)
PHYSICS3D_WHEEL_FIELD(WheelData, VehicleWheelData, wheel)
PHYSICS3D_WHEEL_FIELD(TireData, VehicleTireData, tire)
PHYSICS3D_WHEEL_FIELD(SuspTravelDirection, Vec3, travel)
PHYSICS3D_WHEEL_FIELD(WheelCentreOffset, Vec3, centre)
PHYSICS3D_WHEEL_FIELD(SuspForceAppPointOffset, Vec3, suspensionPoint)
PHYSICS3D_WHEEL_FIELD(TireForceAppPointOffset, Vec3, tirePoint)
PHYSICS3D_WHEEL_FIELD(SceneQueryFilterData, FilterData, filter)
#undef PHYSICS3D_WHEEL_FIELD

void VehicleWheelsSimData::setWheelShapeMapping(uint32_t wheel, int32_t shapeIndex)
{
    // The value 255 is accepted as another way to say no shape and is stored as -1, so
    // getWheelShapeMapping gives back -1 for it.
    Data(*this).wheels[wheel].shapeMapping = shapeIndex == 255 ? -1 : shapeIndex;
}

int32_t VehicleWheelsSimData::getWheelShapeMapping(uint32_t wheel) const
{
    return Data(*this).wheels[wheel].shapeMapping;
}

void VehicleWheelsSimData::enableWheel(uint32_t wheel)
{
    Data(*this).wheels[wheel].disabled = false;
}

void VehicleWheelsSimData::disableWheel(uint32_t wheel)
{
    // A disabled wheel gets no ray, and VehicleUpdates passes over it: it adds no force, its speed
    // and angle stand still, and its entry in the results is not written.
    Data(*this).wheels[wheel].disabled = true;
}

bool VehicleWheelsSimData::getIsWheelDisabled(uint32_t wheel) const
{
    return Data(*this).wheels[wheel].disabled;
}

// ---- Dyn data

void VehicleWheelsDynData::setTireForceShaderFunction(TireForceShader shader)
{
    Data(*this).shader = shader;
}

void VehicleWheelsDynData::setTireForceShaderData(uint32_t wheel, const void* data)
{
    Data(*this).wheels[wheel].shaderData = data;
}

const void* VehicleWheelsDynData::getTireForceShaderData(uint32_t wheel) const
{
    return Data(*this).wheels[wheel].shaderData;
}

void VehicleWheelsDynData::setWheelRotationSpeed(uint32_t wheel, float speed)
{
    Data(*this).wheels[wheel].speed = speed;
}

float VehicleWheelsDynData::getWheelRotationSpeed(uint32_t wheel) const
{
    return Data(*this).wheels[wheel].speed;
}

void VehicleWheelsDynData::setWheelRotationAngle(uint32_t wheel, float angle)
{
    Data(*this).wheels[wheel].angle = angle;
}

float VehicleWheelsDynData::getWheelRotationAngle(uint32_t wheel) const
{
    return Data(*this).wheels[wheel].angle;
}

void VehicleWheelsDynData::setUserData(uint32_t wheel, void* data)
{
    Data(*this).wheels[wheel].userData = data;
}

void* VehicleWheelsDynData::getUserData(uint32_t wheel) const
{
    return Data(*this).wheels[wheel].userData;
}

// ---- Vehicle

VehicleNoDrive* VehicleNoDrive::allocate(uint32_t nbWheels)
{
    VehicleData* vehicle = KitNew<VehicleData>();
    vehicle->sim = static_cast<SimData*>(VehicleWheelsSimData::allocate(nbWheels));
    vehicle->dyn.wheels.resize(nbWheels);
    for (WheelDyn& wheel : vehicle->dyn.wheels)
        wheel = WheelDyn{};
    return vehicle;
}

void VehicleNoDrive::free()
{
    VehicleData& self = Data(*this);
    // The sim data goes first, because the only pointer to it is inside the vehicle.
    self.sim->free();
    KitDelete(&self);
}

void VehicleNoDrive::setup(Physics*, RigidDynamic* actor, const VehicleWheelsSimData& simData)
{
    VehicleData& self = Data(*this);
    const SimData& from = Data(simData);
    // The counts may differ: extra source wheels are ignored, and extra wheels of the vehicle keep
    // the settings they had.
    const uint32_t count = std::min(from.wheels.size(), self.sim->wheels.size());
    for (uint32_t i = 0; i < count; ++i)
        self.sim->wheels[i] = from.wheels[i];
    self.sim->thresholdSpeed = from.thresholdSpeed;
    self.sim->lowSubSteps = from.lowSubSteps;
    self.sim->highSubSteps = from.highSubSteps;
    self.actor = actor;
    // Speeds, angles and hits from before this call say nothing about the new actor.
    setToRestState();
}

void VehicleNoDrive::setToRestState()
{
    // Clearing the hit puts the wheels in the air until the next ray casts. The shader and the
    // data pointers set by the caller are left as they are.
    for (WheelDyn& wheel : Data(*this).dyn.wheels)
    {
        wheel.speed = 0.0f;
        wheel.angle = 0.0f;
        wheel.hasLastJounce = false;
        wheel.hasHit = false;
    }
}

RigidDynamic* VehicleNoDrive::getRigidDynamicActor() const
{
    return Data(*this).actor;
}

uint32_t VehicleNoDrive::getNbWheels() const
{
    return Data(*this).sim->wheels.size();
}

VehicleWheelsSimData& VehicleNoDrive::getWheelsSimData()
{
    return *Data(*this).sim;
}

const VehicleWheelsSimData& VehicleNoDrive::getWheelsSimData() const
{
    return *Data(*this).sim;
}

VehicleWheelsDynData& VehicleNoDrive::getWheelsDynData()
{
    return Data(*this).dyn;
}

const VehicleWheelsDynData& VehicleNoDrive::getWheelsDynData() const
{
    return Data(*this).dyn;
}

// ---- Batch query

BatchQuery* CreateBatchQuery(Scene& scene, const BatchQueryDesc& desc)
{
    BatchData* query = KitNew<BatchData>();
    query->scene = &scene;
    // The description is copied, but the result buffer and shader data it points to still belong
    // to the caller and must last as long as the query is executed.
    query->desc = desc;
    return query;
}

void BatchQuery::release()
{
    KitDelete(static_cast<BatchData*>(this));
}

const BatchQueryDesc& BatchQuery::getDesc() const
{
    return static_cast<const BatchData*>(this)->desc;
}

void BatchQuery::raycast(const Vec3& origin, const Vec3& unitDir, float distance,
                         const FilterData& data, void* userData)
{
    // Rays are only stored here; nothing is cast until execute, which writes their results in the
    // order of these calls.
    static_cast<BatchData*>(this)->queue.push_back(
        QueuedRay{origin, unitDir, distance, data, userData});
}

void BatchQuery::execute()
{
    BatchData& self = *static_cast<BatchData*>(this);
    PreFilterAdapter filter(self.desc);
    // Rays beyond the buffer are reported and dropped: with ten rays queued and room for eight,
    // the first eight are cast and the last two get no result.
    const uint32_t count = std::min(self.queue.size(), self.desc.raycastResultBufferSize);
    if (count < self.queue.size())
        PHYSICS3D_REPORT(kInvalidOperation, "The batch query's result buffer is too small");
    for (uint32_t i = 0; i < count; ++i)
    {
        const QueuedRay& ray = self.queue[i];
        QueryFilterData data;
        data.data = ray.data;
        data.flags = kQueryStatic | kQueryDynamic | kQueryPrefilter;
        HitBuffer nearest;
        // One nearest blocking hit is kept for each ray, with the adapter deciding which shapes
        // count.
        self.scene->raycast(ray.origin, ray.dir, ray.distance, nearest, kHitDefault, data, &filter);
        RaycastQueryResult& result = self.desc.userRaycastResultBuffer[i];
        result.hasBlock = nearest.hasBlock;
        result.block = nearest.block;
        result.userData = ray.userData;
    }
    // Dropped rays are cleared as well, so the next batch starts with its first ray at result 0.
    self.queue.clear();
}

// ---- Friction pairs

VehicleDrivableSurfaceToTireFrictionPairs*
VehicleDrivableSurfaceToTireFrictionPairs::allocate(uint32_t nbTireTypes, uint32_t nbSurfaceTypes)
{
    FrictionData* pairs = KitNew<FrictionData>();
    pairs->tireTypes = nbTireTypes;
    pairs->surfaceTypes = nbSurfaceTypes;
    pairs->values.resize(nbTireTypes * nbSurfaceTypes);
    // Pairs that are never set behave as friction 1, the same value getTypePairFriction gives for
    // types out of range.
    for (float& value : pairs->values)
        value = 1.0f;
    return pairs;
}

void VehicleDrivableSurfaceToTireFrictionPairs::setup(uint32_t, uint32_t, const Material* const*,
                                                      const uint32_t*)
{
}

void VehicleDrivableSurfaceToTireFrictionPairs::setTypePairFriction(uint32_t surfaceType,
                                                                    uint32_t tireType,
                                                                    float friction)
{
    FrictionData& self = static_cast<FrictionData&>(*this);
    // With three tire types, surface 2 and tire 1 land at 2 * 3 + 1 = 7. Types out of range are
    // ignored without a report; unchecked, a large tire type would fall into the row of another
    // surface.
    if (surfaceType < self.surfaceTypes && tireType < self.tireTypes)
        self.values[surfaceType * self.tireTypes + tireType] = friction;
}

float VehicleDrivableSurfaceToTireFrictionPairs::getTypePairFriction(uint32_t surfaceType,
                                                                     uint32_t tireType) const
{
    const FrictionData& self = static_cast<const FrictionData&>(*this);
    if (surfaceType < self.surfaceTypes && tireType < self.tireTypes)
        return self.values[surfaceType * self.tireTypes + tireType];
    return 1.0f;
}

void VehicleDrivableSurfaceToTireFrictionPairs::release()
{
    KitDelete(static_cast<FrictionData*>(this));
}

// ---- Updates

void VehicleSuspensionRaycasts(BatchQuery& batchQuery, uint32_t nbVehicles,
                               VehicleNoDrive* const* vehicles, uint32_t nbResults,
                               RaycastQueryResult* results, const bool* vehiclesToRaycast)
{
    struct Cast
    {
        WheelDyn* wheel;
    };
    // Entry i remembers which wheel asked for ray i, so the results can be handed back by index.
    // This needs the query's queue to be empty on entry.
    KitArray<Cast> casts;
    for (uint32_t v = 0; v < nbVehicles; ++v)
    {
        // A vehicle left out keeps the hits of its last casts, and VehicleUpdates goes on using
        // them. This lets a caller cast for some vehicles in one frame and for others in the next.
        if (vehiclesToRaycast != nullptr && !vehiclesToRaycast[v])
            continue;
        VehicleData& vehicle = Data(*vehicles[v]);
        if (vehicle.actor == nullptr)
            continue;
        const BodyFrame frame = FrameOf(*vehicle.actor);
        for (uint32_t i = 0; i < vehicle.sim->wheels.size(); ++i)
        {
            const WheelSim& wheel = vehicle.sim->wheels[i];
            WheelDyn& dyn = vehicle.dyn.wheels[i];
            // Cleared before the disabled check, so a wheel that is disabled now does not come
            // back later with an old hit.
            dyn.hasHit = false;
            if (wheel.disabled)
                continue;
            if (casts.size() == nbResults)
            {
                PHYSICS3D_REPORT(kInvalidParameter,
                                 "Too few ray cast results for the vehicles' wheels");
                break;
            }
            const SuspensionLine line = LineOf(frame, wheel);
            batchQuery.raycast(line.start, line.dir, line.length, wheel.filter, &dyn);
            casts.push_back(Cast{&dyn});
        }
    }
    // The buffer of the query is the caller's; the batch writes into it.
    BatchData& batch = static_cast<BatchData&>(batchQuery);
    // The query is pointed at this call's results for one execute, then gets its own buffer back,
    // so its owner can go on using it as before.
    RaycastQueryResult* const buffer = batch.desc.userRaycastResultBuffer;
    const uint32_t size = batch.desc.raycastResultBufferSize;
    batch.desc.userRaycastResultBuffer = results;
    batch.desc.raycastResultBufferSize = nbResults;
    batchQuery.execute();
    batch.desc.userRaycastResultBuffer = buffer;
    batch.desc.raycastResultBufferSize = size;
    for (uint32_t i = 0; i < casts.size(); ++i)
    {
        casts[i].wheel->hasHit = results[i].hasBlock;
        casts[i].wheel->hit = results[i].block;
    }
}

void VehicleUpdates(float dt, const Vec3& gravity,
                    const VehicleDrivableSurfaceToTireFrictionPairs& frictionPairs,
                    uint32_t nbVehicles, VehicleNoDrive* const* vehicles,
                    VehicleWheelQueryResult* results, void*)
{
    // The jounce speed divides by dt, so zero and negative times are refused, and NaN with them.
    if (!(dt > 0.0f))
        return;
    // Only the strength of gravity is used: the spring acts along the suspension line whichever
    // way gravity points.
    const float g = std::sqrt(Dot(gravity, gravity));
    for (uint32_t v = 0; v < nbVehicles; ++v)
    {
        VehicleData& vehicle = Data(*vehicles[v]);
        RigidDynamic* actor = vehicle.actor;
        if (actor == nullptr || actor->getScene() == nullptr)
            continue;
        // A kinematic actor does not respond to forces. Its wheels are still computed, so they
        // turn and report their state, but the sum is not applied at the end.
        const bool kinematic = (actor->getRigidBodyFlags() & kRigidBodyKinematic) != 0;
        const BodyFrame frame = FrameOf(*actor);
        const Vec3 linear = actor->getLinearVelocity();
        const Vec3 angular = actor->getAngularVelocity();
        const Vec3 forward = frame.Turned(Vec3{0.0f, 0.0f, 1.0f});
        const SimData& sim = *vehicle.sim;
        Vec3 force, torque;
        bool pushed = false;
        for (uint32_t i = 0; i < sim.wheels.size(); ++i)
        {
            const WheelSim& wheel = sim.wheels[i];
            WheelDyn& dyn = vehicle.dyn.wheels[i];
            // The caller may pass no results or room for fewer wheels than the vehicle has; the
            // wheels without an entry are simulated all the same.
            WheelQueryResult* out = results != nullptr && i < results[v].nbWheelQueryResults
                                        ? &results[v].wheelQueryResults[i]
                                        : nullptr;
            if (wheel.disabled)
                continue;
            const SuspensionLine line = LineOf(frame, wheel);
            const float radius = wheel.wheel.mRadius;
            // The floor keeps the divisions below finite for a wheel whose moment of inertia was
            // left at zero.
            const float inertia = std::max(wheel.wheel.mMOI, 1e-6f);
            WheelQueryResult state;
            state.suspLineStart = line.start;
            state.suspLineDir = line.dir;
            state.suspLineLength = line.length;
            state.tireLongitudinalDir = forward;
            // Without a contact normal, the reverse of the suspension direction stands in for it
            // in the cross product.
            state.tireLateralDir = Cross(Scale(line.dir, -1.0f), forward);
            if (!dyn.hasHit)
            {
                // In the air: the spring hangs at full droop and the wheel runs down.
                state.isInAir = true;
                state.suspJounce = -wheel.suspension.mMaxDroop;
                // Forgotten in the air, so that the jounce on landing is not compared with one
                // from before the jump, which would give a damper force out of nowhere.
                dyn.hasLastJounce = false;
                dyn.speed -= dt * wheel.wheel.mDampingRate * dyn.speed / inertia;
            }
            else
            {
                const QueryHit& hit = dyn.hit;
                // The hit distance less the radius is how far the wheel centre sits below the top
                // of its travel. With a maximum compression of 0.3 and a radius of 0.35, a
                // distance of 0.65 gives 0, the rest position, and 0.5 gives 0.15 of compression.
                // The clamp holds the result within the travel when the ground comes closer than
                // the spring allows.
                const float jounce =
                    std::clamp(wheel.suspension.mMaxCompression - (hit.distance - radius),
                               -wheel.suspension.mMaxDroop, wheel.suspension.mMaxCompression);
                // On the first contact there is no earlier jounce, so the damper adds nothing in
                // that update.
                const float jounceSpeed = dyn.hasLastJounce ? (jounce - dyn.lastJounce) / dt : 0.0f;
                dyn.lastJounce = jounce;
                dyn.hasLastJounce = true;
                // At zero jounce the spring carries just the weight of its sprung mass. For 400
                // kg, g = 10, a strength of 30000, a jounce of 0.05, a damper rate of 4000 and a
                // jounce speed of 0.1, it gives 4000 + 1500 + 400 = 5900. A fast rebound could
                // make the sum negative, and the floor of zero stops the spring from pulling the
                // actor down.
                const float spring = std::max(wheel.suspension.mSprungMass * g +
                                                  wheel.suspension.mSpringStrength * jounce +
                                                  wheel.suspension.mSpringDamperRate * jounceSpeed,
                                              0.0f);
                const Vec3 normal = hit.normal;
                // Forward is laid into the contact plane, so on a slope the tire pushes along the
                // ground. If forward is parallel to the normal, nothing remains and the plain
                // forward is used.
                const Vec3 longitudinal =
                    Unit(Sub(forward, Scale(normal, Dot(forward, normal))), forward);
                const Vec3 lateral = Cross(normal, longitudinal);
                const Vec3 arm = Sub(hit.position, frame.origin);
                // The speed of the actor at the contact point is its linear velocity plus what its
                // rotation adds at that arm from the centre of mass.
                const Vec3 velocity = Add(linear, Cross(angular, arm));
                const float along = Dot(velocity, longitudinal);
                const float across = Dot(velocity, lateral);
                const float friction = frictionPairs.getTypePairFriction(0, wheel.tire.mType);

                // The ratio of slip to speed changes quickly when the vehicle is slow, so the
                // lower speeds have their own count. With the defaults, 3 units per second is
                // below the threshold of 5 and takes three sub-steps, so a dt of 0.03 gives an h
                // of 0.01.
                const uint32_t steps =
                    std::fabs(along) < sim.thresholdSpeed ? sim.lowSubSteps : sim.highSubSteps;
                const float h = dt / float(steps);
                float omega = dyn.speed;
                float longitudinalForce = 0.0f, lateralForce = 0.0f;
                float longitudinalSlip = 0.0f, lateralSlip = 0.0f;
                // Only the wheel's turning changes from one sub-step to the next; the actor's
                // velocity and the load stay fixed for the whole update.
                for (uint32_t s = 0; s < steps; ++s)
                {
                    const float surface = omega * radius;
                    // The largest of the three speeds is the divisor. With a tread speed of 12, a
                    // ground speed of 10 and a threshold of 5 the slip is 2 / 12, about 0.17; for
                    // a parked vehicle with a tread speed of 2 it is 2 / 5 = 0.4.
                    const float scale =
                        std::max({std::fabs(along), std::fabs(surface), sim.thresholdSpeed});
                    longitudinalSlip = (surface - along) / scale;
                    // The absolute value makes the angle depend on the sideways direction only, so
                    // it keeps its sign when the vehicle drives backwards.
                    lateralSlip =
                        std::atan2(across, std::max(std::fabs(along), sim.thresholdSpeed));
                    float wheelTorque = 0.0f, fl = 0.0f, ft = 0.0f, moment = 0.0f;
                    // Without a shader the outputs stay zero: the wheel gets only its damping, and
                    // the suspension alone holds the actor.
                    if (vehicle.dyn.shader != nullptr)
                        vehicle.dyn.shader(dyn.shaderData, friction, longitudinalSlip, lateralSlip,
                                           radius, spring, wheelTorque, fl, ft, moment);
                    // One explicit step of the wheel's speed, limited by the check that follows.
                    // With a radius of 0.5 and a ground speed of 10, a wheel at 22 has a tread
                    // speed of 11, which is 1 too fast. A step down to 18 would make it 9, now 1
                    // too slow; the product of the differences is -1, so the wheel is set to 10 /
                    // 0.5 = 20. Without this a stiff tire would swing to and fro around rolling.
                    float next =
                        omega + h * (wheelTorque - wheel.wheel.mDampingRate * omega) / inertia;
                    // A sub-step may not turn the slip round: the wheel rolls then.
                    if ((next * radius - along) * (surface - along) < 0.0f)
                        next = along / std::max(radius, 1e-6f);
                    omega = next;
                    // The forces are averaged over the sub-steps, because the actor receives them
                    // as one force for the whole step.
                    longitudinalForce += fl / float(steps);
                    lateralForce += ft / float(steps);
                }
                dyn.speed = omega;

                // The push goes back up the suspension line, not along the contact normal, so a
                // slope does not turn the spring force sideways.
                const Vec3 push = Scale(line.dir, -spring);
                const Vec3 suspensionAt = frame.At(wheel.suspensionPoint);
                const Vec3 tire =
                    Add(Scale(longitudinal, longitudinalForce), Scale(lateral, lateralForce));
                const Vec3 tireAt = frame.At(wheel.tirePoint);
                // Forces of all wheels are summed, and each torque is taken about the centre of
                // mass from the point where its force acts, not from the ray's contact point.
                force = Add(force, Add(push, tire));
                torque = Add(torque, Add(Cross(Sub(suspensionAt, frame.origin), push),
                                         Cross(Sub(tireAt, frame.origin), tire)));
                pushed = true;

                state.isInAir = false;
                state.tireContactActor = hit.actor;
                state.tireContactShape = hit.shape;
                state.tireContactPoint = hit.position;
                state.tireContactNormal = normal;
                state.tireFriction = friction;
                state.suspJounce = jounce;
                state.suspSpringForce = spring;
                state.tireLongitudinalDir = longitudinal;
                state.tireLateralDir = lateral;
                state.longitudinalSlip = longitudinalSlip;
                state.lateralSlip = lateralSlip;
            }
            // The remainder keeps the angle small, so a long drive does not cost precision. It
            // keeps its sign: a wheel turning backwards has an angle between -2 pi and 0.
            dyn.angle = std::fmod(dyn.angle + dt * dyn.speed, kTwoPi);
            // Travel points down, so a positive jounce raises the wheel: a jounce of 0.1 along (0,
            // -1, 0) lifts the centre by 0.1. The stored direction is used at its own length, so
            // it should be a unit vector to agree with the ray, which normalises it.
            const Vec3 centre = Sub(wheel.centre, Scale(wheel.travel, state.suspJounce));
            const float half = 0.5f * dyn.angle;
            // A rotation about the x axis by the wheel's angle; a quaternion holds the sine and
            // cosine of half of it.
            state.localPose = Transform{Quat{std::sin(half), 0.0f, 0.0f, std::cos(half)}, centre};
            if (out != nullptr)
                *out = state;
        }
        // A vehicle with all wheels in the air adds nothing. Force and torque go in once, with the
        // torque already taken about the centre of mass, so together they act like the separate
        // forces of the wheels.
        if (pushed && !kinematic)
        {
            actor->addForce(force, kForce, true);
            actor->addTorque(torque, kForce, true);
        }
    }
}

void VehicleComputeSprungMasses(uint32_t nbSprungMasses, const Vec3* sprungMassCoordinates,
                                const Vec3& centreOfMass, float totalMass,
                                uint32_t gravityDirection, float* sprungMasses)
{
    const uint32_t n = nbSprungMasses;
    if (n == 0)
        return;
    auto axis = [](const Vec3& v, uint32_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    // The two axes other than gravity's: 1 and 2 for gravity along x, 0 and 2 for y, 0 and 1 for
    // z.
    const uint32_t a = gravityDirection == 0 ? 1 : 0;
    const uint32_t b = gravityDirection == 2 ? 1 : 2;
    // The least masses m with sum(m) = M and sum(m * p) = 0 for p the two
    // horizontal coordinates about the centre of mass: m = A^T (A A^T)^-1 (M, 0, 0).
    double sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
    // Gathers the entries of the symmetric 3 x 3 matrix A A^T: the count, the sums of the
    // coordinates and the sums of their products. Doubles are used because the determinants below
    // subtract numbers of nearly equal size.
    for (uint32_t i = 0; i < n; ++i)
    {
        const double x = axis(sprungMassCoordinates[i], a) - axis(centreOfMass, a);
        const double z = axis(sprungMassCoordinates[i], b) - axis(centreOfMass, b);
        sx += x;
        sz += z;
        sxx += x * x;
        sxz += x * z;
        szz += z * z;
    }
    const double nn = double(n);
    // Zero when the wheels lie on one line, as on a motorcycle, since the masses can then not be
    // balanced about both axes independently.
    const double det3 =
        nn * (sxx * szz - sxz * sxz) - sx * (sx * szz - sxz * sz) + sz * (sx * sxz - sxx * sz);
    // The limit grows with the size of the layout just as the determinant does, so wheel positions
    // in centimetres are judged like the same ones in metres.
    const double scale = std::max({sxx, szz, 1e-12}) * std::max({sxx, szz, 1e-12}) * nn;
    double y0 = 0, y1 = 0, y2 = 0;
    if (std::fabs(det3) > 1e-9 * scale)
    {
        // The first column of the inverse times M.
        y0 = totalMass * (sxx * szz - sxz * sxz) / det3;
        y1 = totalMass * (sxz * sz - sx * szz) / det3;
        y2 = totalMass * (sx * sxz - sxx * sz) / det3;
    }
    else if (nn * sxx - sx * sx > 1e-9 * std::max(sxx * nn, 1e-12))
    {
        // Wheels on one line that spread along the first axis are balanced along that axis alone.
        // For a total of 300 and wheels at -1 and 2, sx is 1, sxx is 5 and det is 9, so y0 is
        // 166.7 and y1 is -33.3. The masses come out as 200 and 100, which add up to 300 and
        // balance, as 200 * 1 = 100 * 2.
        const double det = nn * sxx - sx * sx;
        y0 = totalMass * sxx / det;
        y1 = -totalMass * sx / det;
    }
    else if (nn * szz - sz * sz > 1e-9 * std::max(szz * nn, 1e-12))
    {
        // The same solution along the second axis, for wheels that all share one first coordinate.
        const double det = nn * szz - sz * sz;
        y0 = totalMass * szz / det;
        y2 = -totalMass * sz / det;
    }
    else
    {
        // All wheels sit at one point, or there is only one, so there is nothing to balance and
        // the total is shared equally.
        y0 = totalMass / nn;
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const double x = axis(sprungMassCoordinates[i], a) - axis(centreOfMass, a);
        const double z = axis(sprungMassCoordinates[i], b) - axis(centreOfMass, b);
        // Each mass is a linear function of the wheel's position. Four wheels placed symmetrically
        // around the centre of mass have sums that cancel, so y1 and y2 are zero and each carries
        // a quarter of the total.
        sprungMasses[i] = float(y0 + y1 * x + y2 * z);
    }
}
}  // namespace physics3d
