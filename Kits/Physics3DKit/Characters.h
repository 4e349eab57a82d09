#pragma once
// Character controllers: kinematic capsules that a caller moves by a
// displacement. A move sweeps the capsule through its scene in three passes
// (up, including the step offset; sideways, sliding along what it touches;
// down, taking the step back), reports every touch to the controller's hit
// report and answers which passes touched something. A slope steeper than
// the slope limit, or anything higher than the step offset above the
// capsule's foot, stops the capsule like a wall. A small model of our own
// over the kit's scene queries.

#include <cstdint>

#include "Kits/Physics3DKit/Physics3D.h"

namespace physics3d
{
// A world position in double precision.
struct ExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

enum ControllerShapeType : int
{
    kControllerBox = 0,
    kControllerCapsule = 1,
};

// What a move touched: something beside, above or below the capsule.
enum ControllerCollisionFlags : uint8_t
{
    kCollisionSides = 1,
    kCollisionUp = 2,
    kCollisionDown = 4,
};

class Controller;

struct ControllerHit
{
    Controller* controller = nullptr;  // the one that moved
    ExtendedVec3 worldPos;             // the contact point
    Vec3 worldNormal;                  // towards the moving capsule
    Vec3 dir;                          // the direction of the pass that touched
    float length = 0.0f;               // and that pass's length
};

struct ControllerShapeHit : ControllerHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    uint32_t triangleIndex = 0xFFFFFFFFu;
};

struct ControllersHit : ControllerHit
{
    Controller* other = nullptr;
};

struct ControllerObstacleHit : ControllerHit
{
    const void* userData = nullptr;
};

// Told of every touch of a move, during the move.
class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual void onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const ControllersHit& hit) = 0;
    virtual void onObstacleHit(const ControllerObstacleHit& hit) = 0;
};

// Whether two controllers collide; asked when one's move meets the other.
class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    virtual bool filter(const Controller& a, const Controller& b) = 0;
};

// What a move's sweeps see: the query filter data and callback for shapes,
// and the filter for other controllers (none: they always collide).
struct ControllerFilters
{
    const FilterData* filterData = nullptr;
    QueryFilterCallback* filterCallback = nullptr;
    uint16_t filterFlags = kQueryStatic | kQueryDynamic | kQueryPrefilter;
    ControllerFilterCallback* cctFilterCallback = nullptr;
};

// Obstacles beside the scene's shapes: none are kept by this model.
class ObstacleContext;

struct CapsuleControllerDesc
{
    int type = kControllerCapsule;
    ExtendedVec3 position;  // the capsule's centre
    Vec3 upDirection{0.0f, 1.0f, 0.0f};
    float slopeLimit = 0.707f;  // the cosine of the steepest walkable slope; 0: all walkable
    float invisibleWallHeight = 0.0f;
    float maxJumpHeight = 0.0f;
    float contactOffset = 0.1f;  // the skin kept between the capsule and what it touches
    float stepOffset = 0.5f;
    float density = 10.0f;
    float scaleCoeff = 0.8f;
    float volumeGrowth = 1.5f;
    UserControllerHitReport* reportCallback = nullptr;
    void* behaviorCallback = nullptr;
    int nonWalkableMode = 0;  // 0: steep slopes cannot be climbed
    Material* material = nullptr;
    void* userData = nullptr;
    float radius = 0.0f;
    float height = 0.0f;  // the cylinder between the caps
    int climbingMode = 0;

    // The description's own checks: the shape type, a scale coefficient of 0
    // or more, a volume growth of at least 1, density, slope limit and step
    // offset of 0 or more, a positive contact offset, a material, a positive
    // radius and height, and a step offset of at most the capsule's height.
    bool isValid() const;
};

class Controller
{
public:
    // Leaves the scene with its actor and shape.
    void release();
    // Moves by the displacement; answers the ControllerCollisionFlags. The
    // sideways pass ends once what is left is shorter than minDistance.
    uint8_t move(const Vec3& displacement, float minDistance, float elapsedTime,
                 const ControllerFilters& filters, const ObstacleContext* obstacles = nullptr);
    // Puts the capsule's centre there without a sweep.
    bool setPosition(const ExtendedVec3& position);
    const ExtendedVec3& getPosition() const;
    // The kinematic actor carrying the capsule's one shape.
    RigidDynamic* getActor() const;
    bool setRadius(float radius);
    float getRadius() const;
    bool setHeight(float height);
    float getHeight() const;
    float getStepOffset() const;
    float getSlopeLimit() const;
    float getContactOffset() const;
    void* getUserData() const;
    void setUserData(void* userData);

protected:
    Controller() = default;
    ~Controller() = default;
};

// Owns the controllers of one scene.
class ControllerManager
{
public:
    // Releases every controller it made.
    void release();
    Scene& getScene() const;
    uint32_t getNbControllers() const;
    Controller* getController(uint32_t index) const;
    // Null for a description that is not valid, or a shape the kit refuses.
    Controller* createController(const CapsuleControllerDesc& desc);

protected:
    ControllerManager() = default;
    ~ControllerManager() = default;
};

ControllerManager* CreateControllerManager(Scene& scene);
}  // namespace physics3d
