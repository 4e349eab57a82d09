#pragma once
// Vehicles without a drive train: a dynamic actor carried on up to any number
// of wheels, each a suspension ray cast down its travel (in batches, through
// a batch query whose pre-filter the caller gives), a spring and damper that
// push the actor up at the wheel, and a tire whose forces the caller's tire
// shader computes from the slips. Wheels turn freely, braked only by their
// damping and their tires. A small model of our own over the kit's actors
// and ray casts.

#include <cstdint>

#include "Kits/Physics3DKit/Physics3D.h"

namespace physics3d
{
struct VehicleSuspensionData
{
    float mSpringStrength = 0.0f;
    float mSpringDamperRate = 0.0f;
    float mMaxCompression = 0.3f;
    float mMaxDroop = 0.1f;
    float mSprungMass = 0.0f;
    float mCamberAtRest = 0.0f;
    float mCamberAtMaxCompression = 0.0f;
    float mCamberAtMaxDroop = 0.0f;
};

struct VehicleWheelData
{
    float mRadius = 0.0f;
    float mWidth = 0.0f;
    float mMass = 20.0f;
    float mMOI = 0.0f;
    float mDampingRate = 0.25f;
    float mMaxBrakeTorque = 1500.0f;
    float mMaxHandBrakeTorque = 0.0f;
    float mMaxSteer = 0.0f;
    float mToeAngle = 0.0f;
};

struct VehicleTireData
{
    float mLatStiffX = 2.0f;
    float mLatStiffY = 17.904930f;
    float mLongitudinalStiffnessPerUnitGravity = 1000.0f;
    float mCamberStiffnessPerUnitGravity = 5.7295775f;
    float mFrictionVsSlipGraph[3][2] = {{0.0f, 1.0f}, {0.1f, 1.0f}, {1.0f, 1.0f}};
    uint32_t mType = 0;
};

// Every wheel's settings, in the actor's centre-of-mass frame.
class VehicleWheelsSimData
{
public:
    // All wheels enabled, with default data.
    static VehicleWheelsSimData* allocate(uint32_t nbWheels);
    void free();
    uint32_t getNbWheels() const;
    // Wheel srcWheel of src becomes wheel trgWheel of this.
    void copy(const VehicleWheelsSimData& src, uint32_t srcWheel, uint32_t trgWheel);
    // Below the threshold speed (m/s) a step integrates the wheels in
    // lowCount sub-steps, else in highCount.
    void setSubStepCount(float thresholdLongitudinalSpeed, uint32_t lowCount, uint32_t highCount);

    void setSuspensionData(uint32_t wheel, const VehicleSuspensionData& data);
    const VehicleSuspensionData& getSuspensionData(uint32_t wheel) const;
    void setWheelData(uint32_t wheel, const VehicleWheelData& data);
    const VehicleWheelData& getWheelData(uint32_t wheel) const;
    void setTireData(uint32_t wheel, const VehicleTireData& data);
    const VehicleTireData& getTireData(uint32_t wheel) const;
    void setSuspTravelDirection(uint32_t wheel, const Vec3& direction);
    const Vec3& getSuspTravelDirection(uint32_t wheel) const;
    // The wheel's centre at rest.
    void setWheelCentreOffset(uint32_t wheel, const Vec3& offset);
    const Vec3& getWheelCentreOffset(uint32_t wheel) const;
    void setSuspForceAppPointOffset(uint32_t wheel, const Vec3& offset);
    const Vec3& getSuspForceAppPointOffset(uint32_t wheel) const;
    void setTireForceAppPointOffset(uint32_t wheel, const Vec3& offset);
    const Vec3& getTireForceAppPointOffset(uint32_t wheel) const;
    // The actor's shape that shows the wheel; -1 (255): none.
    void setWheelShapeMapping(uint32_t wheel, int32_t shapeIndex);
    int32_t getWheelShapeMapping(uint32_t wheel) const;
    // What the wheel's suspension ray carries to the batch query's filter.
    void setSceneQueryFilterData(uint32_t wheel, const FilterData& data);
    const FilterData& getSceneQueryFilterData(uint32_t wheel) const;
    void enableWheel(uint32_t wheel);
    void disableWheel(uint32_t wheel);
    bool getIsWheelDisabled(uint32_t wheel) const;

protected:
    VehicleWheelsSimData() = default;
    ~VehicleWheelsSimData() = default;
};

// The forces of one tire from its slips (longitudinal: the wheel's
// surface speed against the ground's, over the larger of the two; lateral:
// the slip angle, radians) and its load, with the shader data of its wheel.
using TireForceShader = void (*)(const void* shaderData, float tireFriction, float longitudinalSlip,
                                 float lateralSlip, float wheelRadius, float tireLoad,
                                 float& wheelTorque, float& longitudinalForce, float& lateralForce,
                                 float& aligningMoment);

// Each wheel's state between updates.
class VehicleWheelsDynData
{
public:
    void setTireForceShaderFunction(TireForceShader shader);
    void setTireForceShaderData(uint32_t wheel, const void* data);
    const void* getTireForceShaderData(uint32_t wheel) const;
    void setWheelRotationSpeed(uint32_t wheel, float speed);
    float getWheelRotationSpeed(uint32_t wheel) const;
    void setWheelRotationAngle(uint32_t wheel, float angle);
    float getWheelRotationAngle(uint32_t wheel) const;
    void setUserData(uint32_t wheel, void* data);
    void* getUserData(uint32_t wheel) const;

protected:
    VehicleWheelsDynData() = default;
    ~VehicleWheelsDynData() = default;
};

class VehicleNoDrive
{
public:
    static VehicleNoDrive* allocate(uint32_t nbWheels);
    void free();
    // Takes the sim data (copied) and carries the actor; the wheels at rest.
    void setup(Physics* physics, RigidDynamic* actor, const VehicleWheelsSimData& simData);
    // Wheels not turning, suspensions at rest.
    void setToRestState();
    RigidDynamic* getRigidDynamicActor() const;
    uint32_t getNbWheels() const;
    VehicleWheelsSimData& getWheelsSimData();
    const VehicleWheelsSimData& getWheelsSimData() const;
    VehicleWheelsDynData& getWheelsDynData();
    const VehicleWheelsDynData& getWheelsDynData() const;

protected:
    VehicleNoDrive() = default;
    ~VehicleNoDrive() = default;
};

// What the last update found of one wheel.
struct WheelQueryResult
{
    Vec3 suspLineStart;
    Vec3 suspLineDir;
    float suspLineLength = 0.0f;
    bool isInAir = true;
    RigidActor* tireContactActor = nullptr;
    Shape* tireContactShape = nullptr;
    Vec3 tireContactPoint;
    Vec3 tireContactNormal;
    float tireFriction = 0.0f;
    float suspJounce = 0.0f;  // compression past rest (negative: droop)
    float suspSpringForce = 0.0f;
    Vec3 tireLongitudinalDir;
    Vec3 tireLateralDir;
    float longitudinalSlip = 0.0f;
    float lateralSlip = 0.0f;
    float steerAngle = 0.0f;
    Transform localPose;  // the wheel in the actor's frame
};

struct VehicleWheelQueryResult
{
    WheelQueryResult* wheelQueryResults = nullptr;
    uint32_t nbWheelQueryResults = 0;
};

// One ray's answer of a batch query: the nearest blocking hit.
struct RaycastQueryResult
{
    QueryHit block;
    bool hasBlock = false;
    void* userData = nullptr;
};

// Asked for each shape along a batch query's ray: kQueryNoHit or kQueryBlock.
using BatchQueryPreFilterShader = int (*)(FilterData queryFilterData, FilterData objectFilterData,
                                          const void* constantBlock, uint32_t constantBlockSize,
                                          uint16_t& hitFlags);

struct BatchQueryDesc
{
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    BatchQueryPreFilterShader preFilterShader = nullptr;
    void* postFilterShader = nullptr;  // not used
    RaycastQueryResult* userRaycastResultBuffer = nullptr;
    QueryHit* userRaycastHitBuffer = nullptr;
    uint32_t raycastResultBufferSize = 0;
    uint32_t raycastHitBufferSize = 0;
};

// Ray casts queued and answered together into the description's buffers.
class BatchQuery
{
public:
    void release();
    // Queued; beyond the result buffer's size the ray is dropped (reported).
    void raycast(const Vec3& origin, const Vec3& unitDir, float distance, const FilterData& data,
                 void* userData = nullptr);
    // Answers the queued rays in order and empties the queue.
    void execute();
    const BatchQueryDesc& getDesc() const;

protected:
    BatchQuery() = default;
    ~BatchQuery() = default;
};

BatchQuery* CreateBatchQuery(Scene& scene, const BatchQueryDesc& desc);

// The friction of each tire type on each drivable surface (1 unless set).
class VehicleDrivableSurfaceToTireFrictionPairs
{
public:
    static VehicleDrivableSurfaceToTireFrictionPairs* allocate(uint32_t nbTireTypes,
                                                               uint32_t nbSurfaceTypes);
    void setup(uint32_t nbTireTypes, uint32_t nbSurfaceTypes, const Material* const* materials,
               const uint32_t* surfaceTypes);
    void setTypePairFriction(uint32_t surfaceType, uint32_t tireType, float friction);
    float getTypePairFriction(uint32_t surfaceType, uint32_t tireType) const;
    void release();

protected:
    VehicleDrivableSurfaceToTireFrictionPairs() = default;
    ~VehicleDrivableSurfaceToTireFrictionPairs() = default;
};

// Every enabled wheel of every vehicle casts its suspension ray through the
// batch query; the results go in order into `results` (the wheels beyond
// its size cast nothing, reported).
void VehicleSuspensionRaycasts(BatchQuery& batchQuery, uint32_t nbVehicles,
                               VehicleNoDrive* const* vehicles, uint32_t nbResults,
                               RaycastQueryResult* results,
                               const bool* vehiclesToRaycast = nullptr);
// One step of dt: suspension and tire forces on each vehicle's actor from the
// last ray casts, the wheels turned; each wheel's state into its vehicle's
// query records when given.
void VehicleUpdates(float dt, const Vec3& gravity,
                    const VehicleDrivableSurfaceToTireFrictionPairs& frictionPairs,
                    uint32_t nbVehicles, VehicleNoDrive* const* vehicles,
                    VehicleWheelQueryResult* results, void* concurrentUpdates = nullptr);
// The masses on n springs at the coordinates (relative to the actor) that
// hold totalMass with its centre at centreOfMass, gravity along the axis
// (0 x, 1 y, 2 z): the smallest set of masses whose sum and moments balance.
void VehicleComputeSprungMasses(uint32_t nbSprungMasses, const Vec3* sprungMassCoordinates,
                                const Vec3& centreOfMass, float totalMass,
                                uint32_t gravityDirection, float* sprungMasses);
}  // namespace physics3d
