#include "Runtime/Dynamics/PhysicsRaycast.h"

#include <algorithm>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/RaycastSegments.h"

namespace
{
constexpr float kBoundsMargin = 1e-5f;
constexpr float kShortestSegment = 1e-6f;

RaycastHit ToInterfaceHit(const RaycastHitRecord& record)
{
    RaycastHit hit;
    hit.point = record.point;
    hit.normal = record.normal;
    hit.colliderInstanceID = record.collider != nullptr ? record.collider->GetInstanceID() : 0;
    return hit;
}

// The box around every ray, through the segment routine a chunk at a time.
MinMaxAABB BoundsOfRays(const RaycastParticleRay* rays, int rayCount)
{
    MinMaxAABB bounds;
    bounds.Init();
    RaycastSegment chunk[64];
    for (int first = 0; first < rayCount; first += 64)
    {
        const int count = std::min(64, rayCount - first);
        for (int i = 0; i < count; ++i)
            chunk[i] = RaycastSegment{0, rays[first + i].start, rays[first + i].end};
        const MinMaxAABB part = SegmentListBounds(chunk, size_t(count));
        bounds.Encapsulate(part.m_Min);
        bounds.Encapsulate(part.m_Max);
    }
    return bounds;
}

// Holds the kit scene's changes off while a batch reads what it found.
class ReadingScene
{
public:
    explicit ReadingScene(physics3d::Scene& scene) : m_Scene(scene) { m_Scene.lockRead(); }
    ReadingScene(const ReadingScene&) = delete;
    ReadingScene& operator=(const ReadingScene&) = delete;
    ~ReadingScene() { m_Scene.unlockRead(); }

private:
    physics3d::Scene& m_Scene;
};
}  // namespace

int PhysicsRaycast::BatchRaycastParticles(const RaycastParticleRay* rays, int rayCount,
                                          RaycastParticleHit* hits, uint32_t layerMask,
                                          bool staticOnly)
{
    physics3d::Scene* scene = GetPhysicsScene();
    if (scene == nullptr || rayCount <= 0)
        return 0;
    const MinMaxAABB bounds = BoundsOfRays(rays, rayCount);
    const Vector3f margin(kBoundsMargin, kBoundsMargin, kBoundsMargin);
    const Vector3f low = bounds.m_Min - margin, high = bounds.m_Max + margin;
    const physics3d::Geometry box = physics3d::Geometry::Box(KitVector((high - low) * 0.5f));
    physics3d::Transform pose;
    pose.p = KitVector((low + high) * 0.5f);

    // Everything found is read under the scene's read lock: particle jobs run
    // beside the main thread's changes to the scene.
    ReadingScene reading(*scene);
    physics3d::Shape* shapes[kBatchRaycastShapeLimit];
    AABB shapeBounds[kBatchRaycastShapeLimit];
    CastFilter filter(physics3d::kQueryBlock, int(layerMask), true);
    physics3d::QueryFilterData data;
    data.flags = uint16_t(staticOnly ? physics3d::kQueryStatic | physics3d::kQueryPrefilter
                                     : physics3d::kQueryStatic | physics3d::kQueryDynamic |
                                           physics3d::kQueryPrefilter);
    const int shapeCount =
        int(scene->overlap(box, pose, shapes, kBatchRaycastShapeLimit, data, &filter));
    if (shapeCount == 0)
        return 0;
    for (int i = 0; i < shapeCount; ++i)
    {
        physics3d::Vec3 minimum, maximum;
        shapes[i]->getWorldBounds(minimum, maximum);
        const Vector3f lo = EngineVector(minimum), hi = EngineVector(maximum);
        shapeBounds[i] = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f + margin);
    }

    int hitCount = 0;
    for (int r = 0; r < rayCount; ++r)
    {
        const RaycastSegment segment{0, rays[r].start, rays[r].end};
        if (!SegmentBoxOverlapsAny(segment, shapeBounds, shapeCount))
            continue;
        Vector3f direction = segment.end - segment.start;
        const float length = Magnitude(direction);
        if (length <= kShortestSegment)
            continue;
        direction /= length;
        const AABB rayBox((segment.start + segment.end) * 0.5f,
                          Abs(segment.end - segment.start) * 0.5f + margin);
        const physics3d::Vec3 origin = KitVector(segment.start);
        const physics3d::Vec3 unit = KitVector(direction);
        float nearest = std::numeric_limits<float>::infinity();
        RaycastParticleHit best{};
        for (int s = 0; s < shapeCount; ++s)
        {
            physics3d::Shape& shape = *shapes[s];
            if (shape.userData == nullptr || (shape.getFlags() & physics3d::kShapeTrigger) != 0)
                continue;
            if (!IntersectAABBAABB(rayBox, shapeBounds[s]))
                continue;
            physics3d::QueryHit hit;
            if (!physics3d::GeometryQuery::raycast(
                    origin, unit, shape.getGeometry(), shape.getWorldPose(), length,
                    physics3d::kHitPosition | physics3d::kHitNormal, hit))
                continue;
            const Vector3f point = EngineVector(hit.position);
            const float distance = SqrMagnitude(point - segment.start);
            if (distance >= nearest)
                continue;
            nearest = distance;
            const Collider& collider = *static_cast<const Collider*>(shape.userData);
            const physics3d::RigidActor* actor = shape.getActor();
            const auto* body =
                actor != nullptr ? static_cast<const Rigidbody*>(actor->userData) : nullptr;
            best.rayIndex = r;
            best.point = point;
            best.normal = EngineVector(hit.normal);
            best.colliderInstanceID = collider.GetInstanceID();
            best.rigidBodyOrColliderInstanceID =
                body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
        }
        if (nearest != std::numeric_limits<float>::infinity())
            hits[hitCount++] = best;
    }
    return hitCount;
}

bool PhysicsRaycast::Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                             RaycastHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    RaycastHitRecord record;
    if (manager == nullptr ||
        !manager->RaycastClosest(ray.origin, ray.direction, maxDistance, int(layerMask), record))
        return false;
    hit = ToInterfaceHit(record);
    return true;
}

void PhysicsRaycast::RaycastAll(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                                dynamic_array<RaycastHit>& hits)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    for (const RaycastHitRecord& record :
         manager->RaycastAll(ray.origin, ray.direction, maxDistance, int(layerMask)))
        hits.push_back(ToInterfaceHit(record));
}

GameObject* PhysicsRaycast::GetHitGameObject(const RaycastHit& hit)
{
    Object* object = Object::IDToPointer(hit.colliderInstanceID);
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Collider)))
        return nullptr;
    const Collider& collider = *static_cast<Collider*>(object);
    if (Rigidbody* body = collider.GetRigidbody())
        return body->GetGameObjectPtr();
    return collider.GetGameObjectPtr();
}
