// Scene queries: ray casts and sweeps through the broadphase's tree, each
// candidate actor's shapes tested one by one with Bullet's single-shape tests,
// and box overlaps of the shapes' world bounds.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "Kits/Physics3DKit/KitInternal.h"

namespace physics3d
{
namespace
{
// Answers ray casts, sweeps and box overlaps against a scene, and ray casts against a single
// geometry. A scene ray or sweep takes the read lock, cuts its path to the scene's bounds and lets
// the broadphase feed actors to a PathQuery, which filters their shapes, finds a hit for each
// through Test, sorts it into block or touch in Report and settles the result in Finish. An
// overlap walks the broadphase's trees itself with a collector and its own stack. The read lock is
// counted per thread, so queries may nest inside a caller's lockRead.
constexpr float kLongRay = 1e5f;

const SceneData& QueriedScene(const Scene& scene)
{
    return static_cast<const SceneData&>(scene);
}

// The nearest hit of one Bullet ray test.
struct NearestRay final : btCollisionWorld::RayResultCallback
{
    btVector3 normal;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override
    {
        // The fraction starts at 1 in Bullet's base class and can only shrink, so a hit must be
        // strictly nearer to replace the last one; of two equal hits the first stays. Returning it
        // lets Bullet skip anything farther.
        if (result.m_hitFraction < m_closestHitFraction)
        {
            m_closestHitFraction = result.m_hitFraction;
            normal = result.m_hitNormalLocal;
            // Bullet passes no shape info for plain convex shapes, which leaves -1 to mean that no
            // triangle was hit.
            triangle =
                result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
            m_collisionObject = result.m_collisionObject;
        }
        return m_closestHitFraction;
    }
};

// The nearest hit of one Bullet sweep.
struct NearestSweep final : btCollisionWorld::ConvexResultCallback
{
    btVector3 normal;
    btVector3 point;
    int triangle = -1;
    bool found = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override
    {
        if (result.m_hitFraction < m_closestHitFraction)
        {
            m_closestHitFraction = result.m_hitFraction;
            normal = result.m_hitNormalLocal;
            point = result.m_hitPointLocal;
            triangle =
                result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
            // The flag, not the fraction, tells SweepQuery::Test that something was hit.
            found = true;
        }
        return m_closestHitFraction;
    }
};

btVector3 UnitOr(const btVector3& v, const btVector3& fallback)
{
    // A vector too short to have a direction gives the fallback instead of a division by nearly
    // zero. The hit tests pass the reversed ray direction as fallback.
    const btScalar length = v.length();
    return length > btScalar(1e-12) ? v / length : fallback;
}

// A box's ray hit with Bullet's exact ray-box test in the box's frame, much
// cheaper than its general convex cast; `inverse` is the pose's inverse.
bool RayAgainstBox(const btVector3& halfExtents, const btTransform& pose,
                   const btTransform& inverse, const btVector3& origin, const btVector3& direction,
                   float maxDistance, QueryHit& hit)
{
    // Goes in as the end of the segment and comes back as the fraction where the ray enters the
    // box. From inside the box it comes back as 0 with a zero normal, so the hit lies at distance
    // 0 and UnitOr turns the normal back along the ray.
    btScalar param = 1;
    btVector3 normal;
    if (!btRayAabb(inverse * origin, inverse * (origin + direction * maxDistance), -halfExtents,
                   halfExtents, param, normal))
        return false;
    // The fraction is of the whole segment: 0.25 on a path of 8 is a distance of 2. This holds
    // only for a direction of unit length.
    hit.distance = float(param) * maxDistance;
    hit.position = FromBullet(origin + direction * hit.distance);
    // Bullet's normal points into the box.
    hit.normal = FromBullet(UnitOr(pose.getBasis() * -normal, -direction));
    hit.faceIndex = 0xFFFFFFFFu;
    hit.u = hit.v = 0.0f;
    return true;
}

// A box geometry's ray hit (none when it is flat on an axis); `inverse` is the
// pose's inverse.
bool RayAgainstBoxGeometry(const Geometry& geometry, const btTransform& pose,
                           const btTransform& inverse, const btVector3& origin,
                           const btVector3& direction, float maxDistance, QueryHit& hit)
{
    const Vec3& h = geometry.halfExtents;
    return h.x > 0 && h.y > 0 && h.z > 0 &&
           RayAgainstBox(ToBullet(h), pose, inverse, origin, direction, maxDistance, hit);
}

// Whether a point lies inside a rounded or hull shape at pose (Bullet's ray
// test misses these from inside; boxes have their own exact test).
bool ContainsPoint(const btCollisionShape& shape, const btTransform& pose, const btVector3& point)
{
    switch (shape.getShapeType())
    {
        case SPHERE_SHAPE_PROXYTYPE:
        {
            const btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
            // Squared lengths spare a square root; a point exactly on the surface counts as
            // inside.
            return (point - pose.getOrigin()).length2() <= radius * radius;
        }
        case CAPSULE_SHAPE_PROXYTYPE:
        {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const btVector3 local = pose.invXform(point);
            const int axis = capsule.getUpAxis();
            const btScalar half = capsule.getHalfHeight();
            btVector3 onAxis(0, 0, 0);
            // Finds the nearest point on the capsule's inner segment, then compares the distance
            // to it with the radius. With the axis on y, half 1 and radius 0.5, the local point
            // (0.3, 1.3, 0) clamps to (0, 1, 0); the squared distance 0.18 is below 0.25, so it is
            // inside.
            onAxis[axis] = std::clamp(local[axis], -half, half);
            const btScalar radius = capsule.getRadius();
            return (local - onAxis).length2() <= radius * radius;
        }
        case CONVEX_POINT_CLOUD_SHAPE_PROXYTYPE:
        {
            btVector3 low, high;
            shape.getAabb(pose, low, high);
            // The bounds test is cheap and spares most distant points the iterative GJK solver
            // below.
            if (!TestPointAgainstAabb2(low, high, point))
                return false;
            btGjkEpaSolver2::sResults results;
            // The point is treated as a sphere of radius 0, and a negative distance means that it
            // lies within the hull.
            return btGjkEpaSolver2::SignedDistance(
                       point, 0, static_cast<const btConvexShape*>(&shape), pose, results) < 0;
        }
        // Meshes and the remaining shape types are left to the ordinary ray test, even when the
        // ray starts within their bounds.
        default:
            return false;
    }
}

// One shape's nearest ray hit within maxDistance (position, normal, distance,
// face); false on a miss. A ray from inside a solid shape hits it at distance
// 0, facing back along the ray. The object is the hit's owner for Bullet (a
// stand-in when null).
bool RayAgainst(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
                const btVector3& direction, float maxDistance, btCollisionObject* object,
                QueryHit& hit)
{
    // Boxes leave first, since their test copes with an origin inside the box. The half extents
    // are taken with the margin because Bullet stores them shrunk by it.
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return RayAgainstBox(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), pose,
                             pose.inverse(), origin, direction, maxDistance, hit);
    // Must come before the Bullet test, which would report a miss for such an origin.
    if (ContainsPoint(shape, pose, origin))
    {
        hit.distance = 0.0f;
        hit.position = FromBullet(origin);
        hit.normal = FromBullet(-direction);
        hit.faceIndex = 0xFFFFFFFFu;
        hit.u = hit.v = 0.0f;
        return true;
    }
    NearestRay nearest;
    const btTransform from(btMatrix3x3::getIdentity(), origin);
    const btTransform to(btMatrix3x3::getIdentity(), origin + direction * maxDistance);
    if (object != nullptr)
        btCollisionWorld::rayTestSingle(from, to, object, &shape, pose, nearest);
    else
    {
        // Lives just for this call. The pointer to it that the result keeps must not be used
        // afterwards; the code below reads only the fraction, normal and triangle.
        btCollisionObject standIn;
        btCollisionWorld::rayTestSingle(from, to, &standIn, &shape, pose, nearest);
    }
    // The callback accepts only fractions below 1, so 1 means that nothing was hit. A surface
    // exactly at the end of the path is therefore a miss.
    if (nearest.m_closestHitFraction >= btScalar(1))
        return false;
    hit.distance = nearest.m_closestHitFraction * maxDistance;
    hit.position = FromBullet(origin + direction * hit.distance);
    hit.normal = FromBullet(UnitOr(nearest.normal, -direction));
    hit.faceIndex = nearest.triangle >= 0 ? uint32_t(nearest.triangle) : 0xFFFFFFFFu;
    hit.u = hit.v = 0.0f;
    return true;
}

// The farthest any hit can lie from origin along a ray into the scene's bounds.
float ReachOf(const SceneData& scene, const btVector3& origin, float inflate)
{
    btVector3 low, high;
    scene.broadphase->getBroadphaseAabb(low, high);
    // Bounds that are not in order, NaN included, give a reach of 0, on which the callers skip the
    // walk.
    if (!(low.x() <= high.x()))
        return 0.0f;
    const btVector3 centre = (low + high) * 0.5f;
    // No point of a box is farther from the origin than its centre plus half its diagonal. With
    // the centre 10 away, half sizes (3, 4, 0) and no inflation the reach is 10 + 5 + 0 + 1 = 16;
    // the extra 1 keeps hits on the far side clear of the path's end.
    return (centre - origin).length() + ((high - low) * 0.5f).length() + inflate + 1.0f;
}

// The common walk of ray casts and sweeps: the broadphase gives the actors
// along the path, each of their query shapes is filtered and tested, and the
// hits go to the caller's callback as blocks or touches.
struct PathQuery : btBroadphaseRayCallback
{
    const SceneData& scene;
    HitCallback& hits;
    const QueryFilterData& filterData;
    QueryFilterCallback* filter;
    uint16_t hitFlags;
    btVector3 origin;
    btVector3 direction;
    float maxDistance;
    // A sweep's geometry box about its centre (zero for rays).
    btVector3 expandLow{0, 0, 0};
    btVector3 expandHigh{0, 0, 0};
    bool stopped = false;
    bool reported = false;

    // Prepares the fields that Bullet's tree walk reads from its base class and clears the
    // caller's block and touches, so that a callback object can be used for several queries.
    PathQuery(const SceneData& queried, HitCallback& callback, const QueryFilterData& data,
              QueryFilterCallback* filterCallback, uint16_t flags, const btVector3& from,
              const btVector3& unitDir, float distance)
        : scene(queried), hits(callback), filterData(data), filter(filterCallback), hitFlags(flags),
          origin(from), direction(unitDir), maxDistance(distance)
    {
        for (int i = 0; i < 3; ++i)
        {
            // A zero component gets a huge inverse instead of a division by zero. The signs tell
            // the box test which of the two bounds the path meets first on each axis.
            m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = maxDistance;
        hits.hasBlock = false;
        hits.nbTouches = 0;
    }

    // The shape's nearest hit along the path within `limit`; false on a miss.
    virtual bool Test(const ShapeData& shape, const btTransform& pose, btCollisionObject* object,
                      float limit, QueryHit& hit) = 0;

    // The nearest a new hit may be: the current block's distance, else the path's end.
    float Limit() const { return hits.hasBlock ? hits.block.distance : maxDistance; }

    bool process(const btBroadphaseProxy* proxy) override
    {
        // The broadphase need not heed a false return, so further actors are turned away here once
        // a touch callback has ended the query.
        if (stopped)
            return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Relies on every object in the broadphase carrying its ActorCore as user pointer.
        ActorCore& actor = *static_cast<ActorCore*>(object->getUserPointer());
        const uint16_t kind = actor.IsDynamic() ? kQueryDynamic : kQueryStatic;
        if ((filterData.flags & kind) == 0)
            return true;
        // The tree's walk does not follow the nearest block: an actor whose box
        // the path enters only beyond it is left out here.
        const btVector3 bounds[2] = {proxy->m_aabbMin - expandHigh, proxy->m_aabbMax - expandLow};
        btScalar entry;
        if (!btRayAabb2(origin, m_rayDirectionInverse, m_signs, bounds, entry, 0, Limit()))
            return true;
        // A static actor's shapes keep their poses; a dynamic one's move with each step.
        const bool moving = actor.IsDynamic();
        // Bullet's transform of a dynamic actor sits at its centre of mass; the inverse of
        // cmassLocal leads back to the actor's own frame, from which the shapes are placed. Static
        // actors use their shapes' stored poses, so the identity here goes unread.
        const btTransform actorPose =
            moving ? object->getWorldTransform() * actor.cmassLocal.inverse() : btTransform();
        for (ShapeData* shape : actor.shapes)
        {
            if ((shape->flags & kShapeSceneQuery) == 0)
                continue;
            // Without filter callbacks a shape blocks. The prefilter may choose another type
            // before the costly test, and the postfilter has the last word once the hit is known.
            int type = kQueryBlock;
            if (filter != nullptr && (filterData.flags & kQueryPrefilter) != 0)
                type = filter->preFilter(filterData.data, *shape, *actor.owner);
            if (type == kQueryNoHit)
                continue;
            QueryHit hit;
            const btTransform pose =
                moving ? ActorCore::ShapePose(actorPose, *shape) : shape->staticPose;
            // Limit is asked again for each shape, because a block found on the previous one has
            // already shortened the path.
            if (!Test(*shape, pose, object, Limit(), hit))
                continue;
            // Filled in before the postfilter runs, as it is handed the hit.
            hit.shape = shape;
            hit.actor = actor.owner;
            if (filter != nullptr && (filterData.flags & kQueryPostfilter) != 0)
                type = filter->postFilter(filterData.data, hit);
            if (type == kQueryNoHit)
                continue;
            Report(hit, type);
            if (stopped)
                return false;
        }
        return true;
    }

    void Report(const QueryHit& hit, int type)
    {
        // Set before the sorting below, so the query returns true even for a touch that is not
        // kept.
        reported = true;
        if (type == kQueryBlock || hits.maxNbTouches == 0)
        {
            if (type == kQueryTouch)
                return;  // nowhere to keep touches
            // Strictly nearer, so of two blocks at the same distance the first one found stays.
            if (!hits.hasBlock || hit.distance < hits.block.distance)
            {
                hits.block = hit;
                hits.hasBlock = true;
            }
            return;
        }
        // A full buffer is handed over during the walk, when a nearer block may still turn up;
        // touches given out here can thus lie behind the final block. With room for 2, five
        // touches arrive as 2, 2 and, from Finish, 1.
        if (hits.nbTouches == hits.maxNbTouches)
            Flush();
        // The flush may have ended the query, in which case this touch is dropped.
        if (!stopped)
            hits.touches[hits.nbTouches++] = hit;
    }

    void Flush()
    {
        // The counter is reset before the callback runs, which gets the number as an argument. A
        // false answer from it ends the whole query.
        const uint32_t count = hits.nbTouches;
        hits.nbTouches = 0;
        if (count > 0 && !hits.processTouches(hits.touches, count))
            stopped = true;
    }

    // Touches behind the block are dropped, the rest handed over; true when
    // anything was reported.
    bool Finish()
    {
        if (hits.hasBlock)
        {
            // Closes the gaps in place; kept never overtakes i, so no unread touch is overwritten.
            // With a block at 3, touches at 1, 4 and 2 become 1 and 2. One at exactly 3 would
            // stay.
            uint32_t kept = 0;
            for (uint32_t i = 0; i < hits.nbTouches; ++i)
                if (hits.touches[i].distance <= hits.block.distance)
                    hits.touches[kept++] = hits.touches[i];
            hits.nbTouches = kept;
        }
        if (!stopped && hits.nbTouches > 0)
            Flush();
        // Called even when nothing was hit or the query was stopped, so the caller can rely on it
        // as the last call of a walk.
        hits.finalizeQuery();
        return reported;
    }
};

struct RayQuery final : PathQuery
{
    using PathQuery::PathQuery;
    bool Test(const ShapeData& shape, const btTransform& pose, btCollisionObject* object,
              float limit, QueryHit& hit) override
    {
        if (!RayAgainst(*shape.collision, pose, origin, direction, limit, object, hit))
            return false;
        // RayAgainst has set u and v to 0, and they keep that value for hits without a triangle.
        if ((hitFlags & kHitUV) != 0)
            ComputeTriangleUV(shape.geometry, pose, hit);
        return true;
    }
};

struct SweepQuery final : PathQuery
{
    // Borrowed, and to be set together with the rotation before the walk starts; Scene::sweep does
    // so, and its local shape outlives the query.
    const btConvexShape* cast = nullptr;
    btQuaternion rotation;
    using PathQuery::PathQuery;
    bool Test(const ShapeData& shape, const btTransform& pose, btCollisionObject* object,
              float limit, QueryHit& hit) override
    {
        NearestSweep nearest;
        // Both ends share one rotation, so the geometry slides without turning.
        const btTransform from(rotation, origin);
        const btTransform to(rotation, origin + direction * limit);
        btCollisionWorld::objectQuerySingle(cast, from, to, object, shape.collision, pose, nearest,
                                            0);
        if (!nearest.found)
            return false;
        // The fraction refers to the limit used for this test, not to the full path: with a block
        // already at 6, a fraction of 0.5 means 3.
        hit.distance = nearest.m_closestHitFraction * limit;
        hit.position = FromBullet(nearest.point);
        hit.normal = FromBullet(UnitOr(nearest.normal, -direction));
        hit.faceIndex = nearest.triangle >= 0 ? uint32_t(nearest.triangle) : 0xFFFFFFFFu;
        return true;
    }
};

// The leaves of the broadphase's trees inside a box.
struct OverlapCollector final : btDbvt::ICollide
{
    const btVector3 low, high;
    const QueryFilterData& filterData;
    QueryFilterCallback* filter;
    Shape** shapes;
    uint32_t maxShapes;
    // Needs bounds as well, with room for two vectors per shape; Scene::overlap leaves it null
    // otherwise.
    RayTarget* targets = nullptr;  // with bounds, when asked for
    Vec3* bounds = nullptr;
    uint32_t count = 0;

    OverlapCollector(const btVector3& minimum, const btVector3& maximum,
                     const QueryFilterData& data, QueryFilterCallback* callback, Shape** out,
                     uint32_t capacity)
        : low(minimum), high(maximum), filterData(data), filter(callback), shapes(out),
          maxShapes(capacity)
    {
    }

    // A leaf in the box shows only that the actor's bounds overlap, so each of its shapes is
    // measured again. The result stays a test of box against box, not of the exact surfaces.
    void Process(const btDbvtNode* leaf) override
    {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        ActorCore& actor = *static_cast<ActorCore*>(object->getUserPointer());
        const uint16_t kind = actor.IsDynamic() ? kQueryDynamic : kQueryStatic;
        if ((filterData.flags & kind) == 0)
            return;
        const btTransform actorPose = object->getWorldTransform() * actor.cmassLocal.inverse();
        for (ShapeData* shape : actor.shapes)
        {
            // Checked ahead of every shape, which keeps the writes below within the caller's
            // arrays; a capacity of 0 writes nothing.
            if (count == maxShapes)
                return;
            if ((shape->flags & kShapeSceneQuery) == 0)
                continue;
            btVector3 shapeLow, shapeHigh;
            const btTransform shapePose = actorPose * ToBullet(shape->localPose);
            shape->collision->getAabb(shapePose * GeometryFrame(shape->geometry), shapeLow,
                                      shapeHigh);
            if (!TestAabbAgainstAabb2(low, high, shapeLow, shapeHigh))
                continue;
            // Only a no-hit answer matters here; touch and block both put the shape in the list.
            // The postfilter is not consulted, as there is no hit to show it.
            if (filter != nullptr && (filterData.flags & kQueryPrefilter) != 0 &&
                filter->preFilter(filterData.data, *shape, *actor.owner) == kQueryNoHit)
                continue;
            if (targets != nullptr)
            {
                // Gets the pose without the geometry frame, since GeometryQuery::raycast adds that
                // itself where it needs it.
                GeometryQuery::prepare(shape->geometry, FromBullet(shapePose), targets[count]);
                // Two entries per shape, lowest corner first: the shape at index 3 has its bounds
                // at 6 and 7.
                bounds[2 * count] = FromBullet(shapeLow);
                bounds[2 * count + 1] = FromBullet(shapeHigh);
            }
            // Counted up last, so that targets, bounds and shapes of one entry share the same
            // index.
            shapes[count++] = shape;
        }
    }
};

// The scene this thread reads (one at a time) and how often it took it.
thread_local const SceneData* t_ReadScene = nullptr;
thread_local int t_ReadDepth = 0;
}  // namespace

void LockSceneRead(const SceneData& scene)
{
    // A nested read only raises the depth. Asking for the shared lock again could block behind a
    // waiting writer, which in turn would wait for this thread's first hold.
    if (t_ReadScene == &scene)
    {
        ++t_ReadDepth;
        return;
    }
    scene.queryLock.lock_shared();
    // There is room for one scene per thread, so the thread must hold no other at this point;
    // SceneRead checks that before it calls.
    t_ReadScene = &scene;
    t_ReadDepth = 1;
}

void UnlockSceneRead(const SceneData& scene)
{
    // Unlocking a scene that this thread has not recorded does nothing.
    if (t_ReadScene != &scene)
        return;
    // Just the outermost unlock goes on to free the lock: after two locks, the first unlock leaves
    // a depth of 1.
    if (--t_ReadDepth > 0)
        return;
    t_ReadScene = nullptr;
    scene.queryLock.unlock_shared();
}

SceneRead::SceneRead(const SceneData& scene) : m_Scene(scene)
{
    if (std::this_thread::get_id() == scene.owner && !scene.simulating)
        return;  // its own thread: nothing changes it meanwhile
    if (t_ReadScene != nullptr && t_ReadScene != &scene)
        return;  // reading another scene: this one unguarded (never done)
    LockSceneRead(scene);
    // Remembered so that the destructor undoes exactly what was taken, and nothing after the early
    // returns above.
    m_Locked = true;
}

SceneRead::~SceneRead()
{
    if (m_Locked)
        UnlockSceneRead(m_Scene);
}

// Takes the lock on the owner's thread too, unlike SceneRead. Each call needs its unlockRead on
// the same thread, because the count is kept per thread.
void Scene::lockRead() const
{
    LockSceneRead(QueriedScene(*this));
}

void Scene::unlockRead() const
{
    UnlockSceneRead(QueriedScene(*this));
}

// A ray's barycentric coordinates on the triangle it hit, for mesh geometries.
void ComputeTriangleUV(const Geometry& geometry, const btTransform& pose, QueryHit& hit)
{
    btVector3 corners[3];
    // A face index that names no triangle of this geometry leaves u and v as they were.
    if (!TriangleOf(geometry, hit.faceIndex, corners))
        return;
    // The corners are in the shape's own frame, so the world position is brought there first.
    const btVector3 p = pose.invXform(ToBullet(hit.position));
    const btVector3 e1 = corners[1] - corners[0], e2 = corners[2] - corners[0];
    const btVector3 d = p - corners[0];
    // Solves p = corner0 + u * e1 + v * e2 by dotting both sides with e1 and e2. For corners
    // (0,0,0), (2,0,0), (0,2,0) and p = (1, 0.5, 0), d11 and d22 are 4, d12 is 0, d1 is 2 and d2
    // is 1; the denominator 16 gives u = 0.5 and v = 0.25.
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const btScalar d1 = d.dot(e1), d2 = d.dot(e2);
    const btScalar denominator = d11 * d22 - d12 * d12;
    // A triangle without area has no such coordinates, and dividing would blow up.
    if (std::fabs(denominator) < btScalar(1e-20))
        return;
    hit.u = float((d22 * d1 - d12 * d2) / denominator);
    hit.v = float((d11 * d2 - d12 * d1) / denominator);
}

bool Scene::raycast(const Vec3& origin, const Vec3& unitDir, float distance, HitCallback& hits,
                    uint16_t hitFlags, const QueryFilterData& filterData,
                    QueryFilterCallback* filter) const
{
    const SceneData& self = QueriedScene(*this);
    // Taken before the bounds are read and held until the return, so the caller's filter and hit
    // callbacks run under it.
    SceneRead reading(self);
    const btVector3 from = ToBullet(origin);
    const btVector3 direction = ToBullet(unitDir);
    // Cutting the path lets callers pass a huge distance without handing Bullet endpoints near the
    // float range. The direction must have unit length for the distances to be right.
    const float reach = std::min(distance, ReachOf(self, from, 0.0f));
    RayQuery query(self, hits, filterData, filter, hitFlags, from, direction, reach);
    // Without a path the walk is skipped, but Finish still runs and the callback gets its
    // finalizeQuery.
    if (reach > 0.0f)
        self.broadphase->rayTest(from, from + direction * reach, query);
    return query.Finish();
}

bool Scene::sweep(const Geometry& geometry, const Transform& pose, const Vec3& unitDir,
                  float distance, HitCallback& hits, uint16_t hitFlags,
                  const QueryFilterData& filterData, QueryFilterCallback* filter,
                  float inflation) const
{
    const SceneData& self = QueriedScene(*this);
    LocalShape local(geometry, inflation);
    const btCollisionShape* shape = local.Get();
    if (shape == nullptr || !shape->isConvex())
    {
        PHYSICS3D_REPORT(kInvalidParameter, "A sweep needs a convex geometry");
        // No PathQuery was built to clear the results, so it is done by hand; finalizeQuery is not
        // called on this way out.
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }
    SceneRead reading(self);
    const btTransform start = ToBullet(pose);
    btVector3 low, high;
    // Only the rotation is applied, which gives the box relative to the moving centre, as the
    // widening in process expects.
    shape->getAabb(btTransform(start.getRotation()), low, high);
    // The geometry can touch the scene's bounds while its centre is still outside, so its size is
    // added to the reach.
    const float inflate = std::max(low.length(), high.length());
    const btVector3 direction = ToBullet(unitDir);
    const float reach = std::min(distance, ReachOf(self, start.getOrigin(), inflate));
    SweepQuery query(self, hits, filterData, filter, hitFlags, start.getOrigin(), direction, reach);
    query.cast = static_cast<const btConvexShape*>(shape);
    query.rotation = start.getRotation();
    query.expandLow = low;
    query.expandHigh = high;
    if (reach > 0.0f)
        self.broadphase->rayTest(start.getOrigin(), start.getOrigin() + direction * reach, query,
                                 low, high);
    return query.Finish();
}

uint32_t Scene::overlap(const Geometry& geometry, const Transform& pose, Shape** shapes,
                        uint32_t maxShapes, const QueryFilterData& filterData,
                        QueryFilterCallback* filter) const
{
    return overlap(geometry, pose, shapes, nullptr, nullptr, maxShapes, filterData, filter);
}

uint32_t Scene::overlap(const Geometry& geometry, const Transform& pose, Shape** shapes,
                        RayTarget* targets, Vec3* bounds, uint32_t maxShapes,
                        const QueryFilterData& filterData, QueryFilterCallback* filter) const
{
    const SceneData& self = QueriedScene(*this);
    Vec3 low, high;
    GeometryQuery::getWorldBounds(geometry, pose, low, high);
    SceneRead reading(self);
    OverlapCollector collect(ToBullet(low), ToBullet(high), filterData, filter, shapes, maxShapes);
    // Both arrays are needed to record targets; with one of them null, just the shapes are
    // collected.
    collect.targets = bounds != nullptr ? targets : nullptr;
    collect.bounds = bounds;
    const btDbvtVolume volume = btDbvtVolume::FromMM(collect.low, collect.high);
    // The tree walk's own stack (the broadphase's is shared), on this stack
    // unless the tree is deeper than usual.
    const btDbvtNode* nodes[256];
    btNodeStack stack;
    stack.initializeFromBuffer(nodes, 0, 256);
    // Bullet's broadphase keeps moving and resting objects in separate trees, and the same stack
    // serves them one after the other. A full result skips the remaining tree.
    for (const btDbvt& tree : self.broadphase->m_sets)
        if (collect.count < maxShapes)
            tree.collideTVNoStackAlloc(tree.m_root, volume, stack, collect);
    return collect.count;
}

void Scene::getWorldBounds(Vec3& minimum, Vec3& maximum) const
{
    const SceneData& self = QueriedScene(*this);
    SceneRead reading(self);
    btVector3 low, high;
    self.broadphase->getBroadphaseAabb(low, high);
    minimum = FromBullet(low);
    maximum = FromBullet(high);
}

bool GeometryQuery::raycast(const Vec3& origin, const Vec3& unitDir, const Geometry& geometry,
                            const Transform& pose, float maxDistance, uint16_t hitFlags,
                            QueryHit& hit)
{
    // The negated test turns away NaN along with zero and negative distances.
    if (!(maxDistance > 0.0f))
        return false;
    const btVector3 from = ToBullet(origin);
    if (geometry.type == kGeometryBox && maxDistance <= kLongRay)
    {
        // Without a Bullet shape: its extents are the geometry's.
        const btTransform world = ToBullet(pose);
        return RayAgainstBoxGeometry(geometry, world, world.inverse(), from, ToBullet(unitDir),
                                     maxDistance, hit);
    }
    LocalShape local(geometry, 0.0f);
    const btCollisionShape* shape = local.Get();
    if (shape == nullptr)
        return false;
    const btTransform world = ToBullet(pose) * GeometryFrame(geometry);
    // A long ray is cut at the far side of the geometry's bounds, beyond
    // which no hit lies, so that Bullet never meets an end near the float range.
    if (maxDistance > kLongRay)
    {
        btVector3 low, high;
        shape->getAabb(world, low, high);
        const float reach =
            ((low + high) * 0.5f - from).length() + ((high - low) * 0.5f).length() + 1;
        // With the bounds' centre 200000 away and half a diagonal of 1, even a distance of 1e30
        // comes down to 200002.
        maxDistance = std::min(maxDistance, reach);
    }
    if (!RayAgainst(*shape, world, from, ToBullet(unitDir), maxDistance, nullptr, hit))
        return false;
    if ((hitFlags & kHitUV) != 0)
        ComputeTriangleUV(geometry, world, hit);
    return true;
}

namespace
{
void StoreFrame(const btTransform& t, float* out)
{
    // Nine basis values row by row, then the origin: row 1, column 2 lands at index 5. LoadFrame
    // reads the same order, so the two must change together.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[3 * row + column] = t.getBasis()[row][column];
    for (int i = 0; i < 3; ++i)
        out[9 + i] = t.getOrigin()[i];
}

btTransform LoadFrame(const float* in)
{
    return btTransform(btMatrix3x3(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8]),
                       btVector3(in[9], in[10], in[11]));
}
}  // namespace

void GeometryQuery::prepare(const Geometry& geometry, const Transform& pose, RayTarget& target)
{
    // Keeps the address, not a copy: the geometry must outlive the target, and the target must be
    // prepared again after the pose changes.
    target.geometry = &geometry;
    target.pose = pose;
    const btTransform world = ToBullet(pose);
    StoreFrame(world, target.frame);
    StoreFrame(world.inverse(), target.inverse);
}

bool GeometryQuery::raycast(const Vec3& origin, const Vec3& unitDir, const RayTarget& target,
                            float maxDistance, uint16_t hitFlags, QueryHit& hit)
{
    const Geometry& geometry = *target.geometry;
    // The stored frames serve boxes of ordinary ray length, sparing the inverse for each ray.
    // Other cases take the general way from the stored pose, which also rejects bad distances.
    if (geometry.type != kGeometryBox || !(maxDistance > 0.0f) || maxDistance > kLongRay)
        return raycast(origin, unitDir, geometry, target.pose, maxDistance, hitFlags, hit);
    return RayAgainstBoxGeometry(geometry, LoadFrame(target.frame), LoadFrame(target.inverse),
                                 ToBullet(origin), ToBullet(unitDir), maxDistance, hit);
}

void GeometryQuery::getWorldBounds(const Geometry& geometry, const Transform& pose, Vec3& minimum,
                                   Vec3& maximum)
{
    LocalShape local(geometry, 0.0f);
    const btCollisionShape* shape = local.Get();
    if (shape == nullptr)
    {
        // A geometry that yields no Bullet shape shrinks to a point at its pose, so the outputs
        // are set in either case.
        minimum = maximum = pose.p;
        return;
    }
    btVector3 low, high;
    shape->getAabb(ToBullet(pose) * GeometryFrame(geometry), low, high);
    minimum = FromBullet(low);
    maximum = FromBullet(high);
}
}  // namespace physics3d
