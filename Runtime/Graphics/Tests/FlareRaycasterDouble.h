/*
 * Stands in for the physics module during a test's scope: construction installs the object through
 * SetIRaycast, destruction sets the interface to null. Raycast appends to three parallel vectors,
 * so one index describes one cast, and answers with the hidden flag as it is at that moment. The
 * other queries report no hits.
 */
#pragma once
// The raycast interface for lens flare tests: every ray hits while hidden;
// the rays, their lengths and layer masks are kept.

#include <vector>

#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

class FlareRaycasterDouble : public IRaycast
{
public:
    FlareRaycasterDouble() { SetIRaycast(this); }
    ~FlareRaycasterDouble() override { SetIRaycast(nullptr); }
    FlareRaycasterDouble(const FlareRaycasterDouble&) = delete;
    FlareRaycasterDouble& operator=(const FlareRaycasterDouble&) = delete;

    bool Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask, RaycastHit&) override
    {
        rays.push_back(ray);
        lengths.push_back(maxDistance);
        masks.push_back(layerMask);
        // The hit argument stays unwritten even when this returns true.
        return hidden;
    }
    void RaycastAll(const RaycastRay&, float, uint32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    int BatchRaycastParticles(const RaycastParticleRay*, int, RaycastParticleHit*, uint32_t,
                              bool) override
    {
        return 0;
    }

    bool hidden = false;
    std::vector<RaycastRay> rays;
    std::vector<float> lengths;
    std::vector<uint32_t> masks;
};
