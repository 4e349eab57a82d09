// The physics manager's scene queries: the closest ray hit, every ray hit and
// the closest capsule sweep, through the kit scene with the cast filter.

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
// Static and dynamic actors, both filters.
constexpr uint16_t kQueryFlags = 15;
// This bounds how many touches one batch can hold, not how many RaycastAll returns, since each
// batch is appended to the result before the scratch is used again.
constexpr int kRayHitScratchSize = 128;

physics3d::QueryFilterData QueryData()
{
    physics3d::QueryFilterData data;
    data.flags = kQueryFlags;
    return data;
}

// RaycastAll's touches, converted and appended as the kit hands them over.
class AllHitsCallback final : public physics3d::HitCallback
{
public:
    AllHitsCallback(physics3d::QueryHit* buffer, uint32_t size,
                    dynamic_array<RaycastHitRecord>& out)
        : HitCallback(buffer, size), m_Out(out)
    {
    }
    // The touches lie in the shared scratch, so they are converted here rather than kept by
    // pointer. Returning true lets the query go on after a full batch; false would end it early
    // and lose the later hits.
    bool processTouches(const physics3d::QueryHit* buffer, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            ConvertRaycastHit(buffer[i], m_Out.emplace_back());
        return true;
    }

private:
    dynamic_array<RaycastHitRecord>& m_Out;
};
}  // namespace

// Positive infinity, a caller's way to ask for no limit, becomes the largest finite float. Every
// other value, 50 for example, passes through unchanged.
float BoundedDistance(float distance)
{
    return std::isinf(distance) && distance > 0 ? std::numeric_limits<float>::max() : distance;
}

// Runs before the exact shape test and turns shapes away by actor, trigger setting, layer and
// ignored pair, in that order. Without a manager the trigger and pair tests are skipped, so
// triggers then count as hits.
int CastFilter::preFilter(const physics3d::FilterData& queryData, const physics3d::Shape& shape,
                          const physics3d::RigidActor& actor)
{
    if (&actor == m_IgnoredActor)
        return physics3d::kQueryNoHit;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && !manager->GetRaycastsHitTriggers() &&
        (shape.getFlags() & physics3d::kShapeTrigger) != 0)
        return physics3d::kQueryNoHit;
    const physics3d::FilterData data = shape.getQueryFilterData();
    // The low five bits of word0 are the layer: a word0 of 37 gives 37 & 31 = 5, so bit 5 (32)
    // must be in the mask. The mask is tested as unsigned so that layer 31 works like the others.
    const uint32_t layerBit = 1u << (data.word0 & 31);
    if ((uint32_t(m_LayerMask) & layerBit) == 0)
        return physics3d::kQueryNoHit;
    if (manager != nullptr && manager->IsColliderPairIgnored(queryData, data))
        return physics3d::kQueryNoHit;
    // A block ends the search at the nearest such shape, while a touch lets the ray go on. The
    // constructor's hit type and block flag must agree, as postFilter answers with the former and
    // this line with the latter.
    return m_Block ? physics3d::kQueryBlock : physics3d::kQueryTouch;
}

// Drops hits at distance zero, which is what a cast gives for a shape it already overlaps at its
// start.
int CastFilter::postFilter(const physics3d::FilterData&, const physics3d::QueryHit& hit)
{
    return hit.distance > 0.0f ? m_HitType : physics3d::kQueryNoHit;
}

void ConvertRaycastHit(const physics3d::QueryHit& from, RaycastHitRecord& to)
{
    to.point = EngineVector(from.position);
    to.normal = EngineVector(from.normal);
    to.distance = from.distance;
    to.collider = from.shape != nullptr ? static_cast<Collider*>(from.shape->userData) : nullptr;
    // Stays -1 for shapes that aren't triangle meshes and for a face index out of the mesh's
    // range.
    to.triangleIndex = -1;
    if (from.shape != nullptr)
    {
        const physics3d::Geometry& geometry = from.shape->getGeometry();
        // Cooking can reorder triangles, so the kit's face index is led back through the remap
        // table: face 7 with 3 at remap[7] reports triangle 3. The range check has to come before
        // the table is read.
        if (geometry.type == physics3d::kGeometryTriangleMesh &&
            from.faceIndex < geometry.triangleMesh->getNbTriangles())
            to.triangleIndex = int32_t(geometry.triangleMesh->getTrianglesRemap()[from.faceIndex]);
    }
    to.textureCoord = Vector2f(from.u, from.v);
}

ScriptingArrayPtr HitsToScriptArray(const dynamic_array<RaycastHitRecord>& hits)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (common == nullptr || common->raycastHit == nullptr)
        return nullptr;
    // Records are copied whole, so the script struct must have this size and the same field layout
    // as RaycastHitRecord.
    constexpr int32_t kSize = int32_t(sizeof(RaycastHitRecord));
    ScriptingArrayPtr array = ScriptingArrayNew(common->raycastHit, kSize, hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        void* element = ScriptingArrayElementAddress(array, kSize, int32_t(i));
        std::memcpy(element, &hits[i], sizeof(RaycastHitRecord));
        // The last field holds the collider's script object instead.
        const ScriptingObjectPtr collider =
            hits[i].collider != nullptr ? GetOrCreateScriptingObject(hits[i].collider) : nullptr;
        std::memcpy(static_cast<uint8_t*>(element) + offsetof(RaycastHitRecord, collider),
                    &collider, sizeof(collider));
    }
    return array;
}

physics3d::Material* GetFirstKitMaterial()
{
    physics3d::Physics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return nullptr;
    physics3d::Material* material = nullptr;
    return physics->getMaterials(&material, 1, 0) == 1 ? material : nullptr;
}

bool PhysicsManager::RaycastClosest(const Vector3f& origin, const Vector3f& direction,
                                    float distance, int layerMask, RaycastHitRecord& hit)
{
    physics3d::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physics3d::kQueryBlock, layerMask, true);
    physics3d::HitBuffer buffer;
    scene->raycast(KitVector(origin), KitVector(direction), BoundedDistance(distance), buffer,
                   kRaycastHitFlags, QueryData(), &filter);
    if (!buffer.hasBlock)
        return false;
    ConvertRaycastHit(buffer.block, hit);
    return true;
}

const dynamic_array<RaycastHitRecord>& PhysicsManager::RaycastAll(const Vector3f& origin,
                                                                  const Vector3f& direction,
                                                                  float distance, int layerMask)
{
    // Emptied before the scene check, so a call without a scene returns no hits instead of those
    // of the call before. The returned reference is to this member, which the next call
    // overwrites; a caller who needs the hits longer must copy them.
    m_ScriptHits.resize_uninitialized(0);
    physics3d::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return m_ScriptHits;
    if (m_RayHitScratch.size() < kRayHitScratchSize)
        m_RayHitScratch.resize_initialized(kRayHitScratchSize);
    // Each accepted shape is a touch, so no shape cuts the ray short and all of them reach
    // processTouches.
    CastFilter filter(physics3d::kQueryTouch, layerMask, false);
    AllHitsCallback callback(m_RayHitScratch.data(), uint32_t(m_RayHitScratch.size()),
                             m_ScriptHits);
    scene->raycast(KitVector(origin), KitVector(direction), BoundedDistance(distance), callback,
                   kRaycastHitFlags, QueryData(), &filter);
    return m_ScriptHits;
}

bool PhysicsManager::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                                 const Vector3f& direction, float distance, int layerMask,
                                 RaycastHitRecord& hit)
{
    physics3d::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    const Vector3f d = point2 - point1;
    const float length = Magnitude(d);
    // The two points are the centres of the end spheres, so the half height is half their
    // distance. Equal points give a half height of 0, which makes the sweep that of a sphere.
    const physics3d::Geometry capsule = physics3d::Geometry::Capsule(radius, length * 0.5f);
    // The kit's capsules lie along x: the shortest turn of x onto d.
    physics3d::Transform pose;
    const Vector3f centre = (point1 + point2) * 0.5f;
    pose.p = KitVector(centre);
    // When d points along -x, as (-2, 0, 0) does, length + d.x is 0 and the cross product vanishes
    // too, leaving nothing to normalise. A half turn about z stands in; it also serves equal
    // points, where the direction doesn't matter.
    if (length + d.x < 0.0001f)
        pose.q = physics3d::Quat{0.0f, 0.0f, 1.0f, 0.0f};
    else
    {
        const Vector3f axis = Cross(Vector3f(1.0f, 0.0f, 0.0f), d);
        // For d = (0, 2, 0) this is (0, 0, 2, 2), normalised to about (0, 0, 0.707, 0.707): a
        // quarter turn about z, which takes x to y. Adding the length to d.x is what halves the
        // angle without any trigonometry.
        Quaternionf q(axis.x, axis.y, axis.z, length + d.x);
        q = Normalize(q);
        pose.q = KitRotation(q);
    }
    CastFilter filter(physics3d::kQueryBlock, layerMask, true);
    physics3d::HitBuffer buffer;
    scene->sweep(capsule, pose, KitVector(direction), distance, buffer, kRaycastHitFlags,
                 QueryData(), &filter, 0.0f);
    if (!buffer.hasBlock)
        return false;
    ConvertRaycastHit(buffer.block, hit);
    hit.textureCoord = Vector2f(0.0f, 0.0f);
    return true;
}
