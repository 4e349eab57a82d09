/*
 * Answers single raycasts by handing them to the physics manager, and casts whole batches of
 * particle segments itself. A batch first finds the shapes in one box around all its segments with
 * a single scene overlap, bins them into a grid, then casts each segment against the shapes of
 * nearby cells and keeps the nearest hit. The scene's read lock is held from before the overlap
 * until the batch returns, because the shape pointers are used throughout. Results name colliders
 * and bodies by instance ID, which GetHitGameObject later turns back into an object.
 */
#include "Runtime/Dynamics/PhysicsRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Intersection.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/RaycastSegments.h"
#include "Runtime/ObjectModel/GameObject.h"

namespace
{
// Added to the half sizes of segment and shape boxes, so that a segment along one axis, whose box
// is flat on the other two, still has some thickness in the overlap tests.
constexpr float kBoundsMargin = 1e-5f;
// Segments no longer than this are skipped, since their direction comes from a division by the
// length.
constexpr float kShortestSegment = 1e-6f;

// Triggers and shapes of no collider are never hit by a particle: the overlap
// leaves them out, so they take none of the batch's shape slots.
class ParticleCastFilter final : public physics3d::QueryFilterCallback
{
public:
    explicit ParticleCastFilter(int layerMask) : m_Cast(physics3d::kQueryBlock, layerMask, true) {}
    int preFilter(const physics3d::FilterData& queryData, const physics3d::Shape& shape,
                  const physics3d::RigidActor& actor) override
    {
        // Applies whatever the manager's trigger setting is. The null test also lets the batch use
        // each found shape's userData as a collider without checking it again.
        if (shape.userData == nullptr || (shape.getFlags() & physics3d::kShapeTrigger) != 0)
            return physics3d::kQueryNoHit;
        return m_Cast.preFilter(queryData, shape, actor);
    }
    int postFilter(const physics3d::FilterData& queryData, const physics3d::QueryHit& hit) override
    {
        return m_Cast.postFilter(queryData, hit);
    }

private:
    CastFilter m_Cast;
};

RaycastHit ToInterfaceHit(const RaycastHitRecord& record)
{
    RaycastHit hit;
    hit.point = record.point;
    hit.normal = record.normal;
    // An ID of 0 stands for a hit without a collider.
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
        // 150 rays go through as chunks of 64, 64 and 22, so the buffer on the stack stays small
        // whatever the batch size.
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
    // The destructor gives the lock back on each way out of the batch, the early return for no
    // shapes included. Copying is forbidden because a copy would unlock a second time.
    explicit ReadingScene(physics3d::Scene& scene) : m_Scene(scene) { m_Scene.lockRead(); }
    ReadingScene(const ReadingScene&) = delete;
    ReadingScene& operator=(const ReadingScene&) = delete;
    ~ReadingScene() { m_Scene.unlockRead(); }

private:
    physics3d::Scene& m_Scene;
};
// The batch's shapes binned into a grid of cells over the batch's box, so
// that each segment meets only the shapes of the cells its box spans (each
// once) instead of every shape. Cells are about as long on every axis, so a
// flat batch gets a flat grid.
class ShapeCells
{
public:
    // Must run before ForEachShapeNear. It works as a counting sort: count the entries of each
    // cell, sum the counts into start positions, then place each shape's index in all the cells
    // its box spans.
    void Build(const AABB* boxes, int count, const Vector3f& low, const Vector3f& high)
    {
        m_Low = low;
        const Vector3f extent = high - low;
        const float longest = std::max(extent.x, std::max(extent.y, extent.z));
        // Lowers the resolution until the grid fits. A cube starts at 16 * 16 * 16 = 4096 cells
        // and settles at 10 * 10 * 10 = 1000; a box of 10 by 5 by 0.1 keeps 16 * 8 * 1 = 128. At 1
        // per axis there is one cell, so the loop ends.
        for (int most = kMostPerAxis;; --most)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                const float share = longest > 0.0f ? extent[axis] / longest : 0.0f;
                // A flat axis still gets one cell, and its scale of 0 then puts all values in cell
                // 0 without dividing by zero.
                m_Cells[axis] = std::clamp(int(std::ceil(share * float(most))), 1, most);
                m_Scale[axis] = extent[axis] > 0.0f ? float(m_Cells[axis]) / extent[axis] : 0.0f;
            }
            if (m_Cells[0] * m_Cells[1] * m_Cells[2] <= kMostCells)
                break;
        }
        const int cells = m_Cells[0] * m_Cells[1] * m_Cells[2];
        // Counts are stored one place up so that the sums become starts: cells holding 2, 0 and 3
        // entries give 0, 2, 0, 3 and then 0, 2, 2, 5. The last sum is the total.
        int counts[kMostCells + 1] = {};
        for (int s = 0; s < count; ++s)
            ForCellsOf(boxes[s], [&](int cell) { ++counts[cell + 1]; });
        for (int cell = 0; cell < cells; ++cell)
            counts[cell + 1] += counts[cell];
        // Too many entries (huge shapes over many cells): one cell holds all.
        m_Whole = counts[cells] > kMaxEntries;
        m_Count = count;
        if (m_Whole)
            return;
        // The starts are saved before the next loop, which uses counts as write positions and
        // moves them on. The total is at most kMaxEntries (2048) here, so it fits 16 bits.
        for (int cell = 0; cell <= cells; ++cell)
            m_First[cell] = uint16_t(counts[cell]);
        for (int s = 0; s < count; ++s)
            ForCellsOf(boxes[s], [&](int cell) { m_Entries[counts[cell]++] = uint16_t(s); });
        // Segments are numbered from 0, so -1 means not yet met by any.
        for (int s = 0; s < count; ++s)
            m_SeenBy[s] = -1;
    }

    // Each shape in the cells the box spans, once for the segment.
    template <class Visit>
    void ForEachShapeNear(const AABB& box, int segment, Visit&& visit)
    {
        // Build returned before filling the cell tables in this case, so they must not be read.
        if (m_Whole)
        {
            for (int s = 0; s < m_Count; ++s)
                visit(s);
            return;
        }
        ForCellsOf(box,
                   [&](int cell)
                   {
                       for (int e = m_First[cell]; e < m_First[cell + 1]; ++e)
                       {
                           const int s = m_Entries[e];
                           // A shape spanning several cells turns up once in each. The mark works
                           // without a reset between segments as long as each call passes a new
                           // segment number, as the batch does with its ray index.
                           if (m_SeenBy[s] == segment)
                               continue;
                           m_SeenBy[s] = segment;
                           visit(s);
                       }
                   });
    }

private:
    static constexpr int kMostPerAxis = 16;
    static constexpr int kMostCells = 1024;
    static constexpr int kMaxEntries = 8 * kBatchRaycastShapeLimit;

    // Values outside the grid go to the edge cells, so a shape reaching past the batch's box is
    // still found. With low 0 and 10 cells over 20 units, 7 gives 3.5 and cell 3, while 25 gives
    // 12.5 and the last cell, 9. Clamping before the conversion keeps huge values from overflowing
    // int.
    int CellOf(float value, int axis) const
    {
        const float at = (value - m_Low[axis]) * m_Scale[axis];
        const int last = m_Cells[axis] - 1;
        return !(at > 0.0f) ? 0 : at >= float(last) ? last : int(at);
    }
    // Two boxes that overlap inside the grid share at least one cell, because both go through the
    // same rounding in CellOf. In a grid of 16 by 8 by 1, cell (3, 2, 0) has the index (3 * 8 + 2)
    // * 1 + 0 = 26.
    template <class Each>
    void ForCellsOf(const AABB& box, Each&& each) const
    {
        const Vector3f lo = box.GetMin(), hi = box.GetMax();
        const int x0 = CellOf(lo.x, 0), x1 = CellOf(hi.x, 0);
        const int y0 = CellOf(lo.y, 1), y1 = CellOf(hi.y, 1);
        const int z0 = CellOf(lo.z, 2), z1 = CellOf(hi.z, 2);
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z)
                    each((x * m_Cells[1] + y) * m_Cells[2] + z);
    }

    Vector3f m_Low;
    int m_Cells[3] = {1, 1, 1};
    float m_Scale[3] = {};
    bool m_Whole = false;
    int m_Count = 0;
    uint16_t m_First[kMostCells + 1] = {};
    uint16_t m_Entries[kMaxEntries];
    int m_SeenBy[kBatchRaycastShapeLimit];
};
}  // namespace

// Writes at most one hit per ray, packed at the front of hits in ray order, and returns their
// number. The caller must give room for rayCount hits and use rayIndex to match them, since rays
// that hit nothing leave no gap.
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
    // Each shape's geometry and pose, made ready once for the batch's many rays.
    physics3d::RayTarget targets[kBatchRaycastShapeLimit];
    ParticleCastFilter filter{int(layerMask)};
    physics3d::QueryFilterData data;
    data.flags = uint16_t(staticOnly ? physics3d::kQueryStatic | physics3d::kQueryPrefilter
                                     : physics3d::kQueryStatic | physics3d::kQueryDynamic |
                                           physics3d::kQueryPrefilter);
    // Two corners for each shape: the lowest at 2 * i, the highest at 2 * i + 1.
    physics3d::Vec3 foundBounds[2 * kBatchRaycastShapeLimit];
    const int shapeCount = int(scene->overlap(box, pose, shapes, targets, foundBounds,
                                              kBatchRaycastShapeLimit, data, &filter));
    if (shapeCount == 0)
        return 0;
    for (int i = 0; i < shapeCount; ++i)
    {
        const Vector3f lo = EngineVector(foundBounds[2 * i]);
        const Vector3f hi = EngineVector(foundBounds[2 * i + 1]);
        shapeBounds[i] = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f + margin);
    }
    ShapeCells cells;
    cells.Build(shapeBounds, shapeCount, low, high);

    int hitCount = 0;
    for (int r = 0; r < rayCount; ++r)
    {
        const Vector3f& start = rays[r].start;
        const Vector3f& end = rays[r].end;
        Vector3f direction = end - start;
        const float length = Magnitude(direction);
        if (length <= kShortestSegment)
            continue;
        direction /= length;
        const AABB rayBox((start + end) * 0.5f, Abs(end - start) * 0.5f + margin);
        const physics3d::Vec3 origin = KitVector(start);
        const physics3d::Vec3 unit = KitVector(direction);
        float nearest = std::numeric_limits<float>::infinity();
        RaycastParticleHit best{};
        int bestShape = -1;
        cells.ForEachShapeNear(
            rayBox, r,
            [&](int s)
            {
                // The cells are coarse, so this cheap box test spares the exact cast for shapes
                // that merely share a cell.
                if (!IntersectAABBAABB(rayBox, shapeBounds[s]))
                    return;
                const physics3d::Shape& shape = *shapes[s];
                physics3d::QueryHit hit;
                if (!physics3d::GeometryQuery::raycast(
                        origin, unit, targets[s], length,
                        physics3d::kHitPosition | physics3d::kHitNormal, hit))
                    return;
                const Vector3f point = EngineVector(hit.position);
                // Squared distances order hits just as plain ones do and need no root.
                const float distance = SqrMagnitude(point - start);
                // Of equally near hits the first shape found by the overlap
                // wins, whatever order the cells give.
                if (!(distance < nearest || (distance == nearest && s < bestShape)))
                    return;
                nearest = distance;
                bestShape = s;
                const Collider& collider = *static_cast<const Collider*>(shape.userData);
                const physics3d::RigidActor* actor = shape.getActor();
                const auto* body =
                    actor != nullptr ? static_cast<const Rigidbody*>(actor->userData) : nullptr;
                best.rayIndex = r;
                best.point = point;
                best.normal = EngineVector(hit.normal);
                best.colliderInstanceID = collider.GetInstanceID();
                // A collider whose actor carries no body is reported under its own ID here too.
                best.rigidBodyOrColliderInstanceID =
                    body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
            });
        // Still infinite means that no shape was hit.
        if (nearest != std::numeric_limits<float>::infinity())
            hits[hitCount++] = best;
    }
    return hitCount;
}

// On false, hit keeps what the caller had in it.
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
    // Hits are appended, so whatever the caller's array already holds stays. They are copied out
    // at once because the manager reuses its own array.
    for (const RaycastHitRecord& record :
         manager->RaycastAll(ray.origin, ray.direction, maxDistance, int(layerMask)))
        hits.push_back(ToInterfaceHit(record));
}

GameObject* PhysicsRaycast::GetHitGameObject(const RaycastHit& hit)
{
    Object* object = Object::IDToPointer(hit.colliderInstanceID);
    // The ID may no longer name a live object, or may name one of another class, so both are
    // checked before the cast.
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Collider)))
        return nullptr;
    const Collider& collider = *static_cast<Collider*>(object);
    // A collider that belongs to a body reports the body's object, which can be a different one
    // from the collider's own.
    if (Rigidbody* body = collider.GetRigidbody())
        return body->GetGameObjectPtr();
    return collider.GetGameObjectPtr();
}
