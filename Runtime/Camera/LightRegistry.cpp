/*
 * Keeps the enabled lights in one ordered array and mirrors each light's place in the light
 * itself, as m_Registry and m_RegistryIndex. Add and Remove hold array and mirror in step, which
 * lets Remove and GetNext go straight to a light without a search.
 */
#include "Runtime/Camera/LightRegistry.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/Light.h"

namespace
{
LightRegistry* s_LightRegistry = nullptr;
}

LightRegistry::~LightRegistry()
{
    for (Light* light : m_Lights)
        light->m_Registry = nullptr;
}

void LightRegistry::Add(Light& light)
{
    if (light.m_Registry != nullptr)
        light.m_Registry->Remove(light);
    // Taken after the removal above: a light that was already in this registry moves to the end,
    // and its index must be the shortened size.
    light.m_RegistryIndex = m_Lights.size();
    light.m_Registry = this;
    m_Lights.push_back(&light);
}

void LightRegistry::Remove(Light& light)
{
    if (light.m_Registry != this)
        return;
    const size_t index = light.m_RegistryIndex;
    m_Lights.erase(m_Lights.begin() + index);
    // The erase shifts the later lights down by one, so their indices follow: taking out index 1
    // of four turns 2 and 3 into 1 and 2.
    for (size_t i = index; i < m_Lights.size(); ++i)
        m_Lights[i]->m_RegistryIndex = i;
    light.m_Registry = nullptr;
}

Light* LightRegistry::GetNext(const Light& light)
{
    const LightRegistry* registry = light.m_Registry;
    if (registry == nullptr || light.m_RegistryIndex + 1 >= registry->m_Lights.size())
        return nullptr;
    return registry->m_Lights[light.m_RegistryIndex + 1];
}

std::vector<Light*> LightRegistry::GetLights(int type, int layer) const
{
    const uint32_t bit = 1u << (uint32_t(layer) & 31u);
    std::vector<Light*> lights;
    for (Light* light : m_Lights)
        if (light->GetType() == type && (light->GetCullingMask() & bit) != 0)
            lights.push_back(light);
    return lights;
}

void CreateLightRegistry()
{
    if (s_LightRegistry == nullptr)
        s_LightRegistry = TAVIX_NEW(LightRegistry, kMemRenderer)();
}

void DestroyLightRegistry()
{
    TAVIX_DELETE(s_LightRegistry, kMemRenderer);
    s_LightRegistry = nullptr;
}

LightRegistry* GetLightRegistryPtr()
{
    return s_LightRegistry;
}
