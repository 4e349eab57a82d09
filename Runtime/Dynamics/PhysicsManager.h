#pragma once
// PhysicsManager: the project's 3D physics settings and the one kit world they
// apply to. Its class initialiser starts the kit (foundation, physics object,
// cooking object, extensions) and creates the scene every collider, body and
// joint lives in; the single scene load rebuilds that scene when it is left
// empty. It answers the collision filter's layer and pair questions and
// receives the kit's simulation reports. Main thread only.

#include <cstdint>
#include <map>
#include <utility>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class Collider;
class PhysicMaterial;
struct MessageIdentifier;
class Rigidbody;
class SkinnedMeshRenderer;
struct RigidbodyInterpolationInfo;

// One trigger report entry (status: 4 touch found, 16 touch lost).
struct TriggerPairRecord
{
    uint32_t status;
    Collider* trigger;
    Collider* other;
};

// One contact point of a collision.
struct ContactPointRecord
{
    Collider* first;
    Collider* second;
    Vector3f point;
    Vector3f normal;
};

// One reported contact pair: what the collision messages carry. `swapped` is
// 0 while the record goes to the first side, 1 while it goes to the second.
// A step's records and their points sit in two arrays of the manager, one
// after the other as the reports came.
struct CollisionRecord
{
    uint32_t events = 0;
    uint8_t swapped = 0;
    Rigidbody* firstBody = nullptr;
    Rigidbody* secondBody = nullptr;
    Collider* firstCollider = nullptr;
    Collider* secondCollider = nullptr;
    Vector3f totalImpulse{0, 0, 0};
    Vector3f relativeVelocity{0, 0, 0};
    // At most 16 points in the kit's order; set once the messages go out.
    const ContactPointRecord* contacts = nullptr;
    uint32_t contactCount = 0;
    uint32_t firstContact = 0;  // the first point's index in the step's points
};

// A touching trigger pair: the key is its two shapes.
struct TriggerPairEntry
{
    bool isNew = true;
    Collider* first = nullptr;
    Collider* second = nullptr;
};
// The two shapes, ordered by their colliders' instance IDs (the same order on
// every run), then by the shapes.
struct TriggerPairKey
{
    int firstID = 0;
    int secondID = 0;
    physics3d::Shape* first = nullptr;
    physics3d::Shape* second = nullptr;
    bool operator<(const TriggerPairKey& other) const
    {
        if (firstID != other.firstID)
            return firstID < other.firstID;
        if (secondID != other.secondID)
            return secondID < other.secondID;
        return std::less<>()(std::pair(first, second), std::pair(other.first, other.second));
    }
};
using TriggerPairSet =
    std::map<TriggerPairKey, TriggerPairEntry, std::less<TriggerPairKey>,
             stl_allocator<std::pair<const TriggerPairKey, TriggerPairEntry>, kMemPhysics>>;

// One hit of a ray cast or a sweep, 48 bytes as the scripts' hit structure
// lays it out, so that arrays of it copy as they are.
struct RaycastHitRecord
{
    Vector3f point{0, 0, 0};
    Vector3f normal{0, 0, 0};
    int32_t triangleIndex = -1;  // the source mesh's triangle of a mesh collider, else -1
    float distance = 0.0f;
    Vector2f textureCoord{0, 0};  // barycentric (u, v) of a ray's hit; (0, 0) for sweeps
    Collider* collider = nullptr;
};
static_assert(sizeof(void*) != 8 || sizeof(RaycastHitRecord) == 48);

class PhysicsManager : public GlobalGameManager, public physics3d::SimulationEventCallback
{
    TAVIX_DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // The class initialiser and cleanup: the kit's start and end.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Reset() override;

    Vector3f GetGravity() const { return m_Gravity; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const
    {
        return m_LayerCollisionMatrix;
    }
    const dynamic_array<int>& GetColliderClasses() const { return m_ColliderClasses; }
    bool IsRigidbodyClassPresent() const { return m_RigidbodyClassPresent; }
    double GetSimulatedTime() const { return m_SimulatedTime; }
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_DefaultMaterialCache; }

    // Refused (with an error) when 0 or less; nothing without the kit.
    void SetDefaultContactOffset(float value);
    void SetDefaultMaterial(PPtr<PhysicMaterial> material) { m_DefaultMaterial = material; }
    // The kit's first material takes the default material asset's values, or
    // friction 0.6 and restitution 0 without one.
    void ApplyDefaultMaterial();

    // True when the two layers must not collide (bit `second` clear in entry
    // `first`); false, with an error, for a layer outside 0..31.
    bool GetIgnoreLayerCollision(int first, int second) const;
    void SetIgnoreLayerCollision(int first, int second, bool ignore);
    // True when the colliders named by the two shapes' filter words ignore each other.
    bool IsColliderPairIgnored(const physics3d::FilterData& first,
                               const physics3d::FilterData& second) const;

    // Ignores (or no longer ignores) the pair; both need shapes.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // Scene queries along a unit direction (an infinite distance is the
    // largest float), among the colliders of the layers in the mask. A hit at
    // distance 0 (the query started inside the collider) does not count; with
    // GetRaycastsHitTriggers false triggers are not seen. Main thread, between
    // steps.
    bool RaycastClosest(const Vector3f& origin, const Vector3f& direction, float distance,
                        int layerMask, RaycastHitRecord& hit);
    // Every hit in the kit's order (not sorted), valid until the next call.
    const dynamic_array<RaycastHitRecord>&
    RaycastAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask);
    // The capsule between the two points (a sphere when they meet) swept.
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                     const Vector3f& direction, float distance, int layerMask,
                     RaycastHitRecord& hit);

    // Errors about colliders that cannot be built as they are, logged (with
    // the collider's place in the scene, and a mesh collider's mesh) at the
    // next step, newest first.
    void AddDeferredError(Collider& collider, const char* message);
    void RemoveDeferredError(const Collider& collider);
    // The message waiting for the collider; null when none does.
    const char* GetDeferredError(const Collider& collider) const;
    void LogDeferredErrors();

    // The player loop's hooks: before a frame's first fixed step, every fixed
    // step, and after the fixed steps.
    void ResetInterpolatedPoses();
    void Simulate();
    // The frame's cloth step: the cloth renderers skinned and handed to their
    // cloths, the cloth scene simulated (released once no cloth is left) and
    // read back; then their vertices uploaded.
    void UpdateCloth();
    void FinishClothSkinning();
    // Simulate with the fixed delta given.
    void SimulateFixedStep(float dt);
    void InterpolatePoses();
    // InterpolatePoses `since` seconds after a fixed step of `fixedDelta`.
    void InterpolatePosesAt(float since, float fixedDelta);

    // Off while the step writes poses back: the collider classes then do not
    // hear "OnTransformChanged" (their handler bit is cleared for all of them
    // at once), and a body's handler ignores the change.
    bool GetColliderTransformMessages() const { return m_ColliderTransformMessages; }
    void SetColliderTransformMessages(bool on);

    // The bodies by hierarchy depth (0..63; deeper ones share 63, reported).
    void SetRigidbodyDepth(int depth, Rigidbody& body);
    void RemoveFromDepthBuckets(Rigidbody& body);
    const dynamic_array<Rigidbody*>& GetDepthBucket(int depth) const
    {
        return m_DepthBuckets[depth];
    }
    void AddInterpolationInfo(RigidbodyInterpolationInfo& info);
    void RemoveInterpolationInfo(RigidbodyInterpolationInfo& info);
    const dynamic_array<RigidbodyInterpolationInfo*>& GetInterpolatedBodies() const
    {
        return m_InterpolatedBodies;
    }

    // The trigger bookkeeping (OnTriggerStay wanted, deactivation).
    void StayTriggersForRigidbody(Rigidbody& body);
    void StayTriggersForCollider(Collider& collider);
    void ForgetTriggersOfRigidbody(Rigidbody& body);
    void ForgetTriggersOfCollider(Collider& collider);
    const TriggerPairSet& GetTriggerStaySet() const { return m_TriggerStay; }
    const TriggerPairSet& GetTriggerOtherSet() const { return m_TriggerOther; }

    // The dispatch of a step's records.
    void ProcessTriggerRecords();
    void SendTriggerMessage(Collider& a, Collider& b, const MessageIdentifier& message);
    void SendTriggerStay();
    void SendCollisionMessages();
    void ProcessJointBreaks();

    // The scene's life cycle. RecreateEmptyScene runs after a single scene
    // load destroyed the previous scene's objects.
    static void CreatePhysicsScene(bool adaptiveForce);
    static void ReleasePhysicsScene();
    static void RecreateEmptyScene();

    // The kit's reports.
    void onConstraintBreak(physics3d::ConstraintInfo* constraints, uint32_t count) override;
    void onWake(physics3d::Actor**, uint32_t) override {}
    void onSleep(physics3d::Actor**, uint32_t) override {}
    void onContact(const physics3d::ContactPairHeader& header, const physics3d::ContactPair* pairs,
                   uint32_t count) override;
    void onTrigger(physics3d::TriggerPair* pairs, uint32_t count) override;

protected:
    ~PhysicsManager() override;

private:
    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    float m_BounceThreshold = 2.0f;
    bool m_RaycastsHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    bool m_ColliderTransformMessages = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialCache = nullptr;
    int m_SolverIterationCount = 6;
    dynamic_array<int> m_ColliderClasses{kMemPhysics};
    dynamic_array<uint32_t> m_LayerCollisionMatrix{kMemPhysics};
    double m_SimulatedTime = 0.0;
    dynamic_array<SkinnedMeshRenderer*> m_ClothRenderers{kMemPhysics};
    bool m_RigidbodyClassPresent = false;
    dynamic_array<TriggerPairRecord> m_TriggerRecords{kMemPhysics};
    dynamic_array<CollisionRecord> m_CollisionRecords{kMemPhysics};
    dynamic_array<ContactPointRecord> m_CollisionContacts{kMemPhysics};
    // A reported pair's points as the kit hands them over (at most 16 are kept).
    physics3d::ContactPointData m_ContactPoints[16];
    dynamic_array<int> m_BrokenJoints{kMemPhysics};
    dynamic_array<RigidbodyInterpolationInfo*> m_InterpolatedBodies{kMemPhysics};
    dynamic_array<Rigidbody*> m_DepthBuckets[64];
    TriggerPairSet m_TriggerStay;
    TriggerPairSet m_TriggerOther;
    struct DeferredError
    {
        Collider* collider;
        const char* message;
    };
    dynamic_array<DeferredError> m_DeferredErrors{kMemPhysics};
    // RaycastAll's touch buffer and answer, kept between calls.
    dynamic_array<physics3d::QueryHit> m_RayHitScratch{kMemPhysics};
    dynamic_array<RaycastHitRecord> m_ScriptHits{kMemPhysics};
};

PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();

// The kit objects; null when the kit could not start.
physics3d::Physics* GetPhysicsSDK();
physics3d::Scene* GetPhysicsScene();
physics3d::Cooking* GetPhysicsCooking();
// The cloth scene, made on the first request (null without the kit).
physics3d::Scene* GetClothScene();

// What a ray hit is asked for: position, normal, distance and (u, v).
constexpr uint16_t kRaycastHitFlags =
    physics3d::kHitPosition | physics3d::kHitNormal | physics3d::kHitDistance | physics3d::kHitUV;
// A ray's length for the kit: positive infinity as the largest float.
float BoundedDistance(float distance);
// The engine's record of a kit ray hit: the shape's collider, the source
// mesh's triangle of a mesh collider (else -1) and the hit's (u, v).
void ConvertRaycastHit(const physics3d::QueryHit& from, RaycastHitRecord& to);
// A script array of the scripts' hit structure holding the hits, each
// collider replaced by its script object; null while no script hit structure
// is loaded.
ScriptingArrayPtr HitsToScriptArray(const dynamic_array<RaycastHitRecord>& hits);
// The collider whose address a shape's filter words carry (words 1 and 3).
Collider* ColliderOf(const physics3d::FilterData& data);
// The physics object's first kit material, the default material's values.
physics3d::Material* GetFirstKitMaterial();

// The queries' filter: shapes on the layers of the mask (the layer in bits 0..4
// of filter word 0), triggers only while queries hit them, the colliders'
// ignore pairs; a hit at distance 0 or less is dropped.
class CastFilter final : public physics3d::QueryFilterCallback
{
public:
    CastFilter(int hitType, int layerMask, bool block)
        : m_HitType(hitType), m_LayerMask(layerMask), m_Block(block)
    {
    }
    int preFilter(const physics3d::FilterData& queryData, const physics3d::Shape& shape,
                  const physics3d::RigidActor& actor) override;
    int postFilter(const physics3d::FilterData& queryData, const physics3d::QueryHit& hit) override;

private:
    int m_HitType;
    const physics3d::RigidActor* m_IgnoredActor = nullptr;
    int m_LayerMask;
    bool m_Block;
};

// The script's Collision for the side a collision record is sent to
// (`swapped` 0: the first side, whose other collider is the second).
ScriptingObjectPtr CreateCollisionScriptObject(const CollisionRecord& record);

// The scene's filter, asked once per new shape pair.
uint16_t CollisionFilterShader(uint32_t attributes0, physics3d::FilterData data0,
                               uint32_t attributes1, physics3d::FilterData data1,
                               uint16_t& pairFlags, const void* constantBlock,
                               uint32_t constantBlockSize);
