#pragma once
// Cloth: the mesh of the skinned mesh renderer beside it simulated as a kit
// cloth in the physics manager's cloth scene. Every welded vertex is a
// particle; each particle's coefficients say how far it may leave its skinned
// position (0: fixed) and how far behind its skinned surface it may go.
// Sphere colliders, sphere pairs (tapered capsules) and capsule colliders
// push it out. The renderer hands the skinned vertices in each cloth step,
// and the simulated ones are written back into its vertex buffer.

#include <cstdint>
#include <utility>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

namespace physics3d
{
class Cloth;
class Scene;
}  // namespace physics3d
class CapsuleCollider;
class SkinnedMeshRenderer;
class SphereCollider;
class Transform;

// The largest float: a coefficient that does not constrain.
constexpr float kClothUnconstrained = 3.4028235e38f;

struct ClothConstrainCoefficients
{
    float maxDistance = kClothUnconstrained;
    float collisionSphereDistance = kClothUnconstrained;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The xorshift128 generator of the cloths' random acceleration.
struct ClothRandom
{
    uint32_t x, y, z, w;
    // u in [0, 1) from 23 bits.
    float Next();
};
// The generator every cloth draws from (seeded once, never again).
ClothRandom& GetClothRandom();

class Cloth : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Cloth, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    using SpherePair = std::pair<PPtr<SphereCollider>, PPtr<SphereCollider>>;
    using SpherePairs = std::vector<SpherePair, stl_allocator<SpherePair, kMemDynamicArray>>;

    Cloth(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the kit cloth from the renderer's mesh.
    void Initialize();
    void ReleaseCloth();
    // Every setter with its range check, applied to the kit cloth.
    void ApplyProperties();
    // The renderer's skinned vertices (normals and tangents may be null):
    // the target pose, a teleport, motion and separation constraints.
    void ApplySkinnedInput(const void* positions, const void* normals, const void* tangents,
                           int stride);
    // The simulated particles into the renderer's vertex buffer.
    void ReadBackResults();

    void SetStretchingStiffness(float value);
    void SetBendingStiffness(float value);
    void SetUseTethers(bool value);
    void SetUseGravity(bool value);
    void SetDamping(float value);
    void SetWorldAccelerationScale(float value);
    void SetFriction(float value);
    void SetCollisionMassScale(float value);
    void SetUseContinuousCollision(bool value);
    void SetUseVirtualParticles(bool value);
    void SetSolverFrequency(uint32_t value);
    void SetSleepThreshold(float value);

    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }
    void SetExternalAcceleration(const Vector3f& a) { m_ExternalAcceleration = a; }
    void SetRandomAcceleration(const Vector3f& a) { m_RandomAcceleration = a; }
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    dynamic_array<ClothConstrainCoefficients>& GetCoefficients() { return m_Coefficients; }
    dynamic_array<PPtr<CapsuleCollider>>& GetCapsuleColliders() { return m_CapsuleColliders; }
    SpherePairs& GetSphereColliders() { return m_SphereColliders; }

    physics3d::Cloth* GetKitCloth() const { return m_ClothActor; }
    const AABB& GetBounds() const { return m_Bounds; }
    uint32_t GetParticleCount() const { return m_ParticleCount; }
    const dynamic_array<uint16_t>& GetIndices() const { return m_Indices; }
    const dynamic_array<Vector3f>& GetParticlePositions() const { return m_ParticlePositions; }
    const dynamic_array<Vector4f>& GetCollisionSpheres() const { return m_CollisionSpheres; }
    const dynamic_array<int>& GetSphereColliderIDs() const { return m_SphereColliderIDs; }
    bool HasFixedParticles() const { return m_HasFixedParticles; }
    float GetSimulationWeight() const { return m_SimulationWeight; }

protected:
    ~Cloth() override;

private:
    SkinnedMeshRenderer* GetRenderer() const;
    Transform* GetRootBone() const;
    void ComputeNormals();
    void SetupColliders();
    void UpdateCollisionSpheres();
    void UpdateSleepState(bool disabled);
    void UpdateBounds();

    float m_StretchingStiffness;
    float m_BendingStiffness;
    bool m_UseTethers;
    bool m_UseGravity;
    float m_Damping;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    float m_Friction;
    float m_CollisionMassScale;
    bool m_UseContinuousCollision;
    bool m_UseVirtualParticles;
    uint32_t m_SolverFrequency;
    float m_SleepThreshold;
    dynamic_array<ClothConstrainCoefficients> m_Coefficients;
    dynamic_array<PPtr<CapsuleCollider>> m_CapsuleColliders;
    SpherePairs m_SphereColliders;

    AABB m_Bounds = AABB::zero;
    dynamic_array<int> m_SphereColliderIDs;
    dynamic_array<Vector4f> m_CollisionSpheres;
    physics3d::Cloth* m_ClothActor = nullptr;
    physics3d::Scene* m_ClothScene = nullptr;
    int m_MeshID = 0;
    uint32_t m_ParticleCount = 0;
    uint32_t m_VertexCount = 0;
    dynamic_array<uint16_t> m_VertexToParticle;
    dynamic_array<uint16_t> m_Indices;
    dynamic_array<Vector3f> m_ParticlePositions;
    dynamic_array<Vector3f> m_ParticleNormals;
    uint8_t* m_SkinnedPositions = nullptr;
    uint8_t* m_SkinnedNormals = nullptr;
    int m_SkinnedStride = 0;
    float m_SimulationWeight = 0.0f;
    float m_TargetWeight = 1.0f;
    float m_WeightBlendTime = 0.1f;
    int32_t m_DisableCount = 0;
    bool m_SleepingByDisable = false;
    bool m_WakeRequested = false;
    bool m_Teleport = true;
    bool m_HasFixedParticles = false;
    Vector3f m_LastRootPosition{0, 0, 0};
    BehaviourListNode m_LateUpdateNode;
};
