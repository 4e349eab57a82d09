// The 2D queries of the manager: rays, segments, points and 3D rays against
// the colliders, filtered by layer mask, depth range and the trigger setting.

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/DenseHashMap.h"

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
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr ||
            (layerMask & (1 << collider->GetGameObject().GetLayer())) == 0)
            return nullptr;
        const float z = DepthOf(*collider);
        return z >= minDepth && z <= maxDepth ? collider : nullptr;
    }
};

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
        if (collider == nullptr ||
            std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end())
            return true;
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), m_Point))
            m_Colliders.push_back(collider);
        return true;
    }

private:
    b2Vec2 m_Point;
    const QueryFilter2D& m_Filter;
    dynamic_array<Collider2D*>& m_Colliders;
};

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
            if (lengthSquared > kMinimumLengthSquared)
            {
                normal = m_Start - m_End;
                normal.Normalize();
            }
            for (Collider2D* collider : inside)
            {
                m_Listed.Insert({collider->GetInstanceID(), uint32_t(m_Hits.size())});
                m_Hits.push_back(Hit(m_Start, normal, 0.0f, 0.0f, collider));
            }
        }
        if (lengthSquared > kMinimumLengthSquared)
        {
            GetBox2DWorld()->RayCast(this, m_Start, m_End);
            std::stable_sort(m_Hits.begin(), m_Hits.end(),
                             [](const RaycastHit2D& a, const RaycastHit2D& b)
                             { return a.fraction < b.fraction; });
        }
        return int(m_Hits.size());
    }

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
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f)
        direction = Vector2f(direction.x / length, direction.y / length);
    const float reach = distance == INFINITY ? kInfiniteDistance : distance;
    b2Vec2 end(origin.x + direction.x * reach, origin.y + direction.y * reach);
    const b2Vec2 start(origin.x, origin.y);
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
        float t = 0.0f;
        if (!IntersectRayPlane(origin, d, plane, t))
            continue;
        const Vector2f p(origin.x + d.x * t, origin.y + d.y * t);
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

GameObject* Physics2DManager::GetHitReceiver(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = hit.collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}
