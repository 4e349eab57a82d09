#pragma once
// The 3D physics kit: one Foundation (the caller's allocator and error
// callback), one Physics object that makes materials, shapes, actors and
// scenes, and scenes that step their actors as tasks handed to the caller's
// CPU dispatcher. Built on Bullet, which no caller sees: every object here is
// made by the kit and given back with release().
//
// Threads: calls come from one thread, never while that scene simulates
// (between simulate and fetchResults only the scene's tasks touch it). The
// allocator, the error callback and the dispatcher may be called from the
// threads that run the kit's tasks.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace physics3d
{
// The version every creation function takes.
constexpr uint32_t kVersion = 0x03030100;
// Shapes refer to materials by a 16-bit index.
constexpr uint32_t kMaxMaterials = 65535;

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// A rigid pose: rotation then translation.
struct Transform
{
    Quat q;
    Vec3 p;
};

// The error callback's codes.
enum ErrorCode : int
{
    kErrorNone = 0,
    kDebugInfo = 1,
    kDebugWarning = 2,
    kInvalidParameter = 4,
    kInvalidOperation = 8,
    kOutOfMemory = 16,
    kInternalError = 32,
    kAbort = 64,
    kPerfWarning = 128,
};

// Every block the kit uses, Bullet's included. Blocks must be 16-byte aligned.
class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void reportError(int code, const char* message, const char* file, int line) = 0;
};

class TaskManager;

// A unit of work the dispatcher runs: run, then release (which lets what
// depends on it go ahead).
class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void addReference() = 0;
    virtual void removeReference() = 0;
    virtual int32_t getReference() const = 0;
    virtual void release() = 0;
    TaskManager* getTaskManager() const { return m_TaskManager; }

protected:
    TaskManager* m_TaskManager = nullptr;
};

// A task that is submitted to the dispatcher when its last reference goes, and
// on release drops a reference of its continuation.
class LightCpuTask : public BaseTask
{
public:
    // Reference count 1, the continuation (if any) referenced.
    void setContinuation(TaskManager& manager, BaseTask* continuation);
    BaseTask* getContinuation() const { return m_Continuation; }
    void addReference() override;
    void removeReference() override;
    int32_t getReference() const override;
    void release() override;

protected:
    BaseTask* m_Continuation = nullptr;
    std::atomic<int32_t> m_RefCount{0};
};

// The caller's threads. submitTask may come from any thread running a task.
class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    virtual void submitTask(BaseTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
};

// A scene's link to its dispatcher.
class TaskManager
{
public:
    CpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    // Runs the task on the calling thread without a dispatcher.
    void submit(BaseTask& task);

private:
    friend struct SceneData;
    CpuDispatcher* m_Dispatcher = nullptr;
};

struct TolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

struct CookingParams
{
    int targetPlatform = 0;
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    TolerancesScale scale;
    uint32_t meshPreprocessFlags = 0;
    float meshWeldTolerance = 0.0f;
    int meshCookingHint = 0;
    float meshSizePerformanceTradeOff = 0.55f;
};

class Foundation;
class Physics;
class Cooking;
class Scene;
class Material;
class Shape;
class Actor;
class RigidActor;
class RigidStatic;
class RigidDynamic;
class Cloth;

// Null when the kit cannot start (a second foundation, a wrong version).
Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator,
                             ErrorCallback& errorCallback);
Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale,
                       bool trackOutstandingAllocations = false);
Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params);
// The extensions (joints, mass helpers) over a physics object; false without one.
bool InitExtensions(Physics* physics);
void CloseExtensions();

class Foundation
{
public:
    // After every other kit object was released.
    void release();
    AllocatorCallback& getAllocatorCallback() const;
    ErrorCallback& getErrorCallback() const;

protected:
    Foundation() = default;
    ~Foundation() = default;
};

// Where cooked bytes go and where they come from.
class OutputStream
{
public:
    virtual ~OutputStream() = default;
    virtual uint32_t write(const void* source, uint32_t count) = 0;
};

class InputStream
{
public:
    virtual ~InputStream() = default;
    // Fewer than count bytes at the end.
    virtual uint32_t read(void* destination, uint32_t count) = 0;
};

struct BoundedData
{
    uint32_t count = 0;
    uint32_t stride = 0;
    const void* data = nullptr;
};

enum MeshFlags : uint16_t
{
    kMeshFlipNormals = 1,  // reverse every triangle's winding
    kMesh16BitIndices = 2,
};

struct TriangleMeshDesc
{
    BoundedData points;     // Vec3 each
    BoundedData triangles;  // three indices each, 16 or 32 bits by the flags
    uint16_t flags = 0;
    const uint16_t* materialIndices = nullptr;
    float convexEdgeThreshold = 0.001f;
};

enum ConvexFlags : uint16_t
{
    kConvexComputeConvex = 4,  // the hull of the points
};

struct ConvexMeshDesc
{
    BoundedData points;
    BoundedData polygons;
    BoundedData indices;
    uint16_t flags = 0;
    uint16_t vertexLimit = 256;  // the hull keeps at most this many (at least 4)
};

// Shapes share meshes: each shape that uses one holds a reference, as the
// creator does until release(); the last reference frees it.
class TriangleMesh
{
public:
    void release();
    uint32_t getNbVertices() const;
    const Vec3* getVertices() const;
    uint32_t getNbTriangles() const;
    // Three 32-bit indices per triangle.
    const uint32_t* getTriangles() const;
    // The source triangle of each cooked one.
    const uint32_t* getTrianglesRemap() const;
    uint32_t getReferenceCount() const;

protected:
    TriangleMesh() = default;
    ~TriangleMesh() = default;
};

// One sample of a height field: its height and the materials of its two
// triangles (kept for terrain; the kit uses the shape's material). The top bit
// of materialIndex0 (kHeightFieldTessellationBit) puts the cell's diagonal
// from this sample to the next row's next column.
constexpr uint8_t kHeightFieldTessellationBit = 0x80;
struct HeightFieldSample
{
    int16_t height = 0;
    uint8_t materialIndex0 = 0;
    uint8_t materialIndex1 = 0;
};

struct HeightFieldDesc
{
    uint32_t nbRows = 0;     // along x, at least 2
    uint32_t nbColumns = 0;  // along z, at least 2
    BoundedData samples;     // row-major, HeightFieldSample each
};

class HeightField
{
public:
    void release();
    uint32_t getNbRows() const;
    uint32_t getNbColumns() const;
    // 0 outside the grid.
    int16_t getHeight(uint32_t row, uint32_t column) const;
    uint32_t getReferenceCount() const;

protected:
    HeightField() = default;
    ~HeightField() = default;
};

class ConvexMesh
{
public:
    void release();
    uint32_t getNbVertices() const;
    const Vec3* getVertices() const;
    uint32_t getReferenceCount() const;

protected:
    ConvexMesh() = default;
    ~ConvexMesh() = default;
};

class Cooking
{
public:
    void release();
    const CookingParams& getParams() const;
    void setParams(const CookingParams& params);
    // The kit's own cooked form of the mesh into the stream; false (with an
    // error) for data it cannot take. The physics object reads it back.
    bool cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const;
    bool cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const;

protected:
    Cooking() = default;
    ~Cooking() = default;
};

// How two materials' values combine; the larger mode of the two applies.
enum CombineMode : int
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

// The combined value of a and b under the larger of the two modes; 0 for a
// mode above 3.
float CombineMaterialValues(int mode0, float a, int mode1, float b);

enum MaterialFlags : uint16_t
{
    kMaterialDisableFriction = 1,
    kMaterialDisableStrongFriction = 2,
};

class Material
{
public:
    void release();
    void setStaticFriction(float value);
    float getStaticFriction() const;
    void setDynamicFriction(float value);
    float getDynamicFriction() const;
    // Clamped to [0, 1] with a warning.
    void setRestitution(float value);
    float getRestitution() const;
    void setFrictionCombineMode(int mode);
    int getFrictionCombineMode() const;
    void setRestitutionCombineMode(int mode);
    int getRestitutionCombineMode() const;
    void setFlags(uint16_t flags);
    uint16_t getFlags() const;

    void* userData = nullptr;

protected:
    Material() = default;
    ~Material() = default;
};

// Filter words a shape carries for simulation and for queries.
struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

enum FilterResult : uint16_t
{
    kFilterKill = 1,
    kFilterSuppress = 2,
};

enum PairFlags : uint16_t
{
    kPairSolveContact = 1,
    kPairModifyContacts = 2,
    kPairNotifyTouchFound = 4,
    kPairNotifyTouchPersists = 8,
    kPairNotifyTouchLost = 16,
    kPairNotifyContactPoints = 0x200,
    kPairDetectDiscreteContact = 0x400,
    kPairDetectCCDContact = 0x800,
};

enum FilterAttributes : uint32_t
{
    kFilterAttributeKinematic = 0x1,
    kFilterAttributeStatic = 0x2,
    kFilterAttributeTrigger = 0x20,
};

// Asked once per new shape pair: answers a FilterResult (0 keeps the pair) and
// sets the pair's PairFlags.
using FilterShader = uint16_t (*)(uint32_t attributes0, FilterData data0, uint32_t attributes1,
                                  FilterData data1, uint16_t& pairFlags, const void* constantBlock,
                                  uint32_t constantBlockSize);

// The extensions' filter: every pair solves and detects its contacts, a
// trigger's finds and loses touches.
uint16_t DefaultSimulationFilterShader(uint32_t attributes0, FilterData data0, uint32_t attributes1,
                                       FilterData data1, uint16_t& pairFlags,
                                       const void* constantBlock, uint32_t constantBlockSize);

// What the reports carry (filled from Bullet's manifolds by the kit).
enum PairEvents : uint16_t
{
    kEventTouchFound = 4,
    kEventTouchPersists = 8,
    kEventTouchLost = 16,
};

enum TriggerPairFlags : uint8_t
{
    kRemovedTriggerShape = 1,
    kRemovedOtherShape = 2,
};

struct TriggerPair
{
    Shape* triggerShape = nullptr;
    RigidActor* triggerActor = nullptr;
    Shape* otherShape = nullptr;
    RigidActor* otherActor = nullptr;
    uint32_t status = 0;  // kEventTouchFound or kEventTouchLost
    uint8_t flags = 0;    // TriggerPairFlags
};

struct ContactPointData
{
    Vec3 position;
    float separation = 0.0f;
    Vec3 normal;
    float impulse = 0.0f;
};

enum ContactPairFlags : uint16_t
{
    kRemovedShape0 = 1,
    kRemovedShape1 = 2,
    kContactPairHasImpulses = 8,
};

struct ContactPair
{
    Shape* shapes[2] = {nullptr, nullptr};
    const ContactPointData* points = nullptr;
    uint32_t pointCount = 0;
    uint16_t flags = 0;   // ContactPairFlags
    uint16_t events = 0;  // PairEvents
    // Copies at most `size` points into the buffer; answers how many.
    uint32_t extractContacts(ContactPointData* buffer, uint32_t size) const;
};

enum ContactPairHeaderFlags : uint16_t
{
    kRemovedActor0 = 1,
    kRemovedActor1 = 2,
};

struct ContactPairHeader
{
    RigidActor* actors[2] = {nullptr, nullptr};
    uint16_t flags = 0;
};

// A broken joint: its Constraint and the Joint itself.
struct ConstraintInfo
{
    void* constraint = nullptr;
    void* externalReference = nullptr;
    uint32_t type = 0;
};

// The reports of a step, made inside fetchResults on its caller's thread.
class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void onConstraintBreak(ConstraintInfo* constraints, uint32_t count) = 0;
    virtual void onWake(Actor** actors, uint32_t count) = 0;
    virtual void onSleep(Actor** actors, uint32_t count) = 0;
    virtual void onContact(const ContactPairHeader& header, const ContactPair* pairs,
                           uint32_t count) = 0;
    virtual void onTrigger(TriggerPair* pairs, uint32_t count) = 0;
};

enum SceneFlags : uint16_t
{
    kSceneEnableActiveTransforms = 2,
    kSceneEnableCCD = 4,
    kSceneAdaptiveForce = 0x10,
};

struct SceneDesc
{
    Vec3 gravity;
    SimulationEventCallback* simulationEventCallback = nullptr;
    FilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    float meshContactMargin = 0.01f;
    int frictionType = 0;
    float contactCorrelationDistance = 0.025f;
    float bounceThresholdVelocity = 0.2f;
    float frictionOffsetThreshold = 0.04f;
    uint16_t flags = 0;  // SceneFlags
    CpuDispatcher* cpuDispatcher = nullptr;
    int staticStructure = 1;
    int dynamicStructure = 1;
    uint32_t dynamicTreeRebuildRateHint = 100;
    void* userData = nullptr;
    uint32_t solverBatchSize = 128;
    uint32_t nbContactDataBlocks = 0;
    uint32_t maxNbContactDataBlocks = 65536;
    uint32_t contactReportStreamBufferSize = 8192;
    uint32_t ccdMaxPasses = 1;
    int simulationOrder = 0;
    float wakeCounterResetValue = 0.4f;
};

// Selections of getNbActors and getActors.
enum ActorTypeFlags : uint32_t
{
    kActorRigidStatic = 1,
    kActorRigidDynamic = 2,
    kActorCloth = 32,
};

// What a query asks of each hit.
enum HitFlags : uint16_t
{
    kHitPosition = 1,
    kHitNormal = 2,
    kHitDistance = 4,
    kHitUV = 8,
    kHitDefault = kHitPosition | kHitNormal | kHitDistance,
};

// One hit of a ray cast or a sweep.
struct QueryHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
    uint32_t faceIndex = 0xFFFFFFFFu;  // the triangle of a triangle mesh, else all bits set
    float u = 0.0f, v = 0.0f;          // a ray's barycentric coordinates on that triangle
};

// A filter's answer for a shape or a hit.
enum QueryHitType : int
{
    kQueryNoHit = 0,
    kQueryTouch = 1,  // reported, the query goes on behind it
    kQueryBlock = 2,  // the nearest one ends the query there
};

enum QueryFlags : uint16_t
{
    kQueryStatic = 1,
    kQueryDynamic = 2,
    kQueryPrefilter = 4,
    kQueryPostfilter = 8,
};

struct QueryFilterData
{
    FilterData data;
    uint16_t flags = kQueryStatic | kQueryDynamic;
};

// Asked per shape before its geometry is tested (kQueryPrefilter) and per hit
// found (kQueryPostfilter). Without a filter every shape blocks.
class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual int preFilter(const FilterData& queryData, const Shape& shape,
                          const RigidActor& actor) = 0;
    virtual int postFilter(const FilterData& queryData, const QueryHit& hit) = 0;
};

// Receives a query's hits: the nearest block, and the touches nearer than it,
// handed over whenever the touch buffer is full and at the end.
class HitCallback
{
public:
    HitCallback(QueryHit* touchBuffer, uint32_t touchCapacity)
        : touches(touchBuffer), maxNbTouches(touchCapacity)
    {
    }
    virtual ~HitCallback() = default;
    // The buffered touches; false ends the query. The buffer is reused after.
    virtual bool processTouches(const QueryHit*, uint32_t) { return false; }
    virtual void finalizeQuery() {}

    QueryHit block;
    bool hasBlock = false;
    QueryHit* touches = nullptr;
    uint32_t maxNbTouches = 0;
    uint32_t nbTouches = 0;
};

// A callback for the nearest block only.
class HitBuffer : public HitCallback
{
public:
    HitBuffer() : HitCallback(nullptr, 0) {}
};

struct Geometry;
struct RayTarget;

class Scene
{
public:
    // Every actor still in it leaves it first (the actors stay).
    void release();
    Physics& getPhysics() const;
    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const;
    // Below this relative speed a contact does not bounce.
    void setBounceThresholdVelocity(float velocity);
    float getBounceThresholdVelocity() const;
    void setSimulationEventCallback(SimulationEventCallback* callback, uint32_t client = 0);
    SimulationEventCallback* getSimulationEventCallback(uint32_t client = 0) const;
    uint16_t getFlags() const;
    void* userData = nullptr;

    void addActor(Actor& actor);
    void removeActor(Actor& actor, bool wakeOnLostTouch = true);
    uint32_t getNbActors(uint32_t typeFlags) const;
    uint32_t getActors(uint32_t typeFlags, Actor** buffer, uint32_t size,
                       uint32_t startIndex = 0) const;
    // The actor's shape pairs are filtered again at the next step.
    void resetFiltering(Actor& actor);
    // Cloth actors (Cloth.h) step with the scene after its bodies; getNbActors
    // counts them under kActorCloth.
    void addCloth(Cloth& cloth);
    void removeCloth(Cloth& cloth);
    uint32_t getCloths(Cloth** buffer, uint32_t size, uint32_t startIndex = 0) const;

    // Ray casts and sweeps along a unit direction up to distance (an infinite
    // one is bounded by the scene's extent), reported to the hit callback in
    // the kit's order; true when anything was reported. A ray meets a solid
    // shape it starts in as GeometryQuery::raycast does. The sweep's geometry
    // starts at pose. Overlap gives up to maxShapes shapes whose world bounds
    // overlap the geometry's at pose. Queries read the scene only: the
    // overlap may run on any thread, beside the scene's changes (which wait
    // for it) but not beside a simulation; ray casts and sweeps run on the
    // caller's thread between simulations.
    bool raycast(const Vec3& origin, const Vec3& unitDir, float distance, HitCallback& hits,
                 uint16_t hitFlags = kHitDefault, const QueryFilterData& filterData = {},
                 QueryFilterCallback* filter = nullptr) const;
    bool sweep(const Geometry& geometry, const Transform& pose, const Vec3& unitDir, float distance,
               HitCallback& hits, uint16_t hitFlags = kHitDefault,
               const QueryFilterData& filterData = {}, QueryFilterCallback* filter = nullptr,
               float inflation = 0.0f) const;
    uint32_t overlap(const Geometry& geometry, const Transform& pose, Shape** shapes,
                     uint32_t maxShapes, const QueryFilterData& filterData = {},
                     QueryFilterCallback* filter = nullptr) const;
    // The same, with each shape's world bounds (bounds[2i] its minimum,
    // bounds[2i + 1] its maximum) and its geometry at its world pose made
    // ready for ray tests: what the shape's getWorldBounds and getWorldPose
    // and GeometryQuery::prepare give, worked out once (both or neither).
    uint32_t overlap(const Geometry& geometry, const Transform& pose, Shape** shapes,
                     RayTarget* targets, Vec3* bounds, uint32_t maxShapes,
                     const QueryFilterData& filterData = {},
                     QueryFilterCallback* filter = nullptr) const;
    // The bounds of everything in the scene (empty: minimum above maximum).
    void getWorldBounds(Vec3& minimum, Vec3& maximum) const;
    // Holds off the scene's changes while a thread reads what a query found
    // (its shapes' poses and geometries); queries inside take it again.
    void lockRead() const;
    void unlockRead() const;

    TaskManager* getTaskManager() const;
    CpuDispatcher* getCpuDispatcher() const;
    // Starts one step of elapsedTime as a task on the dispatcher; the
    // completion task (when given) is referenced and runs once the step ran.
    void simulate(float elapsedTime, BaseTask* completionTask = nullptr, void* scratch = nullptr,
                  uint32_t scratchSize = 0, bool controlSimulation = true);
    bool checkResults(bool block = false);
    // Ends the step and makes its reports; blocking waits for the step's task
    // (which the caller's threads must be running). True when there were results.
    bool fetchResults(bool block = false, uint32_t* errorState = nullptr);

protected:
    Scene() = default;
    ~Scene() = default;
};

enum GeometryType : int
{
    kGeometrySphere = 0,
    kGeometryPlane = 1,
    kGeometryCapsule = 2,  // along the local x axis
    kGeometryBox = 3,
    kGeometryConvexMesh = 4,
    kGeometryTriangleMesh = 5,
    kGeometryHeightField = 6,
};

struct Geometry
{
    int type = kGeometrySphere;
    Vec3 halfExtents;         // box
    float radius = 0.0f;      // sphere, capsule
    float halfHeight = 0.0f;  // capsule: half the cylinder's length
    // Meshes: scale along the mesh's axes. Height fields: the row, height
    // and column scales.
    Vec3 meshScale{1.0f, 1.0f, 1.0f};
    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
    HeightField* heightField = nullptr;

    static Geometry Box(const Vec3& halfExtents);
    static Geometry Sphere(float radius);
    static Geometry Capsule(float radius, float halfHeight);
    static Geometry Convex(ConvexMesh* mesh, const Vec3& scale);
    static Geometry Triangles(TriangleMesh* mesh, const Vec3& scale);
    static Geometry HeightFieldGeometry(HeightField* field, float heightScale, float rowScale,
                                        float columnScale);
};

enum ShapeFlags : uint8_t
{
    kShapeSimulation = 1,
    kShapeSceneQuery = 2,
    kShapeTrigger = 4,
    kShapeVisualization = 8,
};

class Shape
{
public:
    void release();
    const Geometry& getGeometry() const;
    void setGeometry(const Geometry& geometry);
    void setLocalPose(const Transform& pose);
    Transform getLocalPose() const;
    void setSimulationFilterData(const FilterData& data);
    FilterData getSimulationFilterData() const;
    void setQueryFilterData(const FilterData& data);
    FilterData getQueryFilterData() const;
    void setFlags(uint8_t flags);
    uint8_t getFlags() const;
    void setMaterials(Material* const* materials, uint16_t count);
    Material* getMaterial() const;
    void setContactOffset(float offset);
    float getContactOffset() const;
    RigidActor* getActor() const;

    // The world bounds of the geometry at the actor's pose and the shape's local pose.
    void getWorldBounds(Vec3& minimum, Vec3& maximum) const;
    // The actor's pose times the shape's local pose.
    Transform getWorldPose() const;

    void* userData = nullptr;

protected:
    Shape() = default;
    ~Shape() = default;
};

// Concrete types (the kit's numbering).
enum ConcreteType : uint16_t
{
    kConcreteRigidDynamic = 5,
    kConcreteRigidStatic = 6,
};

struct ActorCore;

class Actor
{
public:
    // Leaves its scene and releases its shapes.
    void release();
    uint16_t getConcreteType() const;
    Scene* getScene() const;
    // Gravity off (dynamic actors).
    void setDisableGravity(bool disable);
    bool getDisableGravity() const;
    void* userData = nullptr;

protected:
    friend ActorCore& CoreOf(const Actor& actor);
    Actor() = default;
    ~Actor() = default;
    ActorCore* m_Core = nullptr;
};

class RigidActor : public Actor
{
public:
    void attachShape(Shape& shape);
    void detachShape(Shape& shape);
    uint32_t getNbShapes() const;
    uint32_t getShapes(Shape** buffer, uint32_t size, uint32_t startIndex = 0) const;
    Transform getGlobalPose() const;
    void setGlobalPose(const Transform& pose, bool autowake = true);

protected:
    RigidActor() = default;
};

class RigidStatic : public RigidActor
{
protected:
    RigidStatic() = default;
};

enum ForceMode : int
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kAcceleration = 3,
};

enum RigidBodyFlags : uint8_t
{
    kRigidBodyKinematic = 1,
    kRigidBodyEnableCCD = 4,
};

class RigidDynamic : public RigidActor
{
public:
    void setMass(float mass);
    float getMass() const;
    // The inertia about the centre of mass's axes.
    void setMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 getMassSpaceInertiaTensor() const;
    // The centre of mass's frame relative to the actor.
    void setCMassLocalPose(const Transform& pose);
    Transform getCMassLocalPose() const;
    // Mass spread over the simulation shapes by their volumes: the centre of
    // mass and the principal axes and moments follow. False (nothing changed)
    // without a simulation shape.
    bool setMassAndUpdateInertia(float mass);
    void setLinearVelocity(const Vec3& velocity, bool autowake = true);
    Vec3 getLinearVelocity() const;
    void setAngularVelocity(const Vec3& velocity, bool autowake = true);
    Vec3 getAngularVelocity() const;
    void setLinearDamping(float damping);
    float getLinearDamping() const;
    void setAngularDamping(float damping);
    float getAngularDamping() const;
    void addForce(const Vec3& force, int mode = kForce, bool autowake = true);
    void addTorque(const Vec3& torque, int mode = kForce, bool autowake = true);
    void setRigidBodyFlags(uint8_t flags);
    uint8_t getRigidBodyFlags() const;
    void setKinematicTarget(const Transform& pose);
    // Mass-normalised kinetic energy below which the body may sleep.
    void setSleepThreshold(float threshold);
    float getSleepThreshold() const;
    void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1);
    uint32_t getSolverPositionIterationCount() const;
    bool isSleeping() const;
    void wakeUp();
    void putToSleep();

protected:
    RigidDynamic() = default;
};

// A geometry at a pose made ready for many ray tests (GeometryQuery::prepare):
// the pose's rotation and its inverse are worked out once. Its hits are those
// of GeometryQuery::raycast with the same geometry and pose.
// The geometry is not copied: it must outlive the target.
struct RayTarget
{
    const Geometry* geometry;
    Transform pose;
    float frame[12];    // the pose's rotation rows, then its translation
    float inverse[12];  // the same of its inverse
};

// Queries of one geometry at a pose, outside any scene; safe on any thread.
struct GeometryQuery
{
    static void prepare(const Geometry& geometry, const Transform& pose, RayTarget& target);
    static bool raycast(const Vec3& origin, const Vec3& unitDir, const RayTarget& target,
                        float maxDistance, uint16_t hitFlags, QueryHit& hit);
    // The nearest hit of the ray within maxDistance; false on a miss. A ray
    // starting inside a solid geometry (any but a triangle mesh or a height
    // field) hits it at distance 0, where it starts, its normal back along it.
    static bool raycast(const Vec3& origin, const Vec3& unitDir, const Geometry& geometry,
                        const Transform& pose, float maxDistance, uint16_t hitFlags, QueryHit& hit);
    static void getWorldBounds(const Geometry& geometry, const Transform& pose, Vec3& minimum,
                               Vec3& maximum);
};

// Joints: a constraint between two actors (either may be null, the world),
// each with a local frame relative to its actor. Made by the creation
// functions below and given back with release(). Releasing an actor detaches
// it from its joints (the slot becomes null) until setActors binds them again.
struct JointCore;

enum JointConcreteType : uint16_t
{
    kConcreteRevoluteJoint = 257,
    kConcreteFixedJoint = 259,
    kConcreteDistanceJoint = 260,
    kConcreteD6Joint = 261,
};

enum ConstraintFlags : uint16_t
{
    kConstraintBroken = 1,
    kConstraintProjection = 6,  // kept for the caller; Bullet has no projection
    kConstraintCollisionEnabled = 8,
    kConstraintDisablePreprocessing = 512,
};

// The constraint of a joint: its solver settings and what it applied in the
// last step.
class Constraint
{
public:
    void setMinResponseThreshold(float threshold);
    float getMinResponseThreshold() const;
    // The force and torque on actor 0 (about its frame's origin) of the last step.
    void getForce(Vec3& linear, Vec3& angular) const;

protected:
    Constraint() = default;
    ~Constraint() = default;
};

class Joint
{
public:
    void release();
    uint16_t getConcreteType() const;
    void getActors(RigidActor*& actor0, RigidActor*& actor1) const;
    void setActors(RigidActor* actor0, RigidActor* actor1);
    void setLocalPose(uint32_t actor, const Transform& pose);
    Transform getLocalPose(uint32_t actor) const;
    // Above the force (impulse over a step) or the torque the joint breaks,
    // is reported at the next fetchResults and holds no more.
    void setBreakForce(float force, float torque);
    void getBreakForce(float& force, float& torque) const;
    void setConstraintFlag(uint16_t flags, bool value);
    uint16_t getConstraintFlags() const;
    Constraint* getConstraint() const;

    void* userData = nullptr;

protected:
    friend JointCore& CoreOf(const Joint& joint);
    Joint() = default;
    ~Joint() = default;
    JointCore* m_Core = nullptr;
};

// A limit between two angles: the record of the twist and revolute limits.
struct JointAngularLimitPair
{
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float contactDistance = 0.0f;
    float upper = 0.0f;
    float lower = 0.0f;
};

// The swing cone: angles about the frame's y and z axes.
struct JointLimitCone
{
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float contactDistance = 0.0f;
    float yAngle = 1.5707964f;
    float zAngle = 1.5707964f;
};

struct JointLinearLimit
{
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float contactDistance = 0.0f;
    float value = 3.4028235e38f;
};

enum D6Axis : uint32_t
{
    kD6X = 0,
    kD6Y = 1,
    kD6Z = 2,
    kD6Twist = 3,
    kD6Swing1 = 4,
    kD6Swing2 = 5,
};

enum D6Motion : int
{
    kD6Locked = 0,
    kD6Limited = 1,
    kD6Free = 2,
};

enum D6DriveIndex : uint32_t
{
    kD6DriveX = 0,
    kD6DriveY = 1,
    kD6DriveZ = 2,
    kD6DriveSwing = 3,
    kD6DriveTwist = 4,
    kD6DriveSlerp = 5,
};

struct D6JointDrive
{
    float stiffness = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
    uint32_t flags = 0;
};

// Six degrees of freedom, each locked, limited or free, with drives towards a
// target pose and target velocities (of actor 1's frame in actor 0's).
class D6Joint : public Joint
{
public:
    void setMotion(uint32_t axis, int motion);
    int getMotion(uint32_t axis) const;
    void setLinearLimit(const JointLinearLimit& limit);
    JointLinearLimit getLinearLimit() const;
    void setTwistLimit(const JointAngularLimitPair& limit);
    JointAngularLimitPair getTwistLimit() const;
    void setSwingLimit(const JointLimitCone& limit);
    JointLimitCone getSwingLimit() const;
    void setDrive(uint32_t index, const D6JointDrive& drive);
    D6JointDrive getDrive(uint32_t index) const;
    void setDrivePosition(const Transform& pose);
    Transform getDrivePosition() const;
    void setDriveVelocity(const Vec3& linear, const Vec3& angular);
    void getDriveVelocity(Vec3& linear, Vec3& angular) const;
    void setProjectionLinearTolerance(float tolerance);
    float getProjectionLinearTolerance() const;
    void setProjectionAngularTolerance(float tolerance);
    float getProjectionAngularTolerance() const;

protected:
    D6Joint() = default;
};

enum RevoluteJointFlags : uint16_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteDriveEnabled = 2,
    kRevoluteDriveFreeSpin = 4,
};

// Rotation about the frames' x axis, with a limit and a velocity drive (of
// actor 0 relative to actor 1).
class RevoluteJoint : public Joint
{
public:
    void setLimit(const JointAngularLimitPair& limit);
    JointAngularLimitPair getLimit() const;
    void setDriveVelocity(float velocity);
    float getDriveVelocity() const;
    void setDriveForceLimit(float limit);
    float getDriveForceLimit() const;
    void setRevoluteJointFlag(uint16_t flag, bool value);
    uint16_t getRevoluteJointFlags() const;

protected:
    RevoluteJoint() = default;
};

class FixedJoint : public Joint
{
protected:
    FixedJoint() = default;
};

enum DistanceJointFlags : uint16_t
{
    kDistanceMaxEnabled = 2,
    kDistanceMinEnabled = 4,
    kDistanceSpringEnabled = 8,
};

// Keeps the distance between the frames' origins within a minimum and a
// maximum; with the spring flag the bounds pull with a stiffness and damping.
class DistanceJoint : public Joint
{
public:
    void setMinDistance(float distance);
    float getMinDistance() const;
    void setMaxDistance(float distance);
    float getMaxDistance() const;
    void setStiffness(float stiffness);
    float getStiffness() const;
    void setDamping(float damping);
    float getDamping() const;
    void setDistanceJointFlags(uint16_t flags);
    uint16_t getDistanceJointFlags() const;
    // The current distance between the frames' origins.
    float getDistance() const;

protected:
    DistanceJoint() = default;
};

// Null (with an error) without an actor or with the same actor twice.
D6Joint* D6JointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0,
                       RigidActor* actor1, const Transform& frame1);
RevoluteJoint* RevoluteJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0,
                                   RigidActor* actor1, const Transform& frame1);
FixedJoint* FixedJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0,
                             RigidActor* actor1, const Transform& frame1);
DistanceJoint* DistanceJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0,
                                   RigidActor* actor1, const Transform& frame1);

class Physics
{
public:
    // After every scene, actor, shape and material was released.
    void release();
    Foundation& getFoundation() const;
    const TolerancesScale& getTolerancesScale() const;

    // Null (with an error) when the description lacks a dispatcher or a filter.
    Scene* createScene(const SceneDesc& desc);
    // Null once kMaxMaterials exist.
    Material* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    uint32_t getNbMaterials() const;
    // Materials in creation order from startIndex (index 0: the first made
    // that still exists).
    uint32_t getMaterials(Material** buffer, uint32_t size, uint32_t startIndex = 0) const;
    // Null for a degenerate geometry.
    Shape* createShape(const Geometry& geometry, Material& material,
                       uint8_t flags = kShapeSimulation | kShapeSceneQuery | kShapeVisualization);
    // Null (with an error) for bytes that are not a cooked mesh of the kind.
    TriangleMesh* createTriangleMesh(InputStream& stream);
    ConvexMesh* createConvexMesh(InputStream& stream);
    // Null (with an error) for fewer than 2 rows or columns.
    HeightField* createHeightField(const HeightFieldDesc& desc);
    RigidStatic* createRigidStatic(const Transform& pose);
    RigidDynamic* createRigidDynamic(const Transform& pose);

protected:
    Physics() = default;
    ~Physics() = default;
};
}  // namespace physics3d
