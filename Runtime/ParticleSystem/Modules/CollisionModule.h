#pragma once
// Particle collision with up to six planes or the physics world. In each step
// the query finds at most one surface per particle that it reached, and the
// response reflects it off that surface with damping and bounce, takes
// lifetime, triggers the collision sub-emitters, records events for the
// collision messages and kills particles that are out of life or too slow.
// World collision can be budgeted: a rotating window of particles raycasts,
// the others reuse planes cached per cell and direction.

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleCollisionCache.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystem;
class Transform;

enum ParticleCollisionType
{
    kCollisionTypePlanes = 0,
    kCollisionTypeWorld = 1,
};

// A layer mask as stored: version 2, one "m_Bits".
struct ParticleCollisionLayers
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

class CollisionModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(CollisionModule)
    static constexpr int kMaxPlanes = 6;

    CollisionModule() : ParticleSystemModule(false) {}

    int32_t type = kCollisionTypePlanes;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    ParticleCollisionLayers collidesWith;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;

    void CheckConsistency();
    ParticleCollisionCache& GetVoxelCache() { return m_VoxelCache; }

    // A plane n · x + d = 0 in simulation space, n unit length.
    struct Plane
    {
        Vector3f normal;
        float distance;
    };

    // The resolvable planes of the frame, in simulation space.
    void PreparePlanes(const ParticleSystemSettings& settings,
                       const ParticleSystemRuntimeState& state);
    void FreePlanes() { m_Planes.clear_dealloc(); }
    const dynamic_array<Plane>& GetPlanes() const { return m_Planes; }
    // One step for the particles [first, count) of the system's main store.
    void Update(ParticleSystem& system, const ParticleSystemSettings& settings,
                ParticleSystemRuntimeState& state, ParticleSystemParticles& particles, size_t first,
                float dt);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2",
                                                            "plane3", "plane4", "plane5"};
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Align();
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Align();
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Align();
    }

private:
    ParticleCollisionCache m_VoxelCache;
    dynamic_array<Plane> m_Planes{kMemParticles};
};
