#include "Runtime/Camera/LightRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Light.h"

namespace
{
LightRegistry* s_LightRegistry = nullptr;
}

LightRegistry::~LightRegistry()
{
    while (m_First != nullptr)
        Remove(*m_First);
}

void LightRegistry::Add(Light& light)
{
    if (light.m_Registry != nullptr)
        light.m_Registry->Remove(light);
    light.m_RegistryPrevious = m_Last;
    light.m_RegistryNext = nullptr;
    light.m_Registry = this;
    if (m_Last != nullptr)
        m_Last->m_RegistryNext = &light;
    else
        m_First = &light;
    m_Last = &light;
    ++m_Count;
}

void LightRegistry::Remove(Light& light)
{
    if (light.m_Registry != this)
        return;
    if (light.m_RegistryPrevious != nullptr)
        light.m_RegistryPrevious->m_RegistryNext = light.m_RegistryNext;
    else
        m_First = light.m_RegistryNext;
    if (light.m_RegistryNext != nullptr)
        light.m_RegistryNext->m_RegistryPrevious = light.m_RegistryPrevious;
    else
        m_Last = light.m_RegistryPrevious;
    light.m_RegistryPrevious = light.m_RegistryNext = nullptr;
    light.m_Registry = nullptr;
    --m_Count;
}

Light* LightRegistry::GetNext(const Light& light)
{
    return light.m_RegistryNext;
}

std::vector<Light*> LightRegistry::GetLights(int type, int layer) const
{
    const uint32_t bit = 1u << (uint32_t(layer) & 31u);
    std::vector<Light*> lights;
    for (Light* light = m_First; light != nullptr; light = light->m_RegistryNext)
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
