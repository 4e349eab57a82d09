#pragma once
// The kit's objects behind the public classes, and the Bullet objects they own.
// Only the kit's sources include this.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btConvexPointCloudShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <atomic>
#include <new>
#include <shared_mutex>
#include <thread>
#include <utility>

#include "Kits/Physics3DKit/Physics3D.h"

namespace physics3d
{
// The foundation's allocator and error callback (null before CreateFoundation).
AllocatorCallback* KitAllocator();
void KitReportError(int code, const char* message, const char* file, int line);
#define PHYSICS3D_REPORT(code, message)                                                            \
    ::physics3d::KitReportError((code), (message), __FILE__, __LINE__)

void* KitAllocate(size_t size, const char* typeName);
void KitFree(void* ptr);

template <class T, class... Args>
T* KitNew(Args&&... args)
{
    static_assert(alignof(T) <= 16, "kit blocks are 16-byte aligned");
    return new (KitAllocate(sizeof(T), "physics3d")) T(std::forward<Args>(args)...);
}

template <class T>
void KitDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    KitFree(object);
}

// A growable array in kit memory (no exceptions, trivially relocatable items).
template <class T>
class KitArray
{
public:
    KitArray() = default;
    KitArray(const KitArray&) = delete;
    KitArray& operator=(const KitArray&) = delete;
    ~KitArray() { KitFree(m_Data); }

    uint32_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](uint32_t i) { return m_Data[i]; }
    const T& operator[](uint32_t i) const { return m_Data[i]; }
    void clear() { m_Size = 0; }
    void pop_back() { --m_Size; }
    // Removes item i, keeping the order of the others.
    void erase_at(uint32_t i)
    {
        for (uint32_t j = i + 1; j < m_Size; ++j)
            m_Data[j - 1] = m_Data[j];
        --m_Size;
    }
    // Grows to n items, the new ones left as they are.
    void resize(uint32_t n)
    {
        while (m_Capacity < n)
            grow();
        m_Size = n;
    }
    void push_back(const T& value)
    {
        if (m_Size == m_Capacity)
            grow();
        m_Data[m_Size++] = value;
    }
    // Removes the last item equal to value, keeping the order of the others.
    bool remove(const T& value)
    {
        for (uint32_t i = m_Size; i-- > 0;)
            if (m_Data[i] == value)
            {
                for (uint32_t j = i + 1; j < m_Size; ++j)
                    m_Data[j - 1] = m_Data[j];
                --m_Size;
                return true;
            }
        return false;
    }

private:
    void grow()
    {
        uint32_t capacity = m_Capacity == 0 ? 8 : m_Capacity * 2;
        T* data = static_cast<T*>(KitAllocate(sizeof(T) * capacity, "KitArray"));
        for (uint32_t i = 0; i < m_Size; ++i)
            data[i] = m_Data[i];
        KitFree(m_Data);
        m_Data = data;
        m_Capacity = capacity;
    }

    T* m_Data = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
};

inline btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(const Transform& t)
{
    return btTransform(ToBullet(t.q), ToBullet(t.p));
}
inline Vec3 FromBullet(const btVector3& v)
{
    return Vec3{v.x(), v.y(), v.z()};
}
inline Quat FromBullet(const btQuaternion& q)
{
    return Quat{q.x(), q.y(), q.z(), q.w()};
}
inline Transform FromBullet(const btTransform& t)
{
    return Transform{FromBullet(t.getRotation()), FromBullet(t.getOrigin())};
}

struct SceneData;
struct ActorCore;
struct PairRecord;
struct JointCore;

// A Bullet shape for a geometry, made in place (no allocation): the shapes'
// own, and the stand-ins of queries. Null for a degenerate geometry.
constexpr size_t kShapeStorageSize = 320;
// Makes the shape in storage (kShapeStorageSize bytes, 16-byte aligned).
btCollisionShape* ConstructShape(const Geometry& geometry, float inflation, void* storage);

class LocalShape
{
public:
    LocalShape(const Geometry& geometry, float inflation)
        : m_Shape(ConstructShape(geometry, inflation, m_Storage))
    {
    }
    LocalShape(const LocalShape&) = delete;
    LocalShape& operator=(const LocalShape&) = delete;
    ~LocalShape()
    {
        if (m_Shape != nullptr)
            m_Shape->~btCollisionShape();
    }
    btCollisionShape* Get() const { return m_Shape; }

private:
    alignas(16) unsigned char m_Storage[kShapeStorageSize];
    btCollisionShape* m_Shape = nullptr;
};
// The same in a block of kit memory, released with KitDelete.
btCollisionShape* MakeCollisionShape(const Geometry& geometry);

struct TriangleMeshData final : TriangleMesh
{
    KitArray<Vec3> vertices;
    KitArray<btScalar> scalars;  // the vertices as Bullet reads them
    KitArray<uint32_t> indices;
    KitArray<uint32_t> remap;
    btTriangleIndexVertexArray* meshInterface = nullptr;
    btBvhTriangleMeshShape* bvh = nullptr;
    std::atomic<uint32_t> references{1};
};

struct ConvexMeshData final : ConvexMesh
{
    KitArray<Vec3> vertices;
    KitArray<btVector3> points;
    std::atomic<uint32_t> references{1};
};

struct HeightFieldData final : HeightField
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    KitArray<int16_t> heights;  // column-major: Bullet reads x (the row) fastest
    int lowest = 0;
    int highest = 0;
    // Each cell's diagonal runs from (row, column) to (row + 1, column + 1)
    // (the first sample's tessellation bit; Bullet takes one for the field).
    bool diagonalFromFirst = false;
    std::atomic<uint32_t> references{1};
};

// Where a geometry's Bullet shape sits in the geometry's frame: identity,
// but for height fields, whose Bullet shape is centred on its bounds.
btTransform GeometryFrame(const Geometry& geometry);

// A shape's hold on the meshes of its geometry.
void AcquireMeshes(const Geometry& geometry);
void ReleaseMeshes(const Geometry& geometry);

// The three corners of a mesh geometry's triangle in its local frame (mesh
// scale applied); false for other geometries or a face out of range.
bool TriangleOf(const Geometry& geometry, uint32_t face, btVector3 corners[3]);
void ComputeTriangleUV(const Geometry& geometry, const btTransform& pose, QueryHit& hit);

// Holds a scene's query lock shared while a query reads it; nested reads on
// one thread (a query inside Scene::lockRead) lock once.
class SceneRead
{
public:
    explicit SceneRead(const SceneData& scene);
    SceneRead(const SceneRead&) = delete;
    SceneRead& operator=(const SceneRead&) = delete;
    ~SceneRead();

private:
    const SceneData& m_Scene;
    bool m_Locked = false;
};
void LockSceneRead(const SceneData& scene);
void UnlockSceneRead(const SceneData& scene);

// Holds a scene's query lock exclusively while the scene changes, so that an
// overlap running on another thread never reads a tree being rebuilt; nested
// changes on one thread lock once. Null: no scene, nothing to hold.
class SceneChange
{
public:
    explicit SceneChange(SceneData* scene);
    SceneChange(const SceneChange&) = delete;
    SceneChange& operator=(const SceneChange&) = delete;
    ~SceneChange();

private:
    SceneData* m_Scene = nullptr;
    SceneData* m_Previous = nullptr;
    int m_PreviousDepth = 0;
};

struct FoundationData final : Foundation
{
    AllocatorCallback* allocator = nullptr;
    ErrorCallback* errorCallback = nullptr;
};

struct CookingData final : Cooking
{
    CookingParams params;
};

struct PhysicsData;

struct MaterialData final : Material
{
    PhysicsData* physics = nullptr;
    float staticFriction = 0.0f;
    float dynamicFriction = 0.0f;
    float restitution = 0.0f;
    int frictionCombine = kCombineAverage;
    int restitutionCombine = kCombineAverage;
    uint16_t flags = 0;
};

struct PhysicsData final : Physics
{
    FoundationData* foundation = nullptr;
    TolerancesScale scale;
    KitArray<MaterialData*> materials;
    KitArray<JointCore*> joints;       // in creation order
    btRigidBody* worldBody = nullptr;  // what joints to the world hold instead of a body
};

struct ShapeData final : Shape
{
    Geometry geometry;
    btCollisionShape* collision = nullptr;
    Transform localPose;
    FilterData simulationFilter;
    FilterData queryFilter;
    uint8_t flags = 0;
    MaterialData* material = nullptr;
    float contactOffset = 0.02f;
    ActorCore* actor = nullptr;
    // The world pose of the shape's Bullet shape while its actor is static
    // (RefreshStaticPoses), so that queries need not work it out again.
    btTransform staticPose = btTransform::getIdentity();

    bool IsTrigger() const { return (flags & kShapeTrigger) != 0; }
    bool IsSimulation() const { return (flags & kShapeSimulation) != 0; }
};

// What static and dynamic actors share: a Bullet body whose frame is the
// actor's centre of mass. A single shape at the actor's frame is the body's
// collision shape itself; otherwise the shapes are children of a compound,
// offset by the centre of mass's pose.
struct ActorCore
{
    RigidActor* owner = nullptr;
    // Creation order: pairs order their actors by it, so that reports come in
    // the same order on every run (never by address).
    uint64_t serial = 0;
    uint16_t concreteType = 0;
    SceneData* scene = nullptr;
    btRigidBody* body = nullptr;
    btCompoundShape* compound = nullptr;  // null while the body uses one shape directly
    KitArray<ShapeData*> shapes;
    btTransform cmassLocal = btTransform::getIdentity();
    float mass = 1.0f;
    btVector3 inertia = btVector3(1, 1, 1);
    uint8_t rigidFlags = 0;
    bool disableGravity = false;
    float sleepThreshold = 0.005f;
    uint32_t positionIterations = 4;
    uint32_t velocityIterations = 1;
    // Raised whenever the shapes, their flags or their filter data change: the
    // actor's shape pairs are filtered again at their next visit.
    uint32_t shapeVersion = 0;
    KitArray<PairRecord*> pairs;  // the overlapping pairs it takes part in
    KitArray<JointCore*> joints;  // the joints that hold it

    bool IsDynamic() const { return concreteType == kConcreteRigidDynamic; }
    // The body's collision shape again after the shapes or the centre of mass changed.
    void RebuildCollision();
    // A static actor's shapes' world poses again after it or they moved.
    void RefreshStaticPoses();
    // The world pose of a shape's Bullet shape; `actorPose` is the actor's.
    static btTransform ShapePose(const btTransform& actorPose, const ShapeData& shape)
    {
        return actorPose * ToBullet(shape.localPose) * GeometryFrame(shape.geometry);
    }
    void ApplyMassProperties();
    // The shape that owns a contact's child index.
    ShapeData* ShapeOfContact(int childIndex) const;
};

ActorCore& CoreOf(const Actor& actor);

struct ConstraintData final : Constraint
{
    JointCore* joint = nullptr;
    float minResponseThreshold = 0.0f;
};

// A joint's settings, kept by the kit and applied to its Bullet constraint
// before every step; the constraint is made again when the actors change.
struct JointCore
{
    Joint* owner = nullptr;
    uint16_t concreteType = 0;
    PhysicsData* physics = nullptr;
    ActorCore* actors[2] = {nullptr, nullptr};
    Transform frames[2];
    float breakForce = 3.4028235e38f;
    float breakTorque = 3.4028235e38f;
    uint16_t flags = 0;  // ConstraintFlags
    ConstraintData constraint;
    // The six-axis joint's.
    int motions[6] = {kD6Locked, kD6Locked, kD6Locked, kD6Locked, kD6Locked, kD6Locked};
    JointLinearLimit linearLimit;
    JointAngularLimitPair twistLimit{0, 0, 0, 0, 0.05f, 1.5707964f, -1.5707964f};
    JointLimitCone swingLimit;
    D6JointDrive drives[6];
    Transform drivePose;
    Vec3 driveLinearVelocity;
    Vec3 driveAngularVelocity;
    float projectionLinearTolerance = 1e10f;
    float projectionAngularTolerance = 3.1415927f;
    // The revolute joint's.
    JointAngularLimitPair revoluteLimit{0, 0, 0, 0, 0.05f, 1.5707964f, -1.5707964f};
    float driveVelocity = 0.0f;
    float driveForceLimit = 3.4028235e38f;
    uint16_t revoluteFlags = 0;
    // The distance joint's.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    uint16_t distanceFlags = kDistanceMaxEnabled;

    btTypedConstraint* bullet = nullptr;
    SceneData* world = nullptr;   // the scene whose world holds the constraint
    bool worldCollision = false;  // the collision flag it was added with
    btJointFeedback feedback;
    Vec3 appliedForce;
    Vec3 appliedTorque;

    // The scene both actors are in (null: none, different ones, or broken).
    SceneData* WantedScene() const;
    // Out of its world and without a Bullet constraint.
    void Detach();
    void LeaveWorld();
    // Before a step of dt in the scene: made, in the world, configured.
    void PrepareStep(SceneData& scene, float dt);
    // After a step: the applied forces, and true when it broke.
    bool FinishStep();
};

JointCore& CoreOf(const Joint& joint);

// One shape pair of two overlapping actors: the filter's answer, asked once,
// and whether the shapes touch.
struct ShapePairState
{
    ShapeData* shapes[2] = {nullptr, nullptr};  // of the record's first and second actor
    uint16_t pairFlags = 0;
    bool kept = false;
    bool trigger = false;
    bool touching = false;
    bool wasTouching = false;
};

// The overlapping pair of two actors (the earlier made first): one state per
// shape pair, kept from the broadphase pair's creation until its end.
struct PairRecord
{
    ActorCore* actors[2] = {nullptr, nullptr};
    uint32_t versions[2] = {0, 0};
    uint32_t visited = 0;
    bool synced = false;
    bool anyTrigger = false;  // a kept trigger state: its points are touches only
    bool anyReport = false;   // a kept solid state that asks for touch reports
    KitArray<ShapePairState> states;

    ShapePairState* Find(const ShapeData* first, const ShapeData* second);
    bool AnyKept() const;
};

// A touching point of this step, by the shape pair it belongs to.
struct StepPoint
{
    ShapePairState* state;
    ContactPointData point;
};

// A report about a shape or actor that left while touching, made at the
// removal and delivered with the next results (its pointers are identities only).
struct RemovedReport
{
    bool trigger = false;
    TriggerPair triggerPair;
    ContactPairHeader header;
    ContactPair contactPair;
};

// The world the scene steps: materials and bounce threshold applied to every
// contact point before the solver reads them.
class KitWorld final : public btDiscreteDynamicsWorld
{
public:
    KitWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
             btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
    {
    }
    void solveConstraints(btContactSolverInfo& solverInfo) override;
};

struct SceneData final : Scene
{
    // The scene's step: one task, so Bullet never runs twice on one world.
    struct StepTask final : LightCpuTask
    {
        SceneData* scene = nullptr;
        void run() override;
        const char* getName() const override { return "physics3d.Step"; }
        void release() override;
    };

    PhysicsData* physics = nullptr;
    SceneDesc desc;
    TaskManager taskManager;
    SimulationEventCallback* eventCallback = nullptr;
    btDefaultCollisionConfiguration* configuration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    KitWorld* world = nullptr;
    KitArray<ActorCore*> actors;
    KitArray<PairRecord*> pairs;
    KitArray<StepPoint> points;
    KitArray<RemovedReport> removed;
    KitArray<Cloth*> cloths;
    KitArray<JointCore*> brokenJoints;  // broken in the last step, reported at its results
    uint32_t stepSerial = 0;
    StepTask stepTask;
    float elapsed = 0.0f;
    bool simulating = false;
    bool stepRan = false;
    bool solverCountsDirty = true;
    std::atomic<bool> stepDone{true};
    // Shared by queries, exclusive for changes (SceneChange).
    mutable std::shared_mutex queryLock;
    // The thread that made the scene, whose calls change it: its own queries
    // between simulations read without the lock (no change can run beside them).
    std::thread::id owner;

    void SetDispatcher(CpuDispatcher* cpuDispatcher) { taskManager.m_Dispatcher = cpuDispatcher; }
    void Step();
    void UpdateSolverIterations();

    // Shape pairs (KitPairs.cpp).
    PairRecord* PairOf(ActorCore& first, ActorCore& second, bool create);
    void SyncStates(PairRecord& record);
    void FilterState(PairRecord& record, ShapePairState& state);
    // The removal of a shape (null: every shape) of an actor while it may touch.
    void ForgetShape(ActorCore& actor, ShapeData* shape);
    void RefilterActor(ActorCore& actor);
    void CollectTouches();
    void DeliverReports();
    // The joints that broke in the step, to the event callback.
    void DeliverBrokenJoints();
};

// The scene's cloths through one step (KitCloth.cpp).
void StepCloths(SceneData& scene, float elapsed);

// The scene whose step runs now (steps never overlap: Bullet runs serially).
extern SceneData* g_SteppingScene;
void KitNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info);
bool KitChildPairCallback(const btCollisionShape* first, const btCollisionShape* second);
// The record of a manifold's two actors (null when not tracked); swapped when
// the manifold's first body is the record's second actor.
PairRecord* RecordOfManifold(SceneData& scene, const btPersistentManifold& manifold, bool* swapped);
ShapePairState* StateOfPoint(PairRecord& record, const btPersistentManifold& manifold,
                             const btManifoldPoint& point, bool swapped);

// Contacts slower than this (m/s, tangential) take static friction.
constexpr float kStaticFrictionSlipSpeed = 0.01f;
}  // namespace physics3d
