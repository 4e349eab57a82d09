// Shapes and the static and dynamic actors that carry them.

#include <algorithm>
#include <cmath>

#include "Kits/Physics3DKit/KitInternal.h"

namespace physics3d
{
namespace
{
// Last serial handed out. Static and dynamic actors draw from this one sequence, and it is
// incremented before use, so the first actor created gets 1.
uint64_t s_ActorSerial = 0;

// Keeps the public static actor and its core in one allocation. m_Core points at the core inside
// the same object, so the object must stay at its address; CoreOf and the body's user pointer rely
// on that.
struct StaticData final : RigidStatic
{
    ActorCore core;
    explicit StaticData() { m_Core = &core; }
};

// The dynamic counterpart of StaticData. Actor::release picks between the two by the core's
// concreteType, so the type must match the one the actor was created with.
struct DynamicData final : RigidDynamic
{
    ActorCore core;
    explicit DynamicData() { m_Core = &core; }
};

// A rotation read from a transform is a unit quaternion, so x, y and z all zero leave w at 1 or
// -1, which both mean no rotation. The test is exact: a pose that is off by a rounding error
// counts as not identity and merely costs a compound in RebuildCollision.
bool IsIdentity(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return t.getOrigin().isZero() && q.x() == 0 && q.y() == 0 && q.z() == 0;
}

bool IsIdentity(const Transform& t)
{
    return t.p.x == 0 && t.p.y == 0 && t.p.z == 0 && t.q.x == 0 && t.q.y == 0 && t.q.z == 0;
}

// The scene a change to the shape must lock. It is null for an unattached shape and for a shape
// whose actor is in no scene, and SceneChange then does nothing.
SceneData* SceneOf(const Shape& shape)
{
    const ShapeData& data = static_cast<const ShapeData&>(shape);
    return data.actor != nullptr ? data.actor->scene : nullptr;
}

ShapeData& Data(Shape& shape)
{
    return static_cast<ShapeData&>(shape);
}

const ShapeData& Data(const Shape& shape)
{
    return static_cast<const ShapeData&>(shape);
}

// Builds the body without motion state or collision shape, so the start pose has to go in through
// m_startWorldTransform. The caller must run RebuildCollision before the body can enter a world. A
// mass of 0 makes it a static body for Bullet.
btRigidBody* MakeBody(float mass, const btVector3& inertia, const Transform& pose)
{
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, nullptr, inertia);
    info.m_startWorldTransform = ToBullet(pose);
    return KitNew<btRigidBody>(info);
}
}  // namespace

// Bullet's box keeps a margin inside its extents; a box thinner than twice the
// default margin gets a smaller one so that its extents stay exact. Convex
// meshes have no margin, so that their surface is their hull's.
btCollisionShape* ConstructShape(const Geometry& geometry, float inflation, void* storage)
{
    // Shapes are built by placement into a block of kShapeStorageSize bytes, so a shape type added
    // to the switch below belongs in this check as well.
    static_assert(sizeof(btBoxShape) <= kShapeStorageSize &&
                  sizeof(btSphereShape) <= kShapeStorageSize &&
                  sizeof(btCapsuleShapeX) <= kShapeStorageSize &&
                  sizeof(btConvexPointCloudShape) <= kShapeStorageSize &&
                  sizeof(btScaledBvhTriangleMeshShape) <= kShapeStorageSize &&
                  sizeof(btHeightfieldTerrainShape) <= kShapeStorageSize);
    switch (geometry.type)
    {
        case kGeometryBox:
        {
            const Vec3& h = geometry.halfExtents;
            // Written as a negated comparison so that a NaN extent is refused along with zero and
            // negative ones. The test is on the extents before inflation.
            if (!(h.x > 0 && h.y > 0 && h.z > 0))
                return nullptr;
            const btVector3 half = ToBullet(h) + btVector3(inflation, inflation, inflation);
            btBoxShape* box = new (storage) btBoxShape(half);
            const float thinnest = std::min({half.x(), half.y(), half.z()});
            // With Bullet's default margin of 0.04 the limit is 0.08: a half extent of 0.05 gets a
            // margin of 0.025, which leaves an inner box 0.025 thick on each side of the centre.
            // setMargin recomputes that inner box, so the outer size does not change.
            if (thinnest < 2.0f * CONVEX_DISTANCE_MARGIN)
                box->setMargin(thinnest * 0.5f);
            return box;
        }
        case kGeometrySphere:
            if (!(geometry.radius > 0))
                return nullptr;
            return new (storage) btSphereShape(geometry.radius + inflation);
        case kGeometryCapsule:
            // A half height of 0 is allowed and gives a capsule that is a plain sphere.
            if (!(geometry.radius > 0) || !(geometry.halfHeight >= 0))
                return nullptr;
            // Bullet measures a capsule's height between the centres of its two end spheres, hence
            // twice the half height without the radius. Inflation goes to the radius alone, which
            // moves the surface out equally in all directions.
            return new (storage)
                btCapsuleShapeX(geometry.radius + inflation, 2.0f * geometry.halfHeight);
        case kGeometryConvexMesh:
        {
            auto* mesh = static_cast<ConvexMeshData*>(geometry.convexMesh);
            const Vec3& k = geometry.meshScale;
            // Negative scales pass, since they mirror the mesh; a zero scale would flatten it and
            // is refused.
            if (mesh == nullptr || !(k.x != 0 && k.y != 0 && k.z != 0))
                return nullptr;
            // The cloud refers to the mesh's own points instead of copying them, so the mesh has
            // to outlive this shape. The last argument postpones the bounding box until the margin
            // is set, because the box includes the margin.
            auto* cloud = new (storage) btConvexPointCloudShape(
                mesh->points.begin(), int(mesh->points.size()), ToBullet(k), false);
            cloud->setMargin(0.0f);
            cloud->recalcLocalAabb();
            return cloud;
        }
        case kGeometryTriangleMesh:
        {
            auto* mesh = static_cast<TriangleMeshData*>(geometry.triangleMesh);
            const Vec3& k = geometry.meshScale;
            if (mesh == nullptr || !(k.x != 0 && k.y != 0 && k.z != 0))
                return nullptr;
            // This wraps the mesh's shared tree with a scale of its own, so several shapes can use
            // one cooked mesh at different sizes. The tree must outlive the wrapper.
            return new (storage) btScaledBvhTriangleMeshShape(mesh->bvh, ToBullet(k));
        }
        case kGeometryHeightField:
        {
            auto* field = static_cast<HeightFieldData*>(geometry.heightField);
            const Vec3& k = geometry.meshScale;
            if (field == nullptr || !(k.x > 0 && k.y != 0 && k.z > 0))
                return nullptr;
            // A negative height scale swaps the ends of the range: lowest -100 and highest 300 at
            // -0.5 give a = 50 and b = -150. Bullet needs them in order, hence the min and max
            // below.
            const float a = float(field->lowest) * k.y, b = float(field->highest) * k.y;
            auto* terrain = new (storage) btHeightfieldTerrainShape(
                int(field->rows), int(field->columns), field->heights.begin(), k.y, std::min(a, b),
                std::max(a, b), 1, field->diagonalFromFirst);
            // The height scale was already handed to the constructor, along with limits in scaled
            // units, so the up axis keeps 1 here. Putting k.y here too would scale the heights
            // twice.
            terrain->setLocalScaling(btVector3(k.x, 1, k.z));
            return terrain;
        }
        default:
            return nullptr;
    }
}

btCollisionShape* MakeCollisionShape(const Geometry& geometry)
{
    // The block is allocated before the geometry is checked, so a refused geometry has to give it
    // back. On success the block belongs to the returned shape, and the callers free both with
    // KitDelete.
    void* storage = KitAllocate(kShapeStorageSize, "btCollisionShape");
    btCollisionShape* shape = ConstructShape(geometry, 0.0f, storage);
    if (shape == nullptr)
        KitFree(storage);
    return shape;
}

namespace
{
// The scene whose query lock this thread holds through the innermost SceneChange, and how many
// nested guards share that lock. Being per thread, they can be read without a lock.
thread_local SceneData* t_ChangingScene = nullptr;
thread_local int t_ChangeDepth = 0;
}  // namespace

// Takes the scene's query lock once per thread however deeply changes of that scene nest.
// attachShape, for example, locks at depth 1, the RebuildCollision it calls only raises the depth
// to 2, and the lock is released when attachShape's own guard ends. A null scene makes the guard
// do nothing.
SceneChange::SceneChange(SceneData* scene) : m_Scene(scene)
{
    if (scene == nullptr)
        return;
    if (t_ChangingScene == scene)
    {
        ++t_ChangeDepth;
        return;
    }
    scene->queryLock.lock();
    // A change of another scene inside this one saves the outer scene and depth in the guard, and
    // the destructor puts them back. This works only if guards end in the reverse order of their
    // creation, as local variables do.
    m_Previous = t_ChangingScene;
    m_PreviousDepth = t_ChangeDepth;
    t_ChangingScene = scene;
    t_ChangeDepth = 1;
}

SceneChange::~SceneChange()
{
    // The order of the tests matters: a guard without a scene must not lower the depth, which
    // belongs to an enclosing guard.
    if (m_Scene == nullptr || --t_ChangeDepth > 0)
        return;
    m_Scene->queryLock.unlock();
    t_ChangingScene = m_Previous;
    t_ChangeDepth = m_PreviousDepth;
}

Geometry Geometry::Box(const Vec3& halfExtents)
{
    Geometry geometry;
    geometry.type = kGeometryBox;
    geometry.halfExtents = halfExtents;
    return geometry;
}

Geometry Geometry::Sphere(float radius)
{
    Geometry geometry;
    geometry.type = kGeometrySphere;
    geometry.radius = radius;
    return geometry;
}

Geometry Geometry::Capsule(float radius, float halfHeight)
{
    Geometry geometry;
    geometry.type = kGeometryCapsule;
    geometry.radius = radius;
    geometry.halfHeight = halfHeight;
    return geometry;
}

ActorCore& CoreOf(const Actor& actor)
{
    return *actor.m_Core;
}

Shape* Physics::createShape(const Geometry& geometry, Material& material, uint8_t flags)
{
    // The collision shape is built first because it doubles as the check of the geometry. On
    // failure no mesh has been acquired and no shape allocated, so there is nothing to undo.
    btCollisionShape* collision = MakeCollisionShape(geometry);
    if (collision == nullptr)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "Shape geometry is not valid");
        return nullptr;
    }
    ShapeData* shape = KitNew<ShapeData>();
    shape->geometry = geometry;
    AcquireMeshes(geometry);
    shape->collision = collision;
    collision->setUserPointer(shape);
    shape->flags = flags;
    shape->material = static_cast<MaterialData*>(&material);
    return shape;
}

RigidStatic* Physics::createRigidStatic(const Transform& pose)
{
    StaticData* actor = KitNew<StaticData>();
    actor->core.owner = actor;
    actor->core.serial = ++s_ActorSerial;
    actor->core.concreteType = kConcreteRigidStatic;
    actor->core.body = MakeBody(0.0f, btVector3(0, 0, 0), pose);
    actor->core.body->setUserPointer(&actor->core);
    // With no shapes yet this installs an empty compound, so the body has a collision shape from
    // the start.
    actor->core.RebuildCollision();
    return actor;
}

RigidDynamic* Physics::createRigidDynamic(const Transform& pose)
{
    DynamicData* actor = KitNew<DynamicData>();
    ActorCore& core = actor->core;
    core.owner = actor;
    core.serial = ++s_ActorSerial;
    core.concreteType = kConcreteRigidDynamic;
    core.body = MakeBody(core.mass, core.inertia, pose);
    core.body->setUserPointer(&core);
    core.body->setDamping(0.0f, 0.05f);
    // Goes through the setter to turn the core's default threshold into the speeds Bullet
    // compares; until then the body would run with Bullet's own defaults.
    actor->setSleepThreshold(core.sleepThreshold);
    core.RebuildCollision();
    return actor;
}

// Gives the body a collision shape that matches the current shapes and mass frame; it must run
// after a change to the shape list, a local pose, a geometry or cmassLocal. One shape with no
// offset at all is used directly, while other cases go into a compound.
void ActorCore::RebuildCollision()
{
    SceneChange change(scene);
    btCollisionShape* shape = nullptr;
    btCompoundShape* previous = compound;
    compound = nullptr;
    // Bullet's body origin is the centre of mass, so the direct route needs the mass frame, the
    // shape's local pose and the geometry's frame all to be identity. A lone shape cannot carry an
    // offset of its own.
    if (shapes.size() == 1 && IsIdentity(cmassLocal) && IsIdentity(shapes[0]->localPose) &&
        IsIdentity(GeometryFrame(shapes[0]->geometry)))
        shape = shapes[0]->collision;
    else
    {
        compound = KitNew<btCompoundShape>(true, int(shapes.size()));
        const btTransform toMass = cmassLocal.inverse();
        // Children are placed relative to the centre of mass: with the mass frame at x = 1, a
        // shape at x = 3 becomes a child at x = 2. They are added in list order, which lets
        // ShapeOfContact use a child index as an index into shapes.
        for (ShapeData* child : shapes)
            compound->addChildShape(toMass * ToBullet(child->localPose) *
                                        GeometryFrame(child->geometry),
                                    child->collision);
        shape = compound;
    }
    // A body in the world is taken out while its shape changes, which drops its broadphase proxy
    // and the pairs made with the old shape. Adding it again creates a proxy with the new bounds.
    const bool inWorld = scene != nullptr && body->getBroadphaseHandle() != nullptr;
    if (inWorld)
        scene->world->removeRigidBody(body);
    body->setCollisionShape(shape);
    if (inWorld)
        scene->world->addRigidBody(body);
    // The old compound can go only now, since the body pointed to it until setCollisionShape.
    // Deleting it does not delete its children, which belong to their ShapeData.
    KitDelete(previous);
    RefreshStaticPoses();
}

// Static actors keep a ready world pose for each shape. It goes stale when the actor or a shape
// moves, so setGlobalPose and RebuildCollision both end up here.
void ActorCore::RefreshStaticPoses()
{
    if (IsDynamic())
        return;
    const btTransform actorPose = body->getWorldTransform() * cmassLocal.inverse();
    for (ShapeData* shape : shapes)
        shape->staticPose = ShapePose(actorPose, *shape);
}

// Hands the core's mass and inertia to Bullet. A kinematic body gets zeros, but the core keeps the
// real values, so leaving kinematic mode restores them. The world inertia depends on the body's
// orientation, so this has to follow a change of that orientation.
void ActorCore::ApplyMassProperties()
{
    if (!IsDynamic())
        return;
    const bool kinematic = (rigidFlags & kRigidBodyKinematic) != 0;
    body->setMassProps(kinematic ? 0.0f : mass, kinematic ? btVector3(0, 0, 0) : inertia);
    body->updateInertiaTensor();
}

// Maps the child index of a Bullet contact to a shape. Without a compound the single shape is the
// body's shape and the index means nothing, so it is ignored; an index out of range also falls
// back to the first shape.
ShapeData* ActorCore::ShapeOfContact(int childIndex) const
{
    if (shapes.empty())
        return nullptr;
    if (compound != nullptr && childIndex >= 0 && uint32_t(childIndex) < shapes.size())
        return shapes[uint32_t(childIndex)];
    return shapes[0];
}

void Actor::release()
{
    // The guard keeps its own pointer to the scene, so it can still unlock after the actor and its
    // core are deleted below.
    SceneChange change(CoreOf(*this).scene);
    ActorCore& core = CoreOf(*this);
    if (core.scene != nullptr)
        core.scene->removeActor(*this);
    // Bullet's constraints hold the body: each joint lets go of the actor.
    for (JointCore* joint : core.joints)
    {
        joint->Detach();
        // Only the slots that name this actor are cleared; the joint itself lives on and keeps its
        // other actor.
        for (ActorCore*& actor : joint->actors)
            if (actor == &core)
                actor = nullptr;
    }
    core.joints.clear();
    for (ShapeData* shape : core.shapes)
    {
        // Clearing the link first stops Shape::release from calling detachShape, which would
        // remove entries from the list this loop is walking and rebuild the collision for each
        // shape.
        shape->actor = nullptr;
        shape->release();
    }
    core.shapes.clear();
    KitDelete(core.compound);
    KitDelete(core.body);
    // The deletion goes through the concrete type, so that the core embedded in it is destroyed
    // too.
    if (core.concreteType == kConcreteRigidDynamic)
        KitDelete(static_cast<DynamicData*>(this));
    else
        KitDelete(static_cast<StaticData*>(this));
}

uint16_t Actor::getConcreteType() const
{
    return CoreOf(*this).concreteType;
}

Scene* Actor::getScene() const
{
    return CoreOf(*this).scene;
}

// A shape belongs to one actor at a time. Attaching hands it over: the actor's release also
// releases the shapes still attached. Mass and inertia stay as they were until they are set or
// setMassAndUpdateInertia is called.
void RigidActor::attachShape(Shape& shape)
{
    SceneChange change(CoreOf(*this).scene);
    ShapeData& data = Data(shape);
    if (data.actor != nullptr)
    {
        PHYSICS3D_REPORT(kInvalidOperation, "Shape is already attached to an actor");
        return;
    }
    ActorCore& core = CoreOf(*this);
    data.actor = &core;
    core.shapes.push_back(&data);
    ++core.shapeVersion;
    core.RebuildCollision();
}

void RigidActor::detachShape(Shape& shape)
{
    SceneChange change(CoreOf(*this).scene);
    ActorCore& core = CoreOf(*this);
    // The scene is told while the shape is still in the actor's list and linked to it; after the
    // removal that link is gone.
    if (core.scene != nullptr)
        core.scene->ForgetShape(core, &Data(shape));
    // A shape that is not in this actor's list leaves the actor unchanged. A detached shape is not
    // deleted and can be attached again.
    if (!core.shapes.remove(&Data(shape)))
        return;
    Data(shape).actor = nullptr;
    ++core.shapeVersion;
    core.RebuildCollision();
}

uint32_t RigidActor::getNbShapes() const
{
    return CoreOf(*this).shapes.size();
}

// Copies a window of the shape list and returns how many it wrote. With 5 shapes, a size of 2 and
// a start of 4 it writes one; a start past the end writes none.
uint32_t RigidActor::getShapes(Shape** buffer, uint32_t size, uint32_t startIndex) const
{
    const ActorCore& core = CoreOf(*this);
    uint32_t written = 0;
    for (uint32_t i = startIndex; i < core.shapes.size() && written < size; ++i)
        buffer[written++] = core.shapes[i];
    return written;
}

Transform RigidActor::getGlobalPose() const
{
    const ActorCore& core = CoreOf(*this);
    // The body sits at the centre of mass, so the mass frame is taken off again: a body at x = 6
    // with its mass frame at x = 1 belongs to an actor at x = 5.
    return FromBullet(core.body->getWorldTransform() * core.cmassLocal.inverse());
}

void RigidActor::setGlobalPose(const Transform& pose, bool autowake)
{
    SceneChange change(CoreOf(*this).scene);
    ActorCore& core = CoreOf(*this);
    const btTransform massPose = ToBullet(pose) * core.cmassLocal;
    core.body->setWorldTransform(massPose);
    // Setting the interpolation pose as well makes this a jump: no motion is left between the two
    // poses from which Bullet could derive a velocity. The body's own velocities are kept.
    core.body->setInterpolationWorldTransform(massPose);
    core.RefreshStaticPoses();
    if (core.IsDynamic() && autowake)
        core.body->activate(true);
    // The broadphase still holds the box from the old place, so it is refreshed at once instead of
    // at the next step.
    if (core.scene != nullptr && core.body->getBroadphaseHandle() != nullptr)
        core.scene->world->updateSingleAabb(core.body);
}

void Shape::release()
{
    SceneChange change(SceneOf(*this));
    ShapeData& data = Data(*this);
    // Detaching rebuilds the actor's collision without this shape, so neither the body nor a
    // compound points to the collision shape deleted next. The mesh is released last because the
    // collision shape refers to its data.
    if (data.actor != nullptr)
        data.actor->owner->detachShape(*this);
    KitDelete(data.collision);
    ReleaseMeshes(data.geometry);
    KitDelete(&data);
}

const Geometry& Shape::getGeometry() const
{
    return Data(*this).geometry;
}

void Shape::setGeometry(const Geometry& geometry)
{
    SceneChange change(SceneOf(*this));
    // The new shape is built before the old one is touched, so a refused geometry leaves the shape
    // as it was.
    btCollisionShape* collision = MakeCollisionShape(geometry);
    if (collision == nullptr)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "Shape geometry is not valid");
        return;
    }
    ShapeData& data = Data(*this);
    btCollisionShape* previous = data.collision;
    const Geometry previousGeometry = data.geometry;
    // The new meshes are acquired before the old ones are released at the end, so a mesh used by
    // both geometries stays held throughout.
    AcquireMeshes(geometry);
    data.geometry = geometry;
    data.collision = collision;
    collision->setUserPointer(&data);
    // The rebuild moves the actor to the new collision shape; until it is done the body or its
    // compound still refers to the previous one, which is why that is deleted afterwards.
    if (data.actor != nullptr)
        data.actor->RebuildCollision();
    KitDelete(previous);
    ReleaseMeshes(previousGeometry);
}

void Shape::setLocalPose(const Transform& pose)
{
    SceneChange change(SceneOf(*this));
    ShapeData& data = Data(*this);
    data.localPose = pose;
    if (data.actor != nullptr)
        data.actor->RebuildCollision();
}

Transform Shape::getLocalPose() const
{
    return Data(*this).localPose;
}

void Shape::setSimulationFilterData(const FilterData& filter)
{
    SceneChange change(SceneOf(*this));
    Data(*this).simulationFilter = filter;
    // The version rises when shapes are attached or detached and when their simulation filter or
    // flags change. The query filter below leaves it alone.
    if (Data(*this).actor != nullptr)
        ++Data(*this).actor->shapeVersion;
}

FilterData Shape::getSimulationFilterData() const
{
    return Data(*this).simulationFilter;
}

void Shape::setQueryFilterData(const FilterData& filter)
{
    SceneChange change(SceneOf(*this));
    Data(*this).queryFilter = filter;
}

FilterData Shape::getQueryFilterData() const
{
    return Data(*this).queryFilter;
}

void Shape::setFlags(uint8_t flags)
{
    SceneChange change(SceneOf(*this));
    Data(*this).flags = flags;
    if (Data(*this).actor != nullptr)
        ++Data(*this).actor->shapeVersion;
}

uint8_t Shape::getFlags() const
{
    return Data(*this).flags;
}

void Shape::setMaterials(Material* const* materials, uint16_t count)
{
    // One material per shape is kept, the first; further entries are ignored. An empty list or a
    // null first entry leaves the current material in place.
    if (count > 0 && materials[0] != nullptr)
        Data(*this).material = static_cast<MaterialData*>(materials[0]);
}

Material* Shape::getMaterial() const
{
    return Data(*this).material;
}

void Shape::setContactOffset(float offset)
{
    Data(*this).contactOffset = offset;
}

float Shape::getContactOffset() const
{
    return Data(*this).contactOffset;
}

RigidActor* Shape::getActor() const
{
    const ShapeData& data = Data(*this);
    return data.actor != nullptr ? data.actor->owner : nullptr;
}

// Changes the mass alone; the inertia keeps its value. setMassAndUpdateInertia derives both from
// the shapes.
void RigidDynamic::setMass(float mass)
{
    ActorCore& core = CoreOf(*this);
    core.mass = mass;
    core.ApplyMassProperties();
}

float RigidDynamic::getMass() const
{
    return CoreOf(*this).mass;
}

void RigidDynamic::setMassSpaceInertiaTensor(const Vec3& inertia)
{
    ActorCore& core = CoreOf(*this);
    core.inertia = ToBullet(inertia);
    core.ApplyMassProperties();
}

Vec3 RigidDynamic::getMassSpaceInertiaTensor() const
{
    return FromBullet(CoreOf(*this).inertia);
}

void RigidDynamic::setCMassLocalPose(const Transform& pose)
{
    ActorCore& core = CoreOf(*this);
    // The actor's pose must be read with the old mass frame before that is replaced, or the actor
    // would move. For an actor at x = 10 whose mass frame goes from 0 to x = 1, the body moves to
    // 11 and getGlobalPose still returns 10.
    const btTransform actorPose = core.body->getWorldTransform() * core.cmassLocal.inverse();
    core.cmassLocal = ToBullet(pose);
    core.body->setWorldTransform(actorPose * core.cmassLocal);
    core.body->setInterpolationWorldTransform(core.body->getWorldTransform());
    core.RebuildCollision();
}

Transform RigidDynamic::getCMassLocalPose() const
{
    return FromBullet(CoreOf(*this).cmassLocal);
}

void RigidDynamic::setLinearVelocity(const Vec3& velocity, bool autowake)
{
    btRigidBody* body = CoreOf(*this).body;
    body->setLinearVelocity(ToBullet(velocity));
    if (autowake)
        body->activate(true);
}

Vec3 RigidDynamic::getLinearVelocity() const
{
    return FromBullet(CoreOf(*this).body->getLinearVelocity());
}

void RigidDynamic::setAngularVelocity(const Vec3& velocity, bool autowake)
{
    btRigidBody* body = CoreOf(*this).body;
    body->setAngularVelocity(ToBullet(velocity));
    if (autowake)
        body->activate(true);
}

Vec3 RigidDynamic::getAngularVelocity() const
{
    return FromBullet(CoreOf(*this).body->getAngularVelocity());
}

void RigidDynamic::setLinearDamping(float damping)
{
    btRigidBody* body = CoreOf(*this).body;
    // Bullet sets both dampings in one call, so the other one is read back and passed along
    // unchanged.
    body->setDamping(damping, body->getAngularDamping());
}

float RigidDynamic::getLinearDamping() const
{
    return CoreOf(*this).body->getLinearDamping();
}

void RigidDynamic::setAngularDamping(float damping)
{
    btRigidBody* body = CoreOf(*this).body;
    body->setDamping(body->getLinearDamping(), damping);
}

float RigidDynamic::getAngularDamping() const
{
    return CoreOf(*this).body->getAngularDamping();
}

// Force and acceleration add up in the body until the next step, while impulse and velocity change
// alter the velocity at once. A kinematic body and an unknown mode return early, without waking
// the body.
void RigidDynamic::addForce(const Vec3& force, int mode, bool autowake)
{
    ActorCore& core = CoreOf(*this);
    if ((core.rigidFlags & kRigidBodyKinematic) != 0)
        return;
    btRigidBody* body = core.body;
    const btVector3 f = ToBullet(force);
    switch (mode)
    {
        case kForce:
            body->applyCentralForce(f);
            break;
        case kImpulse:
            body->applyCentralImpulse(f);
            break;
        case kVelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + f);
            break;
        case kAcceleration:
            // Multiplying by the mass cancels Bullet's division by it: at mass 2, a value of 3
            // becomes a force of 6 and accelerates the body by 3, where kForce would give 1.5.
            body->applyCentralForce(f * core.mass);
            break;
        default:
            return;
    }
    if (autowake)
        body->activate(true);
}

void RigidDynamic::addTorque(const Vec3& torque, int mode, bool autowake)
{
    ActorCore& core = CoreOf(*this);
    if ((core.rigidFlags & kRigidBodyKinematic) != 0)
        return;
    btRigidBody* body = core.body;
    const btVector3 t = ToBullet(torque);
    switch (mode)
    {
        case kForce:
            body->applyTorque(t);
            break;
        case kImpulse:
            body->applyTorqueImpulse(t);
            break;
        case kVelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t);
            break;
        case kAcceleration:
            // The inverse of the world inverse inertia is the inertia tensor, so this is the
            // torque that yields the given angular acceleration. About a principal axis with
            // moment 4, a value of 3 becomes a torque of 12.
            body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t);
            break;
        default:
            return;
    }
    if (autowake)
        body->activate(true);
}

void RigidDynamic::setRigidBodyFlags(uint8_t flags)
{
    ActorCore& core = CoreOf(*this);
    const bool wasKinematic = (core.rigidFlags & kRigidBodyKinematic) != 0;
    core.rigidFlags = flags;
    const bool kinematic = (flags & kRigidBodyKinematic) != 0;
    // Other flags need nothing from Bullet; only a switch into or out of kinematic mode goes on.
    if (wasKinematic == kinematic)
        return;
    btRigidBody* body = core.body;
    // When a body is added, Bullet sorts it by whether it is static or kinematic, which decides
    // its collision filter and whether it gets gravity. It therefore leaves the world first and
    // returns once its flags and mass are updated.
    const bool inWorld = core.scene != nullptr && body->getBroadphaseHandle() != nullptr;
    if (inWorld)
        core.scene->world->removeRigidBody(body);
    int collisionFlags = body->getCollisionFlags();
    if (kinematic)
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        collisionFlags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(collisionFlags);
    core.ApplyMassProperties();
    body->setActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (inWorld)
        core.scene->world->addRigidBody(body);
}

uint8_t RigidDynamic::getRigidBodyFlags() const
{
    return CoreOf(*this).rigidFlags;
}

void RigidDynamic::setKinematicTarget(const Transform& pose)
{
    ActorCore& core = CoreOf(*this);
    if ((core.rigidFlags & kRigidBodyKinematic) == 0)
    {
        PHYSICS3D_REPORT(kInvalidOperation, "setKinematicTarget needs a kinematic body");
        return;
    }
    // The interpolation pose is left behind on purpose, unlike in setGlobalPose: Bullet derives a
    // kinematic body's velocity from the difference between the two poses over the step, and that
    // velocity is what pushes the bodies it touches.
    core.body->setWorldTransform(ToBullet(pose) * core.cmassLocal);
}

void RigidDynamic::setSleepThreshold(float threshold)
{
    ActorCore& core = CoreOf(*this);
    core.sleepThreshold = threshold;
    // Bullet compares speeds: the speed whose kinetic energy per mass is the threshold.
    const float speed = std::sqrt(2.0f * std::max(threshold, 0.0f));
    core.body->setSleepingThresholds(speed, speed);
}

float RigidDynamic::getSleepThreshold() const
{
    return CoreOf(*this).sleepThreshold;
}

void RigidDynamic::setSolverIterationCounts(uint32_t positionIterations,
                                            uint32_t velocityIterations)
{
    ActorCore& core = CoreOf(*this);
    // Both counts are held within 1 to 255, so 0 becomes 1 and 300 becomes 255. The scene is only
    // marked here, not updated.
    core.positionIterations = std::clamp(positionIterations, 1u, 255u);
    core.velocityIterations = std::clamp(velocityIterations, 1u, 255u);
    if (core.scene != nullptr)
        core.scene->solverCountsDirty = true;
}

uint32_t RigidDynamic::getSolverPositionIterationCount() const
{
    return CoreOf(*this).positionIterations;
}

bool RigidDynamic::isSleeping() const
{
    // A body that is merely ready for sleep still counts as active for Bullet, so this turns true
    // only once it is really asleep or its simulation is disabled.
    return !CoreOf(*this).body->isActive();
}

void RigidDynamic::wakeUp()
{
    CoreOf(*this).body->activate(true);
}

void RigidDynamic::putToSleep()
{
    btRigidBody* body = CoreOf(*this).body;
    // The velocities are cleared so that a later wake-up does not resume the old motion.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}
}  // namespace physics3d

namespace physics3d
{
namespace
{
// Volumes are used as weights when setMassAndUpdateInertia divides a mass among shapes. Geometry
// without a solid volume, such as a triangle mesh, returns 0 and so gets no share.
float VolumeOf(const Geometry& geometry)
{
    constexpr float kPi = 3.14159265f;
    switch (geometry.type)
    {
        case kGeometryBox:
            return 8.0f * geometry.halfExtents.x * geometry.halfExtents.y * geometry.halfExtents.z;
        case kGeometrySphere:
            return 4.0f / 3.0f * kPi * geometry.radius * geometry.radius * geometry.radius;
        case kGeometryCapsule:
            // A cylinder plus the two end caps, which together make one sphere: radius 1 and half
            // height 1 give π × (2 + 4/3), about 10.47.
            return kPi * geometry.radius * geometry.radius *
                   (2.0f * geometry.halfHeight + 4.0f / 3.0f * geometry.radius);
        case kGeometryConvexMesh:
        {
            // The hull's box: an estimate, as Bullet's inertia of it is.
            LocalShape hull(geometry, 0.0f);
            if (hull.Get() == nullptr)
                return 0.0f;
            btVector3 low, high;
            hull.Get()->getAabb(btTransform::getIdentity(), low, high);
            const btVector3 size = high - low;
            return float(size.x() * size.y() * size.z());
        }
        default:
            return 0.0f;
    }
}
}  // namespace

// The principal moments of a solid of the geometry, about its own axes.
btVector3 PrincipalInertiaOf(const Geometry& geometry, float mass)
{
    switch (geometry.type)
    {
        case kGeometryBox:
        {
            const Vec3& h = geometry.halfExtents;
            // These are the squares of the full edge lengths. For mass 12 and half extents 1, 0.5
            // and 0.5 they are 4, 1 and 1, and the moments come out as 2, 5 and 5.
            const float x = 4 * h.x * h.x, y = 4 * h.y * h.y, z = 4 * h.z * h.z;
            return btVector3(mass / 12 * (y + z), mass / 12 * (x + z), mass / 12 * (x + y));
        }
        case kGeometrySphere:
        {
            // Two fifths of mass times radius squared: mass 5 and radius 2 give 8 about each axis.
            const float moment = 0.4f * mass * geometry.radius * geometry.radius;
            return btVector3(moment, moment, moment);
        }
        case kGeometryConvexMesh:
        {
            LocalShape hull(geometry, 0.0f);
            btVector3 inertia(0, 0, 0);
            if (hull.Get() != nullptr)
                hull.Get()->calculateLocalInertia(mass, inertia);
            return inertia;
        }
        case kGeometryTriangleMesh:
            return btVector3(0, 0, 0);  // never simulated as a dynamic solid
        default:
        {
            // A capsule along x: Bullet's own estimate of its moments.
            btCapsuleShapeX capsule(geometry.radius, 2 * geometry.halfHeight);
            btVector3 inertia;
            capsule.calculateLocalInertia(mass, inertia);
            return inertia;
        }
    }
}

// Sets the mass and derives the mass frame and inertia from the shapes that take part in the
// simulation, keeping the actor where it is. One such shape is solved directly; several are
// combined by Bullet with the mass shared out by volume.
bool RigidDynamic::setMassAndUpdateInertia(float mass)
{
    ActorCore& core = CoreOf(*this);
    ShapeData* only = nullptr;
    int simulationShapes = 0;
    for (ShapeData* shape : core.shapes)
        if (shape->IsSimulation())
        {
            only = shape;
            ++simulationShapes;
        }
    if (simulationShapes == 1)
    {
        // One symmetric solid: its frame is the principal frame.
        const btTransform actorPose = core.body->getWorldTransform() * core.cmassLocal.inverse();
        // The mass frame moves onto the shape, so the body is moved by the same amount as in
        // setCMassLocalPose.
        core.cmassLocal = ToBullet(only->localPose);
        core.body->setWorldTransform(actorPose * core.cmassLocal);
        core.body->setInterpolationWorldTransform(core.body->getWorldTransform());
        core.mass = mass;
        core.inertia = PrincipalInertiaOf(only->geometry, mass);
        core.RebuildCollision();
        core.ApplyMassProperties();
        return true;
    }
    // A temporary compound in the actor's frame, used for the calculation and never given to the
    // body; its children stay owned by their shapes.
    btCompoundShape compound(false, int(core.shapes.size()));
    KitArray<btScalar> masses;
    float volume = 0.0f;
    for (ShapeData* shape : core.shapes)
        if (shape->IsSimulation())
            volume += VolumeOf(shape->geometry);
    // Also covers an actor without simulation shapes. It returns before the core is changed, and
    // it keeps the division below away from zero.
    if (volume <= 0.0f)
        return false;
    for (ShapeData* shape : core.shapes)
        if (shape->IsSimulation())
        {
            compound.addChildShape(ToBullet(shape->localPose), shape->collision);
            // Each shape's share follows its volume: volumes of 6 and 2 split a mass of 4 into 3
            // and 1. The masses are pushed together with the children because Bullet pairs them by
            // index.
            masses.push_back(mass * VolumeOf(shape->geometry) / volume);
        }
    btTransform principal;
    btVector3 inertia;
    // Yields the common centre of mass with axes along which the inertia is diagonal, which is the
    // form Bullet's bodies store.
    compound.calculatePrincipalAxisTransform(masses.begin(), principal, inertia);
    const btTransform actorPose = core.body->getWorldTransform() * core.cmassLocal.inverse();
    core.cmassLocal = principal;
    core.body->setWorldTransform(actorPose * core.cmassLocal);
    core.body->setInterpolationWorldTransform(core.body->getWorldTransform());
    core.mass = mass;
    core.inertia = inertia;
    // The rebuild places the children in the new mass frame. The mass goes in afterwards, when the
    // body has its final orientation for the world inertia.
    core.RebuildCollision();
    core.ApplyMassProperties();
    return true;
}

void Actor::setDisableGravity(bool disable)
{
    ActorCore& core = CoreOf(*this);
    core.disableGravity = disable;
    btRigidBody* body = core.body;
    // The flag keeps the world from assigning its gravity when the body is added, but does not
    // clear gravity the body already has; that is done below. An actor without a scene gets its
    // gravity back when its body is added to a world.
    body->setFlags(disable ? body->getFlags() | BT_DISABLE_WORLD_GRAVITY
                           : body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (disable)
        body->setGravity(btVector3(0, 0, 0));
    else if (core.scene != nullptr)
        body->setGravity(core.scene->world->getGravity());
}

bool Actor::getDisableGravity() const
{
    return CoreOf(*this).disableGravity;
}

Transform Shape::getWorldPose() const
{
    const ShapeData& data = Data(*this);
    btTransform pose = ToBullet(data.localPose);
    // The mass frame is removed before the local pose is applied, since local poses are relative
    // to the actor and not to its centre of mass. An unattached shape returns its local pose
    // alone.
    if (data.actor != nullptr)
        pose = data.actor->body->getWorldTransform() * data.actor->cmassLocal.inverse() * pose;
    return FromBullet(pose);
}

void Shape::getWorldBounds(Vec3& minimum, Vec3& maximum) const
{
    const ShapeData& data = Data(*this);
    btTransform pose = ToBullet(data.localPose);
    if (data.actor != nullptr)
        pose = data.actor->body->getWorldTransform() * data.actor->cmassLocal.inverse() * pose;
    btVector3 low, high;
    // GeometryFrame is included here, as in RebuildCollision, so that the box surrounds the
    // collision shape where it is simulated. getWorldPose leaves it out and reports the shape's
    // own frame.
    data.collision->getAabb(pose * GeometryFrame(data.geometry), low, high);
    minimum = FromBullet(low);
    maximum = FromBullet(high);
}
}  // namespace physics3d
