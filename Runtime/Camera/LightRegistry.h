#pragma once
// LightRegistry: the enabled lights, in the order they were enabled, in one
// array (each light knows its place). Cameras walk it on the main thread
// before culling; it is not locked.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"

class Light;

class LightRegistry
{
public:
    LightRegistry() = default;
    LightRegistry(const LightRegistry&) = delete;
    LightRegistry& operator=(const LightRegistry&) = delete;
    ~LightRegistry();

    // Appends the light, taking it out first of the registry it is in.
    void Add(Light& light);
    // Takes the light out; a light that is not in this registry is left alone.
    void Remove(Light& light);

    // The lights of a type whose culling mask has the bit of layer mod 32,
    // in registry order.
    std::vector<Light*> GetLights(int type, int layer) const;

    Light* GetFirst() const { return m_Lights.empty() ? nullptr : m_Lights[0]; }
    static Light* GetNext(const Light& light);
    size_t GetCount() const { return m_Lights.size(); }
    // Every light, in registry order.
    Light* const* GetLightArray() const { return m_Lights.data(); }

private:
    dynamic_array<Light*> m_Lights{kMemRenderer};
};

// The one registry: made when the render settings class is initialized and
// freed at its cleanup. Null outside that span.
void CreateLightRegistry();
void DestroyLightRegistry();
LightRegistry* GetLightRegistryPtr();
