#pragma once
// Particle collision with up to six planes or the physics world: fields,
// defaults, checks and the cache of world hits. Runs once its query and
// response steps exist.

#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/ParticleCollisionCache.h"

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
};
