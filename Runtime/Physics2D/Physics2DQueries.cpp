// The 2D queries of the manager: rays, segments, points, 3D rays and swept
// circles against the colliders, filtered by layer mask, depth range and the trigger setting.

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Plane.h"
#include "Foundation/Utilities/DenseHashMap.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
constexpr float kLargestFloat = 3.4028235e38f;
constexpr float kInfiniteDistance = 100000.0f;
constexpr float kMinimumLengthSquared = 1.4210855e-14f;

float DepthOf(const Collider2D& collider)
{
    return collider.GetGameObject().GetTransform()->GetPosition().z;
}

// What every query asks of a fixture: its collider, the trigger setting, the
// layer mask and the depth range.
struct QueryFilter2D
{
    int layerMask;
    float minDepth, maxDepth;
    bool hitTriggers;

    QueryFilter2D(int mask, float minimum, float maximum) : layerMask(mask)
    {
        minDepth = minimum == -INFINITY ? -kLargestFloat : minimum;
        maxDepth = maximum == INFINITY ? kLargestFloat : maximum;
        // Accepts the ends in either order: 5 and -2 become the range -2 to 5, both ends included.
        if (!(minDepth < maxDepth))
            std::swap(minDepth, maxDepth);
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        hitTriggers = settings == nullptr || settings->GetRaycastsHitTriggers();
    }

    // The fixture's collider when it passes, else null.
    Collider2D* Admit(b2Fixture& fixture) const
    {
        if (fixture.IsSensor() && !hitTriggers)
            return nullptr;
        Collider2D* collider = Box2DAdapter::GetCollider(fixture);
        // Layer 8 tests bit 1 << 8 = 256, so a mask of 256 or 257 admits it and a mask of 255 does
        // not. The GameObject is tested first because the layer and DepthOf both need it.
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr ||
            (layerMask & (1 << collider->GetGameObject().GetLayer())) == 0)
            return nullptr;
        const float z = DepthOf(*collider);
        return z >= minDepth && z <= maxDepth ? collider : nullptr;
    }
};

// Collects the colliders that hold one point. Box2D calls ReportFixture for proxies whose enlarged
// bounding box meets the query box, so a report is only a candidate and the shape itself has to be
// tested. The filter and the result array are held by reference and must outlive the query.
class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const b2Vec2& point, const QueryFilter2D& filter,
                        dynamic_array<Collider2D*>& colliders)
        : m_Point(point), m_Filter(filter), m_Colliders(colliders)
    {
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = m_Filter.Admit(*fixture);
        // A collider can have several fixtures, hence the search for an earlier entry. Returning
        // true tells Box2D to go on with the next fixture.
        if (collider == nullptr ||
            std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end())
            return true;
        // Box2D's edge and chain shapes contain no point, so fixtures of those shapes add nothing
        // here.
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), m_Point))
            m_Colliders.push_back(collider);
        return true;
    }

private:
    b2Vec2 m_Point;
    const QueryFilter2D& m_Filter;
    dynamic_array<Collider2D*>& m_Colliders;
};

// Casts one segment and fills the caller's array with at most one hit per collider. m_Listed maps
// a collider's instance ID to its index in m_Hits. Those indices hold only until Run sorts the
// hits, so a query object is good for one Run.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const b2Vec2& start, const b2Vec2& end, const QueryFilter2D& filter,
                   dynamic_array<RaycastHit2D>& hits)
        : m_Start(start), m_End(end), m_Filter(filter), m_Hits(hits), m_Listed(0, kMemTempAlloc)
    {
        m_Listed.SetEmptyKey(0);  // no object has instance ID 0
    }

    // Start-inside hits first, then every collider along the segment once
    // (its nearest hit), sorted by fraction.
    int Run(bool forceStartInside)
    {
        const float lengthSquared = (m_End - m_Start).LengthSquared();
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (forceStartInside || (settings != nullptr && settings->GetRaycastsStartInColliders()))
        {
            dynamic_array<Collider2D*> inside(kMemTempAlloc);
            OverlapPointAt(m_Start, m_Filter, inside);
            b2Vec2 normal(0.0f, 0.0f);
            // A segment too short to normalise leaves the normal zero. Otherwise the normal of a
            // start-inside hit points back along the ray: a cast towards (1, 0) gives (-1, 0).
            if (lengthSquared > kMinimumLengthSquared)
            {
                normal = m_Start - m_End;
                normal.Normalize();
            }
            for (Collider2D* collider : inside)
            {
                // Inserted before the push, so the size is the index the hit is about to get. If
                // the ray then meets another fixture of this collider, ReportFixture finds this
                // entry, and its fraction of 0 wins.
                m_Listed.Insert({collider->GetInstanceID(), uint32_t(m_Hits.size())});
                m_Hits.push_back(Hit(m_Start, normal, 0.0f, 0.0f, collider));
            }
        }
        if (lengthSquared > kMinimumLengthSquared)
        {
            // Box2D needs a ray of some length, and the world must not be null here: the callers
            // test for it. The sort is stable, so start-inside hits, all at fraction 0, keep their
            // order by depth and stay ahead of a ray hit at fraction 0.
            GetBox2DWorld()->RayCast(this, m_Start, m_End);
            std::stable_sort(m_Hits.begin(), m_Hits.end(),
                             [](const RaycastHit2D& a, const RaycastHit2D& b)
                             { return a.fraction < b.fraction; });
        }
        return int(m_Hits.size());
    }

    // Box2D reports fixtures in the order of its tree, not by distance. The return value steers
    // the cast: -1 passes over the fixture, and 1 keeps the ray at full length, where returning
    // the fraction would cut off the hits farther away.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override
    {
        Collider2D* collider = m_Filter.Admit(*fixture);
        if (collider == nullptr)
            return -1.0f;
        const float distance = fraction > 0.0f ? (point - m_Start).Length() : 0.0f;
        const RaycastHit2D hit = Hit(point, normal, distance, fraction, collider);
        // Each collider once: where its hit is listed, by instance ID.
        const auto listed = m_Listed.Insert({collider->GetInstanceID(), uint32_t(m_Hits.size())});
        if (!listed.second)
        {
            // A collider met at fraction 0.6 and then at 0.3 through another fixture keeps its
            // place in the array but takes the nearer hit.
            RaycastHit2D& earlier = m_Hits[listed.first->second];
            if (earlier.fraction > fraction)
                earlier = hit;
            return 1.0f;
        }
        m_Hits.push_back(hit);
        return 1.0f;
    }

    static int OverlapPointAt(const b2Vec2& point, const QueryFilter2D& filter,
                              dynamic_array<Collider2D*>& colliders)
    {
        colliders.clear();
        b2World* world = GetBox2DWorld();
        if (world == nullptr)
            return 0;
        OverlapPointQuery2D query(point, filter, colliders);
        b2AABB box;
        box.lowerBound = box.upperBound = point;
        world->QueryAABB(&query, box);
        std::stable_sort(colliders.begin(), colliders.end(),
                         [](const Collider2D* a, const Collider2D* b)
                         { return DepthOf(*a) < DepthOf(*b); });
        return int(colliders.size());
    }

private:
    static RaycastHit2D Hit(const b2Vec2& point, const b2Vec2& normal, float distance,
                            float fraction, Collider2D* collider)
    {
        const Vector2f p(point.x, point.y);
        return RaycastHit2D{p, p, Vector2f(normal.x, normal.y), distance, fraction, collider};
    }

    b2Vec2 m_Start, m_End;
    const QueryFilter2D& m_Filter;
    dynamic_array<RaycastHit2D>& m_Hits;
    DenseHashMap<int32_t, uint32_t, DenseHashInt32> m_Listed;  // collider -> its hit
};

// The segment of a ray query: the direction normalised, an infinite distance
// made 100000, and (for the two ray calls) a segment whose length is not
// finite cut to 100000.
b2Vec2 EndOfRay(const Vector2f& origin, Vector2f& direction, float distance)
{
    // Normalises the caller's direction in place. Direction (3, 4) with distance 10 has length 5,
    // unit (0.6, 0.8) and its end at the origin plus (6, 8). A zero direction stays zero and the
    // end falls on the origin, which leaves only start-inside hits.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f)
        direction = Vector2f(direction.x / length, direction.y / length);
    const float reach = distance == INFINITY ? kInfiniteDistance : distance;
    b2Vec2 end(origin.x + direction.x * reach, origin.y + direction.y * reach);
    const b2Vec2 start(origin.x, origin.y);
    // A finite distance can still overflow when squared: 1e30 gives 1e60, beyond the range of a
    // float, so the length comes out infinite and the end is set again at 100000.
    if (!std::isfinite((end - start).Length()))
        end.Set(origin.x + direction.x * kInfiniteDistance,
                origin.y + direction.y * kInfiniteDistance);
    return end;
}
}  // namespace

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask,
                                 bool forceStartInside, dynamic_array<RaycastHit2D>& hits,
                                 float distance, float minDepth, float maxDepth)
{
    hits.clear();
    if (GetBox2DWorld() == nullptr)
        return 0;
    Vector2f unit = direction;
    const b2Vec2 end = EndOfRay(origin, unit, distance);
    const QueryFilter2D filter(layerMask, minDepth, maxDepth);
    Raycast2DQuery query(b2Vec2(origin.x, origin.y), end, filter, hits);
    const int count = query.Run(forceStartInside);
    // The fractions are parts of the 100000 units that were cast, so multiplying turns them into
    // distances: a hit 250 units away goes from 0.0025 to 250. The order does not change.
    if (distance == INFINITY)
        for (RaycastHit2D& hit : hits)
            hit.fraction *= kInfiniteDistance;
    return count;
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, int layerMask,
                              bool forceStartInside, RaycastHit2D* hits, int count, float distance,
                              float minDepth, float maxDepth)
{
    if (count <= 0)
        return 0;
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    // All hits are gathered before any is copied: Box2D reports them unsorted, so stopping at
    // count would return arbitrary hits in place of the nearest. The caller's buffer needs room
    // for count entries.
    RaycastAll(origin, direction, layerMask, forceStartInside, all, distance, minDepth, maxDepth);
    const int copied = std::min(count, int(all.size()));
    std::copy(all.begin(), all.begin() + copied, hits);
    return copied;
}

int Physics2DManager::RaycastBetween(const Vector2f& start, const Vector2f& end, int layerMask,
                                     bool forceStartInside, dynamic_array<RaycastHit2D>& hits,
                                     float minDepth, float maxDepth)
{
    hits.clear();
    if (GetBox2DWorld() == nullptr)
        return 0;
    const QueryFilter2D filter(layerMask, minDepth, maxDepth);
    Raycast2DQuery query(b2Vec2(start.x, start.y), b2Vec2(end.x, end.y), filter, hits);
    return query.Run(forceStartInside);
}

int Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask,
                                   dynamic_array<Collider2D*>& colliders, float minDepth,
                                   float maxDepth)
{
    const QueryFilter2D filter(layerMask, minDepth, maxDepth);
    return Raycast2DQuery::OverlapPointAt(b2Vec2(point.x, point.y), filter, colliders);
}

// Works in two stages. The ray is first flattened to a segment in the xy plane, which gives the
// colliders it could cross between its two end depths. Each of these is then tested at the point
// where the ray passes through the collider's own depth.
int Physics2DManager::RaycastRay3DAll(const Vector3f& origin, const Vector3f& direction,
                                      int layerMask, dynamic_array<RaycastHit2D>& hits,
                                      float distance)
{
    hits.clear();
    const float length = Magnitude(direction);
    const Vector3f d = length > 0.0f ? direction / length : direction;
    const float reach = distance == INFINITY ? kInfiniteDistance : distance;
    const float endZ = origin.z + d.z * reach;
    if (std::fabs(origin.z - endZ) <= 1e-6f)
        return 0;
    dynamic_array<RaycastHit2D> flat(kMemTempAlloc);
    // Starting inside is forced because the flattened start may already lie within a collider that
    // the ray reaches only at another depth. For a ray along z the segment shrinks to a point, and
    // these hits are the only ones.
    RaycastBetween(Vector2f(origin.x, origin.y),
                   Vector2f(origin.x + d.x * reach, origin.y + d.y * reach), layerMask, true, flat,
                   origin.z, endZ);
    const bool forward = origin.z < endZ;
    std::stable_sort(flat.begin(), flat.end(),
                     [forward](const RaycastHit2D& a, const RaycastHit2D& b)
                     {
                         const float za = DepthOf(*a.collider), zb = DepthOf(*b.collider);
                         return forward ? za < zb : za > zb;
                     });
    for (RaycastHit2D hit : flat)
    {
        const float z = DepthOf(*hit.collider);
        // The plane z = constant, facing the ray.
        const Plane plane = forward ? Plane{Vector3f(0, 0, 1), -z} : Plane{Vector3f(0, 0, -1), z};
        // With origin (0, 0, -10), direction (0, 0, 1) and a collider at z = 5, t is 15 and the
        // point to test is (0, 0). Since d has length 1, t is in world units.
        float t = 0.0f;
        if (!IntersectRayPlane(origin, d, plane, t))
            continue;
        const Vector2f p(origin.x + d.x * t, origin.y + d.y * t);
        // The flat segment may cross the collider's outline at some other depth than its own, so
        // the crossing point itself has to lie in the collider.
        if (!hit.collider->OverlapPoint(p))
            continue;
        hit.point = p;
        hit.distance = hit.fraction = distance == INFINITY ? t : t / distance;
        hits.push_back(hit);
    }
    return int(hits.size());
}

int Physics2DManager::RaycastRay3D(const Vector3f& origin, const Vector3f& direction, int layerMask,
                                   RaycastHit2D* hits, int count, float distance)
{
    if (count <= 0)
        return 0;
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    RaycastRay3DAll(origin, direction, layerMask, all, distance);
    const int copied = std::min(count, int(all.size()));
    std::copy(all.begin(), all.begin() + copied, hits);
    return copied;
}

bool Physics2DManager::RaycastRay3DFirst(const Vector3f& origin, const Vector3f& direction,
                                         int layerMask, RaycastHit2D& hit, float distance)
{
    return RaycastRay3D(origin, direction, layerMask, &hit, 1, distance) == 1;
}

// All depths pass, and starting inside is left to the settings. The argument list picks the longer
// overload, so this does not call itself.
void Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask,
                                  float distance, dynamic_array<RaycastHit2D>& hits)
{
    RaycastAll(origin, direction, layerMask, false, hits, distance, -INFINITY, INFINITY);
}

GameObject* Physics2DManager::GetHitColliderGameObject(const RaycastHit2D& hit)
{
    return hit.collider != nullptr ? hit.collider->GetGameObjectPtr() : nullptr;
}

// An attached body answers for its colliders; a collider without one answers for itself.
GameObject* Physics2DManager::GetHitReceiver(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = hit.collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

namespace
{
// One fixture near a swept circle's path, with when and where the circle meets it.
struct Cast2DCandidate
{
    b2Fixture* fixture;
    int child;  // -1 until a child is hit
    float fraction;
    float distance;
    b2Vec2 position;    // of the circle at the impact
    b2Transform frame;  // of the fixture's body during the query
};

// Sweeps a circle in three stages: the bounding box query collects the fixtures near the path,
// b2TimeOfImpact finds when the circle meets each, and ComputeHit turns the impact into a point
// and a normal. The candidates pile up in the object, so it is good for one Run.
class CircleCast2DQuery : public b2QueryCallback
{
public:
    CircleCast2DQuery(const b2Vec2& start, const b2Vec2& end, float radius,
                      const QueryFilter2D& filter)
        : m_Start(start), m_End(end), m_Filter(filter), m_Candidates(kMemTempAlloc)
    {
        m_Circle.m_radius = radius;
        m_Circle.m_p.SetZero();
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        // Box2D reports a chain once for each child whose box is met, so one fixture can be listed
        // several times; Run drops the repeats by collider. It also fills in the child and the
        // frame.
        if (m_Filter.Admit(*fixture) != nullptr)
            m_Candidates.push_back(Cast2DCandidate{fixture, -1, 0.0f, 0.0f, b2Vec2(0, 0), {}});
        return true;
    }

    // The colliders the circle meets along the path, each once with its
    // earliest hit, by fraction.
    int Run(dynamic_array<RaycastHit2D>& hits)
    {
        hits.clear();
        b2World* world = GetBox2DWorld();
        if (world == nullptr)
            return 0;
        const float r = m_Circle.m_radius;
        b2AABB swept;
        swept.lowerBound.Set(std::min(m_Start.x, m_End.x) - r, std::min(m_Start.y, m_End.y) - r);
        swept.upperBound.Set(std::max(m_Start.x, m_End.x) + r, std::max(m_Start.y, m_End.y) + r);
        world->QueryAABB(this, swept);

        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        const bool startInside = settings != nullptr && settings->GetRaycastsStartInColliders();
        b2TOIInput input;
        input.proxyA.Set(&m_Circle, 0);
        input.sweepA.localCenter.SetZero();
        input.sweepA.c0 = m_Start;
        input.sweepA.c = m_End;
        input.sweepA.a0 = input.sweepA.a = 0.0f;
        input.sweepA.alpha0 = 0.0f;
        size_t kept = 0;
        // The loop variable is a copy, and candidates that hit are written back to the front of
        // the same array. The kept count never passes the index being read, so no unread candidate
        // is overwritten.
        for (Cast2DCandidate candidate : m_Candidates)
        {
            const b2Body& body = *candidate.fixture->GetBody();
            candidate.frame = body.GetTransform();
            // Both ends of the body's sweep are its present pose, so it stands still while the
            // circle moves. A Box2D sweep follows the centre of mass, hence the local and world
            // centres in place of the body's position.
            input.sweepB.localCenter = body.GetLocalCenter();
            input.sweepB.c0 = input.sweepB.c = body.GetWorldCenter();
            input.sweepB.a0 = input.sweepB.a = body.GetAngle();
            input.sweepB.alpha0 = 0.0f;
            input.tMax = 1.0f;
            const b2Shape& shape = *candidate.fixture->GetShape();
            for (int i = 0; i < shape.GetChildCount(); ++i)
            {
                input.proxyB.Set(&shape, i);
                b2TOIOutput output;
                b2TimeOfImpact(&output, &input);
                // The overlapped state means that the circle already meets the child at the start
                // of the path. It counts only when the settings let casts start in colliders.
                const bool accepted = output.state == b2TOIOutput::e_touching ||
                                      (output.state == b2TOIOutput::e_overlapped && startInside);
                if (!accepted)
                    continue;
                const float t = output.t;
                candidate.position = (1.0f - t) * m_Start + t * m_End;
                candidate.distance = (candidate.position - m_Start).Length();
                candidate.fraction = t;
                candidate.child = i;
                // Later children are searched only up to the best time so far. After a hit at 0.6,
                // a child met at 0.8 comes back as separated, while one met at 0.4 replaces the
                // hit.
                input.tMax = t;
            }
            if (candidate.child >= 0)
                m_Candidates[kept++] = candidate;
        }
        m_Candidates.resize_uninitialized(kept);
        std::stable_sort(m_Candidates.begin(), m_Candidates.end(),
                         [](const Cast2DCandidate& a, const Cast2DCandidate& b)
                         { return a.fraction < b.fraction; });

        // The candidates go by fraction: a collider's first hit is its earliest.
        for (const Cast2DCandidate& candidate : m_Candidates)
        {
            const Collider2D* collider = Box2DAdapter::GetCollider(*candidate.fixture);
            if (std::any_of(hits.begin(), hits.end(),
                            [collider](const RaycastHit2D& hit)
                            { return hit.collider == collider; }))
                continue;
            RaycastHit2D hit{};
            // A candidate without a contact point adds nothing, so a later candidate of the same
            // collider may still supply the hit.
            if (ComputeHit(candidate, hit))
                hits.push_back(hit);
        }
        return int(hits.size());
    }

private:
    // The contact point and normal of the circle at its impact against the
    // candidate, through the manifold functions in the order Box2D's contacts
    // use (a circle against a circle: the cast circle first; a polygon or an
    // edge against a circle: the candidate first). False without a point.
    bool ComputeHit(const Cast2DCandidate& candidate, RaycastHit2D& hit) const
    {
        const b2Transform circleFrame(candidate.position, b2Rot(0.0f));
        const b2Shape& shape = *candidate.fixture->GetShape();
        b2Manifold manifold;
        manifold.pointCount = 0;
        bool castFirst = false;
        b2EdgeShape edge;
        switch (shape.GetType())
        {
            case b2Shape::e_circle:
                b2CollideCircles(&manifold, &m_Circle, circleFrame,
                                 static_cast<const b2CircleShape*>(&shape), candidate.frame);
                // Box2D's world normal points from the first shape to the second, so it has to be
                // flipped when the cast circle went first. For a circle stopped at (1, 0) by a
                // collider centred on (3, 0), (1, 0) becomes (-1, 0).
                castFirst = true;
                break;
            case b2Shape::e_polygon:
                b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&shape),
                                          candidate.frame, &m_Circle, circleFrame);
                break;
            case b2Shape::e_edge:
                b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(&shape),
                                       candidate.frame, &m_Circle, circleFrame);
                break;
            case b2Shape::e_chain:
                // A chain is collided one edge at a time, and the child index names the edge with
                // the earliest impact.
                static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, candidate.child);
                b2CollideEdgeAndCircle(&manifold, &edge, candidate.frame, &m_Circle, circleFrame);
                break;
            default:
                return false;
        }
        if (manifold.pointCount == 0)
            return false;
        // Initialize has to get the shapes in the order the manifold was made with, each frame
        // with its own radius, because a manifold is stored in the local frames of its two shapes.
        b2WorldManifold world;
        if (castFirst)
            world.Initialize(&manifold, circleFrame, m_Circle.m_radius, candidate.frame,
                             shape.m_radius);
        else
            world.Initialize(&manifold, candidate.frame, shape.m_radius, circleFrame,
                             m_Circle.m_radius);
        // From the hit collider towards the circle.
        const b2Vec2 normal = castFirst ? -world.normal : world.normal;
        hit.centroid = Vector2f(candidate.position.x, candidate.position.y);
        hit.point = Vector2f(world.points[0].x, world.points[0].y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = candidate.distance;
        hit.fraction = candidate.fraction;
        hit.collider = Box2DAdapter::GetCollider(*candidate.fixture);
        return true;
    }

    b2Vec2 m_Start, m_End;
    const QueryFilter2D& m_Filter;
    b2CircleShape m_Circle;
    dynamic_array<Cast2DCandidate> m_Candidates;
};
}  // namespace

int Physics2DManager::CircleCast(const Vector2f& origin, const Vector2f& direction, int layerMask,
                                 RaycastHit2D* hits, int count, float radius, float distance,
                                 float minDepth, float maxDepth)
{
    if (radius <= 0.0001f || count <= 0)
        return 0;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction leaves start and end equal, so the circle is tested where it stands.
    const Vector2f unit =
        length > 0.0f ? Vector2f(direction.x / length, direction.y / length) : direction;
    const float reach = distance == INFINITY ? kInfiniteDistance : distance;
    const b2Vec2 start(origin.x, origin.y);
    const b2Vec2 end(origin.x + unit.x * reach, origin.y + unit.y * reach);
    const QueryFilter2D filter(layerMask, minDepth, maxDepth);
    CircleCast2DQuery query(start, end, radius, filter);
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    query.Run(all);
    const int copied = std::min(count, int(all.size()));
    for (int i = 0; i < copied; ++i)
    {
        hits[i] = all[i];
        // Scaled as in RaycastAll: a circle stopped after 250 units, at fraction 0.0025, is
        // returned with 250.
        if (distance == INFINITY)
            hits[i].fraction *= kInfiniteDistance;
    }
    return copied;
}
