#pragma once
// The raycast service the rest of the engine reaches 3D physics through
// (GetIRaycast): the physics manager's queries, and the particles' batched
// segments. Made by the physics class initialiser, gone at its cleanup.

#include "Runtime/ObjectModel/IRaycast.h"

class PhysicsRaycast final : public IRaycast
{
public:
    int BatchRaycastParticles(const RaycastParticleRay* rays, int rayCount,
                              RaycastParticleHit* hits, uint32_t layerMask,
                              bool staticOnly) override;
    bool Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit) override;
    void RaycastAll(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                    dynamic_array<RaycastHit>& hits) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;
};

// At most this many shapes take part in one particle batch.
constexpr int kBatchRaycastShapeLimit = 256;
