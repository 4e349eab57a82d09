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

#include "Platform/Physics3D/Physics3D.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/STLAllocator.h"

class Collider;
class PhysicMaterial;
struct MessageIdentifier;
class Rigidbody;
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
    dynamic_array<ContactPointRecord> contacts{kMemPhysics};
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

    // The player loop's hooks: before a frame's first fixed step, every fixed
    // step, and after the fixed steps.
    void ResetInterpolatedPoses();
    void Simulate();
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
    bool m_RigidbodyClassPresent = false;
    dynamic_array<TriggerPairRecord> m_TriggerRecords{kMemPhysics};
    dynamic_array<CollisionRecord*> m_CollisionRecords{kMemPhysics};
    dynamic_array<CollisionRecord*> m_FreeCollisionRecords{kMemPhysics};  // for reuse
    dynamic_array<int> m_BrokenJoints{kMemPhysics};
    dynamic_array<RigidbodyInterpolationInfo*> m_InterpolatedBodies{kMemPhysics};
    dynamic_array<Rigidbody*> m_DepthBuckets[64];
    TriggerPairSet m_TriggerStay;
    TriggerPairSet m_TriggerOther;
};

PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();

// The kit objects; null when the kit could not start.
physics3d::Physics* GetPhysicsSDK();
physics3d::Scene* GetPhysicsScene();
physics3d::Cooking* GetPhysicsCooking();

// The script's Collision for the side a collision record is sent to
// (`swapped` 0: the first side, whose other collider is the second).
ScriptingObjectPtr CreateCollisionScriptObject(const CollisionRecord& record);

// The scene's filter, asked once per new shape pair.
uint16_t CollisionFilterShader(uint32_t attributes0, physics3d::FilterData data0,
                               uint32_t attributes1, physics3d::FilterData data1,
                               uint16_t& pairFlags, const void* constantBlock,
                               uint32_t constantBlockSize);
