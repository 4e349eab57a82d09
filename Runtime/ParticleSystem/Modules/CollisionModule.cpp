/*
 * Runs collision in two passes: the first fills one CollisionResult per particle, the second turns
 * each surface found into a bounce. Both work in simulation space, so planes and hits are
 * converted on the way in, rays and events on the way out. For the planes type PreparePlanes has
 * to run before Update, which reads only the m_Planes it leaves. The raycast budget and window
 * start live in the runtime state and carry over between calls, while the voxel cache stays in the
 * module.
 */
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

#include <algorithm>
#include <limits>

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
constexpr float kNoSurface = std::numeric_limits<float>::max();

// What the query found for one particle.
struct CollisionResult
{
    Vector3f normal;
    float distance;  // kNoSurface: none
    bool exact;      // a raycast of this step: no direction or range checks
    int colliderID;
    int secondID;
};

const CollisionResult kNone{Vector3f(0.0f, 0.0f, 0.0f), kNoSurface, false, -1, -1};

// A world-space point into simulation space and back.
Vector3f WorldToSimulation(const ParticleSystemRuntimeState& state, const Vector3f& point)
{
    return state.worldToLocal.MultiplyVector3(point - state.localToWorld.GetPosition());
}
}  // namespace

void CollisionModule::PreparePlanes(const ParticleSystemSettings& settings,
                                    const ParticleSystemRuntimeState& state)
{
    m_Planes.clear();
    for (const PPtr<Transform>& reference : planes)
    {
        Transform* transform = reference;
        // Empty slots are skipped, so m_Planes may hold fewer entries than there are slots.
        if (transform == nullptr)
            continue;
        Vector3f point = transform->GetPosition();
        Vector3f normal = transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
        if (settings.moveWithTransform)
        {
            point = WorldToSimulation(state, point);
            normal = state.worldToLocal.MultiplyVector3(normal);
        }
        // worldToLocal can scale the normal, so both parts are divided by its length to make plane
        // distances comparable with particleRadius. For an emitter at the origin with scale 2, a
        // world plane at y = 4 gives normal (0, 0.5, 0), point (0, 2, 0) and distance -1; dividing
        // by 0.5 yields (0, 1, 0) and -2, the plane y = 2.
        float distance = -Dot(normal, point);
        const float length = Magnitude(normal);
        if (length > 0.0f)
        {
            normal /= length;
            distance /= length;
        }
        m_Planes.push_back(Plane{normal, distance});
    }
}

void CollisionModule::Update(ParticleSystem& system, const ParticleSystemSettings& settings,
                             ParticleSystemRuntimeState& state, ParticleSystemParticles& p,
                             size_t first, float dt)
{
    size_t count = p.GetParticleCount();
    if (first >= count)
        return;
    p.SetCollisionMessagesWanted(collisionMessages);
    const bool local = settings.moveWithTransform;
    // Indexed by particle, not by offset from first, so that a result can move along with its
    // particle when a kill swaps slots.
    dynamic_array<CollisionResult> results(count, kMemTempJobAlloc);
    std::fill(results.begin(), results.end(), kNone);

    size_t raycast = 0, lookedUp = 0, touching = 0;
    size_t windowStart = first;
    IRaycast* raycaster = type == kCollisionTypeWorld ? GetIRaycast() : nullptr;
    if (type == kCollisionTypePlanes)
    {
        for (size_t i = first; i < count; ++i)
            for (const Plane& plane : m_Planes)
                if (Dot(plane.normal, p.position[i]) + plane.distance <= particleRadius)
                {
                    results[i] = CollisionResult{plane.normal, plane.distance, false, 0, 0};
                    ++touching;
                    break;
                }
    }
    else if (raycaster != nullptr)
    {
        const bool cacheMode = quality > 0;
        const size_t budget = size_t(std::max(state.raycastBudget, 0));
        const size_t start = size_t(std::max(state.raycastWindowStart, 0));
        size_t s = first, e = count;
        if (cacheMode)
        {
            // The window goes on where the last step's ended and returns to first once that
            // position is outside the live range. With a budget of 0 it is empty and all particles
            // rely on the cache.
            s = start < count && start >= first ? start : first;
            e = std::min(count, s + budget);
        }
        windowStart = s;
        // The ray of a particle's step, in world space.
        auto stepRay = [&](size_t i, Vector3f& from, Vector3f& to)
        {
            to = p.position[i];
            // Positions must already include this step's motion: the ray is traced back from where
            // the particle is now.
            from = to - (p.velocity[i] + p.animatedVelocity[i]) * dt;
            if (local)
            {
                from = state.localToWorld.MultiplyPoint3(from);
                to = state.localToWorld.MultiplyPoint3(to);
            }
        };
        dynamic_array<RaycastParticleRay> rays(kMemTempJobAlloc);
        rays.reserve(e - s);
        for (size_t i = s; i < e; ++i)
        {
            Vector3f from, to;
            stepRay(i, from, to);
            if (cacheMode)
            {
                // A fixed reach that makes the plane worth caching.
                const Vector3f along = to - from;
                const float length = Magnitude(along);
                // With voxelSize 0.5 the ray is 2 units long, however short the step. A particle
                // at rest gets a ray of no length.
                to = length > 0.0f ? from + along * (4.0f * voxelSize / length) : from;
            }
            results[i].exact = !cacheMode;
            rays.push_back(RaycastParticleRay{int(i), from, to});
        }
        dynamic_array<RaycastParticleHit> hits(rays.size(), kMemTempJobAlloc);
        const int hitCount =
            rays.empty()
                ? 0
                : raycaster->BatchRaycastParticles(rays.data(), int(rays.size()), hits.data(),
                                                   collidesWith.m_Bits, cacheMode);
        raycast = rays.size();
        for (int h = 0; h < hitCount; ++h)
        {
            const RaycastParticleHit& hit = hits[size_t(h)];
            // rayIndex counts rays from the window start, so the particle has to be found through
            // the ray.
            const RaycastParticleRay& ray = rays[size_t(hit.rayIndex)];
            Vector3f point = hit.point, normal = hit.normal;
            if (local)
            {
                point = WorldToSimulation(state, point);
                normal = state.worldToLocal.MultiplyVector3(normal);
            }
            CollisionResult& result = results[size_t(ray.particleIndex)];
            result.normal = normal;
            result.distance = -Dot(normal, point);
            result.colliderID = hit.colliderInstanceID;
            result.secondID = hit.rigidBodyOrColliderInstanceID;
            // The key is the world-space ray and the payload is the plane in simulation space; the
            // Lookup below has to use the same spaces.
            if (cacheMode)
                m_VoxelCache.Store(ray.start, ray.end - ray.start,
                                   ParticleCollisionCache::Payload{
                                       {normal.x, normal.y, normal.z, result.distance}},
                                   result.colliderID, result.secondID, voxelSize);
        }
        // Runs after the stores, so planes found by this step's rays already serve the particles
        // outside the window.
        if (cacheMode)
            for (size_t i = first; i < count; ++i)
            {
                if (i >= s && i < e)
                    continue;
                Vector3f from, to;
                stepRay(i, from, to);
                ParticleCollisionCache::Payload payload;
                int32_t colliderID, secondID;
                if (!m_VoxelCache.Lookup(from, to - from, voxelSize, payload, colliderID, secondID))
                    continue;
                results[i] = CollisionResult{
                    Vector3f(payload.values[0], payload.values[1], payload.values[2]),
                    payload.values[3], false, colliderID, secondID};
                ++lookedUp;
            }
    }

    // Needs the budget before the next line lowers it: a window from 100 with a budget of 64 makes
    // the next one start at 164.
    state.raycastWindowStart = state.raycastBudget + int(windowStart);
    state.raycastBudget = std::max(state.raycastBudget - int(raycast), 0);
    if (raycast == 0 && lookedUp == 0 && touching == 0)
        return;

    const float keep = 1.0f - dampen;
    const float q = 1.0f - bounce;
    const float minKillSpeedSqr = minKillSpeed * minKillSpeed;
    const int collisionSubEmitters = system.GetSubEmitterCount(kSubEmitterCollision);
    for (size_t i = first; i < count;)
    {
        const CollisionResult& r = results[i];
        if (r.distance == kNoSurface)
        {
            ++i;
            continue;
        }
        const Vector3f n = r.normal;
        const Vector3f v = p.velocity[i] + p.animatedVelocity[i];
        const Vector3f position = p.position[i];
        Vector3f contact;
        if (type == kCollisionTypeWorld)
        {
            const Vector3f e = v * dt;
            const float h = Dot(n, e);
            // Parallel paths never cross the plane, whatever the flag says.
            if (h == 0.0f || (!r.exact && h >= 0.0f))
            {
                ++i;
                continue;
            }
            // f is the fraction of the step at which the path meets the plane. Falling from y =
            // 0.8 to -0.2 onto y = 0 gives h = -1 and f = 0.8. Results that are not exact come
            // from longer rays or from the cache, so the plane may lie beyond this step and f must
            // be within 0..1.
            const float f = -(r.distance + Dot(n, position - e)) / h;
            if (!r.exact && (f < 0.0f || f > 1.0f))
            {
                ++i;
                continue;
            }
            contact = (position - e) + e * f + n * 0.00001f;
        }
        else
        {
            const float g = Dot(n, position) + r.distance;
            const float h = Dot(n, v);
            if (g > particleRadius || h == 0.0f)
            {
                ++i;
                continue;
            }
            // Moves back along v to where the centre was one radius from the plane. With radius
            // 0.1, y = -0.1 and a speed of -2, g - particleRadius is -0.2, the time is -0.1 and
            // the contact is at y = 0.1.
            contact = position + v * (-(g - particleRadius) / h);
        }

        // The part of the path beyond the contact is reflected by the same rule as the velocity.
        const Vector3f d = position - contact;
        const Vector3f reflected = (d - n * (2.0f * Dot(d, n))) * keep;
        p.position[i] = contact + reflected - n * (q * Dot(n, reflected));
        // Dampen scales the whole reflected vector, bounce only its normal part. With dampen 0.25
        // and bounce 0.5, (4, -4) on a floor becomes (3, 3), then (3, 1.5). The animated velocity
        // is subtracted below because it is added again wherever the total is used.
        const Vector3f bounced = (v - n * (2.0f * Dot(v, n))) * keep;
        p.velocity[i] = bounced - n * (q * Dot(n, bounced)) - p.animatedVelocity[i];

        for (int k = 0; k < collisionSubEmitters; ++k)
        {
            // A new accumulator for each trigger keeps fractions of one collision from leaking
            // into the next. The particle has bounced by now but has not yet lost lifetime or been
            // killed.
            EmissionState accumulator;
            system.TriggerSubEmitter(accumulator, system.GetSubEmitterData(kSubEmitterCollision, k),
                                     p, kSubEmitterCollision, k, i, 0.0f, 1e-4f, 1.0f);
        }
        // The loss is a share of the starting lifetime: 0.25 of 4 seconds costs 1 second per hit.
        p.lifetime[i] -= energyLossOnCollision * p.startLifetime[i];
        // Plane results carry ID 0 and so record no event.
        if (collisionMessages && r.colliderID != 0)
        {
            // The event reports v, the velocity before the bounce.
            ParticleCollisionEvent event{contact, n, v, r.colliderID, r.secondID};
            if (local)
            {
                event.intersection = state.localToWorld.MultiplyPoint3(contact);
                event.normal = state.localToWorld.MultiplyVector3(n);
                event.velocity = state.localToWorld.MultiplyVector3(v);
            }
            p.AddCollisionEvent(event);
        }
        // The speed is the one after the bounce. A minKillSpeed of 0 kills nothing, as no square
        // is below 0.
        if (p.lifetime[i] < 0.0f ||
            SqrMagnitude(p.velocity[i] + p.animatedVelocity[i]) < minKillSpeedSqr)
        {
            // The last particle moves into slot i with its result; i is examined again.
            results[i] = results[count - 1];
            system.KillParticle(p, i);
            --count;
            continue;
        }
        ++i;
    }
    if (collisionMessages)
        p.SortCollisionEvents();
}
